// Two checks at the end of a "StreamPcsaftLiquidVapor" PH flash, each timed as "flash", the
// stream's whole flash on a fresh stream (its estimate, the ideal solve that starts the real
// one, the Newton flash, the split's judge and the checks), against "check", the check alone
// on the converged stream; the flash without the check takes flash - check. Each PH starts
// 5 K above its PT state and must come back to it; the stream's construction is not timed.
//
// PcsaftKindCheck: whether a lone root of the other kind (liquid or vapour) meets the
// specification too. A gas where one evaluation of the other kind settles it (CO2/CH4 70/30
// at 10 bar and 240 K), a liquid the same way (CO2 at 50 MPa and 350 K), and a vapour above
// the critical pressure where the check solves for the liquid's temperature and judges the
// split there (CO2 at 10 MPa and 500 K).
//
// PcsaftDewCheck: whether a split below the feed's dew point and a lone liquid above it both
// meet the specification. CH4/C2H6/n-hexane/CO2 with a trace of n-heptane: a split whose
// vapour is light (6 MPa, 300 K) and a dense liquid (14 MPa, 300 K), each settled by its
// density, and the dense fluid above the dew point at 14 MPa (380 K), where the check looks
// through the splits below it.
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
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/nheptane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PcsaftParameters.h"
#include "KernelComponents.h"
#include "orvan/streams/StreamTwo.h"

namespace {

struct Parameters {
  double m, sigma, epsilon;
};

void setParameters(const std::vector<Parameters>& p) {
  Phase::PcsaftParameters::resize(static_cast<int>(p.size()));
  for (std::size_t i = 0; i < p.size(); ++i)
    Phase::PcsaftParameters::setparameters(static_cast<int>(i), p[i].m, p[i].sigma,
                                           p[i].epsilon);
}

void kernelComponents() { benchkernel::installKernelComponents(); }

void gasComponents() {
  if (!(NCOMPONENTS == 5 && components[1]->name() == "C2H6")) {
    components.clear();
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::ethane("C2H6"));
    components.addcomp(new purecomps::nhexane("nC6"));
    components.addcomp(new purecomps::CO2("CO2", true));
    components.addcomp(new purecomps::nheptane("nC7"));
  }
  setParameters({{1.0, 3.7039, 150.03},
                 {1.6069, 3.5206, 191.42},
                 {3.0576, 3.7983, 236.77},
                 {2.0729, 2.7852, 169.21},
                 {3.4831, 3.8049, 238.40}});
}

const std::vector<double> co2 = {1, 0, 0, 0, 0};
const std::vector<double> co2Methane = {0.7, 0.3, 0, 0, 0};
const std::vector<double> gas = {0.41942, 0.24205, 0.15333, 0.18520, 1e-8};

struct State {
  void (*setup)();
  const std::vector<double>* z;
  double P, T;
};
const State kindStates[] = {{kernelComponents, &co2Methane, 10e5, 240.0},
                            {kernelComponents, &co2, 50e6, 350.0},
                            {kernelComponents, &co2, 10e6, 500.0}};
const State dewStates[] = {{gasComponents, &gas, 6e6, 300.0},
                           {gasComponents, &gas, 14e6, 300.0},
                           {gasComponents, &gas, 14e6, 380.0}};

std::unique_ptr<StreamVlTx> fresh(const State& state, double T, const char* mode, double H) {
  std::unique_ptr<Node> node(NodeFactory().create("StreamPcsaftLiquidVapor",
                                                  Orvan::Persistency::Defaults("S", "bench"), 0,
                                                  nullptr, nullptr, nullptr));
  auto* s = dynamic_cast<StreamVlTx*>(node.release());
  if (s == nullptr) std::exit(1);
  s->P = Value(state.P, "Pa");
  s->T = Value(T, "K");
  auto& t = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase);
  t.ndot = Value(0.001, "kmol/s");
  for (std::size_t i = 0; i < state.z->size(); ++i) t.x[i] = Value((*state.z)[i]);
  t.H = Value(H, "J/kmol");
  s->flashoption = std::string(mode);
  s->setFlash(Orvan::Utility::FlashMode(0));
  return std::unique_ptr<StreamVlTx>(s);
}

int flash(StreamVlTx& s) {
  s.estimate(s.P, s.T);
  s.precompute_isIdeal();
  return s.solveFlash(false, false);
}

// The PT state's enthalpy; the PH from 5 K above must come back to it.
double prepared(const State& state) {
  state.setup();
  auto pt = fresh(state, state.T, "PT", 0.0);
  pt->go(Calculatable::sequential, 0);
  const double H = dynamic_cast<Phase::MassMolarProperties&>(*pt->Tphase).H.toDouble();
  auto ph = fresh(state, state.T + 5.0, "PH", H);
  const int code = flash(*ph);
  if (!pt->errors.value.empty() || code != 0 ||
      std::fabs(ph->Temperature().toDouble() - state.T) > 1e-4) {
    std::fprintf(stderr, "PC-SAFT PH at %g Pa, %g K does not come back (%d, %.9g K)\n", state.P,
                 state.T, code, ph->Temperature().toDouble());
    std::exit(1);
  }
  return H;
}

template <StreamVlTx::Check check>
void timed(benchmark::State& st, const State& state) {
  const bool checkAlone = st.range(1) != 0;
  const double H = prepared(state);
  if (checkAlone) {
    auto s = fresh(state, state.T + 5.0, "PH", H);
    flash(*s);
    for (auto _ : st) benchmark::DoNotOptimize(s->check(check));
    if (s->check(check) || std::fabs(s->Temperature().toDouble() - state.T) > 1e-4)
      st.SkipWithError("the check refused a state met once or moved it");
    return;
  }
  for (auto _ : st) {
    st.PauseTiming();
    auto s = fresh(state, state.T + 5.0, "PH", H);
    st.ResumeTiming();
    benchmark::DoNotOptimize(flash(*s));
    st.PauseTiming();
    s.reset();
    st.ResumeTiming();
  }
}

void PcsaftKindCheck(benchmark::State& st) {
  timed<StreamVlTx::Check::otherKind>(st, kindStates[st.range(0)]);
}

void PcsaftDewCheck(benchmark::State& st) {
  timed<StreamVlTx::Check::metBesideSplit>(st, dewStates[st.range(0)]);
}

}  // namespace

// state: 0 gas, 1 liquid, 2 vapour above the critical pressure; check: 0 the whole flash,
// 1 the check alone.
BENCHMARK(PcsaftKindCheck)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"state", "check"})
    ->Unit(benchmark::kMicrosecond);

// state: 0 a split with a light vapour, 1 a dense liquid, 2 the dense fluid above the dew
// point; check: 0 the whole flash, 1 the check alone.
BENCHMARK(PcsaftDewCheck)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"state", "check"})
    ->Unit(benchmark::kMicrosecond);
