#pragma once

#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

#include "orvan/utility/Shorten.h"

template <class T>
class UnitArrayGen;
using UnitArray = UnitArrayGen<int>;

// The library's exceptions, all in this header.
//
// Error is the base of every exception the library throws. Thrown by value as the most
// derived class, caught as Error&; every function on the way up may append its own name
// before rethrowing (a function-try-block: catch (Error& e) { e.append(__PRETTY_FUNCTION__);
// throw; }), so the message ends as a call trail, innermost first. It is a std::exception
// whose what() is that message, so code that knows only the standard library still reads
// it; handlers that map exceptions to result codes catch Error before std::exception.
// Subclasses add no data (ErrorConfiguration a constant); their constructors only append
// lines to the message.
class Error : public std::exception {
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
  // The message with its trail; valid while the error lives and is not appended to.
  const char* what() const noexcept override { return message_.c_str(); }

protected:
  // Appends the pieces and a line end.
  void addLine(std::initializer_list<std::string_view> pieces);

private:
  std::string message_;
};

// Any other failure, described by its text.
class ErrorRunTime : public Error {
public:
  ErrorRunTime(const char* function, Text text);
};

// A path, child or option of a model that does not exist.
class ErrorBrowsing : public Error {
public:
  ErrorBrowsing(const char* function, Text model, Text type, Text object);
  // number is accepted for the callers' convenience and takes no part in the message.
  ErrorBrowsing(const char* function, Text model, Text type, Text item, int number);
  ErrorBrowsing(const char* function, Text model, Text type, Text string, Text option);
};

// A port or vertex of a flowsheet graph that cannot be connected as asked.
class ErrorConnectivity : public Error {
public:
  ErrorConnectivity(const char* function, Text vertex, Text text);
  ErrorConnectivity(const char* function, Text vertex, Text type, Text port);
};

// A node converted to a model class it does not belong to.
class ErrorDynamicCast : public Error {
public:
  ErrorDynamicCast(const char* function, Text type, Text required, Text model);
};

// A tag, description or text that breaks the character rules or is not valid Unicode.
class ErrorInvalidCharacter : public Error {
public:
  ErrorInvalidCharacter(const char* function, Text field, Text text);
};

// JSON text that cannot be read.
class ErrorJson : public Error {
public:
  ErrorJson(const char* function, Text text);
};

// A type the registry cannot create or register.
class ErrorObjectFactory : public Error {
public:
  ErrorObjectFactory(const char* function, Text type);
  ErrorObjectFactory(const char* function, Text detail, Text heading);
};

// A mode or kind whose name no enumeration option matches.
class ErrorSmartEnum : public Error {
public:
  ErrorSmartEnum(const char* function, Text enumerator, Text text);
  ErrorSmartEnum(const char* function, Text model, Text enumerator, Text text);
};

// Unit-of-measurement failure: incompatible units, unknown unit texts, bad table entries.
// Its constructors are defined in the value module, beside UnitArray.
class ErrorUnit : public Error {
public:
  // "... - <message> <u1> <u2>": the two units involved, in exponent form.
  ErrorUnit(const char* function, const char* message, const UnitArray& u1, const UnitArray& u2);
  // "... - <message> <text>".
  ErrorUnit(const char* function, const char* message, const std::string& text);
  // "... - unsupported unit [<unit>]".
  ErrorUnit(const char* function, const std::string& unit);
};

// A failure of the PostgreSQL store: the thrower's line, then
// "Postgres database driver Error: " and the server's or the store's text.
class ErrorPostgres : public Error {
public:
  ErrorPostgres(const char* function, Text text);
};

// A failure of the SQLite store: the thrower's line, then one line that begins
// "Sqlite database driver Error: " with the store's message and, where SQLite gave them,
// its result code and its error text. Its constructors are defined in the SQLite store
// (persistency/src/sqlite), which frees SQLite's texts.
class ErrorSqlite : public Error {
public:
  ErrorSqlite(const char* function, Text message);
  ErrorSqlite(const char* function, int code, Text message);
  // sqliteText is an error text that SQLite allocated: the error takes it over and frees
  // it with sqlite3_free (null stands for an empty text).
  ErrorSqlite(const char* function, char* sqliteText, Text message);
  ErrorSqlite(const char* function, int code, char* sqliteText, Text message);
};

// The system configuration file cannot be read. Carries the result code that the
// command line leaves in "id.txt" for this case; the library itself never ends the
// process.
class ErrorConfiguration : public Error {
public:
  ErrorConfiguration(const char* function, const std::string& path);

  int code() const { return code_; }

  static constexpr int code_ = -200;
};

// A component name that the global component list does not hold.
class ErrorNoComponent : public Error {
public:
  ErrorNoComponent(const char* function, Text name);
  ErrorNoComponent(const char* function, int index);
};

// Bounds that a scaling mode cannot work with.
class ErrorScaler : public Error {
public:
  ErrorScaler(const char* function, Text detail);
};
