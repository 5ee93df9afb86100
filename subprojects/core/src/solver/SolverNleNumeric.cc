/*
 * Evaluates the residuals and builds the Jacobian from them by one-sided differences, at the cost
 * of one extra objective call per unknown. resize must come first, since perturbed_ receives the
 * displaced residuals. calculateFJ returns with x_ and F_ at the base point, although the last
 * objective call was made at a perturbed one.
 */
#include "orvan/core/SolverNleNumeric.h"

#include <cmath>

#include "orvan/core/ObjectiveNleInterface.h"
#include "orvan/utility/Log.h"

// verifySolution writes from the verbosity sum L - 1 on, without the offset: ORVAN_LOG_ADJ
// with the adjustment 1.

Numeric::Numeric(ObjectiveNleInterface& objective) : SolverNleInterface(objective) {}

Numeric::~Numeric() = default;

void Numeric::resize(int n) {
  SolverNleInterface::resize(n);
  if (n_ > 0) perturbed_.clear();
  ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "Set size = " << n_);
  if (n_ >= 1) perturbed_.assign(static_cast<std::size_t>(n_), 0.0);
}

double Numeric::calculateF() {
  objective_(x_, F_, nullptr);
  ++systemEvaluations_;
  return norm(F_);
}

double Numeric::calculateFJ() {
  ORVAN_LOG_ADJ(5, verbosityOffset_ - 2, "calculating reference base case, n_ = " << n_);
  objective_(x_, F_, nullptr);
  for (int k = 0; k < n_; ++k) {
    const double xk = x_[k];
    // At xk = 2 this gives 2.00030001, a step of 0.00030001; at xk = -1.0001 the step cancels and
    // the fallback below uses 0.00020001.
    x_[k] = (xk + 0.0001) * 1.0001;
    // The step 0.0001 xk + 0.00010001 vanishes near xk = -1.0001; a step
    // lost in rounding would give 0/0 or a quotient of rounding noise.
    if (std::fabs(x_[k] - xk) < 0.000001 * (std::fabs(xk) + 1.0))
      x_[k] = xk + 0.0001 * (std::fabs(xk) + 1.0);
    ORVAN_LOG_ADJ(5, verbosityOffset_ - 2,
                  "Perturbing " << k << "-th variable from " << xk << " to " << x_[k]);
    try {
      objective_(x_, perturbed_.data(), nullptr);
    } catch (...) {
      x_[k] = xk;  // leave the unknowns as they were
      throw;
    }
    for (int i = 0; i < n_; ++i) {
      // Dividing by the difference actually stored in x_[k] keeps its rounding out of the
      // quotient, and its sign covers downward steps.
      jacobian_.setelem(i, k, (perturbed_[i] - F_[i]) / (x_[k] - xk));
      ORVAN_LOG_ADJ(4, verbosityOffset_ - 2,
                    "Derivative d y[" << i << "] / d x[" << k << "] = " << jacobian_.elem(i, k));
    }
    x_[k] = xk;
  }
  ++numericalJacobianEvaluations_;
  return norm(F_);
}

// Expects x_ unscaled and scales it for the evaluation only. F_ is overwritten, and the outcome is
// only logged.
void Numeric::verifySolution() {
  ORVAN_LOG_ADJ(3, 1, "Entered");
  objective_.scalex(x_);
  objective_(x_, F_, nullptr);
  objective_.unscalex(x_);
  int largest = 0;
  double maximum = 0.0;
  for (int i = 0; i < n_; ++i) {
    ORVAN_LOG_ADJ(4, 1, "F_[" << i << "] = " << F_[i]);
    if (std::fabs(F_[i]) > maximum) {
      maximum = std::fabs(F_[i]);
      largest = i;
    }
  }
  ORVAN_LOG_ADJ(4, 1, largest << "-th residual is max = " << maximum);
}
