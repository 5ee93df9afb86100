/*
 * Evaluates a system of nonlinear equations at a scaled point X and, on request, its Jacobian with
 * respect to the scaled unknowns. Each unknown has a scaler at the same index. An evaluation
 * unscales X into the unknowns, computes the residuals, then packs values and scaled derivatives
 * into the caller's storage. Which unknowns are really scaled is cached, so an unscaled system
 * avoids the scaler calls.
 */
#include "orvan/core/ObjectiveNleAd.h"

#include "orvan/core/Jacobian.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

using Orvan::Utility::ScalingMode;

ObjectiveNleAd::ObjectiveNleAd(std::string tag) : ObjectiveNleAuto(std::move(tag)) {
  ORVAN_LOG_ADJ(3, -2, "Entered for " << tagof_);
}

ObjectiveNleAd::~ObjectiveNleAd() = default;

// The unknowns held by the base class and the scalers here must stay equal in number, since one
// index serves both.
unsigned ObjectiveNleAd::size() const {
  const unsigned s = ObjectiveNleAuto::size();
  ORVAN_ASSERT(s == scaler_.size());
  return s;
}

// Refreshes scaled_ and someScaled_ only when the cache is stale. Code that alters scaler_ must
// clear scalingKnown_: the size test notices a changed count, but not a replaced scaler.
bool ObjectiveNleAd::anyScaled_() {
  const std::size_t n = scaler_.size();
  if (scalingKnown_ && scaled_.size() == n) return someScaled_;
  scaled_.resize(n);
  someScaled_ = false;
  for (std::size_t i = 0; i < n; ++i) {
    const bool scaled = scaler_[i].mode() != ScalingMode::noscaling;
    scaled_[i] = scaled;
    someScaled_ = someScaled_ || scaled;
  }
  scalingKnown_ = true;
  return someScaled_;
}

void ObjectiveNleAd::addUnknown(Value* value, Scaler scaler, const std::string& tag) {
  ORVAN_LOG_ADJ(4, -2,
                "Setting " << xp_.size() << "-th variable to " << tag << " with scaling "
                           << scaler.tostring());
  // The scaler list is one longer than before until the base call below adds the matching unknown,
  // so size() is not usable in between.
  scaler_.push_back(scaler);
  scalingKnown_ = false;
  ObjectiveNleAuto::addUnknown(value, tag);
}

// The index must name an existing unknown, as scaler_[i] is not range checked.
void ObjectiveNleAd::changeUnknown(unsigned i, Value* value, Scaler scaler,
                                   const std::string& tag) {
  ObjectiveNleAuto::changeUnknown(i, value, tag);
  scaler_[i] = scaler;
  scalingKnown_ = false;
}

// Appends the other objective's unknowns with their scalers, prefixing each tag with the other's
// tag so its origin stays visible.
void ObjectiveNleAd::addObjectiveFunction(ObjectiveNleAd& other) {
  ORVAN_LOG_ADJ(3, -2, "Entered for " << tagof_);
  const unsigned n = other.size();
  for (unsigned i = 0; i < n; ++i)
    addUnknown(other.unknown(i), other.scaler_[i], other.tagof() + "/" + other.unknownTag(i));
}

void ObjectiveNleAd::scalex(double* x) {
  ORVAN_LOG_ADJ(3, -2, "Entered");
  const unsigned n = size();
  if (!anyScaled_()) return;
  for (unsigned i = 0; i < n; ++i)
    if (scaled_[i]) x[i] = scaler_[i].X(x[i]);
}

// Overwrites X with the unscaled point before evaluating there, so the caller no longer holds
// scaled values afterwards.
void ObjectiveNleAd::unscalex(double* X) {
  ORVAN_LOG_ADJ(3, -2, "Entered");
  unscaleOnly(X);
  evaluateUnscaled_(X);
}

void ObjectiveNleAd::unscaleOnly(double* X) {
  const unsigned n = size();
  if (anyScaled_())
    for (unsigned i = 0; i < n; ++i)
      if (scaled_[i]) X[i] = scaler_[i].x(X[i]);
}

// Leaves X scaled, unlike unscaleOnly: packResults_ needs the scaled values for the scale
// derivatives, and a repeated evaluation starts from them again.
void ObjectiveNleAd::prepare_(double* X, Jacobian* J) {
  const unsigned n = size();
  ORVAN_LOG_ADJ(3, -2, "Entered with size = " << scaler_.size());
  if (J) ORVAN_LOG_ADJ(4, -2, "Setting " << n << " active variables");
  beginEvaluation_(J);
  const bool logging = J && logs(4, -2);
  const bool scaled = anyScaled_();
  // One pass over the unknowns: each is seeded and takes its value; unscaled
  // unknowns (the common case) skip the scaler's call.
  for (unsigned i = 0; i < n; ++i) {
    if (J) {
      if (logging) {
        std::string full;
        if (quantityTag(xp_[i], full))
          ORVAN_LOG_ADJ(4, -2, "Activating unknown[" << i << "] " << full);
        else
          ORVAN_LOG_ADJ(4, -2, "Activating unknown[" << i << "]");
      }
      // Unknowns are activated only when a Jacobian is wanted; a residual-only evaluation just
      // sets their values.
      setActive(i);
    }
    xp_[i]->value_rw().Val() = scaled && scaled_[i] ? scaler_[i].x(X[i]) : X[i];
  }
  if (logs(4, -2))
    for (unsigned i = 0; i < n; ++i)
      ORVAN_LOG_ADJ(4, -2,
                    "scaled " << i << "-th unknown = " << X[i] << " unscaled " << i
                              << "-th var = " << xp_[i]->value().printFull());
  ORVAN_LOG_ADJ(4, -2, "done");
}

void ObjectiveNleAd::packResults_(double* X, double* y, Jacobian* J) {
  ORVAN_LOG_ADJ(3, -2, "Entered");
  const unsigned n = size();
  // Without a Jacobian only the residuals are wanted: no scales to compute.
  if (!J) {
    // Returning before releaseUnknowns_ matches prepare_, which activated nothing in this case.
    writeResults_(y, J, nullptr, nullptr);
    return;
  }
  // Chain rule for the scaled unknowns: dF/dX_j = dF/dx_j * dx_j/dX_j.
  std::vector<double>& sums = sums_;
  sums.assign(n, 0.0);
  const double* scales = nullptr;
  if (anyScaled_()) {
    scales_.resize(n);
    // The factor is taken at the scaled value. With x = 100 * X it is 100, so a derivative dF/dx
    // of 0.5 becomes 50 in the column; an unscaled unknown keeps its derivative through the factor
    // 1.
    for (unsigned j = 0; j < n; ++j) scales_[j] = scaled_[j] ? scaler_[j].dx(X[j]) : 1.0;
    scales = scales_.data();
  } else {
    scales = unitScales_(n);
  }
  if (!writeResults_(y, J, scales, sums.data())) return;
  // The search for empty columns only feeds the log, so it is skipped when that level is off or
  // the pattern grew. The Jacobian's fills add absolute values, so entries 2 and -2 sum to 4 and
  // cannot cancel to look empty.
  for (unsigned j = 0; j < n && !patternGrew() && logs(0); ++j) {
    if (sums[j] != 0.0) continue;  // a NaN sum is not an empty column
    std::string full;
    if (quantityTag(xp_[j], full))
      ORVAN_LOG_ADJ(0, 0,
                    "In the Jacobian of " << tagof_ << ", unknown " << j << " [" << full
                                          << "] has no effect on any equation: singularity");
    else
      ORVAN_LOG_ADJ(0, 0,
                    "In the Jacobian of " << tagof_ << ", unknown " << j
                                          << " has no effect on any equation: singularity");
  }
  releaseUnknowns_();
}

// The guard lives inside the loop body, so it is destroyed before repeatExactly_ decides on
// another round, and each round gets a new one. An error gains this function's name and is
// rethrown as the same object.
void ObjectiveNleAd::operator()(double* X, double* y, Jacobian* J) {
  ORVAN_LOG_ADJ(3, -2, "Entered for " << tagof_);
  try {
    do {
      EvaluationGuard guard(*this);
      prepare_(X, J);
      calculateResiduals(residuals, 0);
      ObjectiveNleAd::packResults_(X, y, J);
    } while (repeatExactly_());
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}
