#pragma once

#include <cstdio>
#include <string>

// One setting of the system configuration file, which completes the database
// connection. The file's settings start after the first line that begins with "[1.1]";
// each later line "<name> = <value>" gives one (blanks allowed before "=", the value
// is the rest of the line, "\n" in it stands for a line feed). The first line whose
// name is exactly the key's belongs to it: "DatabaseHostX=" is not DatabaseHost.
//
// All keys alive at one time share one open handle of the file; the first opens it,
// the last closes it. Creating a key when the file cannot be opened throws
// ErrorConfiguration (code -200); the library never ends the process itself.
class Key {
public:
  explicit Key(std::string name);
  ~Key();
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  const std::string& name() const { return name_; }
  // Whether a line after "[1.1]" belongs to the key, whatever follows the name.
  bool exists() const;
  // The key's value; empty when the key is absent or its line has no "=".
  std::string value() const;

  // Replaces every occurrence of from, left to right, resuming after each
  // replacement; returns text.
  static std::string& replaceAll(std::string& text, const std::string& from, const std::string& to);

  // The file read by keys created from now on: the path built into the library
  // (CMake setting ORVAN_CONFIG_FILE) unless a test pointed it elsewhere.
  static const std::string& path();
  static void setPath(const std::string& path);
  static const char* builtinPath();

private:
  // The first line after "[1.1]" that belongs to the key, from the start of the file.
  bool find(std::string& line) const;

  std::string name_;

  static std::FILE* file_;
  static int alive_;
};

class DatabaseHost : public Key {
public:
  DatabaseHost() : Key("DatabaseHost") {}
};

class DatabasePort : public Key {
public:
  DatabasePort() : Key("DatabasePort") {}
};

class DatabasePassword : public Key {
public:
  DatabasePassword() : Key("DatabasePassword") {}
};
