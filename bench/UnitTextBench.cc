// What a property route pays for a constant in a unit, per value built: a unit text looked
// up in the unit engine on every call (Value(x, "K")), against a FixedUnit looked up once
// and applied to the number, and against a static Value built once and copied. The
// difference is the saving per constant on every property evaluation.
#include "orvan/value/FixedUnit.h"
#include "orvan/value/Value.h"

#include <benchmark/benchmark.h>

namespace {

// A short text and one of the longer compound texts the routes use.
const char* const unitTexts[] = {"K", "J/(kmol*K)"};

void UnitTextLookup(benchmark::State& state) {
  const std::string text = unitTexts[state.range(0)];
  const char* unit = text.c_str();
  double x = 1.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(unit);
    Value v(x, unit);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(UnitTextLookup)->Arg(0)->Arg(1);

void UnitTextFixedUnit(benchmark::State& state) {
  const FixedUnit unit(unitTexts[state.range(0)]);
  double x = 1.0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(x);
    Value v = unit(x);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(UnitTextFixedUnit)->Arg(0)->Arg(1);

void UnitTextStatic(benchmark::State& state) {
  const Value constant(1.0, unitTexts[state.range(0)]);
  const Value* source = &constant;
  for (auto _ : state) {
    benchmark::DoNotOptimize(source);
    Value v(*source);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(UnitTextStatic)->Arg(0)->Arg(1);

}  // namespace
