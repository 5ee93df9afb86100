#pragma once
// The kernel's testing flowsheet for membrane models with one inlet and two outlets: one
// membrane unit "GM" of the registered type named by the option "typeT" (an option of the
// enumerator "MembraneType1", checked before the unit is built), fed by "FEED" from the
// source, with the products "PERMEATE" and "RETENTATE" to the sink. setup puts the unit
// into one reference situation (permeances 100, 10/3, 150 and 2 GPU for CO2, CH4, H2O and
// N2, permeate at 1.2 bar, 20 m2, a retentate drop of 0.5 bar) with a feed of 0.001 kmol/s
// at 6.5 bar and 333.15 K (CH4 0.6, CO2 0.34, H2O 0.058, N2 0.001, O2 0.001). After every
// pass, per component, "recovery" is the retentate's share of the feed flow and "purity"
// the retentate's molar fraction; a purity outside [0, 1] by more than the machine epsilon
// is recorded as an error of the flowsheet. The single modules Membrane12Rtsc and
// Membrane12Cstr leave their stage-cut estimate open: the flowsheet closes it with the
// equation stageCutEst = stageCut.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class Test : public virtual Model, public FlowSheet {
public:
  static constexpr std::string_view typeName = "Test";
  static const std::string type_;

  Test(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
       Persistent* root);

  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  void setup() override;
  const std::string& type() const override { return type_; }

  String typeT;
  std::vector<Quantity> recovery;
  std::vector<Quantity> purity;
};
