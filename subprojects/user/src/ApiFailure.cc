/*
 * Turns the exception being handled into a message on standard error and a result code; the
 * caller's code counts only for the Error family, since JSON and other exceptions have fixed
 * codes.
 */
#include "orvan/user/ApiFailure.h"

#include <json/json.h>

#include <exception>
#include <iostream>

#include "orvan/user/ErrorCode.h"
#include "orvan/utility/Error.h"

namespace Orvan::User {

namespace {
int report(const Error& error, int code) {
  std::cerr << error.message() << '\n';
  return code;
}
}  // namespace

int apiFailure(const char* function, int errorCode) {
  try {
    // Works only inside a catch block: with no exception in flight, this ends the program.
    throw;
  } catch (Error& e) {
    e.append(function);
    return report(e, errorCode);
  } catch (const Json::Exception& e) {
    return report(ErrorJson(function, e.what()), ERROR_ARGUMENT);
  } catch (const std::exception& e) {
    return report(ErrorRunTime(function, e.what()), ERROR_SERVER);
  } catch (...) {
    return report(ErrorRunTime(function, "unknown exception"), ERROR_SERVER);
  }
}

}  // namespace Orvan::User
