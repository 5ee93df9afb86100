#pragma once

#include <string>

namespace Orvan {
namespace Persistency {

// One integer construction option a type publishes. The bounds are published as
// given; the creating class checks values against them.
struct IntegerOption {
  IntegerOption() = default;
  IntegerOption(const std::string& name, const std::string& description, int value, int min,
                int max)
      : name(name), description(description), value(value), min(min), max(max) {}

  std::string json() const;

  std::string name;
  std::string description;
  int value = 0;
  int min = 0;
  int max = 0;
};

}  // namespace Persistency
}  // namespace Orvan
