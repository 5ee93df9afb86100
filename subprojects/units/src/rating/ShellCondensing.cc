/*
 * Computes the shell side of an exchanger whose utility condenses: the film coefficient U2 and the
 * pressure drop deltaP_2. preCalculate takes the utility streams from the host, insists on vapour
 * in and liquid out, and gets U2 from a film correlation on the outlet liquid. It then builds the
 * pressure drop from the inlet vapour, zone by zone: cross-flow, end zones, windows and inlet
 * nozzle. Geometry that is too tight is held at a floor and reported through setError, while a
 * wrong phase throws. The dimensions must have passed calculateGeometry beforehand.
 */
#include "orvan/units/ShellCondensing.h"

#include <cmath>
#include <string>

#include "orvan/core/NumericFunctions.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

namespace {

constexpr double pi = 3.141592653589793;

// x, or the floor when x lies below it (derivatives included).
Value floored(const Value& x, const Value& floor) {
  return x.toDouble() < floor.toDouble() ? floor : x;
}

}  // namespace

ShellCondensing::ShellCondensing(Orvan::Persistency::Defaults defaults, uint32_t id,
                                 Persistency* store, Persistent* parent, Persistent* root)
    : ShellAndTube(defaults, id, store, parent, root),
      Re_L2("Re_L2", "Terminal Reynolds number of the condensing film at the shell side", 1.0, "",
            nullptr),
      Pr_L2("Pr_L2", "Terminal Prandtl number of the condensing film at the shell side", 1.0, "",
            nullptr),
      Du_L2("Du_L2", "Dukler diagram reading", 1.0, "", nullptr),
      deltaP_2("deltaP_2", "Shell-side pressure drop", 0.0, "Pa", nullptr) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    for (Quantity* q : {&Re_L2, &Pr_L2, &Du_L2, &deltaP_2}) addVariable(*q);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(
        "ShellCondensing::ShellCondensing(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
        "Persistent*, Persistent*)");
    throw;
  }
}

ShellCondensing::~ShellCondensing() = default;

void ShellCondensing::setup() {
  // Undoes the input mark set by ShellAndTube::setup, which the concrete rating has to call first
  // because it is not called from here.
  U2.unSetInput();
  U2.setOutput();
  for (Quantity* q : {&Re_L2, &Pr_L2, &Du_L2, &deltaP_2}) q->setOutput();
}

// The logarithm of the reading is a cubic in ln Re whose coefficients are quartics in ln Pr; a
// quadratic in Pr is then subtracted. ReFilm must be positive for its logarithm. At Pr = 1, ln Pr
// is zero and just the leading constants count: Re = 1000 gives exp(-0.797) - 0.266 = 0.184.
// Outside Pr 0.5 to 10 the result is exactly zero, which the caller takes as out of range.
double ShellCondensing::dukler(double ReFilm, double PrFilm) {
  if (PrFilm < 0.5 || PrFilm > 10.0) return 0.0;
  const double d = std::log(PrFilm);
  const double x = std::log(ReFilm);
  auto quartic = [d](double k0, double k1, double k2, double k3, double k4) {
    return (((k4 * d + k3) * d + k2) * d + k1) * d + k0;
  };
  const double A = quartic(1.27346, 0.0271973, -0.404618, 0.240238, -0.0406225);
  const double B0 = quartic(-0.611585, -0.0694313, 0.176594, -0.0839349, 0.0133009);
  const double B1 = quartic(0.0551427, 0.0184078, -0.0239206, 0.0101763, -0.00157213);
  const double B2 = quartic(-0.00144767, -0.000855002, 0.00105621, -0.000453168, 0.0000751577);
  const double y = std::exp(((B2 * x + B1) * x + B0) * x + A);
  return y - (0.253126 + 0.0135191 * PrFilm - 0.000337906 * PrFilm * PrFilm);
}

void ShellCondensing::preCalculate() try {
  const char* function = "virtual void ShellCondensing::preCalculate()";
  ORVAN_LOG(3, "Entered for " << fullTag());
  const Stream* inlet = in2();
  const Stream* outlet = out2();
  const Phase::MassMolarProperties* in2V = totalPhase(inlet, function);
  const Phase::MassMolarProperties* out2L = totalPhase(outlet, function);
  // Nothing is written unless the utility really condenses: a film coefficient formed from
  // a vapour's properties would pass for a result.
  if (out2L->phaseType() != Orvan::Utility::PhaseType::liquid)
    throw ErrorRunTime(function, fullTag() + ": the total phase of the utility outlet " +
                                     outlet->fullTag() + " must be liquid");
  if (in2V->phaseType() != Orvan::Utility::PhaseType::vapor)
    throw ErrorRunTime(function, fullTag() + ": the total phase of the utility inlet " +
                                     inlet->fullTag() + " must be vapour");
  notePlaceholderPhase(in2V, inlet);
  notePlaceholderPhase(out2L, outlet);

  // Condensate film at the outlet state.
  const Value mu_L2 = out2L->mu(outlet->P, outlet->T);
  const Value k_L2 = out2L->kappa(outlet->P, outlet->T);
  const Value cp_L2 = out2L->cp;
  ORVAN_LOG(4, "mu_L2 = " << printed(mu_L2) << " k_L2 = " << printed(k_L2)
                          << " cp_L2 = " << printed(cp_L2));
  // 9.806, not the standard 9.80665: the diagram fit was made with it.
  static const Value g(9.806, "m/s2");  // built once
  // 4 Gamma / mu with the whole outlet flow over the circumference of all tubes.
  Re_L2 = ((out2L->mdot / pi) / N / de) * 4.0 / mu_L2;
  Pr_L2 = cp_L2 * mu_L2 / k_L2;
  // A diagram reading: a plain number, without derivatives.
  Du_L2 = Value(dukler(Re_L2.toDouble(), Pr_L2.toDouble()));
  // Exact comparison is right here, because dukler returns a literal zero as its marker. The
  // message is recorded and the calculation continues.
  if (Du_L2.toDouble() == 0.0) setError("Dukler correlation out-of-range");
  const Value rhoL = out2L->rho;
  // The cube root has the unit of a heat transfer coefficient, so the dimensionless reading scales
  // it directly.
  U2 = Du_L2 * curt(rhoL * rhoL * g * k_L2 * k_L2 * k_L2 / (mu_L2 * mu_L2));

  // Shell geometry.
  const Value Ats = D * D * pi / 4.0;
  // Height between the edges of opposite baffles, then half the angle and the chord of the window:
  // D = 1 m and c = 0.25 give 0.5 m, 1.047 rad and 0.866 m.
  const Value Hq = D * (1.0 - 2.0 * c);
  const Value gamma = acos(1.0 - 2.0 * c);
  const Value Lw = D * sin(gamma);
  ORVAN_LOG(5, "N = " << printed(N));
  ORVAN_LOG(5, "Ats = " << printed(Ats));
  // Tubes are taken as spread evenly over the shell, so 1 / sqrt(td) is the pitch. With 200 tubes
  // in a 0.5 m shell, td is 1019 per m2 and the pitch 31.3 mm; at c = 0.25 about 8 rows lie
  // between the baffle edges.
  const Value td = N / Ats;
  const Value nr = Hq * sqrt(td);
  // b baffles divide the tube length into b + 1 compartments; with none, S is the full length.
  const Value S = L / (b + One);
  ORVAN_LOG(5, "de = " << printed(de));
  ORVAN_LOG(5, "td = " << printed(td));
  ORVAN_LOG(5, "D = " << printed(D));
  const Value LtFloor = 0.01 * D;
  // Width left free by the tubes. Crowded bundles would make it zero or negative, and Ae divides
  // by it. The test just above the floor catches the substituted value.
  const Value Lt = floored(D * (One - de * sqrt(td)), LtFloor);
  if (Lt.toDouble() <= 1.0001 * LtFloor.toDouble())
    setError("Free length available for cross-flow is too low");
  const Value p = Hq / nr;
  const Value e = p - de;
  // The floor is 0.851, not 0.85, so that the turbulent term below stays finite.
  const Value pa = floored(One + e / de, Value(0.851));
  if (pa.toDouble() <= 1.0001 * 0.851) setError("Transverse pitch ratio is too low");
  const Value pb = sqrt(2.0 * pa + One) / 2.0;
  const Value vdot = in2V->vdot;
  ORVAN_LOG(5, "S = " << printed(S));
  ORVAN_LOG(5, "Lt = " << printed(Lt));

  // Cross-flow zone: half the inlet vapour flow, the mean over a condensation that ends in
  // liquid.
  const Value Ae = S * Lt;
  ORVAN_LOG(5, "vdot = " << printed(vdot));
  ORVAN_LOG(5, "Ae = " << printed(Ae));
  const Value we = (vdot / 2.0) / Ae;
  const Value rho = in2V->rho;
  const Value mu_V2 = in2V->mu(inlet->P, inlet->T);
  const Value Re = rho * we * de / mu_V2;
  // 879.645943005142 = 280 pi; the denominator is (4 pa pb - pi).
  const Value Fal = 879.645943005142 * ((sqrt(pb) - 0.6) * (sqrt(pb) - 0.6) + 0.75) /
                    ((4.0 * pa * pb - pi) * pow(pa, 1.6));
  ORVAN_LOG(5, "pa = " << printed(pa));
  ORVAN_LOG(5, "pb = " << printed(pb));
  ORVAN_LOG(5, "Fal = " << printed(Fal));
  ORVAN_LOG(5, "Re = " << printed(Re));
  const Value zetal = Fal / Re;
  ORVAN_LOG(5, "zetal = " << printed(zetal));
  const Value Fat = Value(2.5) + 1.2 / pow(pa - 0.85, 1.08) + 0.4 * pow(pb / pa - One, 3.0) -
                    0.01 * pow(pa / pb - One, 3.0);
  const Value zetat = Fat / pow(Re, 0.25);
  ORVAN_LOG(5, "Fat = " << printed(Fat));
  ORVAN_LOG(5, "zetat = " << printed(zetat));
  // The turbulent share fades in smoothly with Re: its weight is 0.26 at Re = 100 and practically
  // one at 10000.
  const Value zeta = zetal + zetat * (One - exp(-(200.0 + Re) / 1000.0));
  ORVAN_LOG(5, "zeta = " << printed(zeta));
  ORVAN_LOG(5, "nr = " << printed(nr));
  ORVAN_LOG(5, "rho = " << printed(rho));
  ORVAN_LOG(5, "we = " << printed(we));
  // Loss of one cross-flow zone of nr rows, before the bypass and leakage corrections.
  const Value deltaPc0 = zeta * nr * rho * we * we / 2.0;

  // Bypass between bundle and shell: a fixed 11 mm clearance less the gap between tubes.
  Value fB = One;
  // From half a strip pair per row upwards the bypass counts as closed and fB stays one. The
  // formula meets that value without a jump, since the cube root of 2 ns / nr reaches one there.
  if (0.5 > ns.toDouble() / nr.toDouble()) {
    const double beta = Re.toDouble() < 100.0 ? 4.5 : 3.7;
    static const Value shellBundle(11.0, "mm");  // built once
    static const Value noGap(0.0, "m");
    // For tubes 6.3 mm apart 4.7 mm remain; once the tubes stand 11 mm apart or more the gap is
    // zero and fB is one.
    const Value gap = floored(shellBundle - e, noGap);
    const Value AB = S * gap;
    fB = exp(-beta * (AB / Ae) * (One - curt(2.0 * ns / nr)));
  }

  // End zones.
  const Value nre = (Hq + c * D) * sqrt(td);
  ORVAN_LOG(5, "nre = " << printed(nre));
  // Scaled from the inner zone by row count, because an end zone also takes in the rows of one
  // window.
  const Value deltaPe0 = deltaPc0 * nre / nr;
  const Value deltaPe = deltaPe0 * fB;

  // Windows, at least 1 % of the shell cross-section.
  const Value Awg = D * D * gamma / 4.0 - D * Lw * (0.5 - c) / 2.0;
  // The window is a circle segment, sector less triangle. Its tubes, at the average density, are
  // subtracted: 0.0384 m2 holding 39 tubes of 25 mm leaves 0.0192 m2 in the 0.5 m shell.
  const Value Nw = Awg * td;
  const Value Awr = Nw * de * de * pi / 4.0;
  ORVAN_LOG(5, "Nw = " << printed(Nw));
  ORVAN_LOG(5, "Awg = " << printed(Awg));
  ORVAN_LOG(5, "Awr = " << printed(Awr));
  const Value AwFloor = D * D * pi * 0.01 / 4.0;
  const Value Aw = floored(Awg - Awr, AwFloor);
  // The message text is the published one, misspelling included.
  if (Aw.toDouble() <= 1.0001 * AwFloor.toDouble())
    setError("Flow area for a window secton is too low");
  // Wetted perimeter of the window: baffle edge, shell arc and tube walls. It gives the hydraulic
  // diameter dg.
  const Value Uw = Lw + gamma * D + de * pi * Nw;
  const Value wp = (vdot / 2.0) / Aw;
  ORVAN_LOG(5, "Aw = " << printed(Aw));
  ORVAN_LOG(5, "Uw = " << printed(Uw));
  ORVAN_LOG(5, "wp = " << printed(wp));
  // Geometric mean of the cross-flow and window velocities, as the flow turns from one into the
  // other.
  const Value ww = sqrt(we * wp);
  const Value dg = 4.0 * Aw / Uw;
  const Value Rew = dg * ww * rho / mu_V2;
  const Value zetaw = frictionFactor(Rew, eps / dg);
  ORVAN_LOG(5, "zetaw = " << printed(zetaw));
  ORVAN_LOG(5, "S = " << printed(S));
  ORVAN_LOG(5, "dg = " << printed(dg));
  ORVAN_LOG(5, "ww = " << printed(ww));
  const Value deltaPw = zetaw * (S / 2.0) / dg * rho * ww * ww / 2.0;

  // Inlet nozzle, the whole inlet flow.
  const Value wN = vdot / (d1 * d1 * pi / 4.0);
  const Value deltaPn = rho * wN * wN / 2.0;

  if (b.toDouble() > 0.0) {
    ORVAN_LOG(5, "b > 0");
    // Fixed diametral clearances: 4 mm shell to baffle, 0.5 mm tube to hole. The hole
    // clearance is that of a single tube, as the published pressure drops were made.
    static const Value shellBaffle(4.0, "mm");  // built once
    static const Value tubeHole(0.5, "mm");
    // The gap at the shell counts just along the baffle's arc, not across the window: two thirds
    // of the circumference at c = 0.25.
    const Value Asmu = (pi - gamma) * (D * D - (D - shellBaffle) * (D - shellBaffle)) / 4.0;
    const Value Asru = ((de + tubeHole) * (de + tubeHole) - de * de) * pi / 4.0;
    const Value Asg = Asmu + Asru;
    const Value rm = Asmu / Asg;
    const Value rl = Asg / Ae;
    const Value r = 0.8 - 0.15 * (One + rm);
    ORVAN_LOG(5, "rm = " << printed(rm));
    ORVAN_LOG(5, "rl = " << printed(rl));
    ORVAN_LOG(5, "r = " << printed(r));
    const Value fL = exp(-1.33 * (One + rm) * pow(rl, r));
    const Value deltaPc = deltaPc0 * fL * fB;
    // Five baffles give four inner cross-flow zones, two end zones and five windows. The leakage
    // factor applies to the inner zones alone.
    deltaP_2 = (b - One) * deltaPc + 2.0 * deltaPe + b * deltaPw + deltaPn;
    ORVAN_LOG(5, "b = " << printed(b));
    ORVAN_LOG(5, "deltaPc0 = " << printed(deltaPc0));
    ORVAN_LOG(5, "fL = " << printed(fL));
    ORVAN_LOG(5, "fB = " << printed(fB));
    ORVAN_LOG(5, "deltaPc = " << printed(deltaPc));
    ORVAN_LOG(5, "deltaPe0 = " << printed(deltaPe0));
    ORVAN_LOG(5, "fB = " << printed(fB));
    ORVAN_LOG(5, "deltaPe = " << printed(deltaPe));
    ORVAN_LOG(5, "deltaPw = " << printed(deltaPw));
    ORVAN_LOG(5, "deltaPn = " << printed(deltaPn));
    ORVAN_LOG(5, "deltaP_2 = " << printed(deltaP_2));
  } else {
    ORVAN_LOG(5, "b <= 0");
    // Without baffles there is no leakage and no inner zone, but the two end zones and one window
    // are still counted.
    deltaP_2 = 2.0 * deltaPe + deltaPw + deltaPn;
    ORVAN_LOG(5, "deltaP_2 = " << printed(deltaP_2));
  }
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append("virtual void ShellCondensing::preCalculate()");
  throw;
}
