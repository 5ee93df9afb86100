/*
 * Checks the text and type behaviour of the error classes. A message starts with a line naming the
 * throwing function, shortened from its signature, followed by the error's kind and details;
 * callers that catch it can append lines before rethrowing. The tests compare whole messages, then
 * send an error through two catchers to see that the trail, the derived type and what() survive.
 */
#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <string>

#include "orvan/utility/Error.h"

namespace {

const char* const thrower = "void Scaler::scale(double)";
const std::string firstLine = "Error was thrown by function: Scaler::scale\n";

struct MessageCase {
  // Returning Error by value slices the subclass object down to its base, so the message must
  // still be available from Error itself.
  std::function<Error()> make;
  std::string secondLine;
};

TEST(Error, SubclassMessages) {
  // A literal 0 for ErrorNoComponent picks the int overload, an exact match, rather than being
  // taken as a null pointer. The 7 given to ErrorBrowsing selects an overload but does not show up
  // in the text.
  const MessageCase cases[] = {
      {[] { return ErrorSmartEnum(thrower, "scaling mode", "Null"); },
       "Smart enumerator error: Unrecognized scaling mode: Null\n"},
      {[] { return ErrorSmartEnum(thrower, "S1", "Flash mode", "SA"); },
       "Error type: Smart enumerator error: Unrecognized Flash mode in model S1: SA\n"},
      {[] { return ErrorBrowsing(thrower, "FS", "FlowSheet", "GM"); },
       "Model browsing error: Object GM not found in model FS of type FlowSheet\n"},
      {[] { return ErrorBrowsing(thrower, "FS", "FlowSheet", "port", 7); },
       "Model browsing error: In model FS of type FlowSheet unrecognized port\n"},
      {[] { return ErrorBrowsing(thrower, "FS", "FlowSheet", "mode", "fast"); },
       "Model browsing error: Unsupported option fast for String mode in model FS of type "
       "FlowSheet\n"},
      {[] { return ErrorObjectFactory(thrower, "Pump7"); },
       "Object factory error: Unsupported type: Pump7\n"},
      {[] { return ErrorObjectFactory(thrower, "Pump7", "Duplicate type"); },
       "Object factory error: Duplicate type: Pump7\n"},
      {[] { return ErrorDynamicCast(thrower, "Node", "Stream", "S1"); },
       "Dynamic cast error: Unsupported conversion of model S1 of type: Node to type: Stream\n"},
      {[] { return ErrorInvalidCharacter(thrower, "tag", "1A"); },
       "Invalid characters error: Field tag contains invalid characters or does not begin with an "
       "alphabetic element: \"1A\"\n"},
      {[] { return ErrorConnectivity(thrower, "M1", "port not connected"); },
       "Flowsheet connectivity error: M1 port not connected\n"},
      {[] { return ErrorConnectivity(thrower, "M1", "Mixer", "out3"); },
       "Flowsheet connectivity error: Impossible to attach port out3 to Vertex M1 of type Mixer\n"},
      {[] { return ErrorRunTime(thrower, "cannot write id.txt file"); },
       "Generic Run-Time error: cannot write id.txt file\n"},
      // an empty text still gives the second line
      {[] { return ErrorRunTime(thrower, ""); }, "Generic Run-Time error: \n"},
      {[] { return ErrorRunTime(thrower, std::string("from a std::string")); },
       "Generic Run-Time error: from a std::string\n"},
      {[] { return ErrorJson(thrower, "missing key"); }, "JSON parsing error: missing key\n"},
      {[] { return ErrorNoComponent(thrower, "XY"); },
       "Non-existing component error: Component XY not found in component list\n"},
      // by index: a line end, not a colon, after the error's name
      {[] { return ErrorNoComponent(thrower, -3); },
       "Non-existing component error\nComponent -3 not found in component list\n"},
      {[] { return ErrorNoComponent(thrower, 0); },
       "Non-existing component error\nComponent 0 not found in component list\n"},
  };
  for (const MessageCase& c : cases) EXPECT_EQ(c.make().message(), firstLine + c.secondLine);
}

TEST(Error, NullTextReadsAsEmpty) {
  // A std::string cannot be built from a null pointer, so null has to be handled before any such
  // conversion. Labels and line ends stay in place.
  const char* none = nullptr;
  EXPECT_EQ(ErrorRunTime(thrower, none).message(), firstLine + "Generic Run-Time error: \n");
  EXPECT_EQ(ErrorRunTime(nullptr, "x").message(),
            "Error was thrown by function: \nGeneric Run-Time error: x\n");
}

void thrower0() { throw ErrorRunTime("void setIdFile(int)", "cannot write id.txt file"); }
void catcher1() {
  try {
    thrower0();
  } catch (Error& e) {
    // The non-const reference adds the line to the exception object in flight, not to a copy.
    e.append("void Orvan::User::quitNow(int)");
    // Rethrows that same object. Writing throw e; would copy it as a plain Error, and the
    // ErrorRunTime handler in TrailOfCatchers would not match.
    throw;
  }
}
void catcher2() {
  try {
    catcher1();
  } catch (Error& e) {
    // Runs after catcher1 has rethrown, so main ends up below quitNow in the trail.
    e.append("int Orvan::User::main(int, char**)");
    throw;
  }
}

// The trail grows innermost first and a plain rethrow keeps the most derived type.
TEST(Error, TrailOfCatchers) {
  try {
    catcher2();
    FAIL() << "nothing thrown";
  } catch (ErrorRunTime& e) {
    EXPECT_EQ(e.message(),
              "Error was thrown by function: setIdFile\n"
              "Generic Run-Time error: cannot write id.txt file\n"
              "Called from function: Orvan::User::quitNow\n"
              "Called from function: Orvan::User::main\n");
  }
}

TEST(Error, CaughtAsBase) {
  // EXPECT_THROW accepts classes derived from the named type, so this needs public inheritance
  // from Error.
  EXPECT_THROW(throw ErrorJson(thrower, "x"), Error);
  EXPECT_THROW(throw ErrorInvalidCharacter(thrower, "tag", "x"), Error);
  EXPECT_THROW(throw ErrorPostgres(thrower, "x"), Error);
  EXPECT_THROW(throw ErrorNoComponent(thrower, "x"), Error);
}

// A handler that knows only the standard library reads the same message, trail included.
TEST(Error, WhatIsTheMessageWithItsTrail) {
  try {
    catcher2();
    FAIL() << "nothing thrown";
  } catch (const std::exception& e) {
    const auto* error = dynamic_cast<const Error*>(&e);
    // Fatal on failure, because the next line dereferences the pointer.
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(std::string(e.what()), error->message());
    // Equality alone would also hold if both texts lacked the trail; finding the outer caller
    // shows that what() includes lines appended after construction.
    EXPECT_NE(std::string(e.what()).find("Called from function: Orvan::User::main\n"),
              std::string::npos);
  }
  // Where both are caught, the Error handler listed first takes it.
  int handler = 0;
  try {
    throw ErrorRunTime(thrower, "x");
  } catch (const Error&) {
    handler = 1;
  } catch (const std::exception&) {
    // Listed first, this handler would take the error, since Error also derives from
    // std::exception and handlers are tried in order.
    handler = 2;
  }
  EXPECT_EQ(handler, 1);
}

}  // namespace
