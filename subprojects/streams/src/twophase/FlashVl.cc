#include "orvan/streams/FlashVl.h"

#include "FlashState.h"
#include "TwoFluidSteps.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/Scaler.h"
#include "orvan/core/Vector.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/value/Printed.h"

using Orvan::Utility::FlashMode;
using Orvan::Utility::PhaseIndex;
using twofluid::idx;

namespace {
constexpr double epsilon = 2.220446049250313e-16;
// A window narrower than this is widened by half of it on either side.
constexpr double minWidth = 2.220446049250313e-12;

// The derivatives of v with a zero value.
Value derivativePart(const Value& v) { return v - v.toDouble(); }

// 1 where a mixture's split sum has a trace's slope in alfa (at most half the square root
// of the tolerance, which fixes alfa no closer than that), 0 from the square root up.
double traceWeight(double slope, double tolerance) {
  const double sigma = std::sqrt(tolerance);
  return std::clamp(2.0 - 2.0 * slope / sigma, 0.0, 1.0);
}

// v as the sum's type takes it: its number alone, or with its derivatives.
template <class T>
T as(const Value& v) {
  if constexpr (std::is_same_v<T, double>)
    return v.toDouble();
  else
    return v;
}

// The larger of the split sum's slopes in alfa at 0 and 1, sum z_i (K_i - 1)^2 (/ K_i^2).
double boundSlope(const Vector& z, const std::vector<Value>& kVL) {
  double at0 = 0.0, at1 = 0.0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const double zi = z[i].toDouble(), K = kVL[idx(i)].toDouble();
    if (!(zi > 0.0)) continue;
    at0 += zi * (K - 1.0) * (K - 1.0);
    if (K > 0.0) at1 += zi * (K - 1.0) * (K - 1.0) / (K * K);
  }
  return std::max(at0, at1);
}

// The split sum at alfa, sum z_i (K_i - 1) / (1 + alfa (K_i - 1)); a solid's term (K 0)
// is -z_i / (1 - alfa), kept off its pole.
template <class T>
T splitSum(const Vector& z, const std::vector<Value>& kVL, const T& alfa) {
  T sum(0.0);
  for (int i = 0; i < NCOMPONENTS; ++i) {
    if (!(z[i].toDouble() > 0.0)) continue;
    const T zi = as<T>(z[i]), K = as<T>(kVL[idx(i)]);
    if (kVL[idx(i)].toDouble() > 0.0)
      sum += zi * (K - 1.0) / (1.0 + alfa * (K - 1.0));
    else
      sum -= zi / ((1.0 - alfa) + epsilon);
  }
  return sum;
}
}  // namespace

// The vectors are sized for the component list of the construction: a longer one overflows.
void FlashVl::checkSizes_(const char* function) const {
  const std::size_t n = idx(NCOMPONENTS);
  if (kVL_.size() < n || x_.size() < n || y_.size() < n)
    throw ErrorRunTime(function, "the component list grew to " + std::to_string(NCOMPONENTS) +
                                     " since this flash was built for " +
                                     std::to_string(kVL_.size()) + " components");
}

bool FlashVl::residualRow_(std::size_t row, double& out) {
  std::vector<Value> r(idx(solver_.size()));
  try {
    calculateResiduals(r, 0);
  } catch (Error&) {
    return false;
  }
  out = r[row].toDouble();
  return std::isfinite(out);
}

bool FlashVl::drive_ = true;

FlashVl::FlashVl()
    : kVL_(idx(NCOMPONENTS), One), x_(idx(NCOMPONENTS), Zero), y_(idx(NCOMPONENTS), Zero) {
  settagof("FlashVl");
}

void FlashVl::setup_(std::vector<Value*> unknowns, std::vector<const double*> lower,
                     std::vector<const double*> upper) {
  const std::size_t n = unknowns.size();
  Flash::setup_(std::move(unknowns), std::move(lower), std::move(upper));
  addUnknown(&alfa_, Scaler(Orvan::Utility::ScalingMode::arctangent, 0.0, 1.0, 1.0, 100.0), "alfa");
  solver()->resize(static_cast<int>(n) + 3);
  // A stalled two-fluid solve has fallbacks (substitution, restarts): creeps end as no headway.
  solver_.setHeadwayWindow(10);
  // A liquid's pressure row is heavy per unit of its density: it keeps the second-order
  // remainder of a whole step that brings every unknown closer, and f rises on it.
  solver_.setContractingSteps(true);
}

void FlashVl::estimate(const Value& P, const Value& T) try {
  ORVAN_LOG_ADJ(3, -1, "Entered");
  fillkvl(P, T, true);
  Flash::estimate(P, T);
  ORVAN_LOG_ADJ(4, -1, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void FlashVl::fillkvl(const Value&, const Value&, bool) {}

const Value& FlashVl::Fraction(PhaseIndex index, bool clipped) const {
  ORVAN_LOG_ADJ(3, -1, "Entered");
  // A split held on its bound is that bound in the totals too: alfa_ is fixed only to the
  // tolerance over the residual's slope (1e-4 for a vapour with dissolved traces), and the
  // other phase's nominal rest would carry its latent heat into the enthalpy.
  const Value& a = clipped ? alfaClipped_ : beyondBound_ ? bound_ : alfa_;
  if (index == vphaseIndex_) {
    ORVAN_LOG_ADJ(4, -1, "Fraction = " << printed(alfa_));
    return a;
  }
  if (index == lphaseIndex_) {
    lfraction_ = One - a;
    ORVAN_LOG_ADJ(4, -1, "Fraction = " << printed(lfraction_));
    return lfraction_;
  }
  return Zero;
}

Vector FlashVl::X(PhaseIndex index) const {
  return index == vphaseIndex_ ? Vector(y_) : Vector(x_);
}

const Value& FlashVl::Sumx(PhaseIndex index) const {
  if (index == vphaseIndex_) return sumy_;
  if (index == lphaseIndex_) return sumx_;
  return Zero;
}

void FlashVl::setmidalfa() { alfa_ = Value((alfamin_ + alfamax_) * 0.5); }

void FlashVl::computealfaminmax(const Vector& z) try {
  ORVAN_LOG_ADJ(3, -1, "Entered");
  checkSizes_(__PRETTY_FUNCTION__);
  alfamin_ = 0.0;
  alfamax_ = 1.0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const Value zc = z[i] < One ? z[i] : One;
    if (!(zc.toDouble() > 0.0)) continue;
    const Value& K = kVL_[idx(i)];
    const Value d = K - 1.0;
    ORVAN_LOG_ADJ(4, -1,
                  "Tphase->x[" << i << "] = " << printed(zc) << " kVL_[" << i
                               << "] = " << printed(K) << " alfamax &> " << printed((zc - 1.0) / d)
                               << " alfamin &< " << printed((K * zc - 1.0) / d));
    if (K.toDouble() < 1.0)
      alfamax_ = std::min(alfamax_, ((zc - 1.0) / d).toDouble());
    else
      alfamin_ = std::max(alfamin_, ((K * zc - 1.0) / d).toDouble());
  }
  if (alfamin_ > alfamax_)
    ORVAN_LOG_ADJ(
        4, -1, "inconsistency: alfamin_ = " << alfamin_ << " should be <= alfamax_ = " << alfamax_);
  alfamax_ = std::clamp(alfamax_, 0.0, 1.0);
  alfamin_ = std::clamp(alfamin_, 0.0, 1.0);
  if (alfamax_ - alfamin_ < minWidth) {
    alfamin_ = std::min(alfamin_, alfamax_) - minWidth / 2.0;
    alfamax_ = std::max(alfamax_, alfamin_) + minWidth / 2.0;
  }
  ORVAN_LOG_ADJ(4, -1, "alfamin = " << alfamin_ << " alfamax = " << alfamax_);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void FlashVl::hardclipalfa(Value& alfa) try {
  ORVAN_LOG_ADJ(3, -1, "Entered with alfa = " << printed(alfa));
  if (alfa.toDouble() < 0.0)
    alfa = derivativePart(alfa);
  else if (alfa.toDouble() > 1.0)
    alfa = One + derivativePart(alfa);
  ORVAN_LOG_ADJ(4, -1, "alfa = " << printed(alfa) << " in [0, 1]");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void FlashVl::calculateSplit(const Vector& z) {
  ORVAN_LOG_ADJ(3, -1, "Entered with alfa = " << printed(alfa_));
  checkSizes_(__PRETTY_FUNCTION__);
  z_.emplace(z);
  kz_ = Zero;
  zk_ = Zero;
  sumx_ = Zero;
  sumy_ = Zero;
  computealfaminmax(z);
  alfaClipped_ = alfa_;
  hardclipalfa(alfaClipped_);
  ORVAN_LOG_ADJ(4, -1, "alfaClipped_ = " << printed(alfaClipped_));
  // A specified vapour fraction (PA, SA) takes the plain split: no one-phase window.
  const bool pa = flashMode_ == FlashMode::PA || flashMode_ == FlashMode::SA;
  // A mixture's split clipped to 0 or 1 takes the bound's phases (past it the compositions
  // run through the poles 1/(1 - K_i)); the residual goes on along the bound's slope, with no
  // root past it. Where the row is clamped (a trace's slope in alfa) the split within the
  // tolerance of the bound is the bound, short of it alfa_ moved towards it by the row's
  // excess (at most the tolerance): no step at the band's edge or the dew and bubble points.
  int present = 0;
  const double a = alfa_.toDouble(), ac = std::clamp(a, 0.0, 1.0);
  double zk = 0.0, kz = 0.0, slope0 = 0.0, slope1 = 0.0;
  bool awayFromOne = false;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const double zi = z[i].toDouble(), K = kVL_[idx(i)].toDouble();
    if (!(zi > 0.0)) continue;
    ++present;
    if (K > 0.0 && std::fabs(K - 1.0) > std::sqrt(epsilon)) awayFromOne = true;
    kz += K * zi;
    zk += zi / (K > 0.0 ? K : epsilon);
    slope0 += zi * (K - 1.0) * (K - 1.0);
    if (K > 0.0) slope1 += zi * (K - 1.0) * (K - 1.0) / (K * K);
  }
  const double tolerance = solver_.TOLF();
  const bool mixture = drive_ && present > 1 && !pa;
  bool held = false, shifted = false, top = false;
  double excess = 0.0;
  if (mixture && awayFromOne && traceWeight(std::max(slope0, slope1), tolerance) == 1.0) {
    const double f = splitSum(z, kVL_, ac);
    top = f > 1.0 - ac;
    excess = top ? f - (1.0 - ac) : std::max(0.0, -ac - f);
    const double shift = std::min(excess, tolerance);
    held = shift > 0.0 && (top ? std::fabs(1.0 - a) : std::fabs(a)) <= shift;
    shifted = !held && shift > 0.0 && a >= 0.0 && a <= 1.0;
  } else {
    // Where the K-values leave no second phase (sum z_i / K_i <= 1 < sum z_i K_i: vapour
    // only; the other way round: liquid only) and alfa_ is as near that bound as the residual
    // can tell, the split is the bound. With every K-value 1 only the sums' rounding would
    // pick a bound: they decide where they differ by more and the slope is above tolerance.
    const bool decided =
        mixture && std::fabs(kz - zk) > 1e-12 && std::max(slope0, slope1) >= tolerance;
    const bool vapourOnly =
        decided && zk <= 1.0 && kz > 1.0 && a != 1.0 && slope1 * std::fabs(a - 1.0) < tolerance;
    const bool liquidOnly =
        decided && zk > 1.0 && kz <= 1.0 && a != 0.0 && slope0 * std::fabs(a) < tolerance;
    held = vapourOnly || liquidOnly;
    top = vapourOnly;
  }
  const bool past = mixture && (a < 0.0 || a > 1.0);
  const bool outside = held || past || shifted;
  beyondBound_ = outside;
  if (held || past) {
    bound_ = Value((held ? top : a > 1.0) ? 1.0 : 0.0);
    // Held within the tolerance, the phases are the bound's whatever alfa_: a slope in it
    // would ask the units downstream to move with phases that stay where they are.
    alfaClipped_ = held ? bound_ : bound_ + derivativePart(alfa_);
  } else if (shifted) {
    // The excess with its derivatives where it is below the tolerance.
    Value moved(tolerance);
    if (excess < tolerance) {
      const Value sum = splitSum(z, kVL_, alfa_);
      moved = top ? sum - (1.0 - alfa_) : -alfa_ - sum;
    }
    bound_ = top ? alfa_ + moved : alfa_ - moved;
    alfaClipped_ = bound_;
  }
  if (outside) {
    beyond_ = alfa_ - bound_;
    slope_ = Zero;
  }
  const Value& alfa = outside ? bound_ : alfa_;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const std::size_t k = idx(i);
    const Value& zi = z[i];
    const Value& K = kVL_[k];
    if (!(zi.toDouble() > 0.0)) {
      x_[k] = Zero;
      y_[k] = Zero;
      continue;
    }
    if (K.toDouble() > 0.0) {
      // Far from the pole 1/(1 - K) the absolute value keeps x_i positive past the window;
      // near it the plain form keeps the Newton step smooth.
      const Value den = alfa.toDouble() > 0.5 || K.toDouble() < 1.0 ? fabs(alfa * K + (1.0 - alfa))
                                                                    : 1.0 + alfa * (K - 1.0);
      ORVAN_LOG_ADJ(4, -1, "den = " << printed(den));
      x_[k] = zi / den;
      y_[k] = K * x_[k];
      if (outside) slope_ -= x_[k] * (K - 1.0) * (K - 1.0) / den;
    } else {
      y_[k] = Zero;
      const Value den = (1.0 - alfa) + epsilon;
      x_[k] = zi / den;
      if (outside) slope_ -= x_[k] / den;
    }
    if (!pa) {
      kz_ += K * zi;
      zk_ += K.toDouble() > 0.0 ? zi / K : zi / (K + epsilon);
    }
    sumx_ += x_[k];
    sumy_ += y_[k];
    ORVAN_LOG_ADJ(4, -1,
                  "z[" << i << "] = " << printed(zi) << " y[" << i << "] = " << printed(y_[k])
                       << " x[" << i << "] = " << printed(x_[k]));
  }
}

Value FlashVl::calculateResidualsRrg(bool oneComponentExactly, bool windowPenalty) {
  ORVAN_LOG_ADJ(3, -1, "Entered with vapor fraction in the fluid phases = " << printed(alfa_));
  checkSizes_(__PRETTY_FUNCTION__);
  Value res(Zero);
  bool flag = false;
  // Components of the feed: x_i = z_i / den is not 0 for them, whatever the sign of den.
  int present = 0;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const std::size_t k = idx(i);
    if (x_[k].toDouble() != 0.0 || y_[k].toDouble() != 0.0) ++present;
    if (!(y_[k].toDouble() + x_[k].toDouble() > 0.0)) continue;
    if (kVL_[k].toDouble() > 0.0) {
      ORVAN_LOG_ADJ(4, -1,
                    "y[" << i << "] " << printed(y_[k]) << " x[" << i << "] = " << printed(x_[k]));
      res += y_[k] - x_[k];
      if (!flag) flag = std::fabs(kVL_[k].toDouble() - 1.0) > std::sqrt(epsilon);
    } else {
      res -= x_[k];
    }
  }
  if (beyondBound_) res += slope_ * beyond_;
  // With the vapour fraction specified the plain sum is the row: the one-phase corrections
  // would put the split on 0 or 1 with no slope in T or P.
  if (flashMode_ == FlashMode::PA || flashMode_ == FlashMode::SA) return res;
  if (oneComponentExactly && present == 1) return oneComponentResidual_(res, flag);
  ORVAN_LOG_ADJ(4, -1, "zk_ " << printed(zk_) << " kz_ = " << printed(kz_));
  ORVAN_LOG_ADJ(4, -1, "1-zk_ " << printed(1.0 - zk_) << " kz_-1 = " << printed(kz_ - 1.0));
  ORVAN_LOG_ADJ(4, -1, "res = " << printed(res));
  const double zk = zk_.toDouble(), kz = kz_.toDouble();
  // Where the sum's slope in alfa is a trace's, the one-phase corrections fix neither alfa nor
  // T (propane traces in n-butane, K within 1e-7 of 1): there the row is the sum clamped
  // between -alfa and 1 - alfa, as one component's, with a slope 1 beside the bounds.
  const Value sum = res;
  Value clamped = sum;
  double weight = 0.0;
  if (present > 1 && flag && z_) {
    weight = traceWeight(boundSlope(*z_, kVL_), solver_.TOLF());
    const auto less = [](const Value& a, const Value& b) { return a.toDouble() < b.toDouble(); };
    clamped = std::clamp(sum, Value(-alfa_), Value(1.0 - alfa_), less);
  }
  if (weight == 1.0) {
    ORVAN_LOG_ADJ(4, -1, "clamped between the bounds' pieces: " << printed(clamped));
    res = clamped;
  } else if (zk <= 1.0 && kz > 1.0) {
    ORVAN_LOG_ADJ(4, -1, "subtract correction " << printed(1.0 - zk_) << " since vapor-only");
    res -= 1.0 - zk_;
  } else if (zk > 1.0 && kz <= 1.0) {
    ORVAN_LOG_ADJ(4, -1, "subtract correction " << printed(kz_ - 1.0) << " since liquid-only");
    res -= kz_ - 1.0;
  }
  if (weight > 0.0 && weight < 1.0) {
    // Between the two, the rows in proportion. The weight takes no slope: at every root in
    // [0, 1] the rows agree, so it would add none there, and off a root it is the rows'
    // difference (up to 1 - alfa) times the slope of (K - 1)^2, which would swamp the row's
    // slope in alfa and lead Newton to the band's edge (water with 1.4e-6 of alcohols, its
    // (K - 1)^2 about 1e-4: an RT stuck at a vapour fraction of 0.9977, 0.2 % low in P).
    res += weight * (clamped - res);
  }
  // With every K-value at 1 the residual would not depend on alfa: keep the Jacobian regular.
  if (!flag) res += derivativePart(alfa_);
  // Outside the window the residual takes the sign that drives alfa back, grown by the
  // penalty: added to a sum of the other sign (past a pole) it would make a false root. With
  // K-values fixed by T and P the sum has that sign in [0, 1]: the penalty counts only past
  // 0 or 1, as a trace's window edge moves by 1e5 per kelvin beside a K within 1e-7 of 1.
  const bool fixedK = !solvesKValues_();
  const double lower = fixedK ? 0.0 : alfamin_, upper = fixedK ? 1.0 : alfamax_;
  const bool above = alfa_.toDouble() > upper;
  if (drive_ && windowPenalty && (above || lower > alfa_.toDouble())) {
    Value size = fabs(res);
    costfunction(size, above ? Value(alfa_ - upper) : Value(lower - alfa_));
    res = above ? -size : size;
    ORVAN_LOG_ADJ(4, -1,
                  "alfa = " << printed(alfa_) << (above ? " > alfamax = " : " < alfamin = ")
                            << (above ? alfamax_ : alfamin_) << ", residual driven "
                            << (above ? "negative: " : "positive: ") << printed(res));
  }
  ORVAN_LOG_ADJ(4, -1, "res = " << printed(res));
  return res;
}

// One component (f = (K - 1) / (1 + alfa (K - 1))) is vapour where K > 1, liquid where K < 1,
// any split at K = 1: mid(0, alfa + f, 1) - alfa says exactly that, with a unit slope at the
// bounds. The mixtures' corrections leave (K - 1)^2, below any tolerance near saturation.
Value FlashVl::oneComponentResidual_(const Value& f, bool kAwayFromOne) {
  const double a = alfa_.toDouble() + f.toDouble();
  Value res;
  if (a >= 1.0) {
    res = One - alfa_;
    alfaClipped_ = One + derivativePart(alfa_);
  } else if (a <= 0.0) {
    res = Zero - alfa_;
    alfaClipped_ = derivativePart(alfa_);
  } else {
    res = f;
    // At K = 1 f does not depend on alfa: keep the Jacobian regular.
    if (!kAwayFromOne) res += derivativePart(alfa_);
  }
  ORVAN_LOG_ADJ(4, -1, "one component, alfa + f = " << a << ", res = " << printed(res));
  return res;
}

FlashVlT::FlashVlT() : alfaset_(0.5) { settagof("FlashVlT"); }

void FlashVlT::fillkvl(const Value& P, const Value& T, bool all) {
  ORVAN_LOG_ADJ(3, -1, "Entered with P = " << printed(P) << " T = " << printed(T));
  checkSizes_(__PRETTY_FUNCTION__);
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const std::size_t k = idx(i);
    // Present is in the total the split divides (z_, of either sign), before any split in the
    // phases: read from the last split's phases, the K-values would hang on the point before.
    const bool present =
        z_ ? (*z_)[i].toDouble() != 0.0 : x_[k].toDouble() != 0.0 || y_[k].toDouble() != 0.0;
    kVL_[k] = all || present ? components[i]->kvli(T, P) : One;
    ORVAN_LOG_ADJ(4, -1,
                  "x[" << i << "] = " << printed(x_[k]) << " y[" << i << "] = " << printed(y_[k])
                       << " kVL[" << i << "] = " << printed(kVL_[k]));
  }
}

void FlashVlT::prepare_Flash_residuals() {
  ORVAN_LOG_ADJ(3, -1, "Entered");
  fillkvl(P_, T_, flashMode_ != FlashMode::PT);
}

void FlashVlT::setFlash_(const FlashMode& fm, const Value& first, const Value& second,
                         bool strict) try {
  ORVAN_LOG_ADJ(
      3, -1,
      "Entered with fm = " << to_string(fm) << " " << printed(first) << " " << printed(second));
  if (fm == FlashMode::PA || fm == FlashMode::SA) {
    // Both set-points are converted first: a unit mismatch stores nothing.
    static const Value pressure0(0.0, "Pa");
    static const Value entropy0(0.0, "J/(kmol*K)");
    const Value a = first - (fm == FlashMode::PA ? pressure0 : entropy0), alfa = second - Zero;
    Flash::setFlash_(fm, first, second, false);
    (fm == FlashMode::PA ? Pset_ : Sset_) = a;
    alfaset_ = alfa;
  } else {
    // Strict: a value that is none of the modes is refused by the base before anything
    // is stored; not strict, it is stored and refused by the next estimate.
    Flash::setFlash_(fm, first, second, strict);
  }
  ORVAN_LOG_ADJ(4, -1, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void FlashVlT::holdSpecification_() {
  Flash::holdSpecification_();
  alfaset_ = Value(alfaset_.toDouble(), alfaset_.packedUnit());
}

int FlashVlT::solveFlash(bool simultaneous, bool skip) {
  const int code = Flash::solveFlash(simultaneous, skip);
  if (simultaneous || skip || (flashMode_ != FlashMode::PA && flashMode_ != FlashMode::SA))
    return code;
  // The split's row is the specification's, linear in alfa_: an end that meets it to the
  // tolerance is the specified fraction itself (else a bubble point ends at 5e-10, two phases).
  const double specified = alfaset_.toDouble();
  if (!ended_(code) || alfa_.toDouble() == specified) return code;
  const twofluid::FlashState ended(*this);
  alfa_ = Value(specified);
  if (residualsMissTolerance_().empty()) return settle_(judged_(code));
  ended.restore(*this);
  return code;
}

Value FlashVlT::calculateResidualsFlashMode() {
  if (flashMode_ != FlashMode::PA && flashMode_ != FlashMode::SA)
    return Flash::calculateResidualsFlashMode();
  ORVAN_LOG_ADJ(3, -1, "Entered with alfaset = " << printed(alfaset_));
  Value y = alfaset_ - Fraction(PhaseIndex::vapor, false);
  ORVAN_LOG_ADJ(4, -1, "y = " << printed(y));
  return y;
}

FlashVlTx::FlashVlTx() {
  setIdeal(false);
  settagof("FlashVlTx");
}

void FlashVlTx::setup_(std::vector<Value*> unknowns, std::vector<const double*> lower,
                       std::vector<const double*> upper) {
  const std::size_t n = unknowns.size();
  checkSizes_(__PRETTY_FUNCTION__);
  FlashVl::setup_(std::move(unknowns), std::move(lower), std::move(upper));
  for (int i = 0; i < NCOMPONENTS; ++i)
    addUnknown(&kVL_[idx(i)], Scaler(Orvan::Utility::ScalingMode::log, 1.0, 100.0, 1.0, 10.0),
               "kVL[" + components[i]->name() + "]");
  solver()->resize(static_cast<int>(n) + NCOMPONENTS + 3);
}

void FlashVlTx::prepare_Flash_residuals() { ORVAN_LOG_ADJ(3, -1, "Entered"); }

// A Newton solve from the ideal split can stall where activity coefficients move the K-values
// far from the ideal ones (near alfa = 0 the arctangent scaling holds alfa back while they
// lag; past 1 alfa stalls at its asymptote). Substitution moves both together for Newton to
// polish, where every other unknown follows from T, P, the split and the K-values (no
// densities, no solids, whose rows are not logarithms).
int FlashVlTx::solveFlash(bool simultaneous, bool skip) try {
  const int code = FlashVlT::solveFlash(simultaneous, skip);
  if (simultaneous || skip || isIdeal() || ended_(code) || solver_.size() != NCOMPONENTS + 3)
    return code;
  for (int i = 0; i < NCOMPONENTS; ++i)
    if (components[i]->isSolid()) return code;
  const twofluid::FlashState failed(*this);
  const FlashOutcome failedVerdict = judged_(code);
  if (substitute_()) {
    const int again = FlashVlT::solveFlash(false, false);
    ORVAN_LOG_ADJ(4, -1, "restarted from substitution, the Newton solve returned " << again);
    if (ended_(again)) return again;
  }
  // A PH or PS solve can stall on the kink of the one-phase correction beside a dew or bubble
  // point (water-methanol at 1.2 kPa stops 0.45 K off). Along T, with the substituted split,
  // the specification's residual is smooth: its root is bracketed from the failed end.
  const FlashMode fm = flashMode_;
  if (fm == FlashMode::PH || fm == FlashMode::PS) {
    const double P = Pset_.toDouble();
    auto residualAt = [&](double p, double T, std::size_t row, double& g) {
      T_ = Value(T, "K");
      P_ = Value(p, "Pa");
      return substitute_() && residualRow_(row, g);
    };
    double g0 = 0.0;
    const double start = twofluid::positiveOr(failed.T().toDouble(), 300.0);
    // (H - Hset) / (Hset + offset) rises with T where the offset set-point is positive.
    const double scale =
        fm == FlashMode::PH ? (Hset_ + hOffset_).toDouble() : (Sset_ + sOffset_).toDouble();
    if (residualAt(P, start, 0, g0) &&
        twofluid::rootOfSpecification(residualAt, true, P, 0.0, 0, start, ::Tmin.toDouble(),
                                      ::Tmax.toDouble(), scale > 0.0)) {
      const double found = T_.toDouble();
      const int polished = FlashVlT::solveFlash(false, false);
      ORVAN_LOG_ADJ(4, -1,
                    "restarted from the split of T = " << found << " K, the Newton solve returned "
                                                       << polished);
      if (ended_(polished)) return polished;
    }
  }
  // The first solve's end and verdict stand, and the models hold it again.
  failed.restore(*this);
  withdrawRefusal_();
  settle_(failedVerdict);
  return code;
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

bool FlashVlTx::substitute_() {
  const int n = solver_.size();
  const int first = n - NCOMPONENTS;
  std::vector<Value> r(static_cast<std::size_t>(n));
  std::vector<double> K(idx(NCOMPONENTS)), z(idx(NCOMPONENTS));
  for (int round = 0; round < 100; ++round) {
    try {
      calculateResiduals(r, 0);
    } catch (Error&) {
      return false;
    }
    double worst = 0.0;
    for (int i = 0; i < NCOMPONENTS; ++i) {
      const double ri = r[static_cast<std::size_t>(first + i)].toDouble();
      const double Ki = kVL_[idx(i)].toDouble() * std::exp(-ri);
      if (!std::isfinite(ri) || !(Ki > 0.0) || !std::isfinite(Ki)) return false;
      worst = std::max(worst, std::fabs(ri));
      K[idx(i)] = Ki;
    }
    if (worst < 1e-10 || !z_) break;
    for (int i = 0; i < NCOMPONENTS; ++i) {
      kVL_[idx(i)] = Value(K[idx(i)]);
      z[idx(i)] = (*z_)[i].toDouble();
    }
    alfa_ = Value(twofluid::rachfordRice(K, z));
  }
  return true;
}

std::map<int, double> FlashLlTx::kllEstimates_;

FlashLlTx::FlashLlTx() { settagof("FlashLlTx"); }

int FlashLlTx::solveFlash(bool simultaneous, bool skip) {
  return FlashVlT::solveFlash(simultaneous, skip);
}

void FlashLlTx::setFlash_(const FlashMode& fm, const Value& first, const Value& second,
                          bool strict) try {
  ORVAN_LOG_ADJ(
      3, -1,
      "Entered with fm = " << to_string(fm) << " " << printed(first) << " " << printed(second));
  if (fm != FlashMode::PT) throw ErrorSmartEnum(__PRETTY_FUNCTION__, "Flash mode", to_string(fm));
  FlashVlT::setFlash_(fm, first, second, strict);
  ORVAN_LOG_ADJ(4, -1, "Done");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void FlashLlTx::fillkvl(const Value& P, const Value& T, bool all) {
  ORVAN_LOG_ADJ(3, -1, "Entered with P = " << printed(P) << " T = " << printed(T));
  checkSizes_(__PRETTY_FUNCTION__);
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const std::size_t k = idx(i);
    if (all || x_[k].toDouble() > 0.0 || y_[k].toDouble() > 0.0) {
      ORVAN_LOG_ADJ(4, -1, "Now estimating KLLs");
      kVL_[k] = Value(kllEstimate(i));
    } else {
      kVL_[k] = One;
    }
    ORVAN_LOG_ADJ(4, -1,
                  "x[" << i << "] = " << printed(x_[k]) << " y[" << i << "] = " << printed(y_[k])
                       << " kVL[" << i << "] = " << printed(kVL_[k]));
  }
}

void FlashLlTx::resetKllEstimates() { kllEstimates_.clear(); }

void FlashLlTx::setKllEstimate(int component, double estimate) {
  kllEstimates_[component] = estimate;
}

double FlashLlTx::kllEstimate(int component) {
  const auto found = kllEstimates_.find(component);
  return found == kllEstimates_.end() ? 1.0 : found->second;
}
