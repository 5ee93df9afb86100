#pragma once
// The shell side of a segmentally baffled shell-and-tube exchanger whose shell-side fluid
// (the utility, side 2: the host itself) stays in one phase. Every calculation writes the
// utility-side coefficient "U2" (a tube-bank Nusselt number in four Reynolds ranges with a
// wall-Prandtl correction, times baffle-cut, leakage, two fixed and a low-Reynolds factor)
// and the shell-side pressure drop "deltaP_2" (cross-flow compartments, end zones,
// windows, inlet nozzle). Bulk properties are the means of the shell-side inlet and
// outlet; the wall is taken at the mean of the two sides' outlet temperatures.
//
// Part of a combination with a tube-side model; its complete-object form builds the shared
// part itself, so a test may use it alone under a HeatTransfer.
//
// Refusals: inlet and outlet total phases of different phase types are an ErrorRunTime
// naming the condition, before any variable is written. A too small free length for
// cross-flow is recorded on the rating ("Free length available for cross-flow is too low")
// and the calculation goes on. A total phase that is a PhaseTotal (a multi-phase stream:
// its viscosity and conductivity are placeholders) is recorded as an error naming the
// stream; the results stay as computed.
#include <cstdint>

#include "orvan/persistency/Quantity.h"
#include "orvan/units/ShellAndTube.h"

class ShellSensible : public virtual ShellAndTube {
public:
  ShellSensible(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                Persistent* parent, Persistent* root);
  ~ShellSensible() override;

  // "U2" and the five variables below outputs.
  void setup() override;
  // "Re_2", "Pr_2", "Pr_w2", "Nu_2", "U2" and "deltaP_2" from the shared inputs and the
  // shell-side streams.
  void preCalculate() override;

  Quantity Re_2;
  Quantity Pr_2;
  Quantity Pr_w2;
  Quantity Nu_2;
  Quantity deltaP_2;
};
