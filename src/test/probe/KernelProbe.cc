// The `kernel` command line with the stand-in case types registered, for the tests that
// run it as a child process. ORVAN_PROBE_CONFIG, when set, names the configuration file
// in place of the built-in one.

#include <cstdlib>

#include "ProbeCase.h"
#include "orvan/persistency/ConfigurationKey.h"
#include "user/CommandLine.h"

int main(int argc, char** argv) {
  if (const char* path = std::getenv("ORVAN_PROBE_CONFIG")) Key::setPath(path);
  registerProbeTypes();
  return Orvan::User::main(argc, argv);
}
