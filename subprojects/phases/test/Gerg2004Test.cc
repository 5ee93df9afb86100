// GERG-2004: the coefficient tables against the published rows, the Helmholtz energy's
// identities, the derivative twins against their plain functions and central differences,
// and the mixture properties at worked states.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "orvan/core/Vector.h"
#include "orvan/phases/DerivativeRecords.h"
#include "orvan/phases/EosGerg2004.h"
#include "orvan/phases/Gerg2004Helmholtz.h"
#include "orvan/phases/Gerg2004Tables.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using Phase::Active;
using Phase::DERIV;

::testing::AssertionResult relNear(double a, double b, double rel, double floor = 0) {
  if (std::fabs(a - b) <= rel * std::max(std::fabs(b), floor)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << a << " against " << b << " (relative " << (a - b) / b << ", bound " << rel << ")";
}

// 18 entries, the given ones at the front.
std::vector<Value> composition(std::vector<double> x) {
  x.resize(18, 0.0);
  std::vector<Value> v;
  for (double xi : x) v.emplace_back(xi);
  return v;
}

const std::vector<double> naturalGas = {0.85, 0.05, 0.05, 0.05};  // CH4, N2, CO2, C2H6

TEST(Gerg2004Tables, PairIndexAndPublishedRows) {
  Phase::gergTables();
  EXPECT_EQ(Phase::f(0, 1), 0);
  EXPECT_EQ(Phase::f(0, 12), 66);
  EXPECT_EQ(Phase::f(16, 17), 152);
  std::vector<int> seen(153, 0);
  for (int j = 1; j < 18; ++j)
    for (int i = 0; i < j; ++i) ++seen[static_cast<std::size_t>(Phase::f(i, j))];
  for (int k = 0; k < 153; ++k) EXPECT_EQ(seen[static_cast<std::size_t>(k)], 1) << k;

  // Carbon dioxide-ethane: fitted reducing parameters, no departure function.
  const Phase::binary& b5 = Phase::bp[5];
  EXPECT_EQ(b5.F, 0.0);
  EXPECT_EQ(b5.Kpol, 0);
  EXPECT_EQ(b5.Kexp, 0);
  EXPECT_TRUE(b5.pt.empty() && b5.det.empty());
  EXPECT_EQ(Phase::rp[5].betaV, 1.002525718);
  EXPECT_EQ(Phase::rp[5].gammaV, 1.032876701);
  EXPECT_EQ(Phase::rp[5].betaT, 1.013871147);
  EXPECT_EQ(Phase::rp[5].gammaT, 0.90094953);
  EXPECT_EQ(Phase::rp[0].betaV, 0.998721377);
  EXPECT_EQ(Phase::rp[Phase::f(1, 16)].gammaT, 1.47183158);
  EXPECT_EQ(Phase::rp[Phase::f(0, 15)].gammaV, 1.585018334);
  EXPECT_NEAR(Phase::rhocij[0], 0.75155784959135, 1e-13);
  EXPECT_NEAR(Phase::Tcij[0], 155.07305468, 1e-8);

  const Phase::ComponentPure& methane = Phase::pcp[0];
  EXPECT_EQ(methane.rhoc, 10.139342719);
  ASSERT_EQ(methane.pt.size(), 6u);
  ASSERT_EQ(methane.et.size(), 18u);
  EXPECT_EQ(methane.pt[0].n, 0.57335704239162);
  EXPECT_EQ(methane.pt[0].t, 0.125);
  EXPECT_EQ(methane.et[17].n, -0.0025127658213357);
  EXPECT_EQ(methane.et[17].c, 6);
  EXPECT_EQ(Phase::pcp[15].pt[0].n, 0.82728408749586);
  EXPECT_EQ(Phase::pcp[16].pt[0].n, -0.45579024006737);
  EXPECT_EQ(Phase::pcp[16].pt[0].t, 0.0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Phase::pcp[16].ideal.theta0_k[k], 0.0);
  for (int k = 3; k < 7; ++k) EXPECT_EQ(Phase::pcp[16].ideal.n0_k[k], 0.0);

  const Phase::binary& mn = Phase::bp[0];
  EXPECT_EQ(mn.F, 1.0);
  ASSERT_EQ(mn.pt.size(), 2u);
  ASSERT_EQ(mn.det.size(), 7u);
  EXPECT_EQ(mn.pt[0].n, -0.0098038985517335);
  EXPECT_EQ(mn.det[0].n, -0.034800214576142);
  EXPECT_EQ(mn.det[0].t, 7.85);
  EXPECT_EQ(Phase::bp[66].pt.size(), 4u);
  bool tMinusOne = false;
  for (const auto& t : Phase::bp[66].pt) tMinusOne |= t.t == -1 && t.d == 3;
  EXPECT_TRUE(tMinusOne);
  EXPECT_EQ(Phase::bp[15].F, 0.771035405688);
  EXPECT_EQ(Phase::bp[20].F, -0.0551240293009);
  ASSERT_EQ(Phase::bp[9].pt.size(), 10u);
  EXPECT_EQ(Phase::bp[9].pt[0].n, 2.5574776844118);
  EXPECT_EQ(Phase::bp[9].pt[9].n, 5.5527385721943e-05);
  int departures = 0;
  for (const Phase::binary& b : Phase::bp) departures += b.Kpol + b.Kexp > 0;
  EXPECT_EQ(departures, 15);
}

TEST(Gerg2004Tables, RecordsOwnTheirTerms) {
  const Phase::polynomial_term pt[2] = {{1, 1, 0}, {2, 2, 1}};
  const Phase::exponential_term et[1] = {{3, 1, 1, 2}};
  const double n0[7] = {1, 2, 3, 4, 5, 6, 7}, theta[4] = {1, 2, 3, 4};
  Phase::ComponentPure c{};
  Phase::construct_pcp(c, 10, 200, 16, 2, 1, pt, et, n0, theta);
  ASSERT_EQ(c.pt.size(), 2u);
  EXPECT_EQ(c.pt[1].n, 2);
  EXPECT_EQ(c.et[0].c, 2);
  EXPECT_EQ(c.ideal.theta0_k[3], 4);
  // A count of 0 copies nothing and leaves the array as it was.
  Phase::construct_pcp(c, 11, 201, 17, 0, 0, nullptr, nullptr, n0, theta);
  EXPECT_EQ(c.pt.size(), 2u);
  EXPECT_EQ(c.rhoc, 11);
  Phase::destruct_pcp(c);
  EXPECT_TRUE(c.pt.empty() && c.et.empty());
  Phase::destruct_pcp(c);  // twice: nothing left to give back
  Phase::clear_pcp(c);
  EXPECT_EQ(c.Kpol, 0);
  EXPECT_EQ(c.rhoc, 0);
}

// A pure component reduces to its own ideal part and reducing values, and the density slope
// of alpha0 is 1/rho for fractions summing to 1: the ideal gas has Z = 1 exactly (ln delta
// inside the factor R*/R would give 1.0000046).
TEST(Gerg2004Helmholtz, PureComponentsAndIdealGasIdentities) {
  for (int i : {0, 2, 12, 16}) {
    SCOPED_TRACE(i);
    std::vector<double> x(18, 0.0);
    x[static_cast<std::size_t>(i)] = 1;
    const std::vector<Value> xs = composition(x);
    const Vector v(xs);
    const Phase::ComponentPure& c = Phase::pcp[i];
    EXPECT_TRUE(relNear(Phase::rhor(v).val(), c.rhoc, 1e-15));
    EXPECT_TRUE(relNear(Phase::Tr(v).val(), c.Tc, 1e-15));
    const double rho = 3.7, T = 280;
    EXPECT_TRUE(relNear(Phase::alpha0(rho, T, v).val(),
                        Phase::alpha0_o(rho / c.rhoc, c.Tc / T, c.ideal).val(), 1e-14));
  }
  const std::vector<Value> xs = composition(naturalGas);
  const Vector v(xs);
  const double rho = 5, T = 300, h = 1e-5;
  const double slope =
      (Phase::alpha0(rho + h, T, v).val() - Phase::alpha0(rho - h, T, v).val()) / (2 * h);
  EXPECT_TRUE(relNear(slope, 1 / rho, 1e-9));
  // Amounts equal to the fractions at V = 1/rho give alpha0; doubling both doubles it.
  EXPECT_TRUE(
      relNear(Phase::alpha0_VTn(1 / rho, T, v).val(), Phase::alpha0(rho, T, v).val(), 1e-13));
  const std::vector<Value> twice = composition({1.7, 0.1, 0.1, 0.1});
  EXPECT_TRUE(relNear(Phase::alpha0_VTn(2 / rho, T, Vector(twice)).val(),
                      2 * Phase::alpha0(rho, T, v).val(), 1e-13));
}

// Zero, negative and not-a-number entries add nothing, and nothing beyond entry 17 is read.
TEST(Gerg2004Helmholtz, AbsentEntriesAddNothing) {
  const std::vector<Value> base = composition(naturalGas);
  std::vector<Value> other = base;
  other[4] = Value(-0.2);
  other[7] = Value(std::nan(""));
  other.push_back(Value(0.9));
  const Vector a(base), b(other);
  const double rho = 5, T = 300;
  EXPECT_EQ(Phase::rhor(a).val(), Phase::rhor(b).val());
  EXPECT_EQ(Phase::Tr(a).val(), Phase::Tr(b).val());
  EXPECT_EQ(Phase::alpha0(rho, T, a).val(), Phase::alpha0(rho, T, b).val());
  EXPECT_EQ(Phase::alphar(0.5, 1.2, a).val(), Phase::alphar(0.5, 1.2, b).val());
  EXPECT_TRUE(std::isfinite(Phase::alpha(rho, T, b).val()));
}

// The tau derivatives of the pure ideal parts against central differences, helium's without
// any hyperbolic term.
TEST(Gerg2004Helmholtz, TauDerivativesOfTheIdealPart) {
  for (int i = 0; i < 18; ++i) {
    SCOPED_TRACE(i);
    const Phase::ideal_gas& c = Phase::pcp[i].ideal;
    const double tau = 1.3, h = 1e-5;
    auto a = [&](double t) { return Phase::alpha0_o(1.0, t, c).val(); };
    const double d1 = (a(tau + h) - a(tau - h)) / (2 * h);
    const double d2 =
        (Phase::ddtau_alpha0_o(tau + h, c) - Phase::ddtau_alpha0_o(tau - h, c)) / (2 * h);
    EXPECT_TRUE(relNear(Phase::ddtau_alpha0_o(tau, c), d1, 1e-8, 1.0));
    EXPECT_TRUE(relNear(Phase::d2dtau2_alpha0_o(tau, c), d2, 1e-8, 1.0));
  }
  const Phase::ideal_gas& helium = Phase::pcp[16].ideal;
  EXPECT_DOUBLE_EQ(Phase::ddtau_alpha0_o(2.0, helium),
                   Phase::RstarOverR * (helium.n0_k[1] + 1.5 / 2.0));
  double x[18] = {0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0};
  EXPECT_DOUBLE_EQ(Phase::ddtau_alpha0(300, x),
                   0.5 * Phase::ddtau_alpha0_o(Phase::pcp[0].Tc / 300, Phase::pcp[0].ideal) +
                       0.5 * Phase::ddtau_alpha0_o(Phase::pcp[16].Tc / 300, helium));
}

// Records seeded along V (0), T (1) and n_i (2 + i), and the plain N*alphar over V, T, n.
struct Seeded {
  DERIV V, T, n[18];
  Seeded(double v, double t, const std::vector<double>& amounts) {
    V.value = v;
    V.grad[0] = 1.0;
    T.value = t;
    T.grad[1] = 1.0;
    for (int i = 0; i < 18; ++i) {
      n[i].value = amounts[static_cast<std::size_t>(i)];
      n[i].grad[2 + i] = 1.0;
    }
  }
};

double plainAlpharVTn(double V, double T, const std::vector<double>& n) {
  double N = 0;
  for (double ni : n) N += ni;
  std::vector<double> x;
  for (double ni : n) x.push_back(ni / N);
  const std::vector<Value> xs = composition(x);
  const Vector v(xs);
  const double delta = N / Phase::rhor(v).val() / V, tau = Phase::Tr(v).val() / T;
  return N * Phase::alphar(delta, tau, v).val();
}

double plainAlpha0VTn(double V, double T, const std::vector<double>& n) {
  const std::vector<Value> ns = composition(n);
  return Phase::alpha0_VTn(V, T, Vector(ns)).val();
}

// Each twin's value is its plain function's, and each gradient entry a central difference.
TEST(Gerg2004Twins, ValuesAndGradientsFollowThePlainFunctions) {
  std::vector<double> n = {0.8, 0.04, 0.05, 0.05,  0.02, 0.01, 0.01, 0,     0,
                           0,   0,    0,    0.005, 0,    0,    0,    0.005, 0};
  const double V = 0.1, T = 280;
  const Seeded s(V, T, n);
  struct Case {
    const char* name;
    void (*twin)(DERIV*, DERIV, DERIV, const DERIV*);
    double (*plain)(double, double, const std::vector<double>&);
  };
  for (const Case& c : {Case{"alphar_VTn", Phase::ad_alphar_VTn, plainAlpharVTn},
                        Case{"alpha0_VTn", Phase::ad_alpha0_VTn, plainAlpha0VTn}}) {
    SCOPED_TRACE(c.name);
    DERIV out;
    c.twin(&out, s.V, s.T, s.n);
    EXPECT_TRUE(relNear(out.value.val(), c.plain(V, T, n), 1e-13));
    for (int k = 0; k < 20; ++k) {
      SCOPED_TRACE(k);
      double v = V, t = T;
      std::vector<double> up = n, down = n;
      const double h = 1e-6 * (k == 0 ? V : k == 1 ? T : 1.0);
      double plus, minus;
      if (k == 0)
        plus = c.plain(v + h, t, n), minus = c.plain(v - h, t, n);
      else if (k == 1)
        plus = c.plain(v, t + h, n), minus = c.plain(v, t - h, n);
      else {
        up[static_cast<std::size_t>(k - 2)] += h;
        down[static_cast<std::size_t>(k - 2)] -= h;
        if (n[static_cast<std::size_t>(k - 2)] == 0) {
          if (c.plain == plainAlpha0VTn) {
            // ln x has no slope at 0: an absent amount enters the ideal part through N only.
            EXPECT_TRUE(std::isfinite(out.grad[k].val()));
            EXPECT_EQ(out.grad[k].val(), out.grad[2 + 7].val());
            continue;
          }
          // The residual part is smooth at 0: a one-sided difference into the mixture.
          const double forward = (c.plain(v, t, up) - c.plain(v, t, n)) / h;
          EXPECT_TRUE(relNear(out.grad[k].val(), forward, 1e-5, 1e-2));
          continue;
        }
        plus = c.plain(v, t, up), minus = c.plain(v, t, down);
      }
      EXPECT_TRUE(relNear(out.grad[k].val(), (plus - minus) / (2 * h), 1e-6, 1e-3));
    }
  }
  // alpha over (rho, T, x) with each fraction its own direction, and the reducing functions.
  const std::vector<Value> xs = composition(n);
  const Vector x(xs);
  const double rho = 1 / V;
  Seeded r(rho, T, n);
  DERIV a, rr, tr;
  Phase::ad_alpha(&a, r.V, r.T, r.n);
  Phase::ad_rhor(&rr, r.n);
  Phase::ad_Tr(&tr, r.n);
  EXPECT_TRUE(relNear(a.value.val(), Phase::alpha(rho, T, x).val(), 1e-13));
  EXPECT_TRUE(relNear(rr.value.val(), Phase::rhor(x).val(), 1e-14));
  EXPECT_TRUE(relNear(tr.value.val(), Phase::Tr(x).val(), 1e-14));
  const double h = 1e-6;
  EXPECT_TRUE(relNear(
      a.grad[0].val(),
      (Phase::alpha(rho + h, T, x).val() - Phase::alpha(rho - h, T, x).val()) / (2 * h), 1e-6));
  EXPECT_TRUE(relNear(
      a.grad[1].val(),
      (Phase::alpha(rho, T + h, x).val() - Phase::alpha(rho, T - h, x).val()) / (2 * h), 1e-6));
  for (int i : {0, 3, 12}) {
    std::vector<Value> up = xs, down = xs;
    up[static_cast<std::size_t>(i)] += Value(h);
    down[static_cast<std::size_t>(i)] -= Value(h);
    auto central = [&](auto fn) {
      return (fn(Vector(up)).val() - fn(Vector(down)).val()) / (2 * h);
    };
    EXPECT_TRUE(relNear(a.grad[2 + i].val(),
                        central([&](const Vector& v) { return Phase::alpha(rho, T, v); }), 1e-6));
    EXPECT_TRUE(relNear(rr.grad[2 + i].val(),
                        central([](const Vector& v) { return Phase::rhor(v); }), 1e-6, 1.0));
    EXPECT_TRUE(relNear(tr.grad[2 + i].val(), central([](const Vector& v) { return Phase::Tr(v); }),
                        1e-6, 1.0));
  }
  // An absent entry (7) brings its slope into the mixture: a one-sided difference.
  {
    std::vector<Value> up = xs;
    up[7] += Value(h);
    auto forward = [&](auto fn) { return (fn(Vector(up)).val() - fn(x).val()) / h; };
    EXPECT_TRUE(relNear(rr.grad[2 + 7].val(),
                        forward([](const Vector& v) { return Phase::rhor(v); }), 1e-5, 1.0));
    EXPECT_TRUE(relNear(tr.grad[2 + 7].val(), forward([](const Vector& v) { return Phase::Tr(v); }),
                        1e-5, 1.0));
    const double delta = 0.8, tau = 1.3;
    DERIV ar;
    Seeded d(delta, tau, n);
    Phase::ad_alphar(&ar, d.V, d.T, d.n);
    EXPECT_TRUE(relNear(ar.grad[2 + 7].val(),
                        forward([&](const Vector& v) { return Phase::alphar(delta, tau, v); }),
                        1e-5, 1.0));
    EXPECT_NE(ar.grad[2 + 7].val(), 0.0);
  }
  DERIV ch;
  DERIV arg;
  arg.value = 0.7;
  arg.grad[3] = 2.0;
  Phase::ad_coshyp(&ch, arg);
  EXPECT_DOUBLE_EQ(ch.value.val(), std::cosh(0.7));
  EXPECT_DOUBLE_EQ(ch.grad[3].val(), 2.0 * std::sinh(0.7));
  EXPECT_EQ(Phase::ad_f(0, 1), 0);
  EXPECT_EQ(Phase::ad_f(16, 17), 152);
}

// The twins over (delta, tau) and over (rho, T, x): delta or rho seeded along direction 0,
// tau or T along 1, and the fractions along 2 + i.
TEST(Gerg2004Twins, DeltaTauTwinsFollowThePlainFunctions) {
  const double d = 0.8, t = 1.3;
  DERIV delta, tau;
  delta.value = d;
  delta.grad[0] = 1.0;
  tau.value = t;
  tau.grad[1] = 1.0;
  const Phase::ComponentPure& methane = Phase::pcp[0];
  const Phase::binary& mn = Phase::bp[0];
  struct Case {
    const char* name;
    std::function<void(DERIV*, DERIV, DERIV)> twin;
    std::function<double(double, double)> plain;
  };
  const Case cases[] = {
      {"pt",
       [&](DERIV* o, DERIV a, DERIV b) { Phase::ad_calculate_pt(o, methane.pt.data(), a, b, 6); },
       [&](double a, double b) { return Phase::calculate_pt(methane.pt.data(), a, b, 6).val(); }},
      {"et",
       [&](DERIV* o, DERIV a, DERIV b) { Phase::ad_calculate_et(o, methane.et.data(), a, b, 18); },
       [&](double a, double b) { return Phase::calculate_et(methane.et.data(), a, b, 18).val(); }},
      {"det",
       [&](DERIV* o, DERIV a, DERIV b) { Phase::ad_calculate_det(o, mn.det.data(), a, b, 7); },
       [&](double a, double b) { return Phase::calculate_det(mn.det.data(), a, b, 7).val(); }},
      {"alpha0_o methane",
       [&](DERIV* o, DERIV a, DERIV b) { Phase::ad_alpha0_o(o, a, b, &methane.ideal); },
       [&](double a, double b) { return Phase::alpha0_o(a, b, methane.ideal).val(); }},
      {"alpha0_o helium",
       [&](DERIV* o, DERIV a, DERIV b) { Phase::ad_alpha0_o(o, a, b, &Phase::pcp[16].ideal); },
       [&](double a, double b) { return Phase::alpha0_o(a, b, Phase::pcp[16].ideal).val(); }},
  };
  const double h = 1e-6;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DERIV out;
    c.twin(&out, delta, tau);
    EXPECT_TRUE(relNear(out.value.val(), c.plain(d, t), 1e-13));
    EXPECT_TRUE(
        relNear(out.grad[0].val(), (c.plain(d + h, t) - c.plain(d - h, t)) / (2 * h), 1e-7, 1.0));
    EXPECT_TRUE(
        relNear(out.grad[1].val(), (c.plain(d, t + h) - c.plain(d, t - h)) / (2 * h), 1e-7, 1.0));
    for (int k = 2; k < 20; ++k) EXPECT_EQ(out.grad[k].val(), 0.0);
  }
  // alphar and alpha0 over the composition records.
  std::vector<double> x = {0.8, 0.05, 0.05, 0.05, 0.03, 0, 0, 0, 0, 0, 0, 0, 0.02, 0, 0, 0, 0, 0};
  const double rho = 5, T = 300;
  const Seeded r(d, t, x), s0(rho, T, x);
  const std::vector<Value> xs = composition(x);
  const Vector v(xs);
  DERIV ar, a0;
  Phase::ad_alphar(&ar, r.V, r.T, r.n);
  Phase::ad_alpha0(&a0, s0.V, s0.T, s0.n);
  EXPECT_TRUE(relNear(ar.value.val(), Phase::alphar(d, t, v).val(), 1e-13));
  EXPECT_TRUE(relNear(a0.value.val(), Phase::alpha0(rho, T, v).val(), 1e-13));
  EXPECT_TRUE(relNear(
      ar.grad[0].val(),
      (Phase::alphar(d + h, t, v).val() - Phase::alphar(d - h, t, v).val()) / (2 * h), 1e-7, 1.0));
  EXPECT_TRUE(
      relNear(a0.grad[1].val(),
              (Phase::alpha0(rho, T + h, v).val() - Phase::alpha0(rho, T - h, v).val()) / (2 * h),
              1e-7, 1.0));
  for (int i : {0, 4, 12}) {
    std::vector<Value> up = xs, down = xs;
    up[static_cast<std::size_t>(i)] += Value(h);
    down[static_cast<std::size_t>(i)] -= Value(h);
    EXPECT_TRUE(relNear(
        ar.grad[2 + i].val(),
        (Phase::alphar(d, t, Vector(up)).val() - Phase::alphar(d, t, Vector(down)).val()) / (2 * h),
        1e-7, 1.0));
    EXPECT_TRUE(relNear(
        a0.grad[2 + i].val(),
        (Phase::alpha0(rho, T, Vector(up)).val() - Phase::alpha0(rho, T, Vector(down)).val()) /
            (2 * h),
        1e-7, 1.0));
  }
}

// A count of 2 writes entries 0 and 1 only; a count of 0 only the value.
TEST(Gerg2004Twins, DirectionCountBoundsTheGradient) {
  const std::vector<double> n =
      composition(naturalGas).size()
          ? std::vector<double>{0.85, 0.05, 0.05, 0.05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}
          : std::vector<double>{};
  const Seeded s(0.2, 300, n);
  DERIV full;
  Phase::ad_alphar_VTn(&full, s.V, s.T, s.n);
  for (int count : {2, 0}) {
    SCOPED_TRACE(count);
    DERIV out;
    for (auto& g : out.grad) g = 7.0;
    Phase::ad_AD_Init(count);
    Phase::ad_alphar_VTn(&out, s.V, s.T, s.n);
    Phase::ad_AD_Init(20);
    EXPECT_EQ(out.value.val(), full.value.val());
    for (int k = 0; k < 20; ++k)
      EXPECT_EQ(out.grad[k].val(), k < count ? full.grad[k].val() : 7.0) << k;
  }
}

// The natural gas of 85 % methane with 5 % each of nitrogen, carbon dioxide and ethane at
// 300 K and 5 kmol/m3, computed from the tables with the same formulas at 30 digits.
class Gerg2004State : public testing::Test {
protected:
  std::vector<Value> xs_ = composition(naturalGas);
  Vector x_{xs_};
  Phase::EosGerg2004 eos_;
  void SetUp() override { eos_.Qinit(5.0, 300.0, x_); }
};

TEST_F(Gerg2004State, PressureCompressibilityAndFugacities) {
  // Z and the pressure lie R*/R - 1 = 4.5703e-6 in Z (57.00 Pa) below the values with ln delta
  // inside the factor R*/R (10381334.10 Pa, Z 0.8323907277), ln phi ln(Z_old/Z) above.
  EXPECT_NEAR(eos_.pressure().toDouble(), 10381277.10, 0.005);  // to the cent
  EXPECT_TRUE(relNear(eos_.Z().val(), 0.8323861574, 1e-10));
  EXPECT_TRUE(relNear(eos_.pressure().toDouble(), 5.0 * Phase::R_ * 300 * eos_.Z().val(), 1e-14));
  const double lnphi[4] = {-0.1637700607, 0.0626175542, -0.3814224045, -0.5960040008};
  for (int i = 0; i < 4; ++i)
    EXPECT_TRUE(relNear(std::log(eos_.phi(i).toDouble()), lnphi[i], 1e-9)) << i;
  // An absent component still gets a finite coefficient.
  EXPECT_TRUE(std::isfinite(eos_.phi(9).toDouble()));
  for (int i : {-1, 18}) EXPECT_THROW(eos_.phi(i), Error);
  // The seeds.
  EXPECT_DOUBLE_EQ(eos_.Vrec().value.val(), 0.2);
  EXPECT_EQ(eos_.Vrec().grad[0].val(), 1.0);
  EXPECT_EQ(eos_.Trec().grad[1].val(), 1.0);
  EXPECT_EQ(eos_.nrec(5).grad[7].val(), 1.0);
  EXPECT_EQ(eos_.nrec(5).grad[6].val(), 0.0);
}

TEST_F(Gerg2004State, CaloricPropertiesDoNotDependOnCallOrder) {
  const double h = eos_.h().toDouble();  // without an earlier u()
  const double u = eos_.u().toDouble();
  EXPECT_TRUE(relNear(h, u + eos_.Z().val() * Phase::R_ * 300, 1e-14));
  EXPECT_EQ(eos_.cv().toDouble(), 0.0);
  const double s = eos_.s().toDouble();
  eos_.prepare_cpcv();
  const double cv = eos_.cv().toDouble(), cp = eos_.cp().toDouble();
  EXPECT_GT(cp, cv);
  EXPECT_GT(cv, 0);
  // The state is the evaluated one again: the same answers, and the same heat capacities a
  // second time.
  EXPECT_EQ(eos_.h().toDouble(), h);
  EXPECT_EQ(eos_.s().toDouble(), s);
  EXPECT_EQ(std::log(eos_.phi(0).toDouble()), std::log(eos_.phi(0).toDouble()));
  EXPECT_TRUE(relNear(std::log(eos_.phi(0).toDouble()), -0.1637700607, 1e-9));
  eos_.prepare_cpcv();
  EXPECT_EQ(eos_.cv().toDouble(), cv);
  EXPECT_EQ(eos_.cp().toDouble(), cp);
  // cv against the temperature slope of u at constant volume.
  Phase::EosGerg2004 up, down;
  const double dT = 1e-3;
  up.Qinit(5.0, 300 + dT, x_);
  down.Qinit(5.0, 300 - dT, x_);
  EXPECT_TRUE(relNear(cv, (up.u().toDouble() - down.u().toDouble()) / (2 * dT), 1e-4));
  // s = (u - a) / T with a = R T A.
  EXPECT_TRUE(relNear(s, (u - Phase::R_ * 300 * eos_.alpha().val()) / 300, 1e-12));
}

// Pure fluids: Z = 1 + delta dalphar/ddelta of the pure residual terms, evaluated from the
// published tables by a separate 30-digit calculation: methane as a dense gas and a
// supercritical fluid, nitrogen near its critical density, and liquid carbon dioxide.
TEST(Gerg2004States, PureFluidCompressibility) {
  struct Case {
    int component;
    double rho, T, Z;
  } const cases[] = {{0, 5, 300, 0.84975184770836742886},
                     {0, 20, 200, 0.67638231965147185477},
                     {1, 10, 150, 0.55034616994981187699},
                     {2, 15, 280, 0.077257777669658419325}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.component);
    std::vector<double> x(18, 0.0);
    x[static_cast<std::size_t>(c.component)] = 1;
    const std::vector<Value> xs = composition(x);
    Phase::EosGerg2004 eos;
    eos.Qinit(c.rho, c.T, Vector(xs));
    EXPECT_TRUE(relNear(eos.Z().val(), c.Z, 1e-12));
    EXPECT_TRUE(relNear(eos.pressure().toDouble(), c.Z * c.rho * Phase::R_ * c.T, 1e-12));
  }
}

// Qinit's log: "Entered" at level 3, then 22 labels at level 4, the last for component 17.
TEST(Gerg2004States, QinitLogLines) {
  const std::vector<Value> xs = composition(naturalGas);
  for (int level : {2, 3, 4}) {
    SCOPED_TRACE(level);
    Phase::EosGerg2004 eos;
    eos.setVerbosity(level - verbosityGlobal);
    testing::internal::CaptureStdout();
    eos.Qinit(5.0, 300.0, Vector(xs));
    const std::string out = testing::internal::GetCapturedStdout();
    const long lines = std::count(out.begin(), out.end(), '\n');
    EXPECT_EQ(lines, level == 2 ? 0 : level == 3 ? 1 : 23) << out;
    if (level == 4) {
      EXPECT_NE(out.find("DERIV_grad(an[17])"), std::string::npos) << out;
    }
  }
}

// The results carry the outer derivatives that rho, T and x bring: the pressure's and a
// fugacity coefficient's slopes along rho, T and one fraction against central differences.
TEST(Gerg2004States, OuterDerivativesFollowTheInputs) {
  std::vector<Value> xs = composition(naturalGas);
  const double rho = 5, T = 300;
  BaseActive::rollContext(3);
  Active r(rho), t(T);
  r.setActive(0);
  t.setActive(1);
  xs[1].value_rw().setActive(2);
  Phase::EosGerg2004 eos;
  eos.Qinit(r, t, Vector(xs));
  const Value P = eos.pressure(), phi = eos.phi(2), cv0 = eos.u();
  BaseActive::unRollContext();
  auto at = [&](double dr, double dT, double dx) {
    std::vector<Value> x = composition(naturalGas);
    x[1] = Value(naturalGas[1] + dx);
    Phase::EosGerg2004 e;
    e.Qinit(rho + dr, T + dT, Vector(x));
    return std::vector<double>{e.pressure().toDouble(), e.phi(2).toDouble(), e.u().toDouble()};
  };
  const double h[3] = {1e-5, 1e-4, 1e-6};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const auto up = at(k == 0 ? h[0] : 0, k == 1 ? h[1] : 0, k == 2 ? h[2] : 0);
    const auto down = at(k == 0 ? -h[0] : 0, k == 1 ? -h[1] : 0, k == 2 ? -h[2] : 0);
    EXPECT_TRUE(relNear(P.value().der(k), (up[0] - down[0]) / (2 * h[k]), 1e-6, 1.0));
    EXPECT_TRUE(relNear(phi.value().der(k), (up[1] - down[1]) / (2 * h[k]), 1e-6, 1e-3));
    EXPECT_TRUE(relNear(cv0.value().der(k), (up[2] - down[2]) / (2 * h[k]), 1e-6, 1.0));
  }
}

// Near vanishing density only the ideal part is left: Z tends to 1 and ln phi to 0 (they
// were R*/R = 1.0000046 and -4.6e-6, so every pressure was 4.6e-6 too high).
TEST(Gerg2004States, VanishingDensity) {
  const std::vector<Value> xs = composition(naturalGas);
  Phase::EosGerg2004 eos;
  eos.Qinit(1e-9, 300, Vector(xs));
  EXPECT_NEAR(eos.Z().val(), 1.0, 1e-9);
  EXPECT_NEAR(std::log(eos.phi(1).toDouble()), 0.0, 1e-9);
}

// A component absent from the mixture has the fugacity coefficient of infinite dilution
// (the limit of a trace amount), each its own: in methane at 250 K and 1 MPa nitrogen
// -0.0004, carbon dioxide -0.061, hydrogen 0.035, water -0.094. They all shared 0.2093 while
// an absent component entered through N only.
TEST(Gerg2004States, AbsentComponentAtInfiniteDilution) {
  const double T = 250, P = 1e6;
  auto density = [&](const std::vector<double>& x) {
    const std::vector<Value> xs = composition(x);
    double rho = P / (Phase::R_ * T), last = 0;
    for (int i = 0; i < 50 && std::fabs(rho - last) > 1e-15 * rho; ++i) {
      Phase::EosGerg2004 eos;
      eos.Qinit(rho, T, Vector(xs));
      last = rho;
      rho = P / (eos.Z().val() * Phase::R_ * T);
    }
    return rho;
  };
  const std::vector<double> methane = {1.0};
  const std::vector<Value> xs = composition(methane);
  Phase::EosGerg2004 eos;
  eos.Qinit(density(methane), T, Vector(xs));
  EXPECT_TRUE(relNear(eos.pressure().toDouble(), P, 1e-12));
  struct Row {
    int component;
    const char* name;
    double lnphi, digits;  // as quoted, and half a unit of their last digit
  } const rows[] = {{1, "N2", -0.0004, 5e-5},
                    {2, "CO2", -0.061, 5e-4},
                    {12, "H2", 0.035, 5e-4},
                    {15, "H2O", -0.094, 5e-4}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const double lnphi = std::log(eos.phi(r.component).toDouble());
    EXPECT_NEAR(lnphi, r.lnphi, r.digits);
    // The formulation by hand: the same component as a trace of 1e-9 in the methane, at the
    // pressure held.
    std::vector<double> trace(18, 0.0);
    trace[0] = 1 - 1e-9;
    trace[static_cast<std::size_t>(r.component)] = 1e-9;
    const std::vector<Value> ts = composition(trace);
    Phase::EosGerg2004 traced;
    traced.Qinit(density(trace), T, Vector(ts));
    EXPECT_NEAR(lnphi, std::log(traced.phi(r.component).toDouble()), 1e-7);
  }
}

// Shadow directions beyond the record's 20 are clamped at the commit, as an initialisation
// clamps its count: 21 increments and a commit leave 20, and the twins write 20 entries.
TEST(Gerg2004Twins, ShadowCommitStaysInsideTheRecord) {
  Phase::ad_AD_Init(0);
  for (int i = 0; i < 21; ++i) EXPECT_EQ(ad_AD_IncrShadowVar(), i);
  ad_AD_CommitShadowVar();
  EXPECT_EQ(Phase::ad_grad_size, 20);
  ad_AD_ResetShadowVar();
  for (int i = 0; i < 3; ++i) ad_AD_IncrShadowVar();
  ad_AD_CommitShadowVar();
  EXPECT_EQ(Phase::ad_grad_size, 3);
  Phase::ad_AD_Init(20);
}

}  // namespace
