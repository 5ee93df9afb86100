#pragma once

#include <iosfwd>
#include <string>

#include "orvan/persistency/Item.h"

// A named variable holding one value of type T.
template <class T>
class Type : public Item {
public:
  Type(const std::string& tag, const std::string& description, const T& value, Persistent* parent)
      : Item(tag, description, parent), value(value) {}

  virtual std::ostream& print(std::ostream& out) const = 0;

  // Public: the owning object reads and writes it directly.
  T value;
};
