/*
 * Converts values between SI and the units of one dimension through a table of offset and factor
 * per unit name. Lookups, insertions and steps all move one cursor, even in const methods, so a
 * conversion made inside a begin() and next() loop changes where the loop continues.
 */
#include "orvan/value/Dimension.h"

#include <iostream>

#include "orvan/utility/Error.h"

Dimension::Dimension(std::string description, std::string SIunit, int kmol, int rad, int A, int m,
                     int cd, int kg, int K, int s, int money)
    : exponents_(kmol, rad, A, m, cd, kg, K, s, money),
      description_(std::move(description)),
      SIunit_(std::move(SIunit)),
      cursor_(units_.end()) {
  addUnit(SIunit_, 1.0, 0.0);
}

// The unit table is not copied, so the cursor is set to the end of this object's own map; an
// iterator of other's map would be foreign here.
Dimension::Dimension(const Dimension& other)
    : exponents_(other.exponents_),
      description_(other.description_),
      SIunit_(other.SIunit_),
      cursor_(units_.end()) {}

// The pair is stored offset first, the reverse of the parameter order.
void Dimension::addUnit(std::string unit, double factor, double offset) {
  auto [it, inserted] = units_.emplace(unit, std::make_pair(offset, factor));
  if (!inserted) throw ErrorUnit(__PRETTY_FUNCTION__, "Duplicate unit", unit);
  cursor_ = it;
}

const std::pair<double, double>& Dimension::findUnit(std::string unit) const {
  cursor_ = units_.find(unit);
  if (cursor_ == units_.end()) throw ErrorUnit(__PRETTY_FUNCTION__, unit);
  return cursor_->second;
}

double Dimension::toSI(double x, std::string unit) const {
  const auto& [offset, factor] = findUnit(unit);
  // Adding a zero offset would turn -0 into +0.
  return offset == 0.0 ? x * factor : x * factor + offset;
}

// Inverse of toSI: with factor 1 and offset 273.15, 298.15 gives back 25.
double Dimension::fromSI(double x, std::string unit) const {
  const auto& [offset, factor] = findUnit(unit);
  return (x - offset) / factor;
}

Dimension::const_iterator Dimension::begin() const {
  cursor_ = units_.begin();
  return cursor_;
}

Dimension::const_iterator Dimension::next() const {
  if (cursor_ != units_.end()) ++cursor_;
  return cursor_;
}

void Dimension::printUnits() const {
  std::string exponentText;
  exponents_.tostring(exponentText);
  std::cout << "{ ";
  if (units_.find(exponentText) == units_.end()) std::cout << '"' << exponentText << "\": [0, 1],";
  bool first = true;
  for (const auto& [unit, conversion] : units_) {
    if (!first) std::cout << ',';
    first = false;
    std::cout << '"' << unit << "\": [" << conversion.first << ", " << conversion.second << ']';
  }
  std::cout << '}' << std::endl;
}
