// The non-volatile members: the biochemical pseudo-components, the solids and the solids
// with a melt range. Their stated values at stated temperatures, and Barin-type sets worked
// by hand at temperatures inside and at the ends of their ranges. Tolerances are relative
// and follow the digits each value gives: 5e-6 for six significant digits, 5e-5 for five;
// values worked by hand from the sets agree to 1e-9.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PurecompsMembers.h"
#include "orvan/components/FormulaParser.h"
#include "orvan/value/Value.h"

namespace {

Value K(double t) { return Value(t, "K"); }
const Value P1 = Value(101325.0, "Pa");

class CatalogueNonVolatile : public testing::Test {
protected:
  CatalogueNonVolatile() {
    for (const purecompstest::Member& m : purecompstest::allMembers())
      if (m.label.find('+') == std::string::npos) members_[m.label] = m.make(m.label);
  }
  const ComponentGeneric& c(const std::string& label) const {
    auto it = members_.find(label);
    if (it == members_.end()) throw std::out_of_range("no member " + label);
    return *it->second;
  }
  double hs(const std::string& m, double t) const { return c(m).hs(K(t), P1).toDouble(); }
  double ss(const std::string& m, double t) const { return c(m).ss(K(t), P1).toDouble(); }
  double cps(const std::string& m, double t) const { return c(m).cps(K(t), P1).toDouble(); }
  double gs(const std::string& m, double t) const { return c(m).gs(K(t), P1).toDouble(); }
  double hl(const std::string& m, double t) const { return c(m).hl(K(t), P1).toDouble(); }
  double sl(const std::string& m, double t) const { return c(m).sl(K(t), P1).toDouble(); }
  double cpl(const std::string& m, double t) const { return c(m).cpl(K(t), P1).toDouble(); }
  double dh0(const std::string& m) const { return c(m).dh0().toDouble(); }
  double dg0(const std::string& m) const { return c(m).dg0().toDouble(); }
  // kmol/m3 times kg/kmol: the mass density in kg/m3.
  double massDensity(const std::string& m, double t) const {
    return c(m).rhos(K(t), P1, nullptr).toDouble() * c(m).MW().toDouble();
  }

  std::map<std::string, std::unique_ptr<ComponentGeneric>> members_;
};

struct Example {
  std::string what;
  std::function<double()> compute;
  double expected;
  double relTol;
  double absTol = 0.0;  // for values that are small differences of large terms
};

void check(const std::vector<Example>& examples) {
  for (const Example& e : examples) {
    double got = 0.0;
    try {
      got = e.compute();
    } catch (std::exception& x) {
      ADD_FAILURE() << e.what << ": " << x.what();
      continue;
    }
    EXPECT_NEAR(got, e.expected, std::fabs(e.expected) * e.relTol + e.absTol) << e.what;
  }
}

const std::vector<std::string> biochem = {"Protein", "Lipid", "Fiber", "Carbohydrate", "Ashes"};

// Heat capacity and density from the Choi-Okos sets in degrees Celsius, made molar with
// the molar mass of water; heats referred to 298.15 K; transport at 293.15 K as given.
TEST_F(CatalogueNonVolatile, BiochemicalMembersStatedValues) {
  for (const std::string& m : biochem) {
    SCOPED_TRACE(m);
    EXPECT_EQ(c(m).MW().toDouble(), 18.0153);
    EXPECT_TRUE(c(m).isSolid());
    EXPECT_EQ(c(m).kvli(K(350), P1).toDouble(), 1e-20);
    EXPECT_EQ(c(m).psat(K(350), nullptr, nullptr).toDouble(), 0.0);
    EXPECT_NEAR(hs(m, 298.15), 0.0, 1e-6);
    EXPECT_NEAR(hl(m, 298.15), 0.0, 1e-6);
    const Value T = K(293.15);
    EXPECT_NEAR(c(m).muv(T, P1).toDouble(), 2e-5, 2e-5 * 1e-9);
    EXPECT_NEAR(c(m).kv(T, P1).toDouble(), 0.026, 0.026 * 1e-9);
    EXPECT_NEAR(c(m).kl(T).toDouble(), 0.6, 0.6 * 1e-9);
    EXPECT_NEAR(c(m).sigma(T).toDouble(), 0.08, 0.08 * 1e-9);
  }
  check({
      // 2008.2 J/(kg K) * 18.0153 kg/kmol at 0 degrees Celsius.
      {"Protein cps 273.15 K", [&] { return cps("Protein", 273.15); }, 36178.32546, 1e-9},
      {"Protein cpl 273.15 K", [&] { return cpl("Protein", 273.15); }, 36178.32546, 1e-9},
      {"Protein rhos 273.15 K",
       [&] { return c("Protein").rhos(K(273.15), P1, nullptr).toDouble(); }, 73.8206, 5e-6},
      {"Protein rhol 273.15 K",
       [&] { return c("Protein").rhol(K(273.15), P1, nullptr).toDouble(); }, 73.8206, 5e-6},
      {"Lipid 273.15 K kg/m3", [&] { return massDensity("Lipid", 273.15); }, 925.59, 1e-9},
      // 925.59 - 0.41757 * 100
      {"Lipid 373.15 K kg/m3", [&] { return massDensity("Lipid", 373.15); }, 883.833, 1e-9},
      {"Fiber 273.15 K kg/m3", [&] { return massDensity("Fiber", 273.15); }, 1311.5, 1e-9},
      {"Carbohydrate 273.15 K kg/m3", [&] { return massDensity("Carbohydrate", 273.15); }, 1599.1,
       1e-9},
      // (1092.6 + 1.8896*50 - 0.0036817*2500) * 18.0153 at 50 degrees Celsius.
      {"Ashes cps 323.15 K", [&] { return cps("Ashes", 323.15); }, 21219.784998975, 1e-9},
      {"Protein mul 293.15 K", [&] { return c("Protein").mul(K(293.15)).toDouble(); }, 0.1, 1e-9},
      {"Lipid mul 293.15 K", [&] { return c("Lipid").mul(K(293.15)).toDouble(); }, 0.1, 1e-9},
      {"Fiber mul 293.15 K", [&] { return c("Fiber").mul(K(293.15)).toDouble(); }, 0.2, 1e-9},
      {"Carbohydrate mul 293.15 K", [&] { return c("Carbohydrate").mul(K(293.15)).toDouble(); },
       1.0, 1e-9},
      {"Ashes mul 293.15 K", [&] { return c("Ashes").mul(K(293.15)).toDouble(); }, 0.01, 1e-9},
  });
}

// Fibre carries the heat-capacity set of carbohydrate, not its density set.
TEST_F(CatalogueNonVolatile, FiberHasTheHeatsOfCarbohydrate) {
  for (double t : {250.0, 273.15, 298.15, 350.0, 400.0}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(cps("Fiber", t), cps("Carbohydrate", t));
    EXPECT_EQ(hs("Fiber", t), hs("Carbohydrate", t));
    EXPECT_EQ(ss("Fiber", t), ss("Carbohydrate", t));
    EXPECT_NE(massDensity("Fiber", t), massDensity("Carbohydrate", t));
  }
}

// cp, dh0 and dg0 at 298.15 K as stated for six solids; carbon's dh0 and dg0 are small
// differences of terms near 1e7, hence their absolute tolerance.
TEST_F(CatalogueNonVolatile, SolidsAt298K) {
  struct Row {
    const char* m;
    double cp, dh0, dg0;
  };
  const std::vector<Row> rows = {
      {"NaCl", 50503, -4.1112e8, -3.8402e8},    {"Ni", 26086, -185670, -1650200},
      {"carbon", 8512.3, 35.998, 155.15},       {"SnO2", 52593, -5.8082e8, -5.2e8},
      {"Na2SO4", 128150, -1.3878e9, -1.2699e9}, {"ZnS", 52593, -5.8082e8, -5.2e8}};
  std::vector<Example> ex;
  for (const Row& r : rows) {
    const std::string m = r.m;
    ex.push_back({m + " cps", [this, m] { return cps(m, 298.15); }, r.cp, 5e-5});
    ex.push_back({m + " dh0", [this, m] { return dh0(m); }, r.dh0, 5e-5, 1e-3});
    ex.push_back({m + " dg0", [this, m] { return dg0(m); }, r.dg0, 5e-5, 1e-3});
    ex.push_back({m + " hs = dh0", [this, m] { return hs(m, 298.15); }, r.dh0, 5e-5, 1e-3});
  }
  check(ex);
}

// g = A + B T + C T ln T + D T^2 + E T^3 + F T^4 + G/T + H/T^2 and its derivatives worked
// by hand: NaCl inside its one set, Na2SO4 in its third, carbon in its second.
TEST_F(CatalogueNonVolatile, SolidSetsWorkedByHand) {
  struct Row {
    const char* m;
    double t, g, h, s, cp;
  };
  const std::vector<Row> rows = {
      {"NaCl", 500, -368605590.1205651, -400560742.775, -63910.30530886979, 53906.5868},
      {"Na2SO4", 600, -1169153177.366486, -1330379537.3333335, -268710.59994474566,
       175330.90888888887},
      {"carbon", 1500, -18773977.3509865, 23233006.958333332, 28004.65620621322,
       23725.358111111113},
      // at 298.15 K: h is dh0 and g is dg0
      {"carbon", 298.15, 155.15497604943812, 35.99804541128124, -0.39965430366646615,
       8512.334407782502},
      {"NaOH", 572, -343671075.779536, -406899989.1442944, -110540.05832999715, 85552.0012544},
  };
  std::vector<Example> ex;
  for (const Row& r : rows) {
    const std::string m = r.m;
    const std::string at = m + " " + std::to_string(r.t) + " K ";
    const double t = r.t;
    // Absolute slack of 1e-9 of the largest term (A) for values that nearly cancel.
    ex.push_back({at + "g", [this, m, t] { return gs(m, t); }, r.g, 1e-9, 1e-2});
    ex.push_back({at + "h", [this, m, t] { return hs(m, t); }, r.h, 1e-9, 1e-2});
    ex.push_back({at + "s", [this, m, t] { return ss(m, t); }, r.s, 1e-9, 1e-6});
    ex.push_back({at + "cp", [this, m, t] { return cps(m, t); }, r.cp, 1e-9});
    // The melt of these solids is the solid itself.
    ex.push_back({at + "hl", [this, m, t] { return hl(m, t); }, r.h, 1e-9, 1e-2});
    ex.push_back({at + "cpl", [this, m, t] { return cpl(m, t); }, r.cp, 1e-9});
  }
  check(ex);
}

// At 572 K NaOH's enthalpy is the first set's; the second set, which serves above, lies
// 7.196e6 J/kmol higher there (the two differ in A and B only: dA + dB*572).
TEST_F(CatalogueNonVolatile, SolidBoundariesAndEnds) {
  const double step = hs("NaOH", 572.0 + 1e-6) - hs("NaOH", 572.0);
  EXPECT_NEAR(step, 7.196e6, 7.196e6 * 1e-4);
  // Beyond the last set and below the first, cp stays at its value at the nearest end.
  EXPECT_NEAR(cps("NaCl", 1200), cps("NaCl", 1073.95), 1e-9 * cps("NaCl", 1073.95));
  EXPECT_NEAR(cps("NaCl", 2000), cps("NaCl", 1073.95), 1e-9 * cps("NaCl", 1073.95));
  EXPECT_NEAR(cps("NaCl", 200), cps("NaCl", 298.15), 1e-9 * cps("NaCl", 298.15));
  // h continues with that cp: the rise from the end is cp * dT.
  EXPECT_NEAR(hs("NaCl", 1200) - hs("NaCl", 1073.95), cps("NaCl", 1073.95) * (1200 - 1073.95),
              1e-6 * cps("NaCl", 1073.95) * (1200 - 1073.95));
  EXPECT_NEAR(ss("NaCl", 1200) - ss("NaCl", 1073.95),
              cps("NaCl", 1073.95) * std::log(1200 / 1073.95), 1e-3);
}

// Three members carry SnO2's set: every heat equals it; only the molar mass differs.
TEST_F(CatalogueNonVolatile, MembersWithTheSetOfSnO2) {
  for (const char* m : {"ZnHs", "Na2Hs", "ZnS"}) {
    SCOPED_TRACE(m);
    EXPECT_EQ(dh0(m), dh0("SnO2"));
    EXPECT_EQ(dg0(m), dg0("SnO2"));
    for (double t : {150.0, 298.15, 700.0, 1800.0, 2500.0}) {
      SCOPED_TRACE(t);
      EXPECT_EQ(hs(m, t), hs("SnO2", t));
      EXPECT_EQ(ss(m, t), ss("SnO2", t));
      EXPECT_EQ(cps(m, t), cps("SnO2", t));
      EXPECT_EQ(hl(m, t), hl("SnO2", t));
    }
    EXPECT_NE(c(m).MW().toDouble(), c("SnO2").MW().toDouble());
  }
}

// Literal molar masses as written; carbon's from its one atom.
TEST_F(CatalogueNonVolatile, SolidMolarMasses) {
  constexpr double wC = 12.01078;
  EXPECT_NEAR(c("carbon").MW().toDouble(), wC, 1e-12 * wC);
  EXPECT_EQ(c("carbon").MW().toDouble(), FormulaParser("C").mw());
  const std::vector<std::pair<const char*, double>> literals = {
      {"CaO2H2", 74.09},   {"NaOH", 39.9971},     {"CaF2", 78.07},      {"CaCl2", 110.98},
      {"NaF", 41.9882},    {"NaCl", 58.4425},     {"Ni", 58.69},        {"NiF2", 96.6868},
      {"FeF2", 93.8438},   {"FeCl2", 126.752},    {"CaCO3", 100.087},   {"Fe2O3", 159.692},
      {"Sn", 118.71},      {"ZnCl2", 136.295},    {"SnO", 134.709},     {"SnO2", 150.709},
      {"Na2SO4", 142.043}, {"ZnHs", 286.1449},    {"Na2Hs", 266.7338},  {"ZnS", 232.099},
      {"ZnSO4", 161.454},  {"ZnSO4H2O", 179.469}, {"silicon", 28.0855}, {"silica", 60.0843},
      {"CaO", 56.0774},    {"Fe", 55.847},        {"FeO", 71.8464},     {"Fe3O4", 231.539}};
  for (const auto& [m, mw] : literals) EXPECT_EQ(c(m).MW().toDouble(), mw) << m;
  for (const auto& [m, mw] : literals) {
    EXPECT_EQ(c(m).kvli(K(500), P1).toDouble(), 1e-20) << m;
    EXPECT_EQ(c(m).psat(K(500), nullptr, nullptr).toDouble(), 0.0) << m;
  }
}

// The melting members: solid cp at 298.15 K, dh0, dg0 and both enthalpies where the liquid
// set begins, as stated to five digits; the step between them is the heat of fusion.
TEST_F(CatalogueNonVolatile, MeltingSolidsStatedValues) {
  struct Row {
    const char* m;
    double cp, dh0, dg0, tm, hs, hl;
  };
  const std::vector<Row> rows = {
      {"silicon", 19969, -3293.9, 42260, 1685, 3.5948e7, 8.6189e7},
      {"silica", 44585, -9.1086e8, -8.5644e8, 1996, -7.9124e8, -7.8167e8},
      {"CaO", 42122, -6.3509e8, -6.0351e8, 3200, -4.7047e8, -3.9097e8},
      {"Fe", 24979, 59.098, -792.91, 1809, 5.8628e7, 7.2435e7},
      {"FeO", 49942, -2.7204e8, -2.5144e8, 1650, -1.9296e8, -1.6891e8},
      {"Fe3O4", 150730, -1.1184e9, -1.0152e9, 1870, -7.9632e8, -6.5825e8}};
  std::vector<Example> ex;
  for (const Row& r : rows) {
    const std::string m = r.m;
    const double tm = r.tm;
    EXPECT_TRUE(c(m).isSolid()) << m;
    ex.push_back({m + " cps 298.15 K", [this, m] { return cps(m, 298.15); }, r.cp, 5e-5});
    ex.push_back({m + " dh0", [this, m] { return dh0(m); }, r.dh0, 5e-5, 1e-3});
    ex.push_back({m + " dg0", [this, m] { return dg0(m); }, r.dg0, 5e-5, 1e-3});
    ex.push_back({m + " hs at melt", [this, m, tm] { return hs(m, tm); }, r.hs, 5e-5});
    ex.push_back({m + " hl at melt", [this, m, tm] { return hl(m, tm); }, r.hl, 5e-5});
  }
  ex.push_back({"silicon fusion 1685 K", [&] { return hl("silicon", 1685) - hs("silicon", 1685); },
                5.0241e7, 5e-5});
  ex.push_back(
      {"Fe fusion 1809 K", [&] { return hl("Fe", 1809) - hs("Fe", 1809); }, 1.3807e7, 5e-5});
  // By hand from silicon's liquid set, whose h is A - C*T: 4.03636e7 + 27196*1685.
  ex.push_back({"silicon hl 1685 K by hand", [&] { return hl("silicon", 1685); },
                4.03636e7 + 27196.0 * 1685, 1e-12});
  check(ex);
}

// The liquid cp is the constant -C, outside the liquid range too; the solid continues
// above its top with the cp it has there.
TEST_F(CatalogueNonVolatile, MeltingSolidsLiquidAndTopOfSolid) {
  for (double t : {298.15, 1000.0, 1685.0, 2500.0, 3504.62, 4000.0})
    EXPECT_NEAR(cpl("silicon", t), 27196.0, 27196.0 * 1e-12) << t;
  // -C - 2 D T - 2 G / T^2 of silicon's solid set at 1685 K
  EXPECT_NEAR(cps("silicon", 1685), 29179.4180885629, 29179.4180885629 * 1e-9);
  EXPECT_NEAR(cps("silicon", 2000), cps("silicon", 1685), 1e-9 * 29179.4180885629);
  EXPECT_NEAR(cpl("Fe", 1000), 46024.0, 46024.0 * 1e-12);
}

// Iron's seven solid ranges: at each inner boundary the lower set answers. Values worked by
// hand from the lower set; the upper set gives a different enthalpy there.
TEST_F(CatalogueNonVolatile, IronAtItsInnerBoundaries) {
  struct Row {
    double t, h, s, cp, upperH;
  };
  const std::vector<Row> rows = {
      {900, 19590289.52148147, 34369.414579844975, 43089.66493497935, 19615846.666661493},
      {1030, 26161036.039030693, 41061.06519411341, 63665.97215628254, 26307420.576112136},
      {1042, 27149382.5582261, 42756.01391127333, 83647.86111618923, 26583766.46431786},
      {1048, 26953789.984009504, 39924.45116427541, 53648.326612887904, 27340882.003457263},
      {1184, 33604271.67463053, 47913.9598290142, 41426.68610600021, 34501300.336824596},
      {1665, 51766902.96318871, 60880.17502584412, 37907.71774446761, 52603535.01225003}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.t);
    // Large terms (up to 1e12) nearly cancel in these sets: 1e-7 relative.
    EXPECT_NEAR(hs("Fe", r.t), r.h, 1e-7 * std::fabs(r.h));
    EXPECT_NEAR(ss("Fe", r.t), r.s, 1e-7 * std::fabs(r.s));
    EXPECT_NEAR(cps("Fe", r.t), r.cp, 1e-7 * std::fabs(r.cp));
    EXPECT_GT(std::fabs(hs("Fe", r.t) - r.upperH), 1e4);
  }
}

}  // namespace
