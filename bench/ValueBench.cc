// Values with units in the multiply-add chain y = y * a + b of ActiveBench.cc: y and b in
// metres, a dimensionless, so every step combines exponents and checks equal units on top
// of the derivative rules. Compare with MulAddStruct6 (value and five derivatives, no
// units) and MulAddActive (the bare derivative number) at the same number of directions.
#include "orvan/value/Value.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int valueChainLength = 100;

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

BENCHMARK(MulAddValue)->ArgName("directions")->Arg(0)->Arg(1)->Arg(5)->Arg(20);
BENCHMARK(MulAddValueInPlace)->ArgName("directions")->Arg(0)->Arg(1)->Arg(5)->Arg(20);
