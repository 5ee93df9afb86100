#pragma once
// The reference biogas plant: all the clean biogas (BiogasClean) burns with air (AirToICE)
// in the gas engine ICE, whose flue gas (FlueGas) leaves the plant. One equation sets the
// air's mass flow so that the flue gas keeps 1 % oxygen by mass; the 10000 kg/h of the
// set-up only starts it. The report: the biogas's thermal power on the basis of its lower
// heating value, "LHVin", and the engine's electric yield on it, "etaLhv" = ICE.We /
// "LHVin" (unguarded: a biogas without methane gives the IEEE quotient by zero).
#include <cstdint>
#include <list>
#include <string>
#include <string_view>

#include "multistage/StageDriving.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"

class Benchmark : public virtual Model, public FlowSheet, public Orvan::Multistage::OwnStarts {
public:
  static constexpr std::string_view typeName = "Benchmark";
  static const std::string type_;

  Benchmark(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
            Persistent* parent, Persistent* root);
  ~Benchmark() override;

  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  void setup() override;
  // The start of the air flow, which its equation sets: 10,000 kg/h.
  void putOwnStarts() override;
  // FlowSheet::calculate; where it ends with an error, once more from a new plant's start
  // (Orvan::Multistage::calculateRestarting), with at least the air that burns the biogas's
  // methane and leaves 1 % oxygen by mass.
  void calculate(int level) override;
  const std::string& type() const override { return type_; }

  // The thermal power, W, of the child stream `tag` on the basis of its lower heating value.
  Value lhvPower(const std::string& tag);

  Quantity LHVin;
  Quantity etaLhv;

private:
  // Raises the air flow to that of complete combustion of the biogas's methane with 1 %
  // oxygen left by mass, where it lies below.
  void startAir_();
};
