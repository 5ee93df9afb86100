/*
 * Evaluates the system through the objective for a nonlinear solver and offers two diagnostic
 * checks. The evaluations share x_, F_ and jacobian_: each reads the point from x_ and overwrites
 * what it fills. The checks call scalex before evaluating and unscalex after, and report through
 * log lines only.
 */
#include "orvan/core/SolverNleAutomatic.h"

#include <cmath>
#include <vector>

#include "orvan/core/NumericFunctions.h"
#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Log.h"

Automatic::Automatic(ObjectiveNleInterface& objective) : SolverNleInterface(objective) {}

Automatic::~Automatic() = default;

double Automatic::calculateF() {
  objective_(x_, F_, nullptr);
  // Counted after the call, so an evaluation that throws is not counted.
  ++systemEvaluations_;
  return norm(F_);
}

double Automatic::calculateFJ() {
  objective_(x_, F_, &jacobian_);
  ++analyticalJacobianEvaluations_;
  return norm(F_);
}

bool Automatic::jacobianCompressed() const { return objective_.lastJacobianCompressed(); }

bool Automatic::compressedJacobianReady() const { return objective_.compressedJacobianReady(); }

void Automatic::verifySolution() {
  ORVAN_LOG_ADJ(3, 1, "Entered with size = " << n_);
  if (auto* ad = dynamic_cast<ObjectiveNleAd*>(&objective_)) {
    ORVAN_LOG_ADJ(3, 1, "f.size = " << ad->size());
    // Replaces x_ by the values the unknowns hold now, so the check runs on these and not on the
    // solver's last iterate.
    ad->init(x_);
  }
  objective_.scalex(x_);
  objective_(x_, F_, &jacobian_);
  objective_.unscalex(x_);
  int largest = 0;
  double maximum = 0.0;
  for (int i = 0; i < n_; ++i) {
    ORVAN_LOG_ADJ(4, 1, "F_[" << i << "] = " << F_[i]);
    // The strict comparison keeps the first of equal maxima: residuals 1, -3, 3 give index 1. If
    // all are 0, index 0 is reported.
    if (std::fabs(F_[i]) > maximum) {
      maximum = std::fabs(F_[i]);
      largest = i;
    }
  }
  ORVAN_LOG_ADJ(4, 1, largest << "-th residual is max = " << maximum);
}

void Automatic::verifyDerivatives() {
  const double tolerance = 0.001;  // square root of the relative perturbation
  // The many evaluations of the check stay quiet, even when one of them throws.
  const VerbosityShift quiet(-10);
  ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "Entered");
  auto* ofp = dynamic_cast<ObjectiveNleAd*>(&objective_);
  ORVAN_ASSERT(ofp != nullptr);
  const std::size_t n = static_cast<std::size_t>(n_);
  std::vector<double> base(n), lower(n), upper(n);
  objective_.scalex(x_);
  objective_(x_, F_, &jacobian_);
  for (int k = 0; k < n_; ++k) {
    const unsigned uk = static_cast<unsigned>(k);
    if (logs(6, verbosityOffset_ - 2)) {
      std::string full;
      if (ObjectiveNleAuto::quantityTag(ofp->unknown(uk), full))
        ORVAN_LOG_ADJ(6, verbosityOffset_ - 2,
                      full << " xmin = " << ofp->xmin(uk) << " xmax = " << ofp->xmax(uk));
      else
        ORVAN_LOG_ADJ(
            6, verbosityOffset_ - 2,
            "unknown[" << k << "] xmin = " << ofp->xmin(uk) << " xmax = " << ofp->xmax(uk));
    }
    const double x0 = x_[k];
    objective_(x_, base.data(), &jacobian_);
    // The constant part keeps the step above 0 when x0 is 0; for x0 = 2 the step is 0.000003.
    const double h = std::fabs(0.000001 * x0) + 0.000001;
    double xlo = x0 - h;
    // A step that would leave the bounds is replaced by the base point, which makes the difference
    // one-sided. With x0 = xmin = 0, the quotient below spans 0.000001 instead of 0.000002.
    if (xlo < ofp->xmin(uk)) {
      xlo = x0;
      lower = base;
    } else {
      x_[k] = xlo;
      objective_(x_, lower.data(), &jacobian_);
      // Restored at once, so that the next evaluation differs from the base point in one unknown
      // at most.
      x_[k] = x0;
    }
    double xhi = x0 + h;
    if (xhi > ofp->xmax(uk)) {
      xhi = x0;
      upper = base;
    } else {
      x_[k] = xhi;
      objective_(x_, upper.data(), &jacobian_);
      x_[k] = x0;
    }
    ORVAN_LOG_ADJ(4, verbosityOffset_ - 2,
                  "perturbing variable " << k << " [" << xlo << ", " << x0 << ", " << xhi << "]");
    for (int i = 0; i < n_; ++i) {
      const double d =
          (upper[static_cast<std::size_t>(i)] - lower[static_cast<std::size_t>(i)]) / (xhi - xlo);
      const double a = jacobian_.elem(i, k);
      // The second test accepts two derivatives that are both practically 0, whatever the relative
      // comparison says. A failed test only adds the mark to the log line; the loop goes on.
      const bool ok =
          neareps(a, d, tolerance) || std::fabs(d) + std::fabs(a) < 2.220446049250313e-16;
      ORVAN_LOG_ADJ(
          4, verbosityOffset_ - 2,
          "dF[" << i << "]/dx[" << k << "] = " << d << " error = " << (a - d) << (ok ? "" : " !!"));
    }
  }
  objective_.unscalex(x_);
}
