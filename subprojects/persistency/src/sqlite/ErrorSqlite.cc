/*
 * Builds the line of text that an SQLite failure adds to an Error: the prefix, the caller's
 * message and, where given, the result code and SQLite's own text.
 */
#include "orvan/utility/Error.h"

#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

constexpr const char* prefix = "Sqlite database driver Error: ";

// SQLite's messages come from its own allocator, so delete or free must not be used on them.
struct SqliteFree {
  void operator()(char* text) const { sqlite3_free(text); }
};
using SqliteText = std::unique_ptr<char, SqliteFree>;

}  // namespace

ErrorSqlite::ErrorSqlite(const char* function, Text message) : Error(function) {
  addLine({prefix, message.view()});
}

ErrorSqlite::ErrorSqlite(const char* function, int code, Text message) : Error(function) {
  addLine({prefix, message.view(), ", SQLite error code: ", std::to_string(code)});
}

// Takes over sqliteText: the caller must not free it afterwards, nor pass a literal.
ErrorSqlite::ErrorSqlite(const char* function, char* sqliteText, Text message) : Error(function) {
  const SqliteText owned(sqliteText);  // freed also when building the line throws
  addLine({prefix, message.view(), ", SQLite error message: ", Text(owned.get()).view()});
}

ErrorSqlite::ErrorSqlite(const char* function, int code, char* sqliteText, Text message)
    : Error(function) {
  const SqliteText owned(sqliteText);
  addLine({prefix, message.view(), ", SQLite error code: ", std::to_string(code),
           ", SQLite error message: ", Text(owned.get()).view()});
}
