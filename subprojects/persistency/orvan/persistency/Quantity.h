#pragma once

#include <optional>
#include <string>

#include "orvan/persistency/Item.h"
#include "orvan/value/UnitArray.h"
#include "orvan/value/Value.h"

// The values a quantity may take as an input, in SI: lo .. hi with each end closed or
// open; an infinite end is always open, so that every range excludes +-inf and NaN.
struct QuantityRange {
  double lo;
  double hi;
  bool loClosed;
  bool hiClosed;

  bool contains(double x) const;
  // "(0, 1]", "[0, inf)".
  std::string text() const;
};

// A number as a range and the refusals of a value show it: 12 significant digits, "inf",
// "-inf", "nan".
std::string shownNumber(double x);

// A stored Value variable: an Item and a Value at once. Assignments change the Value
// part only (under the unit rules of Value); tag, description, parent and the published
// range stay.
class Quantity : public Item, public Value {
public:
  // The number in the given unit text, converted to SI.
  Quantity(const std::string& tag, const std::string& description, double value,
           const std::string& unit, Persistent* parent);
  // The number taken as SI with the given unit exponents.
  Quantity(const std::string& tag, const std::string& description, double value, UnitArray unit,
           Persistent* parent);
  Quantity(const std::string& tag, const std::string& description, const Value& value,
           Persistent* parent);
  Quantity(const Quantity& other) = default;
  // Moves the Item part, copies the Value part; the source loses its parent.
  Quantity(Quantity&& other) noexcept;

  Quantity& operator=(const Quantity& other) {
    Value::operator=(static_cast<const Value&>(other));
    return *this;
  }
  Quantity& operator=(const Value& value) {
    Value::operator=(value);
    return *this;
  }
  Quantity& operator=(Quantity&& other) {
    Value::operator=(static_cast<const Value&>(other));
    other.setParent(nullptr);
    return *this;
  }

  const std::string& type() const override { return type_; }

  // The range its owner publishes for the quantity as an input, for a caller that sets it
  // from outside (a script) to refuse a value the owner would refuse when it calculates;
  // none unless published.
  void publishRange(const QuantityRange& range) { range_ = range; }
  const std::optional<QuantityRange>& range() const { return range_; }

  static const std::string type_;

private:
  std::optional<QuantityRange> range_;
};
