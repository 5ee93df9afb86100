/*
 * Holds the unknowns, residuals, Jacobian and evaluation counters that concrete solvers share, and
 * reports on them. resize owns the storage and publishes it as the raw pointers x_ and F_, so it
 * must run before anything reads through them. Evaluation goes through calculateF, which fills F_
 * from x_; norm then condenses F_ into one number.
 */
#include "orvan/core/SolverNleInterface.h"

#include <cmath>
#include <iomanip>
#include <iostream>

#include "orvan/core/ObjectiveNleInterface.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Log.h"

// A line of level L is written when the verbosity sum reaches L + 2: ORVAN_LOG_ADJ with the
// adjustment verbosityOffset_ - 2.

SolverNleInterface::SolverNleInterface(ObjectiveNleInterface& objective) : objective_(objective) {}

SolverNleInterface::~SolverNleInterface() {
  ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "Entered");
  ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "Done");
}

void SolverNleInterface::resize(int n) {
  // Repeating the current size keeps the values in x_ and F_; a change to another n >= 1 zeroes
  // both and invalidates pointers taken earlier.
  if (n == n_) return;
  if (n_ > 0) {
    fStorage_.clear();
    xStorage_.clear();
    F_ = x_ = nullptr;
  }
  n_ = n;
  ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "Set size = " << n);
  if (n >= 1) {
    fStorage_.assign(static_cast<std::size_t>(n), 0.0);
    xStorage_.assign(static_cast<std::size_t>(n), 0.0);
    F_ = fStorage_.data();
    x_ = xStorage_.data();
    jacobian_.resize(static_cast<unsigned>(n));
  }
}

void SolverNleInterface::clearCounters() {
  systemEvaluations_ = 0;
  newtonApplications_ = 0;
  quasiNewtonApplications_ = 0;
  analyticalJacobianEvaluations_ = 0;
  numericalJacobianEvaluations_ = 0;
}

double SolverNleInterface::residual(int i) {
  ORVAN_ASSERT(i >= 0);
  ORVAN_ASSERT(i < size());
  return F_[i];
}

bool SolverNleInterface::nonConverged() {
  const double f = norm(F_);
  // A NaN compares false with 0.001, so it needs its own test. With half the sum of squares as
  // norm, a single residual of 0.04 gives 0.0008 and passes, while 0.05 gives 0.00125 and does
  // not.
  return f > 0.001 || std::isnan(f) || std::isinf(f);
}

void SolverNleInterface::printMetrics() {
  std::cout << "Number of system evaluations               = " << systemEvaluations_ << "\n"
            << "Number of Newton method applications       = " << newtonApplications_ << "\n"
            << "Number of Quasi Newton method applications = " << quasiNewtonApplications_ << "\n"
            << "Number of analytical Jacobian evaluations  = " << analyticalJacobianEvaluations_
            << "\n"
            << "Number of numerical Jacobian evaluations   = " << numericalJacobianEvaluations_
            << std::endl;
}

void SolverNleInterface::printResults() {
  std::cout << std::setprecision(12);
  for (int i = 0; i < n_; ++i) std::cout << i << " " << x_[i] << "\n";
  std::cout.flush();
}

// Sweeps one unknown at a time: lo 0, hi 1 and 4 steps evaluate 0, 0.25, 0.5 and 0.75. x_ is not
// restored, so later sweeps run with earlier unknowns at the value their own sweep ended on.
void SolverNleInterface::print_table(double* lo, double* hi, int steps) {
  if (steps <= 0) return;  // no sweep could ever reach its upper end
  for (int i = 0; i < n_; ++i) {
    std::cout << "Plotting dependence on " << i << "-th unknown\n"
              << "F(... x[" << i << "] ... )\n";
    double v = lo[i];
    const bool sweeps = v < hi[i];
    while (v < hi[i]) {
      x_[i] = v;
      calculateF();
      for (int j = 0; j < n_; ++j)
        std::cout << "F[" << j << "]@ " << x_[i] << " = " << F_[j] << "\n";
      const double next = x_[i] + (hi[i] - lo[i]) / steps;
      if (!(next > v)) break;  // the step vanished in rounding: stop instead of looping forever
      v = next;
    }
    if (sweeps) x_[i] = v;
  }
  std::cout.flush();
}

void SolverNleInterface::bmpout(char* path) const { jacobian_.bmpout(path); }
