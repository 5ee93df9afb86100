#pragma once
// The tube side of a falling-film reboiler: the process liquid (side 1) runs down the
// tubes as a film and partly evaporates. Every calculation writes the process-side
// coefficient "U1" from a fit of the Kunz-Yerazunis diagram at the film Reynolds and
// Prandtl numbers of the liquid leaving the tubes, and the vapour's acceleration and
// friction pressure drops in the tubes.
//
// The liquid is the outlet's "Lphase", else its "Xphase" (neither, or one that is not
// liquid: ErrorBrowsing before anything is written); both process streams need a
// "Vphase". A reading outside the diagram records "Kunz-Yerazunis correlation
// out-of-range" on the rating and gives "U1" 0; the pressure drops are still computed.
// "slip" is reported but never computed.
#include <cstdint>

#include "orvan/persistency/Quantity.h"
#include "orvan/units/ShellAndTube.h"

class TubesFallingFilmBoiling : public virtual ShellAndTube {
public:
  TubesFallingFilmBoiling(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                          Persistent* parent, Persistent* root);
  ~TubesFallingFilmBoiling() override;

  // "U1" and the variables below outputs, "Re_V1" excepted.
  void setup() override;
  void preCalculate() override;

  // The Kunz-Yerazunis reading h (mu^2 / (rho^2 g))^(1/3) / k of a falling film; 0 outside
  // Re in [10, 100000] or Pr in [1, 1000].
  static double kunz(double Re, double Pr);

  Quantity Re_L1;
  Quantity Pr_L1;
  Quantity Ky_L1;
  Quantity Re_V1;
  Quantity deltaP_A1;
  Quantity deltaP_V1;
  Quantity deltaP_1;
  Quantity slip;
};
