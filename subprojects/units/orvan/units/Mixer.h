#pragma once
// A unit that joins any number of inlet streams into one outlet stream "out1" and lets the
// outlet flash itself. The outlet holds the summed material of the flowing inlets at the
// lowest of their pressures; its temperature comes from its own flash, an enthalpy flash
// (adiabatic mixing) when its phases carry properties, else a flash at its own "T" (the
// mixed inlets' "Tavg" while "T" still holds its initial 298.15 K). Without a flowing inlet
// a calculation puts the outlet at the mixture its inlets would bring (holdInletsMixture)
// and flashes it at the mixing's 298.15 K and 101325 Pa, whatever it held before.
//
// No equations of its own: in a simultaneous solution it contributes the outlet stream's
// flash equations. Inlets of another representation than the outlet are refused with
// ErrorRunTime before the outlet changes; an inlet whose "P" or "T" is not positive or whose
// flow is not finite is named in an error on the unit, which then changes nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/core/Connectivity.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"

class Mixer : public Connectivity {
public:
  static constexpr std::string_view typeName = "Mixer";
  static const std::string type_;

  Mixer(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
        Persistent* root);
  ~Mixer() override;

  // The flash system of the stream on "out1"; null while nothing is connected there.
  ObjectiveNleAd* objectiveFunction() override;
  void initializeNonPersistents() override {}
  void calculate(int level) override;
  void setup() override {}
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }

  // Iteration count of the outlet flash of the last sequential calculation; -1 until then.
  Integer NITER;
  Quantity Tavg;
};
