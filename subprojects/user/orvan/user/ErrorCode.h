#pragma once

namespace Orvan::User {

// Result codes of the user API; errorMessage() gives their texts.
constexpr int ERROR_OK = 0;
constexpr int ERROR_COMMUNICATION = -91;
constexpr int ERROR_ARGUMENT = -92;
constexpr int ERROR_SERVER = -93;

}  // namespace Orvan::User
