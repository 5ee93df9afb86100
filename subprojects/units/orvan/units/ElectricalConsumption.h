#pragma once
// The electrical side of a motor-driven unit: "cosphi", electrical power "We", voltage "V"
// and the current "i" drawn from a balanced three-phase supply, I = P / (sqrt(3) U cos phi).
// A mixin on the unit's one (virtual) Model: the unit computes "We" in its own calculation
// and then calls calculateElectricalConsumption.
#include <cstdint>

#include "orvan/core/Model.h"
#include "orvan/persistency/Quantity.h"

class ElectricalConsumption : public virtual Model {
public:
  ElectricalConsumption(Orvan::Persistency::Defaults defaults, uint32_t id,
                        Persistency* persistency, Persistent* parent, Persistent* root);
  void setup() override;
  ~ElectricalConsumption() override;

  // Sets "i" from "We", "V" and "cosphi"; the level is not read. A supply of zero
  // "V" x "cosphi" has no current: an error is recorded on the unit and "i" is kept.
  void calculateElectricalConsumption(int level);

  Quantity cosphi;
  Quantity We;
  Quantity V;
  Quantity i;
};
