#pragma once
// One physical dimension of the unit engine: exponents, description, SI unit text and
// the named units that convert to SI by a factor and an offset.
#include <map>
#include <string>
#include <utility>

#include "orvan/value/UnitArray.h"

class Dimension {
public:
  // Unit text -> (offset, factor); SI value = value * factor + offset.
  using Units = std::map<std::string, std::pair<double, double>>;
  using const_iterator = Units::const_iterator;

  Dimension(std::string description, std::string SIunit, int kmol, int rad, int A, int m, int cd,
            int kg, int K, int s, int money);
  // The copy keeps exponents and texts but no units: it converts nothing until given some.
  Dimension(const Dimension& other);
  Dimension& operator=(const Dimension&) = delete;
  ~Dimension() = default;

  const std::string& description() const { return description_; }
  const std::string& SIunit() const { return SIunit_; }
  const UnitArray& unitArray() const { return exponents_; }
  std::size_t size() const { return units_.size(); }

  void addUnit(std::string unit, double factor, double offset);
  const std::pair<double, double>& findUnit(std::string unit) const;
  double toSI(double x, std::string unit) const;
  double fromSI(double x, std::string unit) const;

  // Iteration in ascending unit text order through the shared cursor.
  const_iterator begin() const;
  const_iterator next() const;
  const_iterator end() const { return units_.end(); }

  void printUnits() const;

private:
  UnitArray exponents_;
  std::string description_;
  std::string SIunit_;
  Units units_;
  mutable const_iterator cursor_;
};
