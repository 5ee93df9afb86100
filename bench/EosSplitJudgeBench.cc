// The PC-SAFT flash of N2 with 1e-4 CO2 at 112 K on a fresh "StreamPcsaftLiquidVapor" (its
// estimate, the ideal solve that starts the real one, the Newton flash): "judged" through the
// stream's own solveFlash, whose judge finds the N2 liquid (the split, and the liquid at a
// higher pressure), against the same Newton flash without the judge (the flash layer's
// solveFlash), which ends on the gas. The judged end is checked before the timing; the
// stream's construction is not timed. The checks' cost per family and mode at states where
// both flashes end alike is FlashCheckBench's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PcsaftParameters.h"
#include "KernelComponents.h"
#include "orvan/streams/StreamTwo.h"

namespace {

using benchkernel::installKernelComponents;

// N2 with 1e-4 of CO2: at 112 K near N2's saturation pressure its feed has a gas and a
// liquid root.
const std::vector<double> nitrogenCo2 = {1e-4, 0, 0, 0.9999, 0};
struct State {
  const std::vector<double>* z;
  double P, T;
};

// A fresh PC-SAFT stream of the state's feed at its P and T, PT, its flash set up and not
// yet solved.
std::unique_ptr<StreamVlTx> fresh(const State& state) {
  std::unique_ptr<Node> node(NodeFactory().create("StreamPcsaftLiquidVapor",
                                                  Orvan::Persistency::Defaults("S", "bench"), 0,
                                                  nullptr, nullptr, nullptr));
  std::unique_ptr<StreamVlTx> s(dynamic_cast<StreamVlTx*>(node.release()));
  s->P = Value(state.P, "Pa");
  s->T = Value(state.T, "K");
  auto& t = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase);
  t.ndot = Value(0.001, "kmol/s");
  for (std::size_t i = 0; i < state.z->size(); ++i) t.x[i] = Value((*state.z)[i]);
  s->setFlash(Orvan::Utility::FlashMode::PT);
  return s;
}

// The flash a fresh stream makes (its estimate, the ideal solve that starts the real one,
// the Newton flash), judged or plain.
int flash(StreamVlTx& s, bool judged) {
  s.estimate(s.P, s.T);
  s.precompute_isIdeal();
  return judged ? s.solveFlash(false, false) : s.FlashVlTx::solveFlash(false, false);
}

// Nearly pure N2 at 112 K: the split where the gas condenses a liquid of its own kind
// (vapour fraction 0.994810) and the liquid at 1.66 MPa, found by the trial phases from the
// feed's other root. The Newton flash alone ends on the gas at both (the reference: what
// the judge's stability tests and restarts cost over it); the judged end is checked first.
const State coldStates[] = {{&nitrogenCo2, 1.629e6, 112.0}, {&nitrogenCo2, 1.66e6, 112.0}};
const double coldAlfa[] = {0.994810, 0.0};

void EosColdTraceFlash(benchmark::State& st) {
  const std::size_t k = static_cast<std::size_t>(st.range(0));
  const bool judged = st.range(1) != 0;
  installKernelComponents();
  const State& state = coldStates[k];
  {
    auto s = fresh(state);
    const int code = flash(*s, true);
    if (code != 0 || std::fabs(s->flashAlfa().toDouble() - coldAlfa[k]) > 1e-5) {
      std::fprintf(stderr, "cold N2 at %g Pa: judged (%d, %.9g), expected %.6f\n",
                   state.P, code, s->flashAlfa().toDouble(), coldAlfa[k]);
      std::exit(1);
    }
  }
  for (auto _ : st) {
    st.PauseTiming();
    auto s = fresh(state);
    st.ResumeTiming();
    benchmark::DoNotOptimize(flash(*s, judged));
    st.PauseTiming();
    s.reset();
    st.ResumeTiming();
  }
}

}  // namespace

BENCHMARK(EosColdTraceFlash)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"state", "judged"})
    ->Unit(benchmark::kMicrosecond);
