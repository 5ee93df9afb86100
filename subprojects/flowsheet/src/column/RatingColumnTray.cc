/*
 * Derives the areas and lengths of a tray with two equal downcomers from column diameter, weir and
 * hole pattern, then warns about proportions outside the usual design ranges. A derived rating
 * calls calculateGeometry before it uses the active area or the relative free area.
 */
#include "orvan/flowsheet/RatingColumnTray.h"

#include <iterator>

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

namespace {

constexpr double pi = 3.141592653589793;
constexpr double sqrt3 = 1.7320508075688772;

// One design range of the tray: a warning below the low bound, another above the high one.
struct DesignRange {
  double low, high;
  const char* tooLow;
  const char* tooHigh;
};

}  // namespace

RatingColumnTray::RatingColumnTray(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root)
    : RatingColumn(defaults, id, store, parent, root),
      H("H", "Tray spacing", 0.5, "m", nullptr),
      lw("lw", "Weir length", 0.5, "m", nullptr),
      hw("hw", "Weir height", 0.07, "m", nullptr),
      hcl("hcl", "Skirt clearance", 0.05, "m", nullptr),
      d("d", "Hole or valve or bubble cap diameter", 0.01, "m", nullptr),
      p("p", "Hole or valve or bubble cap pitch", 0.02, "m", nullptr),
      theta("theta", "Angle facing the weir", 0.0, "", nullptr),
      Ad("Ad", "Single downcomer area", 0.0, "m2", nullptr),
      Ah("Ah", "Hole or valve or bubble cap area", 0.0, "m2", nullptr),
      Aac("Aac", "Active cross sectional area of column", 0.0, "m2", nullptr),
      lL("lL", "Length of liquid flow path", 0.0, "m", nullptr),
      phi("phi", "Relative free area", 0.0, "", nullptr) {
  for (Quantity* q : {&H, &lw, &hw, &hcl, &d, &p}) {
    addVariable(*q);
    q->setInput();
  }
  for (Quantity* q : {&theta, &Ad, &Ah, &Aac, &lL, &phi}) {
    addVariable(*q);
    q->setOutput();
  }
}

RatingColumnTray::~RatingColumnTray() = default;

void RatingColumnTray::calculateGeometry() {
  try {
    ORVAN_LOG_ADJ(3, logAdjustment, "Entered for " << fullTag());
    Ac = Dc * Dc * pi / 4.0;
    // The weir is a chord of the column circle and theta the angle it subtends at the centre, so
    // lw must not exceed Dc.
    theta = 2.0 * asin(lw / Dc);
    // Area of the circle segment behind the weir. For Dc = 1 m and lw = 0.7 m, theta is about
    // 1.551 and Ad about 0.0689 m2, which leaves 0.648 m2 of the gross 0.785 m2 active.
    Ad = Dc * Dc / 8.0 * (theta - sin(theta));
    Aac = Ac - 2.0 * Ad;
    // Distance between the two parallel weirs, 0.714 m in the same example.
    lL = sqrt(Dc * Dc - lw * lw);
    // pi / (2 sqrt 3) (d / p)^2: holes on an equilateral triangular pitch.
    phi = d * d / p / p * pi / 2.0 / sqrt3;
    // On the gross area, not the active one.
    Ah = phi * Ac;

    const DesignRange ranges[] = {
        {0.3, 0.6, "Out of range tray spacing: too low", "Out of range tray spacing: too high"},
        {0.5, 0.85, "Out of range weir length: ratio to internal column diameter too low",
         "Out of range weir length: ratio to internal column diameter too high"},
        {0.02, 0.1, "Out of range weir height: too low", "Out of range weir height: too high"},
        {0.7, 0.9, "Out of range skirt clearance: ratio to weir height too low",
         "Out of range skirt clearance: ratio to weir height too high"},
        {0.045, 0.15, "Out of range relative free area: too low",
         "Out of range relative free area: too high"},
    };
    // Paired with ranges by index, so both lists must keep the same order and length. For the last
    // entry, a pitch of three diameters gives phi of about 0.101 and passes, while two diameters
    // give 0.227 and a warning.
    const double tested[] = {H.toDouble(), lw.toDouble() / Dc.toDouble(), hw.toDouble(),
                             hcl.toDouble() / hw.toDouble(), phi.toDouble()};
    for (std::size_t i = 0; i < std::size(ranges); ++i) {
      // A value on a bound passes, and the warnings leave the calculated geometry as it is.
      if (tested[i] < ranges[i].low) setWarning(ranges[i].tooLow);
      if (tested[i] > ranges[i].high) setWarning(ranges[i].tooHigh);
    }
    ORVAN_LOG_ADJ(4, logAdjustment, "Done");
  } catch (Error& e) {
    e.append("RatingColumnTray::calculateGeometry");
    throw;
  }
}
