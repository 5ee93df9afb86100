#pragma once

#include "orvan/utility/Error.h"

// A failure of the SQLite store: the thrower's line, then one line that begins
// "Sqlite database driver Error: " with the store's message and, where SQLite gave
// them, its result code and its error text.
class ErrorSqlite : public Error {
public:
  ErrorSqlite(const char* function, Text message);
  ErrorSqlite(const char* function, int code, Text message);
  // sqliteText is an error text that SQLite allocated: the error takes it over and
  // frees it with sqlite3_free (null stands for an empty text).
  ErrorSqlite(const char* function, char* sqliteText, Text message);
  ErrorSqlite(const char* function, int code, char* sqliteText, Text message);
};
