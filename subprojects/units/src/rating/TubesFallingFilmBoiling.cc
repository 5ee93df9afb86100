/*
 * Rates tubes with a boiling liquid film, giving the film coefficient U1 and the vapour-side
 * pressure drop deltaP_1. The leaving liquid sets the film Reynolds and Prandtl numbers, kunz
 * turns these into a dimensionless coefficient, and U1 scales it with the liquid properties. The
 * pressure drop is then built separately from the vapour entering and leaving, as friction plus
 * acceleration. The constructor registers the results and setup makes U1 an output before
 * preCalculate writes it.
 */
#include "orvan/units/TubesFallingFilmBoiling.h"

#include <cmath>
#include <string>

#include "orvan/core/NumericFunctions.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

namespace {
constexpr double pi = 3.141592653589793;
}  // namespace

TubesFallingFilmBoiling::TubesFallingFilmBoiling(Orvan::Persistency::Defaults defaults, uint32_t id,
                                                 Persistency* store, Persistent* parent,
                                                 Persistent* root)
    : ShellAndTube(defaults, id, store, parent, root),
      Re_L1("Re_L1", "Terminal Reynolds number of the boiling film", 1.0, "", nullptr),
      Pr_L1("Pr_L1", "Terminal Prandtl number of the boiling film", 1.0, "", nullptr),
      Ky_L1("Ky_L1", "Kunz-Yerazunis diagram reading", 1.0, "", nullptr),
      Re_V1("Re_V1", "Reynolds number based on vapor only flow and physical properties", 1.0, "",
            nullptr),
      deltaP_A1("deltaP_A1", "Acceleration pressure drop", 0.0, "Pa", nullptr),
      deltaP_V1("deltaP_V1", "Vapor-phase pressure drop", 0.0, "Pa", nullptr),
      deltaP_1("deltaP_1", "Total pressure drop", 0.0, "Pa", nullptr),
      slip("slip", "ratio of the average vapor and liquid velocities", 1.0, "", nullptr) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    for (Quantity* q : {&Re_L1, &Pr_L1, &Ky_L1, &Re_V1, &deltaP_A1, &deltaP_V1, &deltaP_1, &slip})
      addVariable(*q);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(
        "TubesFallingFilmBoiling::TubesFallingFilmBoiling(Orvan::Persistency::Defaults, "
        "uint32_t, Persistency*, Persistent*, Persistent*)");
    throw;
  }
}

TubesFallingFilmBoiling::~TubesFallingFilmBoiling() = default;

void TubesFallingFilmBoiling::setup() {
  U1.unSetInput();
  U1.setOutput();
  for (Quantity* q : {&Re_L1, &Pr_L1, &Ky_L1, &deltaP_A1, &deltaP_V1, &deltaP_1, &slip})
    q->setOutput();
}

// Fits the diagram in the logarithms of Re and Pr and returns 0 outside Re 10 to 100000 or Pr 1 to
// 1000, limits included in the range. A power of ten within these limits is never 0, so the caller
// can use 0 as the out-of-range mark.
double TubesFallingFilmBoiling::kunz(double Re, double Pr) {
  if (Re < 10.0 || Re > 100000.0 || Pr < 1.0 || Pr > 1000.0) return 0.0;
  const double x = std::log10(Re);
  const double y = std::log10(Pr);
  // pi to nine digits: the fit was made with it.
  const double d =
      std::atan((x - (2.44218 - 1.15207 * y)) * (0.439599 + 0.286347 * y)) / 3.14159265;
  const double A = (-0.112754 * y * y + 0.047577 * y - 0.613718) * x +
                   (0.197783 * y * y - 0.0809519 * y + 0.614201);
  const double B = (-0.00307804 * y * y + 0.0140499 * y + 0.290747) * x +
                   (0.0255274 * y * y + 0.127306 * y - 1.0811);
  // For Re = 1000 and Pr = 1, d is about 0.077, A about -1.227 and B about -0.209, which gives
  // about 0.229.
  return std::pow(10.0, A * (0.5 - d) + B * (0.5 + d));
}

void TubesFallingFilmBoiling::preCalculate() try {
  const char* function = "virtual void TubesFallingFilmBoiling::preCalculate()";
  ORVAN_LOG(3, "Entered for " << fullTag());
  const Stream* inletStream = in1();
  const Stream* outletStream = out1();
  const Object& in = *inletStream;
  const Object& out = *outletStream;
  std::string chosen;
  // Lphase is preferred and Xphase is only a fallback; either must still pass the phase type test
  // below, since the names alone do not prove a liquid.
  if (out.existsChild("Lphase"))
    chosen = "Lphase";
  else if (out.existsChild("Xphase"))
    chosen = "Xphase";
  else
    throw ErrorBrowsing(function, fullTag(), type(),
                        "Lphase or Xphase required in 1st outlet stream");
  const auto* liquid = my_cast_const<const Phase::MassMolarProperties*>(&out.at(chosen), function);
  if (liquid->phaseType() != Orvan::Utility::PhaseType::liquid)
    throw ErrorBrowsing(function, fullTag(), type(), "liquid phase required in 1st outlet stream");

  const Value muL = liquid->mu(outletStream->P, outletStream->T);
  const Value kL = liquid->kappa(outletStream->P, outletStream->T);
  const Value cpL = liquid->cp;
  ORVAN_LOG(4,
            "mu_L1 = " << printed(muL) << " k_L1 = " << printed(kL) << " cp_L1 = " << printed(cpL));
  static const Value g(9.806, "m/s2");  // built once
  // The film wets the outside circumference: de, not di.
  Re_L1 = 4.0 * liquid->mdot / (pi * N * de * muL);
  Pr_L1 = cpL * muL / kL;
  // A diagram reading: a plain number, without derivatives.
  Ky_L1 = Value(kunz(Re_L1.toDouble(), Pr_L1.toDouble()));
  // The error does not end the method: U1 becomes 0 through the product below and the pressure
  // drop is still computed.
  if (Ky_L1.toDouble() == 0.0) setError("Kunz-Yerazunis correlation out-of-range");
  const Value rhoL = liquid->rho;
  // The root is kL over the film length (muL^2 / (rhoL^2 g))^(1/3), which gives the dimensionless
  // reading the unit of a coefficient.
  U1 = Ky_L1 * curt(rhoL * rhoL * g * kL * kL * kL / (muL * muL));

  const auto* vapourIn =
      my_cast_const<const Phase::MassMolarProperties*>(&in.at("Vphase"), function);
  const auto* vapourOut =
      my_cast_const<const Phase::MassMolarProperties*>(&out.at("Vphase"), function);
  const Value& mIn = vapourIn->mdot;
  const Value& mOut = vapourOut->mdot;
  // Next to no vapour leaves, so both drops are set to zero and the divisions by the vapour
  // density are avoided.
  if (mOut.toDouble() < 1e-5) {
    static const Value noDrop(0.0, "Pa");  // built once
    deltaP_A1 = noDrop;
    deltaP_V1 = noDrop;
  } else {
    // A negligible inlet flow drops its term, which would otherwise divide by the density of a
    // phase that may be absent.
    if (mIn.toDouble() < 1e-5)
      deltaP_A1 = mOut * mOut / (vapourOut->rho * At * At * 2.0);
    else
      deltaP_A1 = (mOut * mOut / vapourOut->rho - mIn * mIn / vapourIn->rho) / (At * At * 2.0);
    const Value muV = vapourOut->mu(outletStream->P, outletStream->T);
    // Uses the mean of the entering and leaving vapour: 0 in and 2 kg/s out count as 1 kg/s.
    Re_V1 = ((mIn + mOut) / 2.0) * di / (muV * At);
    const Value friction = frictionFactor(Re_V1, ed);
    // No vapour entering: its phase reads a zero density (a two-phase stream clears it)
    // and adds nothing, a zero formed over the outlet's density for its unit.
    const Value entering = mIn * mIn / (mIn.toDouble() > 0.0 ? vapourIn->rho : vapourOut->rho);
    // The factor 4 is a 2 from the dynamic pressure G^2 / (2 rho) and a 2 from averaging its inlet
    // and outlet values.
    deltaP_V1 = friction * (L / di) * (entering + mOut * mOut / vapourOut->rho) / (4.0 * At * At);
  }
  deltaP_1 = deltaP_V1 + deltaP_A1;
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append("virtual void TubesFallingFilmBoiling::preCalculate()");
  throw;
}
