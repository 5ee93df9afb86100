#pragma once
// The contract of every thermodynamic model: given pressure, temperature and the molar
// composition it answers density, caloric properties, fugacity coefficients and transport
// properties. A model-bound phase (Phase::Generic, where this class is also known as
// Phase::Generic::Interface) owns exactly one model; streams call the model directly during
// flash calculations with trial compositions of their own.
//
// Kept apart from Phase::Generic so that the models need not see the phase classes.
// Results returned by reference live in the model and stay valid until the same operation
// is called again on the same model; the const operations therefore write mutable caches.
#include "orvan/utility/Enumerations.h"
#include "orvan/value/ValueFwd.h"

class Vector;

namespace Phase {

class GenericInterface {
public:
  GenericInterface() = default;
  GenericInterface(const GenericInterface&) = delete;
  GenericInterface& operator=(const GenericInterface&) = delete;
  virtual ~GenericInterface();

  // vapor, liquid or solid: chooses the pure-component routes. The owning phase writes it
  // (Phase::Generic::setPhaseType), so that phase and model agree.
  Orvan::Utility::PhaseType phaseType() const { return phaseType_; }
  void setPhaseType(Orvan::Utility::PhaseType type) { phaseType_ = type; }

  // Rebuilds the model's working data from the phase's stored molar fractions, mass
  // density (kg/m3) and average molecular weight (kg/kmol).
  virtual void initializeNonPersistents(const Vector& x, const Value& rho, const Value& AMW) = 0;
  // Precomputes what depends on temperature and composition only.
  virtual void prepare(const Value& T, const Vector& x) = 0;
  // Computes and keeps ln(fugacity coefficient) of every component; read with fugacity(i).
  virtual void preparefugacity(const Value& P, const Value& T, const Vector& x,
                               const Value& sumx) const = 0;
  // Pressure at molar density rho (kmol/m3).
  virtual const Value& calculate_P_(const Value& rho, const Value& T, const Vector& x,
                                    const Value& sumx) const = 0;
  virtual const Value& calculate_rho_(const Value& P, const Value& T, const Vector& x) const = 0;
  virtual const Value& calculate_H_(const Value& P, const Value& T, const Vector& x) const = 0;
  virtual const Value& calculate_S_(const Value& P, const Value& T, const Vector& x) const = 0;
  virtual const Value& calculate_Cp_(const Value& P, const Value& T, const Vector& x) const = 0;
  virtual const Value& fugacity(int i) const = 0;
  // Transport properties take temperature first.
  virtual Value mu_(const Value& T, const Value& P, const Vector& x) const = 0;
  virtual Value kappa_(const Value& T, const Value& P, const Vector& x) const = 0;
  virtual Value sigma_(const Value& T, const Value& P, const Vector& x) const = 0;

private:
  // No type until the owning phase sets one.
  Orvan::Utility::PhaseType phaseType_ = static_cast<Orvan::Utility::PhaseType>(0);
};

}  // namespace Phase
