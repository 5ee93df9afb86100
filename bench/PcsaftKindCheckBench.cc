// The check at the end of a "StreamPcsaftLiquidVapor" PH flash whether a lone root of the
// other kind (liquid or vapour) meets the specification too: "flash", the stream's whole
// flash on a fresh stream (its estimate, the ideal solve that starts the real one, the
// Newton flash, the split's judge and the check), against "check", the check alone on the
// converged stream. The flash without the check takes flash - check. The states: a gas where
// one evaluation of the other kind settles it (CO2/CH4 70/30 at 10 bar and 240 K), a
// liquid the same way (CO2 at 50 MPa and 350 K), and a vapour above the critical pressure
// where the check solves for the liquid's temperature and judges the split there (CO2 at
// 10 MPa and 500 K). Each PH starts 5 K above its PT state and must come back to it; the
// stream's construction is not timed.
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
#include "orvan/phases/PcsaftParameters.h"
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
  Phase::PcsaftParameters::resize(5);
  Phase::PcsaftParameters::setparameters(0, 2.0729, 2.7852, 169.21);
  Phase::PcsaftParameters::setparameters(1, 1.0, 3.7039, 150.03);
  Phase::PcsaftParameters::setparameters(2, 1.0656, 3.0007, 366.51);
  Phase::PcsaftParameters::setparameters(3, 1.2053, 3.3130, 90.96);
  Phase::PcsaftParameters::setparameters(4, 1.1217, 3.2098, 114.96);
}

const std::vector<double> co2 = {1, 0, 0, 0, 0};
const std::vector<double> co2Methane = {0.7, 0.3, 0, 0, 0};

struct State {
  const std::vector<double>* z;
  double P, T;
};
const State states[] = {{&co2Methane, 10e5, 240.0}, {&co2, 50e6, 350.0}, {&co2, 10e6, 500.0}};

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
  kernelComponents();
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

void PcsaftKindCheck(benchmark::State& st) {
  const State& state = states[st.range(0)];
  const bool checkAlone = st.range(1) != 0;
  const double H = prepared(state);
  if (checkAlone) {
    auto s = fresh(state, state.T + 5.0, "PH", H);
    flash(*s);
    for (auto _ : st) benchmark::DoNotOptimize(s->refuseOtherKind(0));
    if (s->refuseOtherKind(0) != 0 || std::fabs(s->Temperature().toDouble() - state.T) > 1e-4)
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

}  // namespace

// state: 0 gas, 1 liquid, 2 vapour above the critical pressure; check: 0 the whole flash,
// 1 the check alone.
BENCHMARK(PcsaftKindCheck)
    ->ArgsProduct({{0, 1, 2}, {0, 1}})
    ->ArgNames({"state", "check"})
    ->Unit(benchmark::kMicrosecond);
