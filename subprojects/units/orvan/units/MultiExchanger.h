#pragma once
// The rating exchanger of "nStreams" stream couples around one solid: couple i enters at
// "in<i+1>" and leaves at "out<i+1>", and every couple exchanges the duty
// U[i] A MTD[i] + Qoffset[i] with the solid at "Ts", MTD[i] being the mean (by "MTDoption")
// of its inlet and outlet approaches to "Ts". The solid's balance closes with the heat
// losses "netDuty", the reaction heats of the embedded reactions (at "Ts") and the power of
// embedded electrochemical stacks. "option" "UA": "Ts" is unknown and "netDuty" given;
// "Ts": "Ts" is held at "TsSet" and "netDuty" computed. Registered as "MultiExchanger".
// A couple whose outlet carries no flow exchanges no duty (no stream could carry it) and its
// outlet takes its inlet's enthalpy and temperature, with a warning.
//
// Embedded children (construction options "nReactions", "nmultiReactions" and the types
// "embeddedTypeReactions[i]", "embeddedTypemultiReactions[j]"): single-phase reactions on
// the outlet of couple "reactionSides[i]", and two-phase reactions (MultiReaction<2>,
// MultiReactionTransfer, a concrete MultiReactionElectrochemical) between the outlets of
// couples 1 and 2, whose scratch phases are added to those outlets.
//
// Equations, in this order of unknowns and residuals: "Ts" with the solid balance (or
// TsSet - Ts in K, as a number); per outlet its flash system in mode PH, whose temperature
// unknown is replaced by "outletApproach[i]"; one "conv" per equilibrium reaction with its
// residual; one "z" per stack with option "V", "I" or "J" with its set value. go solves
// them with the unit's own Newton solver (modes automatic and sequential) or evaluates them
// once (simultaneous, one pass). Under "Ts" without reactions the unit's own solve starts
// each outlet where a constant heat capacity puts it and, by the logarithmic mean, takes
// the logarithm of its approach as its unknown (outlets that meet the solid to 1e-63 K at
// a large area). Whether the reactions are part of the equations
// (simultaneousReactions_) is decided when the unit is built or restored and again on a
// pristine first calculation, from the reactions it holds. A switched option drops the
// derivatives that TsSet and netDuty kept from the last solve.
//
// Base of the two-feed membrane modules: a derived unit builds the virtual bases, calls
// this base-object constructor (adding its fixed options to the defaults beforehand),
// may cast an element of multiReactions to the type it asked for, and overrides go,
// setup_of and calculateResidualsLocal calling these versions: setup_of leaves the
// unknowns above and a derived class appends its own; calculateResidualsLocal returns the
// first free residual position.
//
// Refusals: "nStreams" must lie in 1 .. Connectivity::maxPortNumber and the reaction counts
// in 0 .. maxPortNumber (a count of 2^31 - 1 would allocate before anything else could
// refuse it); a "reactionSides" entry outside -1 .. nStreams-1 and a two-phase reaction
// with more phases than couples raise ErrorRunTime at construction and in setup. go and
// setup_of raise ErrorRunTime (fewer than two couples) or ErrorConnectivity (couples not
// all connected) with the failed check's text before any stream changes. An input that is
// not a finite number in its range (A and U not negative, TsSet positive, Qoffset and netDuty
// finite, MTDoption one of calculateAverage's) is recorded as an error naming it, and go
// leaves before any stream changes.
//
// Files: exchangers/MultiExchanger.cc holds construction, setup and the ports;
// exchangers/MultiExchangerGo.cc the calculation.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/core/Connectivity.h"
#include "orvan/core/ObjectiveNleAdVertex.h"
#include "orvan/core/SolverNleRecipesAutomatic.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/units/MultiReaction.h"

class Reaction;
class ReactionEquilibrium;
class MultiReactionElectrochemical;
class Stream;

class MultiExchanger : public Connectivity, public ObjectiveNleAdVertex {
public:
  static constexpr std::string_view typeName = "MultiExchanger";
  static const std::string type_;

  MultiExchanger(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                 Persistent* parent, Persistent* root);
  ~MultiExchanger() override;

  const std::string& type() const override { return type_; }
  ObjectiveNleAd* objectiveFunction() override { return this; }
  void initializeNonPersistents() override;
  // Runs the virtual go in sequential mode, so that a derived unit's go runs.
  void calculate(int level) override;
  // Binds the stream vectors to the connected ports and the reactions to their outlets.
  void setup() override;
  void go(Calculatable::SolutionMode mode, int level) override;
  int calculateResidualsLocal() override;
  void setup_of() override;
  // "netDuty" plus the power every embedded stack gives (Power times action), as the solid
  // balance books it.
  Value energyBalance() const override;
  // Odd inlets north, even ones west; odd outlets south, even ones east.
  PortLocation locationFromPort(std::string port) const override;

  SolverNleRecipesAutomatic& solver() { return solver_; }
  bool simultaneousReactions() const { return simultaneousReactions_; }

  void computeReactionConversions_();
  void computeReactionEquilibria_();
  // The start of a "UA" rating: Ts and the outlet approaches of couples that each flow past
  // a solid at one temperature (see the .cc for the rule).
  void estimateSolid_();
  bool unknownsFinite_() const;
  // After the unit's own solve: an outlet left at a temperature that is not positive and
  // finite is recorded as an error, the outlets pass as their inlets and the unknowns
  // start afresh.
  void keepOutletsPhysical_();
  // The electrochemical stacks' cell calculation at the current Ts and outlets.
  void computeStacks_();
  // The scalers of the outlet approaches for the option (see the .cc), set up at every
  // calculation as that of Ts is.
  void approachScalers_();
  // The start and scales of the unit's own solve with the solid held at TsSet (see the .cc).
  void startHeldSolid_();
  // After a failed solve: the couple whose number of transfer units at the solid's
  // temperature lies beyond what the mean difference can carry, or a solid's balance that
  // ends below absolute zero, named in the unit's error.
  void nameMeanBeyondItsReach_();

  // Per couple, element i for couple i + 1.
  std::vector<Quantity> T;
  std::vector<Quantity> P;
  std::vector<Quantity> duty;
  std::vector<Quantity> Qoffset;
  std::vector<Quantity> U;
  std::vector<Quantity> deltaT;
  std::vector<Quantity> deltaP;
  std::vector<Quantity> MTD;
  std::vector<Quantity> inletApproach;
  std::vector<Quantity> outletApproach;
  std::vector<Quantity> hfluxin;
  std::vector<Quantity> flowcoefficient;
  std::vector<Quantity> deltaPMax;
  Quantity Ts;
  Quantity TsSet;
  Quantity A;
  Quantity beta;
  Quantity netDuty;
  Quantity totDuty;
  Quantity apparentDuty;
  // Maximum and minimum of the inlet temperatures of the calculation (from the global
  // bounds, Tmin and Tmax, at its start).
  Quantity maxT;
  Quantity minT;
  Integer NITER_Exchanger;
  String option;
  String reactionOrder;
  String MTDoption;
  std::vector<String> pressureOption;
  Integer nStreams;
  Integer nReactions;
  Integer nmultiReactions;
  Integer nreactionEquilibriums;
  std::vector<Integer> reactionSides;
  std::vector<String> embeddedTypeReactions;
  std::vector<String> embeddedTypemultiReactions;

  // Children of the unit's node, owned by it.
  std::vector<Reaction*> reactions;
  std::vector<MultiReaction<2>*> multiReactions;
  // Entry i: reactions[i] as an equilibrium reaction, or null.
  std::vector<ReactionEquilibrium*> reactionEquilibriums;

protected:
  // Records an error naming each input outside its range (A, U, Qoffset, TsSet or netDuty
  // by option, MTDoption); false when there was one. go leaves with nothing changed then.
  bool inputsAccepted_();

  std::vector<Stream*> inletStreams_;   // not owned; element i on "in<i+1>"
  std::vector<Stream*> outletStreams_;  // not owned; element i on "out<i+1>"
  bool simultaneousReactions_ = false;

private:
  // Drops the derivatives of TsSet and netDuty when the option differs from the last
  // calculation's: what one option writes as a result the other reads as the user's input.
  void holdSwitchedInputs_();
  // The option of the last calculation.
  std::string lastOption_;
  // The preconditions of go and setup_of, each with the text of its check.
  void requireCouples_(const char* function) const;
  // Refuses reaction sides and two-phase reactions that no couple can take.
  void requireSides_(const char* function) const;
  // Whether the reactions need equations of their own: equilibria or stacks with a set value.
  bool needsSimultaneousReactions_() const;
  // The stack of two-phase reaction j, or null.
  MultiReactionElectrochemical* stack_(std::size_t j) const;
  // The stack's set-value option "V", "I" or "J", or empty when it imposes none.
  static std::string setValueOption_(const MultiReactionElectrochemical& stack);

  SolverNleRecipesAutomatic solver_;
};
