#pragma once

namespace Orvan::User {

// Call only inside a catch block of a user-API function: reports the exception being
// handled on standard error and gives the result code for it, so that no exception
// leaves the API.
// - an Error gets the function's name appended and gives errorCode;
// - a JSON library exception (bad JSON from the caller) gives ERROR_ARGUMENT;
// - anything else (standard library, unknown) gives ERROR_SERVER.
// The non-Error kinds are written in the Error form, naming the function.
int apiFailure(const char* function, int errorCode);

}  // namespace Orvan::User
