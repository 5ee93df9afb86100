// The two-feed RTSC membrane module on the sweep testbed's streams against the
// multi-stream exchanger it is built on, run with the same settings and the transfer
// fractions the membrane computed: what the permeation law and the stage cut add to one
// calculation (sequential mode, the exchanger's own Newton solve included). The same for
// the one-feed well-mixed module against its Separator.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "membranes/Membrane12Cstr.h"
#include "membranes/Membrane22Rtsc.h"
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
#include "orvan/units/MultiExchanger.h"
#include "orvan/units/MultiReactionTransfer.h"
#include "orvan/units/Separator.h"

namespace {

using Orvan::Persistency::Defaults;

std::unique_ptr<Stream> vapour(const std::string& tag, double P, double T, double ndot,
                               const std::vector<double>& x) {
  std::unique_ptr<Stream> s(
      my_cast<Stream*>(NodeFactory().create("StreamVapor", Defaults(tag, ""), 0xffffffffu, nullptr,
                                            nullptr, nullptr),
                       "MembraneBench"));
  s->P = Value(P, "Pa");
  s->T = Value(T, "K");
  s->Tphase->totalFlow() = Value(ndot, "kmol/s");
  for (std::size_t i = 0; i < x.size(); ++i) s->Tphase->frac(static_cast<int>(i)) = Value(x[i]);
  s->flowoption = std::string("Nx");
  s->setFlash(Orvan::Utility::FlashMode::PT);
  s->go(Calculatable::sequential, 0);
  return s;
}

// The kernel's components for the length of a benchmark.
struct KernelComponents {
  KernelComponents() {
    components.clear();
    components.addcomp(new purecomps::CO2("CO2", true));
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::N2("N2", true));
    components.addcomp(new purecomps::O2("O2", true));
  }
  ~KernelComponents() { components.clear(); }
};

// The sweep testbed's four streams around one unit.
struct Testbed {
  Testbed() {
    feed = vapour("FEED", 6.5e5, 343.15, 0.001, {0.34, 0.6, 0.058, 0.001, 0.001});
    sweep = vapour("PERMEATESWEEP", 1.2e5, 333.15, 0.0001, {1.0, 0.0, 0.0, 0.0, 0.0});
    // The products start as any state with flow; the unit overwrites them.
    retentate = vapour("RETENTATE", 6e5, 343.15, 0.001, {1.0, 0.0, 0.0, 0.0, 0.0});
    permeate = vapour("PERMEATE", 1.2e5, 333.15, 0.001, {1.0, 0.0, 0.0, 0.0, 0.0});
  }
  void connect(Connectivity& unit) {
    for (auto [s, port] : {std::pair{feed.get(), "in1"}, std::pair{sweep.get(), "in2"},
                           std::pair{retentate.get(), "out1"}, std::pair{permeate.get(), "out2"}}) {
      std::string name = port;
      unit.attach(*s, name);
    }
  }
  std::unique_ptr<Stream> feed, sweep, retentate, permeate;
};

void configure(Membrane22Rtsc& m) {
  const double permeances[] = {100, 3.3333333333333335, 150, 2};
  for (std::size_t i = 0; i < 4; ++i) m.permeance[i] = Value(permeances[i], "GPU");
  m.A = Value(20.0, "m2");
  m.deltaPretentate = Value(0.5e5, "Pa");
}

void Membrane22RtscGo(benchmark::State& state) {
  KernelComponents kernel;
  Testbed bed;
  Membrane22Rtsc m(Defaults("GM", ""), 0, nullptr, nullptr, nullptr);
  configure(m);
  bed.connect(m);
  for (auto _ : state) m.go(Calculatable::sequential, 0);
  state.counters["stageCut"] = m.stageCut.toDouble();
}
BENCHMARK(Membrane22RtscGo)->Unit(benchmark::kMicrosecond);

// The same exchanger as the membrane's base, with the membrane's fractions given.
void MultiExchangerGoThetaGiven(benchmark::State& state) {
  KernelComponents kernel;
  Testbed bed;
  Membrane22Rtsc m(Defaults("GM", ""), 0, nullptr, nullptr, nullptr);
  configure(m);
  bed.connect(m);
  m.go(Calculatable::sequential, 0);
  Testbed other;
  MultiExchanger x(Defaults("X", "")("nStreams", 2)("nmultiReactions", 1)(
                       "embeddedTypemultiReactions[0]", "MultiReactionTransfer"),
                   0, nullptr, nullptr, nullptr);
  x.option = std::string("Ts");
  x.U[0] = Value(0.01, "W/(m2*K)");
  x.U[1] = Value(0.01, "W/(m2*K)");
  x.A = m.A;
  x.deltaP[0] = m.deltaPretentate;
  x.deltaP[1] = m.deltaPpermeate;
  auto& transfer = dynamic_cast<MultiReactionTransfer&>(*x.multiReactions[0]);
  for (std::size_t i = 0; i < transfer.theta.size(); ++i) transfer.theta[i] = m.transfer->theta[i];
  other.connect(x);
  for (auto _ : state) x.go(Calculatable::sequential, 0);
}
BENCHMARK(MultiExchangerGoThetaGiven)->Unit(benchmark::kMicrosecond);

// The one-feed well-mixed module on the one-feed testbed's feed (the pressure floors, the
// pressure ratio and whether it permeates or takes the whole feed decided before the
// split law) against the Separator it is built on with the module's splits given.
struct OneFeedBed {
  OneFeedBed() {
    feed = vapour("FEED", 6.5e5, 333.15, 0.001, {0.34, 0.6, 0.058, 0.001, 0.001});
    permeate = vapour("PERMEATE", 1.2e5, 333.15, 0.001, {1.0, 0.0, 0.0, 0.0, 0.0});
    retentate = vapour("RETENTATE", 6e5, 333.15, 0.001, {1.0, 0.0, 0.0, 0.0, 0.0});
  }
  void connect(Connectivity& unit) {
    for (auto [s, port] : {std::pair{feed.get(), "in1"}, std::pair{permeate.get(), "out1"},
                           std::pair{retentate.get(), "out2"}}) {
      std::string name = port;
      unit.attach(*s, name);
    }
  }
  std::unique_ptr<Stream> feed, permeate, retentate;
};

void configure(Membrane12Cstr& m) {
  const double permeances[] = {100, 3.3333333333333335, 150, 2};
  for (std::size_t i = 0; i < 4; ++i) m.permeance[i] = Value(permeances[i], "GPU");
  m.A = Value(20.0, "m2");
  m.Ppermeate = Value(1.2e5, "Pa");
  m.deltaPretentate = Value(0.5e5, "Pa");
  m.stageCutEst = Value(0.0872936);
}

void Membrane12CstrGo(benchmark::State& state) {
  KernelComponents kernel;
  OneFeedBed bed;
  Membrane12Cstr m(Defaults("GM", ""), 0, nullptr, nullptr, nullptr);
  configure(m);
  bed.connect(m);
  for (auto _ : state) m.go(Calculatable::sequential, 0);
  state.counters["stageCut"] = m.stageCut.toDouble();
}
BENCHMARK(Membrane12CstrGo)->Unit(benchmark::kMicrosecond);

void SeparatorGoSplitsGiven(benchmark::State& state) {
  KernelComponents kernel;
  OneFeedBed bed;
  Membrane12Cstr m(Defaults("GM", ""), 0, nullptr, nullptr, nullptr);
  configure(m);
  bed.connect(m);
  m.go(Calculatable::sequential, 0);
  OneFeedBed other;
  Separator x(Defaults("X", "")("nOutlets", 2), 0, nullptr, nullptr, nullptr);
  x.option = std::string("S");
  x.beta = m.beta;
  x.T = m.T;
  for (std::size_t j = 0; j < 2; ++j) x.deltaPstream[j] = m.deltaPstream[j];
  for (std::size_t i = 0; i < m.permeance.size(); ++i) x.outSplit[0][i] = m.outSplit[0][i];
  other.connect(x);
  for (auto _ : state) x.go(Calculatable::sequential, 0);
}
BENCHMARK(SeparatorGoSplitsGiven)->Unit(benchmark::kMicrosecond);

}  // namespace
