#pragma once
// The kernel's testing flowsheet for membrane models with two inlets and two outlets, the
// default case of the kernel ("Test2<Membrane22Rtsc>"): one membrane unit "GM" of the
// registered type named by "typeT" (an option of the enumerator "MembraneType2", checked
// before the unit is built), fed on the retentate side by "FEED" and on the permeate side
// by the sweep "PERMEATESWEEP", with the products "PERMEATE" and "RETENTATE". The twin of
// Test with these differences: the default unit Membrane22Rtsc, the ports retein, permin,
// reteout and permout, the sweep (0.0001 kmol/s of CO2 at 1.2 bar and 333.15 K), a feed at
// 343.15 K, no permeate pressure input, the recovery's denominator feed plus sweep, the
// stage-cut equation for Membrane22Linear only, and its own number of sequential passes
// (at least 5, or what a nested flowsheet unit asks for).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class Test2 : public virtual Model, public FlowSheet {
public:
  static constexpr std::string_view typeName = "Test2";
  static const std::string type_;

  Test2(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
        Persistent* root);

  // A two-feed module's stage-cut estimates left at or beyond 0 or 1 by an earlier
  // calculation start again from the module's own start, then the flowsheet calculates.
  void calculate(int level) override;
  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode mode, int level) override;
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  int sequential() override;
  void setup() override;
  const std::string& type() const override { return type_; }

  String typeT;
  std::vector<Quantity> recovery;
  std::vector<Quantity> purity;
};
