#pragma once
// The rating heat exchanger between a hot stream ("in1" -> "out1", synonyms "hotin",
// "hotout") and a cold stream ("in2" -> "out2", "coldin", "coldout"). Registered as
// "Exchanger".
//
// Equations, in this order of unknowns and residuals: "dutyhot" with the specification of
// "option" ("UA": dutyhot / (U Ft MTD) - A in m2; "Thot": hotT minus the hot outlet's flash
// temperature in K; "Tcold" likewise for the cold outlet; each a number, and dutyhot in W
// where no heat passes); the flash system (mode PH) of the hot outlet, then of the cold
// outlet, an outlet without flow held at its inlet's temperature; one "conv" per
// equilibrium reaction with its residual. A switched option drops the derivatives that
// coldT, hotT and A kept from the last solve (see holdSwitchedInputs_).
// The cold side receives dutyhot * eta; dutyhot * (1 - eta) is lost to the environment.
// go solves them with the unit's own Newton solver (modes automatic and sequential) or
// evaluates them once (simultaneous, one pass).
//
// Embedded reactions (options "nReactions", "embeddedTypeReactions[i]", "reactionSides[i]")
// act on the hot outlet (side 0) or the cold outlet (any other side). Whether equilibrium
// reactions join the equations is fixed at construction, restored or new.
//
// Refusals: "eta" or "Ft" outside (0, 1] (the cold side would gain more than the hot side
// loses), "U" not positive, "A" negative under "UA", a set-point temperature not positive
// and an inlet that is no state are errors on the unit naming the input, before any stream
// changes. go and setup_of raise ErrorConnectivity naming the unit and the port when a
// port is not connected to a stream, before any stream changes. Where no heat passes (a
// side without flow, a warning names it, or both inlets at one temperature) each outlet is
// its inlet's enthalpy at the outlet pressure and the duties are zero, in every mode.
//
// A set-point ("Thot", "Tcold") beyond the other side's inlet is an error at every
// calculation until it changes; the calculation aims 0.1 K inside that inlet and the input
// keeps the user's value. A solution in which heat would pass from the colder stream to the
// warmer at either end breaks the second law: an error, whatever the solver's verdict.
//
// Files: exchangers/Exchanger.cc holds construction and the small operations;
// exchangers/ExchangerGo.cc the calculation.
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

class Reaction;
class ReactionEquilibrium;
class Stream;
class SolverNleInterface;
namespace Phase {
class MassMolarProperties;
}

class Exchanger : public Connectivity, public ObjectiveNleAdVertex {
public:
  static constexpr std::string_view typeName = "Exchanger";
  static const std::string type_;

  Exchanger(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root);
  ~Exchanger() override;

  ObjectiveNleAd* objectiveFunction() override { return this; }
  void initializeNonPersistents() override {}
  // Runs go in sequential mode.
  void calculate(int level) override;
  void setup() override {}
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }
  int calculateResidualsLocal() override;
  void setup_of() override;
  // The heat lost to the environment: the inlet minus outlet enthalpy flow that the balance
  // check expects.
  Value energyBalance() const override;
  // "in1" north, "out1" south, "in2" west, anything else east (exact texts).
  PortLocation locationFromPort(std::string port) const override;

  // Sets the two temperature approaches from the flow directions; when reporting, also
  // warns about non-positive approaches, makes them positive and sets the approach flags.
  void calculateApproaches(bool report, const Value& Tco, const Value& Tho);
  void computeReactionConversions_();
  void computeReactionEquilibria_();
  SolverNleInterface* solver();
  SolverNleRecipesAutomatic& ownSolver() { return solver_; }
  bool equilibriumReactions() const { return equilibrium_; }

  Quantity coldT;
  Quantity coldP;
  Quantity hotT;
  Quantity hotP;
  Quantity dutyhot;
  Quantity dutycold;
  Quantity heat_losses;
  Quantity eta;
  Quantity U;
  Quantity Ft;
  Quantity A;
  Quantity deltaTcold;
  Quantity deltaThot;
  Quantity deltaPhot;
  Quantity deltaPcold;
  Quantity MTD;
  Quantity deltaTcoldApproach;
  Quantity deltaThotApproach;
  Quantity coldhfluxin;
  Quantity hothfluxin;
  Quantity coldflowcoefficient;
  Quantity hotflowcoefficient;
  Quantity deltaPcoldMax;
  Quantity deltaPhotMax;
  Quantity beta;
  Quantity maxduty;
  String option;
  String hotoption;
  String coldoption;
  String hotflowoption;
  String coldflowoption;
  String MTDoption;
  Integer NITER_Exchanger;
  Integer nReactions;
  Integer nreactionEquilibriums;
  std::vector<Integer> reactionSides;
  std::vector<String> embeddedTypeReactions;

  // Children of the unit's node, owned by it.
  std::vector<Reaction*> reactions;
  // Entry i: reactions[i] as an equilibrium reaction, or null.
  std::vector<ReactionEquilibrium*> equilibria;

  // First entry the hot side, second the cold side; not owned.
  std::vector<Stream*> inletStreams;
  std::vector<Stream*> outletStreams;

private:
  // Gathers the four streams and their total phases; refuses unconnected ports.
  void bindStreams_(const char* function);
  // The side without flow (0 hot, 1 cold), or -1 when both flow.
  int emptySide_() const;
  // No heat passes: a side without flow, or both inlets at one temperature.
  bool idle_() const;
  // Drops the derivatives of coldT, hotT and A when the option differs from the last
  // calculation's: what one option wrote as a result another reads as the user's input.
  void holdSwitchedInputs_();
  // The outlet pressures ("hotP", "coldP") and drops from the pressure options.
  void outletPressures_();
  // The calculation where no heat passes: each outlet is its inlet's enthalpy at the outlet
  // pressure, flashed from the inlet's temperature; duties, losses and maxduty zero, the
  // area zero where it is a result.
  void passWithoutDuty_();
  // The outlet temperatures the modes "Thot" and "Tcold" aim at: hotT no lower than the cold
  // inlet + 0.1 K, coldT no higher than the hot inlet - 0.1 K. The user's hotT and coldT
  // stay as set, so an infeasible specification is refused again at every calculation.
  Value hotTarget_() const;
  Value coldTarget_() const;

  Stream* hoti_ = nullptr;
  Stream* hoto_ = nullptr;
  Stream* coldi_ = nullptr;
  Stream* coldo_ = nullptr;
  Phase::MassMolarProperties* hotiP_ = nullptr;
  Phase::MassMolarProperties* hotoP_ = nullptr;
  Phase::MassMolarProperties* coldiP_ = nullptr;
  Phase::MassMolarProperties* coldoP_ = nullptr;
  bool coldApproachNegative_ = false;
  bool hotApproachNegative_ = false;
  bool equilibrium_ = false;
  // The option of the last calculation.
  std::string lastOption_;
  SolverNleRecipesAutomatic solver_;
};
