/*
 * Builds values from a number and a unit text, and reads them back in a requested unit. The
 * constructors let unitEngine turn the number into SI and supply the exponents, which are then
 * packed into unit_, so the engine must exist before they run. Functions that take a unit for
 * reading compare its exponents with unit_ first and throw ErrorUnit when they differ.
 */
#include "orvan/value/Value.h"

#include <sstream>

#include "orvan/value/Printed.h"

#include <ostream>

#include "orvan/utility/Error.h"
#include "orvan/value/UnitEngine.h"

namespace valueDetail {

void throwUnits(const char* function, const char* message, PackedUnit u1, PackedUnit u2) {
  throw ErrorUnit(function, message, u1.unpacked(), u2.unpacked());
}

void throwUnit(const char* function, const char* message, PackedUnit u) {
  std::string text;
  u.unpacked().tostring(text);
  throw ErrorUnit(function, message, text);
}

}  // namespace valueDetail

template <class valuetype>
GenericValue<valuetype>::GenericValue(double x, std::string unit)
    : value_(0.0), input_(false), output_(false) {
  UnitArray u(unsetUnitExponent);
  value_ = unitEngine.toSI(x, unit, u);
  unit_ = PackedUnit(u);
}

template <class valuetype>
GenericValue<valuetype>::GenericValue(std::string unit)
    : value_(0.0), input_(false), output_(false) {
  UnitArray u(unsetUnitExponent);
  value_ = unitEngine.toSI(1.0, unit, u);
  unit_ = PackedUnit(u);
}

template <class valuetype>
GenericValue<valuetype>::GenericValue(valuetype a, std::string unit)
    : value_(std::move(a)), input_(false), output_(false) {
  UnitArray u(unsetUnitExponent);
  // The number is converted before value_ is scaled below, as toSI needs it in the original unit.
  const double si = unitEngine.toSI(value_.val(), unit, u);
  unit_ = PackedUnit(u);
  // Scaling by the factor carries the derivatives along. An offset must not enter them, so the
  // plain value is then overwritten with the full conversion.
  value_ *= unitEngine.factor(unit);
  value_.Val() = si;
}

template <class valuetype>
double GenericValue<valuetype>::toDouble(std::string unit) const try {
  const GenericValue one(unit);
  if (!(one.unit_ == unit_))
    throw ErrorUnit(__PRETTY_FUNCTION__, "incompatible units", this->unit(), one.unit());
  return unitEngine.fromSI(value_.val(), unit);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

template <class valuetype>
double GenericValue<valuetype>::checkuom(const std::string& unit) const {
  UnitArray u(unsetUnitExponent);
  // Converting 0.0 serves only to fetch the exponents. The number returned below stays in SI,
  // whatever the factor of the unit asked for.
  unitEngine.toSI(0.0, unit, u);
  if (!(PackedUnit(u) == unit_))
    throw ErrorUnit(__PRETTY_FUNCTION__, "incompatible units", this->unit(), u);
  return value_.val();
}

template <class valuetype>
std::string GenericValue<valuetype>::getUnit() const {
  std::string text;
  unit().tostring(text);
  return text;
}

template <class valuetype>
std::string GenericValue<valuetype>::getUnittovector() const {
  std::string text = "[";
  const UnitArray u = unit();
  for (int i = 0; i < ndimensions - 1; ++i) {  // the money exponent is not listed
    if (i) text += ' ';
    text += std::to_string(u[i]);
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

// The member templates are defined in this file, so another value type needs its own instantiation
// here.
template class GenericValue<GenericActive<double>>;

std::string printed(const Value& value) {
  std::ostringstream os;
  value.print_(os);
  return os.str();
}
