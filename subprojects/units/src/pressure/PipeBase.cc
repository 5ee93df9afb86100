/*
 * Turns the dimensions of a pipe into the figures derived from them: bore, flow area, slope angle,
 * relative roughness and volume. The constructor registers the quantities, setup marks which are
 * given and which are computed, and preCalculate works out the computed ones from the current
 * inputs.
 */
#include "orvan/units/PipeBase.h"

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

PipeBase::PipeBase(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      de("de", "External diameter", 50.0, "mm", nullptr),
      s("s", "thickness", 5.0, "mm", nullptr),
      L("L", "Length", 10.0, "m", nullptr),
      h("h", "Elevation positive for ascending", 0.0, "m", nullptr),
      eps("eps", "Rugosity", 0.0457, "mm", nullptr),
      di("di", "Internal diameter", 40.0, "mm", nullptr),
      // Placeholders until the first preCalculate.
      At("At", "Cross-section area", 1.0, "m2", nullptr),
      theta("theta", "Angle positive for ascending", 0.0, "", nullptr),
      ed("ed", "Adimensional rugosity", 1e-6, "", nullptr),
      V("V", "Volume", 0.0, "m3", nullptr) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    for (Quantity* q : {&de, &s, &L, &h, &eps, &di, &At, &theta, &ed, &V}) addVariable(*q);
  } catch (Error& e) {
    e.append(
        "PipeBase::PipeBase(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, "
        "Persistent*)");
    throw;
  }
}

PipeBase::~PipeBase() {
  ORVAN_LOG(3, "Entered with " << id());
  ORVAN_LOG(4, "Done");
}

void PipeBase::setup() {
  for (Quantity* q : {&de, &s, &L, &h}) q->setInput();
  for (Quantity* q : {&di, &At, &theta, &ed, &V}) q->setOutput();
}

void PipeBase::preCalculate() {
  // The bore comes first because area, roughness ratio and volume build on it. With the
  // constructor values, 50 mm less twice 5 mm gives 40 mm, so ed becomes 0.0457 / 40 = 0.00114.
  di = de - 2.0 * s;
  At = (di * di) * 3.141592653589793 / 4.0;
  theta = atan(h / L);
  ed = eps / di;
  V = At * L;
}
