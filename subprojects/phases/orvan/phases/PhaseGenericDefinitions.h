/*
 * Builds, copies and assigns a phase bound to one model. Every constructor ends in the
 * five-argument one, which hands a new T to Phase::Generic and settles the phase type, so copies
 * and clones go through the same option check as new phases. Assignments pass straight to Object
 * and touch neither model nor type.
 */
#pragma once
// Member definitions of PhaseGeneric<T>; include in the one file that instantiates the
// phase of a model.
#include <utility>

#include "orvan/core/Vector.h"
#include "orvan/phases/PhaseGeneric.h"
#include "orvan/phases/PhaseTypeOption.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

template <class T>
PhaseGeneric<T>::PhaseGeneric(Orvan::Persistency::Defaults defaults, uint32_t id,
                              Persistency* store, Persistent* parent, Persistent* root)
    : Phase::Generic(defaults, id, store, parent, root, std::make_unique<T>()),
      typeP("typeP", "the phase type", "liquid", nullptr) {
  ORVAN_LOG(3, "Entered");
  // Must precede the phase type step below, which reads typeP.value; until here typeP holds only
  // its built-in "liquid".
  typeP = retrieveString(defaults, id, store, "typeP", "liquid");
  addVariable(typeP);
  // Text other than "vapor", "liquid" or "solid" throws here, so construction fails and no object
  // results.
  setPhaseType(Phase::phaseTypeOption(typeP.value, type_, __PRETTY_FUNCTION__));
  ORVAN_LOG(4, "Done with ptype = " << Orvan::Utility::to_string(phaseType()));
}

template <class T>
PhaseGeneric<T>::PhaseGeneric(const std::string& tag, const std::string& description)
    : PhaseGeneric(Orvan::Persistency::Defaults(tag, description), 0, nullptr, nullptr, nullptr) {}

template <class T>
PhaseGeneric<T>::PhaseGeneric(uint32_t id, Persistency* store)
    : PhaseGeneric(Orvan::Persistency::Defaults(), id, store, nullptr, nullptr) {}

template <class T>
PhaseGeneric<T>::PhaseGeneric(const PhaseGeneric& other)
    : PhaseGeneric(other.defaults(), 0, nullptr, nullptr, nullptr) {
  // The delegated constructor has already taken the options from the source's defaults, with id 0
  // and no store or parent; only then are the variable values copied over.
  Object::operator=(other);
  addVariables();
}

template <class T>
PhaseGeneric<T>::PhaseGeneric(PhaseGeneric&& other)
    : PhaseGeneric(static_cast<const PhaseGeneric&>(other)) {}

template <class T>
PhaseGeneric<T>::~PhaseGeneric() {
  ORVAN_LOG(3, "Entered with " << id());
  ORVAN_LOG(4, "Done");
}

template <class T>
std::unique_ptr<Node> PhaseGeneric<T>::clone() const {
  return std::make_unique<PhaseGeneric>(*this);
}

template <class T>
void PhaseGeneric<T>::initializeNonPersistents() {
  // Checked first, so the model is not handed a composition when no components are defined.
  requireComponents(__PRETTY_FUNCTION__);
  model().initializeNonPersistents(Vector(x), rho, AMW);
}

template <class T>
Phase::Mass& PhaseGeneric<T>::operator=(const Phase::Mass& other) {
  Object::operator=(other);
  return *this;
}

template <class T>
Phase::Mass& PhaseGeneric<T>::operator=(Phase::Mass&& other) {
  // The cast to a const reference selects copying, so the source keeps its values.
  Object::operator=(static_cast<const Object&>(other));
  return *this;
}

template <class T>
PhaseGeneric<T>& PhaseGeneric<T>::operator=(const PhaseGeneric& other) {
  Object::operator=(other);
  return *this;
}

template <class T>
PhaseGeneric<T>& PhaseGeneric<T>::operator=(PhaseGeneric&& other) {
  Object::operator=(static_cast<const Object&>(other));
  return *this;
}
