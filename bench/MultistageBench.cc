// The 10-stage counter-current RTSC membrane module against one RTSC stage on the sweep
// testbed's feed and sweep: a whole calculation of a new module (sequential start, then the
// simultaneous solve over its stages and torn permeates) against one go of a single
// Membrane22Rtsc unit with the same area, pressure drop and permeances.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "membranes/Membrane22Rtsc.h"
#include "multistage/MembraneMultiRtsc.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/streams/Stream.h"

namespace {

using Orvan::Persistency::Defaults;

const std::vector<double> feedGas = {0.34, 0.6, 0.058, 0.001, 0.001};
const std::vector<double> sweepGas = {1.0, 0.0, 0.0, 0.0, 0.0};

void setState(Stream& s, double P, double T, double ndot, const std::vector<double>& x) {
  s.P = Value(P, "Pa");
  s.T = Value(T, "K");
  s.Tphase->totalFlow() = Value(ndot, "kmol/s");
  for (std::size_t i = 0; i < x.size(); ++i) s.Tphase->frac(static_cast<int>(i)) = Value(x[i]);
  s.flowoption = std::string("Nx");
  s.setFlash(Orvan::Utility::FlashMode::PT);
  s.go(Calculatable::sequential, 0);
}

std::unique_ptr<Stream> vapour(const std::string& tag, double P, double T, double ndot,
                               const std::vector<double>& x) {
  std::unique_ptr<Stream> s(
      my_cast<Stream*>(NodeFactory().create("StreamVapor", Defaults(tag, ""), 0xffffffffu, nullptr,
                                            nullptr, nullptr),
                       "MultistageBench"));
  setState(*s, P, T, ndot, x);
  return s;
}

// The kernel's components and a scratch working directory (scheduling draws its graphs
// there) for the length of a benchmark.
struct Kernel {
  Kernel() : previous(std::filesystem::current_path()) {
    components.clear();
    components.addcomp(new purecomps::CO2("CO2", true));
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::N2("N2", true));
    components.addcomp(new purecomps::O2("O2", true));
    char pattern[] = "/tmp/orvan-bench-XXXXXX";
    dir = ::mkdtemp(pattern);
    std::filesystem::current_path(dir);
  }
  ~Kernel() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(dir);
    components.clear();
  }
  std::filesystem::path previous, dir;
};

// The sweep testbed's membrane: permeances of CO2, CH4, H2O, N2, area and retentate drop.
template <class M>
void configure(M& m) {
  const double permeances[] = {100, 3.3333333333333335, 150, 2};
  for (std::size_t i = 0; i < 4; ++i) m.permeance[i] = Value(permeances[i], "GPU");
  m.A = Value(20.0, "m2");
  m.deltaPretentate = Value(0.5e5, "Pa");
}

void MembraneMulti22RtscCounterflow10Calculate(benchmark::State& state) {
  Kernel kernel;
  double stageCut = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto m = std::make_unique<MembraneMulti22RtscCounterflow>(Defaults("GM", "")("stages", 10), 0,
                                                              nullptr, nullptr, nullptr);
    m->setup();
    configure(*m);
    setState(dynamic_cast<Stream&>(m->at("FEED")), 6.5e5, 343.15, 0.001, feedGas);
    setState(dynamic_cast<Stream&>(m->at("PERMEATESWEEP")), 1.2e5, 333.15, 0.0001, sweepGas);
    state.ResumeTiming();
    m->calculate(0);
    stageCut = m->stageCut.toDouble();
  }
  state.counters["stageCut"] = stageCut;
}
BENCHMARK(MembraneMulti22RtscCounterflow10Calculate)->Unit(benchmark::kMillisecond);

void Membrane22RtscGoSameFeed(benchmark::State& state) {
  Kernel kernel;
  auto feed = vapour("FEED", 6.5e5, 343.15, 0.001, feedGas);
  auto sweep = vapour("PERMEATESWEEP", 1.2e5, 333.15, 0.0001, sweepGas);
  auto retentate = vapour("RETENTATE", 6e5, 343.15, 0.001, sweepGas);
  auto permeate = vapour("PERMEATE", 1.2e5, 333.15, 0.001, sweepGas);
  Membrane22Rtsc m(Defaults("GM", ""), 0, nullptr, nullptr, nullptr);
  configure(m);
  for (auto [s, port] : {std::pair{feed.get(), "in1"}, std::pair{sweep.get(), "in2"},
                         std::pair{retentate.get(), "out1"}, std::pair{permeate.get(), "out2"}}) {
    std::string name = port;
    m.attach(*s, name);
  }
  for (auto _ : state) m.go(Calculatable::sequential, 0);
  state.counters["stageCut"] = m.stageCut.toDouble();
}
BENCHMARK(Membrane22RtscGoSameFeed)->Unit(benchmark::kMillisecond);

}  // namespace
