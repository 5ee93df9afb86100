/*
 * Describes a quantity by tag, description, number and unit, and writes it as a JSON object.
 */
#include "orvan/persistency/QuantityOption.h"

#include <cmath>
#include <sstream>

#include "orvan/utility/JsonString.h"
#include "orvan/value/Value.h"

namespace Orvan {
namespace Persistency {

QuantityOption::QuantityOption(const std::string& fulltag, const std::string& description,
                               double value, const std::string& unit)
    : fulltag(fulltag), description(description) {
  // Number and unit are both read back from one Value, so they belong together even where Value
  // expresses them differently from the arguments.
  const Value v(value, unit);
  this->value = v.toDouble();
  this->unit = v.getUnit();
}

using Orvan::Utility::jsonString;

std::string QuantityOption::json() const {
  std::ostringstream out;  // default stream format: 6 significant digits
  out << "{\"fulltag\":" << jsonString(fulltag) << ",\"description\":" << jsonString(description)
      << ",\"value\":";
  // JSON has no NaN or infinity.
  if (std::isfinite(value))
    out << value;
  else
    out << "null";
  out << ",\"unit\":" << jsonString(unit) << "}";
  return out.str();
}

}  // namespace Persistency
}  // namespace Orvan
