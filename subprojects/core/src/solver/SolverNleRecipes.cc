#include "orvan/core/SolverNleRecipes.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

namespace {

// The largest term(i) over the unknowns, as std::max keeps it (a NaN term is passed
// over). A function of its own: the callers' variables have their addresses taken by
// log lines, which would keep a running maximum in memory at every step.
template <class Term>
double largestOf(int n, Term term) {
  double largest = 0.0;
  for (int i = 0; i < n; ++i) largest = std::max(largest, term(i));
  return largest;
}

// The rounding floor, in eps times the sum of |dF_i/dX_j X_j| (see onRoundingFloor_): what
// the unknowns' own rounding explains, and the widest the operations' rounding can.
constexpr double floorLattice = 4.0;
constexpr double floorWidest = 64.0;

// Whether f (a trial's) and fref (the search's reference), finite sums of squares, are equal
// to within tol of their size: no change of f along the step.
bool onPlateau(double f, double fref, double tol) {
  return std::isfinite(f) && std::isfinite(fref) && f + fref > 0.0 &&
         std::fabs(f - fref) <= tol * (f + fref);
}

}  // namespace

SolverNleRecipes::SolverNleRecipes(int n, ObjectiveNleInterface& objective)
    : SolverNleInterface(objective) {
  resize(n);
}

SolverNleRecipes::~SolverNleRecipes() {
  ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "Entered");
  ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "Done");
}

void SolverNleRecipes::resize(int n) {
  if (n_ > 0) {
    g_.clear();
    p_.clear();
    xold_.clear();
    floor_.clear();
    simplified_.clear();
  }
  SolverNleInterface::resize(n);
  ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "Set size = " << n);
  if (n_ >= 1) {
    const std::size_t s = static_cast<std::size_t>(n_);
    g_.assign(s, 0.0);
    p_.assign(s, 0.0);
    xold_.assign(s, 0.0);
    floor_.assign(s, 0.0);
    simplified_.assign(s, 0.0);
  }
}

double SolverNleRecipes::norm(double const* y) {
  double sum = 0.0;
  for (int i = 0; i < n_; ++i) sum += y[i] * y[i];
  return 0.5 * sum;
}

void SolverNleRecipes::setTolerances(double alf, double tolx, double tolf, double tolmin) {
  if (alf != 0) ALF_ = alf;
  if (tolx != 0) TOLX_ = tolx;
  if (tolf != 0) TOLF_ = tolf;
  if (tolmin != 0) TOLMIN_ = tolmin;
}

std::string SolverNleRecipes::message(int code) {
  switch (result(code)) {
    case SolverResult::converged: return "converged fine";
    case SolverResult::factorisationFailed:
      return "the Jacobian could not be factorised (singular): no Newton step";
    case SolverResult::iterationLimit: return "exceeded maximum iterations limit";
    case SolverResult::evaluationFailed: return "error when evaluating the residuals";
    case SolverResult::singularType1: return "singular matrix, type 1";
    case SolverResult::singularType2: return "singular matrix, type 2";
    case SolverResult::nanStep: return "NaN encountered";
    case SolverResult::zeroStep:
      return "the Newton step is zero away from a solution: no direction to go on";
    case SolverResult::noHeadway:
      return "no headway: the line search cut the Newton steps of many iterations in a row "
             "below 1/1000 of their length, and the residuals' sum of squares fell by less than "
             "1 % over them";
    case SolverResult::localMinimum:
      return "converged to a local minimum; try a different initial guess";
    case SolverResult::plateau: return "objective function insensitive (plateau)";
    case SolverResult::stepTooSmall: return "convergence on deltax; dubious convergence";
    default: return "unknown error code " + std::to_string(code);
  }
}

// Every return of solve goes through here: the model's unknowns end on x_.
// After a failed evaluation the unscaling may fail the same way (it
// recomputes the residuals at x_); the code already reports the failure.
int SolverNleRecipes::finish_(SolverResult result) {
  meter_();
  if (result != SolverResult::evaluationFailed) {
    objective_.unscaleSolution(x_);
    return code(result);
  }
  try {
    objective_.unscalex(x_);
  } catch (Error& e) {
    ORVAN_LOG_ADJ(1, verbosityOffset_ - 2, "unscaling after a failed evaluation: " << e.message());
  }
  return code(result);
}

// A residual is computed from unknowns held to their rounding, by operations that
// round: at the best point double precision holds it is not 0 but noise of about eps
// times the size of its terms, the sum of |dF_i/dX_j X_j| (the terms' change when every
// unknown moves by its own relative amount), taken at the point returned: the last
// iteration's Jacobian where the search went back to its start (a sparse one kept beside
// its factors, a dense one's sums taken before it was factorised, see solve), a fresh one
// where it moved. Within a few of it the unknowns' own rounding explains the residual.
// Up to floorWidest of it the rounding of long property chains can, but so can a residual that
// no root explains (F = |x1 - x2| + c with c some 45 of it, an area of 1e5 m2 or a
// pressure of 1e7 Pa): there the residual must also be noise, which moves when the
// unknowns move by a few of their roundings beyond what their slope explains.
bool SolverNleRecipes::onRoundingFloor_() {
  constexpr double eps = std::numeric_limits<double>::epsilon();
  if (!floorKnown_) return false;
  for (int i = 0; i < n_; ++i)
    if (!std::isfinite(F_[i])) return false;
  if (!std::equal(xold_.begin(), xold_.end(), x_)) {
    try {
      newtonJacobian_(true);
    } catch (Error& e) {
      ORVAN_LOG_ADJ(1, verbosityOffset_ - 2, "Jacobian at the end: " << e.message());
      return false;
    }
    for (int i = 0; i < n_; ++i)
      if (!std::isfinite(F_[i])) return false;
    jacobian_.absTimes(x_, floor_.data());
  } else if (jacobian_.isSparse()) {
    jacobian_.absTimes(xold_.data(), floor_.data());
  }
  double largest = 0.0;
  bool within = true, noiseNeeded = false;
  for (int i = 0; i < n_; ++i) {
    const double a = std::fabs(F_[i]);
    largest = std::max(largest, a);
    if (a < TOLF_) continue;
    within = within && std::isfinite(floor_[i]) && a <= floorWidest * eps * floor_[i];
    noiseNeeded = noiseNeeded || a > floorLattice * eps * floor_[i];
  }
  const bool on = within && (!noiseNeeded || residualsAreNoise_());
  if (on)
    ORVAN_LOG_ADJ(1, verbosityOffset_ - 2,
                  "largest residual " << largest << " above TOLF = " << TOLF_
                                      << " but on the rounding floor of its evaluation: converged");
  return on;
}

// Rounding noise is not smooth: the second difference F(x + d) + F(x - d) - 2 F(x) over a
// few roundings d of the unknowns shows it, while a smooth residual's is some eps of the
// residual (the no-root system's |x1 - x2| + c among them, its kink many roundings away).
// Two patterns of d (every unknown up; alternate ones up), each with its mirror. The noise
// seen so is a lower bound: the rounding of a large term the unknowns hardly move (a
// feed's enthalpy flow) shows only as a jump now and then, and a cascade's balance ends
// 80 times its measured noise; kappaNoise allows for that, and a smooth residual stays
// some 1e13 beyond it. The model ends evaluated at x_ again, whose residuals must come back the
// same: residuals that depend on what was evaluated before are no floor.
bool SolverNleRecipes::residualsAreNoise_() {
  constexpr double kappaNoise = 256.0;
  constexpr double eps = std::numeric_limits<double>::epsilon();
  const std::vector<double> x(x_, x_ + n_), F(F_, F_ + n_);
  std::vector<double> noise(static_cast<std::size_t>(n_), 0.0), sum(static_cast<std::size_t>(n_));
  bool evaluated = true;
  try {
    for (int pattern = 0; pattern < 2 && evaluated; ++pattern) {
      std::fill(sum.begin(), sum.end(), 0.0);
      for (const double side : {1.0, -1.0}) {
        for (int j = 0; j < n_; ++j) {
          const double sign = pattern == 1 && j % 2 == 1 ? -side : side;
          x_[j] = x[j] + sign * 8.0 * eps * std::max(std::fabs(x[j]), 1.0);
        }
        calculateF();
        for (int i = 0; i < n_; ++i) sum[i] += F_[i];
      }
      for (int i = 0; i < n_; ++i)
        noise[i] = std::max(noise[i], std::fabs(sum[i] - 2.0 * F[i]) / 2.0);
    }
  } catch (Error& e) {
    ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "rounding noise not measured: " << e.message());
    evaluated = false;
  }
  std::copy(x.begin(), x.end(), x_);
  try {
    calculateF();
  } catch (Error& e) {
    evaluationError_ = e.message();
    return false;
  }
  if (!std::equal(F.begin(), F.end(), F_)) {
    ORVAN_LOG_ADJ(1, verbosityOffset_ - 2,
                  "the residuals at the end are not those evaluated there before: no floor");
    return false;
  }
  if (!evaluated) return false;
  for (int i = 0; i < n_; ++i) {
    const double a = std::fabs(F[i]);
    if (a < TOLF_ || a <= floorLattice * eps * floor_[i]) continue;
    if (!(a <= kappaNoise * noise[i])) return false;
  }
  return true;
}

double SolverNleRecipes::newtonJacobian_(bool exact) {
  objective_.allowCompressedJacobian(!exact);
  try {
    const double f = calculateFJ();
    objective_.allowCompressedJacobian(false);
    return f;
  } catch (...) {
    objective_.allowCompressedJacobian(false);
    throw;
  }
}

int SolverNleRecipes::solve() {
  iterations_ = 0;
  clearCounters();
  evaluationError_.clear();
  floorKnown_ = false;
  objective_.scalex(x_);
  // A compressed Jacobian costs about as much as the residuals alone: the
  // start then evaluates both, and the first iteration uses it.
  bool jacobianHeld = compressedJacobianReady();
  double fstart = 0.0;
  try {
    fstart = jacobianHeld ? newtonJacobian_(false) : calculateF();
  } catch (Error& e) {
    // A start point outside a property's domain: a failed solve, not an abort.
    evaluationError_ = e.message();
    // No residual is known: the last solve's must not pass for this one's.
    std::fill(F_, F_ + n_, std::numeric_limits<double>::quiet_NaN());
    ORVAN_LOG_ADJ(1, verbosityOffset_ - 2,
                  "residuals could not be evaluated at the start: " << e.message());
    return finish_(SolverResult::evaluationFailed);
  }
  for (int i = 0; i < n_; ++i)
    if (std::isnan(F_[i]) || std::isinf(F_[i])) {
      ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "(test == infinity()) || isnan(test)");
      return finish_(SolverResult::evaluationFailed);
    }
  double test = largestOf(n_, [&](int i) { return std::fabs(F_[i]); });
  ORVAN_LOG_ADJ(3, verbosityOffset_ - 2,
                "test = " << test << " TOLF = " << TOLF_ << " 0.01*TOLF = " << 0.01 * TOLF_);
  if (test < 0.01 * TOLF_) {
    ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "test < 0.01*TOLF");
    ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "F[0] = " << F_[0]);
    ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "newton converged: test < 0.01*TOLF");
    return finish_(SolverResult::converged);
  }
  double sum = 0.0;
  for (int i = 0; i < n_; ++i) sum += x_[i] * x_[i];
  const double stpmax = maximumStepSize_ * std::max(std::sqrt(sum), static_cast<double>(n_));
  ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "Newton iterations beginning with stpmax = " << stpmax);
  ORVAN_LOG_ADJ(2, verbosityOffset_ - 2, "Newton iteration  SSQ  x");

  auto* ad = dynamic_cast<ObjectiveNleAd*>(&objective_);
  iterations_ = 0;
  // f before each of the last iterations in a row whose steps were slivers (see
  // setHeadwayWindow), at most a window of them: the fall is judged over the window.
  std::deque<double> fBeforeSlivers;
  bool exact = false;  // this iteration repeats one whose compressed Jacobian was doubtful
  if (maximumIterations_ >= 1) {
    do {
      double fold = fstart;
      try {
        if (!jacobianHeld) fold = newtonJacobian_(exact);
        jacobianHeld = false;
      } catch (Error& e) {
        evaluationError_ = e.message();
        ORVAN_LOG_ADJ(1, verbosityOffset_ - 2, "Jacobian could not be evaluated: " << e.message());
        return finish_(SolverResult::evaluationFailed);
      }
      jacobian_.transposeTimes(F_, g_.data());  // gradient of f
      double largest = 0.0;
      for (int i = 0; i < n_; ++i) {
        xold_[i] = x_[i];
        p_[i] = -F_[i];
        largest = std::max(largest, std::fabs(F_[i]));
      }
      startMet_ = largest < TOLF_;
      // The scale of the rounding floor while the dense matrix is not yet its factors
      // (a pass as long as the gradient's; the sparse one is taken at the end).
      if (!jacobian_.isSparse()) jacobian_.absTimes(x_, floor_.data());
      floorKnown_ = true;
      // backslash gives the number of a SolverResult: converged, or a failed factorisation.
      const int factorised = jacobian_.backslash(p_.data());
      ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "backslash returned check = " << factorised);
      // Only a failed step leaves the solver here and needs the model's
      // unknowns back; otherwise the line search starts from xold_.
      if (result(factorised) != SolverResult::converged) {
        meter_();
        objective_.unscalex(x_);
        return factorised;
      }
      if (logs(1, verbosityOffset_ - 2)) {
        if (ad) {
          int largest = 0;
          double maximum = 0.0;
          for (int i = 0; i < n_; ++i)
            if (std::fabs(F_[i]) > maximum) {
              maximum = std::fabs(F_[i]);
              largest = i;
            }
          std::string full;
          if (ObjectiveNleAuto::quantityTag(ad->unknown(static_cast<unsigned>(largest)), full))
            ORVAN_LOG_ADJ(
                1, verbosityOffset_ - 2,
                iterations_ << " " << fold << " max residual: " << maximum << " in " << full);
          else
            ORVAN_LOG_ADJ(1, verbosityOffset_ - 2,
                          iterations_ << " " << fold << " max residual: " << maximum);
        } else {
          ORVAN_LOG_ADJ(1, verbosityOffset_ - 2, iterations_ << " " << fold);
        }
      }
      double f = fold;
      const std::string errorBefore = evaluationError_;
      const SolverResult searched = lnsrch_(fold, f, stpmax);
      // A compressed Jacobian is wrong only where the pattern changed without
      // showing it. Its step taken whole is kept; any other outcome of the
      // search is redone from the same point with the exact Jacobian, so that
      // the iterates are those of the exact solver whenever compression was right.
      // Once per iteration: the repeat asks for the exact form.
      if (!exact && jacobianCompressed() && !(searched == SolverResult::converged && fullStep_)) {
        ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "compressed step not taken whole: exact Jacobian");
        std::copy(xold_.begin(), xold_.end(), x_);
        evaluationError_ = errorBefore;
        exact = true;
        continue;
      }
      exact = false;
      ORVAN_LOG_ADJ(4, verbosityOffset_ - 2,
                    "lnsrch_ returned x = " << x_[0] << " check = " << code(searched));
      if (searched == SolverResult::zeroStep)
        ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "Unknown direction");
      if (startRestored_) {
        // The search put x back at its start, but F_ (and the model) still hold the
        // refused trial: the convergence test and the caller need the returned point.
        try {
          f = calculateF();
        } catch (Error& e) {
          evaluationError_ = e.message();
          return finish_(SolverResult::evaluationFailed);
        }
      }
      // One pass for the largest residual and whether all are finite.
      bool finite = true;
      test = largestOf(n_, [&](int i) {
        finite = finite && std::isfinite(F_[i]);
        return std::fabs(F_[i]);
      });
      ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "test = " << test << " TOLF = " << TOLF_);
      // NaN residuals never raise the maximum; they must not pass for convergence.
      if (test < TOLF_ && finite) {
        ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "newton converged: test < TOLF");
        return finish_(SolverResult::converged);
      }
      if (searched != SolverResult::converged) {
        const double den = std::isnan(f) ? 0.5 * n_ : std::max(f, 0.5 * n_);
        test = largestOf(
            n_, [&](int k) { return std::fabs(g_[k]) * std::max(std::fabs(x_[k]), 1.0) / den; });
        const SolverResult r = test < TOLMIN_ ? SolverResult::localMinimum : searched;
        ORVAN_LOG_ADJ(3, verbosityOffset_ - 2,
                      "lnsrch step check != 0; test < TOLMIN ? " << code(r));
        // The search could not lower f: on the residuals' rounding floor that is
        // the end of a converged solve, anywhere else a stall.
        const bool doubtful = code(r) < 0;
        return finish_(doubtful && onRoundingFloor_() ? SolverResult::converged : r);
      }
      test = largestOf(
          n_, [&](int k) { return std::fabs(x_[k] - xold_[k]) / std::max(std::fabs(x_[k]), 1.0); });
      if (test < TOLX_) {
        // The unknowns no longer move; the residuals decide.
        const bool on = onRoundingFloor_();
        ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "test < TOLX, on the rounding floor: " << on);
        return finish_(on ? SolverResult::converged : SolverResult::stepTooSmall);
      }
      if (headwayWindow_ > 0 && stepLength_ < headwaySliver) {
        fBeforeSlivers.push_back(fold);
        if (fBeforeSlivers.size() > static_cast<std::size_t>(headwayWindow_))
          fBeforeSlivers.pop_front();
        if (fBeforeSlivers.size() == static_cast<std::size_t>(headwayWindow_) &&
            f > (1.0 - headwayFall) * fBeforeSlivers.front()) {
          ORVAN_LOG_ADJ(3, verbosityOffset_ - 2,
                        "no headway: " << headwayWindow_ << " steps below " << headwaySliver
                                       << " of the Newton step, f " << fBeforeSlivers.front()
                                       << " to " << f);
          return finish_(SolverResult::noHeadway);
        }
      } else {
        fBeforeSlivers.clear();
      }
      ++iterations_;
      ++newtonApplications_;
    } while (iterations_ < maximumIterations_);
  }
  ORVAN_LOG_ADJ(3, verbosityOffset_ - 2, "newton reached MAXITS");
  return finish_(maximumIterations_ >= 1 && onRoundingFloor_() ? SolverResult::converged
                                                               : SolverResult::iterationLimit);
}

SolverResult SolverNleRecipes::lnsrch_(double fold, double& f, double stpmax) {
  fullStep_ = false;
  stepLength_ = 0.0;
  startRestored_ = false;
  double fref = fold;
  double sum = 0.0;
  for (int i = 0; i < n_; ++i) sum += p_[i] * p_[i];
  sum = std::sqrt(sum);
  // One pass for the scaled step, the slope and the relative step length.
  const bool shorten = sum > stpmax;
  // The share of the Newton step the judge of headway weighs: a cut by the cap counts where
  // the step runs an unknown out of its scaling's range (see runsOutOfRange_).
  const double share = shorten && runsOutOfRange_() ? stpmax / sum : 1.0;
  double* p = p_.data();
  const double* g = g_.data();
  const double* xold = xold_.data();
  // Accumulated in variables of their own, which stay in registers (the log lines
  // below take the addresses of slope and test).
  double slopeSum = 0.0;
  double largest = 0.0;
  for (int i = 0; i < n_; ++i) {
    if (shorten) p[i] *= stpmax / sum;
    slopeSum += g[i] * p[i];
    largest = std::max(largest, std::fabs(p[i]) / std::max(std::fabs(xold[i]), 1.0));
  }
  const double slope = slopeSum;
  const double test = largest;
  if (slope >= 0)
    ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "Caution positive or zero slope = " << slope);
  if (test == 0) return SolverResult::zeroStep;
  const double alamin = TOLX_ / test;
  double alam = 1.0;
  double alam2 = 0.0;
  double f2 = 0.0;
  bool modelled = false;  // a trial with a computable f exists
  // The trials follow trialPath_: its whole step is tried when f refuses the straight one,
  // taken on the same terms, and the search shortens it where it gives well under the
  // straight step's f (half of it); elsewhere the straight step, as without a path.
  bool curved = false;
  bool curveTried = false;
  double fStraight = 0.0;
  // A search that ends without taking a trial keeps the last one only if it lies below
  // the start's f, and goes back to the start otherwise.
  auto keepBelowStart = [&](SolverResult r) {
    if (!(f < fold)) {
      std::copy(xold_.begin(), xold_.end(), x_);
      startRestored_ = true;
    }
    return r;
  };
  for (;;) {
    for (int i = 0; i < n_; ++i) x_[i] = xold[i] + alam * p[i];
    if (curved) trialPath_(xold, p, alam, x_);
    if (logs(5, verbosityOffset_ - 2))
      for (int i = 0; i < n_; ++i)
        ORVAN_LOG_ADJ(
            5, verbosityOffset_ - 2,
            "x = " << x_[i] << " xold = " << xold[i] << " lambda = " << alam << " p = " << p[i]);
    try {
      f = calculateF();
    } catch (Error& e) {
      // The trial left a property's domain (for instance T <= 0): a
      // rejected trial. Step back towards xold and try again; the
      // step-length limit ends the search if no trial is computable.
      evaluationError_ = e.message();
      ORVAN_LOG_ADJ(3, verbosityOffset_ - 2,
                    "trial point rejected, residuals could not be evaluated: " << e.message());
      if (alam < alamin) {
        std::copy(xold_.begin(), xold_.end(), x_);
        startRestored_ = true;
        return SolverResult::stepTooSmall;
      }
      alam *= 0.5;
      ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "Lambda = " << alam);
      continue;
    }
    ORVAN_LOG_ADJ(4, verbosityOffset_ - 2,
                  "f = " << f << " fold+ALF*alam*slope = " << (fref + ALF_ * alam * slope)
                         << " fold = " << fref << " ALF = " << ALF_ << " alam = " << alam
                         << " slope = " << slope);
    ORVAN_LOG_ADJ(4, verbosityOffset_ - 2,
                  "f = " << f << " fold = " << fref << " fold2 = " << fref);
    // f is a sum of squared residuals: its change is measured relative to itself. An
    // absolute allowance in the residuals' tolerance would call every step a plateau once
    // the residuals come within about TOLF of 0, however much it lowers them.
    if (onPlateau(f, fref, TOLF_)) {
      ORVAN_LOG_ADJ(4, verbosityOffset_ - 2,
                    "No change, we are on a plateau, trust descent Direction");
      return keepBelowStart(SolverResult::plateau);
    }
    if (alam < alamin) {
      // A step shorter than TOLX ends the search. Near the answer of a system whose
      // unknowns are large the whole Newton step is that short, so its trial is not
      // thrown away: one that lowers f enough is taken (unless the start meets TOLF
      // already), and any other below the start's f is kept as the best point found.
      if (!startMet_ && f <= fold + std::min(0.0, ALF_ * alam * slope)) {
        fullStep_ = alam == 1.0;
        stepLength_ = alam * share;
        return SolverResult::converged;
      }
      ORVAN_LOG_ADJ(4, verbosityOffset_ - 2,
                    "Convergence on deltax. For zero finding, the calling program should verify "
                    "the convergence.");
      ORVAN_LOG_ADJ(
          4, verbosityOffset_ - 2,
          "TOLX = " << TOLX_ << " alamin = " << alamin << " alam = " << alam << " test = " << test);
      return keepBelowStart(SolverResult::stepTooSmall);
    }
    // A trial is taken when it lowers the start's f by the sufficient decrease or, on a
    // slope that is not negative (a Jacobian that does not fit the residuals), when it
    // is no worse than the start: never a point worse than the start.
    if (f <= fold + std::min(0.0, ALF_ * alam * slope)) {
      fullStep_ = alam == 1.0;
      stepLength_ = alam * share;
      return SolverResult::converged;
    }
    // f weighs residuals by their fixed scales: where a residual that is heavy per unit
    // keeps a second-order remainder of the whole step (an intensive property, rational in
    // the flows it is computed from), f rises although the step brought the unknowns
    // much closer to the solution. The next Newton step measures that in the unknowns
    // themselves, whatever the residuals' weights: the whole step is taken when it contracts.
    if (contractingSteps_ && alam == 1.0 && !shorten && !modelled && wholeStepContracts_()) {
      fullStep_ = true;
      stepLength_ = 1.0;
      return SolverResult::converged;
    }
    if (trialPath_ && alam == 1.0 && !modelled && !curveTried) {
      curveTried = true;
      // A path that leaves the whole step where it is gives the same f: no trial.
      std::vector<double> bent(x_, x_ + n_);
      trialPath_(xold, p, alam, bent.data());
      if (!std::equal(bent.begin(), bent.end(), x_)) {
        curved = true;
        fStraight = f;
        continue;
      }
    }
    if (curved && alam == 1.0 && !modelled && !(f < 0.5 * fStraight)) {
      curved = false;
      f = fStraight;
    }
    double tmplam;
    if (!modelled) {
      // Minimum of the quadratic through f(0) = fref, f'(0) = slope and
      // f(alam); with alam = 1 (always so unless trials failed) it is
      // -slope / (2 (f - fref - slope)).
      tmplam = -slope * alam * alam / (2.0 * (f - fref - slope * alam));
    } else {
      const double rhs1 = f - fref - alam * slope;
      const double rhs2 = f2 - fref - alam2 * slope;
      const double a = (rhs1 / (alam * alam) - rhs2 / (alam2 * alam2)) / (alam - alam2);
      const double b =
          (-alam2 * rhs1 / (alam * alam) + alam * rhs2 / (alam2 * alam2)) / (alam - alam2);
      bool discNegative = false;
      if (a == 0.0) {
        tmplam = -slope / (2.0 * b);
      } else {
        const double disc = b * b - 3.0 * a * slope;
        discNegative = disc < 0.0;
        if (discNegative)
          tmplam = 0.5 * alam;
        else if (b <= 0.0)
          tmplam = (-b + std::sqrt(disc)) / (3.0 * a);
        else
          tmplam = -slope / (b + std::sqrt(disc));
      }
      if (!discNegative) tmplam = std::min(tmplam, 0.5 * alam);  // a NaN tmplam stays NaN
    }
    modelled = true;
    alam2 = alam;
    f2 = f;
    // The models and the plateau test take the last refused trial's f for f(0) from here
    // on (the step lengths the models are tuned with); only the acceptance above is
    // measured against the start.
    fref = f;
    alam = std::isnan(tmplam) ? tmplam : std::max(tmplam, 0.1 * alam);  // NaN passes on
    ORVAN_LOG_ADJ(4, verbosityOffset_ - 2, "Lambda = " << alam);
    if (std::isnan(alam)) return keepBelowStart(SolverResult::nanStep);
  }
}

// A scaling that puts a bound at infinity makes a row whose root lies past the bound
// hyperbolic out there: its Newton step grows as the square of the scaled unknown, the cap's
// share of it shrinks and the search creeps outwards for hundreds of iterations (a vapour's
// density run to its bound: from 25 on, the centre 5.5 and the width 9). Within the width of
// the centre (a liquid's density that turns at 0.07 near its lower bound) or back towards it
// (a vapour's density at 10 kPa, from -1829) the cap's cut is the search's own.
bool SolverNleRecipes::runsOutOfRange_() const {
  const auto* ad = dynamic_cast<const ObjectiveNleAd*>(&objective_);
  if (ad == nullptr) return false;
  const auto widest = std::max_element(
      p_.begin(), p_.end(), [](double a, double b) { return std::fabs(a) < std::fabs(b); });
  const auto k = static_cast<std::size_t>(widest - p_.begin());
  const Scaler& scaler = ad->scaler(static_cast<unsigned>(k));
  const double off = xold_[k] - 0.5 * (scaler.ymin() + scaler.ymax());
  return std::fabs(off) > std::fabs(scaler.deltay()) && off * *widest > 0.0;
}

bool SolverNleRecipes::wholeStepContracts_() {
  // The step's reach where the Newton model holds: the norm of the next step at most a
  // quarter of this one's, no unknown's next correction beyond a tenth of its size, none
  // changing sign.
  constexpr double contraction = 0.25;
  constexpr double correction = 0.1;
  for (int i = 0; i < n_; ++i) {
    if (!std::isfinite(F_[i]) || xold_[i] * x_[i] < 0.0) return false;
    simplified_[static_cast<std::size_t>(i)] = -F_[i];
  }
  if (jacobian_.solveAgain(simplified_.data()) != 0) return false;
  double step = 0.0, next = 0.0;
  bool each = true;
  for (int i = 0; i < n_; ++i) {
    const double w = 1.0 / std::max(std::fabs(xold_[i]), 1.0);
    step += (p_[i] * w) * (p_[i] * w);
    next += (simplified_[i] * w) * (simplified_[i] * w);
    each = each && std::fabs(simplified_[i]) <=
                       correction * std::max(std::fabs(xold_[i]), std::fabs(x_[i]));
  }
  const bool contracts = each && std::isfinite(next) && next <= contraction * contraction * step;
  ORVAN_LOG_ADJ(3, verbosityOffset_ - 2,
                "whole step refused by f: the next step is "
                    << std::sqrt(next / step) << " of it, taken: " << contracts);
  return contracts;
}

