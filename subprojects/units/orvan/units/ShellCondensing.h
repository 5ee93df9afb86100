#pragma once
// The shell side of a shell-and-tube rating in which the utility (side 2, the host itself)
// enters the shell as vapour and leaves it as condensate. Every calculation writes the
// utility-side film coefficient "U2" from a fit of the Dukler diagram for the condensate
// film on the tubes, and the shell-side pressure drop "deltaP_2" of a segmentally baffled
// shell: cross-flow zones between baffles, two end zones, one window per baffle and the
// inlet nozzle.
//
// Part of a combination with a tube-side model (the combination runs the shared geometry
// first and the overall coefficient last); its complete-object form builds the shared part
// itself, so a test may use it alone under a HeatTransfer.
//
// Refusals: an outlet whose total phase is not liquid or an inlet whose total phase is not
// vapour is an ErrorRunTime naming the condition, before any variable is written. Range
// and geometry messages ("Dukler correlation out-of-range", "Free length available for
// cross-flow is too low", "Transverse pitch ratio is too low", "Flow area for a window
// secton is too low") are recorded on the rating and the calculation goes on. A total
// phase that is a PhaseTotal (a multi-phase stream: its viscosity and conductivity are
// placeholders) is recorded as an error naming the stream; the results stay as computed.
#include <cstdint>

#include "orvan/persistency/Quantity.h"
#include "orvan/units/ShellAndTube.h"

class ShellCondensing : public virtual ShellAndTube {
public:
  ShellCondensing(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                  Persistent* parent, Persistent* root);
  ~ShellCondensing() override;

  // "U2" and the four variables below outputs; the shared part's flags are set first by
  // the combination.
  void setup() override;
  // "Re_L2", "Pr_L2", "Du_L2", "U2" and "deltaP_2" from the shared geometry and the host's
  // own inlet and outlet.
  void preCalculate() override;

  // The Dukler-diagram reading h (mu^2 / (rho^2 g k^3))^(1/3) of a condensate film at the
  // film Reynolds and Prandtl numbers; 0 for a Prandtl number outside [0.5, 10].
  static double dukler(double ReFilm, double PrFilm);

  Quantity Re_L2;
  Quantity Pr_L2;
  Quantity Du_L2;
  Quantity deltaP_2;
};
