#pragma once
// A unit that copies its inlet stream into every connected outlet: the outflow is the
// inflow times the number of outlets. It states the material it creates as its own mass
// and energy balance, so that the balance check of the flowsheet accounts for it.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/core/Connectivity.h"

class Multiplier : public Connectivity {
public:
  static constexpr std::string_view typeName = "Multiplier";
  static const std::string type_;

  Multiplier(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
             Persistent* parent, Persistent* root);
  ~Multiplier() override;

  ObjectiveNleAd* objectiveFunction() override { return nullptr; }
  void initializeNonPersistents() override {}
  void calculate(int level) override;
  // (1 - outlets) times the inlet's mass flow, kg/s; 0 without a stream on "in1".
  Value massBalance() const override;
  // (1 - outlets) times the inlet's enthalpy flow, W; 0 without a stream on "in1".
  Value energyBalance() const override;
  void setup() override {}
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }
};
