#include "orvan/core/Jacobian.h"
#include "orvan/core/ObjectiveNleInterface.h"
#include "orvan/core/SolverNleRecipesAutomatic.h"
#include "orvan/core/SolverNleRecipesNumeric.h"
#include "orvan/utility/Error.h"

#include <gtest/gtest.h>

#include <utility>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <vector>

namespace {

const double nan_ = std::numeric_limits<double>::quiet_NaN();

// A system of plain functions with a hand-written Jacobian; it records every
// point at which its residuals were asked for.
class PlainSystem : public ObjectiveNleInterface {
public:
  using Residuals = std::function<void(const double* x, double* y)>;
  using Derivatives = std::function<void(const double* x, Jacobian& J)>;

  PlainSystem(int n, Residuals f, Derivatives d) : n_(n), f_(std::move(f)), d_(std::move(d)) {}

  void operator()(double* x, double* y, Jacobian* J) override {
    points.emplace_back(x, x + n_);
    f_(x, y);
    if (J) {
      J->clear();
      d_(x, *J);
    }
  }
  void scalex(double*) override { ++scalings; }
  void unscalex(double* x) override {
    ++unscalings;
    last.assign(x, x + n_);
  }

  std::vector<std::vector<double>> points;
  std::vector<double> last;
  int scalings = 0;
  int unscalings = 0;

private:
  int n_;
  Residuals f_;
  Derivatives d_;
};

// y = A x - b for a 2 x 2 system with the solution (0.3, 0.4).
PlainSystem linearSystem() {
  return PlainSystem(
      2,
      [](const double* x, double* y) {
        y[0] = 2 * x[0] + x[1] - 1.0;
        y[1] = x[0] - 3 * x[1] + 0.9;
      },
      [](const double*, Jacobian& J) {
        J.setelem(0, 0, 2);
        J.setelem(0, 1, 1);
        J.setelem(1, 0, 1);
        J.setelem(1, 1, -3);
      });
}

TEST(SolverNleRecipes, AlreadySolvedTakesNoIteration) {
  PlainSystem sys = linearSystem();
  SolverNleRecipesAutomatic s(2, sys);
  s.x_[0] = 0.3;
  s.x_[1] = 0.4;
  EXPECT_EQ(s.solve(), 0);
  EXPECT_EQ(s.iterations_, 0);
  EXPECT_EQ(s.systemEvaluations(), 1);
  EXPECT_EQ(s.analyticalJacobianEvaluations(), 0);
  EXPECT_EQ(sys.points.size(), 1u);
  EXPECT_EQ(sys.scalings, 1);
  EXPECT_EQ(sys.unscalings, 1);
  EXPECT_FALSE(s.nonConverged());
}

TEST(SolverNleRecipes, LinearSystemConvergesWithOneNewtonStep) {
  PlainSystem sys = linearSystem();
  SolverNleRecipesAutomatic s(2, sys);
  s.x_[0] = 0;
  s.x_[1] = 0;
  EXPECT_EQ(s.solve(), 0);
  EXPECT_EQ(s.iterations_, 0);  // converged inside the first iteration
  EXPECT_EQ(s.analyticalJacobianEvaluations(), 1);
  EXPECT_EQ(s.systemEvaluations(), 2);  // start and the full step
  EXPECT_NEAR(s.x_[0], 0.3, 1e-14);
  EXPECT_NEAR(s.x_[1], 0.4, 1e-14);
  ASSERT_EQ(sys.last.size(), 2u);  // the objective saw the final x
  EXPECT_NEAR(sys.last[1], 0.4, 1e-14);
}

TEST(SolverNleRecipes, ReturnCodesAndMessages) {
  struct Case {
    const char* name;
    std::function<int()> run;
    int code;
    const char* text;
  };
  const Case cases[] = {
      {"singular dense Jacobian",
       [] {
         PlainSystem sys(
             2,
             [](const double* x, double* y) {
               y[0] = x[0] + x[1] - 1;
               y[1] = 2 * (x[0] + x[1]);
             },
             [](const double*, Jacobian& J) {
               J.setelem(0, 0, 1);
               J.setelem(0, 1, 1);
               J.setelem(1, 0, 2);
               J.setelem(1, 1, 2);
             });
         SolverNleRecipesAutomatic s(2, sys);
         s.x_[0] = s.x_[1] = 0;
         return s.solve();
       },
       6, "singular matrix, type 1"},
      {"NaN residual at the start",
       [] {
         PlainSystem sys(
             1, [](const double*, double* y) { y[0] = nan_; }, [](const double*, Jacobian&) {});
         SolverNleRecipesAutomatic s(1, sys);
         s.x_[0] = 1;
         return s.solve();
       },
       3, "error when evaluating the residuals"},
      {"infinite residual at the start",
       [] {
         PlainSystem sys(
             1, [](const double*, double* y) { y[0] = -INFINITY; },
             [](const double*, Jacobian&) {});
         SolverNleRecipesAutomatic s(1, sys);
         s.x_[0] = 1;
         return s.solve();
       },
       3, "error when evaluating the residuals"},
      {"no iteration allowed",
       [] {
         PlainSystem sys = linearSystem();
         SolverNleRecipesAutomatic s(2, sys);
         s.setMaximumIterations(0);
         s.x_[0] = s.x_[1] = 0;
         const int code = s.solve();
         return sys.points.size() == 1 ? code : -100;
       },
       2, "exceeded maximum iterations limit"},
      {"iteration limit on a nonlinear system",
       [] {
         PlainSystem sys(
             1, [](const double* x, double* y) { y[0] = std::atan(x[0]) - 1; },
             [](const double* x, Jacobian& J) { J.setelem(0, 0, 1 / (1 + x[0] * x[0])); });
         SolverNleRecipesAutomatic s(1, sys);
         s.setMaximumIterations(1);
         s.x_[0] = 0;
         return s.solve();
       },
       2, "exceeded maximum iterations limit"},
      {"sparse singular Jacobian",
       [] {
         const int n = 120;
         PlainSystem sys(
             n,
             [](const double* x, double* y) {
               for (int i = 0; i < n; ++i) y[i] = x[i] - 1;
             },
             [](const double*, Jacobian& J) {
               for (int i = 1; i < n; ++i) J.setelem(i, i, 1);
             });
         SolverNleRecipesAutomatic s(n, sys);
         for (int i = 0; i < n; ++i) s.x_[i] = 0;
         return s.solve();
       },
       1, "the Jacobian could not be factorised (singular): no Newton step"},
  };
  for (const auto& c : cases) {
    const int code = c.run();
    EXPECT_EQ(code, c.code) << c.name;
    PlainSystem dummy = linearSystem();
    SolverNleRecipesAutomatic s(2, dummy);
    EXPECT_EQ(s.message(code), c.text) << c.name;
  }
}

TEST(SolverNleRecipes, ConvergedMeansTheResidualsMeetTheTolerance) {
  // y = a (x^m - c) with TOLF 1e-11. For m = 2, a = 1e6 no double x brings y below
  // about 3e-10 (x moves by 2.2e-16 at a time, y by 2 a x times that), so the solve that
  // reaches that rounding floor is converged; c < 0 has no root, and its end stays the
  // local minimum it is. x^3 (a triple root) creeps by a third at a time: once its steps
  // are below TOLX its residual is still far above TOLF, which is no convergence.
  struct Case {
    const char* name;
    double a, c, x0, tolx;
    int m, code;
    double root;  // where the solve must end (NaN: anywhere)
  };
  const Case cases[] = {
      {"rounding floor above TOLF", 1e6, 2.0, 1.0, 0, 2, 0, std::sqrt(2.0)},
      {"rounding floor above TOLF, larger scale", 1e9, 3.0, 5.0, 0, 2, 0, std::sqrt(3.0)},
      {"tolerance within reach", 1.0, 2.0, 1.0, 0, 2, 0, std::sqrt(2.0)},
      {"no root: a local minimum", 1.0, -1.0, 0.5, 0, 2, -1, nan_},
      {"steps below TOLX short of the root", 1.0, 0.0, 0.9, 1e-2, 3, -5, nan_},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PlainSystem sys(
        1, [&c](const double* x, double* y) { y[0] = c.a * (std::pow(x[0], c.m) - c.c); },
        [&c](const double* x, Jacobian& J) {
          J.setelem(0, 0, c.a * c.m * std::pow(x[0], c.m - 1));
        });
    SolverNleRecipesAutomatic s(1, sys);
    s.setTolerances(0, c.tolx, 1e-11, 0);
    s.x_[0] = c.x0;
    const int code = s.solve();
    EXPECT_EQ(code, c.code) << s.message(code);
    // Within the tolerance's reach of the root, or at the double nearest to it.
    if (!std::isnan(c.root)) {
      EXPECT_NEAR(s.x_[0], c.root, std::max(1e-11 / (2 * c.a * c.root), 4e-16 * c.root));
    }
  }
}

// F1 = x1 + x2 - 2 xs beside F2 = |x1 - x2| + c, which has no root (|F2| >= c, which a
// double x near xs can reach only where c is within the rounding of xs itself), or beside
// F2 = x1 - x2 - c, which has one; started at (xs + dx1, xs + dx2).
struct OffsetCase {
  double xs, c, tolf, dx1, dx2;
};
struct OffsetEnd {
  int code;
  double x1, x2, F2;
  bool F2OfPointReturned;  // the residual reported is the one of the point returned
};
OffsetEnd solveAtOffset(const OffsetCase& c, bool root) {
  PlainSystem sys(
      2,
      [&c, root](const double* x, double* y) {
        y[0] = x[0] + x[1] - 2 * c.xs;
        y[1] = root ? x[0] - x[1] - c.c : std::fabs(x[0] - x[1]) + c.c;
      },
      [root](const double* x, Jacobian& J) {
        const double s = root || x[0] >= x[1] ? 1.0 : -1.0;
        J.setelem(0, 0, 1);
        J.setelem(0, 1, 1);
        J.setelem(1, 0, s);
        J.setelem(1, 1, -s);
      });
  SolverNleRecipesAutomatic s(2, sys);
  s.setTolerances(0, 0, c.tolf, 0);
  s.x_[0] = c.xs + c.dx1;
  s.x_[1] = c.xs + c.dx2;
  const int code = s.solve();
  const double x1 = s.x_[0], x2 = s.x_[1];
  const double F2 = root ? x1 - x2 - c.c : std::fabs(x1 - x2) + c.c;
  return {code, x1, x2, s.F_[1], s.F_[1] == F2};
}

// Far from zero the unknowns' size must not make the floor of |F2| pass for convergence.
TEST(SolverNleRecipes, NoRootIsNeverConvergedAtAnyOffset) {
  const OffsetCase cases[] = {
      {1.0, 1e-9, 1e-12, 0.3, -0.2},  {1e5, 1e-9, 1e-12, 0.3, -0.2}, {1e7, 1e-7, 1e-10, 30, -20},
      {1.0, 1e-7, 1e-10, 30, -20},    {1e3, 1e-9, 1e-12, 0.3, -0.2}, {1e8, 1e-6, 1e-10, 0.3, -0.2},
      {-1e6, 1e-8, 1e-12, 0.3, -0.2}, {-1e8, 1e-5, 1e-9, 0.3, -0.2}, {1e7, 1e-6, 1e-10, 0.3, -0.2},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "xs = " << c.xs << " c = " << c.c);
    const OffsetEnd end = solveAtOffset(c, false);
    EXPECT_LT(end.code, 0);
    EXPECT_TRUE(end.F2OfPointReturned) << end.F2;
    EXPECT_GE(std::fabs(end.F2), c.c);
  }
}

// The same offsets with a root: where TOLF asks for less than the rounding of 2 xs holds,
// the end beside the root is on the floor and converged, at the double next to the root.
TEST(SolverNleRecipes, ARootFarFromZeroConvergesOnItsFloor) {
  const OffsetCase cases[] = {
      {1e5, 1e-9, 1e-13, 0.3, -0.2},  {1e7, 1e-7, 1e-12, 30, -20},   {1e8, 1e-6, 1e-12, 0.3, -0.2},
      {-1e6, 1e-8, 1e-14, 0.3, -0.2}, {1.0, 1e-9, 1e-12, 0.3, -0.2},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "xs = " << c.xs << " tolf = " << c.tolf);
    const OffsetEnd end = solveAtOffset(c, true);
    EXPECT_EQ(end.code, 0);
    EXPECT_TRUE(end.F2OfPointReturned) << end.F2;
    const double ulp = 4 * std::numeric_limits<double>::epsilon() * std::fabs(c.xs);
    EXPECT_NEAR(end.x1 - end.x2, c.c, std::max(ulp, c.tolf));
    EXPECT_NEAR(end.x1 + end.x2, 2 * c.xs, std::max(ulp, c.tolf));
  }
}

// The offsets 1 ... 1e8 of both signs, c from 1e-14 to 1e-3 and TOLF 1e-13 ... 1e-8, with
// and without a root. Counted: no-root ends reported converged where c is beyond both TOLF
// and the rounding of the offset (must be 0), root ends that fail (must be 0).
TEST(SolverNleRecipes, OffsetSweepCounts) {
  int noRoot = 0, wronglyConverged = 0, withinRounding = 0, root = 0, rootFailed = 0;
  const double eps = std::numeric_limits<double>::epsilon();
  for (double magnitude = 1.0; magnitude <= 1e8; magnitude *= 10.0)
    for (const double sign : {1.0, -1.0})
      for (double c = 1e-14; c <= 1e-3; c *= std::sqrt(10.0))
        for (const double tolf : {1e-13, 1e-12, 1e-10, 1e-8})
          for (const double start : {0.5, 3e-3 * magnitude}) {
            const OffsetCase oc{sign * magnitude, c, tolf, 0.6 * start, -0.4 * start};
            const OffsetEnd none = solveAtOffset(oc, false);
            // Beyond TOLF and beyond the rounding of the offset: a kink of |x1 - x2|
            // closer than 16 eps |xs| lies within the few roundings whose noise the
            // floor measures, and nothing tells it from rounding there.
            if (c >= tolf && c > 16 * eps * magnitude) {
              ++noRoot;
              if (none.code == 0) {
                ++wronglyConverged;
                std::printf("no root converged: xs %g c %g tolf %g start %g\n", oc.xs, c, tolf,
                            start);
              }
            } else if (none.code == 0) {
              ++withinRounding;
            }
            const OffsetEnd with = solveAtOffset(oc, true);
            ++root;
            if (with.code != 0) {
              ++rootFailed;
              std::printf("root failed: xs %g c %g tolf %g start %g code %d\n", oc.xs, c, tolf,
                          start, with.code);
            }
          }
  std::printf("no-root systems beyond TOLF and rounding: %d, reported converged: %d\n", noRoot,
              wronglyConverged);
  std::printf("no-root ends converged within TOLF or rounding: %d\n", withinRounding);
  std::printf("systems with a root: %d, failed: %d\n", root, rootFailed);
  EXPECT_EQ(wronglyConverged, 0);
  EXPECT_EQ(rootFailed, 0);
}

// F(x) = (x - s) - 3 (x - s) + 3 with its derivative reported as +1 instead of -2: the
// Newton step goes uphill. No trial along it is better than the start, so the search
// must come back to the start (f = 4.5) rather than keep a trial that is only better
// than the last one it refused (x = s - 0.3, f = 6.48).
TEST(SolverNleRecipes, LineSearchNeverEndsWorseThanItsStart) {
  for (const double s0 : {1e8, 1.0, 0.0, -3e4}) {
    SCOPED_TRACE(s0);
    PlainSystem sys(
        1, [s0](const double* x, double* y) { y[0] = (x[0] - s0) - 3 * (x[0] - s0) + 3; },
        [](const double*, Jacobian& J) { J.setelem(0, 0, 1); });
    SolverNleRecipesAutomatic s(1, sys);
    s.x_[0] = s0;
    const int code = s.solve();
    EXPECT_NE(code, 0) << s.message(code);
    EXPECT_EQ(s.x_[0], s0);
    EXPECT_EQ(s.F_[0], 3.0);
    EXPECT_EQ(sys.last.at(0), s0);
    EXPECT_EQ(sys.points.back().at(0), s0);  // the model holds the point returned
  }
}

// The same residual F = -2 (x - s) + 3 under Jacobians of either sign and any size, wrong
// and right, at offsets from -1e9 to 1e9: whatever each search does, the solve never ends
// above the f of its start (4.5), and the model was last evaluated at the point returned.
// SEARCH_SWEEP=n runs n offsets per decade instead of one.
TEST(SolverNleRecipes, NoSolveEndsAboveItsStart) {
  const char* count = std::getenv("SEARCH_SWEEP");
  const int perDecade = count ? std::atoi(count) : 1;
  int worse = 0, runs = 0;
  for (const double d : {1.0, 0.1, 3.0, 1e3, -0.5, -1.0, -10.0, -2.0})
    for (int k = -9 * perDecade; k <= 9 * perDecade; ++k) {
      const double s0 = (k < 0 ? -1.0 : 1.0) * std::pow(10.0, std::abs(k) / double(perDecade)) *
                        (k == 0 ? 0.0 : 1.0);
      SCOPED_TRACE(testing::Message() << "s = " << s0 << " dF/dx = " << d);
      PlainSystem sys(
          1, [s0](const double* x, double* y) { y[0] = -2.0 * (x[0] - s0) + 3.0; },
          [d](const double*, Jacobian& J) { J.setelem(0, 0, d); });
      SolverNleRecipesAutomatic s(1, sys);
      s.x_[0] = s0;
      const int code = s.solve();
      ++runs;
      const double f = 0.5 * s.F_[0] * s.F_[0];
      if (!(f <= 4.5)) ++worse;
      EXPECT_LE(f, 4.5) << s.message(code);
      EXPECT_EQ(s.F_[0], -2.0 * (s.x_[0] - s0) + 3.0);
      EXPECT_EQ(sys.last.at(0), s.x_[0]);
      // The right derivative finds the root.
      if (d == -2.0) {
        EXPECT_EQ(code, 0) << s.message(code);
      }
    }
  std::cout << "solves ending above their start: " << worse << " of " << runs << "\n";
}

TEST(SolverNleRecipes, MessageTexts) {
  PlainSystem sys = linearSystem();
  SolverNleRecipesAutomatic s(2, sys);
  EXPECT_EQ(s.message(0), "converged fine");
  EXPECT_EQ(s.message(7), "singular matrix, type 2");
  EXPECT_EQ(s.message(8), "NaN encountered");
  EXPECT_EQ(s.message(-1), "converged to a local minimum; try a different initial guess");
  EXPECT_EQ(s.message(-4), "objective function insensitive (plateau)");
  EXPECT_EQ(s.message(-5), "convergence on deltax; dubious convergence");
  EXPECT_EQ(s.message(-3), "unknown error code -3");
  EXPECT_EQ(s.message(9), "the Newton step is zero away from a solution: no direction to go on");
  EXPECT_EQ(s.message(11),
            "no headway: the line search cut the Newton steps of many iterations in a row below "
            "1/1000 of their length, and the residuals' sum of squares fell by less than 1 % "
            "over them");
  EXPECT_EQ(s.message(1), "the Jacobian could not be factorised (singular): no Newton step");
}

// The names keep the numbers that stored results and callers know.
TEST(SolverNleRecipes, NamedResultsKeepTheirNumbers) {
  const std::pair<SolverResult, int> table[] = {
      {SolverResult::converged, 0},      {SolverResult::factorisationFailed, 1},
      {SolverResult::iterationLimit, 2}, {SolverResult::evaluationFailed, 3},
      {SolverResult::singularType1, 6},  {SolverResult::singularType2, 7},
      {SolverResult::nanStep, 8},        {SolverResult::zeroStep, 9},
      {SolverResult::noHeadway, 11},     {SolverResult::localMinimum, -1},
      {SolverResult::plateau, -4},       {SolverResult::stepTooSmall, -5},
  };
  for (const auto& [name, number] : table) {
    EXPECT_EQ(code(name), number);
    EXPECT_EQ(result(number), name);
  }
}

TEST(SolverNleRecipes, TolerancesKeepTheirValueForZero) {
  PlainSystem sys = linearSystem();
  SolverNleRecipesAutomatic s(2, sys);
  s.setTolerances(0, 0, 1e-11, 0);
  EXPECT_EQ(s.ALF(), 0.0001);
  EXPECT_EQ(s.TOLX(), 1e-8);
  EXPECT_EQ(s.TOLF(), 1e-11);
  EXPECT_EQ(s.TOLMIN(), 1e-6);
  s.setTolerances(nan_, 0, 0, 0);
  EXPECT_TRUE(std::isnan(s.ALF()));
}

TEST(SolverNleRecipes, DefaultsAfterConstruction) {
  PlainSystem sys = linearSystem();
  SolverNleRecipesAutomatic s(2, sys);
  EXPECT_EQ(s.size(), 2);
  EXPECT_EQ(s.maximumIterations(), 200);
  EXPECT_EQ(s.maximumStepSize(), 0.5);
  EXPECT_EQ(s.jacobian().size(), 2u);
  s.resize(2);  // same size: nothing changes
  EXPECT_EQ(s.jacobian().size(), 2u);
  s.resize(120);
  EXPECT_TRUE(s.jacobian().isSparse());
}

TEST(SolverNleRecipes, NonConvergedThreshold) {
  PlainSystem sys(
      1, [](const double*, double* y) { y[0] = 0; }, [](const double*, Jacobian&) {});
  SolverNleRecipesAutomatic s(1, sys);
  // the largest residual whose half square is still at most 0.001
  double f = std::sqrt(0.002);
  while (0.5 * f * f > 0.001) f = std::nextafter(f, 0.0);
  while (0.5 * std::nextafter(f, 1.0) * std::nextafter(f, 1.0) <= 0.001) f = std::nextafter(f, 1.0);
  s.F_[0] = f;
  EXPECT_FALSE(s.nonConverged());
  s.F_[0] = std::nextafter(f, 1.0);
  EXPECT_TRUE(s.nonConverged());
  s.F_[0] = nan_;
  EXPECT_TRUE(s.nonConverged());
  s.F_[0] = INFINITY;
  EXPECT_TRUE(s.nonConverged());
}

TEST(SolverNleRecipes, FirstTrialIsCappedAtTheMaximumStep) {
  // The Newton step from 0 towards 100 is far longer than stpmax = 0.5 * max(|x|, n) = 0.5.
  PlainSystem sys(
      1, [](const double* x, double* y) { y[0] = x[0] - 100; },
      [](const double*, Jacobian& J) { J.setelem(0, 0, 1); });
  SolverNleRecipesAutomatic s(1, sys);
  s.setMaximumIterations(1);
  s.x_[0] = 0;
  s.solve();
  ASSERT_GE(sys.points.size(), 3u);  // start, Jacobian, first trial
  EXPECT_NEAR(sys.points[2][0], 0.5, 1e-15);
}

// A molar quantity h of a flow n whose product n h the system fixes (c = 4), next to a
// flow set to 6: y = (n - 6, w (h - c / n)), from the consistent start n = 4, h = 1. The
// straight Newton step leaves h at 0.5, linear in the old flow (y1 = -16.7 at w = 100, f
// far above the start's); moving n h along the step instead lands on h = 4 / 6 exactly.
PlainSystem molarOfAFlow() {
  return PlainSystem(
      2,
      [](const double* x, double* y) {
        y[0] = x[0] - 6.0;
        y[1] = 100.0 * (x[1] - 4.0 / x[0]);
      },
      [](const double* x, Jacobian& J) {
        J.setelem(0, 0, 1.0);
        J.setelem(1, 0, 100.0 * 4.0 / (x[0] * x[0]));
        J.setelem(1, 1, 100.0);
      });
}

void productAlongTheStep(const double* xold, const double* p, double lambda, double* x) {
  x[1] = xold[1] + lambda * p[1] * xold[0] / x[0];
}

TEST(SolverNleRecipes, AWholeStepAlongTheTrialPathIsTakenWhereTheStraightOneIsRefused) {
  for (const bool path : {false, true}) {
    SCOPED_TRACE(path);
    PlainSystem sys = molarOfAFlow();
    SolverNleRecipesAutomatic s(2, sys);
    s.setMaximumStepSize(100.0);
    if (path) s.setTrialPath(productAlongTheStep);
    s.x_[0] = 4.0;
    s.x_[1] = 1.0;
    EXPECT_EQ(s.solve(), 0);
    EXPECT_NEAR(s.x_[0], 6.0, 1e-12);
    EXPECT_NEAR(s.x_[1], 4.0 / 6.0, 1e-12);
    if (path) {
      EXPECT_EQ(s.iterations_, 0);  // the whole curved step is the solution
      EXPECT_EQ(s.systemEvaluations(), 3);  // start, straight and curved whole steps
    } else {
      EXPECT_GT(s.iterations_, 0);
    }
  }
}

// A path whose whole step is no better than the straight one leaves the search to the
// straight step: the same iterates, one evaluation more per refused whole step.
TEST(SolverNleRecipes, ATrialPathThatDoesNotHelpLeavesTheStraightSearch) {
  PlainSystem plain = molarOfAFlow();
  SolverNleRecipesAutomatic reference(2, plain);
  reference.setMaximumStepSize(100.0);
  reference.x_[0] = 4.0;
  reference.x_[1] = 1.0;
  ASSERT_EQ(reference.solve(), 0);
  PlainSystem sys = molarOfAFlow();
  SolverNleRecipesAutomatic s(2, sys);
  s.setMaximumStepSize(100.0);
  s.setTrialPath([](const double*, const double*, double, double* x) { x[1] += 50.0; });
  s.x_[0] = 4.0;
  s.x_[1] = 1.0;
  EXPECT_EQ(s.solve(), 0);
  EXPECT_EQ(s.iterations_, reference.iterations_);
  EXPECT_EQ(s.x_[0], reference.x_[0]);
  EXPECT_EQ(s.x_[1], reference.x_[1]);
}

// Residuals only defined for x > 0, like a temperature: an evaluation
// outside raises an Error, as the property models do.
PlainSystem logSystem() {
  return PlainSystem(
      1,
      [](const double* x, double* y) {
        if (x[0] <= 0) throw ErrorRunTime(__PRETTY_FUNCTION__, "temperature must be positive");
        y[0] = std::log(x[0]);
      },
      [](const double* x, Jacobian& J) { J.setelem(0, 0, 1 / x[0]); });
}

TEST(SolverNleRecipes, TrialOutsideTheDomainIsARejectedStep) {
  PlainSystem sys = logSystem();
  SolverNleRecipesAutomatic s(1, sys);
  s.setMaximumStepSize(10);  // the full Newton step from 3 lands at -0.296
  s.x_[0] = 3;
  EXPECT_EQ(s.solve(), 0);
  EXPECT_NEAR(s.x_[0], 1.0, 1e-5);  // |ln x| below TOLF
  EXPECT_NE(s.evaluationError().find("temperature must be positive"), std::string::npos);
  // the rejected trial was followed by the half step
  ASSERT_GE(sys.points.size(), 4u);
  EXPECT_LT(sys.points[2][0], 0.0);
  EXPECT_NEAR(sys.points[3][0], 3 - 0.5 * 3 * std::log(3.0), 1e-12);
}

TEST(SolverNleRecipes, ARefusedTrialIsNotTestedForConvergence) {
  // A Newton step far below TOLX relative to x, from a residual far above TOLF. A trial
  // that lowers f is taken (here it solves the system exactly); one that raises it (the
  // residual jumps away from the start) is refused and x returns to the start, whose
  // residual is the one tested. Either way the model was last evaluated at the point
  // returned.
  const double root = 1e8, start = root + std::ldexp(1.0, -16), k = 1e6;
  for (const bool jumps : {false, true}) {
    SCOPED_TRACE(jumps);
    PlainSystem sys(
        1,
        [&](const double* x, double* y) {
          y[0] = k * (x[0] - root) + (jumps && x[0] != start ? 3 * k * (start - root) : 0.0);
        },
        [&](const double*, Jacobian& J) { J.setelem(0, 0, k); });
    SolverNleRecipesAutomatic s(1, sys);
    s.x_[0] = start;
    const int code = s.solve();
    const double returned = jumps ? start : root;
    EXPECT_EQ(code, jumps ? -5 : 0);
    EXPECT_EQ(s.nonConverged(), jumps);
    EXPECT_EQ(sys.last.at(0), returned);
    EXPECT_EQ(sys.points.back().at(0), returned);
  }
}

// y = x - 1 with a Jacobian three times its slope (a model's approximate derivatives): each
// Newton step takes a third of the residual away, and near the answer f = y^2 / 2 falls by
// less than TOLF^2 a step. That is no plateau: from residuals of 1.1e-8 to 1e-4 against TOLF
// 1e-8 the solve converges within the steps the contraction needs (log(r0 / TOLF) /
// log 1.5), where the plateau test on f stopped the starts 1.6e-8, 1.7e-8 and 1e-6 at
// residuals of 1.07e-8 to 1.16e-8, "converged to a local minimum", a step short of TOLF.
// Around it: Jacobians 1.5 to 10 times the slope, TOLF 1e-8 and 1e-11, starts 1.1 to 1e4
// times TOLF; every solve converges within the steps its contraction needs (the plateau
// test on f ended 28 of the 70 as local minima).
TEST(SolverNleRecipes, SlowContractionNearTheToleranceIsNoPlateau) {
  int solves = 0, converged = 0;
  for (const double k : {1.5, 2.0, 3.0, 5.0, 10.0})
    for (const double tolf : {1e-8, 1e-11})
      for (const double start : {1.1, 1.2, 1.6, 1.7, 3.0, 100.0, 1e4}) {
        const double r0 = start * tolf;
        SCOPED_TRACE(testing::Message()
                     << "slope times " << k << ", TOLF " << tolf << ", r0 " << r0);
        PlainSystem sys(
            1, [](const double* x, double* y) { y[0] = x[0] - 1.0; },
            [k](const double*, Jacobian& J) { J.setelem(0, 0, k); });
        SolverNleRecipesAutomatic s(1, sys);
        s.setTolerances(0, 1e-14, tolf, 0);
        s.x_[0] = 1.0 + r0;
        const int code = s.solve();
        ++solves;
        EXPECT_EQ(code, 0) << s.message(code);
        EXPECT_LT(std::fabs(s.F_[0]), tolf);
        const double steps = std::log(start) / -std::log(1.0 - 1.0 / k);
        EXPECT_LE(s.iterations_, static_cast<int>(std::ceil(steps)));
        if (code == 0 && std::fabs(s.F_[0]) < tolf) ++converged;
      }
  EXPECT_EQ(solves, 70);
  EXPECT_EQ(converged, 70);
}

// A curved valley: y0 = K (x1 - x0^2), y1 = 1 + e x0, whose root (-1/e, 1/e^2) lies along the
// parabola. Steep (K 1e4) from (0, 0), the Newton step leaves the parabola at once: the line
// search takes some 1e-4 of each step and f falls by about as much, so the solve crept to the
// iteration limit (500 iterations, 5,364 evaluations, x0 -0.12 of the root's -1, at e 1) or
// to a plateau (78 iterations, 858 evaluations, at e 0.1). With a window of 10 iterations it
// ends as no headway after them; without one (the default) it creeps on as before. A valley
// the search walks at a tenth or more of each step is headway, however long: those solves
// reach their roots with the window too (82 to 170 iterations).
TEST(SolverNleRecipes, ACreepAlongASteepValleyIsNoHeadwayAWalkIsNot) {
  struct Case {
    double K, e, x0;
    int window;  // the solver's headway window
    int code;    // the solve's end
    int most;    // iterations at most
    int least;   // and at least
  };
  const int w = 10;
  const int noHeadway = code(SolverResult::noHeadway);
  const int limit = code(SolverResult::iterationLimit);
  const int plateau = code(SolverResult::plateau);
  const Case cases[] = {
      {1e4, 1.0, 0.0, w, noHeadway, w + 2, w - 1},
      {1e4, 0.1, 0.0, w, noHeadway, w + 2, w - 1},
      {1e4, 1.0, 0.0, 0, limit, 500, 500},
      {1e4, 0.1, 0.0, 0, plateau, 78, 78},
      {1.0, 0.1, 0.0, w, 0, 109, 109},
      {1.0, 0.1, 1.0, w, 0, 132, 132},
      {1.0, 0.1, 3.0, w, 0, 82, 82},
      {1e2, 0.1, 1.0, w, 0, 170, 170},
      {1e4, 0.1, 1.0, w, 0, 170, 170},
      {1e2, 1.0, 0.0, w, 0, 54, 54},
      {1e4, 1.0, 1.0, w, 0, 6, 6},
  };
  int ended = 0, solved = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "K " << c.K << ", e " << c.e << ", x0 " << c.x0 << ", window " << c.window);
    const double K = c.K, e = c.e;
    PlainSystem sys(
        2,
        [K, e](const double* x, double* y) {
          y[0] = K * (x[1] - x[0] * x[0]);
          y[1] = 1.0 + e * x[0];
        },
        [K, e](const double* x, Jacobian& J) {
          J.setelem(0, 0, -2.0 * K * x[0]);
          J.setelem(0, 1, K);
          J.setelem(1, 0, e);
        });
    SolverNleRecipesAutomatic s(2, sys);
    s.setMaximumIterations(500);
    s.setHeadwayWindow(c.window);
    s.x_[0] = c.x0;
    s.x_[1] = 0.0;
    const int got = s.solve();
    EXPECT_EQ(got, c.code) << s.message(got);
    EXPECT_LE(s.iterations_, c.most);
    EXPECT_GE(s.iterations_, c.least);
    if (got == noHeadway) {
      ++ended;
      EXPECT_LT(s.systemEvaluations(), 150);
      EXPECT_TRUE(s.nonConverged());
    }
    if (got == 0) {
      ++solved;
      EXPECT_NEAR(s.x_[0], -1.0 / e, 1e-6 / e);
      EXPECT_NEAR(s.x_[1], 1.0 / (e * e), 1e-6 / (e * e));
    }
  }
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(solved, 7);
}

// Also after a solve that converged: its residuals are not this solve's, which has none.
TEST(SolverNleRecipes, StartOutsideTheDomainIsAFailedSolve) {
  PlainSystem sys = logSystem();
  SolverNleRecipesAutomatic s(1, sys);
  s.x_[0] = 1.5;
  ASSERT_EQ(s.solve(), 0);
  ASSERT_FALSE(s.nonConverged());
  s.x_[0] = -1;
  EXPECT_EQ(s.solve(), 3);
  EXPECT_NE(s.evaluationError().find("temperature must be positive"), std::string::npos);
  EXPECT_EQ(sys.unscalings, 2);
  EXPECT_TRUE(s.nonConverged());
}

TEST(SolverNleRecipes, NanTrialGivesNanCodeNotSuccess) {
  // residual NaN beyond the domain instead of an error: the NaN step length
  // ends the search, and a NaN residual is never taken as converged
  PlainSystem sys(
      1, [](const double* x, double* y) { y[0] = x[0] > 0 ? std::log(x[0]) : nan_; },
      [](const double* x, Jacobian& J) { J.setelem(0, 0, 1 / x[0]); });
  SolverNleRecipesAutomatic s(1, sys);
  s.setMaximumStepSize(10);
  s.x_[0] = 3;
  const int code = s.solve();
  EXPECT_EQ(code, 8);
  EXPECT_EQ(s.message(code), "NaN encountered");
  EXPECT_TRUE(s.nonConverged());
}

// Rosenbrock's function as a system: F1 = 10 (x2 - x1^2), F2 = 1 - x1.
PlainSystem rosenbrock() {
  return PlainSystem(
      2,
      [](const double* x, double* y) {
        y[0] = 10 * (x[1] - x[0] * x[0]);
        y[1] = 1 - x[0];
      },
      [](const double* x, Jacobian& J) {
        J.setelem(0, 0, -20 * x[0]);
        J.setelem(0, 1, 10);
        J.setelem(1, 0, -1);
        J.setelem(1, 1, 0);
      });
}

TEST(SolverNleRecipes, RosenbrockWithHandAndFiniteDifferenceJacobians) {
  PlainSystem a = rosenbrock();
  SolverNleRecipesAutomatic sa(2, a);
  sa.x_[0] = -1.2;
  sa.x_[1] = 1;
  EXPECT_EQ(sa.solve(), 0);
  EXPECT_NEAR(sa.x_[0], 1, 1e-8);
  EXPECT_NEAR(sa.x_[1], 1, 1e-8);

  PlainSystem n = rosenbrock();
  SolverNleRecipesNumeric sn(2, n);
  sn.x_[0] = -1.2;
  sn.x_[1] = 1;
  EXPECT_EQ(sn.solve(), 0);
  EXPECT_NEAR(sn.x_[0], 1, 1e-6);
  EXPECT_NEAR(sn.x_[1], 1, 1e-6);
  EXPECT_GT(sn.numericalJacobianEvaluations(), 0);
  EXPECT_EQ(sn.analyticalJacobianEvaluations(), 0);
}

TEST(SolverNleNumeric, ForwardDifferenceStepAndCounters) {
  // y = x^2 componentwise: the forward difference at x is 2x + h with
  // h = 0.0001 x + 0.00010001.
  PlainSystem sys(
      2,
      [](const double* x, double* y) {
        y[0] = x[0] * x[0];
        y[1] = x[1] * x[1] + x[0];
      },
      [](const double*, Jacobian&) {});
  SolverNleRecipesNumeric s(2, sys);
  s.x_[0] = 0;
  s.x_[1] = 1000;
  s.clearCounters();
  s.calculateFJ();
  EXPECT_EQ(sys.points.size(), 3u);  // reference and one per unknown
  EXPECT_EQ(s.systemEvaluations(), 0);
  EXPECT_EQ(s.numericalJacobianEvaluations(), 1);
  EXPECT_NEAR(s.jacobian().elem(0, 0), 0.00010001, 1e-15);
  EXPECT_NEAR(s.jacobian().elem(1, 1), 2000 + 0.10010001, 1e-7);
  EXPECT_NEAR(s.jacobian().elem(1, 0), 1, 1e-5);  // rounding of 1e6 + 1e-4
  EXPECT_EQ(s.jacobian().elem(0, 1), 0);
  EXPECT_EQ(s.x_[0], 0);  // restored
  EXPECT_EQ(s.x_[1], 1000);
}

TEST(SolverNleNumeric, UnknownWhereTheRelativeStepVanishes) {
  // At x = -1.0001 the step 0.0001 x + 0.00010001 is 0: the difference
  // quotient would be 0/0. y = 3x - 1 has slope 3 everywhere.
  PlainSystem sys(
      1, [](const double* x, double* y) { y[0] = 3 * x[0] - 1; }, [](const double*, Jacobian&) {});
  SolverNleRecipesNumeric s(1, sys);
  s.x_[0] = -1.0001;
  s.calculateFJ();
  EXPECT_NEAR(s.jacobian().elem(0, 0), 3, 1e-8);
  EXPECT_EQ(s.x_[0], -1.0001);  // restored
  s.x_[0] = -1.0001;
  EXPECT_EQ(s.solve(), 0);
  EXPECT_NEAR(s.x_[0], 1.0 / 3.0, 1e-8);
}

TEST(SolverNleInterface, PrintTableSweepsEachUnknown) {
  PlainSystem sys = linearSystem();
  SolverNleRecipesAutomatic s(2, sys);
  s.x_[0] = 0;
  s.x_[1] = 0;
  double lo[2] = {0, 1}, hi[2] = {1, 1};
  testing::internal::CaptureStdout();
  s.print_table(lo, hi, 2);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Plotting dependence on 0-th unknown\nF(... x[0] ... )\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("F[0]@ 0 = -1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("F[0]@ 0.5 = 0\n"), std::string::npos) << out;
  EXPECT_EQ(sys.points.size(), 2u);  // x[0] at 0 and 0.5; no sweep of x[1] (lo = hi)
  EXPECT_EQ(s.x_[0], 1.0);           // the first value not below hi
  EXPECT_EQ(s.x_[1], 0.0);
  EXPECT_EQ(s.systemEvaluations(), 2);
  testing::internal::CaptureStdout();
  s.print_table(lo, hi, 0);  // no step: nothing, rather than a sweep that never ends
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(SolverNleInterface, MetricsShowNoQuasiNewtonWork) {
  PlainSystem sys = rosenbrock();
  SolverNleRecipesAutomatic s(2, sys);
  s.x_[0] = -1.2;
  s.x_[1] = 1;
  s.solve();
  testing::internal::CaptureStdout();
  s.printMetrics();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Number of Quasi Newton method applications = 0\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Number of numerical Jacobian evaluations   = 0\n"), std::string::npos) << out;
}

}  // namespace
