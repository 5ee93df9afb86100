/*
 * Rates tubes in which the process stream boils, giving the coefficient U1 and the pressure drop
 * deltaP_1 from the stream states and the geometry. U1 adds forced convection raised by E to pool
 * boiling damped by S; deltaP_1 adds friction, acceleration and liquid head. The constructor
 * registers the results, setup turns them into outputs and preCalculate fills them in one pass
 * whose order matters: chi feeds Xtt, Xtt and Bo feed E, and E and Re_L1 feed S. A condition that
 * rules out the correlation sets an error and a zero U1, while the pressure drops are still worked
 * out.
 */
#include "orvan/units/TubesBoiling.h"

#include <cmath>
#include <string>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/HeatTransfer.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

TubesBoiling::TubesBoiling(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                           Persistent* parent, Persistent* root)
    : ShellAndTube(defaults, id, store, parent, root),
      Re_L1("Re_L1", "Reynolds number based on liquid only flow and physical properties", 1.0, "",
            nullptr),
      Pr_L1("Pr_L1", "Prandlt number based on liquid physical properties", 1.0, "", nullptr),
      UL1("UL1",
          "liquid phase forced convection coefficient based on the liquid fraction of the flow",
          1.0, "W/m2/K", nullptr),
      chi("chi", "mass base vapor quality", 1.0, "", nullptr),
      Xtt("Xtt", "Martinelli parameter", 1.0, "", nullptr),
      hLG("hLG", "mass base latent heat of vaporization", 0.0, "J/kg", nullptr),
      Bo("Bo", "Boiling number", 1.0, "", nullptr),
      E("E", "convection enhancement factor", 1.0, "", nullptr),
      S("S", "boiling suppression factor", 1.0, "", nullptr),
      Pr("Pr", "reduced pressure", 1.0, "", nullptr),
      v_V1("v_V1", "Superficial vapor velocity", 0.0, "m/s", nullptr),
      v_L1("v_L1", "Superficial liquid velocity", 0.0, "m/s", nullptr),
      Fr_V1("Fr_V1", "Froude number for the liquid in the tubes", 1.0, "", nullptr),
      alfa_1("alfa_1", "Vapor volume holdup fraction", 1.0, "", nullptr),
      UNB1("UNB1", "nucleate pool boiling coefficient", 1.0, "W/m2/K", nullptr),
      Re_V1("Re_V1", "Reynolds number based on vapor only flow and physical properties", 1.0, "",
            nullptr),
      deltaP_A1("deltaP_A1", "Acceleration pressure drop", 0.0, "Pa", nullptr),
      deltaP_G1("deltaP_G1", "Gravitational pressure drop", 0.0, "Pa", nullptr),
      deltaP_VL1("deltaP_VL1", "Two phase pressure drop", 0.0, "Pa", nullptr),
      deltaP_1("deltaP_1", "Total pressure drop", 0.0, "Pa", nullptr),
      slip("slip", "ratio of the average vapor and liquid velocities", 1.0, "", nullptr),
      rho1("rho1", "Average density based on holdup", 0.0, "kg/m3", nullptr) {
  // The members are built before this block is entered, so the handler adds its signature only to
  // errors raised while registering them.
  try {
    ORVAN_LOG(3, "Entered with " << id);
    for (Quantity* q :
         {&chi,       &Xtt,       &hLG,        &Bo,       &E,     &Re_L1,  &Pr_L1, &UL1,
          &S,         &Pr,        &v_V1,       &v_L1,     &Fr_V1, &alfa_1, &UNB1,  &Re_V1,
          &deltaP_A1, &deltaP_G1, &deltaP_VL1, &deltaP_1, &slip,  &rho1})
      addVariable(*q);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(
        "TubesBoiling::TubesBoiling(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
        "Persistent*, Persistent*)");
    throw;
  }
}

TubesBoiling::~TubesBoiling() = default;

// U1 and h are taken off the inputs before they become outputs, because preCalculate assigns both,
// h from L.
void TubesBoiling::setup() {
  U1.unSetInput();
  h.unSetInput();
  U1.setOutput();
  for (Quantity* q :
       {&deltaP_G1, &UL1, &S, &UNB1, &alfa_1, &deltaP_A1, &deltaP_VL1, &deltaP_1, &slip})
    q->setOutput();
  h.setOutput();
  for (Quantity* q :
       {&chi, &Xtt, &hLG, &Bo, &E, &Re_L1, &Pr_L1, &Pr, &v_V1, &v_L1, &Fr_V1, &Re_V1, &rho1})
    q->setOutput();
}

void TubesBoiling::preCalculate() try {
  const char* function = "virtual void TubesBoiling::preCalculate()";
  ORVAN_LOG(3, "Entered for " << fullTag());
  const HeatTransfer* heatTransfer = host(function);
  const Stream* inletStream = in1();
  const Stream* outletStream = out1();
  const Object& in = *inletStream;
  const Object& out = *outletStream;
  static const Value g(9.806, "m/s2");  // built once
  // The conditions under which the correlation has no value; U1 is then 0.
  std::string unevaluable;
  // Keeps the first condition only, so a dry outlet that also has a negative duty is reported as
  // dry. It does not stop the calculation; the text is acted on once U1 has been formed.
  auto refuse = [&unevaluable](const std::string& condition) {
    if (unevaluable.empty()) unevaluable = condition;
  };

  const Value mOut = out.Q("Tphase.mdot");
  chi = out.Q("Vphase.mdot") / mOut;
  if (chi.toDouble() >= 1.0) refuse("no liquid at the process outlet (chi >= 1)");
  const auto* liquid =
      my_cast_const<const Phase::MassMolarProperties*>(&out.at("Lphase"), function);
  const auto* vapour =
      my_cast_const<const Phase::MassMolarProperties*>(&out.at("Vphase"), function);
  const Value muL = liquid->mu(outletStream->P, outletStream->T);
  const Value muV = vapour->mu(outletStream->P, outletStream->T);
  const Value rhoV = out.Q("Vphase.rho");
  const Value rhoL = out.Q("Lphase.rho");
  ORVAN_LOG(4, "rhoG / rhoL = " << printed(rhoV / rhoL));
  ORVAN_LOG(4, "muL / muV = " << printed(muL / muV));
  // A phase that does not leave reads a zero density (a two-phase stream clears it): the
  // ratio counts only where both flow, and Xtt is then infinite (no vapour) or zero.
  const bool bothFlow = chi.toDouble() > 0.0 && chi.toDouble() < 1.0;
  // With chi = 0.1, a density ratio of 0.01 and a viscosity ratio of 10 this is 9^0.9 * 0.1 *
  // 10^0.1, about 0.91. More vapour makes Xtt smaller.
  Xtt = pow((1.0 - chi) / chi, 0.9) * (bothFlow ? sqrt(rhoV / rhoL) : One) * pow(muL / muV, 0.1);
  // Taken at the mean of the inlet and outlet temperatures; dividing by the molar mass turns a
  // molar heat into one per kilogram.
  hLG = outletStream->dhvl((inletStream->T + outletStream->T) / 2.0) / out.Q("Tphase.AMW");

  const Value q = heatTransfer->duty2 / A;
  if (heatTransfer->duty2.toDouble() < 0.0)
    refuse("negative heat flux (duty2 below 0): no boiling to rate");
  // Heat flux over the mass flux times the latent heat, with the whole inlet flow spread over At.
  Bo = q / ((in.Q("Tphase.mdot") * hLG) / At);
  // Both additions are gains over plain convection: with Bo = 1e-4 and Xtt = 1 they are about 0.55
  // and 1.37, so E is about 2.92. An infinite Xtt drops the last term.
  E = 1.0 + 24000.0 * pow(Bo, 1.16) + 1.37 / pow(Xtt, 0.86);
  // Counts only the liquid share of the outlet flow, as if it ran alone in the tube; UL1 and S
  // both build on it.
  Re_L1 = (1.0 - chi) * mOut * di / muL / At;
  const Value kL = liquid->kappa(outletStream->P, outletStream->T);
  Pr_L1 = out.Q("Lphase.cp") * muL / kL;
  UL1 = kL * (0.023 * pow(Re_L1, 0.8) * pow(Pr_L1, 0.4)) / di;
  // Stays between 0 and 1 and falls as convection grows: E = 2.92 with Re_L1 = 10000 gives about
  // 0.68.
  S = 1.0 / (1.0 + 1.15e-6 * E * E * pow(Re_L1, 1.17));

  const bool vapourOut = out.Q("Vphase.fraction").toDouble() > 0.0;
  static const Value noTransfer(0.0, "W/m2/K");  // built once
  if (vapourOut) {
    // Pseudo-critical constants of the inlet by mole-fraction means (Kay's rule).
    static const Value noTemperature(0.0, "K");  // built once
    static const Value noVolume(0.0, "m3/kmol");
    Value ZcSum = Zero, TcSum(noTemperature), VcSum(noVolume), xSum = Zero;
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const Value& x = in.Q("Tphase.x", i);
      // Written as a negated comparison so that a NaN fraction is skipped too. Solids are left
      // out, which is why the sums are divided by xSum below and not taken as they stand.
      if (!(x.toDouble() > 0.0) || components[i]->isSolid()) continue;
      ZcSum += x * components[i]->Zc();
      TcSum += x * components[i]->Tc();
      VcSum += x * components[i]->Vc();
      xSum += x;
    }
    if (!(xSum.toDouble() > 0.0)) refuse("no inlet component for the pseudo-critical constants");
    const Value Zc = ZcSum / xSum;
    const Value Tc = TcSum / xSum;
    const Value Vc = VcSum / xSum;
    // The critical pressure follows from the three means through Zc = Pc Vc / (R Tc), so it is not
    // itself a mean of component values.
    const Value Pc = Zc * R * Tc / Vc;
    // This is the reduced pressure; the Prandtl number of the liquid is Pr_L1.
    Pr = inletStream->P / Pc;
    static const Value coefficient(55.0, "W/m2/K");
    static const Value fluxUnit(1.0, "W/m2");
    static const Value molarMassUnit(1.0, "kg/kmol");
    // The flux and the molar mass are divided by unit Values because a fractional power needs a
    // dimensionless base. The logarithm is negated to be positive for Pr below 1: Pr = 0.1 gives
    // exactly 1 there.
    UNB1 = coefficient * pow(Pr, 0.12) * pow(-log10(Pr), -0.55) * pow(q / fluxUnit, 0.67) /
           pow(out.Q("Tphase.AMW") / molarMassUnit, 0.5);
    U1 = E * UL1 + S * UNB1;
  } else {
    // Without vapour at the outlet there is no pool boiling part, and U1 is the liquid convection
    // alone, without E.
    Pr = Zero;
    UNB1 = noTransfer;
    U1 = UL1;
  }
  // Must come after both branches, since it overwrites whatever U1 they formed, which may be
  // infinite or NaN for a refused input.
  if (!unevaluable.empty()) {
    setError("boiling correlation not evaluated: " + unevaluable);
    U1 = noTransfer;
  }

  v_V1 = out.Q("Vphase.vdot") / At;
  v_L1 = out.Q("Lphase.vdot") / At;
  Fr_V1 = v_V1 / sqrt(di * g);
  Re_V1 = chi * mOut * di / muV / At;

  if (out.Q("Vphase.fraction").toDouble() > 0.0) {
    // Friction factor 0.079 Re^-0.2 and the holdups 1/phi (turbulent liquid) and
    // 1 - 1/phi (laminar liquid): the pressure drops the published ratings were made with.
    Value phi2;
    // The liquid regime picks the phase whose single-phase drop is scaled by phi2, and the vapour
    // regime picks C. With turbulent liquid and vapour and Xtt = 1, phi2 is 1 + 20 + 1 = 22 and
    // alfa_1 about 0.21.
    if (Re_L1.toDouble() > 4000.0) {
      const Value dpL = 2.0 * (0.079 / pow(Re_L1, 0.2)) * rhoL * v_L1 * v_L1 * L / di;
      const double C = Re_V1.toDouble() > 4000.0 ? 20.0 : 10.0;
      phi2 = 1.0 + C / Xtt + 1.0 / (Xtt * Xtt);
      alfa_1 = 1.0 / sqrt(phi2);
      deltaP_VL1 = phi2 * dpL;
    } else {
      const Value dpV =
          2.0 * (0.079 / pow(Re_V1, 0.2)) * out.Q("Vphase.rho") * v_V1 * v_V1 * L / di;
      const double C = Re_V1.toDouble() > 4000.0 ? 12.0 : 5.0;
      phi2 = 1.0 + C * Xtt + Xtt * Xtt;
      alfa_1 = 1.0 - 1.0 / sqrt(phi2);
      deltaP_VL1 = phi2 * dpV;
    }
    // Vapour velocity chi / (rhoV alfa_1) over liquid velocity (1 - chi) / (rhoL (1 - alfa_1)).
    // With chi = 0.1, alfa_1 = 0.5 and a density ratio of 100 it is about 11.
    slip =
        ((1.0 - alfa_1) * chi / (1.0 - chi) / alfa_1) * out.Q("Lphase.rho") / out.Q("Vphase.rho");
    rho1 = out.Q("Vphase.rho") * alfa_1 + out.Q("Lphase.rho") * (1.0 - alfa_1);
    const Value& mIn = in.Q("Tphase.mdot");
    // The liquid density under x^2 with the holdup as a factor, as the published ratings.
    deltaP_A1 = mIn * mIn / At / At *
                (chi * chi * alfa_1 / rhoL + (1.0 - chi) * (1.0 - chi) / (rhoV * (1.0 - alfa_1)) -
                 1.0 / in.Q("Tphase.rho"));
  } else {
    alfa_1 = Zero;
    // The same liquid friction as in the turbulent branch above, without a two-phase multiplier.
    deltaP_VL1 = 2.0 * (0.079 / pow(Re_L1, 0.2)) * rhoL * v_L1 * v_L1 * L / di;
    slip = Zero;
    rho1 = out.Q("Lphase.rho");
    deltaP_A1.clear();
  }
  // The liquid head of a thermosiphon is the tube length.
  h = L;
  // Needs rho1 from the branch taken above and the h just set from L.
  deltaP_G1 = rho1 * g * h;
  deltaP_1 = deltaP_VL1 + deltaP_A1 + deltaP_G1;
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append("virtual void TubesBoiling::preCalculate()");
  throw;
}
