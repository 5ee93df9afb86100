#pragma once

#include <string>

namespace Orvan {
namespace Persistency {

// One string construction option a type publishes; `enumerator` names the enumerator
// whose option names are the admissible values (empty: any text).
struct StringOption {
  StringOption() = default;
  StringOption(const std::string& name, const std::string& description, const std::string& value,
               const std::string& enumerator = "")
      : name(name), description(description), value(value), enumerator(enumerator) {}

  std::string json() const;

  std::string name;
  std::string description;
  std::string value;
  std::string enumerator;
};

}  // namespace Persistency
}  // namespace Orvan
