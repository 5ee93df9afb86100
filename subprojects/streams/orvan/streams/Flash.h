#pragma once
// The flash of one stream as a system of nonlinear equations over the flash temperature,
// the flash pressure and the density unknowns of the stream's equation-of-state phases,
// with the Newton solver that solves it. Residuals, in this order: the specification, the
// pressure, one root condition per equation-of-state phase, then the phase equilibria of
// the stream class. Its own answers to the phase queries are those of a single-phase
// stream: every phase has the fraction one and the composition phaseX_ points to.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/core/SolverNleRecipesAutomatic.h"
#include "orvan/streams/FlashBase.h"

class MutableVector;
class Quantity;

class Flash : public ObjectiveNleAd, public virtual FlashBase, public virtual Diagnostic {
public:
  Flash();
  ~Flash() override;

  // The residual block from offset on: 2 + equation-of-state + equilibrium residuals, or
  // the zero residuals of every unknown while the stream carries no material.
  int calculateResiduals(std::vector<Value>& residuals, uint32_t offset) override;
  // Checks the mode first: a refused mode leaves mode and set-points as they were. With
  // strict false the vapour-fraction modes are stored without a set-point (the variants
  // that know them store theirs).
  void setFlash_(const Orvan::Utility::FlashMode& fm, const Value& first, const Value& second,
                 bool strict) override;
  int solveFlash(bool simultaneous, bool skip) override;
  std::string message(int code) override;
  // The bounds of each density unknown are read again after every estimate: a model may
  // widen them for the state it was estimated at (one fluid above its critical point).
  void setup_(std::vector<Value*> unknowns, std::vector<const double*> lower,
              std::vector<const double*> upper) override;
  int niter() const override;
  void prepare_Flash_residuals() override;
  virtual Value calculateResidualsFlashMode();
  // Clamps P_ into [Pmin, Pmax] and T_ into [Tmin, Tmax]; a NaN becomes the upper bound
  // and is recorded in clipError(), and so is a clamp that moves the solved state to a
  // bound where the residuals miss the solver's tolerance.
  virtual void clip_();
  void estimate(const Value& P, const Value& T) override;
  const Value& Fraction(Orvan::Utility::PhaseIndex index, bool flag) const override;
  // A view of the vector phaseX_ points to; ErrorRunTime when the stream set none.
  Vector X(Orvan::Utility::PhaseIndex index) const override;
  const Value& Sumx(Orvan::Utility::PhaseIndex index) const override;
  void estimateEquilibrium(const Value& P, const Value& T) override;
  SolverNleInterface* solver() override;
  bool converged() const override;

  // The second residual: the pressure's against Pset_ (against the pressure at rhoset_ in RH
  // and RT); in SA, which specifies no pressure, the entropy's against Sset_.
  Value calculateResidualsPressure();
  // Splits totalx into a normalised inert-solid part and a normalised fluid part.
  void calculateInertSolids(const std::vector<Quantity>& totalx, std::vector<Quantity>& inertx,
                            MutableVector fluidx, Value& inertfraction, Value& fluidfraction);

protected:
  // The set-points as plain numbers before a solve of the flash's own. They come from the
  // results of other units (a mixer's enthalpy), which can still carry the derivatives of
  // another solve or of an enclosing one; those sit in the directions this solve gives to
  // its own unknowns and would enter its Jacobian as a dependence of the specification on
  // T, P or the split. Variants with set-points of their own add them.
  virtual void holdSpecification_();
  // (S + offset) / (Sset_ + offset) - 1, the entropy specification of PS and SA.
  Value entropyResidual_();
  // Evaluates the residuals at the current unknowns into the solver's; empty when they
  // all meet its TOLF, else why not.
  std::string residualsMissTolerance_();
  // The state a step keeps puts its numbers back and evaluates them.
  friend class twofluid::FlashState;

  Value hOffset_;
  Value sOffset_;
  Value sumx_;
  const std::vector<Quantity>* phaseX_ = nullptr;
  mutable SolverNleRecipesAutomatic solver_;

private:
  // The bounds of the density unknowns, which follow "T" and "P" among the unknowns.
  std::vector<std::pair<const double*, const double*>> densityBounds_;
};
