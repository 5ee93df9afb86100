// One residual evaluation of a two-fluid flash: the Rachford-Rice split (window, clipping,
// x, y and their sums) and the Rachford-Rice residual, with derivatives along three
// directions (T, P, alfa; the K-values carry T and P slopes), for 5 and 20 components.
// "FlashVlSplit" runs FlashVl::calculateSplit + calculateResidualsRrg on Values;
// "HandSplit" is the same formulas written out on plain doubles with three derivative
// slots. Both answers, value and derivatives, are compared before the timing.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/core/Vector.h"
#include "orvan/streams/FlashVl.h"
#include "orvan/value/BaseActive.h"

namespace {

constexpr int directions = 3;  // T, P, alfa

void fillComponents(int n) {
  if (NCOMPONENTS == n && components[0]->name() == "bench0") return;
  components.clear();
  for (int i = 0; i < n; ++i)
    components.addcomp(new purecomps::methane("bench" + std::to_string(i)));
}

// K from 3.2 down to 0.3, z falling gently; both phases present at alfa 0.45.
double kOf(int i, int n) { return 3.2 * std::pow(0.3 / 3.2, double(i) / double(n - 1)); }
double zOf(int i, int n) {
  double s = 0.0;
  for (int j = 0; j < n; ++j) s += 1.0 + 0.1 * j;
  return (1.0 + 0.1 * i) / s;
}
constexpr double alfa0 = 0.45;

// A FlashVl whose stream side does nothing: only the split and its residual are used.
class BenchFlash : public FlashVl {
public:
  const Value& calculateTotalP(const Value&) const override { return Zero; }
  const Value& calculateTotalRho() const override { return Zero; }
  const Value& calculateTotalH() const override { return Zero; }
  const Value& calculateTotalS() const override { return Zero; }
  void prepare_residuals() override {}
  int calculateResidualsEos(std::vector<Value>&, uint32_t) override { return 0; }
  void estimateEos(const Value&, const Value&) override {}
  int calculateResidualsEquilibrium(std::vector<Value>&, uint32_t) override { return 0; }
  std::vector<Value>& K() { return kVL_; }
  Value& alfa() { return alfa_; }
};

struct Dual {
  double v = 0.0;
  std::array<double, directions> d{};
};

// The state of both runs: Values under a pushed context, and the same numbers as Duals.
class SplitSetup {
public:
  explicit SplitSetup(int n) : n_(n) {
    fillComponents(n);
    BaseActive::rollContext(directions);
    flash_ = new BenchFlash;
    for (int i = 0; i < n; ++i) {
      Dual k;
      k.v = kOf(i, n);
      k.d = {0.01 * k.v, -1e-6 * k.v, 0.0};  // dK/dT, dK/dP
      Active a(k.v);
      for (int j = 0; j < directions; ++j) a.setDer(j, k.d[static_cast<std::size_t>(j)]);
      flash_->K()[static_cast<std::size_t>(i)] = Value(a, dimensionlessUnit);
      kd.push_back(k);
      z.push_back(Value(zOf(i, n)));
      zd.push_back(zOf(i, n));
    }
    alfa.v = alfa0;
    alfa.d = {0.0, 0.0, 1.0};
    Active a(alfa0);
    a.setDer(2, 1.0);
    flash_->alfa() = Value(a, dimensionlessUnit);
  }
  ~SplitSetup() {
    delete flash_;
    BaseActive::unRollContext();
  }
  Value library() {
    flash_->calculateSplit(Vector(z));
    return flash_->calculateResidualsRrg();
  }
  Dual hand();

  int n_;
  BenchFlash* flash_;
  std::vector<Value> z;
  std::vector<Dual> kd;
  std::vector<double> zd;
  Dual alfa;
  std::vector<Dual> x, y;
};

// The split and the residual of FlashVl in the PT mode, written out on doubles.
Dual SplitSetup::hand() {
  const std::size_t n = kd.size();
  x.resize(n);
  y.resize(n);
  double amin = 0.0, amax = 1.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double zc = zd[i] < 1.0 ? zd[i] : 1.0;
    if (!(zc > 0.0)) continue;
    const double K = kd[i].v, d = K - 1.0;
    if (K < 1.0) {
      const double c = (zc - 1.0) / d;
      if (c < amax) amax = c;
    } else {
      const double c = (K * zc - 1.0) / d;
      if (c > amin) amin = c;
    }
  }
  if (std::isnan(amin)) amin = 0.0;
  if (std::isnan(amax)) amax = 1.0;
  amax = std::min(std::max(amax, 0.0), 1.0);
  amin = std::min(std::max(amin, 0.0), 1.0);
  if (amax - amin < 2.220446049250313e-12) {
    amin = std::min(amin, amax) - 1.1102230246251565e-12;
    amax = std::max(amax, amin) + 1.1102230246251565e-12;
  }
  Dual zk, kz;
  for (std::size_t i = 0; i < n; ++i) {
    const double zi = zd[i];
    const Dual& K = kd[i];
    if (!(zi > 0.0) || !(K.v > 0.0)) {  // every K is positive here
      x[i] = Dual{};
      y[i] = Dual{};
      continue;
    }
    Dual den;
    den.v = alfa.v * K.v + 1.0 - alfa.v;
    for (int j = 0; j < directions; ++j) den.d[j] = alfa.d[j] * (K.v - 1.0) + alfa.v * K.d[j];
    if ((alfa.v > 0.5 || K.v < 1.0) && den.v < 0.0) {
      den.v = -den.v;
      for (double& dj : den.d) dj = -dj;
    }
    x[i].v = zi / den.v;
    y[i].v = K.v * x[i].v;
    kz.v += K.v * zi;
    zk.v += zi / K.v;
    for (int j = 0; j < directions; ++j) {
      x[i].d[j] = -zi * den.d[j] / (den.v * den.v);
      y[i].d[j] = K.d[j] * x[i].v + K.v * x[i].d[j];
      kz.d[j] += K.d[j] * zi;
      zk.d[j] -= zi * K.d[j] / (K.v * K.v);
    }
  }
  Dual res;
  bool flag = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (!(y[i].v + x[i].v > 0.0)) continue;
    res.v += y[i].v - x[i].v;
    for (int j = 0; j < directions; ++j) res.d[j] += y[i].d[j] - x[i].d[j];
    if (!flag) flag = std::fabs(kd[i].v - 1.0) > 1.4901161193847656e-08;
  }
  if (zk.v <= 1.0 && kz.v > 1.0) {
    res.v -= 1.0 - zk.v;
    for (int j = 0; j < directions; ++j) res.d[j] += zk.d[j];
  } else if (zk.v > 1.0 && kz.v <= 1.0) {
    res.v -= kz.v - 1.0;
    for (int j = 0; j < directions; ++j) res.d[j] -= kz.d[j];
  }
  if (!flag)
    for (int j = 0; j < directions; ++j) res.d[j] += alfa.d[j];
  double corr = 0.0;
  std::array<double, directions> dcorr{};
  if (alfa.v > amax) {
    corr = amax - alfa.v;
    for (int j = 0; j < directions; ++j) dcorr[j] = -alfa.d[j];
  } else if (amin > alfa.v) {
    corr = amin - alfa.v;
    for (int j = 0; j < directions; ++j) dcorr[j] = -alfa.d[j];
  }
  if (corr != 0.0) {
    const double f = 1.0 + std::fabs(res.v);
    res.v += f * corr * corr;
    for (int j = 0; j < directions; ++j) res.d[j] += f * 2.0 * corr * dcorr[j];
  }
  return res;
}

// Aborts the run when the two residuals disagree.
void compare(SplitSetup& s) {
  const Value r = s.library();
  const Dual h = s.hand();
  bool ok = std::fabs(r.toDouble() - h.v) <= 1e-12 * (1.0 + std::fabs(h.v));
  for (int j = 0; j < directions; ++j)
    ok = ok && std::fabs(r.value().der(j) - h.d[static_cast<std::size_t>(j)]) <=
                   1e-10 * (1.0 + std::fabs(h.d[static_cast<std::size_t>(j)]));
  if (!ok) {
    std::fprintf(stderr, "FlashVl split and hand split disagree: %.17g vs %.17g\n", r.toDouble(),
                 h.v);
    std::abort();
  }
}

void FlashVlSplit(benchmark::State& state) {
  SplitSetup s(static_cast<int>(state.range(0)));
  compare(s);
  for (auto _ : state) {
    Value r = s.library();
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(FlashVlSplit)->Arg(5)->Arg(20);

void HandSplit(benchmark::State& state) {
  SplitSetup s(static_cast<int>(state.range(0)));
  compare(s);
  for (auto _ : state) {
    Dual r = s.hand();
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(HandSplit)->Arg(5)->Arg(20);

}  // namespace
