/*
 * Wraps one int as a stored variable, adding plain assignment and unsigned steps to the base
 * template.
 */
#pragma once

#include "orvan/persistency/Type.h"

// A stored integer variable.
class Integer : public Type<int> {
public:
  Integer(const std::string& tag, const std::string& description, int value, Persistent* parent)
      : Type<int>(tag, description, value, parent) {}

  const std::string& type() const override { return type_; }
  std::ostream& print(std::ostream& out) const override;

  // Only the number changes; this-> is needed because the parameter hides the member.
  Integer& operator=(const int& value) {
    this->value = value;
    return *this;
  }
  // The cast keeps the sum signed: -5 stepped by 3 gives -2.
  void increment(unsigned step) { value += static_cast<int>(step); }
  void decrement(unsigned step) { value -= static_cast<int>(step); }

  static const std::string type_;
};
