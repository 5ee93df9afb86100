#pragma once

#include <string>

#include "orvan/persistency/TypeVector.h"
#include "orvan/value/Value.h"

// A stored vector of Values with input and output flags for the whole vector.
class QuantityVector : public TypeVector<Value> {
public:
  QuantityVector(const std::string& tag, const std::string& description, int size,
                 const Value& value, Persistent* parent)
      : TypeVector<Value>(tag, description, size, value, parent) {}

  const std::string& type() const override { return type_; }
  // Appends zeros in the unit of the first element (with no unit set when there is none).
  void resize(size_t n) override;

  bool input() const { return input_; }
  bool output() const { return output_; }
  void setInput() { input_ = true; }
  void setOutput() { output_ = true; }
  // Unit text of the first element; empty without elements.
  std::string unit() const;

  static const std::string type_;

private:
  bool input_ = false;
  bool output_ = false;
};
