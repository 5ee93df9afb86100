#pragma once

#include <string>

#include "orvan/persistency/Item.h"
#include "orvan/value/UnitArray.h"
#include "orvan/value/Value.h"

// A stored Value variable: an Item and a Value at once. Assignments change the Value
// part only (under the unit rules of Value); tag, description and parent stay.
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

  static const std::string type_;
};
