/*
 * Builds the text of exceptions as a trace that grows by whole lines. The base constructor writes
 * the throwing function first, the constructor of the derived class then says what went wrong, and
 * append adds a calling function as the error travels up. All of them go through addLine, which
 * only adds to the end of message_, so the text reads from the throw outwards.
 */
#include "orvan/utility/Error.h"

#include <string>

// A base constructor runs before the derived body, which keeps this line first. The temporary
// string from shorten lives until the addLine call has ended, so the view of it in the list is
// still valid while it is copied.
Error::Error(const char* function) {
  addLine({"Error was thrown by function: ", shorten(function)});
}

void Error::append(const char* function) { addLine({"Called from function: ", shorten(function)}); }

// The pieces are joined without separators, so callers put the blanks and colons into them. The
// single line feed at the end keeps one call to one line as long as no piece holds a line feed
// itself.
void Error::addLine(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) message_.append(piece);
  message_.push_back('\n');
}

ErrorRunTime::ErrorRunTime(const char* function, Text text) : Error(function) {
  addLine({"Generic Run-Time error: ", text.view()});
}

ErrorBrowsing::ErrorBrowsing(const char* function, Text model, Text type, Text object)
    : Error(function) {
  addLine({"Model browsing error: ", "Object ", object.view(), " not found in model ", model.view(),
           " of type ", type.view()});
}

// The unnamed int is never read; it only gives this overload a signature different from the one
// for a missing object.
ErrorBrowsing::ErrorBrowsing(const char* function, Text model, Text type, Text item, int)
    : Error(function) {
  addLine({"Model browsing error: ", "In model ", model.view(), " of type ", type.view(),
           " unrecognized ", item.view()});
}

// The text names the arguments in another order than the list: model "m", type "t", string "s" and
// option "o" give "Unsupported option o for String s in model m of type t".
ErrorBrowsing::ErrorBrowsing(const char* function, Text model, Text type, Text string, Text option)
    : Error(function) {
  addLine({"Model browsing error: ", "Unsupported option ", option.view(), " for String ",
           string.view(), " in model ", model.view(), " of type ", type.view()});
}

ErrorConnectivity::ErrorConnectivity(const char* function, Text vertex, Text text)
    : Error(function) {
  addLine({"Flowsheet connectivity error: ", vertex.view(), " ", text.view()});
}

ErrorConnectivity::ErrorConnectivity(const char* function, Text vertex, Text type, Text port)
    : Error(function) {
  addLine({"Flowsheet connectivity error: ", "Impossible to attach port ", port.view(),
           " to Vertex ", vertex.view(), " of type ", type.view()});
}

ErrorDynamicCast::ErrorDynamicCast(const char* function, Text type, Text required, Text model)
    : Error(function) {
  addLine({"Dynamic cast error: ", "Unsupported conversion of model ", model.view(),
           " of type: ", type.view(), " to type: ", required.view()});
}

ErrorInvalidCharacter::ErrorInvalidCharacter(const char* function, Text field, Text text)
    : Error(function) {
  addLine({"Invalid characters error: ", "Field ", field.view(),
           " contains invalid characters or does not begin with an alphabetic element: ", "\"",
           text.view(), "\""});
}

ErrorJson::ErrorJson(const char* function, Text text) : Error(function) {
  addLine({"JSON parsing error: ", text.view()});
}

ErrorObjectFactory::ErrorObjectFactory(const char* function, Text type) : Error(function) {
  addLine({"Object factory error: ", "Unsupported type: ", type.view()});
}

// The heading is the last argument but comes first in the text: detail "x" with heading "Unknown
// key" gives "Object factory error: Unknown key: x".
ErrorObjectFactory::ErrorObjectFactory(const char* function, Text detail, Text heading)
    : Error(function) {
  addLine({"Object factory error: ", heading.view(), ": ", detail.view()});
}

ErrorSmartEnum::ErrorSmartEnum(const char* function, Text enumerator, Text text) : Error(function) {
  addLine({"Smart enumerator error: ", "Unrecognized ", enumerator.view(), ": ", text.view()});
}

// Here the model comes first and the enumerator second, while the shorter overload begins with the
// enumerator.
ErrorSmartEnum::ErrorSmartEnum(const char* function, Text model, Text enumerator, Text text)
    : Error(function) {
  addLine({"Error type: Smart enumerator error: ", "Unrecognized ", enumerator.view(), " in model ",
           model.view(), ": ", text.view()});
}

ErrorPostgres::ErrorPostgres(const char* function, Text text) : Error(function) {
  // libpq's messages end in a line feed of their own; one line end is enough.
  std::string_view view = text.view();
  while (!view.empty() && view.back() == '\n') view.remove_suffix(1);
  addLine({"Postgres database driver Error: ", view});
}

ErrorConfiguration::ErrorConfiguration(const char* function, const std::string& path)
    : Error(function) {
  // The brackets make an empty path, or blanks at its ends, visible in the message.
  addLine({"Can not open configuration file: [", path, "]"});
}

ErrorNoComponent::ErrorNoComponent(const char* function, Text name) : Error(function) {
  addLine({"Non-existing component error: ", "Component ", name.view(),
           " not found in component list"});
}

// The heading and the index go on separate lines, so the message has three lines once the base has
// written its own.
ErrorNoComponent::ErrorNoComponent(const char* function, int index) : Error(function) {
  addLine({"Non-existing component error"});
  addLine({"Component ", std::to_string(index), " not found in component list"});
}

ErrorScaler::ErrorScaler(const char* function, Text detail) : Error(function) {
  addLine({"Error type: Scaler error", detail.view()});
}
