#pragma once
// The liquid pump "Pump": a flash drum (its pressure settings give the outlet pressure and
// "deltaP") that adds the hydraulic power of an incompressible liquid, "Wf" = "deltaP" x
// mass flow / "rho", the shaft power "Wm" = "Wf" / "etaM", the electrical power "We" =
// "Wm" / "etaE" and the current of its electric drive. "cr" is the outlet pressure over
// the lowest flowing inlet pressure. Shaft and electrical power stay out of the energy
// balance, which is the drum's "duty" while material flows.
//
// With no inlet connected the drum's error stands and nothing else is computed; without
// material flow the powers and the current are 0. "etaM" and "etaE" outside (0, 1] join the
// drum's refused inputs (errors naming them); a refused calculation computes no power.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/persistency/Quantity.h"
#include "orvan/units/ElectricalConsumption.h"
#include "orvan/units/FlashDrum.h"

class Pump : public ElectricalConsumption, public FlashDrum {
public:
  static constexpr std::string_view typeName = "Pump";
  static const std::string type_;

  Pump(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
       Persistent* root);
  ~Pump() override;

  void setup() override;
  void calculate(int level) override;
  void go(Calculatable::SolutionMode mode, int level) override;
  const std::string& type() const override { return type_; }
  Value energyBalance() const override;

  Quantity etaM;
  Quantity etaE;
  Quantity rho;
  Quantity Wf;
  Quantity Wm;
  Quantity cr;

protected:
  // The drum's inputs and the two efficiencies.
  void checkInputs_(InputCheck& check) const override;
};
