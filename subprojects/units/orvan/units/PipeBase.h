#pragma once
// The geometry of a straight pipe, a mixin for a unit: outer diameter "de", wall thickness
// "s", length "L", elevation of the outlet above the inlet "h" (negative when descending) and
// wall roughness "eps" as inputs; internal diameter "di", cross-section "At", inclination
// "theta" (radians, positive when ascending), relative roughness "ed" and volume "V" derived
// by preCalculate. The members are variables of the inheriting unit. Nothing is validated
// here: the unit refuses geometry its calculation cannot take.
#include <cstdint>

#include "orvan/core/Model.h"
#include "orvan/persistency/Quantity.h"

class PipeBase : public virtual Model {
public:
  PipeBase(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root);
  ~PipeBase() override;

  // Flags the four inputs as inputs and the five derived members as outputs; "eps" is left
  // as it is.
  void setup() override;
  // The derived members from the inputs, in Value arithmetic so that they carry the inputs'
  // derivatives into a simultaneous solution.
  void preCalculate();

  Quantity de;
  Quantity s;
  Quantity L;
  Quantity h;
  Quantity eps;
  Quantity di;
  Quantity At;
  Quantity theta;
  Quantity ed;
  Quantity V;
};
