#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/core/SolverNleRecipesAutomatic.h"
#include "orvan/core/SolverNleRecipesNumeric.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using Orvan::Utility::ScalingMode;

class System : public ObjectiveNleAd {
public:
  using Residuals =
      std::function<void(std::vector<Value*>& x, std::vector<Value>& r, uint32_t offset)>;
  System(std::string tag, Residuals f) : ObjectiveNleAd(std::move(tag)), f_(std::move(f)) {}
  int calculateResiduals(std::vector<Value>& r, uint32_t offset) override {
    f_(xp_, r, offset);
    return static_cast<int>(size());
  }

private:
  Residuals f_;
};

class StrictChecks {
public:
  StrictChecks() : saved_(strict_ro) { strict_ro = true; }
  ~StrictChecks() { strict_ro = saved_; }

private:
  bool saved_;
};

// Rosenbrock's function as a system: F1 = 10 (x2 - x1^2), F2 = 1 - x1.
void rosenbrock(std::vector<Value*>& x, std::vector<Value>& r, uint32_t o) {
  r[o] = 10.0 * ((*x[1]) - (*x[0]) * (*x[0]));
  r[o + 1] = 1.0 - (*x[0]);
}

template <class Solver>
int solveRosenbrock(Value& a, Value& b, const Scaler& sa, const Scaler& sb, int& iterations) {
  a = -1.2;
  b = 1.0;
  System f("rosenbrock", rosenbrock);
  f.addUnknown(&a, sa, "x1");
  f.addUnknown(&b, sb, "x2");
  Solver s(2, f);
  f.init(s.x_);
  const int code = s.solve();
  iterations = s.iterations_;
  return code;
}

TEST(SolverNleAd, RosenbrockWithAutomaticAndNumericJacobians) {
  struct Case {
    const char* name;
    Scaler s1, s2;
  };
  const Case cases[] = {
      {"unscaled", Scaler(), Scaler()},
      {"linear", Scaler(ScalingMode::linear, -2, 2, 0, 1), Scaler(ScalingMode::linear, 0, 4, 0, 1)},
      {"arctangent", Scaler(ScalingMode::arctangent, -2, 2, -1, 1),
       Scaler(ScalingMode::arctangent, -1, 3, -1, 1)},
  };
  const int depth = BaseActive::stackSize();
  for (const auto& c : cases) {
    Value a(0.0), b(0.0);
    int itAutomatic = 0, itNumeric = 0;
    EXPECT_EQ(solveRosenbrock<SolverNleRecipesAutomatic>(a, b, c.s1, c.s2, itAutomatic), 0)
        << c.name;
    // the model's unknowns hold the unscaled solution
    EXPECT_NEAR(a.toDouble(), 1, 1e-8) << c.name;
    EXPECT_NEAR(b.toDouble(), 1, 1e-8) << c.name;
    EXPECT_FALSE(a.value().isGenericActive()) << c.name;
    EXPECT_EQ(solveRosenbrock<SolverNleRecipesNumeric>(a, b, c.s1, c.s2, itNumeric), 0) << c.name;
    EXPECT_NEAR(a.toDouble(), 1, 1e-6) << c.name;
    EXPECT_NEAR(b.toDouble(), 1, 1e-6) << c.name;
    EXPECT_GT(itAutomatic, 0) << c.name;
    EXPECT_LE(std::abs(itAutomatic - itNumeric), 2) << c.name;
  }
  EXPECT_EQ(BaseActive::stackSize(), depth);
}

TEST(SolverNleAd, TemperatureBelowZeroInATrialIsARejectedStep) {
  StrictChecks strict;
  // ln(T / 1 K) = 0 with T from 3 K: the full Newton step gives T < 0,
  // which the property code refuses with an Error.
  Value T(3.0, "K");
  System f("T", [](std::vector<Value*>& x, std::vector<Value>& r, uint32_t o) {
    if (x[0]->toDouble() <= 0)
      throw ErrorRunTime(__PRETTY_FUNCTION__, "temperature must be positive");
    r[o] = log((*x[0]) / Value(1.0, "K"));
  });
  f.addUnknown(&T, Scaler(), "T");
  SolverNleRecipesAutomatic s(1, f);
  s.setMaximumStepSize(10);
  f.init(s.x_);
  const int depth = BaseActive::stackSize();
  EXPECT_EQ(s.solve(), 0);
  EXPECT_NEAR(T.toDouble(), 1.0, 1e-5);  // |ln T| below TOLF
  EXPECT_FALSE(s.evaluationError().empty());
  EXPECT_EQ(BaseActive::stackSize(), depth);
  EXPECT_FALSE(T.value().isGenericActive());
}

TEST(SolverNleAd, ErrorInTheJacobianEvaluationIsAFailedSolve) {
  StrictChecks strict;
  Value x(2.0);
  int calls = 0;
  System f("J", [&calls](std::vector<Value*>& v, std::vector<Value>& r, uint32_t o) {
    // the second evaluation is the first one with derivatives
    if (++calls == 2) throw ErrorRunTime(__PRETTY_FUNCTION__, "no derivatives here");
    r[o] = (*v[0]) * (*v[0]) - 1.0;
  });
  f.addUnknown(&x, Scaler(), "x");
  SolverNleRecipesAutomatic s(1, f);
  f.init(s.x_);
  const int depth = BaseActive::stackSize();
  EXPECT_EQ(s.solve(), 3);
  EXPECT_NE(s.evaluationError().find("no derivatives here"), std::string::npos);
  EXPECT_EQ(BaseActive::stackSize(), depth);
  EXPECT_FALSE(x.value().isGenericActive());
}

TEST(SolverNleAd, DerivativeCheckFlagsAWrongDerivative) {
  Value a(1.0), b(0.5);
  // F1 drops the derivative of its first factor (a plain number times x1),
  // so its automatic derivative is half the true one; F2 is exact. Unknown
  // b sits at its upper bound: it is differenced one-sided.
  System f("check", [](std::vector<Value*>& x, std::vector<Value>& r, uint32_t o) {
    r[o] = x[0]->toDouble() * (*x[0]) - 1.0;
    r[o + 1] = (*x[0]) + 3.0 * (*x[1]);
  });
  f.addUnknown(&a, Scaler(ScalingMode::noscaling, -10, 10, -10, 10), "a");
  f.addUnknown(&b, Scaler(ScalingMode::noscaling, 0, 0.5, 0, 0.5), "b");
  SolverNleRecipesAutomatic s(2, f);
  f.init(s.x_);
  s.setVerbosity(20);
  const int saved = verbosityGlobal;
  testing::internal::CaptureStdout();
  s.verifyDerivatives();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(verbosityGlobal, saved);
  auto line = [&out](const std::string& start) {
    const std::size_t at = out.find(start);
    return at == std::string::npos ? std::string() : out.substr(at, out.find('\n', at) - at);
  };
  const std::string wrong = line("dF[0]/dx[0] = 2 error = -0.99");
  ASSERT_FALSE(wrong.empty()) << out;
  EXPECT_EQ(wrong.substr(wrong.size() - 3), " !!");
  const std::string right = line("dF[1]/dx[0] = 1 error = ");
  ASSERT_FALSE(right.empty()) << out;
  EXPECT_NE(right.substr(right.size() - 3), " !!");
  EXPECT_NE(out.find("perturbing variable 1 ["), std::string::npos) << out;
  EXPECT_NE(out.find(", 0.5, 0.5]"), std::string::npos) << out;  // no upper point
  EXPECT_NE(out.find("dF[1]/dx[1] = 3 error"), std::string::npos) << out;
  EXPECT_EQ(a.toDouble(), 1.0);
}

// A chain F_i = x_i^3 + x_i - x_{i-1} - c_i built so that x*_i = 1 + 0.001 i
// solves it. Equation i involves only x_0..x_i, so the first m components of
// the solution are the same for every n >= m: the dense solve of 99 unknowns
// and the sparse solve of 100 must agree on them.
std::vector<double> chain(int n, int& code) {
  std::vector<Value> v(static_cast<std::size_t>(n), Value(0.0));
  System f("chain", [](std::vector<Value*>& x, std::vector<Value>& r, uint32_t o) {
    const std::size_t m = x.size();
    for (std::size_t i = 0; i < m; ++i) {
      const double s = 1 + 0.001 * static_cast<double>(i);
      const double sPrev = i > 0 ? 1 + 0.001 * static_cast<double>(i - 1) : 0.0;
      const double c = s * s * s + s - sPrev;
      Value e = (*x[i]) * (*x[i]) * (*x[i]) + (*x[i]) - c;
      if (i > 0) e -= *x[i - 1];
      r[o + i] = e;
    }
  });
  for (int i = 0; i < n; ++i)
    f.addUnknown(&v[static_cast<std::size_t>(i)], Scaler(ScalingMode::linear, 0, 2, 0, 1),
                 "x" + std::to_string(i));
  SolverNleRecipesAutomatic s(n, f);
  s.setTolerances(0, 1e-15, 1e-12, 0);  // end on the residuals, not on a small step
  f.init(s.x_);
  code = s.solve();
  EXPECT_EQ(s.jacobian().isSparse(), n >= 100);
  std::vector<double> x(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    x[static_cast<std::size_t>(i)] = v[static_cast<std::size_t>(i)].toDouble();
  return x;
}

TEST(SolverNleAd, DenseAndSparseSolvesReachTheSameSolution) {
  int code99 = -100, code100 = -100, code150 = -100;
  const std::vector<double> x99 = chain(99, code99);
  const std::vector<double> x100 = chain(100, code100);
  const std::vector<double> x150 = chain(150, code150);
  EXPECT_EQ(code99, 0);
  EXPECT_EQ(code100, 0);
  EXPECT_EQ(code150, 0);
  for (std::size_t i = 0; i < 99; ++i) {
    EXPECT_NEAR(x99[i], 1 + 0.001 * static_cast<double>(i), 1e-9) << i;
    EXPECT_NEAR(x100[i], x99[i], 1e-9) << i;
    EXPECT_NEAR(x150[i], x99[i], 1e-9) << i;
  }
  EXPECT_NEAR(x150[149], 1.149, 1e-9);
}

}  // namespace
