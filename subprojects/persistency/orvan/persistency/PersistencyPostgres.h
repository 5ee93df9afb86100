#pragma once

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "orvan/persistency/Persistency.h"

struct pg_conn;

// The case database: the storage interface over a PostgreSQL database named
// "persistency", reached as the role "orvan" (tables in scripts/postgres-schema.sql).
//
// - Every value reaching the server is a bound parameter of a prepared statement;
//   table and column names come from the fixed schema only. Statements are
//   prepared once per connection and kept until it closes.
// - Transactions nest through the depth counter; the outermost level begins and
//   commits. Any failure inside an open transaction rolls it back and sets the depth
//   to 0, so nothing half-written is ever committed.
// - getId() is the first id that no stored tree holds and the sequence N_ID_SEQ has not
//   given: an id is never given to a second tree, so a stale id names no case rather
//   than another's. It takes a transaction-level lock that serialises id allocation between
//   processes: it opens the transaction when none is open (the following
//   push_transaction joins it), and the lock is held until that transaction commits
//   or rolls back, so the tree written under the allocated ids is committed before
//   another process can allocate.
// - Numbers are stored exactly, NaN and the infinities included: what is read back is
//   the number that was written.
// - Texts are stored whole; a text longer than its column fails the operation.
// - A whole tree is written with one statement per table (COPY, or one INSERT of
//   unnested arrays for N), gathered between beginTreeWrite and endTreeWrite inside
//   the caller's transaction; endTreeWrite reports a failure under the insert that
//   gathered the failing table's rows and rolls everything back. A write-back between
//   the two is gathered alike: one UPDATE per table over the rows of every node. A tree is restored
//   with one SELECT per table over the tree's block of ids, read at one moment
//   (PersistencyPostgresTree.cc).
class PersistencyPostgres : public Persistency {
public:
  // libpq keyword/value pairs.
  using Settings = std::vector<std::pair<std::string, std::string>>;

  // Connects with settings(); ErrorConfiguration when the configuration file is
  // missing, ErrorPostgres when the connection fails.
  PersistencyPostgres();
  // Connects with a libpq connection text.
  explicit PersistencyPostgres(const char* connection);
  // Connects with exactly these keyword/value pairs.
  explicit PersistencyPostgres(const Settings& settings);
  ~PersistencyPostgres() override;

  // The connection settings from the system configuration file: dbname
  // "persistency", user "orvan", then password, host and port for the keys present.
  // Each value stays one setting whatever it holds; blanks around a host or port
  // are dropped, an empty value leaves libpq's default.
  static Settings settings();

  int push_transaction() override;
  void pop_transaction() override;
  void rollback_transaction() noexcept override;

  int getId() override;
  int insertObject(const Persistent& element, int offset) override;
  void retrieveObject(int id, std::string& uuid, std::string& tag, std::string& description,
                      std::string& type, int& parent, int& root, double& created,
                      double& updated) override;
  void retrieveObject(const std::string& uuid, int& id, std::string& tag, std::string& description,
                      std::string& type, int& parent, int& root, double& created,
                      double& updated) override;
  void retrieveChildren(int id, Children& children) override;
  int retrieveRange(int id) override;
  void removeObject(int id) override;
  void update(int id) override;

  int try_lock(int id, std::string& user, int seconds) override;
  int check_lock(int id, std::string& user) override;
  int release_lock(int id, std::string& user) override;

  void insert(const std::map<std::string, Integer*>& variables, int offset) override;
  void read(int nid, std::map<std::string, Integer*>& variables) override;
  void update(int nid, const std::map<std::string, Integer*>& variables) override;
  void insert(const std::map<std::string, Quantity*>& variables, int offset) override;
  void read(int nid, std::map<std::string, Quantity*>& variables) override;
  void update(int nid, const std::map<std::string, Quantity*>& variables) override;
  void insert(const std::map<std::string, String*>& variables, int offset) override;
  void read(int nid, std::map<std::string, String*>& variables) override;
  void update(int nid, const std::map<std::string, String*>& variables) override;
  void insert(const std::map<std::string, IntegerVector*>& variables, int offset) override;
  void read(int nid, std::map<std::string, IntegerVector*>& variables) override;
  void update(int nid, const std::map<std::string, IntegerVector*>& variables) override;
  void insert(const std::map<std::string, QuantityVector*>& variables, int offset) override;
  void read(int nid, std::map<std::string, QuantityVector*>& variables) override;
  void update(int nid, const std::map<std::string, QuantityVector*>& variables) override;
  void insert(const std::map<std::string, QuantityMatrix*>& variables, int offset) override;
  void read(int nid, std::map<std::string, QuantityMatrix*>& variables) override;
  void update(int nid, const std::map<std::string, QuantityMatrix*>& variables) override;
  void insert(const std::map<std::string, StringVector*>& variables, int offset) override;
  void read(int nid, std::map<std::string, StringVector*>& variables) override;
  void update(int nid, const std::map<std::string, StringVector*>& variables) override;

  void beginTreeWrite() override;
  void endTreeWrite() override;
  void beginTreeRead(int id) override;
  void endTreeRead() noexcept override;

  // Rewrites the tag, description and full tag of one stored row (update(id) only marks
  // the row as updated): a renamed case keeps its new name in the store.
  void updateText(int id, const std::string& tag, const std::string& description,
                  const std::string& fullTag);

  // Locks the row of node id until the open transaction ends and gives its update time:
  // a writer compares it, under the lock, with the time it read the case at, so that a
  // write-back never buries one that landed after the read. Fails outside a transaction
  // (a lock there would end with the statement) and for a missing row. A row that another
  // writer holds is waited for, with one line saying so first.
  double lockedUpdateTime(int id);
  // Waits for and holds this connection's lock on case id until it closes: the work of
  // two connections on one case then runs one after the other. Before it waits, it logs
  // once "Waiting for case <id>: another kernel holds it".
  void lockCase(int id);

  // Empties all twelve tables with one statement.
  void purgeAll();

  // The server's message of the most recent failure.
  const std::string& lastError() const { return lastError_; }

  // Owns one PGresult; defined in PersistencyPostgresResult.h.
  class Result;

protected:
  void purgeTable(const std::string& table, int nid) override;
  int countTableRows(const std::string& table, int id) override;
  void removeRow(int id, const std::string& table) override;
  int countTableNid(int nid, const std::string& table) override;

private:
  void connect_(const char* const* keywords, const char* const* values, int expandDbname);

  // Runs sql with text parameters through a statement prepared on first use.
  // rows: the statement returns rows (else it is a command). A failure fails the
  // operation `function` (see fail).
  Result run(const char* function, const std::string& sql,
             std::initializer_list<const char*> values, bool rows);
  Result run(const char* function, const std::string& sql, const char* const* values, int count,
             bool rows);
  // Runs sql once for each row of text parameters, pipelined; the results in row order.
  // The first statement that fails fails the operation.
  std::vector<Result> runAll(const char* function, const std::string& sql,
                             const std::vector<std::vector<std::string>>& rows, bool returnsRows);
  // Runs each of sqls once with the same text parameters, pipelined; the results in
  // order. The first statement that fails fails the operation.
  std::vector<Result> runEach(const char* function, const std::vector<const char*>& sqls,
                              const char* const* values, int count);
  // The same for commands whose results are not needed.
  void run(const char* function, const std::string& sql,
           const std::vector<std::vector<std::string>>& rows);
  // Reads the results of sent pipelined statements (expected: their libpq status; sqlOf(k) names
  // statement k in a failure) up to the synchronisation point and leaves pipeline mode; the first
  // failure is kept in failure.
  void readPipeline(size_t sent, int expected,
                    const std::function<const std::string&(size_t)>& sqlOf,
                    std::vector<Result>& results, std::string& failure);
  // The name of sql's prepared statement, prepared on first use.
  const std::string& prepare(const char* function, const std::string& sql, int count);
  // The message of a failed statement: the server's text, detail, position and sql.
  std::string failureText(const Result& result, const std::string& sql) const;
  // A plain command without parameters (BEGIN, COMMIT, SET).
  void command(const char* function, const char* sql);
  // Records the message, rolls back an open transaction and throws ErrorPostgres.
  [[noreturn]] void fail(const char* function, const std::string& message);

  template <class V>
  void insertScalars(const char* function, const std::map<std::string, V*>& variables, int offset);
  template <class V>
  void readScalars(const char* function, int nid, std::map<std::string, V*>& variables);
  template <class V>
  void updateScalars(const char* function, int nid, const std::map<std::string, V*>& variables);

  template <class V>
  void insertVector(const std::map<std::string, V*>& variables, int offset);
  template <class V>
  void readVector(int nid, std::map<std::string, V*>& variables);
  template <class V>
  void updateVector(int nid, const std::map<std::string, V*>& variables);

  // ---- whole trees (PersistencyPostgresTree.cc) ----------------------------------
  // The rows of the tree being written, by table; defined in PersistencyPostgresTree.h.
  struct Gathered;
  // The tables of the tree being restored, each read once; ditto.
  struct Block;
  // Whether rows are gathered now: inside a tree write and an open transaction.
  bool gathering() const { return gathered_ && open_; }
  // Writes what was gathered so far; every other operation calls it first, so that
  // statements still run in the order they were asked for.
  void settle();
  void writeGathered(Gathered& rows);
  // insertObject while gathering: the row waits, the update time is the transaction's.
  int gatherObject(const char* function, const Persistent& element, int offset);
  // Takes the ids below end for good: the sequence N_ID_SEQ that getId() reads moves up
  // to end when it stands lower, never down. Called for the root row of every new tree.
  void reserveIds(const char* function, int end);
  // Makes the sequence N_ID_SEQ where the database has none (one made before it existed),
  // starting above every stored tree.
  void requireIdSequence(const char* function);
  // A text that cannot be a field of a gathered row.
  [[noreturn]] void failZeroByte(const char* function, const std::string& text);
  // The rows of a write-back, each table's in one statement (PersistencyPostgresScalars.cc,
  // PersistencyPostgresVectors.cc): a variable without a row fails it by name.
  void writeScalarUpdates(Gathered& rows, int slot);
  void writeVectorUpdates(Gathered& rows, int slot);
  // Streams data (rows in COPY text format) through the COPY statement sql.
  void copyIn(const char* function, const std::string& sql, const std::string& data);
  // Forgets the block read for a restore: called by every write.
  void forget() noexcept;
  // The block's copy of one table (a slot of PersistencyPostgresTree.h) with the count
  // rows of node nid in it (their numbers in rows; a vector's are consecutive); null
  // when nid is outside the block.
  const Result* blockRows(int slot, int nid, const int*& rows, int& count) const;
  // The block's node row with that id: -1 when the id lies outside the block (ask
  // the server), -2 when it lies inside but has no row.
  int blockNode(int id) const;

  std::unique_ptr<Gathered> gathered_;
  int treeWrites_ = 0;
  std::unique_ptr<Block> block_;
  int treeReads_ = 0;

  pg_conn* connection_ = nullptr;
  std::string lastError_;
  // Whether a BEGIN went out that has not been committed or rolled back yet.
  bool open_ = false;
  // Prepared statements of this connection, by SQL text.
  std::unordered_map<std::string, std::string> prepared_;
};
