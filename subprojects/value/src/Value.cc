#include "orvan/value/Value.h"

#include <sstream>

#include "orvan/value/Printed.h"

#include <ostream>

#include "orvan/utility/Error.h"
#include "orvan/value/UnitEngine.h"

namespace valueDetail {

void throwUnitsParts(const char* function, const char* message, UnitQuad low1, UnitQuad high1,
                     int last1, UnitQuad low2, UnitQuad high2, int last2) {
  throw ErrorUnit(function, message, UnitArray::fromParts(low1, high1, last1),
                  UnitArray::fromParts(low2, high2, last2));
}

void throwUnitParts(const char* function, const char* message, UnitQuad low, UnitQuad high,
                    int last) {
  std::string text;
  UnitArray::fromParts(low, high, last).tostring(text);
  throw ErrorUnit(function, message, text);
}

}  // namespace valueDetail

template <class valuetype>
GenericValue<valuetype>::GenericValue(double x, std::string unit)
    : value_(0.0), input_(false), output_(false), unit_(unsetUnitExponent) {
  value_ = unitEngine.toSI(x, unit, unit_);
}

template <class valuetype>
GenericValue<valuetype>::GenericValue(std::string unit)
    : value_(0.0), input_(false), output_(false), unit_(unsetUnitExponent) {
  value_ = unitEngine.toSI(1.0, unit, unit_);
}

template <class valuetype>
GenericValue<valuetype>::GenericValue(valuetype a, std::string unit)
    : value_(std::move(a)), input_(false), output_(false), unit_(unsetUnitExponent) {
  const double si = unitEngine.toSI(value_.val(), unit, unit_);
  value_ *= unitEngine.factor(unit);
  value_.Val() = si;
}

template <class valuetype>
double GenericValue<valuetype>::toDouble(std::string unit) const try {
  const GenericValue one(unit);
  if (!(one.unit_ == unit_))
    throw ErrorUnit(__PRETTY_FUNCTION__, "incompatible units", unit_, one.unit_);
  return unitEngine.fromSI(value_.val(), unit);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class valuetype>
double GenericValue<valuetype>::checkuom(const std::string& unit) const {
  UnitArray u(unsetUnitExponent);
  unitEngine.toSI(0.0, unit, u);
  if (!(u == unit_)) throw ErrorUnit(__PRETTY_FUNCTION__, "incompatible units", unit_, u);
  return value_.val();
}

template <class valuetype>
std::string GenericValue<valuetype>::getUnit() const {
  std::string text;
  unit_.tostring(text);
  return text;
}

template <class valuetype>
std::string GenericValue<valuetype>::getUnittovector() const {
  std::string text = "[";
  for (int i = 0; i < ndimensions - 1; ++i) {  // the money exponent is not listed
    if (i) text += ' ';
    text += std::to_string(unit_[i]);
  }
  return text + "]";
}

template <class valuetype>
std::ostream& GenericValue<valuetype>::print_(std::ostream& os) const {
  os.precision(12);
  os << value_.val();
  os.precision(6);
  return os << ' ' << getUnit();
}

template class GenericValue<GenericActive<double>>;

std::string printed(const Value& value) {
  std::ostringstream os;
  value.print_(os);
  return os.str();
}
