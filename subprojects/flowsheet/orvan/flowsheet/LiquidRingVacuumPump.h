#pragma once
// A liquid-ring vacuum pump as a flowsheet: the gas from the vacuum side "S01" ("in1") meets
// the cooled ring liquid in "MIX1" and is flashed adiabatically in "DRUM1"; its vapour is
// compressed by "COMPRV" and its liquid pumped by "COMPRL" to the discharge pressure "P";
// both are recombined with the make-up liquid "S00" ("in2") in "MIX2" and flashed
// adiabatically in "DRUM2" at P (the make-up taken to P without work: a liquid, a few watts).
// The vapour leaves as "S04" ("out1"); the liquid is divided by "TEE" into the purge "S06"
// ("out2", the fraction "purge") and the ring circulation, which "HX" cools to "T" and which
// returns to MIX1 through the torn stream "S08" / "S08bis".
//
// Results after every pass: "cr", the discharge pressure over the pressure of the stream on
// inlet 0 (so a pump on its own, without that stream, fails with "the inlet is not
// connected"), and "We", the power COMPRV and COMPRL take (the liquid pump books its own
// with the sign of its pressure drop, inlet less outlet: We is COMPRV's less COMPRL's). Solved sequentially only, at most 100
// passes, the ring loop by secant steps to a tolerance of 1e-9. The ring liquid starts as
// 5000 kg/h of water when the component list holds "H2O", else of its first component, at
// P; after the first pass the cut owns its pressure. Without gas flow on "in1" a warning
// says that nothing is compressed.
// P and T must be positive and purge lie in (0, 1]: else an error on the pump names the
// input and the pump calculates nothing, before any unit is written. Every option reaches
// all units and streams.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"

class InputCheck;

class LiquidRingVacuumPump : public FlowSheet {
public:
  static constexpr std::string_view typeName = "LiquidRingVacuumPump";
  static const std::string type_;

  LiquidRingVacuumPump(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                       Persistent* parent, Persistent* root);
  ~LiquidRingVacuumPump() override;

  // Refuses a bad input of its own before any pass: an error on the unit naming it, and
  // nothing calculated; otherwise the flowsheet's solution.
  void go(Calculatable::SolutionMode mode, int level) override;
  // P, T and purge checked, then into the units and the torn ring liquid; COMPRL at the
  // temperature of DRUM1's liquid.
  void pre(Calculatable::SolutionMode mode, int level) override;
  // cr and We.
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator&) override {}
  int sequential() override { return 100; }
  bool supportsSimultaneous() override { return false; }
  // The units' configurations, the first ring liquid, and the tear of S08.
  void setup() override;
  const std::string& type() const override { return type_; }

  Quantity P;
  Quantity T;
  Quantity purge;
  Quantity cr;
  Quantity We;

private:
  // The checks of the unit's own inputs, run by go and again by pre.
  void checkInputs_(InputCheck& check);
  void build_(const Orvan::Persistency::Defaults& defaults);
};
