#include "orvan/utility/IdFile.h"

#include <ostream>

#include "orvan/utility/Error.h"
#include "orvan/utility/ReplaceFile.h"

void setIdFile(int code) try {
  // Renamed over the name: a link planted at "id.txt" is replaced, not written through.
  replaceFile(__PRETTY_FUNCTION__, "id.txt", [code](std::ostream& out) { out << code << '\n'; });
} catch (Error&) {
  throw ErrorRunTime(__PRETTY_FUNCTION__, "cannot write id.txt file");
}

int quit(int code) {
  setIdFile(code);
  return 0;
}
