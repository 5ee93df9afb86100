#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "orvan/utility/Shorten.h"

// Base of every exception the library throws. Thrown by value as the most derived class,
// caught as Error&; every function on the way up may append its own name before
// rethrowing, so the message ends as a call trail, innermost first.
// Subclasses add no data; their constructors only append lines to the message.
class Error {
public:
  // A text argument of an error constructor: a character text (null reads as empty) or a
  // std::string. It only refers to the caller's text for the duration of the constructor.
  class Text {
  public:
    Text(const char* text) : view_(text ? text : "") {}
    Text(const std::string& text) : view_(text) {}
    Text(std::string_view text) : view_(text) {}
    std::string_view view() const { return view_; }

  private:
    std::string_view view_;
  };

  // function: the thrower's signature text (__PRETTY_FUNCTION__).
  explicit Error(const char* function);

  // Adds the line "Called from function: <shortened function>".
  void append(const char* function);

  const std::string& message() const { return message_; }

protected:
  // Appends the pieces and a line end.
  void addLine(std::initializer_list<std::string_view> pieces);

private:
  std::string message_;
};
