// The IAPWS-95 Helmholtz energy of water, phi0 and phir, with their gradient in delta and
// tau and, through the outer derivatives (delta and tau moving along two system
// directions), the second derivatives. "IapwsLibrary" runs the model's twins
// (Phase::Iapws::ad_aphiig, ad_aphir) on derivative records of automatic-derivative
// numbers; "IapwsHand" evaluates the same term sequence on a bare struct of a value, two
// first and three second derivatives with hand-written forward rules, the lower bound for
// the arithmetic. Both give the same numbers (checked to 1e-9 before the timing). States: the
// liquid at 500 K and 838.025 kg/m3, the dense fluid near the critical point at 647 K and
// 358 kg/m3, and steam at 900 K and 0.241 kg/m3.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/phases/Iapws.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/value/BaseActive.h"

namespace {

struct State {
  double T, rho;
};
const State states[] = {{500, 838.025}, {647, 358}, {900, 0.241}};

// ---- the same term sequence on plain doubles --------------------------------------------

// Value, gradient (delta, tau) and Hessian (dd, dt, tt).
struct H {
  double v, d[2], h[3];
};
inline H cst(double v) { return {v, {0, 0}, {0, 0, 0}}; }
inline H operator+(const H& a, const H& b) {
  return {a.v + b.v,
          {a.d[0] + b.d[0], a.d[1] + b.d[1]},
          {a.h[0] + b.h[0], a.h[1] + b.h[1], a.h[2] + b.h[2]}};
}
inline H operator*(double c, const H& a) {
  return {c * a.v, {c * a.d[0], c * a.d[1]}, {c * a.h[0], c * a.h[1], c * a.h[2]}};
}
inline H operator+(double c, H a) {
  a.v += c;
  return a;
}
inline H operator+(H a, double c) { return c + a; }
inline H operator-(const H& a, const H& b) { return a + (-1.0 * b); }
inline H operator*(const H& a, const H& b) {
  return {a.v * b.v,
          {a.d[0] * b.v + a.v * b.d[0], a.d[1] * b.v + a.v * b.d[1]},
          {a.h[0] * b.v + 2 * a.d[0] * b.d[0] + a.v * b.h[0],
           a.h[1] * b.v + a.d[0] * b.d[1] + a.d[1] * b.d[0] + a.v * b.h[1],
           a.h[2] * b.v + 2 * a.d[1] * b.d[1] + a.v * b.h[2]}};
}
// f(a) with f' = f1 and f'' = f2 at a.v.
inline H chain(const H& a, double f, double f1, double f2) {
  return {f,
          {f1 * a.d[0], f1 * a.d[1]},
          {f1 * a.h[0] + f2 * a.d[0] * a.d[0], f1 * a.h[1] + f2 * a.d[0] * a.d[1],
           f1 * a.h[2] + f2 * a.d[1] * a.d[1]}};
}
inline H exp(const H& a) {
  const double e = std::exp(a.v);
  return chain(a, e, e, e);
}
inline H log(const H& a) { return chain(a, std::log(a.v), 1 / a.v, -1 / (a.v * a.v)); }
// A zero base has the slopes 0, as in the model's twins.
inline H pow(const H& a, double e) {
  if (a.v == 0) return cst(std::pow(a.v, e));
  const double p2 = std::pow(a.v, e - 2);
  return chain(a, p2 * a.v * a.v, e * p2 * a.v, e * (e - 1) * p2);
}

const Phase::Iapws::Data& k() { return Phase::Iapws::data_; }

H hand(const H& delta, const H& tau, H& ideal) {
  const Phase::Iapws::Data& c = k();
  H s = cst(0);
  for (int i = 4; i <= 8; ++i)
    s = s + c.nIdeal[i] * log(1.0 + (-1.0 * exp(-c.gammaIdeal[i] * tau)));
  ideal = log(delta) + c.nIdeal[1] + c.nIdeal[2] * tau + c.nIdeal[3] * log(tau) + s;
  H sum = cst(0);
  for (int i = 1; i <= 7; ++i) sum = sum + c.n[i] * (pow(delta, c.d[i]) * pow(tau, c.t[i]));
  for (int i = 8; i <= 51; ++i)
    sum = sum + c.n[i] * (pow(delta, c.d[i]) * pow(tau, c.t[i]) * exp(-1.0 * pow(delta, c.c[i])));
  for (int j = 1; j <= 3; ++j) {
    const H de = delta + (-double(c.epsilonGauss)), tg = tau + (-c.gammaGauss[j]);
    sum = sum + c.nGauss[j] *
                    (pow(delta, c.dGauss) * pow(tau, c.tGauss[j]) *
                     exp(-double(c.alphaGauss) * (de * de) - double(c.betaGauss[j]) * (tg * tg)));
  }
  const H d1 = delta + (-1.0), t1 = tau + (-1.0);
  const H hh = d1 * d1;
  const H theta = (1.0 + (-1.0 * tau)) + c.ANonAnalytic * pow(hh, 1 / (2 * c.betaNonAnalytic));
  const H Delta = theta * theta + c.BNonAnalytic * pow(hh, c.aNonAnalytic);
  for (int j = 1; j <= 2; ++j) {
    const H psi = exp(-c.CNonAnalytic[j] * hh - c.DNonAnalytic[j] * (t1 * t1));
    sum = sum + c.nNonAnalytic[j] * (pow(Delta, c.bNonAnalytic[j]) * delta * psi);
  }
  return sum;
}

void fillComponents() {
  if (components.exists("H2O")) return;
  components.clear();
  components.addcomp(new purecomps::water("H2O"));
}

// The model's records at a state: delta and tau seeded (1, 0) and (0, 1), their values
// active along the outer directions 0 and 1.
struct Records {
  Phase::DERIV_TYPE_IAPWS delta, tau, phi0, phir;
  explicit Records(const State& s) {
    delta.value = s.rho / 322;
    tau.value = 647.096 / s.T;
    delta.value.setActive(0);
    tau.value.setActive(1);
    delta.grad[0] = 1.0;
    tau.grad[1] = 1.0;
  }
  ~Records() {
    delta.value.setInactive(0);
    tau.value.setInactive(1);
  }
};

// The hand-written numbers against the model's, once per state.
void check(const Phase::Iapws& model, const State& s) {
  Records r(s);
  model.ad_aphiig(&r.phi0, r.delta, r.tau);
  model.ad_aphir(&r.phir, r.delta, r.tau);
  H ideal;
  const H residual =
      hand({s.rho / 322, {1, 0}, {0, 0, 0}}, {647.096 / s.T, {0, 1}, {0, 0, 0}}, ideal);
  auto same = [&](const char* what, double library, double byHand) {
    if (std::fabs(library - byHand) > 1e-9 * std::max(1.0, std::fabs(byHand))) {
      std::fprintf(stderr, "IapwsBench: %s differs at %g K: %.15g against %.15g\n", what, s.T,
                   library, byHand);
      std::abort();
    }
  };
  const H* ideals = &ideal;
  for (auto [rec, h] : {std::pair{&r.phi0, ideals}, std::pair{&r.phir, &residual}}) {
    same("value", rec->value.val(), h->v);
    same("d/ddelta", rec->grad[0].val(), h->d[0]);
    same("d/dtau", rec->grad[1].val(), h->d[1]);
    same("d2/ddelta2", rec->grad[0].der(0), h->h[0]);
    same("d2/ddelta dtau", rec->grad[0].der(1), h->h[1]);
    same("d2/dtau2", rec->grad[1].der(1), h->h[2]);
  }
}

void IapwsLibrary(benchmark::State& bench) {
  fillComponents();
  BaseActive::rollContext(2);
  {
    Phase::Iapws model;
    const State& s = states[bench.range(0)];
    check(model, s);
    Records r(s);
    for (auto _ : bench) {
      model.ad_aphiig(&r.phi0, r.delta, r.tau);
      model.ad_aphir(&r.phir, r.delta, r.tau);
      benchmark::DoNotOptimize(r.phi0);
      benchmark::DoNotOptimize(r.phir);
    }
  }
  BaseActive::unRollContext();
}

void IapwsHand(benchmark::State& bench) {
  const State& s = states[bench.range(0)];
  H delta{s.rho / 322, {1, 0}, {0, 0, 0}}, tau{647.096 / s.T, {0, 1}, {0, 0, 0}};
  for (auto _ : bench) {
    benchmark::DoNotOptimize(delta);
    H ideal;
    H residual = hand(delta, tau, ideal);
    benchmark::DoNotOptimize(ideal);
    benchmark::DoNotOptimize(residual);
  }
}

// The slope dP/ddelta that the branch search bisects the spinodal on: "IapwsSlope" from
// phir's second derivative on a context of its own, against "IapwsSlopeDifference", the
// central difference of two plain pressures at a step of 1e-6 (whose rounding makes the
// spinodal jump with T). Both at the vapour spinodal at 315 K.
void IapwsSlope(benchmark::State& bench) {
  fillComponents();
  Phase::Iapws model;
  const double T = 315.0, d = model.spinodalDensity(T, Orvan::Utility::PhaseType::vapor);
  for (auto _ : bench) benchmark::DoNotOptimize(model.slopeAt(d, T));
}

void IapwsSlopeDifference(benchmark::State& bench) {
  fillComponents();
  Phase::Iapws model;
  const double T = 315.0, d = model.spinodalDensity(T, Orvan::Utility::PhaseType::vapor);
  const double h = 1e-6 * d;
  for (auto _ : bench)
    benchmark::DoNotOptimize((model.pressureAt(d + h, T) - model.pressureAt(d - h, T)) / (2.0 * h));
}

}  // namespace

BENCHMARK(IapwsSlope);
BENCHMARK(IapwsSlopeDifference);
BENCHMARK(IapwsLibrary)->DenseRange(0, 2)->ArgName("state");
BENCHMARK(IapwsHand)->DenseRange(0, 2)->ArgName("state");
