/*
 * Rates tubes whose stream is treated as a single phase, giving the coefficient U1 and the
 * pressure drop deltaP_1. The text in correlation selects one of three Nusselt formulas, which are
 * plain functions of dimensionless numbers and keep no state. preCalculate takes flow, velocity
 * and density from the inlet but viscosity, conductivity and heat capacity from the outlet, then
 * forms Re_1, f and Pr_1 before calling the chosen formula. Leaving the range of a formula gives a
 * warning, not a stop.
 */
#include "orvan/units/TubesSensible.h"

#include <string>

#include "orvan/core/NumericFunctions.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/HeatTransfer.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "rating/TubeCorrelations.h"

namespace tubecorrelations {

// At Pr = 1 the term with the square root vanishes. Re = 10000, Pr = 1 and f = 0.032 then give 40
// / 1.103, about 36.3.
Value petukhovKirilov(const Value& Re, const Value& Pr, const Value& f) {
  return (f / 8.0) * Re * Pr /
         (1.07 + 900.0 / Re - 0.63 / (1.0 + 10.0 * Pr) +
          12.7 * sqrt(f / 8.0) * (pow(Pr, 2.0 / 3.0) - One));
}

// At Pr = 1 the exponent makes no difference, and Re = 10000 gives about 36.5, close to the
// formula above.
Value dittusBoelter(const Value& Re, const Value& Pr, bool heated) {
  return 0.023 * pow(Re, 0.8) * pow(Pr, heated ? 0.4 : 0.3);
}

// A ratio above 1, a wall less viscous than the bulk, raises the result, though weakly: a ratio of
// 2 adds about 10 percent.
Value siederTate(const Value& Re, const Value& Pr, const Value& viscosityRatio) {
  return 0.027 * pow(Re, 0.8) * pow(Pr, 1.0 / 3.0) * pow(viscosityRatio, 0.14);
}

}  // namespace tubecorrelations

TubesSensible::TubesSensible(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                             Persistent* parent, Persistent* root)
    : ShellAndTube(defaults, id, store, parent, root),
      Re_1("Re_1", "Reynolds number", 1.0, "", nullptr),
      Pr_1("Pr_1", "Prandlt number", 1.0, "", nullptr),
      f("f", "friction factor", 1.0, "", nullptr),
      Nu_1("Nu_1", "Nusselt number", 1.0, "", nullptr),
      v_1("v_1", "Superficial velocity", 1.0, "m/s", nullptr),
      deltaP_A1("deltaP_A1", "Acceleration pressure drop", 1.0, "Pa", nullptr),
      deltaP_G1("deltaP_G1", "Gravitational pressure drop", 1.0, "Pa", nullptr),
      deltaP_F1("deltaP_F1", "Frictional pressure drop", 1.0, "Pa", nullptr),
      deltaP_1("deltaP_1", "Total pressure drop", 1.0, "Pa", nullptr),
      rho1("rho1", "Density", 1.0, "kg/m3", nullptr),
      correlation("correlation", "Heat transfer correlation", "PetukhovKirilov", nullptr) {
  // The text variable is registered apart from the loop because it is not a Quantity.
  try {
    ORVAN_LOG(3, "Entered with " << id);
    for (Quantity* q :
         {&Re_1, &Pr_1, &f, &Nu_1, &v_1, &deltaP_A1, &deltaP_G1, &deltaP_F1, &deltaP_1, &rho1})
      addVariable(*q);
    addVariable(correlation);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(
        "TubesSensible::TubesSensible(Orvan::Persistency::Defaults, uint32_t, Persistency*, "
        "Persistent*, Persistent*)");
    throw;
  }
}

TubesSensible::~TubesSensible() = default;

// Only U1 changes from input to output; h is left alone and is read by preCalculate for the head.
void TubesSensible::setup() {
  U1.unSetInput();
  U1.setOutput();
  for (Quantity* q :
       {&deltaP_G1, &deltaP_A1, &deltaP_F1, &deltaP_1, &Re_1, &Pr_1, &Nu_1, &v_1, &rho1})
    q->setOutput();
}

void TubesSensible::preCalculate() try {
  const char* function = "virtual void TubesSensible::preCalculate()";
  ORVAN_LOG(3, "Entered for " << fullTag());
  // Checked first: an unknown name must leave every result as it was.
  const std::string& name = correlation.value;
  if (name != "PetukhovKirilov" && name != "DittusBoelter" && name != "SiederTate")
    throw ErrorBrowsing(function, tag(), correlation.description(), name);
  const HeatTransfer* heatTransfer = host(function);
  const Stream* inletStream = in1();
  const Stream* outletStream = out1();
  const Object& in = *inletStream;
  const Object& out = *outletStream;

  v_1 = in.Q("Tphase.vdot") / At;
  // Takes the first phase present in this order; Tphase is the last resort and is not tested for.
  const std::string bulkTag =
      out.existsChild("Lphase") ? "Lphase" : (out.existsChild("Xphase") ? "Xphase" : "Tphase");
  const auto* bulk = my_cast_const<const Phase::MassMolarProperties*>(&out.at(bulkTag), function);
  const Value& P1 = outletStream->P;
  const Value& T1 = outletStream->T;
  const Value mu = bulk->mu(P1, T1);
  rho1 = in.Q("Tphase.rho");
  Re_1 = in.Q("Tphase.mdot") * di / (mu * At);
  // Needs Re_1 from the line above, and must itself be set before the Petukhov-Kirilov formula and
  // the friction drop use it.
  f = frictionFactor(Re_1, ed);
  const Value k = bulk->kappa(P1, T1);
  Pr_1 = bulk->cp * mu / k;

  // Limits are exclusive; a NaN breaks none.
  const double Re = Re_1.toDouble(), Prandtl = Pr_1.toDouble();
  // Only warns, so Nu_1 keeps the value found outside the range and U1 is still formed from it.
  auto check = [this](bool broken, const std::string& text) {
    if (broken) setWarning("Out of range for " + text);
  };
  if (name == "PetukhovKirilov") {
    Nu_1 = tubecorrelations::petukhovKirilov(Re_1, Pr_1, f);
    const std::string c = "Petukhov-Kirilov heat transfer correlation: ";
    check(Re < 4000.0, c + "too low Reynolds");
    check(Re > 5000000.0, c + "too high Reynolds");
    check(Prandtl < 0.5, c + "too low Prandtl");
    check(Prandtl > 1000000.0, c + "too high Prandtl");
  } else if (name == "DittusBoelter") {
    // A positive MTD is taken to mean that the tube fluid is heated, which selects the exponent
    // 0.4; zero or less selects 0.3.
    Nu_1 = tubecorrelations::dittusBoelter(Re_1, Pr_1, heatTransfer->MTD.toDouble() > 0.0);
    const std::string c = "Dittus-Boelter heat transfer correlation: ";
    check(Re < 2500.0, c + "too low Reynolds");
    check(Re > 124000.0, c + "too high Reynolds");
    check(Prandtl < 0.7, c + "too low Prandtl");
    check(Prandtl > 120.0, c + "too high Prandtl");
    // Only this formula has a length limit: tubes of 20 mm inner diameter need at least 1.2 m.
    check((L / di).toDouble() < 60.0, c + "too low L/D");
  } else {
    // The outlet phase at the utility outlet temperature stands for the wall.
    const Value muWall = bulk->mu(P1, out2()->T);
    Nu_1 = tubecorrelations::siederTate(Re_1, Pr_1, mu / muWall);
    const std::string c = "Sieder-Tate heat transfer correlation: ";
    check(Re < 10000.0, c + "too low Reynolds");
    check(Prandtl < 0.7, c + "too low Prandtl");
    check(Prandtl > 16700.0, c + "too high Prandtl");
  }
  U1 = Nu_1 * k / di;
  // Here f multiplies L / di and the dynamic pressure directly, so it is a Darcy factor, the same
  // form that petukhovKirilov expects. The result is scaled by m.
  deltaP_F1 = m * f * (L / di) * (v_1 * v_1 / 2.0) * rho1;
  static const Value g(9.806, "m/s2");  // built once
  deltaP_G1 = rho1 * g * h;
  // Sums friction and head only.
  deltaP_1 = deltaP_F1 + deltaP_G1;
  ORVAN_LOG(4, "Done");
} catch (Error& e) {
  e.append("virtual void TubesSensible::preCalculate()");
  throw;
}
