#pragma once
// A unit that passes the inlet at position "selectedInlet" (0 is "in1") to its outlet; the
// other inlets leave the system here, which the unit states as its own mass and energy
// balance. A position that is negative or beyond the connected inlets is recorded as an
// error on the unit, which then changes no stream.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/core/Connectivity.h"
#include "orvan/persistency/Integer.h"

class Selector : public Connectivity {
public:
  static constexpr std::string_view typeName = "Selector";
  static const std::string type_;

  Selector(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root);
  ~Selector() override;

  ObjectiveNleAd* objectiveFunction() override { return nullptr; }
  void initializeNonPersistents() override {}
  void calculate(int level) override;
  void setup() override {}
  void go(Calculatable::SolutionMode mode, int level) override;
  // Mass flow of the connected inlets that are not passed on, kg/s.
  Value massBalance() const override;
  // Enthalpy flow of the connected inlets that are not passed on, W.
  Value energyBalance() const override;
  const std::string& type() const override { return type_; }

  Integer selectedInlet;
};
