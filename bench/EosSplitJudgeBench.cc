// The equation-of-state two-phase flashes ("StreamPengRobinsonLiquidVapor",
// "StreamPcsaftLiquidVapor", "StreamGerg2004LiquidVapor"), PT and PH, each on a fresh stream
// (its estimate, the ideal solve that starts the real one, the Newton flash): "judged"
// through the stream's own solveFlash, which judges the Newton flash's end by the phase
// split at its P and T, against "plain", the same Newton flash without the judge (the flash
// layer's solveFlash). The states (see states) are where the Newton flash alone ends on the
// state the judge accepts; both ends are checked to agree (T, vapour fraction) before the
// timing. The stream's construction is not timed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/H2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/argon.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/helium.h"
#include "orvan/components/purecomps/ibutane.h"
#include "orvan/components/purecomps/ipentane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/nheptane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/noctane.h"
#include "orvan/components/purecomps/pentane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/streams/StreamTwo.h"

namespace {

// The kernel's five components, and GERG-2004's eighteen in its table order.
void kernelComponents() {
  if (!(NCOMPONENTS == 5 && components[2]->name() == "H2O")) {
    components.clear();
    components.addcomp(new purecomps::CO2("CO2", true));
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::N2("N2", true));
    components.addcomp(new purecomps::O2("O2", true));
  }
  // Gross and Sadowski's non-associating parameters (water's without its sites).
  Phase::PcsaftParameters::resize(5);
  Phase::PcsaftParameters::setparameters(0, 2.0729, 2.7852, 169.21);
  Phase::PcsaftParameters::setparameters(1, 1.0, 3.7039, 150.03);
  Phase::PcsaftParameters::setparameters(2, 1.0656, 3.0007, 366.51);
  Phase::PcsaftParameters::setparameters(3, 1.2053, 3.3130, 90.96);
  Phase::PcsaftParameters::setparameters(4, 1.1217, 3.2098, 114.96);
}

void gergComponents() {
  if (NCOMPONENTS == 18 && components[17]->name() == "Ar") return;
  components.clear();
  for (ComponentGeneric* c : std::vector<ComponentGeneric*>{
           new purecomps::methane("CH4"), new purecomps::N2("N2", true),
           new purecomps::CO2("CO2", true), new purecomps::ethane("C2H6"),
           new purecomps::propane("C3H8"), new purecomps::butane("nC4H10"),
           new purecomps::ibutane("iC4H10"), new purecomps::pentane("nC5H12"),
           new purecomps::ipentane("iC5H12"), new purecomps::nhexane("nC6H14"),
           new purecomps::nheptane("nC7H16"), new purecomps::noctane("nC8H18"),
           new purecomps::H2("H2", true), new purecomps::O2("O2", true),
           new purecomps::CO("CO", true), new purecomps::water("H2O"),
           new purecomps::helium("He"), new purecomps::argon("Ar")})
    components.addcomp(c);
}

const std::vector<double> kernelFeed = {0.34, 0.6, 0.058, 0.001, 0.001};
const std::vector<double> co2Methane = {0.7, 0.3, 0, 0, 0};
// N2 with 1e-4 of CO2: at 112 K near N2's saturation pressure its feed has a gas and a
// liquid root.
const std::vector<double> nitrogenCo2 = {1e-4, 0, 0, 0.9999, 0};
// Methane 0.80, ethane 0.08, propane 0.06, n-butane 0.04, n-pentane 0.02.
const std::vector<double> richGas = {0.80, 0, 0, 0.08, 0.06, 0.04, 0, 0.02, 0, 0,
                                     0,    0, 0, 0,    0,    0,    0, 0};

struct State {
  const char* type;
  bool gerg;
  const std::vector<double>* z;
  double P, T;
};
// Per type a state of two phases and one of one phase, where the Newton flash alone ends on
// the state the judge accepts.
const State states[] = {
    {"StreamPengRobinsonLiquidVapor", false, &kernelFeed, 6.5e5, 300.0},
    {"StreamPengRobinsonLiquidVapor", false, &kernelFeed, 6.5e5, 350.0},
    {"StreamPcsaftLiquidVapor", false, &co2Methane, 10e5, 200.0},
    {"StreamPcsaftLiquidVapor", false, &co2Methane, 10e5, 240.0},
    {"StreamGerg2004LiquidVapor", true, &richGas, 30e5, 250.0},
    {"StreamGerg2004LiquidVapor", true, &richGas, 30e5, 320.0},
};

// A fresh stream of the state's type and feed at its P and at T, H given, in mode, its flash
// set up and not yet solved.
std::unique_ptr<StreamVlTx> fresh(const State& state, double T, const char* mode, double H) {
  const char* type = state.type;
  std::unique_ptr<Node> node(NodeFactory().create(
      type, Orvan::Persistency::Defaults("S", "bench"), 0, nullptr, nullptr, nullptr));
  auto* s = dynamic_cast<StreamVlTx*>(node.release());
  if (s == nullptr) {
    std::fprintf(stderr, "%s is no equation-of-state two-phase stream\n", type);
    std::exit(1);
  }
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

// The flash a fresh stream makes (its estimate, the ideal solve that starts the real one,
// the Newton flash), judged or plain.
int flash(StreamVlTx& s, bool judged) {
  s.estimate(s.P, s.T);
  s.precompute_isIdeal();
  return judged ? s.solveFlash(false, false) : s.FlashVlTx::solveFlash(false, false);
}

struct Case {
  const State* state;
  const char* mode;
  double T0, H;
  std::unique_ptr<StreamVlTx> make() const { return fresh(*state, T0, mode, H); }
};

// PT at the state, or PH on its enthalpy from 5 K above.
Case prepare(const State& state, bool ph) {
  if (state.gerg)
    gergComponents();
  else
    kernelComponents();
  if (!ph) return {&state, "PT", state.T, 0.0};
  auto pt = fresh(state, state.T, "PT", 0.0);
  pt->go(Calculatable::sequential, 0);
  if (!pt->errors.value.empty()) {
    std::fprintf(stderr, "%s PT at %g K: %s\n", state.type, state.T,
                 pt->errors.value.front().c_str());
    std::exit(1);
  }
  const double H = dynamic_cast<Phase::MassMolarProperties&>(*pt->Tphase).H.toDouble();
  return {&state, "PH", state.T + 5.0, H};
}

// Both ends agree before the timing.
void check(const Case& c, double T) {
  auto one = c.make();
  const int a = flash(*one, true);
  auto two = c.make();
  const int b = flash(*two, false);
  const double Ta = one->Temperature().toDouble(), alfaA = one->flashAlfa().toDouble();
  const double Tb = two->Temperature().toDouble(), alfaB = two->flashAlfa().toDouble();
  if (a != 0 || b != 0 || std::fabs(Ta - T) > 1e-4 || std::fabs(Tb - T) > 1e-4 ||
      std::fabs(alfaA - alfaB) > 1e-6) {
    std::fprintf(stderr, "%s %s: judged (%d, %.9g K, %.9g) and plain (%d, %.9g K, %.9g) differ\n",
                 c.state->type, c.mode, a, Ta, alfaA, b, Tb, alfaB);
    std::exit(1);
  }
}

void EosTwoPhaseFlash(benchmark::State& st) {
  const State& state = states[st.range(0)];
  const bool ph = st.range(1) != 0;
  const bool judged = st.range(2) != 0;
  const Case c = prepare(state, ph);
  check(c, state.T);
  double alfa = 0.0;
  for (auto _ : st) {
    st.PauseTiming();
    auto s = c.make();
    st.ResumeTiming();
    benchmark::DoNotOptimize(flash(*s, judged));
    st.PauseTiming();
    alfa = s->flashAlfa().toDouble();
    s.reset();
    st.ResumeTiming();
  }
  st.counters["alfa"] = alfa;
}

// Nearly pure N2 at 112 K: the split where the gas condenses a liquid of its own kind
// (vapour fraction 0.994810) and the liquid at 1.66 MPa, found by the trial phases from the
// feed's other root. The Newton flash alone ends on the gas at both (the reference: what
// the judge's stability tests and restarts cost over it); the judged end is checked first.
const State coldStates[] = {
    {"StreamPcsaftLiquidVapor", false, &nitrogenCo2, 1.629e6, 112.0},
    {"StreamPcsaftLiquidVapor", false, &nitrogenCo2, 1.66e6, 112.0},
};
const double coldAlfa[] = {0.994810, 0.0};

void EosColdTraceFlash(benchmark::State& st) {
  const std::size_t k = static_cast<std::size_t>(st.range(0));
  const bool judged = st.range(1) != 0;
  const Case c = prepare(coldStates[k], false);
  {
    auto s = c.make();
    const int code = flash(*s, true);
    if (code != 0 || std::fabs(s->flashAlfa().toDouble() - coldAlfa[k]) > 1e-5) {
      std::fprintf(stderr, "cold N2 at %g Pa: judged (%d, %.9g), expected %.6f\n",
                   coldStates[k].P, code, s->flashAlfa().toDouble(), coldAlfa[k]);
      std::exit(1);
    }
  }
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

BENCHMARK(EosColdTraceFlash)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"state", "judged"})
    ->Unit(benchmark::kMicrosecond);

// state: the index into states (PR 0-1, PC-SAFT 2-3, GERG-2004 4-5, two phases first); ph:
// 0 PT, 1 PH; judged: 1 the stream's flash, 0 the Newton flash alone.
BENCHMARK(EosTwoPhaseFlash)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1}, {0, 1}})
    ->ArgNames({"state", "ph", "judged"})
    ->Unit(benchmark::kMicrosecond);
