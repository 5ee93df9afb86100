#include "orvan/user/ErrorCode.h"

#include <string>

#include "orvan/user/KernelInformation.h"

namespace Orvan::User {

namespace {

struct ResultCode {
  int code;
  const char* text;
};

// Every code the library returns, with its one text. The case's codes (-81 to -85) are
// the numbers Case declares; a code added anywhere gets its line here.
constexpr ResultCode resultCodes[] = {
    {ERROR_OK, "success"},
    {ERROR_USAGE, "incorrect command line parameters"},
    {-81, "case object is not in a valid state"},
    {-82, "communication problem"},
    {-83, "supplied argument is not valid"},
    {-84, "server-side error while performing the operation"},
    {-85, "export file or folder can not be written"},
    {ERROR_COMMUNICATION, "communication problem"},
    {ERROR_ARGUMENT, "supplied argument is not valid"},
    {ERROR_SERVER, "server-side error while performing the operation"},
    {ERROR_CONFIGURATION, "can not open configuration file"},
};

}  // namespace

std::string errorMessage(int code) {
  for (const ResultCode& r : resultCodes)
    if (r.code == code) return r.text;
  return "unknown error";
}

}  // namespace Orvan::User
