#include "orvan/streams/StreamOne.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "RequireModel.h"
#include "RisingRoot.h"
#include "SubstituteWarning.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/SolverNleInterface.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/EosCubic.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Ideal.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "twophase/TwoFluidSteps.h"

using Orvan::Utility::MassBalanceMode;
using Orvan::Utility::PhaseType;

const std::string StreamOne::type_{StreamOne::typeName};

StreamOne::StreamOne(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                     Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      Stream(defaults, id, store, parent, root),
      Flash(),
      embeddedTypePhase("embeddedTypePhase", "Type of the embedded phase", "PhaseIdeal<vapor>",
                        nullptr) {
  const char* function =
      "StreamOne::StreamOne(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, "
      "Persistent*)";
  ORVAN_LOG(3, "Entered");
  addVariable(embeddedTypePhase);
  embeddedTypePhase = retrieveString(defaults, id, store, "embeddedTypePhase", " ");
  readParameters(store);
  phases_.resize(1);
  const std::string phaseType = embeddedTypePhase.value;
  Tphase = addPhase(phaseType, "Tphase", "Total phase", 0, store);
  // Every residual evaluation needs the phase's model: a type without one would only
  // fail later, on a null model.
  phase_ = requireModel(Tphase, phaseType, function);
  phaseX_ = &phase_->x;
  postconstruct_(static_cast<int>(id));
  appendtagof("StreamOne[" + Orvan::Utility::to_string(Tphase->phaseType()) + ":" + phaseType +
              "]:" + fullTag());
  ORVAN_LOG(4, "Done");
}

StreamOne::~StreamOne() = default;

Stream& StreamOne::operator=(const Stream& other) {
  Object::operator=(other);
  return *this;
}

Stream& StreamOne::operator=(Stream&& other) {
  Object::operator=(other);
  return *this;
}

std::unique_ptr<Node> StreamOne::clone() const {
  auto copy = std::make_unique<StreamOne>(defaults(), 0, nullptr, nullptr, nullptr);
  copy->Object::operator=(*this);
  copy->addVariables();
  return copy;
}

MassBalanceMode StreamOne::representation() const { return MassBalanceMode::Nx; }

void StreamOne::prepare_residuals() {
  prepare_Flash_residuals();
  sumx_ = Zero;
  for (const Quantity& x : phase_->x) sumx_ += x;
  ORVAN_LOG(4, "Now prepare residuals for phase " << phase_->fullTag());
  phase_->prepare(T_);
}

ObjectiveNleAd* StreamOne::objectiveFunction() { return this; }

int StreamOne::calculateResidualsEquilibrium(std::vector<Value>&, uint32_t) { return 0; }

void StreamOne::go(Calculatable::SolutionMode mode, int level) {
  Stream::go(mode, level);
  const bool standalone = mode == Calculatable::automatic || mode == Calculatable::sequential;
  if (!standalone || !errors.value.empty()) return;
  if (const std::string why = substituteWarning(*phase_, P_, T_, sumx_, minFlow_); !why.empty())
    setWarning(why);
}

// The estimate of a density unknown is a start for a pressure (for a liquid a correlation's
// density, not a root): with the density specified, the Newton step from it took a liquid's
// pressure to nothing (PR, water-rich liquid at 290 K and 10 bar: RT from 10 bar ended at
// 0.06 Pa, 8.5 % off the density). The density row is linear in the unknown, so the start is
// put where it holds, at the pressure of the phase's own equation.
void StreamOne::startOnTheDensity_() {
  Phase::DensityUnknown* density = Phase::densityUnknown(phase_->model());
  if (density == nullptr || !(rhoset_.toDouble() > 0.0)) return;
  Value& unknown = density->unknown();
  const Value keptUnknown = unknown, keptP = P_;
  std::vector<Value> r(static_cast<std::size_t>(solver()->size()));
  try {
    calculateResiduals(r, 0);
    const double rho = calculateTotalRho().toDouble();
    const double scaled = unknown.toDouble() * rhoset_.toDouble() / rho;
    const PhaseType type = Tphase->phaseType();
    if (std::isfinite(scaled) && scaled > density->lowerBound(type) &&
        scaled < density->upperBound(type)) {
      unknown = Value(scaled);
      calculateResiduals(r, 0);
      const double P = phase_->model().calculate_P_(One, T_, Vector(phase_->x), sumx_).toDouble();
      if (std::isfinite(P) && P > Pmin.toDouble() && P < Pmax.toDouble()) {
        P_ = Value(P, "Pa");
        return;
      }
    }
  } catch (Error&) {
  }
  unknown = keptUnknown;
  P_ = keptP;
}

// A cubic vapour below its mechanical-critical temperature whose branch ends short of P has
// no root there: its density runs to its bound, where the substitute pressure has a pole,
// and a PH or PS creeps along that bound into the corner of it and the temperature that is
// its own mechanical-critical one (O2 at 145 bar from 124 K: 500 steps, ending at 154.56 K).
// The flash starts at the lowest temperature where the vapour has a root at P instead, on
// that root: just above the one where the end of its branch meets P, else 0.1 % above its
// own mechanical-critical one, where every P has a vapour root. H and S rise ever more
// steeply towards the branch's end, so Newton's steps from just above it approach a state
// from below. From far above, the first step passes both the state and the end (water in
// SRK at 96.8 bar, its branch ending at 533.23 K: from 647.77 K with the ideal gas's
// density to 515.34 K, for the state at 545.07 K), and the substitute of the unstable vapour
// there holds the solve at 513.36 K.
std::pair<double, double> StreamOne::startWithAVapourRoot_() try {
  constexpr double none = std::numeric_limits<double>::quiet_NaN();
  auto* eos = dynamic_cast<Phase::EosCubic::Interface*>(&phase_->model());
  if (eos == nullptr || Tphase->phaseType() != PhaseType::vapor) return {none, none};
  const Vector x(phase_->x);
  Value sumx = Zero;
  for (const Quantity& xi : phase_->x) sumx += xi;
  auto belowItsOwn = [&](double T, double& g) {
    eos->precompute(Value(T, "K"), x);
    g = T - eos->Tcriticalmechanical(sumx).toDouble();
    return std::isfinite(g);
  };
  // The raw pressure at the end of the vapour's branch, relative to P.
  auto endBelowP = [&](double T, double& g) {
    const Value at(T, "K");
    const double end = eos->branchEnd(at, x, sumx, PhaseType::vapor).toDouble();
    g = eos->rawPressure(at, end) / Pset_.toDouble() - 1.0;
    return std::isfinite(g);
  };
  const double T = T_.toDouble();
  double g = 0.0;
  if (!belowItsOwn(T, g) || !(g < 0.0) || !endBelowP(T, g) || !(g < 0.0)) return {none, none};
  const double Tcm = twofluid::rootOutwards(belowItsOwn, T, T, Tmax.toDouble(), true);
  if (!std::isfinite(Tcm)) return {none, none};
  const double end = twofluid::rootOutwards(endBelowP, T, T, Tcm, true);
  const double start = std::isfinite(end) && end < Tcm ? end * (1.0 + 1e-6) : 1.001 * Tcm;
  const std::vector<double> roots = eos->stableRoots(Pset_.toDouble(), start, x);
  return {start, roots.empty() ? none : roots.front()};
} catch (Error&) {
  return {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
}

// The ideal liquid's enthalpy and entropy come from separate correlations: past the range
// they were fitted on, the entropy of air's liquid at 9.31 bar rises to 500 K and falls
// beyond, so a PS of the state at 450 K has a second root at 527.7 K, which a start above
// 500 K converged to without a word. RisingRoot judges the end: a step above it where the
// phase's H or S cannot fall elsewhere, a scan along T where it is a preset's liquid.
int StreamOne::solveFlash(bool simultaneous, bool skip) try {
  using Orvan::Utility::FlashMode;
  if (!simultaneous && !skip && (flashMode_ == FlashMode::RT || flashMode_ == FlashMode::RH))
    startOnTheDensity_();
  if (!simultaneous && !skip && (flashMode_ == FlashMode::PH || flashMode_ == FlashMode::PS)) {
    const auto [start, beta] = startWithAVapourRoot_();
    Phase::DensityUnknown* density = Phase::densityUnknown(phase_->model());
    if (std::isfinite(start)) estimate(Pset_, Value(start, "K"));
    if (std::isfinite(start) && std::isfinite(beta) && density != nullptr)
      density->unknown() = Value(beta);
  }
  const int code = Flash::solveFlash(simultaneous, skip);
  if (simultaneous || skip) return code;
  if (flashMode_ == FlashMode::PT) {
    // A PT end the falling liquid refuses is settled on that refusal.
    if (const auto falling =
            RisingRoot::refuseFallingPt(*this, *phase_, Tphase->fullTag(), outcome()))
      return settle_(*falling);
    return code;
  }
  return RisingRoot::apply(
      *this, *this, T_, hOffset_, sOffset_, Tphase->fullTag(), RisingRoot::presetLiquid(*phase_),
      outcome(), [this] { return Flash::solveFlash(false, false); }, risingRootScan_);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
