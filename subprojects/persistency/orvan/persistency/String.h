/*
 * Makes one std::string a named Item; the text itself is the public value member inherited from
 * Type.
 */
#pragma once

#include <string>

#include "orvan/persistency/Type.h"

// A stored text variable.
class String : public Type<std::string> {
public:
  String(const std::string& tag, const std::string& description, const std::string& value,
         Persistent* parent)
      : Type<std::string>(tag, description, value, parent) {}

  const std::string& type() const override { return type_; }
  std::ostream& print(std::ostream& out) const override;

  // Replaces the text only; tag, description and parent stay.
  String& operator=(const std::string& value) {
    this->value = value;
    return *this;
  }

  static const std::string type_;
};
