#pragma once
// Separates the vapour phase of the inlet ("out1", synonym "vapor") from all other phases
// ("out2", synonym "condensate"), both at the inlet's temperature and pressure and left
// ready for their own enthalpy flash. The condensate's phase fractions are the inlet's,
// renormalised to the vapour-free rest; a condensate of several phases carries in its total
// the summed enthalpy of the phases it receives, weighed by those fractions. revert() rebuilds the
// inlet from the two outlets (used by the flash degasser after a restore).
//
// Unconnected ports raise ErrorConnectivity; an inlet or vapour outlet without a vapour
// phase, or a condensate lacking the phase index of an inlet phase, is recorded as an error
// on the unit before any stream changes.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/core/Connectivity.h"

class Stream;

class Degasser : public Connectivity {
public:
  static constexpr std::string_view typeName = "Degasser";
  static const std::string type_;

  Degasser(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root);
  ~Degasser() override;

  ObjectiveNleAd* objectiveFunction() override { return nullptr; }
  void initializeNonPersistents() override {}
  void calculate(int level) override;
  void setup() override {}
  void go(Calculatable::SolutionMode mode, int level) override;
  // The inverse of go: T and P from the vapour outlet, phases from the outlets with their
  // shares of the summed outlet flow (kept as they are when that sum is 0), total phase the
  // sum of the outlets' total phases.
  void revert();
  // "out1" north, "out2" south, anything else west.
  PortLocation locationFromPort(std::string port) const override;
  const std::string& type() const override { return type_; }

private:
  // Empty when the streams suit the unit, else the reason.
  std::string unsuitable_(const Stream& in, const Stream& vapour, const Stream& condensate) const;
};
