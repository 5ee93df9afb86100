/*
 * Rates an exchanger whose shell side condenses while the tube side is handled by the
 * sensible-heat model. Control runs from the common geometry through the two side models to the
 * overall coefficient, and the parts exchange results through shared quantities, not arguments.
 */
#include "orvan/units/RatingHeatShellAndTubeHeater.h"

#include <string>

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string RatingHeatShellAndTubeHeater::type_{RatingHeatShellAndTubeHeater::typeName};

RatingHeatShellAndTubeHeater::RatingHeatShellAndTubeHeater(Orvan::Persistency::Defaults defaults,
                                                           uint32_t id, Persistency* store,
                                                           Persistent* parent, Persistent* root)
    : ShellAndTube(defaults, id, store, parent, root),
      ShellCondensing(defaults, id, store, parent, root),
      TubesSensible(defaults, id, store, parent, root) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(
        "RatingHeatShellAndTubeHeater::RatingHeatShellAndTubeHeater(Orvan::Persistency::Defaults, "
        "uint32_t, Persistency*, Persistent*, "
        "Persistent*)");
    throw;
  }
}

RatingHeatShellAndTubeHeater::~RatingHeatShellAndTubeHeater() = default;

void RatingHeatShellAndTubeHeater::setup() {
  ShellAndTube::setup();
  // Has to follow the general setup, which lists U2 among the inputs; here U2 becomes a computed
  // value.
  ShellCondensing::setup();
  TubesSensible::setup();
}

void RatingHeatShellAndTubeHeater::preCalculate() try {
  ORVAN_LOG(3, "Entered for " << fullTag());
  // Throws on impossible dimensions before the condensing model can divide by them.
  calculateGeometry();
  ShellCondensing::preCalculate();
  TubesSensible::preCalculate();
  ShellAndTube::preCalculate();
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append("virtual void RatingHeatShellAndTubeHeater::preCalculate()");
  throw;
}
