// One flash evaluation of a PC-SAFT phase: the pressure at the packing fraction eta and the
// ln(phi) of every component, with their derivatives in T and eta (two dense directions),
// for a five-component gas (methane, ethane, propane, n-butane, N2) at 250 K and 20 bar
// and a liquid at 200 K and 50 bar. "Library" runs the equation of state
// (Phase::EosPcsaft: precompute, pressure, preparefugacity_eos) on automatic-derivative
// numbers; "Hand" evaluates the same formulas on a bare struct of a value and two
// derivatives with hand-written forward rules. The hand-written numbers are checked against
// the library's before the timing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/EosPcsaft.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

// Both benchmarks install the components and parameters, bisect on pressure for the packing
// fraction of the chosen state and store it in the shared states table, so they time the same
// point. The hand route carries derivative slot 0 for T and slot 1 for eta, the same numbering
// that the library's active values get, which lets the two be compared slot by slot. On the
// library side precompute comes first, then pressure, which is the call that receives eta, then
// the fugacities. The library's active values live in a block between rollContext and
// unRollContext.
constexpr int nc = 5;
constexpr int nd = 2;  // T, eta
// Gross and Sadowski's parameters: m, sigma (Angstrom), epsilon/k (K).
constexpr double par[nc][3] = {{1.0, 3.7039, 150.03},
                               {1.6069, 3.5206, 191.42},
                               {2.002, 3.6184, 208.11},
                               {2.3316, 3.7086, 222.88},
                               {1.2053, 3.3130, 90.96}};
constexpr double kij = 0.02;  // between every unlike pair
// Fractions follow the row order of par and the addcomp order in fill. Nothing normalises them
// later, so each set must sum to 1.
const std::array<double, nc> xGas = {0.80, 0.10, 0.05, 0.03, 0.02};
const std::array<double, nc> xLiquid = {0.10, 0.25, 0.35, 0.29, 0.01};

// x points at one of the arrays above and is not owned. liquid selects the bisection bracket in
// rootOf and is not passed to the library.
struct State {
  const std::array<double, nc>* x;
  double T, P, eta;
  bool liquid;
};
// eta is set to the root of the state's branch before the timing (rootOf).
State states[] = {{&xGas, 250.0, 2e6, 0.0, false}, {&xLiquid, 200.0, 5e6, 0.0, true}};

// The component list is global and is rebuilt only when its count differs from nc, while the
// parameters are written on every call. kij is set for both (i, j) and (j, i), with zero on the
// diagonal.
void fill() {
  if (NCOMPONENTS != nc) {
    components.clear();
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::ethane("C2H6"));
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("C4H10"));
    components.addcomp(new purecomps::N2("N2", false));
  }
  Phase::PcsaftParameters::resize(nc);
  for (int i = 0; i < nc; ++i) {
    Phase::PcsaftParameters::setparameters(i, par[i][0], par[i][1], par[i][2]);
    for (int j = 0; j < nc; ++j) Phase::PcsaftParameters::setkij(i, j, i == j ? 0.0 : kij);
  }
}

// ---- the same formulas on plain doubles ----------------------------------------------

struct D {
  double v;
  double d[nd];
};
inline D cst(double v) { return {v, {0, 0}}; }
// DER is pasted inside the loop, so it may use i, a and b. A plain double operand is lifted by cst
// and contributes zero derivatives. For the quotient, a = 6, b = 2 and both derivatives 1 give the
// value 3 and the derivative (1 - 3 * 1) / 2 = -1.
#define BIN(OP, V, DER)                                              \
  inline D operator OP(const D& a, const D& b) {                     \
    D r{V, {}};                                                      \
    for (int i = 0; i < nd; ++i) r.d[i] = DER;                       \
    return r;                                                        \
  }                                                                  \
  inline D operator OP(const D& a, double c) { return a OP cst(c); } \
  inline D operator OP(double c, const D& b) { return cst(c) OP b; }
BIN(+, a.v + b.v, a.d[i] + b.d[i])
BIN(-, a.v - b.v, a.d[i] - b.d[i])
BIN(*, a.v* b.v, a.d[i] * b.v + a.v * b.d[i])
BIN(/, a.v / b.v, (a.d[i] - a.v / b.v * b.d[i]) / b.v)
#undef BIN
inline D operator-(const D& a) { return cst(0) - a; }
inline D exp(const D& a) {
  D r{std::exp(a.v), {}};
  for (int i = 0; i < nd; ++i) r.d[i] = r.v * a.d[i];
  return r;
}
inline D log(const D& a) {
  D r{std::log(a.v), {}};
  for (int i = 0; i < nd; ++i) r.d[i] = a.d[i] / a.v;
  return r;
}
// For e = 0 this gives 1 with zero derivatives, provided the base is not 0: there the slope would
// be 0 times infinity. The callers pass positive diameters and packing fractions.
inline D pw(const D& a, double e) {
  D r{std::pow(a.v, e), {}};
  const double s = e * std::pow(a.v, e - 1);
  for (int i = 0; i < nd; ++i) r.d[i] = s * a.d[i];
  return r;
}

// The row is the power of eta, and the columns are weighted by 1, f1 and f2 in hand. B has the
// same layout.
constexpr double A[7][3] = {{0.91056314451539, -0.3084016918272, -0.09061483509767},
                            {0.63612814494991, 0.18605311591713, 0.4527842806392},
                            {2.68613478913903, -2.50300472586548, 0.59627007280101},
                            {-26.5473624914884, 21.4197936296668, -1.72418291311787},
                            {97.7592087835073, -65.2558853303492, -4.13021125311661},
                            {-159.5915408656, 83.3186804808856, 13.7766318697211},
                            {91.2977740839123, -33.7469229297323, -8.67284703679646}};
constexpr double B[7][3] = {{0.72409469413165, -0.5755498075345, 0.09768831158356},
                            {2.2382791860938, 0.69950955214436, -0.255757498161},
                            {-4.0025849484634195, 3.8925673389530697, -9.155856152973211},
                            {-21.00357681484648, -17.21547164777212, 20.64207597439724},
                            {26.8556413626615, 192.6722644652495, -38.80443005206285},
                            {206.5513384066188, -161.8264616487648, 93.6267740770146},
                            {-355.60235612207947, -165.2076934555607, -29.66690558514725}};
constexpr double pi = 3.14159265359, kB = 8.31441 / 6.022045e23;

struct C123 {
  D C1, C2;
};
// C2 is the derivative of C1 in eta at fixed mbar, written out by hand, so a change to one
// expression must be carried into the other. Check at e = 0 and mbar = 1: C1 = 1 and C2 = -8, the
// slope of 1 / (1 + 8e).
C123 cterms(const D& e, const D& mbar) {
  const D q = 1.0 - e, w = q * (2.0 - e);
  const D e2 = e * e, e3 = e2 * e, e4 = e3 * e;
  C123 c;
  c.C1 = 1.0 / (1.0 + mbar * (8.0 * e - 2.0 * e2) / pw(q, 4) +
                (1.0 - mbar) * (20.0 * e - 27.0 * e2 + 12.0 * e3 - 2.0 * e4) / (w * w));
  c.C2 = -(c.C1 * c.C1) * (mbar * (-4.0 * e2 + 20.0 * e + 8.0) / pw(q, 5) +
                           (1.0 - mbar) * (2.0 * e3 + 12.0 * e2 - 48.0 * e + 40.0) / pw(w, 3));
  return c;
}

// Pressure (Pa) and ln(phi) at (T, eta, x).
void hand(const State& s, const D& T, const D& eta, D& P, D* lnphi) {
  const std::array<double, nc>& x = *s.x;
  D d[nc];
  double m[nc], sig[nc * nc], eps[nc * nc];
  for (int i = 0; i < nc; ++i) {
    m[i] = par[i][0];
    // The segment diameter shrinks with temperature, and this is where T first enters. Methane at
    // 250 K: exp(-1.800) is about 0.165, so d is about 3.7039 * 0.980 = 3.630 Angstrom.
    d[i] = par[i][1] * (1.0 - 0.12 * exp(-3.0 * par[i][2] / T));
  }
  for (int i = 0; i < nc; ++i)
    for (int j = 0; j < nc; ++j) {
      // Arithmetic mean for sigma, geometric mean reduced by kij for epsilon. Both are symmetric
      // and independent of T, so they stay plain doubles.
      sig[i + nc * j] = 0.5 * (par[i][1] + par[j][1]);
      eps[i + nc * j] = std::sqrt(par[i][2] * par[j][2]) * (i == j ? 1.0 : 1.0 - kij);
    }
  D zp[4] = {cst(0), cst(0), cst(0), cst(0)};
  for (int i = 0; i < nc; ++i) {
    const D d2 = d[i] * d[i];
    zp[0] = zp[0] + x[i] * m[i];
    zp[1] = zp[1] + x[i] * m[i] * d[i];
    zp[2] = zp[2] + x[i] * m[i] * d2;
    zp[3] = zp[3] + x[i] * m[i] * d2 * d[i];
  }
  // Taken before the next loop scales the sums by pi/6; afterwards zp[0] is no longer the mean
  // segment number. The gas has mbar of about 1.155.
  const D mbar = zp[0];
  for (D& z : zp) z = (pi / 6.0) * z;
  D a[7], b[7], ax[7][nc], bx[7][nc];
  // Both weights vanish at mbar = 1, which leaves the first column alone. For the gas f1 is about
  // 0.134 and f2 about -0.098.
  const D f1 = 1.0 - 1.0 / mbar, f2 = f1 * (1.0 - 2.0 / mbar);
  for (int n = 0; n < 7; ++n) {
    a[n] = A[n][0] + f1 * A[n][1] + f2 * A[n][2];
    b[n] = B[n][0] + f1 * B[n][1] + f2 * B[n][2];
    for (int k = 0; k < nc; ++k) {
      // Derivatives of f1 and f2 with respect to x[k], using f2 = 1 - 3/mbar + 2/mbar^2 and the
      // fact that mbar changes by m[k] per unit of x[k].
      const D g1 = m[k] / (mbar * mbar), g2 = 3.0 * m[k] / (mbar * mbar) - 4.0 * m[k] / pw(mbar, 3);
      ax[n][k] = g1 * A[n][1] + g2 * A[n][2];
      bx[n][k] = g1 * B[n][1] + g2 * B[n][2];
    }
  }
  D D1 = cst(0), D2 = cst(0);
  for (int i = 0; i < nc; ++i)
    for (int j = 0; j < nc; ++j) {
      const D t = x[i] * x[j] * m[i] * m[j] * pw(cst(sig[i + nc * j]), 3) * eps[i + nc * j] / T;
      D1 = D1 + t;
      D2 = D2 + t * eps[i + nc * j] / T;
    }
  // Pressure.
  const D rho = eta / zp[3];
  const D z0 = zp[0] * rho, z1 = zp[1] * rho, z2 = zp[2] * rho, &z3 = eta;
  const D q = 1.0 - eta, q2 = q * q, q3 = q2 * q;
  D g[nc], Zch = cst(0);
  for (int i = 0; i < nc; ++i) {
    // For a like pair this reduces to d[i] / 2. The chain term needs contact values of like pairs
    // only, hence one g per component.
    const D c = d[i] * d[i] / (d[i] + d[i]), cz = c * z2;
    g[i] = 1.0 / q + 3.0 * cz / q2 + 2.0 * cz * cz / q3;
    // Derivative of g[i] in eta when z2 grows in proportion to eta, that is, at fixed composition
    // and T. The factor eta in the next statement turns it into rho * dg/drho.
    const D dg = 1.0 / q2 + 3.0 * cz * (1.0 + z3) / (z3 * q3) +
                 (cz / q2) * (cz / q2) * (4.0 + 2.0 * z3) / z3;
    Zch = Zch + x[i] * (1.0 - m[i]) * eta * dg / g[i];
  }
  const D z23 = z2 * z2 * z2;
  const D Zhs = mbar * (z3 / q + 3.0 * z1 * z2 / (z0 * q2) + z23 * (3.0 - z3) / (z0 * q3));
  D I1 = cst(0), I2 = cst(0), J1 = cst(0), J2 = cst(0);
  for (int n = 0; n < 7; ++n) {
    const D en = pw(eta, n);
    I1 = I1 + a[n] * en;
    I2 = I2 + b[n] * en;
    // J1 and J2 are the eta derivatives of eta * I1 and eta * I2, which is where the factor n + 1
    // comes from. The pressure needs these; the energy uses I1 and I2.
    J1 = J1 + (n + 1.0) * a[n] * en;
    J2 = J2 + (n + 1.0) * b[n] * en;
  }
  const C123 c = cterms(eta, mbar);
  const D Zdisp = -2.0 * pi * rho * J1 * D1 - pi * rho * mbar * (c.C1 * J2 + c.C2 * eta * I2) * D2;
  const D Z = 1.0 + Zhs + Zch + Zdisp;
  // Dividing by 1e-30 converts the density from per cubic Angstrom to per cubic metre, giving Pa.
  P = Z * rho * (kB * T) / 1e-30;
  // Residual Helmholtz energy.
  const D lnq = log(q);
  const D ahs = (3.0 * z1 * z2 / q + z23 / (z3 * q2) + (z23 / (z3 * z3) - z0) * lnq) / z0;
  D chain = cst(0);
  for (int i = 0; i < nc; ++i) chain = chain + x[i] * (1.0 - m[i]) * log(g[i]);
  // A component with m = 1, such as methane, adds nothing to the chain part because its factor 1 -
  // m is zero.
  const D ares = mbar * ahs + chain - 2.0 * pi * rho * I1 * D1 - pi * rho * c.C1 * mbar * I2 * D2;
  // Composition derivatives.
  const D w = q * (2.0 - eta), e2 = eta * eta, e3 = e2 * eta, e4 = e3 * eta;
  D da[nc];
  for (int k = 0; k < nc; ++k) {
    D zk[4];
    // Change of each zeta with x[k] at fixed T and rho. The mole fractions are treated as
    // independent here; the sum S at the end accounts for the constraint.
    for (int p = 0; p < 4; ++p) zk[p] = (rho * pi / 6.0) * m[k] * pw(d[k], p);
    const D dahs =
        -(zk[0] / z0) * ahs +
        (1.0 / z0) *
            (3.0 * (zk[1] * z2 + z1 * zk[2]) / q + 3.0 * z1 * z2 * zk[3] / q2 +
             3.0 * z2 * z2 * zk[2] / (z3 * q2) + z23 * zk[3] * (3.0 * z3 - 1.0) / (z3 * z3 * q3) +
             ((3.0 * z2 * z2 * zk[2] * z3 - 2.0 * z23 * zk[3]) / pw(z3, 3) - zk[0]) * lnq +
             (z0 - z23 / (z3 * z3)) * zk[3] / q);
    D dch = cst(0);
    for (int i = 0; i < nc; ++i) {
      const D cr = d[i] * d[i] / (d[i] + d[i]);
      const D dg = zk[3] / q2 + 3.0 * cr * (zk[2] + 2.0 * z2 * zk[3] / q) / q2 +
                   cr * cr * z2 * (4.0 * zk[2] + 6.0 * z2 * zk[3] / q) / q3;
      dch = dch + x[i] * (1.0 - m[i]) / g[i] * dg;
    }
    // The loop above differentiates g[i]; this adds the product-rule term from the explicit factor
    // x[k].
    dch = dch + (1.0 - m[k]) * log(g[k]);
    D dI1 = cst(0), dI2 = cst(0);
    for (int n = 0; n < 7; ++n) {
      // The constant term has no slope in eta, so the n = 0 case is set to zero instead of
      // evaluating a negative power.
      const D en = pw(eta, n), enm1 = n == 0 ? cst(0) : pw(eta, n - 1);
      dI1 = dI1 + ax[n][k] * en + n * a[n] * enm1 * zk[3];
      dI2 = dI2 + bx[n][k] * en + n * b[n] * enm1 * zk[3];
    }
    D dD1 = cst(0), dD2 = cst(0);
    for (int j = 0; j < nc; ++j) {
      // x[k] occurs in both the row and the column of the symmetric double sum, hence the factor
      // 2.
      const D t = 2.0 * m[k] * x[j] * m[j] * pw(cst(sig[j + nc * k]), 3) * eps[j + nc * k] / T;
      dD1 = dD1 + t;
      dD2 = dD2 + t * eps[j + nc * k] / T;
    }
    // C1 changes with x[k] in two ways: through eta, by C2 * zk[3], and through mbar, by m[k]
    // times the difference of the two fractions.
    const D C1k = c.C2 * zk[3] - c.C1 * c.C1 * m[k] *
                                     ((8.0 * eta - 2.0 * e2) / pw(q, 4) -
                                      (20.0 * eta - 27.0 * e2 + 12.0 * e3 - 2.0 * e4) / (w * w));
    const D dadisp = -2.0 * pi * rho * (dI1 * D1 + I1 * dD1) -
                     pi * rho * mbar * c.C1 * (dI2 * D2 + I2 * dD2) -
                     pi * rho * (m[k] * c.C1 + mbar * C1k) * D2 * I2;
    da[k] = m[k] * ahs + mbar * dahs + dch + dadisp;
  }
  D S = cst(0);
  for (int j = 0; j < nc; ++j) S = S - x[j] * da[j];
  const D lnZ = log(Z);
  // S is minus the mole-fraction-weighted sum of da, so it must be complete before this loop. The
  // logarithm of Z requires a positive Z.
  for (int k = 0; k < nc; ++k) lnphi[k] = S + da[k] + ares + (Z - 1.0) - lnZ;
}

double rootOf(const State& s) {
  // Bisection on the branch: the gas below eta 0.1, the liquid above 0.3.
  double lo = s.liquid ? 0.3 : 1e-9, hi = s.liquid ? 0.7 : 0.1;
  D P, lnphi[nc];
  for (int k = 0; k < 200; ++k) {
    const double mid = 0.5 * (lo + hi);
    hand(s, cst(s.T), cst(mid), P, lnphi);
    (P.v > s.P ? hi : lo) = mid;
  }
  // After 200 halvings the bracket is down to rounding level. The method relies on the pressure
  // crossing s.P once, upwards, inside the bracket; without a crossing it would end at one of the
  // bounds.
  return 0.5 * (lo + hi);
}

// Seeds direction k with slope 1, so results carry their derivative with respect to this variable
// in d[k].
inline D active(double v, int k) {
  D r = cst(v);
  r.d[k] = 1;
  return r;
}

double difference(const State& s) {
  Phase::EosPcsaft eos;
  D Ph, lnphih[nc];
  hand(s, active(s.T, 0), active(s.eta, 1), Ph, lnphih);
  double worst = 0;
  auto compare = [&](const Value& lib, const D& h) {
    // The scale 1 + |h| makes the measure relative for large numbers and absolute for small ones.
    // At 2e6 Pa a gap of 0.002 Pa counts as about 1e-9.
    worst = std::max(worst, std::fabs(lib.toDouble() - h.v) / (1 + std::fabs(h.v)));
    for (int k = 0; k < nd; ++k)
      worst = std::max(worst, std::fabs(lib.value().der(k) - h.d[k]) / (1 + std::fabs(h.d[k])));
  };
  BaseActive::rollContext(nd);
  {
    Value T(s.T, "K"), eta(s.eta);
    T.value_rw().setActive(0);
    eta.value_rw().setActive(1);
    std::vector<Value> x(s.x->begin(), s.x->end()), lnphi(nc);
    eos.precompute(T, Vector(x));
    compare(eos.pressure(eta), Ph);
    // eta is not an argument here, so the preceding pressure(eta) call has to supply it through
    // eos. The phase argument is vapor for the liquid state as well.
    eos.preparefugacity_eos(One, T, Vector(x), One, Orvan::Utility::PhaseType::vapor, lnphi);
    for (int i = 0; i < nc; ++i) compare(lnphi[static_cast<std::size_t>(i)], lnphih[i]);
    T.value_rw().setInactive(0);
    eta.value_rw().setInactive(1);
  }
  BaseActive::unRollContext();
  return worst;
}

void PcsaftHand(benchmark::State& st) {
  fill();
  State& s = states[st.range(0)];
  // Writes into the global table, because hand and difference read the state through it.
  s.eta = rootOf(s);
  const double worst = difference(s);
  if (worst > 1e-9) {
    st.SkipWithError(
        ("the hand-written formulas do not give the library's numbers: " + std::to_string(worst))
            .c_str());
    return;
  }
  st.counters["difference"] = worst;
  const D T = active(s.T, 0);
  D P, lnphi[nc];
  for (auto _ : st) {
    // The seeds are rebuilt in every iteration for eta, while T is prepared once outside the loop.
    const D eta = active(s.eta, 1);
    hand(s, T, eta, P, lnphi);
    benchmark::DoNotOptimize(P);
    benchmark::DoNotOptimize(lnphi);
  }
}

void PcsaftLibrary(benchmark::State& st) {
  fill();
  State& s = states[st.range(0)];
  s.eta = rootOf(s);
  Phase::EosPcsaft eos;
  BaseActive::rollContext(nd);
  {
    Value T(s.T, "K");
    T.value_rw().setActive(0);
    std::vector<Value> x(s.x->begin(), s.x->end()), lnphi(nc);
    const Vector xv(x);
    // A flash evaluates every state anew: T moves by an ulp between iterations, so that
    // precompute forms the state each time instead of keeping the one formed from its inputs.
    const double temperatures[2] = {s.T, std::nextafter(s.T, 2.0 * s.T)};
    int k = 0;
    for (auto _ : st) {
      // k alternates 1, 0, 1, ..., so the first iteration uses the slightly higher temperature and
      // no two successive ones share a value.
      T.value_rw().Val() = temperatures[k ^= 1];
      Value eta(s.eta);
      eta.value_rw().setActive(1);
      eos.precompute(T, xv);
      benchmark::DoNotOptimize(eos.pressure(eta));
      eos.preparefugacity_eos(One, T, xv, One, Orvan::Utility::PhaseType::vapor, lnphi);
      benchmark::DoNotOptimize(lnphi[nc - 1]);
      // Releases slot 1 before eta is destroyed at the end of the iteration; the next iteration
      // activates a new eta in the same slot.
      eta.value_rw().setInactive(1);
    }
    T.value_rw().setInactive(0);
  }
  BaseActive::unRollContext();
}

}  // namespace

// The argument is the index into states, which also reads as the flag: 0 is the gas, 1 the liquid.
// Each benchmark does its own setup, so either can be run alone.
BENCHMARK(PcsaftLibrary)->Arg(0)->Arg(1)->ArgName("liquid");
BENCHMARK(PcsaftHand)->Arg(0)->Arg(1)->ArgName("liquid");
