// "FlashDrum" on the kernel's five components (CO2, methane, water, N2, O2): an inlet at
// 6.5 bar and 310 K flashed to 6.5 bar and 300 K, where water condenses, by the drum in the
// configurations "PT" and "PH" (the duty of the PT case), against the outlet stream's own
// flash at the same specification. The drum and the stream agree on the outlet temperature
// and vapour fraction before the timing. Each timed drum calculation gathers the inlet,
// applies the (empty) reactions, runs the unit's own Newton solve and fills its variables.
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
#include "orvan/phases/Mass.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/utility/Enumerations.h"

namespace {

const std::vector<double> feed = {0.34, 0.6, 0.058, 0.001, 0.001};
constexpr double P = 6.5e5;

void fillComponents() {
  if (NCOMPONENTS == 5 && components[2]->name() == "H2O") return;
  components.clear();
  components.addcomp(new purecomps::CO2("CO2", true));
  components.addcomp(new purecomps::methane("CH4"));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::O2("O2", true));
}

template <class T>
std::unique_ptr<T> make(const std::string& type, const std::string& tag) {
  std::unique_ptr<Node> node(NodeFactory().create(type, Orvan::Persistency::Defaults(tag, "bench"),
                                                  tag == "D" ? 0 : 0xffffffffu, nullptr, nullptr,
                                                  nullptr));
  return std::unique_ptr<T>(dynamic_cast<T*>(node.release()));
}

Phase::MassMolarProperties& total(Stream& s) {
  return dynamic_cast<Phase::MassMolarProperties&>(*s.Tphase);
}

void setState(Stream& s, double T) {
  s.P = Value(P, "Pa");
  s.T = Value(T, "K");
  total(s).ndot = Value(0.001, "kmol/s");
  for (std::size_t i = 0; i < feed.size(); ++i) total(s).x[i] = Value(feed[i]);
  s.flowoption = std::string("Nx");
  s.setFlash(Orvan::Utility::FlashMode::PT);
  s.go(Calculatable::sequential, 0);
}

struct Case {
  std::unique_ptr<Stream> in, out, reference;
  std::unique_ptr<FlashDrum> drum;
};

// The drum in the configuration, calculated once, and the reference stream at the outlet's
// specification, flashed once; both checked against each other.
Case build(const std::string& option) {
  fillComponents();
  Case c;
  c.in = make<Stream>("StreamIdealLiquidVapor", "IN");
  c.out = make<Stream>("StreamIdealLiquidVapor", "OUT");
  c.reference = make<Stream>("StreamIdealLiquidVapor", "REF");
  c.drum = make<FlashDrum>("FlashDrum", "D");
  setState(*c.in, 310.0);
  setState(*c.reference, 300.0);
  std::string port = "in1";
  c.drum->translate(port);
  c.drum->attach(*c.in, port);
  port = "out1";
  c.drum->translate(port);
  c.drum->attach(*c.out, port);
  c.drum->P = Value(P, "Pa");
  c.drum->T = Value(300.0, "K");
  c.drum->calculate(0);
  if (option == "PH") {
    const Value duty = c.drum->duty;
    c.drum->option = option;
    c.drum->duty = duty;
    c.drum->calculate(0);
    total(*c.reference).H = total(*c.out).H;
    c.reference->setFlash(Orvan::Utility::FlashMode::PH);
    c.reference->go(Calculatable::sequential, 0);
  }
  const double a = c.drum->alfa.toDouble();
  const double b = c.reference->findPhase(Orvan::Utility::PhaseIndex::vapor)->fraction.toDouble();
  if (!c.drum->errors.value.empty() || std::fabs(a - b) > 1e-7 ||
      std::fabs(c.drum->T.toDouble() - c.reference->T.toDouble()) > 1e-5 || !(a > 0.0 && a < 1.0)) {
    std::fprintf(stderr, "%s: drum and stream disagree: alfa %.12g / %.12g, T %.9g / %.9g\n",
                 option.c_str(), a, b, c.drum->T.toDouble(), c.reference->T.toDouble());
    std::exit(1);
  }
  return c;
}

void FlashDrumUnit(benchmark::State& st) {
  const std::string option = st.range(0) == 0 ? "PT" : "PH";
  Case c = build(option);
  for (auto _ : st) {
    c.drum->calculate(0);
    benchmark::DoNotOptimize(c.drum->alfa.toDouble());
  }
  st.counters["NITER"] = c.drum->NITER.value;
}

void FlashDrumStreamAlone(benchmark::State& st) {
  const std::string option = st.range(0) == 0 ? "PT" : "PH";
  Case c = build(option);
  for (auto _ : st) {
    c.reference->go(Calculatable::sequential, 0);
    benchmark::DoNotOptimize(c.reference->T.toDouble());
  }
}

}  // namespace

BENCHMARK(FlashDrumUnit)->Arg(0)->Arg(1)->ArgName("PH");
BENCHMARK(FlashDrumStreamAlone)->Arg(0)->Arg(1)->ArgName("PH");
