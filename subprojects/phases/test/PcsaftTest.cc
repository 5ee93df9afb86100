// The PC-SAFT equation of state and its phase model. The residual Helmholtz energy is
// recomputed here from the published equations in plain doubles (hard chain and
// dispersion, the full-precision pi); the compressibility factor and the fugacity
// coefficients are checked against numerical derivatives of that reference, the
// identities against the automatic derivatives, and the phase against a solved pressure.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "BranchSearchCheck.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/phases/EosPcsaft.h"
#include "orvan/phases/PhaseIdeal.h"
#include "orvan/phases/PhasePcsaft.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using Orvan::Utility::PhaseType;
using Phase::EosPcsaft;
using Phase::PcsaftParameters;
constexpr int NC = PcsaftParameters::NC;

// Gross and Sadowski's parameters: m, sigma (Angstrom), epsilon/k (K).
struct Pure {
  double m, sigma, eps;
};
constexpr Pure methaneP{1.0, 3.7039, 150.03};
constexpr Pure propaneP{2.002, 3.6184, 208.11};
constexpr Pure butaneP{2.3316, 3.7086, 222.88};

// ---- the reference: a_res/(N k T) at T, packing fraction eta and composition x -------
constexpr double a0[7] = {0.9105631445, 0.6361281449,  2.6861347891, -26.547362491,
                          97.759208784, -159.59154087, 91.297774084};
constexpr double a1[7] = {-0.3084016918, 0.1860531159, -2.5030047259, 21.419793629,
                          -65.255885330, 83.318680481, -33.746922930};
constexpr double a2[7] = {-0.0906148351, 0.4527842806, 0.5962700728, -1.7241829131,
                          -4.1302112531, 13.776631870, -8.6728470368};
constexpr double b0[7] = {0.7240946941, 2.2382791861, -4.0025849485, -21.003576815,
                          26.855641363, 206.55133841, -355.60235612};
constexpr double b1[7] = {-0.5755498075, 0.6995095521,  3.8925673390, -17.215471648,
                          192.67226447,  -161.82646165, -165.20769346};
constexpr double b2[7] = {0.0976883116,  -0.2557574982, -9.1558561530, 20.642075974,
                          -38.804430052, 93.626774077,  -29.666905585};

struct Mixture {
  std::vector<Pure> pures;
  std::vector<double> kij;  // n x n, row i
};

// rho: molecules per cubic Angstrom; x need not add up to 1 (used as given).
double aresAtRho(const Mixture& mix, double T, double rho, const std::vector<double>& x) {
  const double pi = std::numbers::pi;
  const std::size_t n = x.size();
  std::vector<double> d(n);
  double mbar = 0, zeta[4] = {0, 0, 0, 0};
  for (std::size_t i = 0; i < n; ++i) {
    const Pure& p = mix.pures[i];
    d[i] = p.sigma * (1 - 0.12 * std::exp(-3 * p.eps / T));
    mbar += x[i] * p.m;
    for (int k = 0; k < 4; ++k) zeta[k] += pi / 6 * rho * x[i] * p.m * std::pow(d[i], k);
  }
  const double e = zeta[3], q = 1 - e;
  const double ahs = (3 * zeta[1] * zeta[2] / q + std::pow(zeta[2], 3) / (e * q * q) +
                      (std::pow(zeta[2], 3) / (e * e) - zeta[0]) * std::log(q)) /
                     zeta[0];
  double ahc = mbar * ahs;
  for (std::size_t i = 0; i < n; ++i) {
    const double dij = d[i] / 2;
    const double g =
        1 / q + dij * 3 * zeta[2] / (q * q) + dij * dij * 2 * zeta[2] * zeta[2] / (q * q * q);
    ahc -= x[i] * (mix.pures[i].m - 1) * std::log(g);
  }
  double I1 = 0, I2 = 0;
  for (int k = 0; k < 7; ++k) {
    const double ak =
        a0[k] + (mbar - 1) / mbar * a1[k] + (mbar - 1) / mbar * (mbar - 2) / mbar * a2[k];
    const double bk =
        b0[k] + (mbar - 1) / mbar * b1[k] + (mbar - 1) / mbar * (mbar - 2) / mbar * b2[k];
    I1 += ak * std::pow(e, k);
    I2 += bk * std::pow(e, k);
  }
  double s1 = 0, s2 = 0;
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t j = 0; j < n; ++j) {
      const Pure &pi_ = mix.pures[i], &pj = mix.pures[j];
      const double eij = std::sqrt(pi_.eps * pj.eps) * (1 - mix.kij[i * n + j]);
      const double sij = (pi_.sigma + pj.sigma) / 2;
      const double t = x[i] * x[j] * pi_.m * pj.m * std::pow(sij, 3) * eij / T;
      s1 += t;
      s2 += t * eij / T;
    }
  const double C1 =
      1 / (1 + mbar * (8 * e - 2 * e * e) / std::pow(q, 4) +
           (1 - mbar) * (20 * e - 27 * e * e + 12 * std::pow(e, 3) - 2 * std::pow(e, 4)) /
               std::pow(q * (2 - e), 2));
  const double adisp = -2 * pi * rho * I1 * s1 - pi * rho * mbar * C1 * I2 * s2;
  return ahc + adisp;
}

// The number density of packing fraction eta at (T, x).
double rhoOfEta(const Mixture& mix, double T, double eta, const std::vector<double>& x) {
  double s = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const Pure& p = mix.pures[i];
    s += x[i] * p.m * std::pow(p.sigma * (1 - 0.12 * std::exp(-3 * p.eps / T)), 3);
  }
  return eta / (std::numbers::pi / 6 * s);
}

double referenceZ(const Mixture& mix, double T, double rho, const std::vector<double>& x) {
  const double h = 1e-4 * rho;
  auto a = [&](double r) { return aresAtRho(mix, T, r, x); };
  const double dadrho =
      (8 * (a(rho + h) - a(rho - h)) - (a(rho + 2 * h) - a(rho - 2 * h))) / (12 * h);
  return 1 + rho * dadrho;
}

// ln phi_k = d(N a_res)/dN_k at fixed T and V, minus ln Z; V = 1 cubic Angstrom.
std::vector<double> referenceLnphi(const Mixture& mix, double T, double rho,
                                   const std::vector<double>& x) {
  const std::size_t n = x.size();
  auto F = [&](std::vector<double> N) {
    double tot = 0;
    for (double v : N) tot += v;
    std::vector<double> y(n);
    for (std::size_t i = 0; i < n; ++i) y[i] = N[i] / tot;
    return tot * aresAtRho(mix, T, tot, y);
  };
  std::vector<double> N(n);
  for (std::size_t i = 0; i < n; ++i) N[i] = x[i] * rho;
  const double lnZ = std::log(referenceZ(mix, T, rho, x));
  std::vector<double> out;
  for (std::size_t k = 0; k < n; ++k) {
    const double h = 1e-4 * rho;
    auto at = [&](double dk) {
      std::vector<double> M = N;
      M[k] += dk;
      return F(M);
    };
    const double mu = (8 * (at(h) - at(-h)) - (at(2 * h) - at(-2 * h))) / (12 * h);
    out.push_back(mu - lnZ);
  }
  return out;
}

// ---- fixtures -----------------------------------------------------------------------

void setStore(const Mixture& mix) {
  const int n = static_cast<int>(mix.pures.size());
  PcsaftParameters::resize(n);
  for (int i = 0; i < n; ++i) {
    const Pure& p = mix.pures[static_cast<std::size_t>(i)];
    PcsaftParameters::setparameters(i, p.m, p.sigma, p.eps);
    for (int j = 0; j < n; ++j)
      PcsaftParameters::setkij(i, j, mix.kij[static_cast<std::size_t>(i * n + j)]);
  }
}

class Pcsaft : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    PcsaftParameters::resize(0);
  }
  void TearDown() override {
    components.clear();
    PcsaftParameters::resize(0);
  }
  static void useComponents(int n) {
    if (n > 0) components.addcomp(new purecomps::methane("methane"));
    if (n > 1) components.addcomp(new purecomps::propane("propane"));
    if (n > 2) components.addcomp(new purecomps::butane("butane"));
  }
  static const Mixture& ternary() {
    static const Mixture m{{methaneP, propaneP, butaneP},
                           {0.0, 0.03, 0.05, 0.03, 0.0, 0.01, 0.05, 0.01, 0.0}};
    return m;
  }
};

std::vector<Value> values(const std::vector<double>& x) {
  std::vector<Value> v;
  for (double xi : x) v.emplace_back(xi);
  return v;
}

// The states of the bit-for-bit tests of the ternary: pure components, a mixture and absent
// components.
struct StateCase {
  double T;
  std::vector<double> x;
};
const StateCase stateCases[] = {{200.0, {1.0, 0.0, 0.0}},
                                {150.0, {0.0, 0.0, 1.0}},
                                {280.0, {0.6, 0.3, 0.1}},
                                {420.0, {0.2, 0.0, 0.8}}};

// ---- the parameter store ---------------------------------------------------------------

TEST_F(Pcsaft, StoreResizeKeepsTheEntriesInUseAndRefusesOutsideItsRange) {
  EXPECT_EQ(EosPcsaft().ncomponents(), 0);
  EXPECT_THROW(PcsaftParameters::setparameters(0, 1.0, 3.0, 100.0), ErrorRunTime);
  PcsaftParameters::resize(7);
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 7; ++j) PcsaftParameters::setkij(i, j, 0.01 * (i + 1) + 0.001 * j);
  // Back to 5: every entry is kept; a resize to the count in use changes nothing.
  PcsaftParameters::resize(5);
  PcsaftParameters::resize(5);
  EXPECT_DOUBLE_EQ(PcsaftParameters::kij[1 + NC * 2], 0.022);
  EXPECT_DOUBLE_EQ(PcsaftParameters::kij[6 + NC * 1], 0.071);
  // Up to 7 again: the pairs that come newly into use start at 0.
  PcsaftParameters::resize(7);
  EXPECT_EQ(PcsaftParameters::kij[6 + NC * 1], 0.0);
  EXPECT_EQ(PcsaftParameters::kij[1 + NC * 5], 0.0);
  EXPECT_DOUBLE_EQ(PcsaftParameters::kij[4 + NC * 3], 0.053);
  // Segment parameters survive any resize; columns 3 and 4 stay untouched.
  PcsaftParameters::setparameters(4, 2.0, 3.5, 200.0);
  PcsaftParameters::resize(3);
  EXPECT_THROW(PcsaftParameters::setparameters(4, 1.0, 1.0, 1.0), ErrorRunTime);
  EXPECT_THROW(PcsaftParameters::setkij(3, 0, 0.1), ErrorRunTime);
  PcsaftParameters::resize(5);
  EXPECT_EQ(PcsaftParameters::parame[4], 2.0);
  EXPECT_EQ(PcsaftParameters::parame[4 + NC], 3.5);
  EXPECT_EQ(PcsaftParameters::parame[4 + 2 * NC], 200.0);
  EXPECT_EQ(PcsaftParameters::parame[4 + 3 * NC], 0.0);
  EXPECT_EQ(PcsaftParameters::parame[4 + 4 * NC], 0.0);
  // Refused counts leave the count as it was.
  EXPECT_THROW(PcsaftParameters::resize(10), ErrorRunTime);
  EXPECT_THROW(PcsaftParameters::resize(-1), ErrorRunTime);
  EXPECT_EQ(PcsaftParameters::ncomp, 5);
  PcsaftParameters::resize(0);
  PcsaftParameters::resize(9);
  for (double k : PcsaftParameters::kij) EXPECT_EQ(k, 0.0);
}

// ---- worked numbers ----------------------------------------------------------------------

TEST_F(Pcsaft, CriticalPackingFractionAndDensityConversion) {
  EXPECT_NEAR(EosPcsaft::etaCritical(1), 0.1421949390537992, 1e-15);
  EXPECT_NEAR(EosPcsaft::etaCritical(2), 0.13275927428601508, 1e-15);
  EXPECT_NEAR(EosPcsaft::etaCritical(10), 0.10095131856479739, 1e-15);
  // m = 1 and d = 3 Angstrom (epsilon 0, so d = 0.88 sigma): zeta'_3 = pi/6*27.
  useComponents(1);
  PcsaftParameters::resize(1);
  PcsaftParameters::setparameters(0, 1.0, 3.0 / 0.88, 0.0);
  EosPcsaft eos;
  eos.precompute(Value(300.0, "K"), Vector(values({1.0})));
  EXPECT_NEAR(eos.zetaPerRho[3].val(), 14.137166941155, 1e-11);
  eos.pressure(Value(0.1));
  EXPECT_NEAR(eos.density().toDouble(), 11.746097922393464, 1e-11);
  // setbeta and density are inverse.
  eos.setbeta(Value(7.5, "kmol/m3"));
  eos.pressure(eos.beta_);
  EXPECT_NEAR(eos.density().toDouble(), 7.5, 1e-12);
  // betac mixes linearly and divides by sumx.
  EXPECT_NEAR(eos.betac(Value(2.0)).toDouble(), 0.1421949390537992 / 2, 1e-15);
}

TEST_F(Pcsaft, PureComponentsAgainstThePublishedEquations) {
  struct Case {
    Pure p;
    double T, eta;
  };
  const Case cases[] = {{methaneP, 150.0, 0.01},
                        {methaneP, 120.0, 0.4},
                        {propaneP, 300.0, 0.002},
                        {propaneP, 250.0, 0.42}};
  useComponents(1);
  for (const Case& c : cases) {
    const Mixture mix{{c.p}, {0.0}};
    setStore(mix);
    EosPcsaft eos;
    eos.precompute(Value(c.T, "K"), Vector(values({1.0})));
    const double P = eos.pressure(Value(c.eta)).toDouble();
    std::vector<Value> lnphi(1);
    eos.preparefugacity_eos(Value(P, "Pa"), Value(c.T, "K"), Vector(values({1.0})), One,
                            PhaseType::vapor, lnphi);
    const double rho = rhoOfEta(mix, c.T, c.eta, {1.0});
    const double Zref = referenceZ(mix, c.T, rho, {1.0});
    const double aref = aresAtRho(mix, c.T, rho, {1.0});
    SCOPED_TRACE(std::to_string(c.T) + " K, eta " + std::to_string(c.eta));
    // The reference carries the ten published digits of the universal constants.
    EXPECT_NEAR(eos.residualHelmholtz.val(), aref, 1e-8 * (1 + std::fabs(aref)));
    if (Zref > 0) {
      EXPECT_NEAR(P * 1e-30 / (eos.boltzmann * c.T * rho), Zref, 1e-8);
      // One component: ln phi = a_res + Z - 1 - ln Z.
      EXPECT_NEAR(lnphi[0].toDouble(), aref + Zref - 1 - std::log(Zref), 1e-8);
    }
  }
}

// Below the spinodal the equation gives a negative pressure, reported as the bound.
TEST_F(Pcsaft, NegativePressureIsReportedAsTheSmallPositiveBound) {
  EXPECT_DOUBLE_EQ(Ppositive(GenericActive<double>(-1000.0)).val(), 1.3333333333333335e-05);
  useComponents(1);
  setStore({{propaneP}, {0.0}});
  EosPcsaft eos;
  eos.precompute(Value(200.0, "K"), Vector(values({1.0})));
  EXPECT_DOUBLE_EQ(eos.pressure(Value(0.3)).toDouble(), 4e-5 / 3);
}

// The root scans' pressure on plain numbers is the pressure of pressure(eta) bit for bit,
// and its slope deosdbeta's, negative pressures' bound included, over the whole range of eta and
// for pure components, a mixture and one with absent components; it leaves the model's state (the
// packing fraction of the last pressure) alone and is NaN outside (0, 1).
TEST_F(Pcsaft, ScanPressureIsThePressureBitForBit) {
  useComponents(3);
  setStore(ternary());
  int points = 0, differ = 0, negative = 0;
  for (const StateCase& c : stateCases) {
    SCOPED_TRACE(std::to_string(c.T) + " K");
    EosPcsaft eos;
    const std::vector<Value> xs = values(c.x);
    eos.precompute(Value(c.T, "K"), Vector(xs));
    const Value T(c.T, "K");
    for (int k = 1; k < 400; ++k) {
      // Logarithmic from 1e-10 to 0.5, then linear up to the densest packing.
      const double eta = k < 200 ? 1e-10 * std::pow(5e9, k / 200.0)
                                 : 0.5 + (eos.densestBeta() - 0.5) * (k - 200) / 200.0;
      const double P = eos.pressure(Value(eta)).toDouble();
      const double dP = eos.deosdbeta(One, One, One).toDouble();
      double slope = 0.0;
      const double raw = eos.rawPressure(T, eta);
      const double withSlope = eos.rawPressure(T, eta, slope);
      EXPECT_TRUE(std::isfinite(eos.rawPressure(T, 0.25)));
      ++points;
      if (raw != P || withSlope != P || slope != dP) ++differ;
      if (P < 1e-3) ++negative;
      // The scan moved nothing: the packing fraction is the last pressure's.
      EXPECT_EQ(eos.packing.val(), eta);
    }
    EXPECT_TRUE(std::isnan(eos.rawPressure(T, 0.0)));
    EXPECT_TRUE(std::isnan(eos.rawPressure(T, 1.0)));
  }
  EXPECT_EQ(points, 4 * 399);
  EXPECT_EQ(differ, 0);
  // The range holds the bound of negative pressures as well.
  EXPECT_GT(negative, 0);
}

// The trial phases' ln phi on plain numbers are those of the phase evaluated at the packing
// fraction (pressure, density, preparefugacity_eos) bit for bit, over the range of eta, for
// pure components, mixtures and absent components; the working storage is left alone.
TEST_F(Pcsaft, PlainFugacitiesAreThePhasesBitForBit) {
  useComponents(3);
  setStore(ternary());
  int points = 0, differ = 0;
  for (const StateCase& c : stateCases) {
    SCOPED_TRACE(std::to_string(c.T) + " K");
    EosPcsaft eos;
    const std::vector<Value> xs = values(c.x);
    const Vector x(xs);
    const Value T(c.T, "K");
    eos.precompute(T, x);
    for (int k = 1; k < 100; ++k) {
      const double eta = k < 50 ? 1e-10 * std::pow(5e9, k / 50.0)
                                : 0.5 + (eos.densestBeta() - 0.5) * (k - 50) / 50.0;
      std::vector<double> plain(3);
      double rho = 0.0;
      ASSERT_TRUE(eos.lnphiPlain(eta, plain, rho));
      eos.beta_ = Value(eta);
      const Value P = eos.pressure(Value(eta));
      std::vector<Value> lnphi(3);
      eos.preparefugacity_eos(P, T, x, One, PhaseType::liquid, lnphi);
      ++points;
      bool same = rho == eos.density().toDouble();
      for (std::size_t i = 0; i < 3; ++i) same = same && plain[i] == lnphi[i].toDouble();
      if (!same) ++differ;
      // Plain again after another packing fraction: the storage is the last pressure's.
      ASSERT_TRUE(eos.lnphiPlain(0.3, plain, rho));
      EXPECT_EQ(eos.packing.val(), eta);
    }
  }
  EXPECT_EQ(points, 4 * 99);
  EXPECT_EQ(differ, 0);
}

// The pair tables formed from the parameters follow every change of them: a model that
// evaluated before the change gives a fresh model's pressure after it, for k_ij, epsilon/k
// and sigma alike.
TEST_F(Pcsaft, PairTablesFollowTheParameters) {
  useComponents(3);
  setStore(ternary());
  const std::vector<Value> xs = values({0.5, 0.3, 0.2});
  const Vector x(xs);
  const Value T(250.0, "K");
  EosPcsaft used;
  used.precompute(T, x);
  const double before = used.pressure(Value(0.45)).toDouble();
  const std::function<void()> changes[] = {
      [] { PcsaftParameters::setkij(0, 1, 0.07); },
      [] { PcsaftParameters::setparameters(2, butaneP.m, butaneP.sigma, butaneP.eps * 1.01); },
      [] { PcsaftParameters::setparameters(1, propaneP.m, propaneP.sigma * 0.99, propaneP.eps); },
  };
  int moved = 0;
  for (const auto& change : changes) {
    change();
    used.precompute(T, x);
    const double again = used.pressure(Value(0.45)).toDouble();
    EosPcsaft fresh;
    fresh.precompute(T, x);
    EXPECT_EQ(again, fresh.pressure(Value(0.45)).toDouble());
    if (again != before) ++moved;
  }
  EXPECT_EQ(moved, 3);
}

// The state precompute forms where no direction of derivatives exists (on the values alone)
// is, member by member, the values of the state it forms with derivatives, bit for bit, for
// pure components, mixtures and absent components.
TEST_F(Pcsaft, StateOnValuesIsTheStateWithDerivativesBitForBit) {
  useComponents(3);
  setStore(ternary());
  auto members = [](const EosPcsaft& e) {
    std::vector<double> v;
    for (int i = 0; i < 3; ++i) {
      v.push_back(e.diameters[i].val());
      v.push_back(e.diameterRatio[i + NC * i].val());
      for (int k = 0; k < 7; ++k) {
        v.push_back(e.coefADx[i + NC * k].val());
        v.push_back(e.coefBDx[i + NC * k].val());
      }
    }
    for (int k = 0; k < 7; ++k) {
      v.push_back(e.coefA[k].val());
      v.push_back(e.coefB[k].val());
    }
    for (int k = 0; k < 4; ++k) v.push_back(e.zetaPerRho[k].val());
    v.push_back(e.dispersionSum1.val());
    v.push_back(e.dispersionSum2.val());
    v.push_back(e.pressure(Value(0.3)).toDouble());
    return v;
  };
  int compared = 0;
  for (const StateCase& c : stateCases) {
    SCOPED_TRACE(std::to_string(c.T) + " K");
    const std::vector<Value> xs = values(c.x);
    EosPcsaft plain, active;
    plain.precompute(Value(c.T, "K"), Vector(xs));
    const std::vector<double> byValues = members(plain);
    BaseActive::rollContext(1);
    Value T(c.T, "K");
    T.value_rw().setActive(0);
    active.precompute(T, Vector(xs));
    const std::vector<double> byDerivatives = members(active);
    BaseActive::unRollContext();
    ASSERT_EQ(byValues.size(), byDerivatives.size());
    for (std::size_t k = 0; k < byValues.size(); ++k) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(byValues[k]),
                std::bit_cast<std::uint64_t>(byDerivatives[k]))
          << "entry " << k;
      ++compared;
    }
  }
  EXPECT_EQ(compared, 4 * (3 * 16 + 14 + 4 + 3));
}

// The pressure and ln phi at the packing fraction 0.4 after precompute(T, x), each value
// with its derivatives along the context's directions, as raw bits.
std::vector<std::uint64_t> evaluated(EosPcsaft& eos, const Value& T, const Vector& x,
                                     int directions) {
  eos.precompute(T, x);
  eos.beta_ = Value(0.4);
  const Value P = eos.pressure(eos.beta_);
  std::vector<Value> lnphi(3);
  eos.preparefugacity_eos(P, T, x, One, PhaseType::liquid, lnphi);
  std::vector<std::uint64_t> out;
  const std::vector<const Value*> results = {&P, &lnphi[0], &lnphi[1], &lnphi[2]};
  for (const Value* v : results) {
    out.push_back(std::bit_cast<std::uint64_t>(v->toDouble()));
    for (int d = 0; d < directions; ++d)
      out.push_back(std::bit_cast<std::uint64_t>(v->value().der(d)));
  }
  return out;
}

// A model precomputed at T and x again, after a change of any input between the two calls
// (a parameter, k_ij, T or a fraction by one ulp, a derivative of T alone, a probe at another
// state), gives a fresh model's pressure and ln phi with every derivative, in the dense and
// the sparse form of the derivatives; the same inputs give the same numbers.
TEST_F(Pcsaft, ARepeatedPrecomputeFollowsEveryChangeOfItsInputs) {
  useComponents(3);
  int compared = 0, moved = 0;
  // Four directions hold the derivatives inline, seven as sparse pairs.
  for (int directions : {4, 7}) {
    SCOPED_TRACE(std::to_string(directions) + " directions");
    setStore(ternary());
    BaseActive::rollContext(directions);
    Value T(250.0, "K");
    T.value_rw().setActive(0);
    std::vector<Value> xs = values({0.5, 0.3, 0.2});
    for (int k = 0; k < 3; ++k) xs[static_cast<std::size_t>(k)].value_rw().setActive(1 + k);
    const Vector x(xs);
    EosPcsaft used;
    std::vector<std::uint64_t> before = evaluated(used, T, x, directions);
    struct Change {
      const char* what;
      std::function<void()> apply;
      bool moves;
    };
    const Change changes[] = {
        {"nothing", [] {}, false},
        {"k_ij", [] { PcsaftParameters::setkij(1, 2, 0.04); }, true},
        {"m", [] { PcsaftParameters::setparameters(0, 1.001, methaneP.sigma, methaneP.eps); },
         true},
        {"sigma", [] { PcsaftParameters::setparameters(1, propaneP.m, 3.62, propaneP.eps); }, true},
        {"epsilon/k", [] { PcsaftParameters::setparameters(2, butaneP.m, butaneP.sigma, 223.0); },
         true},
        {"T by an ulp", [&] { T.value_rw().Val() = std::nextafter(T.toDouble(), 300.0); }, true},
        {"a fraction by an ulp",
         [&] { xs[1].value_rw().Val() = std::nextafter(xs[1].toDouble(), 1.0); }, true},
        {"a derivative of T", [&] { T.value_rw().setDer(0, 0.5); }, true},
        {"a probe at another T and x",
         [&] {
           const std::vector<Value> other = values({0.1, 0.1, 0.8});
           const Phase::EosInterface::Untouched untouched(used);
           used.precompute(Value(320.0, "K"), Vector(other));
           used.pressure(Value(0.2));
         },
         false},
    };
    for (const Change& c : changes) {
      SCOPED_TRACE(c.what);
      c.apply();
      const std::vector<std::uint64_t> again = evaluated(used, T, x, directions);
      EosPcsaft fresh;
      EXPECT_EQ(again, evaluated(fresh, T, x, directions));
      EXPECT_EQ(again != before, c.moves);
      ++compared;
      if (again != before) ++moved;
      before = again;
    }
    BaseActive::unRollContext();
  }
  EXPECT_EQ(compared, 2 * 9);
  EXPECT_EQ(moved, 2 * 7);
}

// The end of a phase's branch in two steps (searchBranchEnd on plain numbers, branchEndOf in
// Value) is branchEnd bit for bit with every derivative, inline and as sparse pairs, over the
// states of the ternary and two more: three with ends on either side of betac, four (methane
// at 200 and 2000 K among them) whose ends lie at betac.
TEST_F(Pcsaft, BranchEndSearchIsTheBranchEndBitForBit) {
  useComponents(3);
  setStore(ternary());
  std::vector<testphases::BranchState> states;
  for (const StateCase& c : stateCases) states.push_back({c.T, c.x});
  states.push_back({150.0, {1.0, 0.0, 0.0}});
  states.push_back({250.0, {0.5, 0.3, 0.2}});
  states.push_back({2000.0, {1.0, 0.0, 0.0}});
  testphases::SearchCounts counts;
  for (int directions : {4, 7}) {
    SCOPED_TRACE(std::to_string(directions) + " directions");
    EosPcsaft e;
    testphases::compareSearch(e, states, directions, counts);
  }
  using testphases::Kind;
  EXPECT_EQ(counts.compared, 2 * 7 * 2);
  EXPECT_EQ(counts.differ, 0);
  EXPECT_EQ(counts.kinds[static_cast<int>(Kind::root)], 2 * 3 * 2);
  EXPECT_EQ(counts.kinds[static_cast<int>(Kind::edge)], 2 * 4 * 2);
}

// A branch end searched again on a model used before, after a change of one input between
// the two calls (T, a fraction, m, sigma, epsilon/k, k_ij), is a fresh model's.
TEST_F(Pcsaft, ABranchEndSearchedAgainFollowsEveryChangeOfItsInputs) {
  useComponents(3);
  int compared = 0, moved = 0;
  for (PhaseType type : {PhaseType::vapor, PhaseType::liquid}) {
    setStore(ternary());
    Value T(250.0, "K");
    std::vector<Value> xs = values({0.5, 0.3, 0.2});
    struct Change {
      const char* what;
      std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing", [] {}},
        {"T", [&] { T = Value(260.0, "K"); }},
        {"a fraction", [&] { xs[1] = Value(0.35); }},
        {"m", [] { PcsaftParameters::setparameters(1, 2.05, propaneP.sigma, propaneP.eps); }},
        {"sigma", [] { PcsaftParameters::setparameters(2, butaneP.m, 3.72, butaneP.eps); }},
        {"epsilon/k",
         [] { PcsaftParameters::setparameters(0, methaneP.m, methaneP.sigma, 155.0); }},
        {"k_ij", [] { PcsaftParameters::setkij(1, 2, 0.04); }},
    };
    EosPcsaft used;
    double before = used.searchBranchEnd(T, Vector(xs), One, type).value;
    for (const Change& c : changes) {
      SCOPED_TRACE(std::string(c.what) + ", " + Orvan::Utility::to_string(type));
      c.apply();
      const double again = used.searchBranchEnd(T, Vector(xs), One, type).value;
      EosPcsaft fresh;
      EXPECT_EQ(testphases::bits(again),
                testphases::bits(fresh.searchBranchEnd(T, Vector(xs), One, type).value));
      ++compared;
      moved += testphases::bits(again) != testphases::bits(before);
      before = again;
    }
  }
  EXPECT_EQ(compared, 2 * 7);
  EXPECT_EQ(moved, 2 * 6);
}

TEST_F(Pcsaft, TernaryAgainstTheReferenceAndTheIdentities) {
  useComponents(3);
  const Mixture& mix = ternary();
  setStore(mix);
  struct Case {
    double T, eta;
    std::vector<double> x;
  };
  const Case cases[] = {{280.0, 0.02, {0.6, 0.3, 0.1}},
                        {260.0, 0.38, {0.2, 0.5, 0.3}},
                        {320.0, 0.46, {0.1, 0.1, 0.8}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K, eta " + std::to_string(c.eta));
    BaseActive::rollContext(1);
    {
      EosPcsaft eos;
      const std::vector<Value> xs = values(c.x);
      const Vector x(xs);
      eos.precompute(Value(c.T, "K"), x);
      Value eta(c.eta);
      eta.value_rw().setActive(0);
      const double P = eos.pressure(eta).toDouble();
      std::vector<Value> lnphi(3);
      eos.preparefugacity_eos(Value(P, "Pa"), Value(c.T, "K"), x, One, PhaseType::liquid, lnphi);
      const double rho = rhoOfEta(mix, c.T, c.eta, c.x);
      const double Z = P * 1e-30 / (eos.boltzmann * c.T * rho);
      const double a = eos.residualHelmholtz.val();
      EXPECT_NEAR(a, aresAtRho(mix, c.T, rho, c.x), 1e-8 * (1 + std::fabs(a)));
      EXPECT_NEAR(Z, referenceZ(mix, c.T, rho, c.x), 1e-8);
      // Z - 1 = eta da/deta with the automatic derivative.
      EXPECT_NEAR(Z - 1, c.eta * eos.residualHelmholtz.der(0), 1e-10);
      const std::vector<double> ref = referenceLnphi(mix, c.T, rho, c.x);
      double sum = 0;
      for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(lnphi[static_cast<std::size_t>(k)].toDouble(), ref[static_cast<std::size_t>(k)],
                    1e-7)
            << k;
        sum += c.x[static_cast<std::size_t>(k)] * lnphi[static_cast<std::size_t>(k)].toDouble();
      }
      EXPECT_NEAR(sum, (Z - 1) - std::log(Z) + a, 1e-12);
      // dP/deta by hand against the automatic derivative.
      EXPECT_NEAR(eos.deosdbeta(One, One, One).toDouble(), eos.pressureResult.der(0),
                  1e-9 * std::fabs(eos.pressureResult.der(0)));
      eta.value_rw().setInactive(0);
    }
    BaseActive::unRollContext();
  }
  // phi -> 1 as eta -> 0.
  EosPcsaft eos;
  const std::vector<Value> xs = values({0.3, 0.3, 0.4});
  const Vector x(xs);
  eos.precompute(Value(300.0, "K"), x);
  eos.pressure(Value(1e-9));
  std::vector<Value> lnphi(3);
  eos.preparefugacity_eos(One, One, x, One, PhaseType::vapor, lnphi);
  for (const Value& l : lnphi) EXPECT_NEAR(l.toDouble(), 0.0, 1e-7);
}

// A phase that never evaluated a pressure (copied from another, or restored) and is asked
// for its fugacities right after precompute has them at its own beta_: the same as after
// the pressure there, and those of the last pressure where one followed precompute, also
// after a precompute at another temperature and composition.
TEST_F(Pcsaft, FugacitiesWithoutAPressureAreThoseAtBeta) {
  useComponents(3);
  setStore(ternary());
  struct Case {
    double T, beta;
    std::vector<double> x;
  };
  const Case cases[] = {{280.0, 0.02, {0.6, 0.3, 0.1}}, {260.0, 0.38, {0.2, 0.5, 0.3}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.T) + " K, beta " + std::to_string(c.beta));
    const std::vector<Value> xs = values(c.x);
    const Vector x(xs);
    EosPcsaft reference;
    reference.precompute(Value(c.T, "K"), x);
    const Value P = reference.pressure(Value(c.beta));
    std::vector<Value> expected(3);
    reference.preparefugacity_eos(P, Value(c.T, "K"), x, One, PhaseType::liquid, expected);
    // Fresh, and after a full evaluation at another state.
    EosPcsaft fresh, used;
    const std::vector<Value> other = values({0.1, 0.1, 0.8});
    used.precompute(Value(320.0, "K"), Vector(other));
    used.pressure(Value(0.46));
    for (EosPcsaft* eos : {&fresh, &used}) {
      eos->beta_ = Value(c.beta);
      eos->precompute(Value(c.T, "K"), x);
      std::vector<Value> lnphi(3);
      ASSERT_NO_THROW(
          eos->preparefugacity_eos(P, Value(c.T, "K"), x, One, PhaseType::liquid, lnphi));
      for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR(lnphi[k].toDouble(), expected[k].toDouble(), 1e-12) << k;
    }
  }
}

TEST_F(Pcsaft, RefusedStatesRaiseErrors) {
  useComponents(2);
  PcsaftParameters::resize(2);
  PcsaftParameters::setparameters(0, methaneP.m, methaneP.sigma, methaneP.eps);
  EosPcsaft eos;
  const std::vector<Value> xs = values({0.5, 0.5});
  const Vector x(xs);
  // Component 1 has no parameters (all 0, as at program start).
  PcsaftParameters::setparameters(1, 0.0, 0.0, 0.0);
  EXPECT_THROW(eos.precompute(Value(300.0, "K"), x), ErrorRunTime);
  PcsaftParameters::setparameters(1, -1.0, 3.0, 100.0);
  EXPECT_THROW(eos.precompute(Value(300.0, "K"), x), ErrorRunTime);
  PcsaftParameters::setparameters(1, propaneP.m, propaneP.sigma, propaneP.eps);
  eos.precompute(Value(300.0, "K"), x);
  for (double eta : {0.0, 1.0, -0.1, 1.5, std::nan("")})
    EXPECT_THROW(eos.pressure(Value(eta)), ErrorRunTime) << eta;
  EXPECT_THROW(eos.deosdV(One, One, One), ErrorRunTime);
  EXPECT_THROW(eos.helmholtz(One, One, One), ErrorRunTime);
  // A count that is not the component list's.
  PcsaftParameters::resize(1);
  EXPECT_THROW(eos.precompute(Value(300.0, "K"), x), ErrorRunTime);
}

// ---- the phase ---------------------------------------------------------------------------

// Newton on the packing fraction until the phase's pressure is P.
double solve(Phase::Pcsaft& model, const Value& P, const Value& T, const Vector& x) {
  const Value sumx = x.sum();
  model.estimate(P, T, x, model.phaseType());
  Value& beta = model.unknown();
  const double hi = model.upperBound(model.phaseType()), lo = model.lowerBound(model.phaseType());
  double b = beta.toDouble();
  for (int k = 0; k < 100; ++k) {
    beta = Value(b);
    const double p = model.calculate_P_(One, T, x, sumx).toDouble();
    if (std::fabs(p - P.toDouble()) < 1e-10 * P.toDouble()) break;
    double next = b - (p - P.toDouble()) / model.deosdbeta(T, beta, sumx).toDouble();
    if (!(next > lo)) next = 0.5 * (b + lo);
    if (!(next < hi)) next = 0.5 * (b + hi);
    b = next;
  }
  return model.calculate_P_(One, T, x, sumx).toDouble();
}

TEST_F(Pcsaft, VapourAndLiquidPhasesOfMethaneAndPropaneConverge) {
  useComponents(2);
  const Mixture mix{{methaneP, propaneP}, {0.0, 0.02, 0.02, 0.0}};
  PhasePcsaft vapour(Orvan::Persistency::Defaults("V")("typeP", "vapor"), 0, nullptr, nullptr,
                     nullptr);
  setStore(mix);
  // k_ij set before a second phase is created survive its creation.
  PhasePcsaft liquid(Orvan::Persistency::Defaults("L")("typeP", "liquid"), 0, nullptr, nullptr,
                     nullptr);
  EXPECT_EQ(PcsaftParameters::kij[0 + NC * 1], 0.02);
  auto& vm = dynamic_cast<Phase::Pcsaft&>(vapour.model());
  auto& lm = dynamic_cast<Phase::Pcsaft&>(liquid.model());
  EXPECT_EQ(vm.betavm(), 0.7404804896930609);
  EXPECT_EQ(vm.betalm(), 0.0);
  const Value T(230.0, "K"), P(10e5, "Pa");
  const std::vector<Value> xsv = values({0.9, 0.1}), xsl = values({0.1, 0.9});
  const Vector xv(xsv), xl(xsl);
  vm.prepare(T, xv);
  EXPECT_NEAR(solve(vm, P, T, xv), P.toDouble(), 1e-4);
  lm.prepare(T, xl);
  EXPECT_NEAR(solve(lm, P, T, xl), P.toDouble(), 1e-4);
  EXPECT_LT(vm.beta_.toDouble(), 0.05);
  EXPECT_GT(lm.beta_.toDouble(), 0.3);
  // The vapour's density is near the ideal gas; the liquid's that of liquid propane.
  const double rhoV = vm.calculate_rho_(P, T, xv).toDouble();
  EXPECT_NEAR(rhoV, 10e5 / (8314.41 * 230.0), 0.1 * rhoV);
  const double rhoL = lm.calculate_rho_(P, T, xl).toDouble();
  EXPECT_GT(rhoL, 10.0);
  EXPECT_LT(rhoL, 16.0);
  vm.preparefugacity(P, T, xv, One);
  lm.preparefugacity(P, T, xl, One);
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(std::isfinite(vm.fugacity(i).toDouble()));
    EXPECT_TRUE(std::isfinite(lm.fugacity(i).toDouble()));
  }
  // Propane is far more volatile-averse in the liquid than methane.
  EXPECT_LT(lm.fugacity(1).toDouble(), lm.fugacity(0).toDouble());
}

// The model's own operations: start values, the ideal caloric part, the density of the
// last pressure evaluation and fugacities that belong to the last state.
TEST_F(Pcsaft, ModelStartValuesAndIdealCaloricPart) {
  useComponents(2);
  PhasePcsaft vapour(Orvan::Persistency::Defaults("V")("typeP", "vapor"), 0, nullptr, nullptr,
                     nullptr);
  PhasePcsaft liquid(Orvan::Persistency::Defaults("L")("typeP", "liquid"), 0, nullptr, nullptr,
                     nullptr);
  setStore({{methaneP, propaneP}, {0.0, 0.0, 0.0, 0.0}});
  auto& vm = dynamic_cast<Phase::Pcsaft&>(vapour.model());
  auto& lm = dynamic_cast<Phase::Pcsaft&>(liquid.model());
  const std::vector<Value> xs = values({0.7, 0.3});
  const Vector x(xs);
  const Value T(250.0, "K"), P(5e5, "Pa");
  // Before any pressure the derivative is 0 Pa.
  EXPECT_EQ(vm.deosdbeta(One, One, One).toDouble(), 0.0);
  // A restored phase starts from the fixed values, whatever its stored density.
  vm.initializeNonPersistents(x, Value(1.0, "kg/m3"), Value(20.0, "kg/kmol"));
  lm.initializeNonPersistents(x, Value(1.0, "kg/m3"), Value(20.0, "kg/kmol"));
  EXPECT_EQ(vm.beta_.toDouble(), 1e-5);
  EXPECT_EQ(lm.beta_.toDouble(), 0.5);
  // The vapour's estimate is the packing fraction of P/(RT), whatever type is passed.
  vm.prepare(T, x);
  vm.estimate(P, T, x, PhaseType::liquid);
  const double eta = vm.beta_.toDouble();
  vm.calculate_P_(One, T, x, One);
  const double rhoIdeal = 5e5 / (R.toDouble() * 250.0);
  EXPECT_NEAR(vm.calculate_rho_(P, T, x).toDouble(), rhoIdeal, 1e-12 * rhoIdeal);
  EXPECT_GT(eta, 0.0);
  // The density argument of calculate_P_ plays no part.
  EXPECT_EQ(vm.calculate_P_(Value(3.0, "kmol/m3"), T, x, One).toDouble(),
            vm.calculate_P_(One, T, x, One).toDouble());
  // Enthalpy, entropy and cp are the ideal model's, and calculateResiduals changes nothing.
  PhaseGeneric<Phase::Ideal> ideal(Orvan::Persistency::Defaults("I")("typeP", "vapor"), 0, nullptr,
                                   nullptr, nullptr);
  ideal.model().prepare(T, x);
  vm.calculateResiduals(P, T, One);
  EXPECT_EQ(vm.calculate_H_(P, T, x).toDouble(), ideal.model().calculate_H_(P, T, x).toDouble());
  EXPECT_EQ(vm.calculate_S_(P, T, x).toDouble(), ideal.model().calculate_S_(P, T, x).toDouble());
  EXPECT_EQ(vm.calculate_Cp_(P, T, x).toDouble(), ideal.model().calculate_Cp_(P, T, x).toDouble());
  // Fugacities belong to the last state: other arguments give the same numbers.
  vm.preparefugacity(P, T, x, One);
  const double f0 = vm.fugacity(0).toDouble(), f1 = vm.fugacity(1).toDouble();
  vm.preparefugacity(Value(1e6, "Pa"), Value(400.0, "K"), x, Value(2.0));
  EXPECT_EQ(vm.fugacity(0).toDouble(), f0);
  EXPECT_EQ(vm.fugacity(1).toDouble(), f1);
  // The cubic slots are not prepared for PC-SAFT.
  EXPECT_THROW(vm.Tcriticalmechanical(One), ErrorRunTime);
}

TEST_F(Pcsaft, MoreThanNineComponentsAreRefused) {
  for (int i = 0; i < 10; ++i) components.addcomp(new purecomps::methane("m" + std::to_string(i)));
  EXPECT_THROW(Phase::Pcsaft(), Error);
  EXPECT_EQ(PcsaftParameters::ncomp, 0);
}

}  // namespace
