// Values with units in the multiply-add chain y = y * a + b of ActiveBench.cc: y and b in
// metres, a dimensionless, so every step combines exponents and checks equal units on top
// of the derivative rules.
//
// The bound is MulAddRegister: a value and five derivatives as six named doubles with
// inline operators, written with the same temporaries, which the compiler keeps in
// registers; one step then costs the latency of its floating-point chain and nothing
// else. MulAddValue/directions:5 is measured against it in the same run.
#include "orvan/value/Value.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int valueChainLength = 100;

// Value and five derivatives in six scalars: nothing forces it out of registers.
struct Register6 {
  double v, d0, d1, d2, d3, d4;
};

inline Register6 operator*(const Register6& a, const Register6& b) {
  return {a.v * b.v,
          a.d0 * b.v + a.v * b.d0,
          a.d1 * b.v + a.v * b.d1,
          a.d2 * b.v + a.v * b.d2,
          a.d3 * b.v + a.v * b.d3,
          a.d4 * b.v + a.v * b.d4};
}

inline Register6 operator+(const Register6& a, const Register6& b) {
  return {a.v + b.v, a.d0 + b.d0, a.d1 + b.d1, a.d2 + b.d2, a.d3 + b.d3, a.d4 + b.d4};
}

void MulAddRegister(benchmark::State& state) {
  Register6 y{1, 0.1, 0.2, 0.3, 0.4, 0.5};
  Register6 a{0.9, 0.1, 0.2, 0.3, 0.4, 0.5};
  Register6 b{0.5, 0.1, 0.2, 0.3, 0.4, 0.5};
  for (auto _ : state) {
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    for (int k = 0; k < valueChainLength; ++k) y = y * a + b;
    benchmark::DoNotOptimize(y);
  }
  state.SetItemsProcessed(state.iterations() * valueChainLength);
}

class ValueSetup {
public:
  ValueSetup(int n, double y0, double a0, double b0) {
    BaseActive::rollContext(n);
    Active y(y0), a(a0), b(b0);
    for (int i = 0; i < n; ++i) {
      const double d = 0.1 * (i % 5 + 1);
      y.setDer(i, d);
      a.setDer(i, d);
      b.setDer(i, d);
    }
    this->y = Value(y, metre);
    this->a = Value(a, dimensionlessUnit);
    this->b = Value(b, metre);
  }
  ~ValueSetup() { BaseActive::unRollContext(); }
  static inline const UnitArray metre{0, 0, 0, 1, 0, 0, 0, 0, 0};
  Value y, a, b;
};

// As written in model code: temporaries for the product and the sum.
void MulAddValue(benchmark::State& state) {
  ValueSetup s(static_cast<int>(state.range(0)), 1, 0.9, 0.5);
  for (auto _ : state) {
    for (int k = 0; k < valueChainLength; ++k) s.y = s.y * s.a + s.b;
    benchmark::DoNotOptimize(s.y);
  }
  state.SetItemsProcessed(state.iterations() * valueChainLength);
}

// In place: no temporaries at all.
void MulAddValueInPlace(benchmark::State& state) {
  ValueSetup s(static_cast<int>(state.range(0)), 1, 0.9, 0.5);
  for (auto _ : state) {
    for (int k = 0; k < valueChainLength; ++k) {
      s.y *= s.a;
      s.y += s.b;
    }
    benchmark::DoNotOptimize(s.y);
  }
  state.SetItemsProcessed(state.iterations() * valueChainLength);
}

}  // namespace

BENCHMARK(MulAddRegister);
BENCHMARK(MulAddValue)->ArgName("directions")->Arg(0)->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(MulAddValueInPlace)->ArgName("directions")->Arg(0)->Arg(1)->Arg(5)->Arg(20);
