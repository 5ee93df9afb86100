// The multi-stream exchanger with two couples and a transfer reaction (the core of a
// two-feed membrane module), against what its outlets cost alone: the two PH flashes of
// the same outlet states. Both start from the state of a first calculation, as every
// calculation of a flowsheet after the first does.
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
#include "orvan/units/MultiExchanger.h"
#include "orvan/units/MultiReactionTransfer.h"

namespace {

using Orvan::Persistency::Defaults;

// The stream comes back without a state: feed() gives one to the inlets, and the unit's first
// calculation fills the outlets.
std::unique_ptr<Stream> vapour(const std::string& tag) {
  return std::unique_ptr<Stream>(dynamic_cast<Stream*>(NodeFactory().create(
      "StreamVapor", Defaults(tag, ""), 0xffffffffu, nullptr, nullptr, nullptr)));
}

// Specifies pressure, temperature, a flow of 1 kmol/s and the fractions x, then runs the PT flash
// at once, so the stream is consistent before the unit reads it. The entries of x follow the order
// in which Module registers the components.
void feed(Stream& s, double P, double T, const std::vector<double>& x) {
  s.P = Value(P, "Pa");
  s.T = Value(T, "K");
  auto& t = dynamic_cast<Phase::MassMolarProperties&>(*s.Tphase);
  t.ndot = Value(1.0, "kmol/s");
  for (std::size_t i = 0; i < x.size(); ++i) t.x[i] = Value(x[i]);
  s.flowoption = std::string("Nx");
  s.setFlash(Orvan::Utility::FlashMode::PT);
  s.go(Calculatable::sequential, 0);
}

// Holds the exchanger with its two inlets and two outlets, already calculated once when the
// constructor returns. The component list is global, so it is filled before the unit and streams
// are created.
struct Module {
  Module() {
    components.clear();
    components.addcomp(new purecomps::CO2("CO2", true));
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::N2("N2", true));
    components.addcomp(new purecomps::O2("O2", true));
    unit.reset(dynamic_cast<MultiExchanger*>(
        NodeFactory().create("MultiExchanger",
                             Defaults("X", "")("nmultiReactions", 1)(
                                 "embeddedTypemultiReactions[0]", "MultiReactionTransfer"),
                             0, nullptr, nullptr, nullptr)));
    for (int i = 0; i < 2; ++i) {
      ins.push_back(vapour("IN" + std::to_string(i + 1)));
      outs.push_back(vapour("OUT" + std::to_string(i + 1)));
      // Port numbers start at 1: i = 0 couples in1 with out1, i = 1 couples in2 with out2.
      std::string in = "in" + std::to_string(i + 1), out = "out" + std::to_string(i + 1);
      unit->attach(*ins.back(), in);
      unit->attach(*outs.back(), out);
    }
    feed(*ins[0], 10e5, 320.0, {0.34, 0.6, 0.058, 0.001, 0.001});
    feed(*ins[1], 1e5, 300.0, {0.0, 0.0, 0.0, 1.0, 0.0});
    auto& transfer = dynamic_cast<MultiReactionTransfer&>(*unit->multiReactions[0]);
    // Every transfer fraction is 0.2 except the first, which is raised to 0.6.
    for (Quantity& t : transfer.theta) t = Value(0.2);
    transfer.theta[0] = Value(0.6);
    // This untimed calculation gives the outlets the states that OutletFlashesAlone flashes again.
    unit->go(Calculatable::sequential, 0);
  }
  ~Module() {
    // Members would otherwise be destroyed after this body, when the component list is already
    // cleared. The unit goes before the streams attached to it.
    unit.reset();
    ins.clear();
    outs.clear();
    components.clear();
  }
  std::unique_ptr<MultiExchanger> unit;
  std::vector<std::unique_ptr<Stream>> ins, outs;
};

void MultiExchangerGo(benchmark::State& state) {
  Module m;
  for (auto _ : state) {
    m.unit->go(Calculatable::sequential, 0);
    benchmark::DoNotOptimize(m.unit->Ts.toDouble());
  }
  // The count of the last calculation, not a mean over the iterations.
  state.counters["iterations"] = m.unit->NITER_Exchanger.value;
}
BENCHMARK(MultiExchangerGo);

// The hot feed alternates between 320 K and 340 K, so that every calculation iterates.
void MultiExchangerGoNewFeed(benchmark::State& state) {
  Module m;
  // The constructor fed 320 K and the flag flips before use, so the first timed calculation
  // already sees a change, to 340 K.
  bool warm = false;
  for (auto _ : state) {
    // feed() runs a PT flash of its own, which must stay out of the time.
    state.PauseTiming();
    warm = !warm;
    feed(*m.ins[0], 10e5, warm ? 340.0 : 320.0, {0.34, 0.6, 0.058, 0.001, 0.001});
    state.ResumeTiming();
    m.unit->go(Calculatable::sequential, 0);
    benchmark::DoNotOptimize(m.unit->Ts.toDouble());
  }
  state.counters["iterations"] = m.unit->NITER_Exchanger.value;
}
BENCHMARK(MultiExchangerGoNewFeed);

void OutletFlashesAlone(benchmark::State& state) {
  Module m;
  for (auto _ : state) {
    // One iteration covers both outlets, so its time compares directly with one calculation of the
    // unit.
    for (auto& s : m.outs) {
      s->setFlash(Orvan::Utility::FlashMode::PH);
      s->go(Calculatable::sequential, 0);
    }
    benchmark::DoNotOptimize(m.outs[0]->T.toDouble());
  }
}
BENCHMARK(OutletFlashesAlone);

}  // namespace
