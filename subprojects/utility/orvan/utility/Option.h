#pragma once

#include <string>

namespace Orvan::Utility {

// One named value of an enumeration: a short name and a one-line description.
class Option {
public:
  Option(std::string name, std::string description);

  const std::string& name() const { return name_; }
  const std::string& description() const { return description_; }

  // {"name":"<name>","description":"<description>"}, texts escaped as JSON strings.
  std::string json() const;

private:
  std::string name_;
  std::string description_;
};

// Stands for the absence of an option: "Null", "Undefined".
extern const Option nullOption;

}  // namespace Orvan::Utility
