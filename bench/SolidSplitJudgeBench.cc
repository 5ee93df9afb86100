// The solid-bearing equation-of-state flash ("StreamKwongRedlichSoaveLiquidSolidVapor"),
// PT and PH of the kernel's feed on a fresh stream (its estimate, the ideal solve that
// starts the real one, the Newton flash): "judged" through the stream's own solveFlash,
// which checks the densities of the phases present and judges the Newton flash's end by the
// phase split of the fluid at its P and T, against "plain", the same Newton flash without
// either (the flash layer's solveFlash). At 6.5 bar, 300 K (two phases) and 350 K (gas),
// where the Newton flash alone ends on the state the judge accepts; both ends are checked
// to agree (T, vapour fraction) before the timing. The stream's construction is not timed.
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
#include "orvan/streams/StreamTwoSolid.h"

namespace {

void kernelComponents() {
  if (NCOMPONENTS == 5 && components[2]->name() == "H2O") return;
  components.clear();
  components.addcomp(new purecomps::CO2("CO2", true));
  components.addcomp(new purecomps::methane("CH4"));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::O2("O2", true));
}

const std::vector<double> kernelFeed = {0.34, 0.6, 0.058, 0.001, 0.001};
constexpr double P = 6.5e5;
const double temperatures[] = {300.0, 350.0};

// A fresh stream at P and T, H given, in mode, its flash set up and not yet solved.
std::unique_ptr<StreamSolidVlTx> fresh(double T, const char* mode, double H) {
  std::unique_ptr<Node> node(NodeFactory().create("StreamKwongRedlichSoaveLiquidSolidVapor",
                                                  Orvan::Persistency::Defaults("S", "bench"), 0,
                                                  nullptr, nullptr, nullptr));
  auto* s = dynamic_cast<StreamSolidVlTx*>(node.release());
  if (s == nullptr) {
    std::fprintf(stderr, "no solid-bearing equation-of-state stream\n");
    std::exit(1);
  }
  s->P = Value(P, "Pa");
  s->T = Value(T, "K");
  auto& t = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase);
  t.ndot = Value(0.001, "kmol/s");
  for (std::size_t i = 0; i < kernelFeed.size(); ++i) t.x[i] = Value(kernelFeed[i]);
  t.H = Value(H, "J/kmol");
  s->flashoption = std::string(mode);
  s->setFlash(Orvan::Utility::FlashMode(0));
  return std::unique_ptr<StreamSolidVlTx>(s);
}

int flash(StreamSolidVlTx& s, bool judged) {
  s.estimate(s.P, s.T);
  s.precompute_isIdeal();
  return judged ? s.solveFlash(false, false) : s.FlashVlTx::solveFlash(false, false);
}

struct Case {
  const char* mode;
  double T0, H;
  std::unique_ptr<StreamSolidVlTx> make() const { return fresh(T0, mode, H); }
};

// PT at T, or PH on its enthalpy from 5 K above.
Case prepare(double T, bool ph) {
  kernelComponents();
  if (!ph) return {"PT", T, 0.0};
  auto pt = fresh(T, "PT", 0.0);
  pt->go(Calculatable::sequential, 0);
  if (!pt->errors.value.empty()) {
    std::fprintf(stderr, "PT at %g K: %s\n", T, pt->errors.value.front().c_str());
    std::exit(1);
  }
  return {"PH", T + 5.0, dynamic_cast<Phase::MassMolarProperties&>(*pt->Tphase).H.toDouble()};
}

void check(const Case& c, double T) {
  auto one = c.make();
  const int a = flash(*one, true);
  auto two = c.make();
  const int b = flash(*two, false);
  const double Ta = one->Temperature().toDouble(), alfaA = one->flashAlfa().toDouble();
  const double Tb = two->Temperature().toDouble(), alfaB = two->flashAlfa().toDouble();
  if (a != 0 || b != 0 || std::fabs(Ta - T) > 1e-4 || std::fabs(Tb - T) > 1e-4 ||
      std::fabs(alfaA - alfaB) > 1e-6) {
    std::fprintf(stderr, "%s: judged (%d, %.9g K, %.9g) and plain (%d, %.9g K, %.9g) differ\n",
                 c.mode, a, Ta, alfaA, b, Tb, alfaB);
    std::exit(1);
  }
}

void SolidBearingFlash(benchmark::State& st) {
  const double T = temperatures[st.range(0)];
  const bool judged = st.range(2) != 0;
  const Case c = prepare(T, st.range(1) != 0);
  check(c, T);
  for (auto _ : st) {
    st.PauseTiming();
    auto s = c.make();
    st.ResumeTiming();
    benchmark::DoNotOptimize(flash(*s, judged));
    st.PauseTiming();
    s.reset();
    st.ResumeTiming();
  }
}

}  // namespace

// state: 0 two phases (300 K), 1 gas (350 K); ph: 0 PT, 1 PH; judged: 1 the stream's flash,
// 0 the Newton flash alone.
BENCHMARK(SolidBearingFlash)
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->ArgNames({"state", "ph", "judged"})
    ->Unit(benchmark::kMicrosecond);
