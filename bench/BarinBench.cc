// The solid heat route of a three-set Barin-type group: hs, ss and cps at 16 temperatures
// across the three ranges and both extrapolations, with T moving along five dense
// derivative directions. "BarinLibrary" calls RouteHeatSolidBkk on Values; "BarinHand"
// evaluates the same piecewise polynomials on plain doubles in a double loop (temperatures,
// then directions) with the temperature slopes written out by hand, the lower bound for
// the arithmetic. Both give the same numbers (checked to 1e-9 before the timing).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "orvan/components/RouteHeatSolidBkk.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

constexpr int nd = 5;
constexpr double seeds[nd] = {1.0, 0.5, 0.25, 0.125, 0.0625};

struct Set {
  double lo, hi, c[8];
};
const Set sets[3] = {{100, 298.15, {-3.8e8, -5.0e4, -2.0e4, -2.0, 0, 0, 1.0e8, 0}},
                     {298.15, 800, {-4.0e8, -1.0e5, -2.5e4, -4.0, 1.0e-4, 0, 1.0e9, 0}},
                     {800, 1500, {-3.9e8, -2.0e5, -4.0e4, -1.0, 2.0e-5, 1.0e-9, 0, 3.0e10}}};

std::vector<double> temperatures() {
  std::vector<double> t;
  for (int i = 0; i < 16; ++i) t.push_back(60.0 + i * 120.0);  // 60 .. 1860 K
  return t;
}

const RouteHeatSolidBkk& route() {
  static const RouteHeatSolidBkk r([] {
    std::vector<ParameterBkk> v;
    for (const Set& s : sets)
      v.emplace_back(s.lo, s.hi, s.c[0], s.c[1], s.c[2], s.c[3], s.c[4], s.c[5], s.c[6], s.c[7]);
    return v;
  }());
  return r;
}

// h, s, cp and dcp/dT of one set at T by the in-range formulas.
struct Q {
  double h, s, cp, dcp;
};
Q inRange(const double* c, double T) {
  const double A = c[0], B = c[1], C = c[2], D = c[3], E = c[4], F = c[5], G = c[6], H = c[7];
  const double L = std::log(T), iT = 1 / T;
  return {
      A - C * T - D * T * T - 2 * E * T * T * T - 3 * F * T * T * T * T + 2 * G * iT +
          3 * H * iT * iT,
      -B - C * (1 + L) - 2 * D * T - 3 * E * T * T - 4 * F * T * T * T + G * iT * iT +
          2 * H * iT * iT * iT,
      -C - 2 * D * T - 6 * E * T * T - 12 * F * T * T * T - 2 * G * iT * iT - 6 * H * iT * iT * iT,
      -2 * D - 12 * E * T - 36 * F * T * T + 4 * G * iT * iT * iT + 18 * H * iT * iT * iT * iT};
}
Q evaluate(double T) {
  auto extrapolate = [&](const Set& s, double x0) {
    const Q e = inRange(s.c, x0);
    return Q{e.h + (T - x0) * e.cp, e.s + std::log(T / x0) * e.cp, e.cp, 0.0};
  };
  if (T < sets[0].lo) return extrapolate(sets[0], sets[0].lo);
  if (T > sets[2].hi) return extrapolate(sets[2], sets[2].hi);
  for (const Set& s : sets)
    if (s.lo <= T && T <= s.hi) return inRange(s.c, T);
  return {0, 0, 0, 0};
}

// Value and five derivatives of each of h, s, cp.
struct Out {
  double v[3], d[3][nd];
};

void hand(const std::vector<double>& ts, std::vector<Out>& out) {
  for (std::size_t i = 0; i < ts.size(); ++i) {
    const double T = ts[i];
    const Q q = evaluate(T);
    const double slope[3] = {q.cp, q.cp / T, q.dcp};
    out[i].v[0] = q.h;
    out[i].v[1] = q.s;
    out[i].v[2] = q.cp;
    for (int k = 0; k < 3; ++k)
      for (int j = 0; j < nd; ++j) out[i].d[k][j] = slope[k] * seeds[j];
  }
}

// T = t + sum seeds[j]*x_j with x_j the independent variables at 0.
struct Directions {
  Directions() {
    BaseActive::rollContext(nd);
    for (int j = 0; j < nd; ++j) x[j].setActive(j);
  }
  ~Directions() {
    for (int j = 0; j < nd; ++j) x[j].setInactive(j);
    BaseActive::unRollContext();
  }
  Value temperature(double t) const {
    Active a(t);
    for (int j = 0; j < nd; ++j) a += x[j] * seeds[j];
    return Value(a, Value(1, "K").unit());
  }
  Active x[nd];
};

void library(const std::vector<Value>& Ts, std::vector<Out>& out) {
  const RouteHeatSolidBkk& r = route();
  for (std::size_t i = 0; i < Ts.size(); ++i) {
    const Value q[3] = {r.hs(Ts[i], P0), r.ss(Ts[i], P0), r.cps(Ts[i], P0)};
    for (int k = 0; k < 3; ++k) {
      out[i].v[k] = q[k].toDouble();
      for (int j = 0; j < nd; ++j) out[i].d[k][j] = q[k].value().der(j);
    }
  }
}

void check(const std::vector<Out>& a, const std::vector<Out>& b) {
  auto close = [](double x, double y) { return std::fabs(x - y) <= 1e-9 * (std::fabs(y) + 1); };
  for (std::size_t i = 0; i < a.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      bool ok = close(a[i].v[k], b[i].v[k]);
      for (int j = 0; j < nd; ++j) ok = ok && close(a[i].d[k][j], b[i].d[k][j]);
      if (!ok) {
        std::fprintf(stderr, "BarinBench: library and hand-written differ at point %zu, %d\n", i,
                     k);
        std::abort();
      }
    }
}

void BarinLibrary(benchmark::State& state) {
  const std::vector<double> ts = temperatures();
  std::vector<Out> ref(ts.size()), out(ts.size());
  hand(ts, ref);
  Directions dirs;
  std::vector<Value> Ts;
  for (double t : ts) Ts.push_back(dirs.temperature(t));
  library(Ts, out);
  check(out, ref);
  for (auto _ : state) {
    library(Ts, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * ts.size());
}

void BarinHand(benchmark::State& state) {
  std::vector<double> ts = temperatures();
  std::vector<Out> out(ts.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(ts.data());
    hand(ts, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * ts.size());
}

}  // namespace

BENCHMARK(BarinLibrary);
BENCHMARK(BarinHand);
