#pragma once

#include "orvan/utility/Error.h"

// A failure of the PostgreSQL store: the thrower's line, then
// "Postgres database driver Error: " and the server's or the store's text.
class ErrorPostgres : public Error {
public:
  ErrorPostgres(const char* function, Text text);
};
