#include "ComponentGeneric.h"

#include "Error.h"
#include "ErrorInvalidCharacter.h"
#include "RouteSupport.h"
#include "TextUtilities.h"
#include "Value.h"

ComponentGeneric::ComponentGeneric(std::string name) : name_(std::move(name)), id_(-1) {
  if (!valid_tag(name_))
    throw ErrorInvalidCharacter("ComponentGeneric::ComponentGeneric(std::string)", "NAME", name_);
}

ComponentGeneric::~ComponentGeneric() = default;

Value ComponentGeneric::kvli(const Value& T, const Value& P) const {
  static const char* const signature =
      "virtual Value ComponentGeneric::kvli(const Value&, const Value&)";
  try {
    ORVAN_ROUTE_LOG(*this, signature, 3, 7, "Entered for " << name_);
    return psat(T, nullptr, nullptr) / P;
  } catch (Error& e) {
    e.append(signature);
    throw;
  }
}
