#pragma once
// The tube side of a vertical thermosiphon reboiler: the process fluid (side 1) boils in
// the tubes. Every calculation writes the process-side coefficient "U1" by the flow-boiling
// correlation of Gungor and Winterton (a Dittus-Boelter coefficient of the liquid alone,
// enhanced by a convective factor, plus Cooper's nucleate pool-boiling coefficient damped
// by a suppression factor; the critical pressure of the inlet mixture from mole-fraction
// means of the components' critical constants) and the tube-side pressure drop: two-phase
// friction by Lockhart-Martinelli with Chisholm's constants, acceleration, and a liquid
// head equal to the tube length (it sets the elevation "h" to "L").
//
// The process outlet must be a two-phase stream with "Tphase", "Vphase" and "Lphase"; of
// the inlet only "T", "P" and "Tphase" are read.
//
// Where the correlation cannot be evaluated (a negative utility duty, whose flux has no
// real powers; an outlet without liquid; no inlet component for the critical means) the
// condition is recorded as an error on the rating and "U1" is set to 0, so that no NaN
// reaches "U"; the other results stay as computed.
#include <cstdint>

#include "orvan/persistency/Quantity.h"
#include "orvan/units/ShellAndTube.h"

class TubesBoiling : public virtual ShellAndTube {
public:
  TubesBoiling(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
               Persistent* parent, Persistent* root);
  ~TubesBoiling() override;

  // "U1", "h" and the 22 variables below outputs.
  void setup() override;
  // The 22 variables, "U1" and "h" from the host's process streams, its utility duty and
  // the shared geometry.
  void preCalculate() override;

  Quantity Re_L1;
  Quantity Pr_L1;
  Quantity UL1;
  Quantity chi;
  Quantity Xtt;
  Quantity hLG;
  Quantity Bo;
  Quantity E;
  Quantity S;
  Quantity Pr;
  Quantity v_V1;
  Quantity v_L1;
  Quantity Fr_V1;
  Quantity alfa_1;
  Quantity UNB1;
  Quantity Re_V1;
  Quantity deltaP_A1;
  Quantity deltaP_G1;
  Quantity deltaP_VL1;
  Quantity deltaP_1;
  Quantity slip;
  Quantity rho1;
};
