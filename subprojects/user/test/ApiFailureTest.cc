/*
 * Checks which code and message apiFailure makes of each kind of exception. failing() runs a
 * thrower, calls apiFailure from the catch block as an API function would, and returns the code
 * with the captured standard error; one table drives it.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "orvan/user/ApiFailure.h"
#include "orvan/utility/Error.h"

namespace {
struct Outcome {
  int code;
  std::string message;
};

Outcome failing(const std::function<void()>& thrower, int errorCode) {
  testing::internal::CaptureStderr();
  // No row expects 1, so a thrower that throws nothing fails the comparison of codes.
  int code = 1;
  try {
    thrower();
  } catch (...) {
    code = Orvan::User::apiFailure("int Orvan::User::someCall(int&)", errorCode);
  }
  return {code, testing::internal::GetCapturedStderr()};
}
}  // namespace

TEST(ApiFailure, EveryKindOfExceptionBecomesACodeAndAMessage) {
  struct Case {
    const char* what;
    std::function<void()> thrower;
    int errorCode;     // given for the Error family
    int code;          // returned
    const char* line;  // in the message
  };
  // The two Error rows get back the code they give. The other rows give a code that differs from
  // the expected one, which shows that it is ignored there.
  const Case cases[] = {
      {"Error", [] { throw ErrorRunTime("void inner()", "broken"); }, -92, -92,
       "Generic Run-Time error: broken\nCalled from function: Orvan::User::someCall\n"},
      {"Error, server code", [] { throw ErrorRunTime("void inner()", "broken"); }, -93, -93,
       "Called from function: Orvan::User::someCall\n"},
      {"JSON", [] { Json::Value("text").asInt(); }, -93, -92, "JSON parsing error: "},
      {"standard", [] { throw std::out_of_range("index 7"); }, -92, -93,
       "Generic Run-Time error: index 7\n"},
      {"other", [] { throw 42; }, -92, -93, "Generic Run-Time error: unknown exception\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome o = failing(c.thrower, c.errorCode);
    EXPECT_EQ(o.code, c.code);
    EXPECT_NE(o.message.find(c.line), std::string::npos) << o.message;
    // rfind from position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(o.message.rfind("Error was thrown by function: ", 0), 0u) << o.message;
    EXPECT_EQ(o.message.back(), '\n');
  }
}
