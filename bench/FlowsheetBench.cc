// A recycle through a mixer and a separator (70 % of every component to the product, the
// rest back to the mixer; five components, ideal vapour), torn at the recycle and solved
// from the same start: sequentially by direct substitution until the tear converges to the
// sequential tolerance 1e-6, and as a flowsheet calculates itself (five sequential passes,
// then one Newton solve over the tear equations and the flash systems).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/Separator.h"
#include "orvan/utility/Diagnostic.h"

namespace {

class Recycle : public FlowSheet {
public:
  static constexpr std::string_view typeName = "BenchRecycle";
  static const std::string type_;

  Recycle(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
          Persistent* parent, Persistent* root)
      : Model(defaults, id, store, parent, root),
        VertexBase(defaults, id, store, parent, root),
        FlowSheet(defaults, id, store, parent, root) {
    using Orvan::Persistency::Defaults;
    addUnit("Mixer", Defaults("M1", "mixer"));
    addUnit("Separator", Defaults("SEP", "separator")("nOutlets", 2));
    addStream("StreamVapor", Defaults("FEED", "feed"), "source", "out", "M1", "in");
    addStream("StreamVapor", Defaults("MIX", "mixed"), "M1", "out", "SEP", "in");
    addStream("StreamVapor", Defaults("PROD", "product"), "SEP", "out1", "sink", "in");
    addStream("StreamVapor", Defaults("RECY", "recycle"), "SEP", "out2", "M1", "in");
    auto& feed = dynamic_cast<Stream&>(at("FEED"));
    feed.P = Value(p0, "Pa");
    feed.T = Value(298.15, "K");
    auto& total = dynamic_cast<Phase::MassMolarProperties&>(*feed.Tphase);
    total.ndot = Value(0.02, "kmol/s");
    const double x[] = {0.34, 0.6, 0.058, 0.001, 0.001};
    for (int i = 0; i < 5; ++i) total.x[static_cast<std::size_t>(i)] = Value(x[i]);
    feed.flowoption = std::string("Nx");
    feed.setFlash(Orvan::Utility::FlashMode::PT);
    feed.go(Calculatable::sequential, 0);
    auto& sep = dynamic_cast<Separator&>(at("SEP"));
    for (int i = 0; i < 5; ++i) sep.outSplit[0][static_cast<std::size_t>(i)] = Value(0.7);
    addCut("RECY");
  }
  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode, int) override {}
  void makeUserEquations(std::list<Assignment*>::iterator&) override {}
  const std::string& type() const override { return type_; }
};

const std::string Recycle::type_{Recycle::typeName};

// Components, registration, a quiet log and a scratch working directory for the schedule
// drawings, once per process.
void prepare() {
  static bool done = false;
  if (done) return;
  done = true;
  components.clear();
  components.addcomp(new purecomps::CO2("CO2", true));
  components.addcomp(new purecomps::methane("CH4"));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::O2("O2", true));
  NodeFactory::registerClass<Recycle>(
      {.description = "benchmark recycle", .category = "flowsheet"});
  verbosityGlobal = 0;
  char pattern[] = "/tmp/orvan-bench-XXXXXX";
  if (const char* dir = ::mkdtemp(pattern)) std::filesystem::current_path(dir);
}

std::unique_ptr<Recycle> recycle() {
  return std::unique_ptr<Recycle>(dynamic_cast<Recycle*>(
      NodeFactory().create("BenchRecycle", Orvan::Persistency::Defaults("FS", "recycle"), 0,
                           nullptr, nullptr, nullptr)));
}

void RecycleSequential(benchmark::State& state) {
  prepare();
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fs = recycle();
    fs->setMinSequential(100);
    state.ResumeTiming();
    fs->go(Calculatable::sequential, 0);
    iterations = fs->NITER.value;
    state.PauseTiming();
    fs.reset();
    state.ResumeTiming();
  }
  state.counters["iterations"] = iterations;
}
BENCHMARK(RecycleSequential)->Unit(benchmark::kMillisecond);

void RecycleSimultaneous(benchmark::State& state) {
  prepare();
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fs = recycle();
    state.ResumeTiming();
    fs->calculate(0);
    iterations = fs->NITER.value;
    state.PauseTiming();
    fs.reset();
    state.ResumeTiming();
  }
  state.counters["newton"] = iterations;
}
BENCHMARK(RecycleSimultaneous)->Unit(benchmark::kMillisecond);

}  // namespace
