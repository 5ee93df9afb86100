#include "orvan/core/Jacobian.h"
#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/core/SolverNleRecipesAutomatic.h"
#include "orvan/core/SolverNleRecipesNumeric.h"
#include "orvan/utility/Error.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Orvan::Utility::ScalingMode;

// A system of n unknowns whose residuals are given as a function of the
// unknowns; every point the residuals are asked at is recorded.
class Banded : public ObjectiveNleAd {
public:
  using Residuals = std::function<void(const std::vector<Value>& u, std::vector<Value>& r)>;
  Banded(std::size_t n, Residuals f, Scaler scaler = Scaler())
      : ObjectiveNleAd("banded"), u_(n, Value(0.0)), f_(std::move(f)) {
    for (std::size_t i = 0; i < n; ++i) addUnknown(&u_[i], scaler, "u" + std::to_string(i));
  }
  int calculateResiduals(std::vector<Value>& r, uint32_t) override {
    points.emplace_back();
    for (const Value& v : u_) points.back().push_back(v.toDouble());
    f_(u_, r);
    return static_cast<int>(u_.size());
  }
  std::vector<Value>& unknowns() { return u_; }

  std::vector<std::vector<double>> points;

private:
  std::vector<Value> u_;
  Residuals f_;
};

// Hands the evaluations on and leaves out the solver's hints: the system
// then always makes exact Jacobians.
class ExactOnly : public ObjectiveNleInterface {
public:
  explicit ExactOnly(ObjectiveNleInterface& f) : f_(f) {}
  void operator()(double* x, double* y, Jacobian* J) override { f_(x, y, J); }
  void scalex(double* x) override { f_.scalex(x); }
  void unscalex(double* x) override { f_.unscalex(x); }

private:
  ObjectiveNleInterface& f_;
};

// -u'' + 10 u^3 = 1 with a fourth-order term: five unknowns per residual, so
// five colours, and a few operations with more interesting derivatives.
void pentadiagonal(const std::vector<Value>& u, std::vector<Value>& r) {
  const std::size_t n = u.size();
  for (std::size_t i = 0; i < n; ++i) {
    Value d = 6.0 * u[i];
    if (i > 0) d -= 4.0 * u[i - 1];
    if (i + 1 < n) d -= 4.0 * u[i + 1];
    if (i > 1) d += u[i - 2];
    if (i + 2 < n) d += u[i + 2];
    r[i] = d * 50.0 + 10.0 * u[i] * u[i] * u[i] + exp(0.1 * u[i]) / (2.0 + u[i] * u[i]) - 1.0;
  }
}

// The bits of every element, so that a difference in the last bit (or a
// NaN's payload) shows.
std::vector<std::uint64_t> bits(const Jacobian& J) {
  std::vector<std::uint64_t> b;
  const int n = static_cast<int>(J.size());
  for (int i = 0; i < n; ++i)
    for (int k = 0; k < n; ++k) b.push_back(std::bit_cast<std::uint64_t>(J.elem(i, k)));
  b.push_back(J.nonzerocount());
  return b;
}

// The Jacobian at X into J, compressed when allowed and the pattern is recorded.
void jacobianAt(ObjectiveNleAd& f, std::vector<double> X, bool compressed, Jacobian& J,
                std::vector<double>* y = nullptr) {
  J.resize(f.size());
  std::vector<double> r(f.size());
  f.allowCompressedJacobian(compressed);
  f(X.data(), r.data(), &J);
  f.allowCompressedJacobian(false);
  if (y) *y = r;
}

std::vector<std::uint64_t> evaluate(ObjectiveNleAd& f, std::vector<double> X, bool compressed,
                                    std::vector<double>* y = nullptr) {
  Jacobian J;
  jacobianAt(f, std::move(X), compressed, J, y);
  return bits(J);
}

TEST(JacobianCompressed, EqualsTheExactJacobianBitForBit) {
  // 150 unknowns: the sparse matrix (fast fill into the analysed pattern
  // not involved); 40: the dense matrix, still with derivative pairs. A
  // scaled case brings the column scales in.
  const Scaler arctangent(ScalingMode::arctangent, -2.0, 2.0, -1.0, 1.0);
  for (const auto& [n, scaler] : {std::pair{150u, Scaler()}, std::pair{40u, Scaler()},
                                  std::pair{150u, arctangent}}) {
    Banded f(n, pentadiagonal, scaler);
    std::vector<double> X(n), Y(n);
    for (unsigned i = 0; i < n; ++i) {
      X[i] = 0.3 * std::sin(0.7 * i);
      Y[i] = 0.2 * std::cos(1.3 * i) - 0.1;
    }
    // The first evaluation the solver allows records the pattern.
    evaluate(f, X, true);
    EXPECT_FALSE(f.lastJacobianCompressed());
    EXPECT_EQ(f.jacobianColours(), 5);
    std::vector<double> yc, ye;
    const auto compressed = evaluate(f, Y, true, &yc);
    EXPECT_TRUE(f.lastJacobianCompressed()) << n;
    const auto exact = evaluate(f, Y, false, &ye);
    EXPECT_FALSE(f.lastJacobianCompressed());
    EXPECT_EQ(compressed, exact) << n;
    EXPECT_EQ(yc, ye);
  }
}

TEST(JacobianCompressed, FillIntoTheAnalysedPatternEqualsTheExactJacobianBitForBit) {
  // One Jacobian through a Newton step: the exact evaluation at X records the
  // pattern, its factorisation analyses it, and the compressed evaluations
  // after it fill the analysed pattern directly. `upper` multiplies the
  // coupling to the next unknown: 0 at X keeps it in the recorded pattern (a
  // zero derivative) but out of the analysed one, so that a nonzero there
  // later, and a zero where the analysis has a nonzero (`lower` 0), take the
  // general fill instead.
  const Scaler arctangent(ScalingMode::arctangent, -2.0, 2.0, -1.0, 1.0);
  for (const Scaler& scaler : {Scaler(), arctangent}) {
    double upper = 0.0;
    double lower = 1.0;
    const unsigned n = 130;
    Banded f(n,
             [&](const std::vector<Value>& u, std::vector<Value>& r) {
               for (std::size_t i = 0; i < u.size(); ++i) {
                 Value d = 2.0 * u[i];
                 if (i > 0) d -= lower * u[i - 1];
                 if (i + 1 < u.size()) d -= upper * u[i + 1];
                 r[i] = d + u[i] * u[i] * u[i] - 1.0;
               }
             },
             scaler);
    std::vector<double> X(n), Y(n), b(n, 1.0);
    for (unsigned i = 0; i < n; ++i) {
      X[i] = 0.3 * std::sin(0.7 * i);
      Y[i] = 0.2 * std::cos(1.3 * i) - 0.1;
    }
    Jacobian J;
    J.resize(n);
    std::vector<double> r(n);
    f.allowCompressedJacobian(true);
    f(X.data(), r.data(), &J);
    ASSERT_FALSE(f.lastJacobianCompressed());
    ASSERT_EQ(J.backslash(b.data()), 0);
    ASSERT_NE(J.analysis(), 0u);
    // the analysed pattern, more nonzeros than it has, fewer
    for (const auto& [l, u] : {std::pair{1.0, 0.0}, std::pair{1.0, 1.0}, std::pair{0.0, 0.0}}) {
      lower = l;
      upper = u;
      SCOPED_TRACE(2 * lower + upper);
      std::vector<double> yc(n), ye;
      f.allowCompressedJacobian(true);
      f(Y.data(), yc.data(), &J);
      f.allowCompressedJacobian(false);
      EXPECT_TRUE(f.lastJacobianCompressed());
      const auto exact = evaluate(f, Y, false, &ye);
      EXPECT_EQ(bits(J), exact);
      EXPECT_EQ(yc, ye);
      // the step of the directly filled matrix is the fresh one's
      Jacobian fresh;
      fresh.resize(n);
      f(Y.data(), ye.data(), &fresh);
      std::vector<double> p1(n, 1.0), p2(n, 1.0);
      ASSERT_EQ(J.backslash(p1.data()), 0);
      ASSERT_EQ(fresh.backslash(p2.data()), 0);
      EXPECT_EQ(p1, p2);
    }
  }
}

TEST(JacobianCompressed, GrownPatternFallsBackToTheExactForm) {
  // Residual 0 takes in every unknown once `coupled` is set: its derivatives
  // in the colours its recorded row lacks give the change away.
  bool coupled = false;
  const unsigned n = 120;
  Banded f(n, [&coupled](const std::vector<Value>& u, std::vector<Value>& r) {
    r[0] = u[0] - 1.0;
    if (coupled)
      for (const Value& v : u) r[0] += 0.001 * v;
    for (std::size_t i = 1; i < u.size(); ++i) {
      Value d = 2.0 * u[i] - u[i - 1];
      if (i + 1 < u.size()) d -= u[i + 1];
      r[i] = d + u[i] * u[i] * u[i] - 1.0;
    }
  });
  std::vector<double> X(n, 0.5);
  evaluate(f, X, true);
  EXPECT_EQ(f.jacobianColours(), 3);
  coupled = true;
  f.points.clear();
  const auto fallback = evaluate(f, X, true);
  EXPECT_FALSE(f.lastJacobianCompressed());
  EXPECT_EQ(f.points.size(), 2u);  // the compressed try and the exact one
  EXPECT_EQ(fallback, evaluate(f, X, false));
  // The new pattern has a residual of 120 unknowns: no compression.
  EXPECT_EQ(f.jacobianColours(), 0);
  evaluate(f, X, true);
  EXPECT_FALSE(f.lastJacobianCompressed());
}

// Eight unknowns, each residual coupled to the next unknown; residual 0 takes in
// unknown 2 (times `coupling`) once `coupled` is set. The greedy colouring gives
// unknown 2 the colour of unknown 0, which residual 0 uses already: its derivative
// there is the sum 1 + coupling.
Banded::Residuals hiddenInAUsedColour(const bool& coupled, double coupling) {
  return [&coupled, coupling](const std::vector<Value>& u, std::vector<Value>& r) {
    r[0] = u[0] + 0.5 * u[1] - 1.0;
    if (coupled) r[0] += coupling * u[2] + 0.2 * u[2] * u[2] * u[2];
    for (std::size_t i = 1; i < u.size(); ++i) {
      Value d = 2.0 * u[i] + u[i] * u[i] * u[i] - 1.0;
      if (i + 1 < u.size()) d -= u[i + 1];
      r[i] = d;
    }
  };
}

TEST(JacobianCompressed, DependencyInAColourTheRowUsesFallsBackToTheExactForm) {
  bool coupled = false;
  const unsigned n = 8;
  Banded f(n, hiddenInAUsedColour(coupled, 5.0));
  std::vector<double> X(n, 0.0);
  evaluate(f, X, true);
  ASSERT_EQ(f.jacobianColours(), 2);
  coupled = true;
  f.points.clear();
  Jacobian J;
  jacobianAt(f, X, true, J);
  EXPECT_FALSE(f.lastJacobianCompressed());
  EXPECT_EQ(f.points.size(), 2u);  // the compressed try and the exact one
  EXPECT_EQ(J.elem(0, 0), 1.0);
  EXPECT_EQ(J.elem(0, 2), 5.0);
  EXPECT_EQ(bits(J), evaluate(f, X, false));
  // The pattern is recorded again: the next Jacobians are compressed and right.
  EXPECT_EQ(f.jacobianColours(), 3);
  X.assign(n, 0.3);
  EXPECT_EQ(evaluate(f, X, true), evaluate(f, X, false));
}

TEST(JacobianCompressed, PatternsOfHiddenDependenciesThatCouldCancelAreSeen) {
  // Eight banded unknowns in two colours: 0, 2, 4, 6 share one. Residual `row` uses
  // unknown `row` and, once `coupled` is set, gains the unknowns of its own colour
  // beside it in the pattern below (or of both colours it uses). With check weights in
  // arithmetic progression all but the unequal pair cancel in the check exactly, and the
  // Jacobian stays compressed with the hidden elements summed into the used ones.
  struct Case {
    const char* name;
    unsigned row;
    std::vector<std::pair<unsigned, double>> hidden;
  };
  const Case cases[] = {
      {"symmetric pair", 2, {{0, 5.0}, {4, 5.0}}},
      {"unequal pair", 2, {{0, 5.0}, {4, 4.0}}},
      {"second difference", 4, {{0, 1.0}, {2, -2.0}}},
      {"three unknowns around", 4, {{0, 1.0}, {2, -1.0}, {6, 1.0}}},
      {"third difference", 6, {{0, -1.0}, {2, 3.0}, {4, -3.0}}},
      {"symmetric pair, odd colour", 3, {{1, 0.25}, {5, 0.25}}},
      {"pair across colours", 1, {{0, 1.0}, {3, 1.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool coupled = false;
    const unsigned n = 8;
    Banded f(n, [&](const std::vector<Value>& u, std::vector<Value>& r) {
      for (std::size_t i = 0; i < u.size(); ++i) {
        Value d = 2.0 * u[i] + u[i] * u[i] * u[i] - 1.0;
        if (i + 1 < u.size()) d -= u[i + 1];
        r[i] = d;
      }
      if (coupled)
        for (const auto& [k, a] : c.hidden) r[c.row] += a * u[k];
    });
    std::vector<double> X(n, 0.0);
    evaluate(f, X, true);
    ASSERT_EQ(f.jacobianColours(), 2);
    coupled = true;
    Jacobian J;
    jacobianAt(f, X, true, J);
    EXPECT_FALSE(f.lastJacobianCompressed());
    EXPECT_EQ(J.elem(static_cast<int>(c.row), static_cast<int>(c.row)), 2.0);
    for (const auto& [k, a] : c.hidden)
      EXPECT_EQ(J.elem(static_cast<int>(c.row), static_cast<int>(k)), a);
    EXPECT_EQ(bits(J), evaluate(f, X, false));
  }
}

TEST(JacobianCompressed, SolveAfterAHiddenDependencyTakesTheExactSolversIterates) {
  // The pattern recorded by a first solve lacks the new dependency; the solves
  // after it must still be the exact solver's, not a Newton on a wrong matrix (which
  // here creeps towards the solution by a factor 40/41 per step and ends on the limit).
  bool coupled = false;
  const unsigned n = 8;
  Banded compressed(n, hiddenInAUsedColour(coupled, 40.0)),
      exact(n, hiddenInAUsedColour(coupled, 40.0));
  ExactOnly plain(exact);
  SolverNleRecipesAutomatic a(static_cast<int>(n), compressed), b(static_cast<int>(n), plain);
  auto solve = [&](SolverNleRecipesAutomatic& s, Banded& f) {
    for (Value& v : f.unknowns()) v = 3.0;
    f.init(s.x_);
    return s.solve();
  };
  ASSERT_EQ(solve(a, compressed), 0);
  coupled = true;
  ASSERT_EQ(solve(b, exact), 0);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const int code = solve(a, compressed);
    EXPECT_EQ(code, 0) << a.message(code);
    EXPECT_EQ(a.iterations_, b.iterations_);
    for (unsigned i = 0; i < n; ++i)
      EXPECT_NEAR(compressed.unknowns()[i].toDouble(), exact.unknowns()[i].toDouble(), 1e-9);
  }
}

TEST(JacobianCompressed, NumericSolverAfterCompressedJacobiansEndsWithinItsLimit) {
  // The objective's last Jacobian was compressed by an automatic solver; a finite-
  // difference solver on it makes no Jacobian through the objective, and a step it
  // does not take whole is not one to redo. An evaluation limit stands in for the
  // endless loop.
  const unsigned n = 20;
  std::size_t evaluations = 0;
  Banded f(n, [&evaluations](const std::vector<Value>& u, std::vector<Value>& r) {
    if (++evaluations > 100000) throw ErrorRunTime(__PRETTY_FUNCTION__, "endless solve");
    for (std::size_t i = 0; i < u.size(); ++i) {
      Value d = atan(u[i] - 1.0) + 0.1 * u[i];
      if (i > 0) d -= 0.05 * u[i - 1];
      if (i + 1 < u.size()) d -= 0.05 * u[i + 1];
      r[i] = d;
    }
  });
  SolverNleRecipesAutomatic automatic(static_cast<int>(n), f);
  for (int round = 0; round < 2; ++round) {
    for (Value& v : f.unknowns()) v = 0.0;
    f.init(automatic.x_);
    ASSERT_EQ(automatic.solve(), 0);
  }
  ASSERT_TRUE(f.lastJacobianCompressed());
  SolverNleRecipesNumeric numeric(static_cast<int>(n), f);
  numeric.setMaximumIterations(30);
  for (Value& v : f.unknowns()) v = 6.0;  // the first Newton step overshoots
  f.init(numeric.x_);
  evaluations = 0;
  EXPECT_EQ(numeric.solve(), 0) << numeric.evaluationError();
  EXPECT_LT(evaluations, 31u * (n + 10));
}

TEST(JacobianCompressed, NonFiniteDerivativesAreLeftToTheExactForm) {
  // sqrt at 0 has an infinite slope; in a shared colour the other unknowns
  // would see 0 * inf = NaN where the exact form has nothing.
  const unsigned n = 110;
  Banded f(n, [](const std::vector<Value>& u, std::vector<Value>& r) {
    for (std::size_t i = 0; i < u.size(); ++i) {
      Value d = 2.0 * u[i] + sqrt(u[i] * u[i]);
      if (i > 0) d -= u[i - 1];
      if (i + 1 < u.size()) d -= u[i + 1];
      r[i] = d - 1.0;
    }
  });
  std::vector<double> X(n, 0.5);
  evaluate(f, X, true);
  X[7] = 0.0;
  const auto fallback = evaluate(f, X, true);
  EXPECT_FALSE(f.lastJacobianCompressed());
  EXPECT_EQ(fallback, evaluate(f, X, false));
}

TEST(JacobianCompressed, OnlyTheNewtonSolverCompresses) {
  // After a solve has recorded a pattern, evaluations of other callers
  // (sensitivities, derivative checks) stay exact.
  const unsigned n = 200;
  Banded f(n, pentadiagonal);
  SolverNleRecipesAutomatic s(static_cast<int>(n), f);
  f.init(s.x_);
  ASSERT_EQ(s.solve(), 0);
  EXPECT_EQ(f.jacobianColours(), 5);
  std::vector<double> X(n, 0.1), y(n);
  Jacobian J;
  J.resize(n);
  f(X.data(), y.data(), &J);
  EXPECT_FALSE(f.lastJacobianCompressed());
  s.jacobian().clear();
  s.calculateFJ();
  EXPECT_FALSE(f.lastJacobianCompressed());
}

TEST(JacobianCompressed, SolveTakesTheExactSolversIterates) {
  // The same solve with and without compression: the same points, the same
  // result to the bit, the same iterations; the first Jacobian of the first
  // solve is exact, every later one compressed.
  const unsigned n = 300;
  Banded compressed(n, pentadiagonal), exact(n, pentadiagonal);
  ExactOnly plain(exact);
  SolverNleRecipesAutomatic a(static_cast<int>(n), compressed), b(static_cast<int>(n), plain);
  for (int round = 0; round < 2; ++round) {
    for (Value& v : compressed.unknowns()) v = 0.0;
    for (Value& v : exact.unknowns()) v = 0.0;
    compressed.init(a.x_);
    exact.init(b.x_);
    compressed.points.clear();
    exact.points.clear();
    ASSERT_EQ(a.solve(), 0);
    ASSERT_EQ(b.solve(), 0);
    EXPECT_GE(a.iterations_, 2);
    EXPECT_EQ(a.iterations_, b.iterations_);
    EXPECT_TRUE(compressed.lastJacobianCompressed());
    if (round == 0) {
      EXPECT_EQ(a.analyticalJacobianEvaluations(), b.analyticalJacobianEvaluations());
      // The compressed solver's final unscaling adds one pass in five directions.
      ASSERT_EQ(compressed.points.size(), exact.points.size() + 1);
      for (std::size_t p = 0; p + 1 < exact.points.size(); ++p)
        EXPECT_EQ(compressed.points[p], exact.points[p]) << p;
      EXPECT_EQ(compressed.points.back(), exact.points.back());
    } else {
      // The pattern is kept from the first solve, so this one starts compressed; a
      // step it does not take whole is redone exactly, one evaluation more each.
      EXPECT_GT(a.analyticalJacobianEvaluations(), b.analyticalJacobianEvaluations());
    }
    for (unsigned i = 0; i < n; ++i)
      EXPECT_EQ(std::bit_cast<std::uint64_t>(compressed.unknowns()[i].toDouble()),
                std::bit_cast<std::uint64_t>(exact.unknowns()[i].toDouble()));
    // The model's numbers are left without derivatives in either form.
    for (const Value& r : compressed.residuals) EXPECT_EQ(r.value().dernorm(), 0.0);
  }
}

TEST(JacobianCompressed, SolveEndsOnItsLastEvaluation) {
  // Once the pattern is known, the residual passes after compressed Jacobians
  // clear the inline derivatives those left, and the solve ends on its last
  // evaluation instead of repeating it; a sparse context pushed elsewhere in
  // between (an exact Jacobian here) brings the repetition back.
  // -u'' + 10 u^3 = 1: Newton takes its steps whole, so no step is redone exactly.
  const unsigned n = 200;
  Banded f(n, [](const std::vector<Value>& u, std::vector<Value>& r) {
    const std::size_t m = u.size();
    const double invh2 = static_cast<double>((m + 1) * (m + 1));
    for (std::size_t i = 0; i < m; ++i) {
      Value d = 2.0 * u[i];
      if (i > 0) d -= u[i - 1];
      if (i + 1 < m) d -= u[i + 1];
      r[i] = d * invh2 + 10.0 * u[i] * u[i] * u[i] - 1.0;
    }
  });
  SolverNleRecipesAutomatic s(static_cast<int>(n), f);
  auto solveFromZero = [&] {
    for (Value& v : f.unknowns()) v = 0.0;
    f.init(s.x_);
    f.points.clear();
    return s.solve();
  };
  auto repeatsLast = [&] {
    const std::size_t p = f.points.size();
    return p >= 2 && f.points[p - 1] == f.points[p - 2];
  };
  auto noDerivativesLeft = [&] {
    for (const Value& r : f.residuals) {
      if (r.value().dernorm() != 0.0) return false;
      for (const auto& [k, d] : r.value().sparseDerivatives())
        if (d != 0.0) return false;
    }
    return true;
  };
  ASSERT_EQ(solveFromZero(), 0);
  EXPECT_TRUE(repeatsLast());  // the first solve's exact Jacobian left pairs to clear
  ASSERT_EQ(solveFromZero(), 0);
  EXPECT_TRUE(f.lastJacobianCompressed());
  EXPECT_FALSE(repeatsLast());
  EXPECT_TRUE(noDerivativesLeft());
  for (unsigned i = 0; i < n; ++i)
    EXPECT_EQ(std::bit_cast<std::uint64_t>(f.unknowns()[i].toDouble()),
              std::bit_cast<std::uint64_t>(s.x_[i]));

  std::vector<double> X(n, 0.1), y(n);
  Jacobian J;
  J.resize(n);
  f(X.data(), y.data(), &J);
  ASSERT_EQ(solveFromZero(), 0);
  EXPECT_TRUE(repeatsLast());
  EXPECT_TRUE(noDerivativesLeft());

  // A start at the solution: the solve starts with a compressed Jacobian and
  // takes at most a last small step; nothing is left behind either way.
  const std::vector<double> solution(s.x_, s.x_ + n);
  f.init(s.x_);
  ASSERT_EQ(s.solve(), 0);
  EXPECT_EQ(s.iterations_, 0);
  EXPECT_TRUE(f.lastJacobianCompressed());
  EXPECT_TRUE(noDerivativesLeft());
  for (unsigned i = 0; i < n; ++i) EXPECT_NEAR(s.x_[i], solution[i], 1e-6);
}

}  // namespace
