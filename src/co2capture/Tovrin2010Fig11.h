#pragma once
// Post-combustion CO2 capture in three vacuum membrane steps. The flue gas S01 joins the
// recycle S04A in MIX; the train C1 compresses it to 2.2 bar into GM1. GM1's permeate is
// drawn by the vacuum train C3 and delivered at 25 bar to the recompressor C4 (50 bar) and
// the condenser COND (253.15 K, no pressure drop): its liquid S07 is the captured CO2, its
// vapour S08 feeds GM3, whose permeate S09 returns to C4 and whose retentate S10 leaves.
// GM1's retentate feeds GM2; GM2's permeate is drawn by the vacuum train C2 and returned at
// 1 bar to MIX; GM2's retentate S05 is the cleaned flue gas, the report's product.
//
// The two recycles are torn at S04 (into C2) and S09 (into C4). The three module areas are
// not inputs: user equations share the total area A by the fractions k1 = 1 - k2 - k3, k2
// and k3, so they always add up to A. The report's recovery is the share of each feed
// component that does not leave with S05 (one minus product over feed).
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "multistage/StageDriving.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"

class Tovrin2010Fig11 : public virtual Model,
                        public FlowSheet,
                        public Orvan::Multistage::OwnStarts {
public:
  static constexpr std::string_view typeName = "Tovrin2010Fig11";
  static const std::string type_;

  Tovrin2010Fig11(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                  Persistent* parent, Persistent* root);
  ~Tovrin2010Fig11() override;

  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  void setup() override;
  // The recycles' first guesses on the torn copies and the module areas' and k1's starts.
  void putOwnStarts() override;
  // FlowSheet::calculate; where it ends with an error, once more from a new plant's start
  // (Orvan::Multistage::calculateRestarting).
  void calculate(int level) override;
  const std::string& type() const override { return type_; }

  Quantity A;
  Quantity k2;
  Quantity k3;
  std::vector<Quantity> recovery;
  std::vector<Quantity> purity;
  Quantity power;
  Quantity k1;
};
