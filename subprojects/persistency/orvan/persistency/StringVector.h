/*
 * Gives a named list of std::string its own type name; storage, printing, resizing and index
 * checks come from TypeVector.
 */
#pragma once

#include <string>

#include "orvan/persistency/TypeVector.h"

// A stored vector of texts.
class StringVector : public TypeVector<std::string> {
public:
  // Starts with size copies of value.
  StringVector(const std::string& tag, const std::string& description, int size,
               const std::string& value, Persistent* parent)
      : TypeVector<std::string>(tag, description, size, value, parent) {}

  const std::string& type() const override { return type_; }

  static const std::string type_;
};
