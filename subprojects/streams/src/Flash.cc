#include "orvan/streams/Flash.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/core/Scaler.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::to_string;

namespace {

// Built once: the offsets that keep the residual of a (nearly) zero specification defined,
// and the bounds below which they apply.
struct SpecificationOffset {
  explicit SpecificationOffset(const char* unit)
      : bound(0.1, unit), one(1.0, unit), none(0.0, unit) {}
  const Value& of(const Value& specified) const { return fabs(specified) < bound ? one : none; }
  Value bound, one, none;
};
const SpecificationOffset& enthalpyOffset() {
  static const SpecificationOffset o("J/kmol");
  return o;
}
const SpecificationOffset& entropyOffset() {
  static const SpecificationOffset o("J/(kmol*K)");
  return o;
}

}  // namespace

// The flash classes write their lines one level later than the other classes: ORVAN_LOG_ADJ
// with the adjustment -1.

Flash::Flash()
    : ObjectiveNleAd("single phase Flash objective function"), sumx_(Zero), solver_(0, *this) {}

Flash::~Flash() = default;

void Flash::setup_(std::vector<Value*> unknowns, std::vector<const double*> lower,
                   std::vector<const double*> upper) try {
  const char* function = __PRETTY_FUNCTION__;
  if (lower.size() != unknowns.size() || upper.size() != unknowns.size())
    throw ErrorRunTime(function, "unknowns and their bounds differ in number");
  using Orvan::Utility::ScalingMode;
  addUnknown(&T_, Scaler(ScalingMode::log, tmin, tmax, 1.0, 10.0), "T");
  addUnknown(&P_, Scaler(ScalingMode::log, 1.0, p0, 1.0, 10.0), "P");
  densityBounds_.clear();
  for (std::size_t i = 0; i < unknowns.size(); ++i) {
    addUnknown(unknowns[i], Scaler(ScalingMode::rational, *lower[i], *upper[i], 1.0, 10.0),
               "beta[" + std::to_string(i) + "]");
    densityBounds_.emplace_back(lower[i], upper[i]);
  }
  SolverNleInterface* s = solver();
  s->resize(static_cast<int>(unknowns.size()) + 2);
  s->setMaximumStepSize(0.5);
  s->setTolerances(1e-7, 1e-7, 1e-8, 0.0);
  s->setMaximumIterations(500);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Flash::setFlash_(const FlashMode& fm, const Value& first, const Value& second,
                      bool strict) try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG_ADJ(
      3, -1,
      "Entered with fm = " << to_string(fm) << " " << printed(first) << " " << printed(second));
  Value* a = nullptr;
  Value* b = nullptr;
  switch (fm) {
    case FlashMode::PT:
      a = &Pset_;
      b = &Tset_;
      break;
    case FlashMode::PH:
      a = &Pset_;
      b = &Hset_;
      break;
    case FlashMode::RH:
      a = &rhoset_;
      b = &Hset_;
      break;
    case FlashMode::RT:
      a = &rhoset_;
      b = &Tset_;
      break;
    case FlashMode::PS:
      a = &Pset_;
      b = &Sset_;
      break;
    default:
      // Refused before anything is stored, so the previous specification still holds.
      if (strict) throw ErrorSmartEnum(function, "Flash mode", to_string(fm));
      flashMode_ = fm;
      ORVAN_LOG_ADJ(4, -1, "Done");
      return;
  }
  // Both set-points are assigned on copies first: a unit mismatch leaves them unchanged.
  Value newA(*a);
  newA = first;
  Value newB(*b);
  newB = second;
  *a = std::move(newA);
  *b = std::move(newB);
  flashMode_ = fm;
  ORVAN_LOG_ADJ(4, -1, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Flash::estimate(const Value& P, const Value& T) try {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG_ADJ(3, -1, "Entered with fm = " << to_string(flashMode_));
  solver_.iterations_ = 0;
  switch (flashMode_) {
    case FlashMode::PT:
      P_ = Pset_;
      T_ = Tset_;
      break;
    case FlashMode::PA:
    case FlashMode::PH:
    case FlashMode::PS:
      P_ = Pset_;
      T_ = T;
      break;
    case FlashMode::RH:
    case FlashMode::SA:
      P_ = P;
      T_ = T;
      break;
    case FlashMode::RT:
      P_ = P;
      T_ = Tset_;
      break;
    default: throw ErrorSmartEnum(function, "Flash mode", to_string(flashMode_));
  }
  estimateEos(P, T);
  // The bounds are read after the equilibrium's estimate, which may estimate a density again.
  estimateEquilibrium(P, T);
  for (std::size_t i = 0; i < densityBounds_.size(); ++i) {
    const auto k = static_cast<unsigned>(i + 2);
    const double lower = *densityBounds_[i].first, upper = *densityBounds_[i].second;
    if (lower != xmin(k) || upper != xmax(k))
      scaler(k).setup(Orvan::Utility::ScalingMode::rational, lower, upper, 1.0, 10.0);
  }
  ORVAN_LOG_ADJ(4, -1, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Flash::estimateEquilibrium(const Value&, const Value&) {
  ORVAN_LOG_ADJ(3, -1, "Entered with fm = " << to_string(flashMode_));
}

void Flash::prepare_Flash_residuals() {}

int Flash::calculateResiduals(std::vector<Value>& residuals, uint32_t offset) try {
  ORVAN_LOG_ADJ(
      3, -1,
      "Entered for " << tagof() << " with FlashMode = " << to_string(flashMode_)
                     << " and zero_residuals_ = " << (zero_residuals_ ? "true" : "false"));
  prepare_residuals();
  ORVAN_LOG_ADJ(4, -1,
                "Pset_ = " << printed(Pset_) << " Hset_ = " << printed(Hset_)
                           << " Sset_ = " << printed(Sset_) << " Tset_ = " << printed(Tset_));
  int written = 0;
  if (zero_residuals_) {
    written = zero_residuals(residuals, offset);
  } else {
    const int eosroots = calculateResidualsEos(residuals, offset + 2);
    residuals[offset] = calculateResidualsFlashMode();
    residuals[offset + 1] = calculateResidualsPressure();
    const int equilibria =
        calculateResidualsEquilibrium(residuals, offset + 2 + static_cast<uint32_t>(eosroots));
    ORVAN_LOG_ADJ(4, -1, "eosroots = " << eosroots << " equilibria = " << equilibria);
    written = 2 + eosroots + equilibria;
  }
  ORVAN_LOG_ADJ(4, -1, "Done for " << tagof());
  return written;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

Value Flash::calculateResidualsFlashMode() {
  const char* function = __PRETTY_FUNCTION__;
  ORVAN_LOG_ADJ(3, -1, "Entered with " << to_string(flashMode_));
  Value y;
  switch (flashMode_) {
    case FlashMode::PT:
    case FlashMode::RT: y = 1000.0 * (Tset_ - T_) / T0; break;
    case FlashMode::PH:
    case FlashMode::RH: {
      // An offset keeps the ratio defined when the specified enthalpy is (nearly) zero.
      hOffset_ = enthalpyOffset().of(Hset_);
      const Value& H = calculateTotalH();
      ORVAN_LOG_ADJ(4, -1, "H(P_, T_) = " << printed(H));
      ORVAN_LOG_ADJ(4, -1, "Hset_ = " << printed(Hset_));
      ORVAN_LOG_ADJ(4, -1, "hOffset_ = " << printed(hOffset_));
      y = (hOffset_ + H) / (Hset_ + hOffset_) - 1.0;
      break;
    }
    case FlashMode::PS: y = entropyResidual_(); break;
    default: throw ErrorSmartEnum(function, "Flash mode", to_string(flashMode_));
  }
  ORVAN_LOG_ADJ(4, -1, "y = " << printed(y));
  return y;
}

Value Flash::entropyResidual_() {
  // An offset keeps the ratio defined when the specified entropy is (nearly) zero.
  sOffset_ = entropyOffset().of(Sset_);
  const Value& S = calculateTotalS();
  return (sOffset_ + S) / (Sset_ + sOffset_) - 1.0;
}

Value Flash::calculateResidualsPressure() try {
  ORVAN_LOG_ADJ(3, -1, "Entered");
  Value y;
  if (flashMode_ == FlashMode::RH || flashMode_ == FlashMode::RT)
    y = P_ / P0 - calculateTotalP(rhoset_) / P0;
  else if (flashMode_ == FlashMode::SA)
    // The entropy and the vapour fraction fix T and P together: P is an unknown here, and
    // a comparison with Pset_ would solve a PA at whatever pressure was last set.
    y = entropyResidual_();
  else
    y = P_ / P0 - Pset_ / P0;
  ORVAN_LOG_ADJ(4, -1, "y = " << printed(y));
  return y;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

int Flash::solveFlash(bool simultaneous, bool skip) try {
  ORVAN_LOG_ADJ(3, -1,
                "Entered with simultaneous = " << (simultaneous ? "true" : "false")
                                               << " and skip = " << (skip ? "true" : "false"));
  zero_residuals_ = skip;
  if (simultaneous) {
    // The enclosing solve owns the unknowns; the stream then derives its phases and totals
    // from the split, which must follow the unknowns of this evaluation, not those of the
    // last evaluation of the residuals: the totals a unit downstream reads would lag one
    // Newton step behind (a mixer outlet off its inlets' enthalpy by the last step's change)
    // and carry no derivatives along the step.
    if (!skip) prepare_residuals();
    // The enclosing solve judges the state: no verdict of this flash's own.
    outcome_ = FlashOutcome{};
    ORVAN_LOG_ADJ(4, -1, "Done");
    return 0;
  }
  ORVAN_LOG_ADJ(4, -1, "Flashing");
  holdSpecification_();
  withdrawRefusal_();
  init(solver_.x_);
  solver_.setVerbosity(0);
  const int code = solver_.solve();
  clip_();
  ORVAN_LOG_ADJ(4, -1, "Solved");
  ORVAN_LOG_ADJ(4, -1, "Done");
  return settle_(judged_(code));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Flash::holdSpecification_() {
  for (Value* v : {&Pset_, &Tset_, &Hset_, &Sset_, &rhoset_})
    *v = Value(v->toDouble(), v->packedUnit());
}

void Flash::clip_() {
  ORVAN_LOG_ADJ(3, -1, "Entered");
  std::string replaced;
  if (isNan(P_)) replaced += "pressure";
  if (isNan(T_)) replaced += replaced.empty() ? "temperature" : " and temperature";
  const double solvedP = P_.toDouble(), solvedT = T_.toDouble();
  clipup(P_, Pmin, Pmax);
  clipup(T_, Tmin, Tmax);
  if (!replaced.empty()) {
    record_(FlashOutcome::refused("flash " + replaced + " not a number, clipped to the upper bound",
                                  FlashOutcome::Kind::notANumber));
    return;
  }
  // The solver may end beyond a bound (the temperature's scaling does not stop it at
  // 1500 K); the bound is then a state only where the residuals there meet the tolerance.
  std::ostringstream moved;
  if (P_.toDouble() != solvedP)
    moved << "pressure " << solvedP << " Pa clipped to its bound " << P_.toDouble() << " Pa";
  if (T_.toDouble() != solvedT)
    moved << (moved.tellp() > 0 ? " and " : "") << "temperature " << solvedT
          << " K clipped to its bound " << T_.toDouble() << " K";
  if (moved.tellp() == 0) return;
  const std::string missed = residualsMissTolerance_();
  if (!missed.empty()) record_(FlashOutcome::refused("flash " + moved.str() + ", where " + missed));
}

std::string Flash::residualsMissTolerance_() {
  const int n = solver_.size();
  std::vector<Value> r(static_cast<std::size_t>(n));
  try {
    calculateResiduals(r, 0);
  } catch (Error& e) {
    std::fill(solver_.F_, solver_.F_ + n, std::numeric_limits<double>::quiet_NaN());
    return "the residuals cannot be evaluated: " + e.message();
  }
  // The solver's residuals become those of the returned point, which converged() judges.
  double largest = 0.0;
  for (int i = 0; i < n; ++i) {
    solver_.F_[i] = r[static_cast<std::size_t>(i)].toDouble();
    largest = std::isfinite(solver_.F_[i]) ? std::max(largest, std::fabs(solver_.F_[i]))
                                           : std::numeric_limits<double>::infinity();
  }
  if (largest < solver_.TOLF()) return "";
  std::ostringstream text;
  text << "the largest residual " << largest << " misses the tolerance " << solver_.TOLF();
  return text.str();
}

std::string Flash::message(int code) {
  std::string text = solver_.message(code);
  // A flash whose residuals could not be evaluated says why, in the model's own words.
  if (result(code) == SolverResult::evaluationFailed && !solver_.evaluationError().empty())
    text += ": " + solver_.evaluationError();
  return text;
}

SolverNleInterface* Flash::solver() { return &solver_; }

int Flash::niter() const { return solver_.iterations_; }

bool Flash::converged() const { return !solver_.nonConverged(); }

const Value& Flash::Fraction(Orvan::Utility::PhaseIndex, bool) const { return One; }

const Value& Flash::Sumx(Orvan::Utility::PhaseIndex) const { return sumx_; }

Vector Flash::X(Orvan::Utility::PhaseIndex) const {
  if (phaseX_ == nullptr)
    throw ErrorRunTime(__PRETTY_FUNCTION__, "the stream has no single-phase composition");
  return Vector(*phaseX_);
}

void Flash::calculateInertSolids(const std::vector<Quantity>& totalx, std::vector<Quantity>& inertx,
                                 MutableVector fluidx, Value& inertfraction,
                                 Value& fluidfraction) try {
  ORVAN_LOG_ADJ(3, -1, "Entered");
  inertfraction = 0.0;
  fluidfraction = 0.0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (totalx[k].toDouble() > 0.0) {
      ORVAN_LOG_ADJ(4, -1, "totalx[" << i << "] = " << printed(totalx[k]));
      if (components[i]->isSolid()) {
        fluidx[i] = 0.0;
        inertx[k] = totalx[k];
        inertfraction += totalx[k];
      } else {
        fluidx[i] = totalx[k];
        fluidfraction += totalx[k];
        inertx[k] = 0.0;
      }
    } else {
      fluidx[i] = 0.0;
      inertx[k] = 0.0;
    }
  }
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    if (totalx[k].toDouble() <= 0.0) continue;
    if (fluidfraction.toDouble() > 0.0) fluidx[i] = fluidx[i] / fluidfraction;
    if (inertfraction.toDouble() > 0.0) inertx[k] = inertx[k] / inertfraction;
  }
  ORVAN_LOG_ADJ(4, -1, "inertfraction = " << printed(inertfraction));
  ORVAN_LOG_ADJ(4, -1, "fluidfraction = " << printed(fluidfraction));
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
