#pragma once
// A model whose density is an unknown of the stream's flash rather than a result of the
// model: the equations of state (the reduced density beta) and IAPWS-95 (delta = rho/rhoc).
// The stream keeps the addresses of the unknown and of its bounds among its flash unknowns
// and drives the unknown until the phase's pressure equals the stream's.
//
// densityUnknown() is the one question the streams ask a model about it, so an equation of
// state to come plugs in through EosInterface (or this class) without touching the streams.
#include <string>

#include "orvan/utility/Enumerations.h"
#include "orvan/value/Value.h"

class Vector;

namespace Phase {

class GenericInterface;

class DensityUnknown {
public:
  DensityUnknown() = default;
  DensityUnknown(const DensityUnknown&) = delete;
  DensityUnknown& operator=(const DensityUnknown&) = delete;
  virtual ~DensityUnknown();

  // The unknown itself; it lives as long as the model.
  virtual Value& unknown() = 0;
  // Its bounds for a phase of that type; they live as long as the model.
  virtual const double& lowerBound(Orvan::Utility::PhaseType type) const = 0;
  virtual const double& upperBound(Orvan::Utility::PhaseType type) const = 0;
  // Sets the unknown to a start value for a phase of that type at (P, T, x).
  virtual void estimateUnknown(const Value& P, const Value& T, const Vector& x,
                               Orvan::Utility::PhaseType type) = 0;
  // Brings what the model derives from the unknown up to date at (P, T), after the stream
  // has formed the phase's pressure residual. Nothing by default.
  virtual void updateAtUnknown(const Value& P, const Value& T, const Value& sumx) const;
  // Empty when the unknown as it stands is a mechanically stable density (dP/drho > 0 at
  // fixed T and x) of a phase of that type at T; else why it is not, for the stream's
  // error: a converged pressure equation alone does not tell a stable root from an
  // unstable one. Empty by default.
  // Brings a converged unknown onto its root at (P, T) where the solver stopped on the
  // size of its step short of it (a stiff liquid at low pressure); never moves it further
  // than such a step would. Nothing by default.
  virtual void settleAt(const Value& P, const Value& T, Orvan::Utility::PhaseType type);
  virtual std::string offBranch(const Value& T, const Vector& x, const Value& sumx,
                                Orvan::Utility::PhaseType type) const;
};

// The density unknown of this model, if any; null for a model that answers its density
// from pressure and temperature.
DensityUnknown* densityUnknown(GenericInterface& model);

}  // namespace Phase
