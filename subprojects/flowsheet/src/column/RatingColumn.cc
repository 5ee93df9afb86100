/*
 * Holds the quantities common to the column ratings: diameter and safety coefficient as inputs,
 * gross area and rating parameters as outputs. Nothing is calculated here; a derived rating fills
 * the outputs.
 */
#include "orvan/flowsheet/RatingColumn.h"

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

RatingColumn::RatingColumn(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                           Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      Dc("Dc", "Internal column diameter", 1.0, "m", nullptr),
      eta("eta", "Safety coefficient", 0.8, "", nullptr),
      Ac("Ac", "Gross cross sectional area of column", 0.0, "m2", nullptr),
      kLm("kLm", "Rating parameter for minimum liquid load", 1.0, "", nullptr),
      kLM("kLM", "Rating parameter for maximum liquid load", 1.0, "", nullptr),
      kGm("kGm", "Rating parameter for minimum gas load", 1.0, "", nullptr),
      kGM("kGM", "Rating parameter for maximum gas load", 1.0, "", nullptr),
      k("k", "Overall rating parameter", 0.0, "", nullptr) {
  try {
    ORVAN_LOG_ADJ(3, logAdjustment, "Entered with " << id);
    for (Quantity* q : {&Dc, &eta, &Ac, &kLm, &kLM, &kGm, &kGM, &k}) addVariable(*q);
    Dc.setInput();
    eta.setInput();
    // The load parameters start at 1, so one that a rating leaves alone, as the sieve tray does
    // with kLm and kLM, is neutral in the product k.
    for (Quantity* q : {&Ac, &kLm, &kLM, &kGm, &kGM, &k}) q->setOutput();
  } catch (Error& e) {
    e.append("RatingColumn::RatingColumn");
    throw;
  }
}

RatingColumn::~RatingColumn() = default;
