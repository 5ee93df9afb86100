#pragma once
// Biogas upgrading in two membrane steps without recycle. The raw biogas FEED is
// compressed by the train C1 into MODULE1; MODULE1's permeate is compressed again by C2
// into MODULE2; the retentates of both modules join in MIX as the product RETENTATES.
// MODULE2's permeate and the trains' condensates leave the plant.
//
// The total area A is shared by the fraction k1: user equations give MODULE1 k1 * A and
// MODULE2 k2 * A with k2 = 1 - k1, so the module areas set at set-up are only a start.
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "multistage/StageDriving.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"

class Pelgo2010Fig6b : public virtual Model, public FlowSheet, public Orvan::Multistage::OwnStarts {
public:
  static constexpr std::string_view typeName = "Pelgo2010Fig6b";
  static const std::string type_;

  Pelgo2010Fig6b(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                 Persistent* parent, Persistent* root);
  ~Pelgo2010Fig6b() override;

  // The flowsheet's calculation; where it fails, once more from the modules' first
  // estimates (see the .cc).
  void calculate(int level) override;
  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  void setup() override;
  // The starts of k2 and the module areas, which its equations set.
  void putOwnStarts() override;
  const std::string& type() const override { return type_; }

  Quantity A;
  Quantity k1;
  std::vector<Quantity> recovery;
  std::vector<Quantity> purity;
  Quantity powerC1;
  Quantity powerC2;
  Quantity power;
  Quantity k2;
};
