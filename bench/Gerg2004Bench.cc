// The GERG-2004 evaluation of a five-component natural gas (methane 0.85, nitrogen 0.04,
// carbon dioxide 0.03, ethane 0.05, propane 0.03). "Gerg2004Qinit" runs
// Phase::EosGerg2004::Qinit: both Helmholtz parts with their gradients along V, T and the 18
// amounts on derivative records, then P and Z. "Gerg2004Hand" evaluates the residual part
// alone on plain doubles with hand-written derivatives in delta, tau and the mole fractions,
// assembled into the same gradient of N alphar along V, T and the amounts (checked equal to
// the records' to 1e-9 before the timing), the lower bound for that arithmetic. States: the
// gas at 300 K and 5 kmol/m3, a cold dense gas at 220 K and 12 kmol/m3, and a thin gas at
// 350 K and 0.5 kmol/m3; Qinit without outer directions and with rho and T carrying two.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "orvan/core/Vector.h"
#include "orvan/phases/EosGerg2004.h"
#include "orvan/phases/Gerg2004Tables.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

struct State {
  double T, rho;
};
const State states[] = {{300, 5}, {220, 12}, {350, 0.5}};
constexpr int nc = 5;
const double gas[nc] = {0.85, 0.04, 0.03, 0.05, 0.03};

// A term sum with its first derivatives in delta and tau.
struct D {
  double v = 0, d = 0, t = 0;
};

template <class Term>
void addPowers(D& s, const Term& k, double delta, double tau, double e, double de) {
  const double pd = std::pow(delta, k.d), pt = std::pow(tau, k.t);
  const double v = k.n * pd * pt * e;
  s.v += v;
  s.d += v * (k.d / delta + de);
  s.t += v * k.t / tau;
}

D pureSum(const Phase::ComponentPure& c, double delta, double tau) {
  D s;
  for (const auto& k : c.pt) addPowers(s, k, delta, tau, 1, 0);
  for (const auto& k : c.et) {
    const double dc = std::pow(delta, k.c);
    addPowers(s, k, delta, tau, std::exp(-dc), -k.c * dc / delta);
  }
  return s;
}

D departureSum(const Phase::binary& b, double delta, double tau) {
  D s;
  for (const auto& k : b.pt) addPowers(s, k, delta, tau, 1, 0);
  for (const auto& k : b.det) {
    const double e =
        std::exp(-k.eta * (delta - k.epsilon) * (delta - k.epsilon) - k.beta * (delta - k.gamma));
    addPowers(s, k, delta, tau, e, -2 * k.eta * (delta - k.epsilon) - k.beta);
  }
  return s;
}

// Y(x) = sum x_i^2 q_i + sum_{i<j} 2 x_i x_j beta gamma (x_i + x_j)/(beta^2 x_i + x_j) q_ij
// with its derivatives in x.
double reducing(const double* x, bool density, double* dY) {
  double Y = 0;
  for (int i = 0; i < nc; ++i) {
    const double q = density ? 1 / Phase::pcp[i].rhoc : Phase::pcp[i].Tc;
    Y += x[i] * x[i] * q;
    dY[i] = 2 * x[i] * q;
  }
  for (int j = 1; j < nc; ++j)
    for (int i = 0; i < j; ++i) {
      const int p = Phase::f(i, j);
      const double beta = density ? Phase::rp[p].betaV : Phase::rp[p].betaT;
      const double gamma = density ? Phase::rp[p].gammaV : Phase::rp[p].gammaT;
      const double q = 2 * beta * gamma * (density ? Phase::rhocij[p] / 8 : Phase::Tcij[p]);
      const double u = x[i] * x[j] * (x[i] + x[j]), w = beta * beta * x[i] + x[j];
      Y += q * u / w;
      const double ui = x[j] * (2 * x[i] + x[j]), uj = x[i] * (x[i] + 2 * x[j]);
      dY[i] += q * (ui * w - u * beta * beta) / (w * w);
      dY[j] += q * (uj * w - u) / (w * w);
    }
  return Y;
}

// N alphar at (V, T, n) and its gradient along V, T and the amounts (entries 2 + i).
double hand(double V, double T, const double* n, double* grad) {
  double N = 0;
  for (int i = 0; i < nc; ++i) N += n[i];
  double x[nc], dS[nc], dTr[nc];
  for (int i = 0; i < nc; ++i) x[i] = n[i] / N;
  const double S = reducing(x, true, dS), Tr = reducing(x, false, dTr);
  const double rhor = 1 / S, delta = N * S / V, tau = Tr / T;
  D a;
  double dax[nc] = {};
  for (int i = 0; i < nc; ++i) {
    const D p = pureSum(Phase::pcp[i], delta, tau);
    a.v += x[i] * p.v, a.d += x[i] * p.d, a.t += x[i] * p.t;
    dax[i] += p.v;
  }
  for (int j = 1; j < nc; ++j)
    for (int i = 0; i < j; ++i) {
      const Phase::binary& b = Phase::bp[Phase::f(i, j)];
      if (b.pt.empty() && b.det.empty()) continue;
      const D p = departureSum(b, delta, tau);
      const double w = x[i] * x[j] * b.F;
      a.v += w * p.v, a.d += w * p.d, a.t += w * p.t;
      dax[i] += x[j] * b.F * p.v;
      dax[j] += x[i] * b.F * p.v;
    }
  (void)rhor;
  grad[0] = N * a.d * (-delta / V);
  grad[1] = N * a.t * (-tau / T);
  // Along n_k: x_i moves by (delta_ik - x_i)/N, delta = N S(x)/V and tau = Tr(x)/T with it.
  double sx = 0, sS = 0, sT = 0;
  for (int i = 0; i < nc; ++i) sx += x[i] * dax[i], sS += x[i] * dS[i], sT += x[i] * dTr[i];
  for (int k = 0; k < nc; ++k) {
    const double dxS = (dS[k] - sS) / N, dxT = (dTr[k] - sT) / N;
    const double ddelta = S / V + N * dxS / V, dtau = dxT / T;
    grad[2 + k] = a.v + N * (a.d * ddelta + a.t * dtau + (dax[k] - sx) / N);
  }
  return N * a.v;
}

std::vector<Value> composition() {
  std::vector<Value> x(18, Value(0.0));
  for (int i = 0; i < nc; ++i) x[static_cast<std::size_t>(i)] = Value(gas[i]);
  return x;
}

void check(const Phase::EosGerg2004& eos, const State& s) {
  double grad[2 + nc];
  const double v = hand(1 / s.rho, s.T, gas, grad);
  auto same = [](const char* what, double a, double b) {
    if (std::fabs(a - b) > 1e-9 * std::max(1.0, std::fabs(b))) {
      std::fprintf(stderr, "Gerg2004Bench: %s differs: %.15g against %.15g\n", what, a, b);
      std::exit(1);
    }
  };
  same("N alphar", eos.ar().value.val(), v);
  for (int k = 0; k < 2 + nc; ++k) same("gradient", eos.ar().grad[k].val(), grad[k]);
}

// With outer directions (range 1: 2), rho and T carry their own: every number then
// carries the slopes the Newton Jacobian needs as well.
void Gerg2004Qinit(benchmark::State& bench) {
  const int outer = static_cast<int>(bench.range(1));
  BaseActive::rollContext(outer);
  {
    const State& s = states[bench.range(0)];
    const std::vector<Value> xs = composition();
    const Vector x(xs);
    Phase::EosGerg2004 eos;
    GenericActive<double> rho(s.rho), T(s.T);
    if (outer == 2) rho.setActive(0), T.setActive(1);
    eos.Qinit(rho, T, x);
    check(eos, s);
    for (auto _ : bench) {
      eos.Qinit(rho, T, x);
      benchmark::DoNotOptimize(eos.Z());
    }
  }
  BaseActive::unRollContext();
}

void Gerg2004Hand(benchmark::State& bench) {
  const State& s = states[bench.range(0)];
  double V = 1 / s.rho, T = s.T, grad[2 + nc];
  for (auto _ : bench) {
    benchmark::DoNotOptimize(V);
    benchmark::DoNotOptimize(T);
    const double a = hand(V, T, gas, grad);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(grad);
  }
}

}  // namespace

BENCHMARK(Gerg2004Qinit)->ArgsProduct({{0, 1, 2}, {0, 2}})->ArgNames({"state", "outer"});
BENCHMARK(Gerg2004Hand)->DenseRange(0, 2)->ArgName("state");
