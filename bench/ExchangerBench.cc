// The two-stream exchanger in "UA" mode against what its outlets cost alone: the two PH
// flashes of the same outlet states. Both start from the state of a first calculation, as
// every calculation of a flowsheet after the first does.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/Exchanger.h"

namespace {

using Orvan::Persistency::Defaults;

std::unique_ptr<Stream> gas(const std::string& tag) {
  return std::unique_ptr<Stream>(dynamic_cast<Stream*>(NodeFactory().create(
      "StreamVapor", Defaults(tag, ""), 0xffffffffu, nullptr, nullptr, nullptr)));
}

// Sets the whole specification first and solves last, so the stream leaves here with its PT flash
// done. The entries of x go by position in the component list, so a feed has to follow the order
// in which TwoStreams adds the components: 0.34 is CO2, 0.6 methane, 0.058 water.
void feedGas(Stream& s, double P, double T, const std::vector<double>& x) {
  s.P = Value(P, "Pa");
  s.T = Value(T, "K");
  auto& t = dynamic_cast<Phase::MassMolarProperties&>(*s.Tphase);
  t.ndot = Value(0.02, "kmol/s");
  for (std::size_t i = 0; i < x.size(); ++i) t.x[i] = Value(x[i]);
  s.flowoption = std::string("Nx");
  s.setFlash(Orvan::Utility::FlashMode::PT);
  s.go(Calculatable::sequential, 0);
}

// The component list is global, so it is emptied and refilled before any stream is built. Both
// feeds are solved before the exchanger's first calculation, which leaves outlet states for the
// timed loops to start from.
struct TwoStreams {
  TwoStreams() {
    components.clear();
    components.addcomp(new purecomps::CO2("CO2", true));
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::N2("N2", true));
    components.addcomp(new purecomps::O2("O2", true));
    unit.reset(dynamic_cast<Exchanger*>(
        NodeFactory().create("Exchanger", Defaults("X", ""), 0, nullptr, nullptr, nullptr)));
    const char* ports[] = {"in1", "in2", "out1", "out2"};
    for (const char* port : ports) {
      streams.push_back(gas(port));
      std::string p = port;
      unit->attach(*streams.back(), p);
    }
    feedGas(*streams[0], 2e5, 400.0, {0.34, 0.6, 0.058, 0.001, 0.001});
    feedGas(*streams[1], 1e5, 300.0, {0.05, 0.05, 0.0, 0.7, 0.2});
    unit->go(Calculatable::sequential, 0);
  }
  // Members would otherwise go in reverse order of declaration, the streams before the unit
  // attached to them. The explicit order takes down the unit first, then its streams, then the
  // shared components.
  ~TwoStreams() {
    unit.reset();
    streams.clear();
    components.clear();
  }
  std::unique_ptr<Exchanger> unit;
  std::vector<std::unique_ptr<Stream>> streams;  // in1, in2, out1, out2
};

void ExchangerGoUA(benchmark::State& state) {
  TwoStreams m;
  for (auto _ : state) {
    m.unit->go(Calculatable::sequential, 0);
    benchmark::DoNotOptimize(m.unit->dutyhot.toDouble());
  }
  // Read once after the loop, so it reports the last calculation and not a sum over the
  // iterations.
  state.counters["iterations"] = m.unit->NITER_Exchanger.value;
}
BENCHMARK(ExchangerGoUA);

void ExchangerOutletFlashesAlone(benchmark::State& state) {
  TwoStreams m;
  for (auto _ : state) {
    // Indices 2 and 3 are out1 and out2. Their enthalpies come from the calculation in the
    // constructor, so one iteration makes two flashes, to set against one exchanger calculation.
    for (std::size_t i = 2; i < 4; ++i) {
      m.streams[i]->setFlash(Orvan::Utility::FlashMode::PH);
      m.streams[i]->go(Calculatable::sequential, 0);
    }
    benchmark::DoNotOptimize(m.streams[2]->T.toDouble());
  }
}
BENCHMARK(ExchangerOutletFlashesAlone);

}  // namespace
