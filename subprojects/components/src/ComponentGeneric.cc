/*
 * Gives a component its name and list id, and supplies the default K-value: vapour pressure over
 * total pressure.
 */
#include "orvan/components/ComponentGeneric.h"

#include "orvan/components/RouteSupport.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/TextUtilities.h"
#include "orvan/value/Value.h"

// The id stays -1 until ListComponents::addcomp sets the list position. A name that valid_tag
// refuses throws, so no such component comes to exist.
ComponentGeneric::ComponentGeneric(std::string name) : name_(std::move(name)), id_(-1) {
  if (!valid_tag(name_)) throw ErrorInvalidCharacter(__PRETTY_FUNCTION__, "NAME", name_);
}

ComponentGeneric::~ComponentGeneric() = default;

Value ComponentGeneric::kvli(const Value& T, const Value& P) const try {
  const char* signature = __PRETTY_FUNCTION__;
  ORVAN_ROUTE_LOG(*this, signature, 3, 7, "Entered for " << name_);
  return psat(T, nullptr, nullptr) / P;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
