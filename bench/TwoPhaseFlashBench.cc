// The PT flash of a "StreamIdealLiquidVapor" stream over the kernel's five components
// (CO2, methane, water, N2, O2) at 6.5 bar and 300 K, where water condenses. "Library"
// estimates the stream's flash and solves it (T, P, alfa with automatic derivatives, the
// ideal K-values refilled at every evaluation); "TwoPhaseHand" solves the same Rachford-Rice
// equation with a Newton loop on doubles over the same ideal K-values, once with the
// K-values computed inside each solve ("kvli:1"), once given ("kvli:0"). Both answers are
// compared before the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "orvan/components/ComponentGeneric.h"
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

const std::vector<double> feed = {0.34, 0.6, 0.058, 0.001, 0.001};
constexpr double P = 6.5e5;
constexpr double T = 300.0;

void fillComponents() {
  if (NCOMPONENTS == 5 && components[2]->name() == "H2O") return;
  components.clear();
  components.addcomp(new purecomps::CO2("CO2", true));
  components.addcomp(new purecomps::methane("CH4"));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::O2("O2", true));
}

// The state is built once: a reference that looked its unit texts up at every solve would
// pay for something the library's flash does not.
std::vector<double> idealK() {
  static const Value temperature(T, "K");
  static const Value pressure(P, "Pa");
  std::vector<double> K;
  K.reserve(static_cast<std::size_t>(NCOMPONENTS));
  for (int i = 0; i < NCOMPONENTS; ++i)
    K.push_back(components[i]->kvli(temperature, pressure).toDouble());
  return K;
}

// Newton on f(a) = sum z_i (K_i - 1) / (1 + a (K_i - 1)) from the middle of the window; f
// falls with a, so a step that leaves the bracket is replaced by bisection.
double rachfordRiceNewton(const std::vector<double>& z, const std::vector<double>& K) {
  double lo = 0.0, hi = 1.0;
  for (std::size_t i = 0; i < z.size(); ++i) {
    const double d = K[i] - 1.0;
    if (K[i] < 1.0)
      hi = std::min(hi, (z[i] - 1.0) / d);
    else
      lo = std::max(lo, (K[i] * z[i] - 1.0) / d);
  }
  double a = 0.5 * (lo + hi);
  for (int n = 0; n < 50; ++n) {
    double f = 0.0, df = 0.0;
    for (std::size_t i = 0; i < z.size(); ++i) {
      const double d = K[i] - 1.0;
      const double den = 1.0 + a * d;
      f += z[i] * d / den;
      df -= z[i] * d * d / (den * den);
    }
    (f > 0.0 ? lo : hi) = a;
    double next = a - f / df;
    if (!(next > lo && next < hi)) next = 0.5 * (lo + hi);
    const double step = next - a;
    a = next;
    if (std::fabs(step) < 1e-13) break;
  }
  return a;
}

std::unique_ptr<StreamVlT> makeStream() {
  std::unique_ptr<Node> node(NodeFactory().create("StreamIdealLiquidVapor",
                                                  Orvan::Persistency::Defaults("S", "bench"), 0,
                                                  nullptr, nullptr, nullptr));
  auto* s = dynamic_cast<StreamVlT*>(node.release());
  s->P = Value(P, "Pa");
  s->T = Value(T, "K");
  auto& t = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase);
  t.ndot = Value(0.001, "kmol/s");
  for (std::size_t i = 0; i < feed.size(); ++i) t.x[i] = Value(feed[i]);
  s->go(Calculatable::sequential, 0);
  return std::unique_ptr<StreamVlT>(s);
}

void checkAgreement() {
  static bool checked = false;
  if (checked) return;
  checked = true;
  auto s = makeStream();
  const double hand = rachfordRiceNewton(feed, idealK());
  const double library = s->Vphase->fraction.toDouble();
  if (!s->errors.value.empty() || std::fabs(hand - library) > 1e-7) {
    std::fprintf(stderr, "flash disagrees: library %.12g hand %.12g\n", library, hand);
    std::exit(1);
  }
}

void TwoPhaseLibrary(benchmark::State& st) {
  fillComponents();
  checkAgreement();
  auto s = makeStream();
  for (auto _ : st) {
    s->estimate(s->P, s->T);
    benchmark::DoNotOptimize(s->solveFlash(false, false));
    benchmark::DoNotOptimize(s->flashAlfa().toDouble());
  }
  st.counters["iterations"] = s->niter();
}

void TwoPhaseHand(benchmark::State& st) {
  fillComponents();
  checkAgreement();
  const bool withKvalues = st.range(0) != 0;
  const std::vector<double> given = idealK();
  for (auto _ : st) {
    const std::vector<double> K = withKvalues ? idealK() : given;
    benchmark::DoNotOptimize(rachfordRiceNewton(feed, K));
  }
}

}  // namespace

BENCHMARK(TwoPhaseLibrary);
BENCHMARK(TwoPhaseHand)->Arg(0)->Arg(1)->ArgName("kvli");
