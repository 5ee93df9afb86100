#include "orvan/units/ShellSensible.h"

#include <cmath>
#include <string>

#include "orvan/core/NumericFunctions.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

namespace {
constexpr double pi = 3.141592653589793;
}  // namespace

ShellSensible::ShellSensible(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                             Persistent* parent, Persistent* root)
    : ShellAndTube(defaults, id, store, parent, root),
      Re_2("Re_2", "Reynolds number at the shell side", 1.0, "", nullptr),
      Pr_2("Pr_2", "Prandtl number at the shell side", 1.0, "", nullptr),
      Pr_w2("Pr_w2", "Prandtl number at the shell side wall conditions", 1.0, "", nullptr),
      Nu_2("Nu_2", "Nusselt number at the shell side", 1.0, "", nullptr),
      deltaP_2("deltaP_2", "Shell-side pressure drop", 0.0, "Pa", nullptr) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    for (Quantity* q : {&Re_2, &Pr_2, &Pr_w2, &Nu_2, &deltaP_2}) addVariable(*q);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(
        "ShellSensible::ShellSensible(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
        "Persistent*, Persistent*)");
    throw;
  }
}

ShellSensible::~ShellSensible() = default;

void ShellSensible::setup() {
  U2.unSetInput();
  U2.setOutput();
  for (Quantity* q : {&Re_2, &Pr_2, &Pr_w2, &Nu_2, &deltaP_2}) q->setOutput();
}

void ShellSensible::preCalculate() try {
  const char* function = "virtual void ShellSensible::preCalculate()";
  ORVAN_LOG(3, "Entered for " << fullTag());
  const Stream* inlet = in2();
  const Stream* outlet = out2();
  const Phase::MassMolarProperties* in = totalPhase(inlet, function);
  const Phase::MassMolarProperties* out = totalPhase(outlet, function);
  // The shell side is one phase throughout; a change of phase would make every mean below
  // meaningless, so it stops the rating before anything is written.
  if (out->phaseType() != in->phaseType())
    throw ErrorRunTime(function, fullTag() + ": the total phases of the utility inlet " +
                                     inlet->fullTag() + " and outlet " + outlet->fullTag() +
                                     " must be of the same phase type");
  notePlaceholderPhase(in, inlet);
  notePlaceholderPhase(out, outlet);

  // Fixed diametral clearances.
  static const Value shellBundle(11.0, "mm");  // built once
  static const Value shellBaffle(4.0, "mm");
  static const Value tubeHole(0.5, "mm");

  // Shell and bundle geometry.
  const Value Hq = D * (1.0 - 2.0 * c);
  const Value gamma = acos(1.0 - 2.0 * c);
  const Value Lw = D * sin(gamma);
  const Value Ats = D * D * pi / 4.0;
  const Value td = N / Ats;
  const Value nr = Hq * sqrt(td);
  const Value S = L / (b + 1.0);
  const Value LtFloor = 0.01 * D;
  Value Lt = (1.0 - de * sqrt(td)) * D;
  if (Lt.toDouble() < LtFloor.toDouble()) Lt = LtFloor;
  if (Lt.toDouble() <= 1.0001 * LtFloor.toDouble())
    setError("Free length available for cross-flow is too low");
  const Value p = Hq / nr;
  const Value e = p - de;
  const Value pa = 1.0 + e / de;
  const Value pb = sqrt(2.0 * pa + 1.0) / 2.0;

  // Means of inlet and outlet, each phase at its own stream's state.
  const Value Vf = (in->vdot + out->vdot) / 2.0;
  const Value rhof = (in->rho + out->rho) / 2.0;
  const Value muOut = out->mu(outlet->P, outlet->T);
  const Value muIn = in->mu(inlet->P, inlet->T);
  const Value muf = (muIn + muOut) / 2.0;

  // Cross-flow at the shell axis with half the mean flow.
  const Value Ae = S * Lt;
  const Value we = (Vf * 1.0 / 2.0) / Ae;
  const Value Re = rhof * we * de / muf;
  // 879.645943005142 = 280 pi; the denominator is (4 pa pb - pi).
  const Value Fal = 879.645943005142 * ((sqrt(pb) - 0.6) * (sqrt(pb) - 0.6) + 0.75) /
                    ((4.0 * pa * pb - pi) * pow(pa, 1.6));
  const Value zetal = Fal / Re;
  const Value Fat = Value(2.5) + 1.2 / pow(pa - 0.85, 1.08) + 0.4 * pow(pb / pa - 1.0, 3.0) -
                    0.01 * pow(pa / pb - 1.0, 3.0);
  const Value zetat = Fat / pow(Re, 0.25);
  const Value zeta = zetal + zetat * (1.0 - exp(-(Re + 200.0) / 1000.0));
  const Value deltaPc0 = zeta * nr * rhof * we * we / 2.0;

  // Bypass between bundle and shell.
  const Value rss = ns / nr;
  Value fB = One;
  if (rss.toDouble() < 0.5) {
    const double beta = Re.toDouble() >= 100.0 ? 3.7 : 4.5;
    Value gap = shellBundle - e;
    static const Value noGap(0.0, "m");
    if (gap.toDouble() < 0.0) gap = noGap;
    const Value AB = S * gap;
    fB = exp((-beta) * (AB / Ae) * (1.0 - curt(2.0 * rss)));
  }

  // End zones and windows.
  const Value nre = (Hq + c * D) * sqrt(td);
  const Value deltaPe = deltaPc0 * nre / nr * fB;
  const Value Awg = D * D * gamma / 4.0 - Lw * D * (0.5 - c) / 2.0;
  const Value Nw = Awg * td;
  const Value Aw = Awg - Nw * de * de * pi / 4.0;
  const Value Uw = (Lw + gamma * D) + de * pi * Nw;
  const Value dg = 4.0 * Aw / Uw;
  const Value wp = (Vf * 1.0 / 2.0) / Aw;
  const Value ww = sqrt(we * wp);
  const Value Rew = dg * ww * rhof / muf;
  const Value zetaw = frictionFactor(Rew, eps / dg);
  const Value deltaPw = zetaw * (S / 2.0) / dg * rhof * ww * ww / 2.0;

  // Inlet nozzle, the whole mean flow.
  const Value wN = Vf / (d1 * d1 * pi / 4.0);
  const Value deltaPn = rhof * wN * wN / 2.0;

  ORVAN_LOG(5, "b = " << printed(b));
  if (b.toDouble() > 0.0) {
    const Value Asmu = (D * D - (D - shellBaffle) * (D - shellBaffle)) * (pi - gamma) / 4.0;
    ORVAN_LOG(5, "Asmu = " << printed(Asmu));
    // One tube hole, not all of them, as the published pressure drops were made.
    const Value Asru = ((de + tubeHole) * (de + tubeHole) - de * de) * pi / 4.0;
    ORVAN_LOG(5, "Asru = " << printed(Asru));
    const Value Asg = Asmu + Asru;
    ORVAN_LOG(5, "Asg = " << printed(Asg));
    const Value rm = Asmu / Asg;
    ORVAN_LOG(5, "rm = " << printed(rm));
    const Value rl = Asg / Ae;
    ORVAN_LOG(5, "rl = " << printed(rl));
    const Value r = 0.8 - 0.15 * (1.0 + rm);
    ORVAN_LOG(5, "r = " << printed(r));
    const Value fL = exp(-1.33 * (1.0 + rm) * pow(rl, r));
    ORVAN_LOG(5, "fL = " << printed(fL));
    const Value deltaPc = deltaPc0 * fL * fB;
    ORVAN_LOG(5, "deltaPc = " << printed(deltaPc));
    deltaP_2 = (b - 1.0) * deltaPc + 2.0 * deltaPe + b * deltaPw + deltaPn;
  } else {
    deltaP_2 = 2.0 * deltaPe + deltaPw + deltaPn;
  }
  ORVAN_LOG(5, "deltaP_2 = " << printed(deltaP_2));

  // Heat transfer: the whole mean flow over one baffle spacing times the mean of shell
  // diameter and cut chord, accelerated into the gap between tubes.
  const Value AH = L * (D + Lw) / 2.0;
  const Value wH = (b + 1.0) * Vf / AH;
  const Value wMax = wH * (de + e) / e;
  Re_2 = rhof * wMax * de / muf;
  const Value kOut = out->kappa(outlet->P, outlet->T);
  const Value kIn = in->kappa(inlet->P, inlet->T);
  const Value kf = (kIn + kOut) / 2.0;
  const Value cpf = (in->cp + out->cp) / 2.0;
  Pr_2 = cpf * muf / kf;
  const Value Tw = (out1()->T + outlet->T) / 2.0;
  Pr_w2 = in->prandtl(inlet->P, Tw);

  double K = 0.031, n = 0.8;
  const double Re2 = Re_2.toDouble();
  if (Re2 < 500.0) {
    K = 1.04;
    n = 0.4;
  } else if (Re2 < 1000.0) {
    K = 0.71;
    n = 0.5;
  } else if (Re2 < 200000.0) {
    K = 0.35;
    n = 0.63;
  }
  Nu_2 = K * pow(Re_2, n) * pow(Pr_2, 0.36) * pow(Pr_2 / Pr_w2, 0.25);

  // Baffle cut.
  const Value x = Hq / (D - shellBundle);
  const Value Fc = (pi + x * sin(acos(x)) - 2.0 * acos(x)) / pi;
  const Value Jc = 0.55 + 0.72 * Fc;
  // Leakage through tube holes (the tubes that cross a baffle) and around the baffle; the
  // second coefficient 0.044 is the one the published coefficients were made with.
  const Value Atb = (N - Nw) * pi * de * tubeHole / 2.0;
  const Value Asb = (pi - gamma) * D * shellBaffle / 2.0;
  const Value rs = Asb / (Asb + Atb);
  const Value rlm = (Asb + Atb) / Aw;
  const Value Jl = 0.44 * (1.0 - rs) + (1.0 - 0.044 * (1.0 - rs)) * exp(-2.2 * rlm);
  const double Jb = 1.0, Js = 0.9;
  // Low Reynolds numbers, continuous at both ends of the ramp.
  const Value ReD = rhof * wH * D / muf;
  const Value J0 = pow(10.0 / nr, 0.18);
  Value Jr = One;
  if (ReD.toDouble() < 20.0)
    Jr = J0;
  else if (ReD.toDouble() <= 100.0)
    Jr = 1.0 - (1.0 - J0) * (100.0 - ReD) / 80.0;
  U2 = Jc * Jl * Jb * Js * Jr * Nu_2 * kf / de;
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append("virtual void ShellSensible::preCalculate()");
  throw;
}
