#include "orvan/persistency/ErrorPostgres.h"

ErrorPostgres::ErrorPostgres(const char* function, Text text) : Error(function) {
  // libpq's messages end in a line feed of their own; one line end is enough.
  std::string_view view = text.view();
  while (!view.empty() && view.back() == '\n') view.remove_suffix(1);
  addLine({"Postgres database driver Error: ", view});
}
