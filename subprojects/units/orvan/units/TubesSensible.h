#pragma once
// The tube side of an exchanger whose process fluid (side 1) only heats up or cools down.
// Every calculation writes the process-side coefficient "U1" from a Nusselt number by the
// correlation that "correlation" names ("PetukhovKirilov", the default, "DittusBoelter" or
// "SiederTate"), one warning for each validity limit the operating point breaks (limits
// exclusive), and the frictional, gravitational and total pressure drops. Velocity,
// density and flow come from the process inlet, viscosity, conductivity and heat capacity
// from the outlet's "Lphase", else "Xphase", else "Tphase".
//
// Refusal: a "correlation" other than the three names is an ErrorBrowsing naming the text,
// before any variable is written. "deltaP_A1" is reported but never computed.
#include <cstdint>

#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"
#include "orvan/units/ShellAndTube.h"

class TubesSensible : public virtual ShellAndTube {
public:
  TubesSensible(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                Persistent* parent, Persistent* root);
  ~TubesSensible() override;

  // "U1" and the variables below outputs, "f" excepted.
  void setup() override;
  void preCalculate() override;

  Quantity Re_1;
  Quantity Pr_1;
  Quantity f;
  Quantity Nu_1;
  Quantity v_1;
  Quantity deltaP_A1;
  Quantity deltaP_G1;
  Quantity deltaP_F1;
  Quantity deltaP_1;
  Quantity rho1;
  String correlation;
};
