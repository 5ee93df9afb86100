#include "orvan/persistency/QuantityVector.h"

const std::string QuantityVector::type_ = "QuantityVector";

std::string QuantityVector::unit() const {
  return value.empty() ? std::string() : value.front().getUnit();
}

// Zeros in the unit of the first element. Without elements the zeros get no unit at
// all, so that the values read into an empty variable bring their own.
void QuantityVector::resize(size_t n) {
  value.resize(n, value.empty() ? Value() : Value(0.0, value.front().packedUnit()));
}
