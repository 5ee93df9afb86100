// A PS and a PH flash of the one-phase ideal liquid ("StreamLiquid") of the kernel's five
// components holding air (N2 0.79, O2 0.21) at 9.31 bar and 450 K, each started 20 K below
// its state: the stream's flash, which judges the root it finds (one residual evaluation a
// step above it and one back at it; for a preset's liquid a scan of H or S along T, kept per
// stream for its P and composition), against the same Newton solve without the check
// (Flash::solveFlash called directly). LiquidFlashChecked flashes the same state again, the
// scan kept; LiquidFlashCheckedFresh changes the composition by 1e-12 each time, so every
// flash scans. All reach 450 K before the timing.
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
#include "orvan/streams/StreamOne.h"
#include "orvan/utility/Enumerations.h"

namespace {

constexpr double P = 9.31e5, T = 450.0, start = 430.0;

void airComponents() {
  if (NCOMPONENTS == 5 && components[2]->name() == "H2O") return;
  components.clear();
  components.addcomp(new purecomps::CO2("CO2", true));
  components.addcomp(new purecomps::methane("CH4"));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::O2("O2", true));
}

// The liquid at (P, T), then switched to the mode on its own H and S.
std::unique_ptr<StreamOne> liquid(Orvan::Utility::FlashMode mode) {
  airComponents();
  std::unique_ptr<Node> node(NodeFactory().create("StreamLiquid",
                                                  Orvan::Persistency::Defaults("L", "bench"),
                                                  0xffffffffu, nullptr, nullptr, nullptr));
  std::unique_ptr<StreamOne> s(dynamic_cast<StreamOne*>(node.release()));
  s->P = Value(P, "Pa");
  s->T = Value(T, "K");
  auto& total = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase);
  total.ndot = Value(0.01, "kmol/s");
  const std::vector<double> air = {0.0, 0.0, 0.0, 0.79, 0.21};
  for (std::size_t i = 0; i < air.size(); ++i) total.x[i] = Value(air[i]);
  s->flowoption = std::string("Nx");
  s->setFlash(Orvan::Utility::FlashMode::PT);
  s->go(Calculatable::sequential, 0);
  s->setFlash(mode);
  return s;
}

void solve(benchmark::State& st, bool checked, bool fresh = false) {
  using Orvan::Utility::FlashMode;
  auto s = liquid(st.range(0) == 0 ? FlashMode::PS : FlashMode::PH);
  auto& x = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase).x;
  const double n2 = x[3].toDouble();
  bool other = false;
  auto run = [&] {
    if (fresh) {
      // Another composition each time, 1e-12 apart: the stream scans again.
      other = !other;
      x[3] = Value(other ? n2 + 1e-12 : n2);
    }
    s->estimate(s->P, Value(start, "K"));
    return checked ? s->solveFlash(false, false) : s->Flash::solveFlash(false, false);
  };
  if (run() != 0 || std::fabs(s->Temperature().toDouble() - T) > 1e-6) {
    std::fprintf(stderr, "the liquid's flash did not come back to %g K: %.9g\n", T,
                 s->Temperature().toDouble());
    std::exit(1);
  }
  for (auto _ : st) benchmark::DoNotOptimize(run());
}

void LiquidFlashChecked(benchmark::State& st) { solve(st, true); }
void LiquidFlashCheckedFresh(benchmark::State& st) { solve(st, true, true); }
void LiquidFlashUnchecked(benchmark::State& st) { solve(st, false); }

}  // namespace

BENCHMARK(LiquidFlashChecked)->Arg(0)->Arg(1)->ArgName("PH");
BENCHMARK(LiquidFlashCheckedFresh)->Arg(0)->Arg(1)->ArgName("PH");
BENCHMARK(LiquidFlashUnchecked)->Arg(0)->Arg(1)->ArgName("PH");
