#include "orvan/persistency/PersistencyPostgres.h"

#include <algorithm>
#include <functional>
#include <string>

#include "StoreTables.h"
#include "orvan/persistency/ConfigurationKey.h"
#include "orvan/persistency/Persistent.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "postgres/PersistencyPostgresResult.h"
#include "postgres/PersistencyPostgresText.h"
#include "postgres/PersistencyPostgresTree.h"

namespace {

// Serialises the allocation of node ids between all connections of the database.
constexpr const char* lockIds = "SELECT pg_advisory_xact_lock(7021858125616302404)";
// The first id the sequence N_ID_SEQ has not given: ids once given to a tree are never
// given again, also after the tree was removed.
constexpr const char* nextFreeId =
    "(SELECT last_value + CASE WHEN is_called THEN 1 ELSE 0 END FROM n_id_seq)";
// The work on one case, serialised by a session lock keyed by the case's id; the two-key
// form keeps these apart from the one-key lock above.
constexpr const char* lockCaseId = "SELECT pg_advisory_lock(702185812, $1::integer)";
constexpr const char* tryLockCaseId = "SELECT pg_try_advisory_lock(702185812, $1::integer)";

// The one line a caller writes before it waits for a lock that another connection holds:
// a wait can last as long as that other program runs, and must not look like a hang.
void logWait(const char* function, const std::string& id, const char* holder) {
  ORVAN_LOG_IF_AS(function, verbosityGlobal >= 0, 1,
                  "Waiting for case " << id << ": " << holder << " holds it");
}

std::string trimmedBlanks(std::string text) {
  const char* blanks = " \t";
  size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  size_t last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}

// Columns 1 to 7 of an object row; every look-up selects them alike after the key.
void readObjectColumns(const PersistencyPostgres::Result& result, std::string& tag,
                       std::string& description, std::string& type, int& parent, int& root,
                       double& created, double& updated, int row = 0) {
  tag = result.text(row, 1);
  description = result.text(row, 2);
  type = result.text(row, 3);
  parent = result.integer(row, 4);
  root = result.integer(row, 5);
  created = result.number(row, 6);
  updated = result.number(row, 7);
}

}  // namespace

// ---- connection -------------------------------------------------------------------

PersistencyPostgres::Settings PersistencyPostgres::settings() {
  // The first key opens the configuration file; all three share it.
  DatabasePassword password;
  DatabaseHost host;
  DatabasePort port;
  Settings result{{"dbname", "persistency"}, {"user", "orvan"}};
  if (password.exists()) {
    // The connection takes C strings: a zero byte would cut the password short and log in with
    // another one. The file is named, the password never is.
    if (password.value().find('\0') != std::string::npos)
      throw ErrorConfiguration(__PRETTY_FUNCTION__, Key::path());
    result.emplace_back("password", password.value());
  }
  if (host.exists()) result.emplace_back("host", trimmedBlanks(host.value()));
  if (port.exists()) result.emplace_back("port", trimmedBlanks(port.value()));
  return result;
}

PersistencyPostgres::PersistencyPostgres() : PersistencyPostgres(settings()) {}

PersistencyPostgres::PersistencyPostgres(const char* connection) {
  const char* keywords[] = {"dbname", nullptr};
  const char* values[] = {connection ? connection : "", nullptr};
  connect_(keywords, values, 1);
}

PersistencyPostgres::PersistencyPostgres(const Settings& settings) {
  std::vector<const char*> keywords, values;
  for (const auto& [keyword, value] : settings) {
    keywords.push_back(keyword.c_str());
    values.push_back(value.c_str());
  }
  keywords.push_back(nullptr);
  values.push_back(nullptr);
  // expand_dbname 0: a database name is only a name, never read as connection text.
  connect_(keywords.data(), values.data(), 0);
}

void PersistencyPostgres::connect_(const char* const* keywords, const char* const* values,
                                   int expandDbname) {
  init();
  lock();
  connection_ = PQconnectdbParams(keywords, values, expandDbname);
  if (!connection_ || PQstatus(connection_) != CONNECTION_OK) {
    lastError_ = connection_ ? PQerrorMessage(connection_) : "out of memory";
    if (connection_) PQfinish(connection_);
    connection_ = nullptr;
    unlock();
    destroy();
    throw ErrorPostgres(__PRETTY_FUNCTION__, lastError_);
  }
  try {
    // Shortest exact text for every double, whatever the server's default.
    command(__PRETTY_FUNCTION__, "SET extra_float_digits = 3");
  } catch (...) {
    PQfinish(connection_);
    connection_ = nullptr;
    unlock();
    destroy();
    throw;
  }
  unlock();
}

PersistencyPostgres::~PersistencyPostgres() {
  // An open transaction is dropped by the server with the connection.
  if (connection_) PQfinish(connection_);
  destroy();
}

// ---- statements -------------------------------------------------------------------

void PersistencyPostgres::fail(const char* function, const std::string& message) {
  lastError_ = message;
  rollback_transaction();
  unlock();
  throw ErrorPostgres(function, message);
}

void PersistencyPostgres::command(const char* function, const char* sql) {
  Result result(PQexec(connection_, sql));
  if (result.status() != PGRES_COMMAND_OK)
    fail(function, result.get() ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection_));
}

PersistencyPostgres::Result PersistencyPostgres::run(const char* function, const std::string& sql,
                                                     std::initializer_list<const char*> values,
                                                     bool rows) {
  return run(function, sql, values.begin(), static_cast<int>(values.size()), rows);
}

const std::string& PersistencyPostgres::prepare(const char* function, const std::string& sql,
                                                int count) {
  auto found = prepared_.find(sql);
  if (found == prepared_.end()) {
    std::string name = "orvan" + std::to_string(prepared_.size());
    Result prepared(PQprepare(connection_, name.c_str(), sql.c_str(), count, nullptr));
    if (prepared.status() != PGRES_COMMAND_OK)
      fail(function,
           prepared.get() ? PQresultErrorMessage(prepared.get()) : PQerrorMessage(connection_));
    found = prepared_.emplace(sql, std::move(name)).first;
  }
  return found->second;
}

std::string PersistencyPostgres::failureText(const Result& result, const std::string& sql) const {
  if (!result.get()) return PQerrorMessage(connection_);
  // The server's message, its detail and where in which statement it arose.
  std::string message = PQresultErrorMessage(result.get());
  while (!message.empty() && message.back() == '\n') message.pop_back();
  if (const char* detail = PQresultErrorField(result.get(), PG_DIAG_MESSAGE_DETAIL))
    message += std::string(" ") + detail;
  if (const char* position = PQresultErrorField(result.get(), PG_DIAG_STATEMENT_POSITION))
    message += std::string(" at position ") + position;
  return message + " of query: " + sql;
}

PersistencyPostgres::Result PersistencyPostgres::run(const char* function, const std::string& sql,
                                                     const char* const* values, int count,
                                                     bool rows) {
  const std::string& name = prepare(function, sql, count);
  Result result(PQexecPrepared(connection_, name.c_str(), count, values, nullptr, nullptr, 0));
  if (result.status() != (rows ? PGRES_TUPLES_OK : PGRES_COMMAND_OK))
    fail(function, failureText(result, sql));
  return result;
}

std::vector<PersistencyPostgres::Result> PersistencyPostgres::runAll(
    const char* function, const std::string& sql, const std::vector<std::vector<std::string>>& rows,
    bool returnsRows) {
  std::vector<Result> results;
  if (rows.empty()) return results;
  // Parameters travel as C texts: a zero byte inside would silently cut the stored text.
  for (const auto& row : rows)
    for (const std::string& text : row)
      if (text.find('\0') != std::string::npos)
        fail(function,
             "a text with a zero byte cannot be stored: " + text.substr(0, text.find('\0')));
  const int count = static_cast<int>(rows.front().size());
  const std::string& name = prepare(function, sql, count);
  results.reserve(rows.size());
  const ExecStatusType expected = returnsRows ? PGRES_TUPLES_OK : PGRES_COMMAND_OK;
  // Sent in pipelined chunks: one exchange per chunk instead of one per statement,
  // and a bounded number of unread results, so neither side blocks the other.
  constexpr size_t chunk = 512;
  std::vector<const char*> values(static_cast<size_t>(count));
  std::string failure;
  for (size_t begin = 0; begin < rows.size() && failure.empty(); begin += chunk) {
    const size_t end = std::min(rows.size(), begin + chunk);
    if (PQenterPipelineMode(connection_) != 1) fail(function, PQerrorMessage(connection_));
    size_t sent = begin;
    for (; sent < end; ++sent) {
      for (int i = 0; i < count; ++i)
        values[static_cast<size_t>(i)] = rows[sent][static_cast<size_t>(i)].c_str();
      if (PQsendQueryPrepared(connection_, name.c_str(), count, values.data(), nullptr, nullptr,
                              0) != 1)
        break;
    }
    if (sent < end) failure = PQerrorMessage(connection_);
    if (PQpipelineSync(connection_) != 1 && failure.empty()) failure = PQerrorMessage(connection_);
    readPipeline(
        sent - begin, expected, [&](size_t) -> const std::string& { return sql; }, results,
        failure);
  }
  if (!failure.empty()) fail(function, failure);
  return results;
}

std::vector<PersistencyPostgres::Result> PersistencyPostgres::runEach(
    const char* function, const std::vector<const char*>& sqls, const char* const* values,
    int count) {
  std::vector<const std::string*> names;
  for (const char* sql : sqls) names.push_back(&prepare(function, sql, count));
  std::vector<Result> results;
  results.reserve(sqls.size());
  std::string failure;
  if (PQenterPipelineMode(connection_) != 1) fail(function, PQerrorMessage(connection_));
  size_t sent = 0;
  for (; sent < sqls.size(); ++sent)
    if (PQsendQueryPrepared(connection_, names[sent]->c_str(), count, values, nullptr, nullptr,
                            0) != 1)
      break;
  if (sent < sqls.size()) failure = PQerrorMessage(connection_);
  if (PQpipelineSync(connection_) != 1 && failure.empty()) failure = PQerrorMessage(connection_);
  std::string text;
  readPipeline(
      sent, PGRES_TUPLES_OK,
      [&](size_t k) -> const std::string& {
        text = sqls[k];
        return text;
      },
      results, failure);
  if (!failure.empty()) fail(function, failure);
  return results;
}

void PersistencyPostgres::readPipeline(size_t sent, int expected,
                                       const std::function<const std::string&(size_t)>& sqlOf,
                                       std::vector<Result>& results, std::string& failure) {
  for (size_t k = 0; k < sent; ++k) {
    Result result(PQgetResult(connection_));
    if (!result.get()) {  // the connection went away
      if (failure.empty()) failure = PQerrorMessage(connection_);
      break;
    }
    // Each statement's results end with a null result.
    while (PGresult* extra = PQgetResult(connection_)) PQclear(extra);
    if (result.status() != expected && failure.empty()) failure = failureText(result, sqlOf(k));
    results.push_back(std::move(result));
  }
  // Up to and including the synchronisation point.
  while (PGresult* rest = PQgetResult(connection_)) {
    const bool sync = PQresultStatus(rest) == PGRES_PIPELINE_SYNC;
    PQclear(rest);
    if (sync) break;
  }
  if (PQexitPipelineMode(connection_) != 1 && failure.empty())
    failure = PQerrorMessage(connection_);
}

void PersistencyPostgres::run(const char* function, const std::string& sql,
                              const std::vector<std::vector<std::string>>& rows) {
  runAll(function, sql, rows, false);
}

// ---- transactions -----------------------------------------------------------------

int PersistencyPostgres::push_transaction() {
  if (transactionDepth_ <= 0 && !open_) {
    transactionDepth_ = 0;
    command(__PRETTY_FUNCTION__, "BEGIN");
    open_ = true;
  }
  return ++transactionDepth_;
}

void PersistencyPostgres::pop_transaction() {
  if (transactionDepth_ <= 0) return;
  // Gathered rows go out before the commit (at a level of their own).
  if (transactionDepth_ == 1 && open_) settle();
  if (transactionDepth_ <= 0) return;
  if (--transactionDepth_ > 0 || !open_) return;
  open_ = false;
  // A failing COMMIT ends the transaction on the server as well.
  command(__PRETTY_FUNCTION__, "COMMIT");
}

void PersistencyPostgres::rollback_transaction() noexcept {
  if (open_ && connection_) {
    PGresult* result = PQexec(connection_, "ROLLBACK");
    if (result) PQclear(result);
  }
  open_ = false;
  transactionDepth_ = 0;
  // What was gathered belonged to the abandoned transaction; what was read may have
  // seen its writes.
  gathered_.reset();
  treeWrites_ = 0;
  block_.reset();
}

// ---- node rows --------------------------------------------------------------------

int PersistencyPostgres::getId() {
  settle();
  lock();
  if (!open_) {
    command(__PRETTY_FUNCTION__, "BEGIN");
    open_ = true;
  }
  // The lock comes first, in a statement of its own: the maximum must be read with a
  // snapshot taken after the lock was granted, or it would miss a tree committed
  // while this connection waited.
  run(__PRETTY_FUNCTION__, lockIds, {}, true);
  requireIdSequence(__PRETTY_FUNCTION__);
  Result result = run(
      __PRETTY_FUNCTION__,
      std::string("SELECT GREATEST((SELECT COALESCE(MAX(ID+RANGE),0) FROM N), ") + nextFreeId + ")",
      {}, true);
  unlock();
  return result.integer(0, 0);
}

void PersistencyPostgres::requireIdSequence(const char* function) {
  lock();
  const Result found = run(function, "SELECT to_regclass('n_id_seq') IS NOT NULL", {}, true);
  if (found.text(0, 0)[0] != 't') {
    // Made under the lock on id allocation, so that two stores never both make it; its
    // first id lies above every stored tree.
    run(function, lockIds, {}, true);
    run(function, "CREATE SEQUENCE IF NOT EXISTS n_id_seq AS integer MINVALUE 0 START WITH 0", {},
        false);
    run(function, "SELECT setval('n_id_seq', (SELECT COALESCE(MAX(ID+RANGE),0) FROM N), false)", {},
        true);
  }
  unlock();
}

void PersistencyPostgres::reserveIds(const char* function, int end) {
  const std::string endText = std::to_string(end);
  requireIdSequence(function);
  lock();
  run(function,
      std::string("SELECT setval('n_id_seq', GREATEST($1::bigint, ") + nextFreeId + "), false)",
      {endText.c_str()}, true);
  unlock();
}

int PersistencyPostgres::insertObject(const Persistent& element, int offset) {
  if (gathering()) return gatherObject(__PRETTY_FUNCTION__, element, offset);
  settle();
  forget();
  push_transaction();
  lock();
  const int id = static_cast<int>(element.id()) - offset;
  const std::string idText = std::to_string(id);
  const std::string parent = std::to_string(static_cast<int>(element.parentId()) - offset);
  const std::string root = std::to_string(static_cast<int>(element.rootId()) - offset);
  const std::string range = std::to_string(element.range());
  const std::string created = numberText(element.created_at());
  const std::string uuid = element.uuid();
  const std::string fullTag = element.fullTag();
  Result result = run(
      __PRETTY_FUNCTION__,
      "INSERT INTO N (ID, TAG, DESCRIPTION, TYPE, FULLTAG, UUID, CREATED_AT, "
      "UPDATED_AT, PARENT, ROOT, RANGE) VALUES ($1, $2, $3, $4, $5, $6, "
      "to_timestamp($7::double precision), now(), $8, $9, $10) "
      "RETURNING extract(epoch from UPDATED_AT)",
      {idText.c_str(), element.tag().c_str(), element.description().c_str(), element.type().c_str(),
       fullTag.c_str(), uuid.c_str(), created.c_str(), parent.c_str(), root.c_str(), range.c_str()},
      true);
  if (result.rows() == 1) element.updated_at(result.number(0, 0));
  unlock();
  if (root == idText) reserveIds(__PRETTY_FUNCTION__, id + static_cast<int>(element.range()));
  pop_transaction();
  return id;
}

void PersistencyPostgres::retrieveObject(int id, std::string& uuid, std::string& tag,
                                         std::string& description, std::string& type, int& parent,
                                         int& root, double& created, double& updated) {
  settle();
  if (const int row = blockNode(id); row != -1) {
    if (row < 0) throw ErrorPostgres(__PRETTY_FUNCTION__, "not found");
    uuid = block_->nodes.text(row, 8);
    readObjectColumns(block_->nodes, tag, description, type, parent, root, created, updated, row);
    return;
  }
  lock();
  const std::string idText = std::to_string(id);
  Result result = run(__PRETTY_FUNCTION__,
                      "SELECT TRIM(UUID), TAG, DESCRIPTION, TYPE, PARENT, ROOT, "
                      "extract(epoch from CREATED_AT), extract(epoch from UPDATED_AT) "
                      "FROM N WHERE ID=$1",
                      {idText.c_str()}, true);
  unlock();
  if (result.rows() != 1) throw ErrorPostgres(__PRETTY_FUNCTION__, "not found");
  uuid = result.text(0, 0);
  readObjectColumns(result, tag, description, type, parent, root, created, updated);
}

void PersistencyPostgres::retrieveObject(const std::string& uuid, int& id, std::string& tag,
                                         std::string& description, std::string& type, int& parent,
                                         int& root, double& created, double& updated) {
  settle();
  lock();
  Result result = run(__PRETTY_FUNCTION__,
                      "SELECT ID, TAG, DESCRIPTION, TYPE, PARENT, ROOT, "
                      "extract(epoch from CREATED_AT), extract(epoch from UPDATED_AT) "
                      "FROM N WHERE UUID=$1",
                      {uuid.c_str()}, true);
  unlock();
  if (result.rows() != 1) throw ErrorPostgres(__PRETTY_FUNCTION__, "not found");
  id = result.integer(0, 0);
  readObjectColumns(result, tag, description, type, parent, root, created, updated);
}

void PersistencyPostgres::retrieveChildren(int id, Children& children) {
  settle();
  if (block_ && block_->inside(id)) {
    // Every row naming a node of the block as its parent is in the block's copy.
    auto row = std::lower_bound(block_->byParent.begin(), block_->byParent.end(),
                                std::pair<int, int>(id, -1));
    for (; row != block_->byParent.end() && row->first == id; ++row) {
      const int child = block_->ids[static_cast<size_t>(row->second)];
      if (child != id) children.emplace_back(child, block_->nodes.text(row->second, 3));
    }
    return;
  }
  lock();
  const std::string idText = std::to_string(id);
  Result result = run(__PRETTY_FUNCTION__, "SELECT ID, TYPE FROM N WHERE PARENT=$1 ORDER BY ID",
                      {idText.c_str()}, true);
  unlock();
  for (int row = 0; row < result.rows(); ++row) {
    const int child = result.integer(row, 0);
    // A root names itself as its parent.
    if (child != id) children.emplace_back(child, result.text(row, 1));
  }
}

int PersistencyPostgres::retrieveRange(int id) {
  settle();
  if (const int row = blockNode(id); row != -1) {
    if (row < 0) throw ErrorPostgres(__PRETTY_FUNCTION__, "not found");
    return block_->nodes.integer(row, 9);
  }
  lock();
  const std::string idText = std::to_string(id);
  Result result =
      run(__PRETTY_FUNCTION__, "SELECT RANGE FROM N WHERE ID=$1", {idText.c_str()}, true);
  unlock();
  if (result.rows() != 1) throw ErrorPostgres(__PRETTY_FUNCTION__, "not found");
  return result.integer(0, 0);
}

void PersistencyPostgres::update(int id) {
  ORVAN_LOG(3, "Entered");
  if (gathering()) {
    gathered_->touched.add(std::to_string(id));
    gathered_->touchedFunction = __PRETTY_FUNCTION__;
    return;
  }
  settle();
  forget();
  push_transaction();
  lock();
  const std::string idText = std::to_string(id);
  run(__PRETTY_FUNCTION__, "UPDATE N SET UPDATED_AT=now() WHERE ID=$1", {idText.c_str()}, false);
  unlock();
  pop_transaction();
  ORVAN_LOG(4, "Done");
}

void PersistencyPostgres::updateText(int id, const std::string& tag, const std::string& description,
                                     const std::string& fullTag) {
  settle();
  forget();
  push_transaction();
  lock();
  const std::string idText = std::to_string(id);
  run(__PRETTY_FUNCTION__,
      "UPDATE N SET TAG=$1, DESCRIPTION=$2, FULLTAG=$3, UPDATED_AT=now() WHERE ID=$4",
      {tag.c_str(), description.c_str(), fullTag.c_str(), idText.c_str()}, false);
  unlock();
  pop_transaction();
}

double PersistencyPostgres::lockedUpdateTime(int id) {
  settle();
  if (!open_) fail(__PRETTY_FUNCTION__, "a row is locked inside a transaction only");
  lock();
  const std::string idText = std::to_string(id);
  // Tried without waiting first: a row that exists but comes back empty is locked by
  // another writer, which is said once before waiting for it.
  Result result =
      run(__PRETTY_FUNCTION__,
          "SELECT extract(epoch from UPDATED_AT) FROM N WHERE ID=$1 FOR UPDATE SKIP LOCKED",
          {idText.c_str()}, true);
  if (result.rows() == 0 &&
      run(__PRETTY_FUNCTION__, "SELECT 1 FROM N WHERE ID=$1", {idText.c_str()}, true).rows() == 1) {
    logWait(__PRETTY_FUNCTION__, idText, "another program writing it back");
    result = run(__PRETTY_FUNCTION__,
                 "SELECT extract(epoch from UPDATED_AT) FROM N WHERE ID=$1 FOR UPDATE",
                 {idText.c_str()}, true);
  }
  unlock();
  if (result.rows() != 1) fail(__PRETTY_FUNCTION__, "node " + idText + " not found");
  return result.number(0, 0);
}

void PersistencyPostgres::lockCase(int id) {
  settle();
  lock();
  const std::string idText = std::to_string(id);
  // Tried first, so that a kernel that has to wait says so once instead of only
  // printing its banner while another one works on the case.
  const Result tried = run(__PRETTY_FUNCTION__, tryLockCaseId, {idText.c_str()}, true);
  if (tried.rows() != 1 || std::string(tried.text(0, 0)) != "t") {
    logWait(__PRETTY_FUNCTION__, idText, "another kernel");
    run(__PRETTY_FUNCTION__, lockCaseId, {idText.c_str()}, true);
  }
  unlock();
}

void PersistencyPostgres::removeObject(int id) {
  ORVAN_LOG(3, "Entered");
  settle();
  forget();
  push_transaction();
  lock();
  const std::string idText = std::to_string(id);
  for (const auto& deletion : StoreTables::subtreeDeletions()) {
    ORVAN_LOG(4, "Now performing query: " << deletion.sql << " with $1 = " << id);
    run(__PRETTY_FUNCTION__, deletion.sql, {idText.c_str()}, false);
  }
  unlock();
  pop_transaction();
  ORVAN_LOG(4, "Done");
}

void PersistencyPostgres::purgeAll() {
  settle();
  forget();
  lock();
  run(__PRETTY_FUNCTION__, "TRUNCATE TABLE I, IVV, IV, Q, QVV, QV, QMV, QM, S, SVV, SV, N", {},
      false);
  unlock();
}

// ---- table operations (names checked by the base class) ---------------------------

void PersistencyPostgres::purgeTable(const std::string& table, int nid) {
  settle();
  forget();
  lock();
  const std::string nidText = std::to_string(nid);
  if (nid == -1)
    run(__PRETTY_FUNCTION__, "DELETE FROM " + table, {}, false);
  else
    run(__PRETTY_FUNCTION__, "DELETE FROM " + table + " WHERE " + StoreTables::rowsOfNode(table),
        {nidText.c_str()}, false);
  unlock();
}

int PersistencyPostgres::countTableRows(const std::string& table, int id) {
  settle();
  lock();
  const std::string idText = std::to_string(id);
  Result result = id < 0
                      ? run(__PRETTY_FUNCTION__, "SELECT count(*) FROM " + table, {}, true)
                      : run(__PRETTY_FUNCTION__, "SELECT count(*) FROM " + table + " WHERE ID=$1",
                            {idText.c_str()}, true);
  unlock();
  return result.integer(0, 0);
}

void PersistencyPostgres::removeRow(int id, const std::string& table) {
  settle();
  forget();
  lock();
  const std::string idText = std::to_string(id);
  run(__PRETTY_FUNCTION__, "DELETE FROM " + table + " WHERE ID=$1", {idText.c_str()}, false);
  unlock();
}

int PersistencyPostgres::countTableNid(int nid, const std::string& table) {
  settle();
  lock();
  const std::string nidText = std::to_string(nid);
  Result result =
      nid < 0 ? run(__PRETTY_FUNCTION__, "SELECT COUNT(*) FROM " + table, {}, true)
              : run(__PRETTY_FUNCTION__,
                    "SELECT COUNT(*) FROM " + table + " WHERE " + StoreTables::rowsOfNode(table),
                    {nidText.c_str()}, true);
  unlock();
  return result.integer(0, 0);
}

// ---- locks: nothing in the system takes them --------------------------------------

int PersistencyPostgres::try_lock(int, std::string&, int) { return 0; }
int PersistencyPostgres::check_lock(int, std::string&) { return 0; }
int PersistencyPostgres::release_lock(int, std::string&) { return 0; }
