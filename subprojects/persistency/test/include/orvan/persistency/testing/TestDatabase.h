#pragma once

// A private copy of the case database's tables for one test process, so that tests
// running at the same time (ctest -j, other checkouts) never see each other's rows.
// The copy is a schema of its own holding the twelve tables of the public schema
// (columns, identity sequences, indexes and references) and a fresh sequence of node ids; the
// stores of a test reach it through the connection setting search_path.
//
// The server and its settings come from scripts/postgres.sh: the configuration file
// named by the environment variable ORVAN_TEST_CONFIG, else the library's built-in one.

#include <libpq-fe.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvan/persistency/ConfigurationKey.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/utility/Error.h"

class TestDatabase {
public:
  using Rows = std::vector<std::vector<std::string>>;

  TestDatabase() {
    const char* path = std::getenv("ORVAN_TEST_CONFIG");
    Key::setPath(path && *path ? path : Key::builtinPath());
    settings_ = PersistencyPostgres::settings();
    static int count = 0;
    schema_ = "orvan_test_" + std::to_string(getpid()) + "_" + std::to_string(++count);
    connection_ = connect(settings_);
    exec("SET client_min_messages = warning");
    dropAbandoned();
    exec("CREATE SCHEMA " + schema_);
    for (const char* table :
         {"N", "I", "IV", "IVV", "Q", "QV", "QVV", "QM", "QMV", "S", "SV", "SVV"})
      exec("CREATE TABLE " + schema_ + "." + table + " (LIKE public." + table + " INCLUDING ALL)");
    exec("CREATE SEQUENCE " + schema_ + ".N_ID_SEQ AS integer MINVALUE 0 START WITH 0");
    // References, read while public is on the path (so they name tables unqualified),
    // then added with the copy on the path.
    Rows references = query(
        "SELECT conrelid::regclass::text, conname, pg_get_constraintdef(oid) FROM pg_constraint "
        "WHERE contype = 'f' AND connamespace = 'public'::regnamespace");
    exec("SET search_path = " + schema_);
    for (const auto& r : references)
      exec("ALTER TABLE " + r[0] + " ADD CONSTRAINT " + r[1] + " " + r[2]);
  }

  ~TestDatabase() {
    if (!connection_) return;
    exec("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE", false);
    PQfinish(connection_);
  }

  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  const std::string& schema() const { return schema_; }

  // Connection settings that reach the private tables.
  PersistencyPostgres::Settings settings() const {
    PersistencyPostgres::Settings result = settings_;
    result.emplace_back("options", "-c search_path=" + schema_);
    return result;
  }

  // A store on the private tables; a failure to connect reaches the test runner with
  // its message.
  std::unique_ptr<PersistencyPostgres> store() const {
    try {
      return std::make_unique<PersistencyPostgres>(settings());
    } catch (Error& e) {
      throw std::runtime_error(e.message());
    }
  }

  // Statements on a connection of the test's own.
  void exec(const std::string& sql, bool check = true) {
    PGresult* result = PQexec(connection_, sql.c_str());
    const bool ok =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    std::string message = PQresultErrorMessage(result);
    PQclear(result);
    if (check && !ok) throw std::runtime_error(sql + ": " + message);
  }

  Rows query(const std::string& sql) {
    PGresult* result = PQexec(connection_, sql.c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK) {
      std::string message = PQresultErrorMessage(result);
      PQclear(result);
      throw std::runtime_error(sql + ": " + message);
    }
    Rows rows;
    for (int r = 0; r < PQntuples(result); ++r) {
      rows.emplace_back();
      for (int c = 0; c < PQnfields(result); ++c)
        rows.back().push_back(PQgetisnull(result, r, c) ? "NULL" : PQgetvalue(result, r, c));
    }
    PQclear(result);
    return rows;
  }

  // The single value of a query.
  std::string value(const std::string& sql) {
    Rows rows = query(sql);
    if (rows.size() != 1 || rows[0].size() != 1)
      throw std::runtime_error(sql + ": not a single value");
    return rows[0][0];
  }

  int count(const std::string& table) { return std::stoi(value("SELECT count(*) FROM " + table)); }

  // Rows in all twelve tables.
  int rowsEverywhere() {
    int total = 0;
    for (const char* table :
         {"N", "I", "IV", "IVV", "Q", "QV", "QVV", "QM", "QMV", "S", "SV", "SVV"})
      total += count(table);
    return total;
  }

  static PGconn* connect(const PersistencyPostgres::Settings& settings) {
    std::vector<const char*> keywords, values;
    for (const auto& [k, v] : settings) {
      keywords.push_back(k.c_str());
      values.push_back(v.c_str());
    }
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn* connection = PQconnectdbParams(keywords.data(), values.data(), 0);
    if (PQstatus(connection) != CONNECTION_OK) {
      std::string message = PQerrorMessage(connection);
      PQfinish(connection);
      throw std::runtime_error("cannot reach the test database (run scripts/postgres.sh): " +
                               message);
    }
    return connection;
  }

private:
  // Copies left behind by test processes that died before cleaning up.
  void dropAbandoned() {
    for (const auto& row :
         query("SELECT nspname FROM pg_namespace WHERE nspname LIKE 'orvan_test_%'")) {
      const std::string& name = row[0];
      const pid_t pid = static_cast<pid_t>(std::atol(name.c_str() + 11));
      if (pid > 0 && pid != getpid() && kill(pid, 0) != 0)
        exec("DROP SCHEMA IF EXISTS " + name + " CASCADE", false);
    }
  }

  PersistencyPostgres::Settings settings_;
  std::string schema_;
  PGconn* connection_ = nullptr;
};
