// The 10-stage propane / n-butane distillation column against its own stage flashes: a whole
// calculation of a new column (sequential passes from the constant-molar-overflow estimates,
// then the simultaneous solve) against one adiabatic flash of an equilibrium stage of the
// solved column, run stand-alone on the stage's converged inlets.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/flowsheet/Column.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"

namespace {

using Orvan::Persistency::Defaults;

// Propane and n-butane, and a scratch working directory (set-up and scheduling draw their
// graphs there) for the length of a benchmark.
struct PropaneButane {
  PropaneButane() : previous(std::filesystem::current_path()) {
    components.clear();
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("NC4H10"));
    char pattern[] = "/tmp/orvan-bench-XXXXXX";
    dir = ::mkdtemp(pattern);
    std::filesystem::current_path(dir);
  }
  ~PropaneButane() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    components.clear();
  }
  std::filesystem::path previous, dir;
};

// 10 stages, feed on stage 4, 0.01 kmol/s of an equimolar feed at 250 K and 1 atm, reflux and
// boil-up ratios 2.
std::unique_ptr<Column> newColumn() {
  std::unique_ptr<Node> node(
      NodeFactory().create("Column", Defaults("COL", "column")("stages", 10)("feedStage", 4), 0,
                           nullptr, nullptr, nullptr));
  std::unique_ptr<Column> c(dynamic_cast<Column*>(node.release()));
  c->setup();
  auto& f = dynamic_cast<Stream&>(c->at("F"));
  f.P = Value(p0, "Pa");
  f.T = Value(250.0, "K");
  f.Tphase->totalFlow() = Value(0.01, "kmol/s");
  f.Tphase->frac(0) = Value(0.5);
  f.Tphase->frac(1) = Value(0.5);
  f.flowoption = std::string("Nx");
  f.setFlash(Orvan::Utility::FlashMode::PT);
  f.go(Calculatable::sequential, 0);
  return c;
}

void ColumnPropaneButane10Calculate(benchmark::State& state) {
  PropaneButane system;
  int passes = 0, newton = 0;
  double bottomsPropane = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    auto c = newColumn();
    state.ResumeTiming();
    c->go(Calculatable::sequential, 0);
    passes = c->NITER.value;
    c->go(Calculatable::simultaneous, 0);
    newton = c->NITER.value;
    bottomsPropane = c->Q("B.Tphase.x[0]").toDouble();
  }
  state.counters["sequentialPasses"] = passes;
  state.counters["newtonIterations"] = newton;
  state.counters["bottomsPropane"] = bottomsPropane;
}
BENCHMARK(ColumnPropaneButane10Calculate)->Unit(benchmark::kMillisecond);

// Stage S[2] of the enrichment section, flashed adiabatically on its converged inlets.
void ColumnStageFlashStandAlone(benchmark::State& state) {
  PropaneButane system;
  auto c = newColumn();
  c->calculate(0);
  auto& stage = dynamic_cast<Calculatable&>(c->at("ENRICH:S[2]"));
  c->at("ENRICH:S[2]").S("option") = "PH";
  c->at("ENRICH:S[2]").Q("duty").set(0.0, "W");
  for (auto _ : state) stage.go(Calculatable::sequential, 0);
  state.counters["T"] = c->at("ENRICH:S[2]").Q("T").toDouble();
}
BENCHMARK(ColumnStageFlashStandAlone)->Unit(benchmark::kMillisecond);

}  // namespace
