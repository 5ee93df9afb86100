#pragma once
// The biogas plant with two-step upgrading: the divider TEE sends the share "splitToIce" of
// the clean biogas (BiogasClean) to the gas engine ICE (BiogasCleanICE) and the rest to the
// mixer MIX (BiogasCleanGM); MIX adds the second module's permeate PERMB (the recycle) and
// feeds the two-stage intercooled train COMPR (LOWP), whose gas HIGHP feeds the module GMA
// and whose condensate HIGHPLIQ leaves. GMA's permeate PERMA, the purge, burns in the
// engine with the biogas share and the air AirToICE; its retentate RETEA feeds GMB, whose
// retentate RETEB is the upgraded biogas. The loop is torn at PERMB, which set-up seeds
// with 2.5 kmol/h (90 % CO2, 10 % CH4) at 1 bar and 298.15 K.
//
// Nine equations tie the units to the plant's design inputs: the total area "A" split
// between GMA and GMB in the ratio "areaRatio" (GMB over GMA), both methane permeances at
// the CO2 permeance over "alfa", the divider's first share at "splitToIce", both permeate
// sides and the clean biogas at "Pin", and the train's discharge pressure moved until
// RETEB is at "Pout". The report: per component the recovery into RETEB against the
// membranes' fresh feed BiogasCleanGM ("recoveryMembrane") and against all the clean
// biogas ("recoveryTotal"), RETEB's mole fractions ("purity", not checked), the train's
// and the engine's power and their difference, the train's energy per kmol of upgraded
// biogas and the biogas's thermal power on its lower heating value. Quotients are
// unguarded: a component absent from a feed gets 0/0.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "multistage/StageDriving.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"

class Upgrading : public virtual Model, public FlowSheet, public Orvan::Multistage::OwnStarts {
public:
  static constexpr std::string_view typeName = "Upgrading";
  static const std::string type_;

  Upgrading(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root);
  ~Upgrading() override;

  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  int sequential() override;
  void setup() override;
  // The recycle's first guess on PERMBbis and the starts of the values its equations set.
  void putOwnStarts() override;
  // FlowSheet::calculate; where it ends with an error, once more from a new plant's start
  // (Orvan::Multistage::calculateRestarting).
  void calculate(int level) override;
  const std::string& type() const override { return type_; }

  // The thermal power, W, of the child stream `tag` on the basis of its lower heating value.
  Value lhvPower(const std::string& tag);

  Quantity A;
  Quantity areaRatio;
  Quantity alfa;
  Quantity Pin;
  Quantity Pout;
  Quantity splitToIce;
  Quantity LHVin;
  std::vector<Quantity> recoveryMembrane;
  std::vector<Quantity> recoveryTotal;
  std::vector<Quantity> purity;
  Quantity powerConsumption;
  Quantity powerProduced;
  Quantity power;
  Quantity specificPower;
};
