#pragma once
// Post-combustion CO2 capture from a power plant's flue gas with one free-flow multi-stage
// membrane module and no permeate sweep: the blower C1 ("Compressor") raises the flue gas
// FEED (13 % CO2, 87 % N2, 20.5 kmol/s at 1 bar and 293.15 K) to 1.1 bar for the module GM
// ("MembraneMulti12<Membrane12Cstr>", 6.8 km2); the vacuum pump C2 (a three-stage
// intercooled train) draws the permeate off at 0.245 bar, its intercoolers condensing
// water; the retentate RETENTATE leaves the plant. Report after every pass: recovery and
// purity of each component in RETENTATE, the blower's and the pump's electric power and
// their sum.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"

class Tovrin2010Fig7a : public virtual Model, public FlowSheet {
public:
  static constexpr std::string_view typeName = "Tovrin2010Fig7a";
  static const std::string type_;

  Tovrin2010Fig7a(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                  Persistent* parent, Persistent* root);
  ~Tovrin2010Fig7a() override;

  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator&) override {}
  void setup() override;
  // FlowSheet::calculate; where it ends with an error, once more from a new plant's start
  // (Orvan::Multistage::calculateRestarting).
  void calculate(int level) override;
  const std::string& type() const override { return type_; }

  std::vector<Quantity> recovery;
  std::vector<Quantity> purity;
  Quantity powerC1;
  Quantity powerC2;
  Quantity power;
};
