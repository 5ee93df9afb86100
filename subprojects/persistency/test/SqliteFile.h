#pragma once

// An empty database file of one test in the temporary folder, removed again with its
// journal, and a connection of the test's own to look into it and to plant rows that
// the store would never write.

#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvan/persistency/PersistencySqlite.h"

class SqliteFile {
public:
  using Rows = std::vector<std::vector<std::string>>;

  SqliteFile() {
    std::string name = (std::filesystem::temp_directory_path() / "orvan-sqlite-XXXXXX").string();
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) throw std::runtime_error("cannot create a temporary file");
    close(descriptor);
    path_ = name;
  }
  ~SqliteFile() {
    if (db_) sqlite3_close(db_);
    std::remove(path_.c_str());
    std::remove((path_ + "-journal").c_str());
  }
  SqliteFile(const SqliteFile&) = delete;
  SqliteFile& operator=(const SqliteFile&) = delete;

  const std::string& path() const { return path_; }

  // A store on the file with the twelve tables.
  std::unique_ptr<PersistencySqlite> store() const {
    auto result = std::make_unique<PersistencySqlite>(path_);
    result->initialize();
    return result;
  }

  // The result code of sql on the test's connection.
  int tryExec(const std::string& sql) {
    return sqlite3_exec(connection(), sql.c_str(), nullptr, nullptr, nullptr);
  }
  void exec(const std::string& sql) {
    if (tryExec(sql) != SQLITE_OK) throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
  }

  // Every cell as text: NULL as "NULL", a real with 17 significant digits.
  Rows query(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(connection(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    Rows rows;
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
      rows.emplace_back();
      for (int c = 0; c < sqlite3_column_count(statement); ++c) {
        switch (sqlite3_column_type(statement, c)) {
          case SQLITE_NULL: rows.back().push_back("NULL"); break;
          case SQLITE_FLOAT: {
            char text[32];
            std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(statement, c));
            rows.back().push_back(text);
            break;
          }
          default:
            rows.back().push_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)));
        }
      }
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) throw std::runtime_error(sql + ": " + sqlite3_errmsg(db_));
    return rows;
  }

  std::string value(const std::string& sql) {
    Rows rows = query(sql);
    if (rows.size() != 1 || rows[0].size() != 1) throw std::runtime_error(sql + ": not one value");
    return rows[0][0];
  }
  int count(const std::string& table) { return std::stoi(value("select count(*) from " + table)); }
  int rowsEverywhere() {
    int total = 0;
    for (const std::string& table : Persistency::tables()) total += count(table);
    return total;
  }

private:
  sqlite3* connection() {
    if (!db_ && sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + path_);
    return db_;
  }

  std::string path_;
  sqlite3* db_ = nullptr;
};
