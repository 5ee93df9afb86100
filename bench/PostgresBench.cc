// Storing, restoring and writing back the case of CaseTree.h in the case database.
// Needs the server that scripts/postgres.sh sets up; the configuration file is the
// library's built-in one unless ORVAN_TEST_CONFIG names another. The tree is removed
// again after each benchmark (the work is mostly the server's). The references write
// the same rows by COPY, rewrite them with one UPDATE and read them with one SELECT, in
// the same run.

#include <benchmark/benchmark.h>
#include <libpq-fe.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "CaseTree.h"
#include "orvan/persistency/ConfigurationKey.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

using Orvan::Persistency::Defaults;
using namespace benchcase;

namespace {

// A store on the configured database, or the reason there is none.
std::unique_ptr<PersistencyPostgres> openStore(benchmark::State& state) {
  try {
    if (const char* path = std::getenv("ORVAN_TEST_CONFIG")) Key::setPath(path);
    return std::make_unique<PersistencyPostgres>();
  } catch (Error& e) {
    state.SkipWithError(("no case database (run scripts/postgres.sh): " + e.message()).c_str());
    return nullptr;
  }
}

// A bare libpq connection to the same database, for the references.
struct Connection {
  explicit Connection(benchmark::State& state) {
    PersistencyPostgres::Settings settings = PersistencyPostgres::settings();
    std::vector<const char*> keywords, values;
    for (const auto& [keyword, value] : settings) {
      keywords.push_back(keyword.c_str());
      values.push_back(value.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    connection = PQconnectdbParams(keywords.data(), values.data(), 0);
    if (PQstatus(connection) != CONNECTION_OK) state.SkipWithError(PQerrorMessage(connection));
  }
  ~Connection() { PQfinish(connection); }
  // A statement whose failure ends the benchmark; its rows, if any, as texts.
  std::vector<std::vector<std::string>> exec(benchmark::State& state, const std::string& sql,
                                             std::vector<std::string> parameters = {}) {
    std::vector<const char*> values;
    for (const std::string& p : parameters) values.push_back(p.c_str());
    PGresult* result = PQexecParams(connection, sql.c_str(), static_cast<int>(values.size()),
                                    nullptr, values.data(), nullptr, nullptr, 0);
    std::vector<std::vector<std::string>> rows;
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
      state.SkipWithError(PQresultErrorMessage(result));
    for (int r = 0; r < PQntuples(result); ++r) {
      rows.emplace_back();
      for (int c = 0; c < PQnfields(result); ++c)
        rows.back().emplace_back(PQgetvalue(result, r, c));
    }
    PQclear(result);
    return rows;
  }
  // The rows in COPY text format through sql.
  void copy(benchmark::State& state, const std::string& sql, const std::string& data) {
    PGresult* started = PQexec(connection, sql.c_str());
    if (PQresultStatus(started) != PGRES_COPY_IN)
      state.SkipWithError(PQresultErrorMessage(started));
    PQclear(started);
    PQputCopyData(connection, data.data(), static_cast<int>(data.size()));
    PQputCopyEnd(connection, nullptr);
    while (PGresult* result = PQgetResult(connection)) {
      if (PQresultStatus(result) != PGRES_COMMAND_OK)
        state.SkipWithError(PQresultErrorMessage(result));
      PQclear(result);
    }
  }
  PGconn* connection = nullptr;
};

// The case stored, a bare connection beside the store and the case's block of ids
// [first, end); the case is removed again at the end.
struct StoredCase {
  explicit StoredCase(benchmark::State& state) : store(openStore(state)), db(state) {
    if (!store) return;
    tree = makeTree();
    const uint32_t id = tree->insert(store.get());
    first = std::to_string(id);
    end = std::to_string(id + objects);
  }
  ~StoredCase() {
    if (store && tree) tree->remove(store.get());
  }
  std::unique_ptr<PersistencyPostgres> store;
  Connection db;
  std::unique_ptr<BenchObject> tree;
  std::string first, end;
};

std::string copyText(const std::vector<std::vector<std::string>>& rows) {
  std::string text;
  for (const auto& row : rows) {
    for (size_t c = 0; c < row.size(); ++c) text.append(c ? "\t" : "").append(row[c]);
    text += '\n';
  }
  return text;
}

void BM_CaseStore(benchmark::State& state) {
  auto store = openStore(state);
  if (!store) return;
  auto tree = makeTree();
  for (auto _ : state) {
    tree->insert(store.get());
    state.PauseTiming();
    tree->remove(store.get());
    state.ResumeTiming();
  }
  reportRows(state);
}

// The reference of the store: the same rows (read back from a stored copy of the
// case) written by COPY into the same tables, N then Q, in one transaction.
void BM_CaseCopyReference(benchmark::State& state) {
  auto store = openStore(state);
  if (!store) return;
  Connection db(state);
  auto tree = makeTree();
  const std::string first = std::to_string(tree->insert(store.get()));
  const std::string end = std::to_string(std::stoi(first) + objects);
  const std::string nodes = copyText(db.exec(
      state,
      "SELECT ID, TAG, DESCRIPTION, TYPE, FULLTAG, UUID, CREATED_AT, UPDATED_AT, PARENT, ROOT, "
      "RANGE FROM N WHERE ID >= $1 AND ID < $2 ORDER BY ID",
      {first, end}));
  const std::string quantities = copyText(db.exec(
      state,
      "SELECT NID, TAG, DESCRIPTION, VALUE, UNIT, INPUT, OUTPUT FROM Q WHERE NID >= $1 AND NID "
      "< $2 ORDER BY ID",
      {first, end}));
  tree->remove(store.get());
  for (auto _ : state) {
    db.exec(state, "BEGIN");
    db.copy(state,
            "COPY N (ID, TAG, DESCRIPTION, TYPE, FULLTAG, UUID, CREATED_AT, UPDATED_AT, PARENT, "
            "ROOT, RANGE) FROM STDIN",
            nodes);
    db.copy(state, "COPY Q (NID, TAG, DESCRIPTION, VALUE, UNIT, INPUT, OUTPUT) FROM STDIN",
            quantities);
    db.exec(state, "COMMIT");
    state.PauseTiming();
    db.exec(state, "DELETE FROM Q WHERE NID >= $1 AND NID < $2", {first, end});
    db.exec(state, "DELETE FROM N WHERE ID >= $1 AND ID < $2", {first, end});
    state.ResumeTiming();
  }
  reportRows(state);
}

// The reference of the restore: one SELECT of the case's quantity rows, every number
// read (the node rows, a hundredth of the rows, are left out).
void BM_CaseSelectReference(benchmark::State& state) {
  StoredCase stored(state);
  if (!stored.store) return;
  Connection& db = stored.db;
  const char* values[] = {stored.first.c_str(), stored.end.c_str()};
  std::vector<double> numbers;
  for (auto _ : state) {
    PGresult* result = PQexecParams(
        db.connection,
        "SELECT TAG, VALUE, TRIM(UNIT), INPUT, OUTPUT, NID FROM Q WHERE NID >= $1 AND NID < $2 "
        "ORDER BY NID, ID",
        2, nullptr, values, nullptr, nullptr, 0);
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
      state.SkipWithError(PQresultErrorMessage(result));
    numbers.clear();
    for (int r = 0; r < PQntuples(result); ++r)
      numbers.push_back(std::strtod(PQgetvalue(result, r, 1), nullptr));
    PQclear(result);
    benchmark::DoNotOptimize(numbers.data());
  }
  reportRows(state);
}

void BM_CaseRestore(benchmark::State& state) {
  auto store = openStore(state);
  if (!store) return;
  auto tree = makeTree();
  const uint32_t id = tree->insert(store.get());
  for (auto _ : state) {
    std::unique_ptr<Node> restored(
        NodeFactory().create(BenchObject::type_, Defaults(), id, store.get(), nullptr, nullptr));
    benchmark::DoNotOptimize(restored.get());
  }
  tree->remove(store.get());
  reportRows(state);
}

// The reference of the write-back: one UPDATE of the case's quantity rows from unnested
// arrays of their owners, tags and values, in one transaction (the arrays built once).
void BM_CaseUpdateReference(benchmark::State& state) {
  StoredCase stored(state);
  if (!stored.store) return;
  Connection& db = stored.db;
  std::string nids = "{", tags = "{", values = "{";
  for (const auto& row : db.exec(state,
                                 "SELECT NID, TAG, VALUE FROM Q WHERE NID >= $1 AND NID < $2 "
                                 "ORDER BY ID",
                                 {stored.first, stored.end})) {
    const char* comma = nids.size() > 1 ? "," : "";
    nids.append(comma).append(row[0]);
    tags.append(comma).append("\"").append(row[1]).append("\"");
    values.append(comma).append(row[2]);
  }
  nids += '}';
  tags += '}';
  values += '}';
  for (auto _ : state) {
    db.exec(state, "BEGIN");
    db.exec(state,
            "UPDATE Q SET VALUE=u.v FROM unnest($1::integer[], $2::text[], $3::double "
            "precision[]) AS u(nid, tag, v) WHERE Q.NID=u.nid AND Q.TAG=u.tag",
            {nids, tags, values});
    db.exec(state, "COMMIT");
  }
  reportRows(state);
}

void BM_CaseWriteBack(benchmark::State& state) {
  auto store = openStore(state);
  if (!store) return;
  auto tree = makeTree();
  tree->insert(store.get());
  for (auto _ : state) tree->update(store.get());
  tree->remove(store.get());
  reportRows(state);
}

}  // namespace

BENCHMARK(BM_CaseStore)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CaseCopyReference)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CaseRestore)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CaseSelectReference)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CaseWriteBack)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CaseUpdateReference)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
