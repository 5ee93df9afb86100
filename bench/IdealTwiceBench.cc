// The check at the end of a "StreamIdealLiquidVapor" PH or RT flash of a mixture whether a
// second state meets the specification: "flash", the stream's whole flash on a fresh stream
// (its estimate, the Newton flash and the check), against "check", the check alone on the
// converged stream. The flash without the check takes flash - check. The states: the kernel
// gas at 6.5 bar and 333.15 K in PH, where the extrapolated heats of vaporisation of CH4, N2
// and O2 turn negative inside the two-phase range and the check scans it; the same gas in
// RT, and CH4/N2 50/50 at 5 MPa and 150 K in RT, whose liquids are larger than their gas
// near the bubble pressure, where a bound on the split's density there settles it. Each
// flash starts 5 K above (PH) or at half the pressure (RT) of its PT state and must come back
// to it; the stream's construction is not timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/StreamTwo.h"

namespace {

void kernelComponents() {
  if (!(NCOMPONENTS == 5 && components[2]->name() == "H2O")) {
    components.clear();
    components.addcomp(new purecomps::CO2("CO2", true));
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::N2("N2", true));
    components.addcomp(new purecomps::O2("O2", true));
  }
}

const std::vector<double> kernelGas = {0.34, 0.6, 0.058, 0.001, 0.001};
const std::vector<double> methaneNitrogen = {0, 0.5, 0, 0.5, 0};

struct State {
  const std::vector<double>* z;
  double P, T;
  const char* mode;
};
const State states[] = {{&kernelGas, 6.5e5, 333.15, "PH"},
                        {&kernelGas, 6.5e5, 333.15, "RT"},
                        {&methaneNitrogen, 5e6, 150.0, "RT"}};

std::unique_ptr<StreamVlT> fresh(const State& state, const char* mode, double H, double v) {
  std::unique_ptr<Node> node(NodeFactory().create("StreamIdealLiquidVapor",
                                                  Orvan::Persistency::Defaults("S", "bench"), 0,
                                                  nullptr, nullptr, nullptr));
  auto* s = dynamic_cast<StreamVlT*>(node.release());
  if (s == nullptr) std::exit(1);
  const bool rt = std::string(mode) == "RT", ph = std::string(mode) == "PH";
  s->P = Value(rt ? 0.5 * state.P : state.P, "Pa");
  s->T = Value(ph ? state.T + 5.0 : state.T, "K");
  auto& t = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase);
  t.ndot = Value(0.001, "kmol/s");
  for (std::size_t i = 0; i < state.z->size(); ++i) t.x[i] = Value((*state.z)[i]);
  t.H = Value(H, "J/kmol");
  t.v = Value(v, "m3/kmol");
  s->flashoption = std::string(mode);
  s->setFlash(Orvan::Utility::FlashMode(0));
  return std::unique_ptr<StreamVlT>(s);
}

int flash(StreamVlT& s) {
  s.estimate(s.P, s.T);
  s.precompute_isIdeal();
  return s.solveFlash(false, false);
}

// A fresh stream of the state's mode, flashed once: it must come back to the PT state.
std::unique_ptr<StreamVlT> comesBack(const State& state) {
  kernelComponents();
  auto pt = fresh(state, "PT", 0.0, 0.0);
  pt->P = Value(state.P, "Pa");
  pt->T = Value(state.T, "K");
  pt->go(Calculatable::sequential, 0);
  const auto& t = dynamic_cast<Phase::MassMolarProperties&>(*pt->Tphase);
  auto s = fresh(state, state.mode, t.H.toDouble(), t.v.toDouble());
  const int code = flash(*s);
  if (!pt->errors.value.empty() || code != 0 ||
      std::fabs(s->Temperature().toDouble() - state.T) > 1e-4 ||
      std::fabs(s->Pressure().toDouble() / state.P - 1.0) > 1e-6) {
    std::fprintf(stderr, "ideal %s at %g Pa, %g K does not come back (%d, %.9g K, %.9g Pa)\n",
                 state.mode, state.P, state.T, code, s->Temperature().toDouble(),
                 s->Pressure().toDouble());
    std::exit(1);
  }
  return s;
}

void IdealTwiceCheck(benchmark::State& st) {
  const State& state = states[st.range(0)];
  const bool checkAlone = st.range(1) != 0;
  auto converged = comesBack(state);
  if (checkAlone) {
    constexpr auto twice = StreamVlT::Check::metMoreThanOnce;
    for (auto _ : st) benchmark::DoNotOptimize(converged->check(twice));
    if (converged->check(twice)) st.SkipWithError("the check refused a state met once");
    return;
  }
  const auto& t = dynamic_cast<Phase::MassMolarProperties&>(*converged->Tphase);
  const double H = t.H.toDouble(), v = t.v.toDouble();
  for (auto _ : st) {
    st.PauseTiming();
    auto s = fresh(state, state.mode, H, v);
    st.ResumeTiming();
    benchmark::DoNotOptimize(flash(*s));
    st.PauseTiming();
    s.reset();
    st.ResumeTiming();
  }
}

}  // namespace

// state: 0 kernel gas PH (scanned), 1 kernel gas RT, 2 CH4/N2 RT (bounded); check: 0 the whole
// flash, 1 the check alone.
BENCHMARK(IdealTwiceCheck)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"state", "check"})
    ->Unit(benchmark::kMicrosecond);
