/*
 * Rates an exchanger with a condensing shell side and the boiling model in the tubes. Its work is
 * sequencing: geometry, shell, tubes, then the overall coefficient, each step leaving its results
 * in members that a later one may read.
 */
#include "orvan/units/RatingHeatShellAndTubeThermosiphon.h"

#include <string>

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string RatingHeatShellAndTubeThermosiphon::type_{
    RatingHeatShellAndTubeThermosiphon::typeName};

RatingHeatShellAndTubeThermosiphon::RatingHeatShellAndTubeThermosiphon(
    Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
    Persistent* root)
    : ShellAndTube(defaults, id, store, parent, root),
      ShellCondensing(defaults, id, store, parent, root),
      TubesBoiling(defaults, id, store, parent, root) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(
        "RatingHeatShellAndTubeThermosiphon::RatingHeatShellAndTubeThermosiphon(Orvan::Persistency:"
        ":Defaults, uint32_t, Persistency*, Persistent*, "
        "Persistent*)");
    throw;
  }
}

RatingHeatShellAndTubeThermosiphon::~RatingHeatShellAndTubeThermosiphon() = default;

void RatingHeatShellAndTubeThermosiphon::setup() {
  ShellAndTube::setup();
  ShellCondensing::setup();
  TubesBoiling::setup();
}

void RatingHeatShellAndTubeThermosiphon::preCalculate() try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  calculateGeometry();
  // Throws unless the utility enters as vapour and leaves as liquid; the tube model and the
  // overall coefficient are then not reached.
  ShellCondensing::preCalculate();
  TubesBoiling::preCalculate();
  ShellAndTube::preCalculate();
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  // The signature is added to the error on its way up, so the final message shows the call path.
  e.append("virtual void RatingHeatShellAndTubeThermosiphon::preCalculate()");
  throw;
}
