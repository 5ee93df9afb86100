// Chains of dependent operations (each step needs the previous result), so
// the timings measure latency of the arithmetic and its derivative rules:
//   multiply-add  y = y * a + b
//   exp           y = exp(y * a)      (a = -1: the chain stays near 0.567)
//   log           y = log(y + b)      (b = 2: the chain stays near 1.146)
// Each is timed on plain doubles, on a bare struct of a value and five
// derivatives with hand-written forward rules, and on GenericActive<double>
// with 0, 1, 5 (dense) and 20 (sparse) directions.
#include "orvan/value/GenericActive.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int chainLength = 100;

// Value and five derivatives in an array, looped over: a reference, not the bound. The
// compiler keeps it in memory, so it runs several times slower than MulAddRegister of
// ValueBench.cc (six named doubles in registers), which is the bound of the dense form.
struct Dual6 {
  double v;
  double d[5];
};

inline Dual6 mulAdd(const Dual6& y, const Dual6& a, const Dual6& b) {
  Dual6 r;
  r.v = y.v * a.v + b.v;
  for (int i = 0; i < 5; ++i) r.d[i] = y.d[i] * a.v + y.v * a.d[i] + b.d[i];
  return r;
}

inline Dual6 expMul(const Dual6& y, const Dual6& a) {
  Dual6 r;
  const double p = y.v * a.v;
  r.v = std::exp(p);
  for (int i = 0; i < 5; ++i) r.d[i] = (y.d[i] * a.v + y.v * a.d[i]) * r.v;
  return r;
}

inline Dual6 logAdd(const Dual6& y, const Dual6& b) {
  Dual6 r;
  const double s = y.v + b.v;
  r.v = std::log(s);
  const double inv = 1.0 / s;
  for (int i = 0; i < 5; ++i) r.d[i] = (y.d[i] + b.d[i]) * inv;
  return r;
}

Dual6 dual(double v) {
  Dual6 r{v, {0.1, 0.2, 0.3, 0.4, 0.5}};
  return r;
}

// Pushes a context of n directions; every operand depends on every
// direction, as in the struct. (Derivatives that decay towards zero would
// end up as subnormal numbers and time the floating-point unit instead.)
class ActiveSetup {
public:
  ActiveSetup(int n, double y0, double a0, double b0) : y(y0), a(a0), b(b0) {
    BaseActive::rollContext(n);
    for (int i = 0; i < n; ++i) {
      const double d = 0.1 * (i % 5 + 1);
      y.setDer(i, d);
      a.setDer(i, d);
      b.setDer(i, d);
    }
  }
  ~ActiveSetup() { BaseActive::unRollContext(); }
  Active y, a, b;
};

void MulAddDouble(benchmark::State& state) {
  double y = 1, a = 0.9, b = 0.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    for (int k = 0; k < chainLength; ++k) y = y * a + b;
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations() * chainLength);
}

void MulAddStruct6(benchmark::State& state) {
  Dual6 y = dual(1), a = dual(0.9), b = dual(0.5);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    for (int k = 0; k < chainLength; ++k) y = mulAdd(y, a, b);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations() * chainLength);
}

void MulAddActive(benchmark::State& state) {
  ActiveSetup s(static_cast<int>(state.range(0)), 1, 0.9, 0.5);
  for (auto _ : state) {
    for (int k = 0; k < chainLength; ++k) s.y = s.y * s.a + s.b;
    benchmark::DoNotOptimize(s.y);
  }
  state.SetItemsProcessed(state.iterations() * chainLength);
}

void ExpDouble(benchmark::State& state) {
  double y = 0.5, a = -1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    for (int k = 0; k < chainLength; ++k) y = std::exp(y * a);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations() * chainLength);
}

void ExpStruct6(benchmark::State& state) {
  Dual6 y = dual(0.5), a = dual(-1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    for (int k = 0; k < chainLength; ++k) y = expMul(y, a);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations() * chainLength);
}

void ExpActive(benchmark::State& state) {
  ActiveSetup s(static_cast<int>(state.range(0)), 0.5, -1, 0);
  for (auto _ : state) {
    for (int k = 0; k < chainLength; ++k) s.y = exp(s.y * s.a);
    benchmark::DoNotOptimize(s.y);
  }
  state.SetItemsProcessed(state.iterations() * chainLength);
}

void LogDouble(benchmark::State& state) {
  double y = 1, b = 2;
  for (auto _ : state) {
    benchmark::DoNotOptimize(b);
    for (int k = 0; k < chainLength; ++k) y = std::log(y + b);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations() * chainLength);
}

void LogStruct6(benchmark::State& state) {
  Dual6 y = dual(1), b = dual(2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(b);
    for (int k = 0; k < chainLength; ++k) y = logAdd(y, b);
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations() * chainLength);
}

void LogActive(benchmark::State& state) {
  ActiveSetup s(static_cast<int>(state.range(0)), 1, 0, 2);
  for (auto _ : state) {
    for (int k = 0; k < chainLength; ++k) s.y = log(s.y + s.b);
    benchmark::DoNotOptimize(s.y);
  }
  state.SetItemsProcessed(state.iterations() * chainLength);
}

}  // namespace

BENCHMARK(MulAddDouble);
BENCHMARK(MulAddStruct6);
BENCHMARK(MulAddActive)->ArgName("directions")->Arg(0)->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(ExpDouble);
BENCHMARK(ExpStruct6);
BENCHMARK(ExpActive)->ArgName("directions")->Arg(0)->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(LogDouble);
BENCHMARK(LogStruct6);
BENCHMARK(LogActive)->ArgName("directions")->Arg(0)->Arg(1)->Arg(5)->Arg(20);

BENCHMARK_MAIN();
