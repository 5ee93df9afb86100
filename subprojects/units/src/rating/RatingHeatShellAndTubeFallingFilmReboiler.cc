/*
 * Couples a condensing shell side with falling-film boiling in the tubes into one exchanger
 * rating. It adds no formulas of its own: setup and preCalculate pass control to the base parts,
 * and what the class contributes is the order of those calls.
 */
#include "orvan/units/RatingHeatShellAndTubeFallingFilmReboiler.h"

#include <string>

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string RatingHeatShellAndTubeFallingFilmReboiler::type_{
    RatingHeatShellAndTubeFallingFilmReboiler::typeName};

RatingHeatShellAndTubeFallingFilmReboiler::RatingHeatShellAndTubeFallingFilmReboiler(
    Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
    Persistent* root)
    : ShellAndTube(defaults, id, store, parent, root),
      ShellCondensing(defaults, id, store, parent, root),
      TubesFallingFilmBoiling(defaults, id, store, parent, root) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(
        "RatingHeatShellAndTubeFallingFilmReboiler::RatingHeatShellAndTubeFallingFilmReboiler("
        "Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, "
        "Persistent*)");
    throw;
  }
}

RatingHeatShellAndTubeFallingFilmReboiler::~RatingHeatShellAndTubeFallingFilmReboiler() = default;

void RatingHeatShellAndTubeFallingFilmReboiler::setup() {
  // The general part marks U2 as an input and the condensing part then makes it an output, so
  // these two must stay in this order.
  ShellAndTube::setup();
  ShellCondensing::setup();
  TubesFallingFilmBoiling::setup();
}

void RatingHeatShellAndTubeFallingFilmReboiler::preCalculate() try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  calculateGeometry();
  ShellCondensing::preCalculate();
  TubesFallingFilmBoiling::preCalculate();
  // Last, because it combines U1 and U2 into the overall U.
  ShellAndTube::preCalculate();
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append("virtual void RatingHeatShellAndTubeFallingFilmReboiler::preCalculate()");
  throw;
}
