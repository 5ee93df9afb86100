#pragma once
// The engine of every flash-type unit: one mixed feed "pin" is brought to a specified outlet
// state on the stream myout_ by a pressure change, optional embedded reactions and a flash
// under the two-letter configuration "option" (first letter: "P" outlet pressure, "D"
// pressure drop, "K" flow coefficient; second: "T" temperature, "A" vapour fraction, "H"
// duty, "S" entropy power). Not a unit by itself: a deriving unit binds myout_ and
// myout_Tphase_MNP, mixes its inlets into myout_'s total phase, copies that into pin, sets
// "deltaPMax" to the inlet pressure and calls go.
//
// The engine is its own equation system: the unknowns of myout_'s flash, then one "conv"
// per equilibrium reaction (tagged "reaction[i].conv"), with the flash residuals followed by
// one equilibrium residual each. In the modes automatic and sequential go solves them with
// the engine's own Newton solver; in simultaneous and one-pass it only evaluates them.
//
// In the sequential modes the outlet's own flash at the drum's specification starts the
// drum's solve; without equilibrium reactions, where that flash found its state, a polish
// that fails from it leaves that state. An outlet whose flash temperature or pressure ends
// beyond the bounds every stream flash keeps is judged by the stream's own flash from there,
// which clips it to the bound and refuses it by name unless the residuals meet their
// tolerance at the bound. Without material nothing is exchanged or converted (withoutFeed_).
//
// Inputs the configuration reads (checkInputs_) are checked before the outlet is written: a
// value out of its range is an error on the unit naming it, go returns and refused() says
// so. A solve that fails from the last state is repeated once from the start of a first
// calculation; after a failed solve, or an outlet state that is not a number, the next
// calculation starts from scratch.
//
// Refusals happen before anything changes: an "option" whose first letter is not P, D or K
// (ErrorBrowsing naming "pressure option") or whose second is not T, A, H or S (ErrorBrowsing
// naming "Flash configuration"), and reaction counts that are negative or do not match the
// reactions held (ErrorRunTime), for example after a count was written by variable access.
//
// Files: drums/FlashDrumBase.cc holds construction, set-up and the equation layout;
// drums/FlashDrumBaseGo.cc the calculation; drums/FlashDrumBaseReactions.cc the reactions.
#include <cstdint>
#include <string>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/core/ObjectiveNleAdVertex.h"
#include "orvan/core/SolverNleRecipesAutomatic.h"
#include "orvan/core/VertexBase.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/phases/PhaseTotal.h"

class InputCheck;
class Reaction;
class ReactionEquilibrium;
class Stream;
class SolverNleInterface;
namespace Phase {
class MassMolarProperties;
}

class FlashDrumBase : public virtual Model, public ObjectiveNleAdVertex {
public:
  FlashDrumBase(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                Persistent* parent, Persistent* root);
  ~FlashDrumBase() override;

  ObjectiveNleAd* objectiveFunction() override { return this; }
  // Binds every embedded reaction to myout_'s total phase; myout_ must be bound.
  void setup() override;
  void setup_of() override;
  int calculateResidualsLocal() override;

  // One calculation on the mixed inlet pin; the level is not read.
  void go(Calculatable::SolutionMode mode, int level);
  Stream* internalStream() const { return myout_; }
  // Whether the last go refused an input (the errors name it) and so changed nothing.
  bool refused() const { return refused_; }
  // The heat the unit takes in, W: "duty" while material flows through its outlet; without
  // material it moves nothing, whatever duty the user set (which stays, and cannot be met).
  Value heatTaken() const;
  SolverNleInterface* solver();
  int streamResidualCount() const { return streamResidualCount_; }

  void setFlash_();
  void computeReactionConversions_();
  void computeReactionEquilibria_();
  void estimate_();

  Quantity T;
  Quantity P;
  Quantity duty;
  Quantity alfa;
  Quantity deltas;
  Quantity deltaP;
  Quantity flowcoefficient;
  Quantity deltaPMax;
  Quantity beta;
  String option;
  String reactionMode;
  Integer nReactions;
  Integer nreactionEquilibriums;
  Integer NITER;
  std::vector<String> embeddedTypeReactions;

  // Children of the unit node, owned by it; element i of reactionEquilibria_ is reaction i
  // as an equilibrium reaction, or null.
  std::vector<Reaction*> reactions_;
  std::vector<ReactionEquilibrium*> reactionEquilibria_;

  // The mixed inlet; not a child and never stored.
  PhaseTotal pin;

protected:
  // Refuses a configuration the calculation cannot take, before anything changes.
  void checkOption_(const char* function) const;
  // Refuses reaction counts that disagree with the reactions held.
  void checkCounts_(const char* function) const;
  // The inputs the configuration reads: the pressure of its first letter ("P" positive,
  // "deltaP" finite, "flowcoefficient" not negative) and the set point of its second ("T"
  // positive, "alfa" a fraction, "duty" or "deltas" finite). A deriving unit adds its own.
  virtual void checkInputs_(InputCheck& check) const;
  // A calculation without material: nothing is exchanged or converted, so a duty or entropy
  // power the configuration computes is zero (one the user set stays, as it cannot be met),
  // every reaction's applied rate is zero, and in the simultaneous modes every residual of
  // the unit is written with each equilibrium rate pinned to zero.
  void withoutFeed_(Calculatable::SolutionMode mode);
  // The mixing stream of a drum fed nothing: its inlets' mixture, at the drum's P and T
  // where it holds them (else the mixing's temperature), flashed there without flow.
  void withoutFlowAtItsState_(const std::vector<EdgeBase*>& inlets, const Value& mixingT);
  // Whether the last solve failed or the outlet holds a temperature, pressure or enthalpy
  // that is not a number: then the next calculation starts afresh, as a first one does.
  bool restart_() const;
  // The outlet's flash solved by the stream itself at the drum's specification, as a lone
  // stream flashes (fresh: from its estimate; its phase-split judge and restarts): the start
  // of the drum's own Newton solve, which then only polishes. Whether the stream's flash
  // found the state its specification names. Where its PT flashes show that no state has
  // the specification, *none says so.
  bool startFromSpecification_(bool fresh, std::string* none = nullptr);
  // The outlet's PA flash from the PT split of the temperature whose vapour fraction is
  // "alfa", found by bisection on the stream's own PT flashes; false where none is found.
  // Where the PT flashes show that no state at P has that fraction (one phase over the
  // stream's whole temperature range, or one phase on both sides of the bracket's closing
  // temperature), *none says so.
  bool fractionFromSplits_(std::string* none = nullptr);

  Stream* myout_ = nullptr;                                // not owned
  Phase::MassMolarProperties* myout_Tphase_MNP = nullptr;  // not owned
  int streamResidualCount_ = 0;
  bool refused_ = false;
  // The last solve failed: its end state is no start for the next one.
  bool failed_ = false;
  // The outlet temperature a first calculation starts from, set by the deriving unit
  // (unset: the set point "T").
  Value freshT_;
  // The configuration of the last calculation: after a switch the set points it wrote as
  // results are inputs, and the derivatives they were written with are dropped.
  std::string lastOption_;
  // Drops the derivatives of the inputs the configuration reads when it differs from
  // the last one's.
  void holdSwitchedInputs_();

private:
  SolverNleRecipesAutomatic solver_;
};
