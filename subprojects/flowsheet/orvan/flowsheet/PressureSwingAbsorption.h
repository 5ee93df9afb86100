#pragma once
// Hydrogen purification by pressure-swing absorption: the separator "SEPARATOR" divides the
// feed "S01" ("in1") into the hydrogen product "S02" ("out1", "h2") and the offgas "S03", which
// the flash drum "F2" brings to 1 atm + 2 psi and 313.15 K ("S04", "out2", "offgas").
//
// Before every pass the split of the product row is derived from "recovery" (given when
// "option" is "fixed", computed from the feed pressure when it is "calculated") and "purity":
// hydrogen gets the recovery, each of H2O, N2, O2, CH4, CO and CO2 the fraction that makes the
// product's hydrogen fraction equal to the purity (0 for a feed of pure hydrogen). The seven
// names, the purity, which must lie in (0, 1], and a fixed recovery, which must lie in
// [0, 1], are checked before anything is changed; a bad value is recorded on the unit by name.
// After every pass a feed outside 1 atm + 50..300 psi, 277.15..323.15 K or 0.25..0.99999 of
// hydrogen is recorded as a warning. Every option reaches both units and the four streams.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class InputCheck;

class PressureSwingAbsorption : public FlowSheet {
public:
  static constexpr std::string_view typeName = "PressureSwingAbsorption";
  static const std::string type_;

  PressureSwingAbsorption(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                          Persistent* parent, Persistent* root);
  ~PressureSwingAbsorption() override;

  // Refuses a bad input of its own before any pass: an error on the unit naming it, and
  // nothing calculated; otherwise the flowsheet's solution.
  void go(Calculatable::SolutionMode mode, int level) override;
  // The separator's and the offgas flash's settings, the recovery and the split.
  void pre(Calculatable::SolutionMode mode, int level) override;
  // The warnings on the feed.
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator&) override {}
  // Every child's setup, so that F2 binds its reactions.
  void setup() override;
  const std::string& type() const override { return type_; }
  // The hydrogen product north, the offgas south, everything else west.
  PortLocation locationFromPort(std::string port) const override;

  Quantity recovery;
  Quantity purity;
  String option;

private:
  // The checks of the unit's own inputs, run by go and again by pre.
  void checkInputs_(InputCheck& check);
  void build_(const Orvan::Persistency::Defaults& defaults);
};
