#pragma once

#include <string>

#include "orvan/utility/Error.h"

// The system configuration file cannot be read. Carries the result code that the
// command line leaves in "id.txt" for this case; the library itself never ends the
// process.
class ErrorConfiguration : public Error {
public:
  ErrorConfiguration(const char* function, const std::string& path);

  int code() const { return code_; }

  static constexpr int code_ = -200;
};
