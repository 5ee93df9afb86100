#pragma once
// The two closing vertices of every flowsheet: "source", from which every stream entering the
// flowsheet leaves (feeds and torn copies), and "sink", into which every stream leaving it
// goes (products and torn streams). Calculating the source calculates its outlet streams, so
// every feed has a known state before the units downstream run; the sink only marks itself
// calculated. A feed of a nested flowsheet whose external inlet is connected is skipped: the
// enclosing flowsheet's stream provides its state.
//
// The balance a terminator reports is its own net flow (negative for the source, positive for
// the sink), so the flows crossing the flowsheet's boundary are no imbalance of it.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/core/Connectivity.h"

class Terminator : public Connectivity {
public:
  static constexpr std::string_view typeName = "Terminator";
  static const std::string type_;

  // The tag must be "source" or "sink", else ErrorConnectivity; the port limits follow from
  // the tag, also over values restored from a store.
  Terminator(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
             Persistent* parent, Persistent* root);
  ~Terminator() override;

  ObjectiveNleAd* objectiveFunction() override { return nullptr; }
  void initializeNonPersistents() override {}
  void calculate(int level) override;
  void setup() override {}
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }
  // The limits follow from the tag again after stored values were read.
  void readParameters(Persistency* store) override;
  Value massBalance() const override;
  Value energyBalance() const override;

private:
  void setLimits_();
};
