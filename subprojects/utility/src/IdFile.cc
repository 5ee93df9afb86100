#include "orvan/utility/IdFile.h"

#include <fstream>

#include "orvan/utility/Error.h"

void setIdFile(int code) {
  std::ofstream file("id.txt", std::ios::out | std::ios::trunc);
  if (!file) throw ErrorRunTime(__PRETTY_FUNCTION__, "cannot write id.txt file");
  file << code << '\n';
  file.close();
  // A full disk must not pass for a written result.
  if (!file) throw ErrorRunTime(__PRETTY_FUNCTION__, "cannot write id.txt file");
}

int quit(int code) {
  setIdFile(code);
  return 0;
}
