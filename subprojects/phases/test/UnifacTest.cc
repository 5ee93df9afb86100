// The UNIFAC model: its group tables against the published counts and rows, the group
// analysis of the components, activity coefficients of ethanol-water against the
// combinatorial and residual parts worked out below, the pure-component, infinite-dilution
// and dissolved-gas limits, Gibbs-Duhem through the automatic derivatives, the liquid
// fugacity and the refusals; then the phase "PhaseUnifac" created by name.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "TestComponents.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/phases/ActivityUnifac.h"
#include "orvan/phases/PhaseUnifac.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace {

using namespace Phase::Activity;
using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;

std::vector<Value> values(const std::vector<double>& x) {
  std::vector<Value> v;
  for (double xi : x) v.emplace_back(xi);
  return v;
}

std::string errorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (Error& e) {
    return e.message();
  }
  return "";
}

bool mentions(const std::string& message, const std::string& text) {
  return message.find(text) != std::string::npos;
}

const ComponentUnifac ethanolGroups{{{1, 1}, {2, 1}, {14, 1}}};  // CH3, CH2, OH
const ComponentUnifac waterGroups{{{16, 1}}};                    // H2O
const ComponentUnifac acetoneGroups{{{1, 1}, {18, 1}}};          // CH3, CH3CO

// Components in the global list and their groups in the store for the test's duration;
// both are emptied again afterwards.
class Unifac : public testing::Test {
protected:
  void SetUp() override { ParametersUnifac::clearComponents(); }
  void TearDown() override {
    orvantesting::ScopedComponents::install({});
    ParametersUnifac::clearComponents();
  }
  // ethanol, water and, for a third, acetone's groups on a second ethanol of the list, or a
  // dissolved gas.
  static void install(int n, bool thirdIsGas = false) {
    std::vector<ComponentGeneric*> list = {new testfluids::ethanol("ethanol"),
                                           testfluids::water("water").release()};
    if (n == 3)
      list.push_back(thirdIsGas ? new testfluids::ethanol("gas", ParameterHenry(1.0e7, 1.0))
                                : new testfluids::ethanol("acetone"));
    orvantesting::ScopedComponents::install(list);
    ParametersUnifac::addComponent(ethanolGroups);
    ParametersUnifac::addComponent(waterGroups);
    if (n == 3) ParametersUnifac::addComponent(acetoneGroups);
  }
  static std::unique_ptr<Phase::Activity::Unifac> liquidModel() {
    auto m = std::make_unique<Phase::Activity::Unifac>();
    m->setPhaseType(PhaseType::liquid);
    return m;
  }

  orvantesting::ScopedComponents scoped_;
};

// ---------------------------------------------------------------- the group tables

TEST_F(Unifac, GroupTablesHoldThePublishedKeys) {
  const Phase::Activity::Unifac m;
  EXPECT_EQ(m.nc(), 0);
  EXPECT_TRUE(m.r().empty());
  EXPECT_EQ(m.Rk().size(), 113u);
  EXPECT_EQ(m.Qk().size(), 113u);
  EXPECT_EQ(m.mainGroup().size(), 113u);
  EXPECT_EQ(m.mainGroupSubgroups().size(), 54u);
  // Subgroups 1-109, 118, 119, 178, 179; main groups 1-51, 55, 84, 85.
  for (int k = 1; k <= 109; ++k) EXPECT_EQ(m.Rk().count(k), 1u) << k;
  for (int k : {118, 119, 178, 179}) EXPECT_EQ(m.Rk().count(k), 1u) << k;
  for (int g = 1; g <= 51; ++g) EXPECT_EQ(m.mainGroupSubgroups().count(g), 1u) << g;
  for (int g : {55, 84, 85}) EXPECT_EQ(m.mainGroupSubgroups().count(g), 1u) << g;
  // The inverse of mainGroup.
  std::size_t members = 0;
  for (const auto& [g, ks] : m.mainGroupSubgroups())
    for (int k : ks) {
      EXPECT_EQ(m.mainGroup().at(k), g);
      ++members;
    }
  EXPECT_EQ(members, 113u);
  EXPECT_EQ(m.mainGroupSubgroups().at(2), (std::set<int>{5, 6, 7, 8, 70}));
  EXPECT_EQ(m.mainGroupSubgroups().at(45).size(), 8u);

  const struct {
    int k, main;
    double R, Q;
  } rows[] = {{1, 1, 0.9011, 0.848},    {2, 1, 0.6744, 0.540},    {3, 1, 0.4469, 0.228},
              {4, 1, 0.2195, 0},        {5, 2, 1.3454, 1.176},    {14, 5, 1.0, 1.2},
              {15, 6, 1.4311, 1.432},   {16, 7, 0.92, 1.4},       {70, 2, 0.6605, 0.485},
              {109, 51, 1.0567, 0.732}, {118, 55, 2.6869, 2.120}, {178, 84, 2.026, 0.868},
              {179, 85, 5.774, 4.932}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.k);
    EXPECT_EQ(m.mainGroup().at(row.k), row.main);
    EXPECT_EQ(m.Rk().at(row.k), row.R);
    EXPECT_EQ(m.Qk().at(row.k), row.Q);
  }
  double rMin = 1e9, rMax = 0, qMax = 0;
  int zeros = 0;
  for (const auto& [k, R] : m.Rk()) {
    rMin = std::min(rMin, R);
    rMax = std::max(rMax, R);
    qMax = std::max(qMax, m.Qk().at(k));
    zeros += m.Qk().at(k) == 0.0;
  }
  EXPECT_EQ(rMin, 0.2195);
  EXPECT_EQ(rMax, 5.774);
  EXPECT_EQ(qMax, 4.932);
  EXPECT_EQ(zeros, 1);
}

TEST_F(Unifac, InteractionTableHoldsEveryPairBothWays) {
  const Phase::Activity::Unifac m;
  const std::map<int, int> partners = {
      {1, 53},  {2, 44},  {3, 48},  {4, 45},  {5, 50},  {6, 44},  {7, 40},  {8, 25},  {9, 40},
      {10, 23}, {11, 36}, {12, 24}, {13, 40}, {14, 21}, {15, 23}, {16, 22}, {17, 25}, {18, 25},
      {19, 34}, {20, 29}, {21, 30}, {22, 31}, {23, 29}, {24, 40}, {25, 32}, {26, 26}, {27, 17},
      {28, 19}, {29, 15}, {30, 16}, {31, 19}, {32, 19}, {33, 26}, {34, 14}, {35, 22}, {36, 15},
      {37, 27}, {38, 13}, {39, 33}, {40, 9},  {41, 33}, {42, 9},  {43, 7},  {44, 12}, {45, 6},
      {46, 5},  {47, 14}, {48, 7},  {49, 7},  {50, 10}, {51, 1},  {55, 8},  {84, 4},  {85, 4}};
  std::size_t entries = 0, low = 0;
  double aMin = 1e9, aMax = -1e9;
  ASSERT_EQ(m.amn().size(), 54u);
  for (const auto& [mg, row] : m.amn()) {
    SCOPED_TRACE(mg);
    EXPECT_EQ(static_cast<int>(row.size()), partners.at(mg));
    EXPECT_EQ(row.count(mg), 0u);  // no a(m, m)
    for (const auto& [n, a] : row) {
      EXPECT_EQ(m.amn().at(n).count(mg), 1u);  // the other direction is stored as well
      ++entries;
      low += mg <= 50 && n <= 50;
      aMin = std::min(aMin, a);
      aMax = std::max(aMax, a);
    }
  }
  EXPECT_EQ(entries, 1270u);
  EXPECT_EQ(low, 1238u);
  EXPECT_EQ(aMin, m.a(42, 43));
  EXPECT_EQ(aMin, -2166.0);
  EXPECT_EQ(aMax, m.a(24, 8));
  EXPECT_EQ(aMax, 10000.0);

  const struct {
    int m, n;
    double mn, nm;
  } rows[] = {{1, 2, 86.02, -35.36},   {1, 3, 61.13, -11.12},   {1, 5, 986.5, 156.4},
              {1, 7, 1318.0, 300.0},   {5, 7, 353.5, -229.1},   {6, 7, -180.95, 289.6},
              {3, 7, 903.8, 362.3},    {51, 1, 456.19, 699.13}, {84, 85, 1517.5, -1869.9},
              {55, 24, 75.04, 585.19}, {85, 5, 122.19, 56.298}, {84, 2, -391.81, -861.46}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.m) + ", " + std::to_string(row.n));
    EXPECT_EQ(m.amn().at(row.m).at(row.n), row.mn);
    EXPECT_EQ(m.amn().at(row.n).at(row.m), row.nm);
  }
  // Stored as 0, versus not stored and read as 0 without being inserted.
  EXPECT_EQ(m.amn().at(22).at(23), 0.0);
  EXPECT_EQ(m.amn().at(23).at(22), 0.0);
  EXPECT_EQ(m.a(1, 1), 0.0);
  EXPECT_EQ(m.a(51, 2), 0.0);
  EXPECT_EQ(m.a(0, 7), 0.0);
  EXPECT_EQ(m.amn().at(51).size(), 1u);
  EXPECT_EQ(m.amn().count(0), 0u);
}

// ---------------------------------------------------------------- the component analysis

TEST_F(Unifac, ComponentAnalysisOfThePureComponents) {
  ParametersUnifac::addComponent(ethanolGroups);
  ParametersUnifac::addComponent(waterGroups);
  ParametersUnifac::addComponent(ComponentUnifac{{{1, 2}, {2, 1}}});  // propane-like
  ParametersUnifac::addComponent(ComponentUnifac{{{1, 3}, {4, 1}}});  // neopentane-like
  const Phase::Activity::Unifac m;
  ASSERT_EQ(m.nc(), 4);
  EXPECT_EQ(m.subgroups(), (std::set<int>{1, 2, 4, 14, 16}));
  EXPECT_EQ(m.nu().at(0), ethanolGroups.subgroups);
  const double tol = 1e-14;
  // ethanol and water
  EXPECT_NEAR(m.r()[0], 2.5755, tol);
  EXPECT_NEAR(m.q()[0], 2.588, tol);
  EXPECT_NEAR(m.r()[1], 0.92, tol);
  EXPECT_NEAR(m.q()[1], 1.4, tol);
  for (int k : {1, 2, 14}) EXPECT_NEAR(m.X0().at(0).at(k), 1.0 / 3, tol);
  EXPECT_EQ(m.X0().at(1).at(16), 1.0);
  // den1 = 2.588/3 = 0.862667
  EXPECT_NEAR(m.Theta0().at(0).at(1), 0.848 / 2.588, tol);
  EXPECT_NEAR(m.Theta0().at(0).at(1), 0.327666, 5e-7);
  EXPECT_NEAR(m.Theta0().at(0).at(2), 0.208655, 5e-7);
  EXPECT_NEAR(m.Theta0().at(0).at(14), 0.463679, 5e-7);
  EXPECT_EQ(m.Theta0().at(1).at(16), 1.0);
  // subgroup 1 twice and 2 once: den1 = 0.745333...
  EXPECT_NEAR(m.r()[2], 2.4766, tol);
  EXPECT_NEAR(m.q()[2], 2.236, tol);
  EXPECT_NEAR(m.X0().at(2).at(1), 2.0 / 3, tol);
  EXPECT_NEAR(m.X0().at(2).at(2), 1.0 / 3, tol);
  EXPECT_NEAR(m.Theta0().at(2).at(1), 0.758497, 5e-7);
  EXPECT_NEAR(m.Theta0().at(2).at(2), 0.241503, 5e-7);
  // subgroup 4 has volume but no surface
  EXPECT_NEAR(m.r()[3], 3 * 0.9011 + 0.2195, tol);
  EXPECT_NEAR(m.q()[3], 3 * 0.848, tol);
  EXPECT_NEAR(m.X0().at(3).at(4), 0.25, tol);
  EXPECT_EQ(m.Theta0().at(3).at(4), 0.0);
  EXPECT_NEAR(m.Theta0().at(3).at(1), 1.0, tol);
}

// The store is read once: a component added later is not part of an existing model, and a
// subgroup the tables lack adds no table entry.
TEST_F(Unifac, ModelKeepsTheStoreAsItWasBuilt) {
  ParametersUnifac::addComponent(ethanolGroups);
  const Phase::Activity::Unifac m;
  ParametersUnifac::addComponent(waterGroups);
  EXPECT_EQ(m.nc(), 1);
  EXPECT_EQ(m.subgroups(), (std::set<int>{1, 2, 14}));
  ParametersUnifac::addComponent(ComponentUnifac{{{1, 1}, {999, 2}}});
  ParametersUnifac::addComponent(ComponentUnifac{});
  const Phase::Activity::Unifac n;
  EXPECT_EQ(n.nc(), 4);
  EXPECT_EQ(n.Rk().size(), 113u);
  EXPECT_EQ(n.Qk().size(), 113u);
  EXPECT_NEAR(n.r()[2], 0.9011, 1e-15);
  EXPECT_NEAR(n.q()[2], 0.848, 1e-15);
  EXPECT_NEAR(n.X0().at(2).at(999), 2.0 / 3, 1e-15);
  EXPECT_EQ(n.Theta0().at(2).at(999), 0.0);
  EXPECT_EQ(n.Theta0().at(2).at(1), 1.0);
  EXPECT_EQ(n.r()[3], 0.0);
  EXPECT_EQ(n.X0().count(3), 0u);
}

// ---------------------------------------------------------------- activity coefficients

// Ethanol (CH3, CH2, OH) and water (H2O) by hand. Main groups 1 (CH3, CH2), 5 (OH), 7
// (H2O) with a(1,5) = 986.5, a(5,1) = 156.4, a(1,7) = 1318, a(7,1) = 300, a(5,7) = 353.5,
// a(7,5) = -229.1 K.
struct Parts {
  double comb[2], res[2];
};
Parts ethanolWater(double x0, double T) {
  const int groups = 4;  // CH3, CH2, OH, H2O
  const double Q[groups] = {0.848, 0.540, 1.2, 1.4};
  const int mainOf[groups] = {1, 1, 5, 7};
  auto a = [](int m, int n) {
    const std::map<std::pair<int, int>, double> table = {{{1, 5}, 986.5},  {{5, 1}, 156.4},
                                                         {{1, 7}, 1318.0}, {{7, 1}, 300.0},
                                                         {{5, 7}, 353.5},  {{7, 5}, -229.1}};
    const auto it = table.find({m, n});
    return it == table.end() ? 0.0 : it->second;
  };
  double psi[groups][groups];
  for (int k = 0; k < groups; ++k)
    for (int l = 0; l < groups; ++l) psi[k][l] = std::exp(-a(mainOf[k], mainOf[l]) / T);
  const double nu[2][groups] = {{1, 1, 1, 0}, {0, 0, 0, 1}};
  // ln Gamma_k of the groups at subgroup counts n (mole fractions of groups X = n/sum n).
  auto lnGamma = [&](const double* n, double* out) {
    double sumN = 0, theta[groups], E = 0;
    for (int k = 0; k < groups; ++k) sumN += n[k];
    for (int k = 0; k < groups; ++k) E += Q[k] * n[k] / sumN;
    for (int k = 0; k < groups; ++k) theta[k] = Q[k] * n[k] / sumN / E;
    for (int k = 0; k < groups; ++k) {
      double s1 = 0, s2 = 0;
      for (int m = 0; m < groups; ++m) {
        double den = 0;
        for (int j = 0; j < groups; ++j) den += theta[j] * psi[j][m];
        s1 += theta[m] * psi[m][k];
        s2 += theta[m] * psi[k][m] / den;
      }
      out[k] = Q[k] * (1 - std::log(s1) - s2);
    }
  };
  const double x[2] = {x0, 1 - x0};
  const double r[2] = {0.9011 + 0.6744 + 1.0, 0.92}, q[2] = {0.848 + 0.540 + 1.2, 1.4};
  double mix[groups], n[groups];
  for (int k = 0; k < groups; ++k) n[k] = x[0] * nu[0][k] + x[1] * nu[1][k];
  lnGamma(n, mix);
  Parts p{};
  for (int i = 0; i < 2; ++i) {
    const double V = r[i] / (r[0] * x[0] + r[1] * x[1]);
    const double F = q[i] / (q[0] * x[0] + q[1] * x[1]);
    p.comb[i] = 1 - V + std::log(V) - 5 * q[i] * (1 - V / F + std::log(V / F));
    double pure[groups];
    lnGamma(nu[i], pure);
    for (int k = 0; k < groups; ++k)
      if (nu[i][k] > 0) p.res[i] += nu[i][k] * (mix[k] - pure[k]);
  }
  return p;
}

// Worked state: x_ethanol = 0.3 at 298.15 K gives ln gamma = 0.4830290919742219 (ethanol;
// combinatorial 0.08651361758855075, residual 0.39651547438567114) and 0.2123161338475915
// (water; 0.05628287820134714 and 0.15603325564624435), worked apart at double precision.
TEST_F(Unifac, EthanolWaterMatchesTheWorkedParts) {
  install(2);
  auto m = liquidModel();
  {
    const std::vector<Value> x = values({0.3, 0.7});
    m->prepare(Value(298.15, "K"), Vector(x));
    EXPECT_NEAR(m->logGammaC()[0].val(), 0.08651361758855075, 1e-13);
    EXPECT_NEAR(m->logGammaR()[0].val(), 0.39651547438567114, 1e-13);
    EXPECT_NEAR(m->logGammaC()[1].val(), 0.05628287820134714, 1e-13);
    EXPECT_NEAR(m->logGammaR()[1].val(), 0.15603325564624435, 1e-13);
    EXPECT_NEAR(std::log(m->gamma(0).val()), 0.4830290919742219, 1e-13);
    EXPECT_NEAR(std::log(m->gamma(1).val()), 0.2123161338475915, 1e-13);
  }
  const struct {
    double x0, T;
  } states[] = {{0.3, 298.15}, {0.05, 300}, {0.5, 320}, {0.95, 370}, {0.8, 350}, {0.0, 298.15}};
  for (const auto& s : states) {
    SCOPED_TRACE(std::to_string(s.x0) + " at " + std::to_string(s.T) + " K");
    const std::vector<Value> x = values({s.x0, 1.0 - s.x0});
    m->prepare(Value(s.T, "K"), Vector(x));
    const Parts p = ethanolWater(s.x0, s.T);
    for (int i = 0; i < 2; ++i) {
      const double lng = p.comb[i] + p.res[i];
      EXPECT_NEAR(m->logGammaC()[static_cast<std::size_t>(i)].val(), p.comb[i], 1e-13);
      EXPECT_NEAR(m->logGammaR()[static_cast<std::size_t>(i)].val(), p.res[i], 1e-13);
      EXPECT_NEAR(std::log(m->gamma(i).val()), lng, 1e-12 * (1 + std::fabs(lng)));
    }
  }
  // Psi: 1 on the diagonal and within main group 1 (CH3, CH2), exp(-a/T) across.
  m->prepare(Value(350.0, "K"), Vector(values({0.5, 0.5})));
  EXPECT_EQ(m->Psi().at(14).at(14).val(), 1.0);
  EXPECT_EQ(m->Psi().at(1).at(2).val(), 1.0);
  EXPECT_EQ(m->Psi().at(2).at(1).val(), 1.0);
  EXPECT_NEAR(m->Psi().at(1).at(16).val(), std::exp(-1318.0 / 350), 1e-16);
  EXPECT_NEAR(m->Psi().at(16).at(14).val(), std::exp(229.1 / 350), 1e-15);
}

// Acetone (CH3, CH3CO) in n-pentane (2 CH3, 3 CH2) at 307 K and x_acetone = 0.047, the
// textbook example of the method: gamma = 4.99 and 1.005. Worked apart at double precision
// from a(1,9) = 476.4 K, a(9,1) = 26.76 K: ln gamma = 1.6078435043376884 (combinatorial
// -0.05271726129151934) and 0.0052464246027759875 (-0.00010176941249743273).
TEST_F(Unifac, AcetonePentaneTextbookExample) {
  orvantesting::ScopedComponents::install(
      {new testfluids::ethanol("acetone"), new testfluids::ethanol("n-pentane")});
  ParametersUnifac::addComponent(acetoneGroups);
  ParametersUnifac::addComponent(ComponentUnifac{{{1, 2}, {2, 3}}});
  auto m = liquidModel();
  m->prepare(Value(307.0, "K"), Vector(values({0.047, 0.953})));
  EXPECT_NEAR(m->gamma(0).val(), 4.99, 0.005);
  EXPECT_NEAR(m->gamma(1).val(), 1.005, 0.0005);
  EXPECT_NEAR(std::log(m->gamma(0).val()), 1.6078435043376884, 1e-13);
  EXPECT_NEAR(std::log(m->gamma(1).val()), 0.0052464246027759875, 1e-14);
  EXPECT_NEAR(m->logGammaC()[0].val(), -0.05271726129151934, 1e-14);
  EXPECT_NEAR(m->logGammaC()[1].val(), -0.00010176941249743273, 1e-15);
}

// A component alone has gamma 1 to rounding; absent, it has its infinite-dilution value:
// ln gamma of ethanol in water at 298.15 K is 2.031281046596743 (0.5159070926475775
// combinatorial, 1.5153739539491653 residual).
TEST_F(Unifac, PureAndInfiniteDilutionLimits) {
  install(3);
  auto m = liquidModel();
  const struct {
    std::vector<double> x;
    int pure;
  } cases[] = {{{1, 0, 0}, 0}, {{0, 1, 0}, 1}, {{0, 0, 1}, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pure);
    m->prepare(Value(310.0, "K"), Vector(values(c.x)));
    EXPECT_NEAR(m->gamma(c.pure).val(), 1.0, 1e-14);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::isfinite(m->gamma(i).val()));
  }
  m->prepare(Value(298.15, "K"), Vector(values({0, 1, 0})));
  EXPECT_NEAR(m->logGammaC()[0].val(), 0.5159070926475775, 1e-13);
  EXPECT_NEAR(m->logGammaR()[0].val(), 1.5153739539491653, 1e-13);
  EXPECT_NEAR(std::log(m->gamma(0).val()), 2.031281046596743, 1e-13);
  // The limit is the limit: a trace of ethanol comes close.
  m->prepare(Value(298.15, "K"), Vector(values({1e-9, 1 - 1e-9, 0})));
  EXPECT_NEAR(std::log(m->gamma(0).val()), 2.031281046596743, 1e-7);
}

// Only the temperature changes: Psi, the references and gamma move, the combinatorial part
// does not. calculateExcess after setTemperature gives what prepare gives.
TEST_F(Unifac, TemperatureMovesOnlyTheResidualPart) {
  install(3);
  auto m = liquidModel();
  const std::vector<Value> x = values({0.2, 0.5, 0.3});
  m->prepare(Value(300.0, "K"), Vector(x));
  const std::vector<Active> comb = m->logGammaC();
  const double g0 = m->gamma(0).val(), psi = m->Psi().at(1).at(16).val();
  m->prepare(Value(360.0, "K"), Vector(x));
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(m->logGammaC()[static_cast<std::size_t>(i)].val(),
              comb[static_cast<std::size_t>(i)].val());
  EXPECT_NE(m->gamma(0).val(), g0);
  EXPECT_NE(m->Psi().at(1).at(16).val(), psi);
  const double g360 = m->gamma(2).val();
  m->setTemperature(Value(360.0, "K"));
  m->calculateExcess(Vector(x));
  EXPECT_EQ(m->gamma(2).val(), g360);
  // Fractions that do not sum to one (a flash's phases away from its solution, a phase absent
  // from its split) are those of the composition they normalise to: X and Theta by their own
  // sums, V and F by the fractions' sum, so both parts stay.
  const std::vector<Active> res = m->logGammaR(), comb360 = m->logGammaC();
  for (const std::vector<double>& scaled : {std::vector<double>{0.4, 1.0, 0.6},
                                            std::vector<double>{0.02, 0.05, 0.03}}) {
    m->prepare(Value(360.0, "K"), Vector(values(scaled)));
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(m->logGammaR()[i].val(), res[i].val(), 1e-14);
      EXPECT_NEAR(m->logGammaC()[i].val(), comb360[i].val(), 1e-14);
    }
  }
  // Excess properties stay zero.
  EXPECT_EQ(m->HE().toDouble(), 0.0);
  EXPECT_EQ(m->SE().toDouble(), 0.0);
  EXPECT_EQ(m->CpE().toDouble(), 0.0);
}

// A dissolved gas has gamma exactly 1, with no derivatives, and dilutes the others.
TEST_F(Unifac, DissolvedGasHasNoCoefficientButCounts) {
  install(3, true);
  auto m = liquidModel();
  BaseActive::rollContext(1);
  std::vector<Value> x = values({0.3, 0.5, 0.2});
  x[0].value_rw().setActive(0);
  for (double T : {280.0, 350.0}) {
    m->prepare(Value(T, "K"), Vector(x));
    EXPECT_EQ(m->gamma(2).val(), 1.0);
    EXPECT_EQ(m->gamma(2).der(0), 0.0);
    EXPECT_NE(m->gamma(1).der(0), 0.0);
  }
  x[0].value_rw().setInactive(0);
  BaseActive::unRollContext();
  const Parts binary = ethanolWater(0.3 / 0.8, 350.0);
  EXPECT_GT(std::fabs(std::log(m->gamma(0).val()) - binary.comb[0] - binary.res[0]), 1e-3);
}

// sum_i x_i d ln gamma_i / dx_k = 0 for every k, with the fractions as active directions.
TEST_F(Unifac, GibbsDuhemThroughTheAutomaticDerivatives) {
  const struct {
    int n;
    std::vector<std::vector<double>> compositions;
  } mixtures[] = {{2, {{0.3, 0.7}, {0.05, 0.95}, {0.9, 0.1}}},
                  {3, {{0.2, 0.5, 0.3}, {0.7, 0.1, 0.2}, {0.05, 0.05, 0.9}}}};
  for (const auto& mixture : mixtures) {
    install(mixture.n);
    auto m = liquidModel();
    const int n = mixture.n;
    BaseActive::rollContext(n);
    for (const auto& xs : mixture.compositions) {
      std::vector<Value> x = values(xs);
      for (int k = 0; k < n; ++k) x[static_cast<std::size_t>(k)].value_rw().setActive(k);
      m->prepare(Value(335.0, "K"), Vector(x));
      for (int k = 0; k < n; ++k) {
        double sum = 0.0, scale = 0.0;
        for (int i = 0; i < n; ++i) {
          const double slope = m->gamma(i).der(k) / m->gamma(i).val();
          sum += xs[static_cast<std::size_t>(i)] * slope;
          scale += std::fabs(xs[static_cast<std::size_t>(i)] * slope);
        }
        EXPECT_LT(std::fabs(sum), 1e-13 * (1 + scale)) << "n = " << n << ", k = " << k;
        EXPECT_GT(scale, 1e-3);
      }
      for (int k = 0; k < n; ++k) x[static_cast<std::size_t>(k)].value_rw().setInactive(k);
    }
    BaseActive::unRollContext();
    ParametersUnifac::clearComponents();
  }
}

// ln phi_i = ln(K_i gamma_i): the ideal liquid's value plus ln gamma_i; H, S and Cp are the
// ideal ones.
TEST_F(Unifac, LiquidFugacityAndProperties) {
  install(2);
  auto m = liquidModel();
  Phase::Ideal ideal;
  ideal.setPhaseType(PhaseType::liquid);
  const std::vector<Value> x = values({0.3, 0.7});
  const Value T(350.0, "K"), P(2e5, "Pa"), sumx(1.0);
  m->prepare(T, Vector(x));
  m->preparefugacity(P, T, Vector(x), sumx);
  ideal.preparefugacity(P, T, Vector(x), sumx);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(m->fugacity(i).toDouble(),
                ideal.fugacity(i).toDouble() + std::log(m->gamma(i).val()), 1e-12);
    EXPECT_NEAR(m->fugacity(i).toDouble(),
                std::log(components[i]->kvli(T, P).toDouble() * m->gamma(i).val()), 1e-12);
  }
  EXPECT_EQ(m->calculate_H_(P, T, Vector(x)).toDouble(),
            ideal.calculate_H_(P, T, Vector(x)).toDouble());
  EXPECT_EQ(m->calculate_S_(P, T, Vector(x)).toDouble(),
            ideal.calculate_S_(P, T, Vector(x)).toDouble());
  EXPECT_EQ(m->calculate_Cp_(P, T, Vector(x)).toDouble(),
            ideal.calculate_Cp_(P, T, Vector(x)).toDouble());
}

// A component whose vapour pressure is given, and a model whose coefficients are set.
class GivenPsat : public testphases::MassOnlyComponent {
public:
  GivenPsat(std::string name, double psat)
      : MassOnlyComponent(std::move(name), 18.0), psat_(psat) {}
  Value psat(const Value&, double*, double*) const override { return Value(psat_, "Pa"); }

private:
  double psat_;
};
class GivenGamma : public Phase::Activity::Unifac {
public:
  void set(int i, double g) { setGamma_(i) = g; }
};

// gamma = (1.5, 1) and K = (0.2, 0.05) give ln 0.3 and ln 0.05.
TEST_F(Unifac, FugacityOfGivenCoefficients) {
  orvantesting::ScopedComponents::install({new GivenPsat("a", 2e4), new GivenPsat("b", 5e3)});
  GivenGamma m;
  m.setPhaseType(PhaseType::liquid);
  m.set(0, 1.5);
  m.set(1, 1.0);
  const std::vector<Value> x = values({0.5, 0.5});
  m.preparefugacity(Value(1e5, "Pa"), Value(300.0, "K"), Vector(x), Value(1.0));
  EXPECT_NEAR(m.fugacity(0).toDouble(), std::log(0.3), 1e-15);
  EXPECT_NEAR(m.fugacity(1).toDouble(), std::log(0.05), 1e-15);
}

// Refusals: the model is built whatever the store holds, and refuses only to calculate,
// leaving the last results as they were.
TEST_F(Unifac, Refusals) {
  install(2);
  auto m = liquidModel();
  const Value T(350.0, "K");
  const std::vector<Value> x = values({0.3, 0.7});
  m->prepare(T, Vector(x));
  const double gamma0 = m->gamma(0).val();
  const double T0 = m->T().val();

  std::string message = errorOf([&] { m->prepare(Value(330.0, "K"), Vector(values({0, 0}))); });
  EXPECT_TRUE(mentions(message, "no positive fraction")) << message;
  EXPECT_TRUE(mentions(message, "Phase::Activity::Unifac::prepare")) << message;
  message = errorOf([&] { m->prepare(Value(0.0, "K"), Vector(x)); });
  EXPECT_TRUE(mentions(message, "not positive")) << message;
  EXPECT_EQ(m->gamma(0).val(), gamma0);
  EXPECT_EQ(m->T().val(), T0);

  m->setPhaseType(PhaseType::vapor);
  message = errorOf([&] { m->preparefugacity(Value(1e5, "Pa"), T, Vector(x), Value(1.0)); });
  EXPECT_TRUE(mentions(message, "phaseType() == Orvan::Utility::PhaseType::liquid")) << message;
  m->setPhaseType(PhaseType::liquid);

  // Stores that do not fit: each model is built and refuses to calculate.
  const struct {
    std::vector<ComponentUnifac> store;
    const char* text;
  } stores[] = {
      {{}, "the UNIFAC store described 0 components"},
      {{ethanolGroups}, "the UNIFAC store described 1 components"},
      {{ethanolGroups, waterGroups, waterGroups}, "described 3 components"},
      {{ethanolGroups, ComponentUnifac{}}, "UNIFAC component 1 has no subgroup"},
      {{ethanolGroups, ComponentUnifac{{{16, 1}, {999, 1}}}}, "subgroup 999 is not in the group"},
      {{ComponentUnifac{{{4, 1}}}, waterGroups}, "UNIFAC component 0 has no surface area"},
      {{ethanolGroups, ComponentUnifac{{{16, 0}}}}, "subgroup 16 counted 0 times"},
  };
  for (const auto& s : stores) {
    SCOPED_TRACE(s.text);
    ParametersUnifac::clearComponents();
    for (const auto& c : s.store) ParametersUnifac::addComponent(c);
    auto bad = liquidModel();
    message = errorOf([&] { bad->prepare(T, Vector(x)); });
    EXPECT_TRUE(mentions(message, s.text)) << message;
    EXPECT_EQ(bad->T().val(), 0.0);
    EXPECT_EQ(bad->gamma(0).val(), 0.0);
    EXPECT_TRUE(mentions(errorOf([&] { bad->setTemperature(T); }), s.text));
    EXPECT_TRUE(mentions(errorOf([&] { bad->calculateExcess(Vector(x)); }), s.text));
  }
}

int occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The constructor's lines at level 5: the five headings always, the analysis of each
// component; prepare's "Entered" at 3 and "Done" at 4.
TEST_F(Unifac, LogLines) {
  const int global = verbosityGlobal;
  auto built = [&] {
    verbosityGlobal = 5;
    testing::internal::CaptureStdout();
    { const Phase::Activity::Unifac m; }
    verbosityGlobal = global;
    return testing::internal::GetCapturedStdout();
  };
  const std::string empty = built();
  const std::string constructor = "Phase::Activity::Unifac::Unifac ***** ";
  EXPECT_EQ(occurrences(empty, constructor), 5) << empty;
  for (const char* heading : {"component subgroups:", "subgroups present:",
                              "normalized component volume and area parameters:",
                              "subgroup molar fractions for all components:",
                              "subgroup surface area fractions for all components:"})
    EXPECT_EQ(occurrences(empty, constructor + heading + "\n"), 1) << heading;

  ParametersUnifac::addComponent(ethanolGroups);
  const std::string one = built();
  for (const char* line : {"component[0]: subgroups = {", "14 ", "}", "  14", "  r[0] = 2.5755",
                           "  q[0] = 2.588", "den1 = 0.862667", "  X0[0][2] = 0.333333"})
    EXPECT_EQ(occurrences(one, constructor + line + "\n"), 1) << line;

  ParametersUnifac::clearComponents();
  install(2);
  auto m = liquidModel();
  const std::vector<Value> x = values({0.3, 0.7});
  auto lines = [&](int verbosity) {
    m->setVerbosity(verbosity - verbosityGlobal);
    testing::internal::CaptureStdout();
    // A failure must not leave the capture open, or the run ends without a word.
    const std::string refused = errorOf([&] { m->prepare(Value(300.0, "K"), Vector(x)); });
    m->setVerbosity(0);
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_EQ(refused, "");
    return text;
  };
  const std::string three = lines(3), four = lines(4);
  EXPECT_EQ(occurrences(three, "Phase::Activity::Unifac::prepare *** Entered\n"), 1) << three;
  EXPECT_EQ(occurrences(three, "Done"), 0);
  EXPECT_EQ(occurrences(four, "Phase::Activity::Unifac::prepare **** Done\n"), 1) << four;
  EXPECT_EQ(occurrences(four, "gamma["), 0);
}

// ---------------------------------------------------------------- the phase

TEST_F(Unifac, PhaseCreatedByNameIsAnActivityPhase) {
  EXPECT_EQ(PhaseGeneric<Phase::Activity::Unifac>::type_, "PhaseUnifac");
  EXPECT_EQ(PhaseUnifac::type_, "PhaseUnifac");
  const auto& d = NodeFactory().typeDescriptor("PhaseUnifac");
  EXPECT_EQ(d.description, "Liquid phase based on the UNIFAC activity coefficient model");
  EXPECT_TRUE(d.stringOptions.empty());

  install(2);
  auto create = [] {
    return std::unique_ptr<Node>(
        NodeFactory().create("PhaseUnifac", Defaults("L"), 0, nullptr, nullptr, nullptr));
  };
  std::unique_ptr<Node> node = create();
  auto& phase = dynamic_cast<PhaseUnifac&>(*node);
  EXPECT_EQ(phase.type(), "PhaseUnifac");
  EXPECT_EQ(phase.phaseType(), PhaseType::liquid);
  phase.x[0] = Value(0.3);
  phase.x[1] = Value(0.7);
  phase.ndot = Value(2.0, "kmol/s");
  phase.prepare(Value(298.15, "K"));
  EXPECT_NEAR(std::log(phase.gamma(0).toDouble()), 0.4830290919742219, 1e-13);
  EXPECT_NEAR(std::log(phase.gamma(1).toDouble()), 0.2123161338475915, 1e-13);

  std::unique_ptr<Node> cloned = phase.clone();
  auto* clone = dynamic_cast<PhaseUnifac*>(cloned.get());
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(&clone->model(), &phase.model());
  clone->prepare(Value(298.15, "K"));
  EXPECT_EQ(clone->gamma(0).toDouble(), phase.gamma(0).toDouble());

  MemoryPersistency store;
  const uint32_t id = node->insert(&store);
  std::unique_ptr<Node> back(
      NodeFactory().create(node->type(), Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<PhaseUnifac*>(back.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->phaseType(), PhaseType::liquid);
  restored->initializeNonPersistents();
  restored->prepare(Value(298.15, "K"));
  EXPECT_EQ(restored->gamma(0).toDouble(), phase.gamma(0).toDouble());

  // Created before the store was filled: it exists, and refuses to calculate.
  ParametersUnifac::clearComponents();
  std::unique_ptr<Node> early = create();
  auto& earlyPhase = dynamic_cast<PhaseUnifac&>(*early);
  earlyPhase.x[0] = Value(0.3);
  earlyPhase.x[1] = Value(0.7);
  install(2);
  ParametersUnifac::clearComponents();
  ParametersUnifac::addComponent(ethanolGroups);
  ParametersUnifac::addComponent(waterGroups);
  EXPECT_THROW(earlyPhase.prepare(Value(298.15, "K")), Error);
}

}  // namespace
