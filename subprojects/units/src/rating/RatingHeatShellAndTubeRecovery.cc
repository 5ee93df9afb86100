/*
 * Rates an exchanger with the sensible-heat models on both the shell and the tube side. The class
 * only assembles its bases: the general part supplies tube geometry and the overall coefficient,
 * the side parts run between those two steps.
 */
#include "orvan/units/RatingHeatShellAndTubeRecovery.h"

#include <string>

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string RatingHeatShellAndTubeRecovery::type_{RatingHeatShellAndTubeRecovery::typeName};

RatingHeatShellAndTubeRecovery::RatingHeatShellAndTubeRecovery(
    Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
    Persistent* root)
    : ShellAndTube(defaults, id, store, parent, root),
      ShellSensible(defaults, id, store, parent, root),
      TubesSensible(defaults, id, store, parent, root) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(
        "RatingHeatShellAndTubeRecovery::RatingHeatShellAndTubeRecovery(Orvan::Persistency::"
        "Defaults, uint32_t, Persistency*, Persistent*, "
        "Persistent*)");
    throw;
  }
}

RatingHeatShellAndTubeRecovery::~RatingHeatShellAndTubeRecovery() = default;

void RatingHeatShellAndTubeRecovery::setup() {
  ShellAndTube::setup();
  ShellSensible::setup();
  TubesSensible::setup();
}

void RatingHeatShellAndTubeRecovery::preCalculate() try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  // Sets di, At and A from the current inputs, so a changed tube size reaches the later steps.
  calculateGeometry();
  ShellSensible::preCalculate();
  TubesSensible::preCalculate();
  // Reads di for the wall resistance and U1 and U2 for the sum, hence its place at the end.
  ShellAndTube::preCalculate();
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append("virtual void RatingHeatShellAndTubeRecovery::preCalculate()");
  throw;
}
