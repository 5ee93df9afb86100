#include "orvan/streams/StreamOne.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "RequireModel.h"
#include "SubstituteWarning.h"
#include "orvan/core/SolverNleInterface.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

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

bool StreamOne::residualAt_(double T, double& row) {
  T_ = Value(T, "K");
  std::vector<Value> r(static_cast<std::size_t>(solver()->size()));
  try {
    calculateResiduals(r, 0);
  } catch (Error&) {
    return false;
  }
  row = r[0].toDouble();
  return std::isfinite(row);
}

bool StreamOne::specifiedAt_(double T, double& value) {
  T_ = Value(T, "K");
  std::vector<Value> r(static_cast<std::size_t>(solver()->size()));
  try {
    calculateResiduals(r, 0);
    value = (flashMode_ == Orvan::Utility::FlashMode::PH ? calculateTotalH() : calculateTotalS())
                .toDouble();
  } catch (Error&) {
    return false;
  }
  return std::isfinite(value);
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

// The ideal liquid's enthalpy and entropy come from separate correlations: past the range
// they were fitted on, the entropy of air's liquid at 9.31 bar rises to 500 K and falls
// beyond, so a PS of the state at 450 K has a second root at 527.7 K, which a start above
// 500 K converged to without a word. A heat capacity is positive: of the roots the one where
// H or S rises with T is the state. The check costs two residual evaluations: one a step
// above the root found and one back at it, which the phase needs for the stream's
// properties anyway.
int StreamOne::solveFlash(bool simultaneous, bool skip) try {
  using Orvan::Utility::FlashMode;
  if (!simultaneous && !skip && (flashMode_ == FlashMode::RT || flashMode_ == FlashMode::RH))
    startOnTheDensity_();
  int code = Flash::solveFlash(simultaneous, skip);
  const bool h = flashMode_ == FlashMode::PH;
  if (simultaneous || skip || (!h && flashMode_ != FlashMode::PS)) return code;
  if (code != 0 || solver()->nonConverged() || !clipError_.empty()) return code;
  const double found = T_.toDouble(), spec = (h ? Hset_ : Sset_).toDouble();
  const double dT = 1e-6 * found;
  // The flash's own row is (offset + H) / (Hset + offset) - 1: it rises with H where the
  // denominator is positive.
  double above = 0.0, at = 0.0;
  const bool evaluated = residualAt_(found + dT, above) && residualAt_(found, at);
  const double denominator = (h ? Hset_ + hOffset_ : Sset_ + sOffset_).toDouble();
  const bool rises = evaluated && (above - at) * denominator > 0.0;
  if (rises) return code;
  // Where H or S falls with T, the rising branch lies on the side where it is larger than
  // at the root: downwards first (a correlation's falling end lies beyond its range), then
  // upwards, in doubling steps to a bracket, closed by bisection.
  const double lowest = Tmin.toDouble(), highest = Tmax.toDouble();
  double other = std::numeric_limits<double>::quiet_NaN();
  for (const bool down : {true, false}) {
    double near = found, far = found, v = 0.0;
    bool bracketed = false;
    for (double step = 1.0;; step *= 2.0) {
      far = down ? std::max(lowest, found - step) : std::min(highest, found + step);
      if (!specifiedAt_(far, v)) break;
      if (v < spec) {
        bracketed = true;
        break;
      }
      near = far;
      if (far == lowest || far == highest) break;
    }
    if (!bracketed) continue;
    // v(near) >= spec > v(far): the rising root lies between.
    for (int i = 0; i < 200 && std::fabs(far - near) > 1e-12 * found; ++i) {
      const double mid = 0.5 * (near + far);
      if (!specifiedAt_(mid, v)) break;
      (v >= spec ? near : far) = mid;
    }
    other = 0.5 * (near + far);
    break;
  }
  std::ostringstream text;
  text.precision(8);
  text << (h ? "PH" : "PS") << " flash: the " << (h ? "enthalpy" : "entropy") << " of "
       << Tphase->fullTag() << " falls with T at " << found
       << " K, where it meets its specification";
  if (std::isfinite(other)) {
    T_ = Value(other, "K");
    code = Flash::solveFlash(false, false);
    const double end = T_.toDouble();
    if (code == 0 && !solver()->nonConverged() && clipError_.empty() &&
        std::fabs(end - other) <= 1e-6 * other) {
      text << "; the state is the root at " << end << " K, where it rises";
      setWarning(text.str());
      return code;
    }
  }
  // No root where H or S rises: the state found is none, and the flash says so.
  double value = 0.0;
  specifiedAt_(found, value);
  clipError_ = text.str() + ", and it has no root where it rises";
  return code;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
