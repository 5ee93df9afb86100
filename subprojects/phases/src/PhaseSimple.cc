/*
 * Implements a mass phase whose type is read from the option typeP while it is constructed.
 * Cloning builds a detached phase and then fills it through Object's assignment, the same path
 * both assignment operators take.
 */
#include "orvan/phases/PhaseSimple.h"

#include <utility>

#include "orvan/phases/PhaseTypeOption.h"
#include "orvan/utility/Log.h"

const std::string PhaseSimple::type_{PhaseSimple::typeName};

PhaseSimple::PhaseSimple(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                         Persistent* parent, Persistent* root)
    : Mass(defaults, id, store, parent, root), typeP("typeP", "the phase type", "vapor", nullptr) {
  ORVAN_LOG(3, "Entered for " << id);
  typeP = retrieveString(defaults, id, store, "typeP", "vapor");
  addVariable(typeP);
  // phaseTypeOption throws for a text that is no known option, so construction fails rather than
  // leaving the phase with an invalid type.
  Mass::setPhaseType(Phase::phaseTypeOption(typeP.value, type_, __PRETTY_FUNCTION__));
  ORVAN_LOG(4, "ptype = " << Orvan::Utility::to_string(phaseType()));
}

PhaseSimple::~PhaseSimple() = default;

std::unique_ptr<Node> PhaseSimple::clone() const {
  auto copy = std::make_unique<PhaseSimple>(defaults(), 0, nullptr, nullptr, nullptr);
  copy->Object::operator=(*this);
  copy->addVariables();
  return copy;
}

void PhaseSimple::initializeNonPersistents() { requireComponents(__PRETTY_FUNCTION__); }

Phase::Mass& PhaseSimple::operator=(const Phase::Mass& other) {
  Object::operator=(other);
  return *this;
}

Phase::Mass& PhaseSimple::operator=(Phase::Mass&& other) {
  // The cast to const Object& selects the copying assignment, so a move behaves as a copy.
  Object::operator=(static_cast<const Object&>(other));
  return *this;
}
