/*
 * Implements a mass phase that adds no option of its own to Mass. Its clone is first built
 * detached, then given the values of the source, and its assignments copy the Object part only.
 */
#include "orvan/phases/PhaseSimpleTotal.h"

#include <utility>

#include "orvan/utility/Log.h"

const std::string PhaseSimpleTotal::type_{PhaseSimpleTotal::typeName};

PhaseSimpleTotal::PhaseSimpleTotal(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root)
    : Mass(std::move(defaults), id, store, parent, root) {
  ORVAN_LOG(3, "Entered for " << id);
}

PhaseSimpleTotal::~PhaseSimpleTotal() = default;

std::unique_ptr<Node> PhaseSimpleTotal::clone() const {
  // Id 0 and the null pointers leave the copy without store, parent or root until a caller places
  // it.
  auto copy = std::make_unique<PhaseSimpleTotal>(defaults(), 0, nullptr, nullptr, nullptr);
  copy->Object::operator=(*this);
  copy->addVariables();
  return copy;
}

void PhaseSimpleTotal::initializeNonPersistents() { requireComponents(__PRETTY_FUNCTION__); }

Phase::Mass& PhaseSimpleTotal::operator=(const Phase::Mass& other) {
  Object::operator=(other);
  return *this;
}

Phase::Mass& PhaseSimpleTotal::operator=(Phase::Mass&& other) {
  Object::operator=(static_cast<const Object&>(other));
  return *this;
}
