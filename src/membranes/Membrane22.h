#pragma once
// A gas-separation membrane module with two feeds and two products, lumped: the retentate
// feed enters couple 1 ("in1"/"retein" to "out1"/"reteout"), a sweep enters the permeate
// compartment, couple 2 ("in2"/"permin" to "out2"/"permout"). It is a two-couple
// MultiExchanger whose one embedded MultiReactionTransfer moves each component from
// couple 1 to couple 2: before every calculation the module works out, from a permeation
// law, the share theta[i] of the combined inflow of i that leaves with the permeate, and
// then lets the exchanger calculate; afterwards "stageCut" = sum lambda_i theta_i, the
// permeate flow over the total feed flow. The membrane area is the exchanger's "A"; the
// exchanger holds its solid temperature ("Ts" mode) and exchanges almost no heat
// (U = 0.01 W/(m2*K) on both couples, at the outlets' approaches: MTDoption "CSTR"). The solid, at
// which the exchanger books the permeated gas's enthalpy, follows the retentate feed's temperature
// (the sweep's when only the sweep flows) unless TsSet carries the input flag of a value set by a
// caller: without heat input the outlets then leave between the inlets' temperatures.
//
// The permeation law, the only difference between the kinds, comes from the derived class
// (Membrane22Rtsc: compositions of the feeds; Membrane22Linear: linear averages of inlet
// and outlet compositions, closed at the estimate "stageCutEst").
//
// Without feed flow the fractions fall back to 0.5 and the factors and lambda are 0, with
// a warning. Options giving fewer than two couples or no multi-reaction are refused at
// construction; a non-positive permeate-side pressure at mid-drop is recorded as an error
// naming it (go then leaves with nothing changed; pre_calculate called alone throws it).
// go first records an error for every input that is not a finite number in its range (the
// exchanger's, the permeances, the feeds' flows, temperatures and pressures) and then
// leaves with nothing changed.
// go ends by judging the outlets against the laws: a transfer that the cap scaled below the
// law's moves, or streams whose entropy falls beyond the heat the solid gives off, is the
// unit's error, naming the factor or the loss.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "membranes/MembraneShared.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/units/MultiExchanger.h"

class MultiReactionTransfer;

class Membrane22 : public MultiExchanger, protected MembraneShared {
public:
  ~Membrane22() override;

  void go(Calculatable::SolutionMode mode, int level) override;
  // The exchanger's residuals with each backward-permeating component (one that moves from
  // the permeate side to the retentate) booked at the sweep inlet's temperature, the side it
  // leaves, instead of the solid's; see the definition.
  int calculateResidualsLocal() override;
  // The transfer fractions, pressure drops, pressure ratio, total feed and mean feed
  // temperature from the current inputs and the two inlet streams.
  void pre_calculate();
  // "stageCut" from lambda and the transfer fractions.
  void post_calculate();

  std::vector<Quantity> permeance;
  Quantity deltaPretentate;
  Quantity deltaPpermeate;
  Quantity Tavg;
  Quantity stageCut;
  Quantity delta;
  Quantity N;
  std::vector<Quantity> permeationFactor;
  std::vector<Quantity> lambda;
  // The exchanger's first multi-reaction; owned by the exchanger.
  MultiReactionTransfer* transfer = nullptr;

protected:
  // The state of one component at the two inlets, in the law's notation.
  struct Feeds {
    Value nR, nP;    // total flows of the retentate feed and the sweep, kmol/s
    Value nRi, nPi;  // flows of component i
    Value xRi, xPi;  // mole fractions of component i
    Value phi;       // permeation factor of i
    Value lambda;    // (nRi + nPi) / N
  };

  // name: the derived class's type name, for the call trail and the log lines.
  Membrane22(std::string_view name, Orvan::Persistency::Defaults defaults, uint32_t id,
             Persistency* store, Persistent* parent, Persistent* root);
  // The options with two couples, one multi-reaction and the transfer as its type, each
  // added only where the caller set nothing.
  static Orvan::Persistency::Defaults withOptions(Orvan::Persistency::Defaults defaults);
  // The rest of construction, run by the derived constructor once its own members exist:
  // registration (estimate, when given, right after "permeance"), the settings on the
  // exchanger, the flags, the port synonyms and the transfer.
  void complete_(Quantity* estimate);
  // The exchanger's inputs, the permeances and the flows, temperatures and pressures of
  // both feeds: each one outside its range is recorded as an error naming it; false then.
  bool membraneInputsAccepted_(const std::string& function);
  // Puts the derived law's estimate, where it has one that the law cannot take, back to
  // its start; run before the checks.
  virtual void startEstimate_(const std::string&) {}
  // The stage's outlets against its laws, each break recorded as one error: a transfer that
  // the cap scaled below the permeation law's moves (a side would give more than it holds)
  // is no answer of the law, whose remedy is a smaller stage; streams whose entropy falls
  // beyond the heat the module gives off are no permeation's.
  void checkLaws_(const std::string& function);
  // How far below 1 the transfer's factor lies before the stage counts as capped: the
  // rounding of a law that takes a side's whole flow of a component.
  static constexpr double cappedBelow = 1e-9;
  // Checks of the derived law, with the new pressure ratio, before anything is written.
  virtual void checkInputs_(const std::string& function, const Value& ratio) const;
  // theta[i] of a component that the feeds carry (nRi + nPi > 0), with N > 0.
  virtual Value theta_(const Feeds& feeds) const = 0;
  // The stage-cut estimate the law works at, logged before the fractions; null without one.
  virtual const Value* estimate_() const { return nullptr; }

  // Whether the last pre_calculate put a component through the law: the retentate feed
  // flows and carries it, and it permeates. Otherwise every fraction is a no-flux share,
  // whatever the estimate.
  bool lawActs_ = false;
};
