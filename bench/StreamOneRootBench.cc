// A PS and a PH flash of the one-phase ideal liquid ("StreamLiquid") of the kernel's five
// components holding air (N2 0.79, O2 0.21) at 9.31 bar and 450 K, each started 20 K below
// its state: the stream's flash, which judges the root it finds (one residual evaluation a
// step above it and one back at it; for a preset's liquid a scan of H or S along T over the
// steps where a component present can fall, kept per stream for its P and composition),
// against the same Newton solve without the check (Flash::solveFlash called directly).
// LiquidFlashChecked flashes the same state again, the scan kept; LiquidFlashCheckedFresh
// changes the composition by 1e-12 each time, so every flash judges anew. All reach the
// state before the timing. The Process* cases do the same for two process liquids (second
// argument): water 0.6 / methanol 0.4 at 1.5 bar and 330 K, and n-hexane 0.5 / n-decane 0.5
// at 5 bar and 360 K, whose correlations rise with T where the air's entropy falls. The
// LiquidPt* cases flash each of the three PT, with and without the check that a PT state's
// H and S rise with T there; LiquidSolidPt* flash the air PT alike in the ideal liquid beside
// an inert solid ("StreamIdealLiquidSolid", no solid present), which runs the same check.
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
#include "orvan/components/purecomps/methanol.h"
#include "orvan/components/purecomps/ndecane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/StreamOne.h"
#include "orvan/streams/StreamOneSolid.h"
#include "orvan/utility/Enumerations.h"

namespace {

// A liquid at (P, T) of the components made, started at start.
struct Fluid {
  const char* names;  // the component list, by name and kind
  double P, T, start;
  std::vector<double> x;
};

const Fluid air = {"CO2;CH4;H2O;N2;O2", 9.31e5, 450.0, 430.0, {0.0, 0.0, 0.0, 0.79, 0.21}};
const Fluid process[] = {
    {"H2O;CH3OH", 1.5e5, 330.0, 310.0, {0.6, 0.4}},
    {"C6;C10", 5e5, 360.0, 340.0, {0.5, 0.5}},
};

void install(const Fluid& f) {
  if (components.compnames() == f.names) return;
  components.clear();
  const std::string names = f.names;
  if (names == air.names) {
    components.addcomp(new purecomps::CO2("CO2", true));
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::N2("N2", true));
    components.addcomp(new purecomps::O2("O2", true));
  } else if (names == process[0].names) {
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::methanol("CH3OH"));
  } else {
    components.addcomp(new purecomps::nhexane("C6"));
    components.addcomp(new purecomps::ndecane("C10"));
  }
}

// The liquid at (P, T) in a stream of the type, then switched to the mode on its own H and S.
template <class S = StreamOne>
std::unique_ptr<S> liquid(const Fluid& f, Orvan::Utility::FlashMode mode,
                          const char* type = "StreamLiquid") {
  install(f);
  std::unique_ptr<Node> node(NodeFactory().create(type,
                                                  Orvan::Persistency::Defaults("L", "bench"),
                                                  0xffffffffu, nullptr, nullptr, nullptr));
  std::unique_ptr<S> s(dynamic_cast<S*>(node.release()));
  s->P = Value(f.P, "Pa");
  s->T = Value(f.T, "K");
  auto& total = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase);
  total.ndot = Value(0.01, "kmol/s");
  for (std::size_t i = 0; i < f.x.size(); ++i) total.x[i] = Value(f.x[i]);
  s->flowoption = std::string("Nx");
  s->setFlash(Orvan::Utility::FlashMode::PT);
  s->go(Calculatable::sequential, 0);
  s->setFlash(mode);
  return s;
}

template <class S = StreamOne>
void solveIn(benchmark::State& st, const Fluid& f, Orvan::Utility::FlashMode mode, bool checked,
             bool fresh = false, const char* type = "StreamLiquid") {
  auto s = liquid<S>(f, mode, type);
  auto& x = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase).x;
  // The component nudged: the first present one.
  std::size_t nudged = 0;
  while (f.x[nudged] == 0.0) ++nudged;
  const double x0 = x[nudged].toDouble();
  bool other = false;
  auto run = [&] {
    if (fresh) {
      // Another composition each time, 1e-12 apart: the stream judges anew.
      other = !other;
      x[nudged] = Value(other ? x0 + 1e-12 : x0);
    }
    s->estimate(s->P, Value(f.start, "K"));
    return checked ? s->solveFlash(false, false) : s->Flash::solveFlash(false, false);
  };
  if (run() != 0 || std::fabs(s->Temperature().toDouble() - f.T) > 1e-6) {
    std::fprintf(stderr, "the liquid's flash did not come back to %g K: %.9g\n", f.T,
                 s->Temperature().toDouble());
    std::exit(1);
  }
  for (auto _ : st) benchmark::DoNotOptimize(run());
}

void solve(benchmark::State& st, const Fluid& f, bool checked, bool fresh = false) {
  using Orvan::Utility::FlashMode;
  solveIn(st, f, st.range(0) == 0 ? FlashMode::PS : FlashMode::PH, checked, fresh);
}

void LiquidFlashChecked(benchmark::State& st) { solve(st, air, true); }
void LiquidFlashCheckedFresh(benchmark::State& st) { solve(st, air, true, true); }
void LiquidFlashUnchecked(benchmark::State& st) { solve(st, air, false); }
void ProcessLiquidFlashChecked(benchmark::State& st) { solve(st, process[st.range(1)], true); }
void ProcessLiquidFlashCheckedFresh(benchmark::State& st) {
  solve(st, process[st.range(1)], true, true);
}
void ProcessLiquidFlashUnchecked(benchmark::State& st) { solve(st, process[st.range(1)], false); }
// PT, where the check asks whether H and S rise at T only where a component present can
// fall there: fluid 0 the air, 1 and 2 the process liquids.
const Fluid& ptFluid(benchmark::State& st) {
  return st.range(0) == 0 ? air : process[st.range(0) - 1];
}
void LiquidPtChecked(benchmark::State& st) {
  solveIn(st, ptFluid(st), Orvan::Utility::FlashMode::PT, true);
}
void LiquidPtUnchecked(benchmark::State& st) {
  solveIn(st, ptFluid(st), Orvan::Utility::FlashMode::PT, false);
}
void LiquidSolidPtChecked(benchmark::State& st) {
  solveIn<StreamOneSolid>(st, air, Orvan::Utility::FlashMode::PT, true, false,
                          "StreamIdealLiquidSolid");
}
void LiquidSolidPtUnchecked(benchmark::State& st) {
  solveIn<StreamOneSolid>(st, air, Orvan::Utility::FlashMode::PT, false, false,
                          "StreamIdealLiquidSolid");
}

}  // namespace

BENCHMARK(LiquidFlashChecked)->Arg(0)->Arg(1)->ArgName("PH");
BENCHMARK(LiquidFlashCheckedFresh)->Arg(0)->Arg(1)->ArgName("PH");
BENCHMARK(LiquidFlashUnchecked)->Arg(0)->Arg(1)->ArgName("PH");
BENCHMARK(ProcessLiquidFlashChecked)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"PH", "fluid"});
BENCHMARK(ProcessLiquidFlashCheckedFresh)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"PH", "fluid"});
BENCHMARK(ProcessLiquidFlashUnchecked)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"PH", "fluid"});
BENCHMARK(LiquidPtChecked)->DenseRange(0, 2)->ArgName("fluid");
BENCHMARK(LiquidPtUnchecked)->DenseRange(0, 2)->ArgName("fluid");
BENCHMARK(LiquidSolidPtChecked);
BENCHMARK(LiquidSolidPtUnchecked);
