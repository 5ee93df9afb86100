#pragma once
// Biogas upgrading in a two-step cascade fed at low pressure, the second permeate
// recycled. The raw biogas FEED joins the recycle PERMB in MIX; the two-stage train COMPR
// compresses the mixture into GMA (its condensate HIGHPLIQ leaves); GMA's permeate PERMA
// leaves, its retentate feeds GMB; GMB's retentate RETEB is the upgraded gas, the report's
// product, and its permeate PERMB returns to MIX. The recycle is torn at PERMB.
//
// GMA and GMB are of the type the option "typeX" names, one of the enumerator
// "MembraneType1" ("MembraneMulti12<Membrane12Rtsc>" when absent or empty); another value
// is refused before any child exists. User equations share the total area A in the ratio
// areaRatio (GMB's area over GMA's) and give both modules' CH4 permeance from their CO2
// permeance and the selectivity alfa. A single one-feed module leaves its stage-cut
// estimate to its flowsheet: the plant closes it with one more equation per module.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "multistage/StageDriving.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class Yelmask2010Fig2 : public virtual Model,
                        public FlowSheet,
                        public Orvan::Multistage::OwnStarts {
public:
  static constexpr std::string_view typeName = "Yelmask2010Fig2";
  static const std::string type_;

  Yelmask2010Fig2(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                  Persistent* parent, Persistent* root);
  ~Yelmask2010Fig2() override;

  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  int sequential() override;
  void setup() override;
  // The recycle's first guess on PERMBbis and the starts of the areas and methane permeances.
  void putOwnStarts() override;
  // FlowSheet::calculate; where it ends with an error, once more from a new plant's start
  // (Orvan::Multistage::calculateRestarting).
  void calculate(int level) override;
  // FlowSheet::go, whose Newton solve starts from numbers without the derivatives that the
  // solves of its passes left.
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }

  String typeX;
  Quantity A;
  Quantity areaRatio;
  Quantity alfa;
  std::vector<Quantity> recovery;
  std::vector<Quantity> purity;
  Quantity power;
  Quantity specificPower;
};
