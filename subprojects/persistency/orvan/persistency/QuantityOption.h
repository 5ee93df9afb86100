#pragma once

#include <string>

namespace Orvan {
namespace Persistency {

// One quantity input a type offers, held in SI with the exponent form of its unit:
// 25 "°C" is held as 298.15 "K".
struct QuantityOption {
  QuantityOption() = default;
  // Converts the number from the unit text to SI; an unknown unit fails as Value does.
  QuantityOption(const std::string& fulltag, const std::string& description, double value,
                 const std::string& unit);

  std::string json() const;

  std::string fulltag;
  std::string description;
  double value = 0.0;
  std::string unit;
};

}  // namespace Persistency
}  // namespace Orvan
