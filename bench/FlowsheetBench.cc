// A recycle through a mixer and a separator (70 % of every component to the product, the
// rest back to the mixer; five components, ideal vapour), torn at the recycle and solved
// from the same start: sequentially by direct substitution until the tear converges to the
// sequential tolerance 1e-6, and as a flowsheet calculates itself (five sequential passes,
// then one Newton solve over the tear equations and the flash systems). The same loop with
// a flash drum at 185 K and 30 bar whose vapour is half recycled, on natural gas in
// Peng-Robinson streams that hold two phases: the Newton solve's end is then also checked against
// the streams' own flashes wherever a phase's density lies off its branch. An expander on the same
// gas from 30 bar and 200 K to 10 bar (two-phase out): its Newton end is checked on the isentropic
// stream the compressor holds as well; with the feed empty, the unflashed outlet is flashed once
// before the solve. Each against its sequential passes.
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
#include "orvan/units/Compressor.h"
#include "orvan/units/Divider.h"
#include "orvan/units/FlashDrumBase.h"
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

// Natural gas (CO2 0.05, CH4 0.9, N2 0.05) at 30 bar, flashed PT at T (K) with ndot kmol/s.
void naturalGasFeed(Stream& feed, double T, double ndot) {
  feed.P = Value(30e5, "Pa");
  feed.T = Value(T, "K");
  auto& total = dynamic_cast<Phase::MassMolarProperties&>(*feed.Tphase);
  total.ndot = Value(ndot, "kmol/s");
  const double x[] = {0.05, 0.9, 0.0, 0.05, 0.0};
  for (int i = 0; i < 5; ++i) total.x[static_cast<std::size_t>(i)] = Value(x[i]);
  feed.flowoption = std::string("Nx");
  feed.setFlash(Orvan::Utility::FlashMode::PT);
  feed.go(Calculatable::sequential, 0);
}

class DrumRecycle : public FlowSheet {
public:
  static constexpr std::string_view typeName = "BenchDrumRecycle";
  static const std::string type_;

  DrumRecycle(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
              Persistent* parent, Persistent* root)
      : Model(defaults, id, store, parent, root),
        VertexBase(defaults, id, store, parent, root),
        FlowSheet(defaults, id, store, parent, root) {
    using Orvan::Persistency::Defaults;
    const char* const type = "StreamPengRobinsonLiquidVapor";
    addUnit("Mixer", Defaults("M1", "mixer"));
    addUnit("FlashDrum", Defaults("DRUM", "drum"));
    addUnit("Splitter", Defaults("SPL", "phases")("nOutlets", 2));
    addUnit("Divider", Defaults("DIV", "divider")("nOutlets", 2));
    addStream(type, Defaults("FEED", "feed"), "source", "out", "M1", "in");
    addStream(type, Defaults("MIX", "mixed"), "M1", "out", "DRUM", "in");
    addStream(type, Defaults("D", "drum outlet"), "DRUM", "out", "SPL", "in");
    addStream(type, Defaults("V", "vapour"), "SPL", "out1", "DIV", "in");
    addStream(type, Defaults("LIQ", "liquid"), "SPL", "out2", "sink", "in");
    addStream(type, Defaults("RECY", "recycle"), "DIV", "out1", "M1", "in");
    addStream(type, Defaults("PROD", "product"), "DIV", "out2", "sink", "in");
    naturalGasFeed(dynamic_cast<Stream&>(at("FEED")), 195.0, 0.02);
    auto& drum = dynamic_cast<FlashDrumBase&>(at("DRUM"));
    drum.option = std::string("PT");
    drum.T = Value(185.0, "K");
    drum.P = Value(30e5, "Pa");
    dynamic_cast<Divider&>(at("DIV")).outSplit[0] = Value(0.5);
    addCut("RECY");
  }
  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode, int) override {}
  void makeUserEquations(std::list<Assignment*>::iterator&) override {}
  const std::string& type() const override { return type_; }
};

const std::string DrumRecycle::type_{DrumRecycle::typeName};

// FEED (natural gas, 30 bar, 200 K, 0.02 kmol/s or none) -> Compressor to 10 bar -> OUT.
template <bool empty>
class Expander : public FlowSheet {
public:
  static constexpr std::string_view typeName = empty ? "BenchExpanderEmptyFeed" : "BenchExpander";
  static const std::string type_;

  Expander(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root)
      : Model(defaults, id, store, parent, root),
        VertexBase(defaults, id, store, parent, root),
        FlowSheet(defaults, id, store, parent, root) {
    using Orvan::Persistency::Defaults;
    const char* const type = "StreamPengRobinsonLiquidVapor";
    addUnit("Compressor", Defaults("U", "expander"));
    addStream(type, Defaults("FEED", "feed"), "source", "out", "U", "in");
    addStream(type, Defaults("OUT", "outlet"), "U", "out", "sink", "in");
    naturalGasFeed(dynamic_cast<Stream&>(at("FEED")), 200.0, empty ? 0.0 : 0.02);
    auto& unit = dynamic_cast<Compressor&>(at("U"));
    unit.option = std::string("P");
    unit.P = Value(10e5, "Pa");
  }
  void pre(Calculatable::SolutionMode, int) override {}
  void post(Calculatable::SolutionMode, int) override {}
  void makeUserEquations(std::list<Assignment*>::iterator&) override {}
  const std::string& type() const override { return type_; }
};

template <bool empty>
const std::string Expander<empty>::type_{Expander<empty>::typeName};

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
  NodeFactory::registerClass<DrumRecycle>(
      {.description = "benchmark recycle through a flash drum", .category = "flowsheet"});
  NodeFactory::registerClass<Expander<false>>(
      {.description = "benchmark expander", .category = "flowsheet"});
  NodeFactory::registerClass<Expander<true>>(
      {.description = "benchmark expander without feed", .category = "flowsheet"});
  verbosityGlobal = 0;
  char pattern[] = "/tmp/orvan-bench-XXXXXX";
  if (const char* dir = ::mkdtemp(pattern)) std::filesystem::current_path(dir);
}

std::unique_ptr<FlowSheet> sheet(const char* type) {
  return std::unique_ptr<FlowSheet>(dynamic_cast<FlowSheet*>(NodeFactory().create(
      type, Orvan::Persistency::Defaults("FS", "recycle"), 0, nullptr, nullptr, nullptr)));
}

// Direct substitution to the sequential tolerance, from a new sheet each time.
void Sequential(benchmark::State& state, const char* type) {
  prepare();
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fs = sheet(type);
    fs->setMinSequential(100);
    state.ResumeTiming();
    fs->go(Calculatable::sequential, 0);
    iterations = fs->NITER.value;
    state.PauseTiming();
    const bool failed = !fs->errors.value.empty();
    if (failed) state.SkipWithError(fs->errors.value.front().c_str());
    fs.reset();
    if (failed) break;
    state.ResumeTiming();
  }
  state.counters["iterations"] = iterations;
}

// The sheet's own calculation: five passes, then the Newton solve.
void Simultaneous(benchmark::State& state, const char* type) {
  prepare();
  int iterations = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto fs = sheet(type);
    state.ResumeTiming();
    fs->calculate(0);
    iterations = fs->NITER.value;
    state.PauseTiming();
    const bool failed = !fs->errors.value.empty();
    if (failed) state.SkipWithError(fs->errors.value.front().c_str());
    fs.reset();
    if (failed) break;
    state.ResumeTiming();
  }
  state.counters["newton"] = iterations;
}

BENCHMARK_CAPTURE(Sequential, Recycle, "BenchRecycle")
    ->Name("RecycleSequential")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simultaneous, Recycle, "BenchRecycle")
    ->Name("RecycleSimultaneous")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sequential, DrumRecycle, "BenchDrumRecycle")
    ->Name("DrumRecycleSequential")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simultaneous, DrumRecycle, "BenchDrumRecycle")
    ->Name("DrumRecycleSimultaneous")
    ->Unit(benchmark::kMillisecond);

BENCHMARK_CAPTURE(Sequential, Expander, "BenchExpander")
    ->Name("ExpanderSequential")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simultaneous, Expander, "BenchExpander")
    ->Name("ExpanderSimultaneous")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Sequential, ExpanderEmptyFeed, "BenchExpanderEmptyFeed")
    ->Name("ExpanderEmptyFeedSequential")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Simultaneous, ExpanderEmptyFeed, "BenchExpanderEmptyFeed")
    ->Name("ExpanderEmptyFeedSimultaneous")
    ->Unit(benchmark::kMillisecond);

}  // namespace
