#pragma once
// Post-combustion CO2 capture with a recycled sweep: the blower C1 (a three-stage
// intercooled train, its condensate FEED1A leaving the plant) feeds the flue gas to the
// counter-current module GM on its retentate side; the vacuum pump C2 (three-stage train)
// draws the permeate off; the divider TEE sends 8 % of the retentate through the valve V
// (a flash to 0.27 bar without duty) back to the module's permeate inlet as sweep, the rest
// (RETENTATE1) leaves the plant. The sweep loop is torn at PERMEATESWEEP1, which set-up
// seeds with 5 kmol/s (5 % CO2, 95 % N2) at 0.27 bar; the report's product is the module's
// whole retentate RETENTATE, ahead of the divider.
//
// The module's type is the option "typeX", one of the enumerator "MembraneTypeCounterFlow"
// ("MembraneMulti22RtscCounterflow" when absent or empty); another value is refused before
// any child exists. The plant asks for as many sequential passes as its module does
// (stages + stages/2), at least 5.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "multistage/StageDriving.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class Tovrin2010Fig7b : public virtual Model,
                        public FlowSheet,
                        public Orvan::Multistage::OwnStarts {
public:
  static constexpr std::string_view typeName = "Tovrin2010Fig7b";
  static const std::string type_;

  Tovrin2010Fig7b(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                  Persistent* parent, Persistent* root);
  ~Tovrin2010Fig7b() override;

  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator&) override {}
  int sequential() override;
  void setup() override;
  // The sweep loop's first guess on the torn copy PERMEATESWEEP1bis.
  void putOwnStarts() override;
  // FlowSheet::calculate; where it ends with an error, once more from a new plant's start
  // (Orvan::Multistage::calculateRestarting).
  void calculate(int level) override;
  const std::string& type() const override { return type_; }

  String typeX;
  std::vector<Quantity> recovery;
  std::vector<Quantity> purity;
  Quantity powerC1;
  Quantity powerC2;
  Quantity power;
};
