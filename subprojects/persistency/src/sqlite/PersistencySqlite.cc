/*
 * Keeps a tree of nodes in an existing SQLite file through one connection, db_, and offers row and
 * table operations on it. Fixed commands go through command, a caller's own SQL through exec, and
 * simple statements that change rows or give one integer through change and single. The node reads
 * prepare their own statements and hand a row's values out only after checking it. Transactions
 * nest by the count in transactionDepth_: the first push begins one, the last pop commits it, and
 * a rollback ends every level at once.
 */
#include "orvan/persistency/PersistencySqlite.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <string>

#include "StoreTables.h"
#include "orvan/persistency/Persistent.h"
#include "orvan/utility/Log.h"
#include "sqlite/SqliteStatement.h"

namespace {

// The twelve tables of the case schema, as SQLite files hold them.
const char* const schemaScript = R"sql(-- NODES
CREATE TABLE N (
        ID                      integer PRIMARY KEY AUTOINCREMENT,
        TAG                     character (50),
        DESCRIPTION             character (255),
        TYPE                    character (50),
        FULLTAG                 character (255),
        UUID                    character (36),
        CREATED_AT              datetime,
        UPDATED_AT              datetime,
        LOCKED_BY               character (50),
        LOCKED_UNTIL            datetime,
        PARENT                  integer REFERENCES N (ID),
        ROOT                    integer REFERENCES N (ID),
        RANGE                   integer
);
-- INTEGERS
CREATE TABLE I (
        ID                      integer PRIMARY KEY,
        NID                     integer REFERENCES N (ID),
        TAG                     character (50),
        DESCRIPTION             character (255),
        VALUE                   integer
);
-- INTEGERVECTORS
CREATE TABLE IV (
        ID                      integer PRIMARY KEY,
        NID                     integer REFERENCES N (ID),
        TAG                     character (50),
        DESCRIPTION             character (255)
);
-- INTEGERVECTORVALUES
CREATE TABLE IVV (
        ID                      integer PRIMARY KEY,
        VID                     integer REFERENCES IV (ID),
        VALUE                   integer
);
-- QUANTITIES
CREATE TABLE Q (
        ID                      integer PRIMARY KEY,
        NID                     integer REFERENCES N (ID),
        TAG                     character (50),
        DESCRIPTION             character (255),
        VALUE                   double precision,
        UNIT                    character (50),
        INPUT                   boolean,
        OUTPUT                  boolean
);
-- QUANTITYVECTORS
CREATE TABLE QV (
        ID                      integer PRIMARY KEY,
        NID                     integer REFERENCES N (ID),
        TAG                     character (50),
        DESCRIPTION             character (255),
        UNIT                    character (50),
        INPUT                   boolean,
        OUTPUT                  boolean
);
-- QUANTITYVECTORVALUES
CREATE TABLE QVV (
        ID                      integer PRIMARY KEY,
        VID                     integer REFERENCES QV (ID),
        VALUE                   double precision
);
-- QUANTITYMATRICES
CREATE TABLE QM (
        ID                      integer PRIMARY KEY,
        NID                     integer REFERENCES N (ID),
        TAG                     character (50),
        DESCRIPTION             character (255),
        UNIT                    character (50),
        INPUT                   boolean,
        OUTPUT                  boolean,
        ROWS                    integer
);
-- QUANTITYMATRIXVALUES, arranged by columns
-- for example the matrix
-- | 0 1 |
-- | 2 3 |
-- will be stored as: [ 0 2 1 3 ]
CREATE TABLE QMV (
        ID                      integer PRIMARY KEY,
        MID                     integer REFERENCES QM (ID),
        VALUE                   double precision
);
-- STRINGS
CREATE TABLE S (
        ID                      integer PRIMARY KEY,
        NID                     integer REFERENCES N (ID),
        TAG                     character (50),
        DESCRIPTION             character (255),
        VALUE                   character (255)
);
-- STRINGVECTORS
CREATE TABLE SV (
        ID                      integer PRIMARY KEY,
        NID                     integer REFERENCES N (ID),
        TAG                     character (50),
        DESCRIPTION             character (255)
);
-- STRINGVECTORSVALUES
CREATE TABLE SVV (
        ID                      integer PRIMARY KEY,
        VID                     integer REFERENCES SV (ID),
        VALUE                   character (255)
);)sql";

// The name SQLite is given for a caller's path: only ever a file name. A relative path
// gets "./" in front, so that a name beginning with "file:" is not read as a URI; a
// path that names no regular file (":memory:", the empty text, a directory, a link) or
// holds a zero byte is refused before SQLite sees it.
std::string databaseFile(const std::string& path) {
  // Errors raised here carry the constructor's name, as opening is what the caller asked for.
  static const char* const function = "PersistencySqlite::PersistencySqlite";
  // Must come first: c_str() ends at the zero byte for its readers, so "a.db", a zero byte and "x"
  // would be tested and opened as "a.db".
  if (path.find('\0') != std::string::npos)
    throw ErrorSqlite(function, "can't open db file with a zero byte in its path");
  // lstat describes a link itself where stat would describe its target, so a link to a regular
  // file fails S_ISREG too. A missing file makes lstat fail and is refused with the same message.
  struct stat status;
  if (path.empty() || lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
    throw ErrorSqlite(function, "can't open db file " + path);
  // The path is not empty here, so front() is valid. "file:x.db" becomes "./file:x.db", while
  // "/data/x.db" stays as it is.
  return path.front() == '/' ? path : "./" + path;
}

// What exec hands to sqlite3_exec: the handler, and what it threw.
struct ExecRows {
  // Points at exec's own parameter, which outlives the query because sqlite3_exec returns only
  // when the query is over.
  PersistencySqlite::RowHandler* handler;
  // Null as long as the handler has thrown nothing, which is how exec tells the cases apart.
  std::exception_ptr thrown;
};

// No exception may leave a callback that SQLite calls: it is kept and the query stopped.
int exec_callback(void* data, int columns, char** values, char** names) {
  auto* rows = static_cast<ExecRows*>(data);
  try {
    // A true result stops the query: sqlite3_exec then returns SQLITE_ABORT, which exec reports as
    // an error. A handler that wants the next row has to return zero.
    return (*rows->handler)(columns, values, names) ? 1 : 0;
  } catch (...) {
    rows->thrown = std::current_exception();
    return 1;
  }
}

}  // namespace

// ---- connection -------------------------------------------------------------------

PersistencySqlite::PersistencySqlite(const std::string& path) {
  static const char* const function = "PersistencySqlite::PersistencySqlite";
  // Checked before init(), so that a refused path leaves nothing to undo.
  const std::string file = databaseFile(path);
  init();
  lock();
  // Read and write, never create: a file removed meanwhile is not made anew. Nor through a
  // link put at the name after the check above: the open itself refuses it.
  const int code =
      sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW, nullptr);
  // The destructor does not run for an object whose constructor throws, so this branch closes the
  // handle and calls destroy() itself.
  if (code != SQLITE_OK) {
    sqlite3_close(db_);  // SQLite may hand out a handle even when opening fails
    db_ = nullptr;
    unlock();
    destroy();
    throw ErrorSqlite(function, code, "can't open db file " + path);
  }
  // Given back first because command takes the lock itself.
  unlock();
  try {
    // SQLite then hands its writes to the operating system without waiting for the disk. That is
    // faster, and a crash of the program alone loses no committed data, but a power failure can
    // damage the file. The setting belongs to the connection and is not stored in the file, so it
    // is made at each opening.
    command(function, "PRAGMA synchronous = OFF", "can't set PRAGMA synchronous");
  } catch (...) {
    // The same clean-up as for a failed open, with the lock already released by command.
    sqlite3_close(db_);
    db_ = nullptr;
    destroy();
    throw;
  }
}

PersistencySqlite::~PersistencySqlite() {
  // SQLite rolls back a transaction still open when its connection closes.
  sqlite3_close(db_);
  destroy();
}

// The text that initialize() runs, copied into a string on the first call. The reference stays
// valid until the program's static objects are destroyed.
const std::string& PersistencySqlite::schema() {
  static const std::string script = schemaScript;
  return script;
}

// For a file that has none of these tables yet: the statements are plain CREATE TABLE, so an
// existing N stops the script at its first statement. Without an open transaction each table is
// committed on its own, and a later failure leaves the earlier ones in place. AUTOINCREMENT on N
// also makes SQLite create sqlite_sequence, which getId reads.
void PersistencySqlite::initialize() {
  command("PersistencySqlite::initialize", schemaScript, "error");
}

// For SQL that needs neither parameters nor results; rows it might give are dropped, as no
// callback is passed.
void PersistencySqlite::command(const char* function, const char* sql, const char* message) {
  lock();
  char* text = nullptr;
  const int code = sqlite3_exec(db_, sql, nullptr, nullptr, &text);
  // Released before the result is looked at, so that the throw below does not leave the lock held.
  unlock();
  // SQLite can fail without setting a text. ErrorSqlite frees what it is given with sqlite3_free,
  // and sqlite3_errstr returns a static string, so that one is copied with sqlite3_mprintf first.
  if (code != SQLITE_OK)
    throw ErrorSqlite(function, code, text ? text : sqlite3_mprintf("%s", sqlite3_errstr(code)),
                      message);
}

// Runs the SQL text as given, which may hold several statements, and calls the handler for each
// row before returning. With an empty handler the rows are dropped.
void PersistencySqlite::exec(const std::string& sql, RowHandler handler) {
  ExecRows rows{&handler, nullptr};
  char* text = nullptr;
  const int code = sqlite3_exec(db_, sql.c_str(), handler ? exec_callback : nullptr, &rows, &text);
  // Tested before the code: a handler that threw also makes sqlite3_exec return SQLITE_ABORT, and
  // reporting that would hide the real exception. The text still has to be freed.
  if (rows.thrown) {
    sqlite3_free(text);
    std::rethrow_exception(rows.thrown);
  }
  if (code != SQLITE_OK) {
    // Copied so that SQLite's text can be freed before the throw; this ErrorSqlite constructor
    // takes no ownership.
    const std::string message = text ? text : sqlite3_errstr(code);
    sqlite3_free(text);
    throw ErrorSqlite(__PRETTY_FUNCTION__, code, message);
  }
}

// Runs one statement whose result is not needed. The id is a pointer so that null can mean "no
// parameter", leaving every int, 0 and negatives included, usable as a value.
void PersistencySqlite::change(const char* function, const std::string& sql, const int* id,
                               const std::string& failure) {
  lock();
  Statement statement(db_, sql, function, "statement: " + failure);
  // SQLite treats $1 as a named parameter and numbers names as they first appear, so index 1 fits
  // both "?" and "$1" as long as it is the statement's first parameter.
  if (id) statement.bind(1, *id, "ID", "N");
  statement.run(failure);
  unlock();
}

// For queries that give one row with one integer, such as count(*), which gives 0 and not an
// absent row when nothing matches. A query that could give NULL has to wrap it in coalesce, as
// getId does.
int PersistencySqlite::single(const char* function, const std::string& sql, const int* id,
                              const std::string& failure) {
  lock();
  Statement statement(db_, sql, function, "statement: " + failure);
  if (id) statement.bind(1, *id, "ID", "N");
  int value = 0;
  // The order matters: next must have fetched a row before its columns can be looked at.
  if (!statement.next(failure) || statement.columns() != 1 || !statement.integer(0, value))
    throw ErrorSqlite(function, failure);
  unlock();
  return value;
}

// ---- transactions -----------------------------------------------------------------

int PersistencySqlite::push_transaction() {
  if (transactionDepth_ <= 0) {
    transactionDepth_ = 0;
    // Exclusive takes the file's write lock at once, so a busy file shows here and not at a later
    // write. If this throws, the depth is still 0 and no pop is due.
    command("PersistencySqlite::push_transaction", "begin exclusive transaction",
            "can't begin transaction");
  }
  return ++transactionDepth_;
}

void PersistencySqlite::pop_transaction() {
  // After a rollback the depth is 0, so the pops still due from outer levels end here and commit
  // nothing.
  if (transactionDepth_ <= 0) return;
  if (transactionDepth_ > 1) {
    --transactionDepth_;
    return;
  }
  // The depth stays at 1 during the commit; both ways out of this block set it to 0.
  try {
    command("PersistencySqlite::pop_transaction", "commit transaction", "can't commit transaction");
  } catch (...) {
    // A commit that failed (the file busy, the disk full) leaves nothing open.
    rollback_transaction();
    throw;
  }
  transactionDepth_ = 0;
}

// Undoes the work of all levels, not just the innermost, since SQLite holds only one transaction.
// An error of the rollback itself is dropped, so that pop_transaction can pass on the one that led
// here.
void PersistencySqlite::rollback_transaction() noexcept {
  // Autocommit is off only while a transaction is open. SQLite ends one by itself after some
  // errors, a full disk for example, and a rollback sent then would fail.
  if (db_ && !sqlite3_get_autocommit(db_))
    sqlite3_exec(db_, "rollback transaction", nullptr, nullptr, nullptr);
  transactionDepth_ = 0;
}

// ---- node rows --------------------------------------------------------------------

int PersistencySqlite::getId() {
  static const char* const function = "PersistencySqlite::getId";
  // Rows with ID 1 and range 4, and ID 5 and range 3, give 5 and 8, so 8 is stored. In an empty
  // table max is NULL and coalesce makes it 0.
  const int stored = single(function, "select coalesce(max(ID+range),0) from N", nullptr,
                            "can't get max for table N");
  // N's ids are AUTOINCREMENT: SQLite keeps the largest id N ever held in sqlite_sequence,
  // so a removed tree's ids are never given again. A file whose N was made without it has
  // no such table.
  if (single(function, "select count(*) from sqlite_master where name = 'sqlite_sequence'", nullptr,
             "can't look for the id sequence") == 0)
    return stored;
  // Asked only once the table is known to exist, as the statement could not be prepared otherwise.
  // The row for N is missing until N has had an insert, hence the 0. If N once held 9 and the rows
  // left give 8, the result is 10.
  return std::max(stored, single(function,
                                 "select coalesce((select seq + 1 from sqlite_sequence where "
                                 "name = 'N'), 0)",
                                 nullptr, "can't read the id sequence"));
}

// Writes one node and returns its stored id. ID, PARENT and ROOT are shifted by the same offset,
// which keeps the tree's links intact: with offset 100, node 107 under 105 in tree 101 is stored
// as 7, 5 and 1. RANGE is a length added to an ID, so it is not shifted.
int PersistencySqlite::insertObject(const Persistent& element, int offset) {
  static const char* const function = "PersistencySqlite::insertObject";
  lock();
  // RETURNING gives back the time SQLite has just written, in seconds since 1970, so the element
  // can take over exactly the row's UPDATED_AT without a second query.
  Statement statement(db_,
                      "INSERT INTO N(ID, UUID, TAG, DESCRIPTION, TYPE, FULLTAG, CREATED_AT, "
                      "UPDATED_AT, PARENT, ROOT, RANGE) values(?, ?, ?, ?, ?, ?, "
                      "CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, ?, ?, ?) "
                      "RETURNING strftime('%s', UPDATED_AT)",
                      function, "insert statement table N");
  const int id = static_cast<int>(element.id()) - offset;
  statement.bind(1, id, "ID", "N");
  statement.bind(2, element.uuid(), "UUID", "N");
  statement.bind(3, element.tag(), "TAG", "N");
  statement.bind(4, element.description(), "DESCRIPTION", "N");
  statement.bind(5, element.type(), "TYPE", "N");
  statement.bind(6, element.fullTag(), "FULLTAG", "N");
  statement.bind(7, static_cast<int>(element.parentId()) - offset, "PARENT", "N");
  statement.bind(8, static_cast<int>(element.rootId()) - offset, "ROOT", "N");
  statement.bind(9, static_cast<int>(element.range()), "RANGE", "N");
  const char* failure = "can't execute statement for table N";
  // The element receives the time although it is passed as const.
  if (statement.next(failure)) element.updated_at(statement.number(0));
  statement.run(failure);
  unlock();
  return id;
}

namespace {

// The row of a node after its key: TAG, DESCRIPTION, TYPE, PARENT, ROOT and the two
// times. Checks every column before it sets any output.
int retrieveObjectColumns(const PersistencySqlite::Statement& row, std::string& tag,
                          std::string& description, std::string& type, int& parent, int& root,
                          double& created, double& updated) {
  // Index 0 holds the key, which differs between the two queries; the callers check it and use -2
  // for it. Index 2, the description, has no check because it may be NULL.
  if (row.columns() != 8) return -1;
  if (row.null(1)) return -3;
  if (row.null(3)) return -4;
  if (row.null(4)) return -5;
  if (row.null(5)) return -6;
  // strftime gives NULL for a time it can't read as well as for an absent one, so both end here.
  if (row.null(6)) return -7;
  if (row.null(7)) return -8;
  int parentId = 0, rootId = 0;
  // A number that integer() refuses gets the same code as NULL. The locals keep parent unchanged
  // when ROOT then turns out bad.
  if (!row.integer(4, parentId)) return -5;
  if (!row.integer(5, rootId)) return -6;
  tag = row.text(1);
  description = row.text(2);  // an absent description is empty
  type = row.text(3);
  parent = parentId;
  root = rootId;
  created = row.number(6);
  updated = row.number(7);
  return 0;
}

int retrieveObjectCallback1(const PersistencySqlite::Statement& row, std::string& uuid,
                            std::string& tag, std::string& description, std::string& type,
                            int& parent, int& root, double& created, double& updated) {
  // With another number of columns this test is passed over, so that the shared check reports -1.
  if (row.columns() == 8 && row.null(0)) return -2;
  const std::string key = row.text(0);
  const int result =
      retrieveObjectColumns(row, tag, description, type, parent, root, created, updated);
  // Set last, so that a refused row leaves the caller's uuid matching its other values.
  if (result == 0) uuid = key;
  return result;
}

int retrieveObjectCallback2(const PersistencySqlite::Statement& row, int& id, std::string& tag,
                            std::string& description, std::string& type, int& parent, int& root,
                            double& created, double& updated) {
  int key = 0;
  // The key is a number here, so one that integer() refuses counts as a bad key just like NULL.
  if (row.columns() == 8 && (row.null(0) || !row.integer(0, key))) return -2;
  const int result =
      retrieveObjectColumns(row, tag, description, type, parent, root, created, updated);
  if (result == 0) id = key;
  return result;
}

}  // namespace

// ID is the primary key, so at most one row comes back. Without one the handler is not called and
// the outputs keep the values the caller gave them.
void PersistencySqlite::retrieveObject(int id, std::string& uuid, std::string& tag,
                                       std::string& description, std::string& type, int& parent,
                                       int& root, double& created, double& updated) {
  static const char* const function = "PersistencySqlite::retrieveObject id";
  lock();
  Statement statement(db_,
                      "select UUID, TAG, DESCRIPTION, TYPE, PARENT, ROOT, strftime('%s', "
                      "CREATED_AT), strftime('%s', UPDATED_AT) from N where ID=?",
                      function, "select statement table N");
  statement.bind(1, id, "ID", "N");
  statement.each("can't find in N", [&](const Statement& row) {
    return retrieveObjectCallback1(row, uuid, tag, description, type, parent, root, created,
                                   updated);
  });
  unlock();
}

// UUID has neither an index nor a unique constraint in the schema: the search goes through N, and
// if two rows shared a uuid, the outputs would hold the last one read.
void PersistencySqlite::retrieveObject(const std::string& uuid, int& id, std::string& tag,
                                       std::string& description, std::string& type, int& parent,
                                       int& root, double& created, double& updated) {
  static const char* const function = "PersistencySqlite::retrieveObject uuid";
  lock();
  Statement statement(db_,
                      "select ID, TAG, DESCRIPTION, TYPE, PARENT, ROOT, strftime('%s', "
                      "CREATED_AT), strftime('%s', UPDATED_AT) from N where UUID=?",
                      function, "select statement table N");
  statement.bind(1, uuid, "UUID", "N");
  statement.each("can't find in N", [&](const Statement& row) {
    return retrieveObjectCallback2(row, id, tag, description, type, parent, root, created, updated);
  });
  unlock();
}

// Adds the direct children, in ascending ID, behind whatever the list already holds; deeper levels
// need a call per child.
void PersistencySqlite::retrieveChildren(int id, Children& children) {
  static const char* const function = "PersistencySqlite::retrieveChildren";
  lock();
  Statement statement(db_, "select ID, TYPE from N where PARENT = ? ORDER BY ID", function,
                      "select statement table N");
  statement.bind(1, id, "PARENT", "N");
  // Gathered first: a bad row leaves `children` as it was.
  Children found;
  statement.each("can't read children in N", [&](const Statement& row) {
    int child = 0;
    if (row.columns() != 2) return -1;
    if (row.null(0) || row.null(1) || !row.integer(0, child)) return -2;
    // Without this test a caller walking down the tree would meet the root again as its own child
    // and go on forever.
    if (child != id) found.emplace_back(child, row.text(1));  // a root names itself
    return 0;
  });
  unlock();
  children.insert(children.end(), found.begin(), found.end());
}

// Gives 0 both for an id without a row and for a NULL range, so the caller can't tell these two
// apart. Only a stored value that integer() refuses is an error.
int PersistencySqlite::retrieveRange(int id) {
  static const char* const function = "PersistencySqlite::retrieveRange";
  lock();
  Statement statement(db_, "select RANGE from N where ID = ?", function,
                      "select statement table N");
  statement.bind(1, id, "ID", "N");
  int range = 0;
  const char* failure = "can't read range in N";
  if (statement.next(failure) && !statement.null(0) && !statement.integer(0, range))
    throw ErrorSqlite(function, failure);
  unlock();
  return range;
}

// Touches the time of this one node; its parents and its variables keep theirs.
void PersistencySqlite::update(int id) {
  ORVAN_LOG(3, "Entered");
  static const char* const sql = "update N set UPDATED_AT = CURRENT_TIMESTAMP where ID = $1";
  ORVAN_LOG(4, "query = " << sql << " with $1 = " << id);
  change(__PRETTY_FUNCTION__, sql, &id, "can't update table N");
  ORVAN_LOG(4, "Done");
}

// The statements come from StoreTables and run in the order given there, each with the same id.
// One transaction holds them together.
void PersistencySqlite::removeObject(int id) {
  ORVAN_LOG(3, "Entered");
  Transaction transaction(*this);
  for (const auto& deletion : StoreTables::subtreeDeletions()) {
    ORVAN_LOG(4, "Now performing query: " << deletion.sql << " with $1 = " << id);
    change(__PRETTY_FUNCTION__, deletion.sql, &id, "can't remove from table " + deletion.table);
  }
  // Reached only when every deletion has gone through, as a failing one leaves the loop by its
  // exception.
  transaction.commit();
  ORVAN_LOG(4, "Done");
}

// ---- table operations (names checked by the base class) ---------------------------

void PersistencySqlite::purgeTable(const std::string& table, int nid) {
  const std::string failure = "can't purge table " + table;
  // A negative nid means the whole table, while 0 is an ordinary node id. The condition comes from
  // rowsOfNode because it depends on the table: IVV, for instance, has no NID and reaches its node
  // only through VID and IV.
  if (nid < 0)
    change("PersistencySqlite::purge", "delete from " + table, nullptr, failure);
  else
    change("PersistencySqlite::purge",
           "delete from " + table + " where " + StoreTables::rowsOfNode(table), &nid, failure);
}

// A negative id counts the whole table; otherwise the result is 0 or 1, since ID is the primary
// key in each table of the schema.
int PersistencySqlite::countTableRows(const std::string& table, int id) {
  const std::string sql = "select count(*) from " + table;
  return id < 0 ? single("PersistencySqlite::countRows", sql, nullptr,
                         "can't get count for table " + table)
                : single("PersistencySqlite::countRows", sql + " where ID=$1", &id,
                         "can't get count for table " + table);
}

// Here a negative id has no special meaning: it is compared with ID like any other and does not
// empty the table as in purgeTable.
void PersistencySqlite::removeRow(int id, const std::string& table) {
  change("PersistencySqlite::remove", "delete from " + table + " where ID=$1", &id,
         "can't remove from table " + table);
}

int PersistencySqlite::countTableNid(int nid, const std::string& table) {
  const std::string sql = "select count(*) from " + table;
  return nid < 0 ? single("PersistencySqlite::countCID", sql, nullptr,
                          "can't get count for table " + table)
                 : single("PersistencySqlite::countCID",
                          sql + " where " + StoreTables::rowsOfNode(table), &nid,
                          "can't get count for table " + table);
}

// ---- locks: nothing in the system takes them --------------------------------------

int PersistencySqlite::try_lock(int, std::string&, int) { return 0; }
// Answers 0 for any id and leaves the string as it was; LOCKED_BY and LOCKED_UNTIL are not read.
// These calls have nothing to do with lock() and unlock() above.
int PersistencySqlite::check_lock(int, std::string&) { return 0; }
int PersistencySqlite::release_lock(int, std::string&) { return 0; }
