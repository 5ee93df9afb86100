// The catalogue of dumped packings and its application to the unit.
#include <vector>

#include "orvan/units/HtuNtu.h"
#include "orvan/utility/Error.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

// Specific surface and void fraction of the bed and the constants of the loading point,
// flooding point, pressure drop and liquid- and gas-side mass transfer, from the packing
// tables of R. Billet and M. Schultes (Trans IChemE 77 A, 1999) for dumped packings.
const std::vector<HtuNtu::Packing>& HtuNtu::packings() {
  static const std::vector<Packing> table = {
      {.name = "Ceramic BerlSaddle 25",
       .ap = 260,
       .epsilon = 0.68,
       .CS = 2.454,
       .CFl = 1.899,
       .CP0 = 1.329,
       .CL = 1.246,
       .CG = 0.387},
      {.name = "Ceramic BerlSaddle 13",
       .ap = 545,
       .epsilon = 0.65,
       .CS = 2.42,
       .CFl = 2.5,
       .CP0 = 1.42,
       .CL = 1.364,
       .CG = 0.232},
      {.name = "Ceramic RaschigRing 50",
       .ap = 95,
       .epsilon = 0.83,
       .CS = 2.482,
       .CFl = 1.547,
       .CP0 = 1.22,
       .CL = 1.416,
       .CG = 0.21},
      {.name = "Ceramic RaschigRing 25",
       .ap = 190,
       .epsilon = 0.68,
       .CS = 2.454,
       .CFl = 1.899,
       .CP0 = 1.329,
       .CL = 1.361,
       .CG = 0.412},
      {.name = "Plastic PallRing 50",
       .ap = 111.1,
       .epsilon = 0.919,
       .CS = 2.816,
       .CFl = 1.757,
       .CP0 = 0.698,
       .CL = 1.239,
       .CG = 0.368},
      {.name = "Plastic PallRing 35",
       .ap = 151.1,
       .epsilon = 0.906,
       .CS = 2.654,
       .CFl = 1.742,
       .CP0 = 0.927,
       .CL = 0.856,
       .CG = 0.38},
      {.name = "Plastic PallRing 25",
       .ap = 225,
       .epsilon = 0.887,
       .CS = 2.696,
       .CFl = 2.064,
       .CP0 = 0.865,
       .CL = 0.905,
       .CG = 0.446},
      {.name = "Metallic PallRing 50",
       .ap = 112.6,
       .epsilon = 0.951,
       .CS = 2.725,
       .CFl = 1.58,
       .CP0 = 0.763,
       .CL = 1.192,
       .CG = 0.41},
  };
  return table;
}

void HtuNtu::applyPacking_(const char* function) {
  for (const Packing& p : packings()) {
    if (p.name != packing.value) continue;
    static const FixedUnit perMetre("1/m");  // looked up once: applied at every calculation
    ap = perMetre(p.ap);
    epsilon = Value(p.epsilon);
    CS = Value(p.CS);
    CFl = Value(p.CFl);
    CP0 = Value(p.CP0);
    CL = Value(p.CL);
    CG = Value(p.CG);
    return;
  }
  // Nothing assigned: the constants of the previous packing stay.
  throw ErrorBrowsing(function, tag(), packing.description(), packing.value);
}
