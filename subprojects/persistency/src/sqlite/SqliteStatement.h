#pragma once

// Internal to the SQLite store's sources: the one place besides ErrorSqlite.cc that
// includes sqlite3.h. A prepared statement owned for one operation; every failure
// becomes an ErrorSqlite of the operation that runs it, and the destructor finalises
// the statement on every path.

#include <sqlite3.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/persistency/PersistencySqlite.h"
#include "orvan/utility/Error.h"

class PersistencySqlite::Statement {
public:
  // Prepares sql; on failure ErrorSqlite(function, code and SQLite's text,
  // "can't prepare " + what).
  Statement(sqlite3* db, const std::string& sql, const char* function, std::string_view what)
      : db_(db), function_(function) {
    const int code =
        sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()) + 1, &statement_, nullptr);
    if (code != SQLITE_OK) fail(code, "can't prepare " + std::string(what));
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { sqlite3_finalize(statement_); }

  // Before the statement runs again with new parameters.
  void reset(std::string_view table) {
    const int code = sqlite3_reset(statement_);
    if (code != SQLITE_OK) fail(code, "can't reset statement for table " + std::string(table));
  }

  // Parameter `parameter` (from 1) is `column` of `table` in the failure message.
  void bind(int parameter, int value, std::string_view column, std::string_view table) {
    checkBind(sqlite3_bind_int(statement_, parameter, value), column, table);
  }
  // A NaN is stored as NULL (SQLite's binding of it), which reads back as NaN.
  void bind(int parameter, double value, std::string_view column, std::string_view table) {
    checkBind(sqlite3_bind_double(statement_, parameter, value), column, table);
  }
  // The text is copied whole, zero bytes and all.
  void bind(int parameter, const std::string& text, std::string_view column,
            std::string_view table) {
    checkBind(sqlite3_bind_text64(statement_, parameter, text.data(), text.size(), SQLITE_TRANSIENT,
                                  SQLITE_UTF8),
              column, table);
  }
  void bind(int parameter, bool flag, std::string_view column, std::string_view table) {
    bind(parameter, flag ? 1 : 0, column, table);
  }

  // Runs a statement that returns no rows.
  void run(std::string_view failure) {
    const int code = sqlite3_step(statement_);
    if (code != SQLITE_DONE) fail(code, std::string(failure));
  }

  // Steps to the next row: true at a row, false at the end; fails with `failure`.
  bool next(std::string_view failure) {
    const int code = sqlite3_step(statement_);
    if (code == SQLITE_ROW) return true;
    if (code != SQLITE_DONE) fail(code, std::string(failure));
    return false;
  }

  // Calls handler(*this) for every row; a handler that returns non-zero stops the query,
  // and the operation fails with `failure` and the handler's code.
  template <class Handler>
  void each(std::string_view failure, Handler handler) {
    while (next(failure))
      if (const int code = handler(*this))
        throw ErrorSqlite(
            function_, sqlite3_mprintf("the row handler stopped the query with %d", code), failure);
  }

  // ---- the current row ---------------------------------------------------------
  int columns() const { return sqlite3_column_count(statement_); }
  bool null(int column) const { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
  // The whole text, zero bytes included; NULL gives the empty text.
  std::string text(int column) const {
    const auto* characters = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
    return characters ? std::string(characters,
                                    static_cast<size_t>(sqlite3_column_bytes(statement_, column)))
                      : std::string();
  }
  // The stored number itself, never its text.
  double number(int column) const { return sqlite3_column_double(statement_, column); }
  // false when the stored integer does not fit an int.
  bool integer(int column, int& value) const {
    const sqlite3_int64 stored = sqlite3_column_int64(statement_, column);
    if (stored < INT_MIN || stored > INT_MAX) return false;
    value = static_cast<int>(stored);
    return true;
  }

  [[noreturn]] void fail(int code, const std::string& message) const {
    throw ErrorSqlite(function_, code, sqlite3_mprintf("%s", sqlite3_errmsg(db_)), message);
  }

private:
  void checkBind(int code, std::string_view column, std::string_view table) {
    if (code != SQLITE_OK)
      fail(code,
           "can't bind " + std::string(column) + " parameter for table " + std::string(table));
  }

  sqlite3* db_;
  const char* function_;
  sqlite3_stmt* statement_ = nullptr;
};
