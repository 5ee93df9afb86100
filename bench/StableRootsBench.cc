// The root scan of the two-phase equation-of-state streams' split check:
// EosInterface::stableRoots over the reduced density of a Peng-Robinson mixture (methane,
// ethane, propane, CO2, N2) at 200 K and 20 bar, where it has a gas and a liquid root, and
// at 120 K and 1 bar, where the liquid lies at b/v near 0.95. "StableRoots" is the model's
// scan; "StableRootsHand" finds the same two roots from the cubic in Z solved in closed form
// on plain doubles (the least any scan can cost). Both answers are compared before the timing.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/PhaseCubic.h"
#include "orvan/value/Value.h"

namespace {

const std::vector<double> feed = {0.5, 0.15, 0.25, 0.05, 0.05};
struct State {
  double T, P;
} const states[] = {{200.0, 20e5}, {120.0, 1e5}};

void fillComponents() {
  if (NCOMPONENTS == 5 && components[2]->name() == "propaneSR") return;
  components.clear();
  components.addcomp(new purecomps::methane("methaneSR"));
  components.addcomp(new purecomps::ethane("ethaneSR"));
  components.addcomp(new purecomps::propane("propaneSR"));
  components.addcomp(new purecomps::CO2("CO2SR", false));
  components.addcomp(new purecomps::N2("N2SR", false));
}

// Vector is a view: the values live here.
const std::vector<Value>& feedValues() {
  static const std::vector<Value> x(feed.begin(), feed.end());
  return x;
}

// Peng-Robinson with no interaction parameters: the gas and liquid roots as b/v = B/Z.
std::vector<double> handRoots(double T, double P) {
  constexpr double R = 8314.4;
  const double kappa0 = 0.37464, kappa1 = 1.54226, kappa2 = -0.26992;
  std::vector<double> a, b;
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const double Tc = components[i]->Tc().toDouble(), Pc = components[i]->Pc().toDouble();
    const double w = components[i]->omega().toDouble();
    const double k = kappa0 + kappa1 * w + kappa2 * w * w;
    const double s = 1.0 + k * (1.0 - std::sqrt(T / Tc));
    a.push_back(0.4572355289 * R * R * Tc * Tc / Pc * s * s);
    b.push_back(0.0777960739 * R * Tc / Pc);
  }
  double am = 0.0, bm = 0.0;
  for (std::size_t i = 0; i < feed.size(); ++i) {
    bm += feed[i] * b[i];
    for (std::size_t j = 0; j < feed.size(); ++j) am += feed[i] * feed[j] * std::sqrt(a[i] * a[j]);
  }
  const double A = am * P / (R * T * R * T), B = bm * P / (R * T);
  // Z^3 + c2 Z^2 + c1 Z + c0 = 0, by the trigonometric form where it has three roots.
  const double c2 = B - 1.0, c1 = A - 3.0 * B * B - 2.0 * B, c0 = B * B * B + B * B - A * B;
  const double p = c1 - c2 * c2 / 3.0, q = 2.0 * c2 * c2 * c2 / 27.0 - c2 * c1 / 3.0 + c0;
  const double disc = q * q / 4.0 + p * p * p / 27.0;
  std::vector<double> roots;
  if (disc > 0.0) {
    const double u = std::cbrt(-q / 2.0 + std::sqrt(disc)), v = std::cbrt(-q / 2.0 - std::sqrt(disc));
    roots.push_back(B / (u + v - c2 / 3.0));
  } else {
    const double r = 2.0 * std::sqrt(-p / 3.0);
    const double phi = std::acos(3.0 * q / (p * r));
    const double z1 = r * std::cos(phi / 3.0) - c2 / 3.0;
    const double z3 = r * std::cos(phi / 3.0 + 2.0 * M_PI / 3.0) - c2 / 3.0;
    roots.push_back(B / z1);
    if (z3 > B) roots.push_back(B / z3);
  }
  return roots;
}

void checkOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  Phase::Eos<Phase::EosCubic::PengRobinson> model;
  for (const State& s : states) {
    const std::vector<double> lib = model.stableRoots(s.P, s.T, Vector(feedValues()));
    const std::vector<double> hand = handRoots(s.T, s.P);
    if (lib.empty() || std::fabs(lib.back() - hand.back()) > 1e-8 * hand.back()) {
      std::fprintf(stderr, "stableRoots at %g K: %zu roots, densest %g against %g\n", s.T,
                   lib.size(), lib.empty() ? 0.0 : lib.back(), hand.back());
      std::abort();
    }
  }
}

void StableRoots(benchmark::State& state) {
  fillComponents();
  checkOnce();
  Phase::Eos<Phase::EosCubic::PengRobinson> model;
  const Vector x(feedValues());
  const State& s = states[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(model.stableRoots(s.P, s.T, x));
}

void StableRootsHand(benchmark::State& state) {
  fillComponents();
  const State& s = states[state.range(0)];
  for (auto _ : state) benchmark::DoNotOptimize(handRoots(s.T, s.P));
}

}  // namespace

BENCHMARK(StableRoots)->Arg(0)->Arg(1)->ArgName("cold");
BENCHMARK(StableRootsHand)->Arg(0)->Arg(1)->ArgName("cold");
