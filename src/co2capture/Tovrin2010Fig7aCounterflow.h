#pragma once
// The plant of Tovrin2010Fig7a with a counter-current multi-stage module: the blower C1
// ("Compressor") feeds the flue gas to the module GM on its retentate side ("retein"); a
// small dummy sweep PERMEATESWEEP (0.01 kmol/s, half CO2, half N2, at 0.27 bar) fills its
// permeate inlet ("permin"); the vacuum pump C2 draws the permeate off ("permout"); the
// retentate RETENTATE ("reteout") leaves the plant and is the report's product.
//
// The module's type is the option "typeX", one of the enumerator "MembraneTypeCounterFlow"
// ("MembraneMulti22RtscCounterflow" when absent or empty); another value is refused before
// any child exists, since a plant or another unit would otherwise be built as the module.
// The plant asks for as many sequential passes as its module does (stages + stages/2),
// at least 5.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class Tovrin2010Fig7aCounterflow : public virtual Model, public FlowSheet {
public:
  static constexpr std::string_view typeName = "Tovrin2010Fig7aCounterflow";
  static const std::string type_;

  Tovrin2010Fig7aCounterflow(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                             Persistent* parent, Persistent* root);
  ~Tovrin2010Fig7aCounterflow() override;

  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator&) override {}
  int sequential() override;
  void setup() override;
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
