#pragma once

#include <string>
#include <vector>

#include "orvan/core/Jacobian.h"
#include "orvan/utility/Diagnostic.h"

class ObjectiveNleInterface;

// The outcomes of a solve, named, with the numbers that files and callers know: 0
// converged, a negative number a doubtful end (reported as a warning), a positive one a
// failure (reported as an error). solve() returns the number, result() names one.
enum class SolverResult : int {
  converged = 0,
  factorisationFailed = 1,  // the LU factorisation of the Jacobian failed
  iterationLimit = 2,
  evaluationFailed = 3,  // residuals not finite or not computable, or the Jacobian failed
  singularType1 = 6,
  singularType2 = 7,
  nanStep = 8,        // the line search's step length became NaN
  zeroStep = 9,       // the Newton step is zero
  noHeadway = 11,     // the line search keeps cutting the steps to a sliver, f hardly falls
  localMinimum = -1,  // of f = 0.5 F.F; another initial guess may do
  plateau = -4,       // f does not change along the step
  stepTooSmall = -5,  // convergence on delta x only
};

inline constexpr int code(SolverResult r) { return static_cast<int>(r); }
inline constexpr SolverResult result(int code) { return static_cast<SolverResult>(code); }

// Base of the nonlinear solvers: the system being solved (not owned), the
// unknowns x_ and residuals F_, the Jacobian, the limits and work counters.
// The Newton method and the Jacobian strategy (automatic or finite
// differences) derive from it virtually and share one instance.
class SolverNleInterface : public Diagnostic {
public:
  explicit SolverNleInterface(ObjectiveNleInterface& objective);
  ~SolverNleInterface() override;
  SolverNleInterface(const SolverNleInterface&) = delete;
  SolverNleInterface& operator=(const SolverNleInterface&) = delete;

  virtual void resize(int n);
  // Each argument that is not 0 replaces the matching tolerance.
  virtual void setTolerances(double alf, double tolx, double tolf, double tolmin) = 0;
  virtual double norm(double const* y) = 0;
  virtual double calculateF() = 0;
  virtual double calculateFJ() = 0;
  virtual int solve() = 0;
  virtual std::string message(int code) = 0;
  virtual void verifySolution() = 0;
  // Whether the Jacobian of the last calculateFJ came compressed from the objective,
  // and whether the next one would (see ObjectiveNleInterface). Only a strategy whose
  // Jacobian the objective fills can say yes: the objective's own flag speaks of the
  // last Jacobian it made, which need not be this solver's.
  virtual bool jacobianCompressed() const { return false; }
  virtual bool compressedJacobianReady() const { return false; }

  int size() const { return n_; }
  void clearCounters();
  void setMaximumIterations(int n) { maximumIterations_ = n; }
  void setMaximumStepSize(double s) { maximumStepSize_ = s; }
  double residual(int i);
  // True when 0.5*F.F exceeds 0.001 or is NaN or infinite.
  bool nonConverged();

  void printMetrics();
  void printResults();
  void print_table(double* lo, double* hi, int steps);
  void bmpout(char* path) const;

  const Jacobian& jacobian() const { return jacobian_; }
  Jacobian& jacobian() { return jacobian_; }
  ObjectiveNleInterface& objective() { return objective_; }

  int systemEvaluations() const { return systemEvaluations_; }
  int newtonApplications() const { return newtonApplications_; }
  int quasiNewtonApplications() const { return quasiNewtonApplications_; }
  int analyticalJacobianEvaluations() const { return analyticalJacobianEvaluations_; }
  int numericalJacobianEvaluations() const { return numericalJacobianEvaluations_; }
  int maximumIterations() const { return maximumIterations_; }
  // The work of every solve this solver has run since it was built: Newton iterations and
  // model evaluations (residuals, with or without the Jacobian). A meter for the tests and
  // benchmarks that bound a calculation's cost by its work; no solve reads it.
  long long meteredIterations() const { return meteredIterations_; }
  long long meteredEvaluations() const { return meteredEvaluations_; }
  double maximumStepSize() const { return maximumStepSize_; }

protected:
  int n_ = 0;
  ObjectiveNleInterface& objective_;
  int maximumIterations_ = 200;
  int verbosityOffset_ = 0;
  int systemEvaluations_ = 0;
  int newtonApplications_ = 0;
  int quasiNewtonApplications_ = 0;
  int analyticalJacobianEvaluations_ = 0;
  int numericalJacobianEvaluations_ = 0;
  double maximumStepSize_ = 0.5;
  // Adds the counters of the solve that ends to the meter.
  void meter_() {
    meteredIterations_ += iterations_;
    meteredEvaluations_ +=
        systemEvaluations_ + analyticalJacobianEvaluations_ + numericalJacobianEvaluations_;
  }

private:
  long long meteredIterations_ = 0;
  long long meteredEvaluations_ = 0;
  std::vector<double> fStorage_;
  std::vector<double> xStorage_;

public:
  // Newton iterations of the last solve.
  int iterations_ = 0;
  // Residuals of the last evaluation and the unknowns: views of n_ doubles
  // owned by the solver. The caller fills x_ (the objective's init) before solve.
  double* F_ = nullptr;
  double* x_ = nullptr;

protected:
  Jacobian jacobian_;
};
