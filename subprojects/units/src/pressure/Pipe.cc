/*
 * Computes the pressure drop of a pipe with a single inlet as the sum of a frictional and an
 * elevation term, then leaves the outlet state to FlashDrum::go. The number of inlet phases, the
 * flow and tpfm decide which model supplies density, Reynolds number and friction factor. Each
 * model stores these in members and returns the density for the elevation term, which may differ
 * from the one used for friction. The models rely on the inlet pointer, the geometry and the
 * velocity that go prepares before calling them.
 */
#include "orvan/units/Pipe.h"

#include <string>

#include "orvan/core/NumericFunctions.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/BeggsBrill.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

const std::string Pipe::type_{Pipe::typeName};

namespace {
// Shared by go, for its error context, and by debug_, so lines logged from the model methods also
// appear under the signature of go.
constexpr const char* goSignature = "virtual void Pipe::go(Calculatable::SolutionMode, int)";
}  // namespace

Pipe::Pipe(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlashDrum(defaults, id, store, parent, root),
      PipeBase(defaults, id, store, parent, root),
      v("v", "Mixture velocity", 1.0, "m/s", nullptr),
      Re("Re", "Reynolds number", 1.0, "", nullptr),
      vhConcentrated("vhConcentrated", "Velocity heads due to concentrated pressure losses", 0.0,
                     "", nullptr),
      vhDistributed("vhDistributed", "Velocity heads due to distributed pressure losses", 0.0, "",
                    nullptr),
      E("E", "Mass kinetic energy", 1.0, "m2/s2", nullptr),
      f("f", "Moody friction factor", 1.0, "", nullptr),
      rho("rho", "Mixture density", 1.0, "kg/m3", nullptr),
      deltaPfrictional("deltaPfrictional", "Frictional pressure drop", 0.0, "Pa", nullptr),
      deltaPgravitational("deltaPgravitational", "Gravitational pressure drop", 0.0, "Pa", nullptr),
      tau("tau", "Mixture residence time", 0.0, "s", nullptr),
      hL("hL", "Liquid holdup", 0.0, "", nullptr),
      tpfm("tpfm", "two phase flow model", "beggs-brill", nullptr) {
  try {
    ORVAN_LOG(3, "Entered with " << id);
    for (Quantity* q : {&v, &Re, &vhConcentrated, &vhDistributed, &E, &f, &rho, &deltaPfrictional,
                        &deltaPgravitational, &tau, &hL})
      addVariable(*q);
    addVariable(tpfm);
  } catch (Error& e) {
    e.append(
        "Pipe::Pipe(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, "
        "Persistent*)");
    throw;
  }
}

Pipe::~Pipe() {
  ORVAN_LOG(3, "Entered with " << id());
  ORVAN_LOG(4, "Done");
}

void Pipe::setup() {
  PipeBase::setup();
  vhConcentrated.setInput();
  for (Quantity* q : {&v, &Re, &vhConcentrated, &vhDistributed, &E, &f, &rho, &deltaPfrictional,
                      &deltaPgravitational, &tau, &hL})
    q->setOutput();
}

void Pipe::debug_(const char* label, const Value& value) const {
  if (logs(-9)) writeLogLine(goSignature, 0, std::string(label) + printed(value));
}

void Pipe::go(Calculatable::SolutionMode mode, int level) {
  const char* function = goSignature;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    checkCounts_(function);
    // Refused before anything changes: each would divide by zero or reach the property
    // routes as a state that is not one.
    resetErrors();
    InputCheck check(*this);
    check(L, inputcheck::positive);
    // The upper bound of s is built from de, so s is checked only once de has passed: de = 0.1
    // gives a limit of 0.05.
    if (check(de, inputcheck::positive))
      check(s, inputcheck::Range{0.0, de.toDouble() / 2.0, true, false});
    check(h, inputcheck::finite);
    check(eps, inputcheck::nonNegative);
    check(vhConcentrated, inputcheck::nonNegative);
    check(duty, inputcheck::finite);
    check.inlets(inlets);
    if (!check.ok()) return;
    // From here on exactly one inlet is certain, which the access to inlets[0] relies on.
    if (nIn.value != 1) {
      resetErrors();
      setError(nIn.value <= 0 ? "no inlet connected, nothing to do"
                              : "a pipe takes exactly one inlet, nothing to do");
      return;
    }
    inlet_ = my_cast<Stream*>(inlets[0], function);
    // tpfm is validated only when a two-phase model may be needed, so a single-phase inlet accepts
    // whatever text it holds.
    const bool multiPhase = inlet_->nphases() != 1;
    if (multiPhase && tpfm.value != "homogeneous" && tpfm.value != "beggs-brill")
      throw ErrorBrowsing(function, tag(), "two phase flow model", tpfm.value);

    preCalculate();
    static const Value g(9.806, "m/s2");  // built once
    const Value& vdot = inlet_->Q("Tphase.vdot");
    const bool flowing = vdot.toDouble() > 0.0;
    v = vdot / At;
    E = v * v / 2.0;
    // Each model gives the density of its elevation term.
    Value rhoElevation;
    if (!multiPhase) {
      rhoElevation = singlePhase_(function);
    } else if (!flowing) {
      // Without flow the two-phase fractions are 0 / 0: only the elevation term remains.
      rho = inlet_->Q("Tphase.rho");
      // With f at zero the distributed losses vanish, and E is zero as well, so the frictional
      // term drops out.
      Re = Zero;
      f = Zero;
      rhoElevation = rho;
    } else if (tpfm.value == "homogeneous") {
      rhoElevation = homogeneous_(function);
    } else {
      rhoElevation = beggsBrill_(function, g);
    }
    // Counts the wall friction in velocity heads: f = 0.02, L = 100 and di = 0.1 give 20. With 5
    // concentrated heads, E = 2 and rho = 1000, the frictional drop is 25 * 2 * 1000 = 50000 Pa.
    vhDistributed = f * L / di;
    deltaPfrictional = (vhConcentrated + vhDistributed) * E * rho;
    // Uses the density returned by the model, not rho. A negative h makes this term negative, and
    // the total drop can then be negative too.
    deltaPgravitational = g * h * rhoElevation;
    deltaP = deltaPfrictional + deltaPgravitational;
    // Skipped without flow, where it would divide by zero; tau then keeps its earlier value.
    if (flowing) tau = L / v;
    option = std::string("DH");

    // deltaP and option have to be set before this call, which carries on from them.
    FlashDrum::go(mode, level);
    if (refused_) return;

    // Only a warning: at 5e5 Pa inlet pressure it appears above a drop of 5e4 Pa, and the results
    // still stand.
    if (deltaP.toDouble() > inlet_->P.toDouble() / 10.0)
      setWarning(
          "Pressure drop greater than one tenth of inlet pressure, consider using a MultiStage "
          "of Pipe units instead");
    setCalculated();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

// Takes the Reynolds number from the mass flow, which equals rho * v * di / mu because mdot = rho
// * v * At.
Value Pipe::singlePhase_(const char* function) {
  const auto* phase =
      my_cast_const<Phase::MassMolarProperties const*>(&inlet_->at("Tphase"), function);
  // Every phase type other than vapor counts as liquid here.
  hL = (inlet_->Tphase->phaseType() == Orvan::Utility::PhaseType::vapor) ? Zero : One;
  rho = phase->rho;
  const Value mu = phase->mu(inlet_->P, inlet_->T);
  Re = (inlet_->Tphase->mdot * di) / mu / At;
  f = frictionFactor(Re, Value(ed));
  return rho;
}

// Treats both phases as moving at one velocity, so the holdup is simply the liquid share of the
// volume flow.
Value Pipe::homogeneous_(const char* function) {
  const auto* liquid =
      my_cast_const<Phase::MassMolarProperties const*>(&inlet_->at("Lphase"), function);
  const auto* vapour =
      my_cast_const<Phase::MassMolarProperties const*>(&inlet_->at("Vphase"), function);
  // Total less vapour, so whatever is not vapour is counted as liquid.
  const Value qL = inlet_->Q("Tphase.vdot") - inlet_->Q("Vphase.vdot");
  const Value qV = inlet_->Q("Vphase.vdot");
  // The sum is the total volume flow, which is positive because go calls this only with flow.
  hL = qL / (qL + qV);
  rho = inlet_->Q("Tphase.rho");
  const Value muL = liquid->mu(inlet_->P, inlet_->T);
  const Value muV = vapour->mu(inlet_->P, inlet_->T);
  // Weighted by volume: hL = 0.2, muL = 1e-3 and muV = 1e-5 give 2.08e-4.
  const Value muM = (1.0 - hL) * muV + hL * muL;
  Re = rho * v * di / muM;
  f = frictionFactor(Re, Value(ed));
  debug_("qL = ", qL);
  debug_("qV = ", qV);
  debug_("muL = ", muL);
  debug_("muV = ", muV);
  debug_("hL = ", hL);
  debug_("muM = ", muM);
  debug_("Re = ", Re);
  debug_("f = ", f);
  return rho;  // no slip: the mixture density is the model's definition
}

// Corrects the no-slip friction factor for slip and returns the slip density. rho stays the
// no-slip density, which go uses for the frictional term.
Value Pipe::beggsBrill_(const char* function, const Value& g) {
  const auto* liquid =
      my_cast_const<Phase::MassMolarProperties const*>(&inlet_->at("Lphase"), function);
  const auto* vapour =
      my_cast_const<Phase::MassMolarProperties const*>(&inlet_->at("Vphase"), function);
  const Value qL = inlet_->Q("Tphase.vdot") - inlet_->Q("Vphase.vdot");
  const Value qV = inlet_->Q("Vphase.vdot");
  const Value lambda = qL / (qL + qV);
  // Below 1 % liquid by volume the gas alone sets the friction.
  if (lambda.toDouble() < 0.01) {
    // Leaving early also keeps lambda = 0 away from the log(lambda) in BeggsBrill::holdup. The gas
    // density then serves both friction and elevation.
    const Value muV = vapour->mu(inlet_->P, inlet_->T);
    rho = inlet_->Q("Vphase.rho");
    Re = (inlet_->Tphase->mdot * di) / muV / At;
    f = frictionFactor(Re, Value(ed));
    hL = lambda;
    return rho;
  }
  // The squared form, without a root: v = 3 and di = 0.1 give about 9.18.
  const Value Fr = (v * v) / (g * di);
  rho = inlet_->Q("Tphase.rho");
  static const Value water(1000.0, "kg/m3");  // built once
  // An average over all that is not vapour, whereas muL and sigma come from Lphase alone.
  const Value rhoL = qL.toDouble() > 0.0
                         ? Value((inlet_->Q("Tphase.mdot") - inlet_->Q("Vphase.mdot")) / qL)
                         : water;
  const Value rhoV = inlet_->Q("Vphase.rho");
  const Value muL = liquid->mu(inlet_->P, inlet_->T);
  const Value muV = vapour->mu(inlet_->P, inlet_->T);
  const Value vSL = qL / At;
  const Value sigma = liquid->sigma(inlet_->P, inlet_->T);
  // The fourth power under the fourth root leaves vSL to the first power: vSL = 1, rhoL = 1000 and
  // sigma = 0.05 give about 6.7.
  const Value NLv = pow(((vSL * vSL) * vSL) * vSL * rhoL / (g * sigma), 0.25);
  const BeggsBrill::Holdup held = BeggsBrill::holdup(lambda, Fr, NLv, theta);
  if (logs(-9)) writeLogLine(goSignature, 0, BeggsBrill::name(held.pattern));
  hL = held.hL;
  // Weighted with lambda, not hL, because fns is by definition the no-slip factor.
  const Value muM = (1.0 - lambda) * muV + lambda * muL;
  Re = rho * v * di / muM;
  const Value fns = frictionFactor(Re, Value(ed));
  // lambda = 0.2 and hL = 0.4 give y = 1.25 and S of about 0.363, so f is about 1.44 times fns. A
  // holdup of zero gives S = 0 and leaves f equal to fns.
  const Value S = BeggsBrill::frictionExponent(lambda, hL);
  f = fns * exp(S);
  const std::pair<const char*, const Value*> lines[] = {
      {"qL = ", &qL},        {"qV = ", &qV},         {"Fr = ", &Fr},      {"rhoL = ", &rhoL},
      {"rhoV = ", &rhoV},    {"muL = ", &muL},       {"muV = ", &muV},    {"sigma = ", &sigma},
      {"NLv = ", &NLv},      {"lambda = ", &lambda}, {"L1 = ", &held.L1}, {"L2 = ", &held.L2},
      {"hL0 = ", &held.hL0}, {"psi = ", &held.psi},  {"hL = ", &hL},      {"muM = ", &muM},
      {"Re = ", &Re},        {"fns = ", &fns},       {"S = ", &S},        {"f = ", &f}};
  for (const auto& [label, value] : lines) debug_(label, *value);
  // The fluid in the pipe holds liquid in the fraction hL, not lambda: the slip density.
  return rhoL * hL + rhoV * (1.0 - hL);
}
