// Newton solve of a discretised 1-D reaction-diffusion problem,
//   -u'' + k u^3 = 1 on (0, 1), u(0) = u(1) = 0,
// with central differences on n interior points: a tridiagonal system whose
// Jacobian takes the sparse (CXSparse) path from 100 unknowns on. The parts
// time one Newton iteration's pieces: residuals with derivatives (which fill
// the Jacobian) and the sparse factorisation and solution. `ThomasNewton` is
// the bound: the same Newton iteration, hand-coded, with the exact tridiagonal
// Jacobian solved by the Thomas algorithm. `KluNewton` is the peer: the same
// iteration with the exact Jacobian assembled by hand in compressed columns and
// factorised by KLU.
#include <benchmark/benchmark.h>
#include <klu.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/core/Jacobian.h"
#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/core/SolverNleRecipesAutomatic.h"

namespace {

class ReactionDiffusion : public ObjectiveNleAd {
public:
  explicit ReactionDiffusion(std::size_t n)
      : ObjectiveNleAd("reaction-diffusion"), u_(n, Value(0.0)) {
    const double h = 1.0 / static_cast<double>(n + 1);
    invh2_ = 1.0 / (h * h);
    for (std::size_t i = 0; i < n; ++i) addUnknown(&u_[i], Scaler(), "u" + std::to_string(i));
  }

  int calculateResiduals(std::vector<Value>& r, uint32_t offset) override {
    const std::size_t n = u_.size();
    for (std::size_t i = 0; i < n; ++i) {
      Value d = 2.0 * u_[i];
      if (i > 0) d -= u_[i - 1];
      if (i + 1 < n) d -= u_[i + 1];
      r[offset + i] = d * invh2_ + k_ * u_[i] * u_[i] * u_[i] - 1.0;
    }
    return static_cast<int>(n);
  }

private:
  std::vector<Value> u_;
  double invh2_ = 1.0;
  double k_ = 10.0;
};

void NewtonSolve(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  ReactionDiffusion f(n);
  SolverNleRecipesAutomatic s(static_cast<int>(n), f);
  int iterations = 0;
  int jacobians = 0;
  for (auto _ : state) {
    // The start goes into the solver's own vector, as the peers fill theirs: the
    // first evaluation sets the model's unknowns from it.
    std::fill(s.x_, s.x_ + n, 0.0);
    const int code = s.solve();
    if (code != 0) state.SkipWithError(s.message(code).c_str());
    iterations += s.iterations_ + 1;  // the converging iteration is not counted by the solver
    jacobians += s.analyticalJacobianEvaluations();
  }
  state.counters["iterations"] = benchmark::Counter(iterations, benchmark::Counter::kAvgIterations);
  state.counters["per_iteration"] = benchmark::Counter(
      static_cast<double>(jacobians), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Evaluations of the residuals with the Jacobian at the converged point: exact
// ones, or the compressed ones the Newton solver asks for once it has seen the
// pattern in an exact one.
void timeJacobians(benchmark::State& state, bool compressed) {
  const auto n = static_cast<std::size_t>(state.range(0));
  ReactionDiffusion f(n);
  SolverNleRecipesAutomatic s(static_cast<int>(n), f);
  f.init(s.x_);
  s.solve();
  f.init(s.x_);
  std::vector<double> y(n);
  Jacobian J;
  J.resize(static_cast<unsigned>(n));
  if (compressed) {
    f.allowCompressedJacobian(true);
    f(s.x_, y.data(), &J);  // records the pattern
  }
  for (auto _ : state) {
    f(s.x_, y.data(), &J);
    benchmark::DoNotOptimize(y.data());
  }
  if (f.lastJacobianCompressed() != compressed) state.SkipWithError("not the form asked for");
}

void ResidualsWithDerivatives(benchmark::State& state) { timeJacobians(state, false); }
void CompressedJacobian(benchmark::State& state) { timeJacobians(state, true); }

// The unscaling evaluation that ends every solve.
void Unscale(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  ReactionDiffusion f(n);
  std::vector<double> x(n, 0.1);
  for (auto _ : state) {
    f.unscalex(x.data());
    benchmark::DoNotOptimize(x.data());
  }
}

// One evaluation of the residuals alone, as the line search makes them.
void ResidualsOnly(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  ReactionDiffusion f(n);
  std::vector<double> x(n, 0.1), y(n);
  for (auto _ : state) {
    f(x.data(), y.data(), nullptr);
    benchmark::DoNotOptimize(y.data());
  }
}

// Factorisation and solution of the Newton step (the matrix is not changed by
// the sparse factorisation, so it is filled once).
void Factorisation(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  ReactionDiffusion f(n);
  std::vector<double> x(n, 0.1), y(n), p(n);
  Jacobian J;
  J.resize(static_cast<unsigned>(n));
  f(x.data(), y.data(), &J);
  for (auto _ : state) {
    for (std::size_t i = 0; i < n; ++i) p[i] = -y[i];
    const int code = J.backslash(p.data());
    if (code != 0) state.SkipWithError("factorisation failed");
    benchmark::DoNotOptimize(p.data());
  }
}

// The bound: full Newton steps from u = 0 with the exact tridiagonal Jacobian
// factorised and solved by the Thomas algorithm, stopping on the solver's
// residual test (max |F| < 1e-5).
void ThomasNewton(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const double h = 1.0 / static_cast<double>(n + 1);
  const double invh2 = 1.0 / (h * h);
  const double k = 10.0;
  std::vector<double> u(n), f(n), c(n);
  int steps = 0;
  for (auto _ : state) {
    std::fill(u.begin(), u.end(), 0.0);
    for (int step = 0; step < 50; ++step) {
      double largest = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        double d = 2.0 * u[i];
        if (i > 0) d -= u[i - 1];
        if (i + 1 < n) d -= u[i + 1];
        f[i] = d * invh2 + k * u[i] * u[i] * u[i] - 1.0;
        largest = std::max(largest, std::fabs(f[i]));
      }
      if (largest < 1e-5) break;
      ++steps;
      // J du = -f, J = tridiag(-1/h^2, 2/h^2 + 3k u^2, -1/h^2)
      const double off = -invh2;
      double b = 2.0 * invh2 + 3.0 * k * u[0] * u[0];
      c[0] = off / b;
      f[0] = -f[0] / b;
      for (std::size_t i = 1; i < n; ++i) {
        b = 2.0 * invh2 + 3.0 * k * u[i] * u[i] - off * c[i - 1];
        c[i] = off / b;
        f[i] = (-f[i] - off * f[i - 1]) / b;
      }
      for (std::size_t i = n - 1; i-- > 0;) f[i] -= c[i] * f[i + 1];
      for (std::size_t i = 0; i < n; ++i) u[i] += f[i];
    }
    benchmark::DoNotOptimize(u.data());
  }
  state.counters["iterations"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
}

// The peer: full Newton steps from u = 0 with the exact Jacobian written by
// hand in compressed columns, its pattern analysed by KLU once (as the
// library's solver keeps its analysis while the pattern stays) and the values
// factorised by KLU at every step; same stopping test as above.
void KluNewton(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const int m = static_cast<int>(n);
  const double h = 1.0 / static_cast<double>(n + 1);
  const double invh2 = 1.0 / (h * h);
  const double k = 10.0;
  // Tridiagonal pattern, rows sorted in each column.
  std::vector<int> ap(n + 1), ai;
  ai.reserve(3 * n);
  for (std::size_t j = 0; j < n; ++j) {
    ap[j] = static_cast<int>(ai.size());
    if (j > 0) ai.push_back(static_cast<int>(j - 1));
    ai.push_back(static_cast<int>(j));
    if (j + 1 < n) ai.push_back(static_cast<int>(j + 1));
  }
  ap[n] = static_cast<int>(ai.size());
  std::vector<double> ax(ai.size()), u(n), f(n);
  klu_common common;
  klu_defaults(&common);
  klu_symbolic* symbolic = klu_analyze(m, ap.data(), ai.data(), &common);
  if (!symbolic) {
    state.SkipWithError("KLU analysis failed");
    return;
  }
  int steps = 0;
  for (auto _ : state) {
    std::fill(u.begin(), u.end(), 0.0);
    for (int step = 0; step < 50; ++step) {
      double largest = 0.0;
      for (std::size_t i = 0; i < n; ++i) {
        double d = 2.0 * u[i];
        if (i > 0) d -= u[i - 1];
        if (i + 1 < n) d -= u[i + 1];
        f[i] = d * invh2 + k * u[i] * u[i] * u[i] - 1.0;
        largest = std::max(largest, std::fabs(f[i]));
      }
      if (largest < 1e-5) break;
      ++steps;
      for (std::size_t j = 0; j < n; ++j)
        for (int q = ap[j]; q < ap[j + 1]; ++q)
          ax[static_cast<std::size_t>(q)] =
              static_cast<std::size_t>(ai[static_cast<std::size_t>(q)]) == j
                  ? 2.0 * invh2 + 3.0 * k * u[j] * u[j]
                  : -invh2;
      for (std::size_t i = 0; i < n; ++i) f[i] = -f[i];
      klu_numeric* numeric = klu_factor(ap.data(), ai.data(), ax.data(), symbolic, &common);
      if (!numeric || !klu_solve(symbolic, numeric, m, 1, f.data(), &common)) {
        if (numeric) klu_free_numeric(&numeric, &common);
        state.SkipWithError("KLU factorisation failed");
        break;
      }
      klu_free_numeric(&numeric, &common);
      for (std::size_t i = 0; i < n; ++i) u[i] += f[i];
    }
    benchmark::DoNotOptimize(u.data());
  }
  klu_free_symbolic(&symbolic, &common);
  state.counters["iterations"] = benchmark::Counter(steps, benchmark::Counter::kAvgIterations);
}

}  // namespace

// The fastest of the repetitions as well: on a machine whose memory bandwidth
// varies with its neighbours it shows what the code itself costs.
double fastest(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }

BENCHMARK(NewtonSolve)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(KluNewton)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(ThomasNewton)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)
    ->ComputeStatistics("min", fastest);
BENCHMARK(ResidualsWithDerivatives)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(CompressedJacobian)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Unscale)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ResidualsOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Factorisation)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
