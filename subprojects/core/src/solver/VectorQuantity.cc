#include "orvan/core/Vector.h"

#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Assert.h"

// The members that reach into a viewed vector, of Values or of Quantities.

const Value& Vector::operator[](int i) const {
  ORVAN_ASSERT(v_ || q_);
  if (v_) return (*v_)[static_cast<std::size_t>(i)];
  return (*q_)[static_cast<std::size_t>(i)];
}

Value Vector::sum() const {
  ORVAN_ASSERT(v_ || q_);
  Value result(Zero);
  if (v_) {
    for (const Value& v : *v_) result += v;
  } else {
    for (const Quantity& q : *q_) result += q;
  }
  return result;
}

Value& MutableVector::operator[](int i) {
  ORVAN_ASSERT(v_ || q_);
  if (v_) return (*v_)[static_cast<std::size_t>(i)];
  return (*q_)[static_cast<std::size_t>(i)];
}
