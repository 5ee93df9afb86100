#pragma once

#include <functional>
#include <string>
#include <vector>

#include "orvan/core/SolverNleInterface.h"

// Globally convergent Newton method: the full Newton step J p = -F, then a
// backtracking line search on f = 0.5 F.F with a quadratic and then cubic
// model of f, the step capped at a maximum length.
//
// solve() returns the number of a SolverResult: converged (every residual at the
// returned point meets TOLF or lies on the rounding floor of its evaluation, and only
// then, whatever ended the iterations); iterationLimit;
// evaluationFailed (residuals not finite or not computable at the start, or a
// Jacobian evaluation failed); factorisationFailed, singularType1, singularType2;
// nanStep; zeroStep; noHeadway (see setHeadwayWindow); localMinimum of f; plateau;
// stepTooSmall. Negative numbers are doubtful ends, positive ones failures.
class SolverNleRecipes : public virtual SolverNleInterface {
public:
  SolverNleRecipes(int n, ObjectiveNleInterface& objective);
  ~SolverNleRecipes() override;

  void resize(int n) override;
  double norm(double const* y) override;
  int solve() override;
  std::string message(int code) override;
  void setTolerances(double alf, double tolx, double tolf, double tolmin) override;

  SolverResult lnsrch_(double fold, double& f, double stpmax);

  // A solve makes no headway where, for a window of Newton iterations in a row, the line
  // search took less than headwaySliver of each step and f fell by less than headwayFall of
  // itself over them: the Newton model holds only on a sliver of its step. A caller whose
  // system has such stalls where it has no root nearby (a flash started on K-values off
  // their rows), and a fallback for them, sets a window; the solve then ends as the failure
  // noHeadway instead of creeping to its iteration limit. Off (0) by default: a flowsheet's
  // or a column's solve can creep so for 60 to 200 iterations and then converge.
  void setHeadwayWindow(int iterations) { headwayWindow_ = iterations; }
  int headwayWindow() const { return headwayWindow_; }
  static constexpr double headwaySliver = 1e-3;
  static constexpr double headwayFall = 0.01;

  double ALF() const { return ALF_; }
  double TOLX() const { return TOLX_; }
  double TOLF() const { return TOLF_; }
  double TOLMIN() const { return TOLMIN_; }
  // The text of the last Error that an evaluation raised inside solve
  // (empty when none): such an evaluation fails the step or the solve.
  const std::string& evaluationError() const { return evaluationError_; }
  // Also take a whole Newton step that f refuses where the next step shows it contracting
  // (see wholeStepContracts_): for systems whose residuals' fixed weights make f rise on
  // the second-order remainder of a step that brings every unknown closer. Off by default.
  void setContractingSteps(bool on) { contractingSteps_ = on; }
  // Where some unknowns are better moved along a curve than along the straight step (a
  // molar quantity of flows that the step changes: the step is linear in their product),
  // the search's trials at length lambda are xold + lambda p, then passed through `path`,
  // which may overwrite some of them (path(xold, p, lambda, x)). Its tangent at lambda = 0
  // must be p. None by default.
  using TrialPath = std::function<void(const double*, const double*, double, double*)>;
  void setTrialPath(TrialPath path) { trialPath_ = std::move(path); }

protected:
  double ALF_ = 0.0001;
  double TOLX_ = 1e-8;
  double TOLF_ = 1e-5;
  double TOLMIN_ = 1e-6;
  std::vector<double> g_;
  std::vector<double> p_;
  std::vector<double> xold_;
  std::vector<double> floor_;

private:
  int finish_(SolverResult result);
  // Whether every residual in F_ (at x_, finite) meets TOLF or lies within the
  // rounding of its evaluation, which no point in double precision can be sure to
  // beat: a solve that ends there is converged, whatever stopped its steps. Takes a
  // Jacobian at x_ where the last search moved away from its start, and four evaluations
  // beside x_ and one at it where a residual lies beyond the unknowns' own rounding (at a
  // doubtful end only).
  bool onRoundingFloor_();
  // Whether the residuals in F_ beyond the unknowns' own rounding are rounding noise at
  // x_; the model and F_ end at x_ again.
  bool residualsAreNoise_();
  // floor_ holds (dense) or the Jacobian can give (sparse) the rounding's scale at xold_.
  bool floorKnown_ = false;
  // The Jacobian of an iteration: compressed when the system can (see
  // ObjectiveNleAuto) unless `exact`.
  double newtonJacobian_(bool exact);
  std::string evaluationError_;
  // The last line search accepted its first trial, the whole step.
  bool fullStep_ = false;
  // The length of the trial the last line search accepted, as a share of its step (of the
  // Newton step where the cap cut one that runs out of range, see runsOutOfRange_).
  double stepLength_ = 1.0;
  // The residuals at the start of the line search meet TOLF.
  bool startMet_ = false;
  // The last line search went back to its start after evaluating a trial: F_ and the
  // model hold the refused trial, not the point returned.
  bool startRestored_ = false;
  // Whether the whole Newton step contracts the next one: the simplified step at the trial,
  // -J(xold)^-1 F(x), is at most a quarter of the step taken (each measured relative to the
  // unknowns' size, as the step test measures them), no unknown's correction exceeds a tenth
  // of its size and none changed sign. Uses the factors of the iteration.
  bool wholeStepContracts_();
  // Whether the Newton step's largest move (at xold_) takes its unknown, more than its
  // scaling's width from the scaling's centre, further away; false without scalings.
  bool runsOutOfRange_() const;
  std::vector<double> simplified_;
  bool contractingSteps_ = false;
  int headwayWindow_ = 0;
  TrialPath trialPath_;
};
