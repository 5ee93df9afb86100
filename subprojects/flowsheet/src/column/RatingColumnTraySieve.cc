/*
 * Rates a sieve tray by comparing the gas velocity through the active area with the velocities at
 * flooding and at weeping. The geometry is calculated first, then the top and bottom values of the
 * section are averaged, and the two approaches are formed from these means. The section must be
 * set and its calculateProperties run beforehand, because the rating reads the stored values
 * without renewing them.
 */
#include "orvan/flowsheet/RatingColumnTraySieve.h"

#include <cmath>

#include "orvan/flowsheet/ColumnSection.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string RatingColumnTraySieve::type_{RatingColumnTraySieve::typeName};

namespace {

// The clamp of a rating parameter: the value itself when positive, else zero.
Value positivePart(const Value& v) { return v > Zero ? v : Zero; }

}  // namespace

RatingColumnTraySieve::RatingColumnTraySieve(Orvan::Persistency::Defaults defaults, uint32_t id,
                                             Persistency* store, Persistent* parent,
                                             Persistent* root)
    : RatingColumnTray(defaults, id, store, parent, root),
      FLG("FLG", "Flow parameter", 0.0, "", nullptr),
      Un("Un", "Linear gas velocity based on active cross sectional area", 0.0, "m/s", nullptr),
      Unflood("Unflood", "Linear gas velocity at flood", 0.0, "m/s", nullptr),
      Unweep("Unweep", "Linear gas velocity at gas maldistribution or weeping condition", 0.0,
             "m/s", nullptr),
      FA("FA", "Flooding approach", 0.0, "", nullptr),
      WA("WA", "Weeping approach", 0.0, "", nullptr) {
  for (Quantity* q : {&FLG, &Un, &Unflood, &Unweep, &FA, &WA}) {
    addVariable(*q);
    q->setOutput();
  }
}

RatingColumnTraySieve::~RatingColumnTraySieve() = default;

// A cubic in the logarithm of the flow parameter, with coefficients linear in tray spacing. At H =
// 0.5 m, TS is 500, and for FLG = 1 the logarithm vanishes and leaves c0, about 0.0291 m/s. FLG
// must be positive, which calculate ensures by refusing flows and densities that are not.
Value RatingColumnTraySieve::capacityFactor(const Value& H, const Value& FLG) {
  // Tray spacing in mm as a pure number.
  // Built once: the factor is asked at every rating.
  static const Value perMillimetre(1000.0, "1/m");
  // Gives the pure number of the fit its unit of velocity.
  static const Value velocity(1.0, "m/s");
  const Value TS = H * perMillimetre;
  const Value x = log(FLG);
  const Value c0 = 0.0140453 + 3.00232e-05 * TS;
  const Value c1 = -0.00625024 - 3.09381e-05 * TS;
  const Value c2 = 0.000799395 + 4.04865e-06 * TS;
  const Value c3 = 0.000452841 + 1.1074e-06 * TS;
  return (((c3 * x + c2) * x + c1) * x + c0) * velocity;
}

void RatingColumnTraySieve::calculate(int) {
  try {
    ORVAN_LOG_ADJ(3, logAdjustment, "Entered for " << fullTag());
    if (section == nullptr)
      throw ErrorRunTime(__PRETTY_FUNCTION__, "no column section to rate for " + fullTag());
    // Has to come before the checks and velocities below, which use Aac and phi.
    calculateGeometry();

    const double dd = d.toDouble();
    if (dd < 0.004) setWarning("Out of range hole diameter: too low");
    if (dd > 0.013) setWarning("Out of range hole diameter: too high");
    const double pitch = p.toDouble() / dd;
    if (pitch < 2.5) setWarning("Out of range hole pitch: ratio to hole diameter too low");
    if (pitch > 4.5) setWarning("Out of range hole pitch: ratio to hole diameter too high");

    const ColumnSection& s = *section;
    const Value rhoL = (s.rhoLtop + s.rhoLbtm) / 2.0;
    const Value rhoG = (s.rhoGtop + s.rhoGbtm) / 2.0;
    const Value L = (s.Ltop + s.Lbtm) / 2.0;
    const Value G = (s.Gtop + s.Gbtm) / 2.0;
    const Value sigma = (s.sigmaTop + s.sigmaBtm) / 2.0;

    // Outside these the logarithm, the quotients and the square roots below have no meaning:
    // the rating says which condition failed and keeps its last outputs.
    const double area = Aac.toDouble();
    // The first condition that fails names the refusal. Written as !(x > 0), the tests also refuse
    // a value that is not a number, which x <= 0 would let through.
    const char* refusal = !(G.toDouble() > 0.0)      ? "no mean gas flow to rate"
                          : !(L.toDouble() > 0.0)    ? "no mean liquid flow to rate"
                          : !(rhoG.toDouble() > 0.0) ? "no mean gas density to rate"
                          : !(rhoL.toDouble() > 0.0) ? "no mean liquid density to rate"
                          : !(area > 0.0 && std::isfinite(area))
                              ? "active area not a positive number"
                          : !(rhoL.toDouble() > rhoG.toDouble()) ? "liquid not denser than gas"
                                                                 : nullptr;
    if (refusal != nullptr) {
      // The geometry has already been renewed at this point; the velocities, approaches and rating
      // parameters have not.
      setError(refusal);
      ORVAN_LOG_ADJ(4, logAdjustment, "Done");
      return;
    }

    Un = G / rhoG / Aac;
    // Liquid to gas mass flow ratio, weighted by the root of the density ratio.
    FLG = L / G * sqrt(rhoG / rhoL);
    static const Value g(9.806, "m/s2");  // built once
    static const Value sigmaReference(0.02, "N/m");
    const Value cf = capacityFactor(H, FLG);
    // Fair's free-area correction, 1 from a free area of one up (the fit's own threshold).
    const Value free = phi.toDouble() >= 1.0 ? Value(One) : 2.71804797 * pow(phi, 0.4355359815);
    // The surface tension term is 1 at the reference of 0.02 N/m; at 0.072 N/m it raises the
    // flooding velocity by a factor of about 1.29.
    Unflood = free * cf * pow(sigma / sigmaReference, 0.2) * sqrt((rhoL - rhoG) / rhoG);
    if (hw.toDouble() / H.toDouble() > 0.15)
      setWarning("Can not apply Fair diagram: ratio of weir height to tray spacing too high");
    if (dd > 0.013) setWarning("Can not apply Fair diagram: holes are too large");
    FA = Un / Unflood;
    // With eta = 0.8, an approach of 0.6 gives 0.25, and from 0.8 on the parameter is zero.
    kGM = positivePart(One - FA / eta);
    // Below 2.5 mm the weeping velocity follows from surface tension; from 2.5 mm on it follows
    // from gravity and the density difference.
    if (dd < 0.0025) {
      Unweep = phi * sqrt(sigma / d / rhoG * 2.0);
    } else {
      const Value r = (rhoL - rhoG) / rhoG;
      Unweep = phi * sqrt(d * g * (rhoL - rhoG) * sqrt(sqrt(r)) / rhoG) * 0.37;
    }
    WA = Un / Unweep;
    kGm = positivePart(One - WA / eta);
    k = kLm * kLM * kGm * kGM;

    // With eta = 0.8, an approach up to 0.8 is silent, above 0.8 and up to 1 it warns, and beyond
    // 1 it is an error.
    if (FA.toDouble() > 1.0)
      setError("Flooding limit reached");
    else if (FA.toDouble() > eta.toDouble())
      setWarning("Flooding safe limit reached");
    // Weeping is the danger at low velocity, so the limits are mirrored: below 1 is an error, from
    // 1 to under 1 / eta a warning, here 1.25.
    if (WA.toDouble() < 1.0)
      setError("Weeping limit reached");
    else if (WA.toDouble() < 1.0 / eta.toDouble())
      setWarning("Weeping safe limit reached");
    ORVAN_LOG_ADJ(4, logAdjustment, "Done");
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}
