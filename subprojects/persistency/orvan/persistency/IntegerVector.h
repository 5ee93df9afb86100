/*
 * Binds the vector template to int, adding a type name and a printed form.
 */
#pragma once

#include "orvan/persistency/TypeVector.h"

// A stored vector of integers.
class IntegerVector : public TypeVector<int> {
public:
  IntegerVector(const std::string& tag, const std::string& description, int size, int value,
                Persistent* parent)
      : TypeVector<int>(tag, description, size, value, parent) {}

  // Refers to the static string, so the result outlives the object.
  const std::string& type() const override { return type_; }
  // "[7, 7, 7]": no quotes around numbers.
  std::ostream& print(std::ostream& out) const override;

  static const std::string type_;
};
