#pragma once

namespace Orvan::User {

// Result codes of the user API; errorMessage() gives their texts. Every code the library
// returns, the module's, the case's and the command line's, has one text, kept in one
// table (ErrorCode.cc), so that every function that turns codes into text agrees.
constexpr int ERROR_OK = 0;
constexpr int ERROR_COMMUNICATION = -91;
constexpr int ERROR_ARGUMENT = -92;
constexpr int ERROR_SERVER = -93;

// The command line's own codes: a call it does not know (it prints its usage), and a
// configuration file it cannot read.
constexpr int ERROR_USAGE = -1;
constexpr int ERROR_CONFIGURATION = -200;

}  // namespace Orvan::User
