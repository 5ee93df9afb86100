// Construction, ports, the loading and flooding points and the transfer coefficient.
#include "orvan/units/HtuNtu.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "column/ImplicitSolution.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Printed.h"

const std::string HtuNtu::type_{HtuNtu::typeName};

namespace {

constexpr double gravity = 9.806;  // m/s2, the value of the published correlations

// The flow parameter (L / V) sqrt(rhov / rhol), on molar flows.
Value flowParameter(const HtuNtu& u) { return u.L / u.V * sqrt(u.rhov / u.rhol); }

// The SI number of q with its derivatives, as the correlations below read it.
Value number(const Value& q) { return Value(q.value(), One.packedUnit()); }
// Wraps an unknown of the implicit solution as a dimensionless value, so that it combines with the
// state quantities that the overload above has stripped of their units.
Value number(const Active& a) { return Value(a, One.packedUnit()); }

// The loading and flooding residuals of the two member solvers, on values: the solvers
// work on plain numbers, these give their answers the derivatives of the unit's state.
Value loadingResidual(const HtuNtu& u, const Active& velocity) {
  const Value v = number(velocity), L = number(u.L), V = number(u.V);
  const Value rhol = number(u.rhol), rhov = number(u.rhov), mul = number(u.mul);
  const Value psiS = number(u.psiS), epsilon = number(u.epsilon), ap = number(u.ap);
  // The liquid velocity is tied to the gas velocity by the flows and densities: v = 2, L / V = 1,
  // rhov = 1 and rhol = 1000 give 0.002.
  const Value uLS = v * L * rhov / V / rhol;
  const Value temp = mul * 12.0 * uLS / gravity / rhol;
  // The velocity the correlation yields minus the assumed one. Since temp itself depends on v, the
  // root is the velocity that reproduces itself.
  return (epsilon / pow(ap, 1.0 / 6.0) - pow(temp, 1.0 / 3.0) * sqrt(ap)) *
             sqrt(gravity / psiS) * pow(temp, 1.0 / 6.0) * sqrt(rhol / rhov) -
         v;
}

// Two equations for the gas velocity and the hold-up at flooding; r must already have two entries.
// The first needs h between 0 and epsilon, or the powers take negative arguments. The second gives
// a positive velocity only for h above epsilon / 3: with epsilon = 0.6 and h = 0.3 it asks for v /
// uVzero = 0.3 * 0.027 = 0.0081. uVzero must be set and not zero.
void floodingResiduals(const HtuNtu& u, const Active& velocity, const Active& holdUp,
                       std::vector<Value>& r) {
  const Value v = number(velocity), h = number(holdUp), epsilon = number(u.epsilon);
  const Value rhol = number(u.rhol), rhov = number(u.rhov), psiFl = number(u.psiFl);
  const Value ap = number(u.ap), uVzero = number(u.uVzero);
  r[0] = pow(epsilon - h, 1.5) * sqrt(rhol * h * 2.0 * gravity / psiFl / epsilon / ap / rhov) - v;
  r[1] = (3.0 * h - epsilon) * h * h * h - v / uVzero;
}

}  // namespace

// The solver sizes follow the unknowns: one for loading, the gas velocity, and two for flooding,
// the gas velocity and the hold-up. They must agree with the entries of x_ that calculateLoad_ and
// calculateFlood_ fill.
HtuNtu::HtuNtu(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
               Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      Connectivity(defaults, id, store, parent, root),
      objectiveLoad_(this),
      objectiveFlood_(this),
      solverLoad_(1, objectiveLoad_),
      solverFlood_(2, objectiveFlood_),
      duty("duty", "Heat duty", 0.0, "W", nullptr),
      deltaP("deltaP", "Vapor phase pressure drop across unit", 0.0, "Pa", nullptr),
      D("D", "Column internal diameter", 1.0, "m", nullptr),
      H("H", "Packing height", 10.0, "m", nullptr),
      ap("ap", "Specific packing surface area", 260.0, "1/m", nullptr),
      epsilon("epsilon", "Porosity", 0.68, "", nullptr),
      CL("CL", "Coefficient for calculation of mass trasfer in the liquid phase", 0.0, "", nullptr),
      CG("CG", "Coefficient for calculation of mass trasfer in the gas phase", 0.0, "", nullptr),
      CS("CS", "Coefficient for loading point calculation", 0.0, "", nullptr),
      CFl("CFl", "Coefficient for flooding point calculation", 0.0, "", nullptr),
      CP0("CP0", "Coefficient for pressure drop calculation", 0.0, "", nullptr),
      V("V", "Molar flow of gas", 0.0, "kmol/s", nullptr),
      L("L", "Molar flow of liquid", 0.0, "kmol/s", nullptr),
      T("T", "Temperature", 0.0, "K", nullptr),
      P("P", "Pressure", 0.0, "Pa", nullptr),
      rhov("rhov", "Density of gas", 0.0, "kg/m3", nullptr),
      rhol("rhol", "Density of liquid", 0.0, "kg/m3", nullptr),
      muv("muv", "Viscosity of gas", 0.0, "Pa*s", nullptr),
      mul("mul", "Viscosity of liquid", 0.0, "Pa*s", nullptr),
      psiS("psiS", "Resistance coefficient at the loading point", 0.0, "m/s2", nullptr),
      psiFl("psiFl", "Resistance coefficient at the flooding point", 0.0, "m/s2", nullptr),
      Ac("Ac", "Column internal cross-sectional area", 0.0, "m2", nullptr),
      uV("uV", "Gas superficial velocity", 0.0, "m/s", nullptr),
      uVS("uVS", "Gas superficial velocity at the loading point", 0.0, "m/s", nullptr),
      uVFl("uVFl", "Gas superficial velocity at the flooding point", 0.0, "m/s", nullptr),
      uVzero("uVzero", "Reference gas superficial velocity", 0.0, "m/s", nullptr),
      uL("uL", "Liquid superficial velocity", 0.0, "m/s", nullptr),
      uLS("uLS", "Liquid superficial velocity at the loading point", 0.0, "m/s", nullptr),
      uLFl("uLFl", "Liquid superficial velocity at the flooding point", 0.0, "m/s", nullptr),
      fractloadL("fractloadL", "Liquid load relative to loading point load", 0.0, "", nullptr),
      fractloadV("fractloadV", "Gas load relative to loading point load", 0.0, "", nullptr),
      fractfloodL("fractfloodL", "Liquid load relative to flooding point load", 0.0, "", nullptr),
      fractfloodV("fractfloodV", "Gas load relative to flooding point load", 0.0, "", nullptr),
      hL("hL", "Volumetric column liquid hold-up", 0.0, "", nullptr),
      hLFl("hLFl", "Volumetric column liquid hold-up at the flooding point", 0.0, "", nullptr),
      dh("dh", "Hydraulic diameter of the dumped packing", 0.0, "m", nullptr),
      ReG("ReG", "Adimensional Reynolds number in the gas phase", 0.0, "", nullptr),
      ReL("ReL", "Adimensional Reynolds number in the liquid phase", 0.0, "", nullptr),
      FrL("FrL", "Adimensional Froude number in the liquid phase", 0.0, "", nullptr),
      WeL("WeL", "Adimensional Weber number in the liquid phase", 0.0, "", nullptr),
      ae("ae", "Volumetric specific interface area between the phases", 0.0, "1/m", nullptr),
      K("K", "Pressure drop wall factor", 0.0, "", nullptr),
      ReGdp("ReGdp", "Adimensional Reynolds number in the gas phase for pressure drop calculation",
            0.0, "", nullptr),
      psi0("psi0", "Resistance coefficient for dry pressure drop calculation", 0.0, "", nullptr),
      Fv2("Fv2", "Square of flow factor", 0.0, "Pa", nullptr),
      dp("dp", "Particle diameter", 0.0, "m", nullptr),
      deltaP0("deltaP0", "Pressure drop dry", 0.0, "Pa", nullptr),
      FrLdp("FrLdp", "Adimensional Froude number in the liquid phase for pressure drop calculation",
            0.0, "", nullptr),
      psiL("psiL", "Resistance coefficient for irrigated pressure drop calculation", 0.0, "",
           nullptr),
      hLS("hLS", "Volumetric column liquid hold-up at the loading point", 0.0, "", nullptr),
      NITER_load("NITER_load", "Number of iterations for loading point calculation", 0, nullptr),
      NITER_flood("NITER_flood", "Number of iterations for flooding point calculation", 0, nullptr),
      startID("startID", "First component to be separated", 3, nullptr),
      packing("packing", "Packing type", "Ceramic BerlSaddle 25", nullptr),
      hydraulics_calc("hydraulics_calc", "Hydraulic calculation mode", "Rating", nullptr),
      masstransfer_calc("masstransfer_calc", "Mass trasfer calculation mode", "Rating", nullptr) {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG(3, "Entered with " << id);
  maxNIn = 2;
  maxNOut = 2;
  inletRequired(0);
  inletRequired(1);
  // The component list has to be filled before a unit is built; the exception leaves no half-made
  // object behind.
  if (NCOMPONENTS == 0) throw ErrorRunTime(function, "no components defined");
  for (Quantity* q :
       {&duty,        &deltaP, &D,     &H,    &ap,    &epsilon,    &CL,         &CG,
        &CS,          &CFl,    &CP0,   &V,    &L,     &T,          &P,          &rhov,
        &rhol,        &muv,    &mul,   &psiS, &psiFl, &Ac,         &uV,         &uVS,
        &uVFl,        &uVzero, &uL,    &uLS,  &uLFl,  &fractloadL, &fractloadV, &fractfloodL,
        &fractfloodV, &hL,     &hLFl,  &dh,   &ReG,   &ReL,        &FrL,        &WeL,
        &ae,          &K,      &ReGdp, &psi0, &Fv2,   &dp,         &deltaP0,    &FrLdp,
        &psiL,        &hLS})
    addVariable(*q);
  addVariable(NITER_load);
  addVariable(NITER_flood);
  addVariable(startID);
  addVariable(packing);
  addVariable(hydraulics_calc);
  addVariable(masstransfer_calc);
  addComponentVectorVariable(KVL, "KVL", "Volatility", Value(0.0));
  addComponentVectorVariable(Hcomps, "Hcomps", "Packing height for component", Value(0.0, "m"));
  // The two splits start with a sum of one, the same rule that requiredSplits keeps.
  addComponentVectorVariable(outSplit[0], "outSplit[0]", "Split to vapor outlet", Value(0.5));
  addComponentVectorVariable(outSplit[1], "outSplit[1]", "Split to liquid outlet", Value(0.5));
  ORVAN_LOG(4, "Done");
}

HtuNtu::~HtuNtu() = default;

void HtuNtu::calculate(int level) { go(Calculatable::sequential, level); }

VertexBase::PortLocation HtuNtu::locationFromPort(std::string port) const {
  if (port == "out1") return VertexBase::north;
  if (port == "out2") return VertexBase::south;
  // Every name other than the two outlets lands here, the inlets as well as an unknown port.
  return VertexBase::west;
}

bool HtuNtu::converged() const {
  // Both solvers have to have converged; one failure is enough to report the unit as not
  // converged.
  return !solverLoad_.nonConverged() && !solverFlood_.nonConverged();
}

// Finds the gas velocity at the loading point: psiS from the flow parameter, then a starting
// value, the solve on plain numbers, and last the derivatives of the answer. Flows, densities,
// viscosities and uV must be current before the call, and psiS must be set before the solve
// because the residual reads it.
void HtuNtu::calculateLoad_() {
  static const Value g(gravity, "m/s2");  // built once
  const Value LV = flowParameter(*this);
  ORVAN_LOG(4, "LV = " << printed(LV));
  // The bound 0.4 belongs to the lower range.
  const bool low = !(LV.toDouble() > 0.4);
  // Above the bound the coefficient grows with the viscosity ratio: mul / muv = 50 gives 0.695 *
  // 50^0.1588, about 1.29 times CS. A NaN flow parameter takes the lower range, because the test
  // is a negated comparison.
  const Value Ceff = low ? Value(CS) : 0.695 * CS * pow(mul / muv, 0.1588);
  const double e = low ? 0.652 : 1.446;
  ORVAN_LOG(4, "CSactual = " << printed(Ceff));
  ORVAN_LOG(4, "*** mul = " << printed(mul));
  ORVAN_LOG(4, "*** muv = " << printed(muv));
  ORVAN_LOG(4, "*** rhol = " << printed(rhol));
  ORVAN_LOG(4, "*** rhov = " << printed(rhov));
  ORVAN_LOG(4, "*** L = " << printed(L));
  ORVAN_LOG(4, "*** V = " << printed(V));
  ORVAN_LOG(4, "*** LV = " << printed(LV));
  psiS = g * pow(LV * pow(mul / muv, 0.4), e) / Ceff / Ceff;
  static const FixedUnit velocity("m/s");  // looked up once
  ORVAN_LOG(4, "psiS = " << printed(psiS));

  if (uVFl.toDouble() > 0.0) {
    // With a flooding velocity at hand the start is the mean of it and twice the gas velocity: uV
    // = 1 and uVFl = 3 give 2.5. A result of an earlier flooding calculation therefore influences
    // where this solve begins.
    uVS = 0.5 * (2.0 * uV + uVFl);
  } else {
    // The correlation at twice the present gas velocity.
    const Value uLS0 = 2.0 * uV * L * rhov / (V * rhol);
    static const Value twelfth(1.0 / 12.0, "m2");  // built once
    // Dividing by 1/12 m2 multiplies by 12 and cancels the unit in one step, so temp is the same
    // number as in loadingResidual.
    const Value temp = mul * uLS0 / (g * rhol) / twelfth;
    ORVAN_LOG(4, "temp = " << printed(temp));
    const double t = temp.toDouble(), a = ap.toDouble();
    // The right-hand side of the loading correlation, evaluated once at the assumed liquid
    // velocity. Plain numbers are enough, as uVS is overwritten with the solved value below.
    const double estimate =
        (epsilon.toDouble() / std::pow(a, 1.0 / 6.0) - std::pow(t, 1.0 / 3.0) * std::sqrt(a)) *
        std::sqrt(gravity / psiS.toDouble()) * std::pow(t, 1.0 / 6.0) *
        std::sqrt(rhol.toDouble() / rhov.toDouble());
    uVS = velocity(estimate);
  }
  const double check = objectiveLoad_.uVScalc(uVS.toDouble());
  // A start that gives NaN or a huge value is replaced by the first point of a geometric scan
  // whose value is below 1000 in magnitude. Steps of 1 % from 0.0001 up to 100 make about 1390
  // points at most. If none qualifies, uVS keeps the estimate and the range test below still
  // applies.
  if (std::isnan(check) || std::fabs(check) > 100000.0) {
    for (double x = 0.0001; x < 100.0; x *= 1.01) {
      const double value = objectiveLoad_.uVScalc(x);
      ORVAN_LOG(4, "guess: uVS = " << x << " value = " << value);
      if (std::fabs(value) < 1000.0) {  // false for NaN
        uVS = velocity(x);
        break;
      }
    }
  }
  ORVAN_LOG(4, "initial estimate: uVS = " << printed(uVS) << " initial value = "
                                          << objectiveLoad_.uVScalc(uVS.toDouble()));
  // The rational scaling maps only the open interval (0, 100) m/s: an estimate outside it
  // would leave the solver without a finite start.
  const double start = uVS.toDouble();
  // NaN fails both comparisons and so also starts at 1.0.
  solverLoad_.x_[0] = start > 0.0 && start < 100.0 ? start : 1.0;
  objectiveLoad_.setVerbosity(0);
  const int code = solverLoad_.solve();
  // A failed solve only records an error. The code goes on with the last iterate, so uVS gets a
  // value in either case and callers have to look at the error or at converged().
  if (code != 0) setError(solverLoad_.message(code));
  if (solverLoad_.nonConverged()) setError("load convergence failure in HtuNtu::calculateLoad_;");
  // The solver's answer is a bare number without derivatives. They come from the residual written
  // on active values, which must describe the same equation as objectiveLoad_: a change to the
  // correlation has to be made in both.
  const std::vector<Active> solved = htuntu::implicitSolution(
      {solverLoad_.x_[0]}, [this](const std::vector<Active>& x, std::vector<Value>& r) {
        r[0] = loadingResidual(*this, x[0]);
      });
  // An empty result means there are no derivatives to attach, and the plain answer is stored.
  uVS = solved.empty() ? velocity(solverLoad_.x_[0]) : velocity(solved[0]);
  NITER_load = solverLoad_.iterations_;
}

// Finds the gas velocity and the hold-up at flooding in the same sequence as calculateLoad_, with
// psiFl set before the solve that depends on it. It writes uVFl, which calculateLoad_ uses for its
// start when positive, so the order of the two calls affects that start.
void HtuNtu::calculateFlood_() {
  static const Value g(gravity, "m/s2");  // built once
  const Value LV = flowParameter(*this);
  ORVAN_LOG(4, "rhol = " << printed(rhol));
  ORVAN_LOG(4, "rhov = " << printed(rhov));
  ORVAN_LOG(4, "mul = " << printed(mul));
  ORVAN_LOG(4, "muv = " << printed(muv));
  ORVAN_LOG(4, "V = " << printed(V));
  ORVAN_LOG(4, "L = " << printed(L));
  ORVAN_LOG(4, "LV = " << printed(LV));
  const bool low = !(LV.toDouble() > 0.4);
  // The same split as for loading with its own constants: a flow parameter of 0.4 uses CFl
  // unchanged and the exponent 0.388, one of 0.41 the viscosity-corrected coefficient and 1.416.
  const Value Ceff = low ? Value(CFl) : 0.6244 * CFl * pow(mul / muv, 0.1028);
  const double e = low ? 0.388 : 1.416;
  psiFl = g * pow(LV * pow(mul / muv, 0.2), e) / Ceff / Ceff;
  ORVAN_LOG(4, "psiFl = " << printed(psiFl));
  // The start is whatever the two members hold, which on a repeated call is the previous answer.
  // The order, velocity then hold-up, must match the arguments of floodingResiduals and the
  // assignments after the solve.
  solverFlood_.x_[0] = uVFl.toDouble();
  solverFlood_.x_[1] = hLFl.toDouble();
  objectiveFlood_.setVerbosity(0);
  const int code = solverFlood_.solve();
  if (code != 0) setError(solverFlood_.message(code));
  if (solverFlood_.nonConverged()) setError("flood convergence failure;");
  NITER_flood = solverFlood_.iterations_;
  static const FixedUnit velocity("m/s");  // looked up once
  const std::vector<Active> solved = htuntu::implicitSolution(
      {solverFlood_.x_[0], solverFlood_.x_[1]},
      [this](const std::vector<Active>& x, std::vector<Value>& r) {
        floodingResiduals(*this, x[0], x[1], r);
      });
  uVFl = solved.empty() ? velocity(solverFlood_.x_[0]) : velocity(solved[0]);
  // The hold-up is dimensionless, so it is stored without the velocity unit.
  hLFl = solved.empty() ? Value(solverFlood_.x_[1]) : number(solved[1]);
}

// Overall gas-side transfer coefficient of component i from the diffusion coefficients and the two
// film coefficients. T, P, the densities, muv, uL, hL, dh and ReG are read from the members and
// must be up to date; m weights the liquid resistance.
Value HtuNtu::calculateKog_(int i, Value& VMW, Value& LMW, Value& diffusionVolume, Value& m) {
  ORVAN_LOG(3, "Entered for component = " << i);
  const ComponentGeneric& c = *components[i];
  const Value DG = c.DG(T, P, VMW, diffusionVolume);
  ORVAN_LOG(4, "DG = " << printed(DG));
  const Value DL = c.DL(T);
  ORVAN_LOG(4, "DL = " << printed(DL));
  const Value ScG = muv / rhov / DG;
  ORVAN_LOG(4, "ScG = " << printed(ScG));
  const Value free = epsilon - hL;
  // A hold-up above the porosity, say 0.70 against 0.68, would put a negative number under the
  // root; it is taken as zero instead.
  const Value s = sqrt(free > Zero ? free : Zero);
  // Looked up once: the coefficients are evaluated for every component at every calculation.
  static const FixedUnit perMetre("1/m");
  // Formed from plain numbers, so it carries no derivatives of ap or dh. The root of 1/m over m is
  // 1/m: ap = 260 and dh = 0.01 give about 161.
  const Value F1 = perMetre(std::sqrt(ap.toDouble() / dh.toDouble()));
  // The coefficients in m/s, then per unit of molar density of their phase.
  // Every factor keeps its derivatives, so that the coefficient follows the flows and
  // properties in a sheet's Newton solve.
  const Value kG = CG / s * F1 * DG * pow(ReG, 0.75) * pow(ScG, 1.0 / 3.0);
  const Value KG = rhov * kG / VMW;
  ORVAN_LOG(4, "rhov = " << printed(rhov));
  ORVAN_LOG(4, "CG = " << printed(CG));
  ORVAN_LOG(4, "epsilon = " << printed(epsilon));
  ORVAN_LOG(4, "hL = " << printed(hL));
  ORVAN_LOG(4, "ap = " << printed(ap));
  ORVAN_LOG(4, "dh = " << printed(dh));
  ORVAN_LOG(4, "ReG = " << printed(ReG));
  ORVAN_LOG(4, "VMW = " << printed(VMW));
  ORVAN_LOG(4, "KG = " << printed(KG));
  // hL and dh stand in the denominator, so both must be positive by the time this is called.
  const Value F2 = sqrt(uL * DL / (hL * dh));
  const Value kL = CL * 1.5130857494229015 * F2;  // 12^(1/6)
  const Value KL = rhol * kL / LMW;
  ORVAN_LOG(4, "KL = " << printed(KL));
  // The film resistances add in series: KG = 2, KL = 4 and m = 2 give 1 / (0.5 + 0.5) = 1. The
  // smaller coefficient dominates, and a large m shifts the control to the liquid side.
  const Value KOG = One / (One / KG + m / KL);
  ORVAN_LOG(4, "KOG = " << printed(KOG));
  return KOG;
}

// Corrects both splits in place so that they are not negative and sum to one. Negative values are
// cleared first, which keeps the sum above one in the scaling branch. For example (1.5, 0.5)
// becomes (0.75, 0.25), (1.5, -0.2) becomes (1, 0), and (0.3, 0.9) becomes (0.3, 0.7), where s0
// decides and the given s1 is dropped.
void HtuNtu::requiredSplits(Value& s0, Value& s1) {
  if (s0 < Zero) s0 = Zero;
  if (s1 < Zero) s1 = Zero;
  if (s0 > One) {
    const Value sum = s0 + s1;
    s0 = s0 / sum;
    s1 = s1 / sum;
  } else {
    s1 = One - s0;
  }
}

// A step with no blending between the two values; a fraction of exactly 0.3 still gives 20.1.
double HtuNtu::diffusionVolume(double waterFraction) { return waterFraction > 0.3 ? 12.7 : 20.1; }
