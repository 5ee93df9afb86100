/*
 * Evaluates an objective that computes its residuals locally and can also copy them into a larger
 * system's residual vector. The scaling, packing and repeat scheme are those of the base class.
 */
#include "orvan/core/ObjectiveNleAdVertex.h"

#include <sstream>

#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

ObjectiveNleAdVertex::ObjectiveNleAdVertex(std::string tag) : ObjectiveNleAd(std::move(tag)) {}

ObjectiveNleAdVertex::~ObjectiveNleAdVertex() = default;

void ObjectiveNleAdVertex::operator()(double* X, double* y, Jacobian* J) {
  ORVAN_LOG_ADJ(3, -2, "Entered for " << tagof_);
  try {
    do {
      EvaluationGuard guard(*this);
      prepare_(X, J);
      calculateResidualsLocal();
      ObjectiveNleAd::packResults_(X, y, J);
    } while (repeatExactly_());
  } catch (Error& e) {
    e.append(__PRETTY_FUNCTION__);
    throw;
  }
}

// Converts X in place first, because copyresults receives the unscaled values. Unlike the base
// version, every unknown goes through its scaler, whatever its mode.
void ObjectiveNleAdVertex::unscalex(double* X) {
  const unsigned n = size();
  for (unsigned i = 0; i < n; ++i) X[i] = scaler_[i].x(X[i]);
  EvaluationGuard guard(*this);
  pushContext_();
  copyresults(X);
  clearderivatives();
  inactivate();
  popContext_();
}

// Computes nothing: it copies the residuals as they stand, so they must be up to date beforehand.
// With offset 3 and size 2 it fills elements 3 and 4, which must exist, and returns 2.
int ObjectiveNleAdVertex::calculateResiduals(std::vector<Value>& target, uint32_t offset) {
  const unsigned n = size();
  ORVAN_LOG_ADJ(3, -2, "Entered for " << tagof_ << " with size = " << n);
  for (unsigned i = 0; i < n; ++i) {
    // The texts are built only when this level is logged, sparing the copy loop two streams per
    // residual.
    if (logs(4, -2)) {
      std::ostringstream own, before;
      residuals[i].print_(own);
      target[offset + i].print_(before);
      ORVAN_LOG_ADJ(4, -2,
                    "copying the value of " << own.str() << " into " << (offset + i)
                                            << "-th element = " << before.str());
    }
    target[offset + i] = residuals[i];
  }
  ORVAN_LOG_ADJ(4, -2, "done for " << tagof_);
  return static_cast<int>(n);
}
