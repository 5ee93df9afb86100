// The fluid members beyond the light gases and C1-C4 hydrocarbons: the numbers their data
// give at stated temperatures, the DIPPR forms worked by hand from their constants, their
// molar masses from the atoms, their critical densities as written, and the catalogue's
// members in order. Tolerances are relative and follow the digits each value gives: 5e-6
// for six significant digits, 5e-5 for five, 5e-4 for four.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "PurecompsMembers.h"
#include "orvan/components/ComponentBiochem.h"
#include "orvan/components/ComponentBkk.h"
#include "orvan/components/ComponentPdippr.h"
#include "orvan/components/ComponentSolid.h"
#include "orvan/components/FormulaParser.h"
#include "orvan/components/RouteHeatVaporDippr.h"
#include "orvan/components/RouteTransportDippr.h"
#include "orvan/components/RouteVolumeLiquidDippr.h"
#include "orvan/value/Value.h"

namespace {

Value K(double t) { return Value(t, "K"); }
Value Pa(double p) { return Value(p, "Pa"); }

// The thirty-seven members of this group, in the catalogue's order.
const std::vector<std::string> fluids = {"pentane",
                                         "ipentane",
                                         "nhexane",
                                         "hexene",
                                         "nheptane",
                                         "noctane",
                                         "nnonane",
                                         "ndecane",
                                         "nhexadecane",
                                         "eicosane",
                                         "squalane",
                                         "heavy",
                                         "ciclohexane",
                                         "benzene",
                                         "naphthalene",
                                         "oxylene",
                                         "mxylene",
                                         "pxylene",
                                         "Octamethyltrisiloxane",
                                         "argon",
                                         "helium",
                                         "hydrogensulfide",
                                         "ammonia",
                                         "ethanol",
                                         "methanol",
                                         "BuOH",
                                         "Ethylhexanol",
                                         "phenol",
                                         "EthyleneGlycol",
                                         "DiethyleneGlycol",
                                         "TriethyleneGlycol",
                                         "acetone",
                                         "etylacetate",
                                         "MA",
                                         "aacid",
                                         "PalmiticAcid",
                                         "OctylPalmitate"};

class CatalogueFluids : public testing::Test {
protected:
  CatalogueFluids() {
    for (const purecompstest::Member& m : purecompstest::allMembers()) {
      std::string tag;  // the label without its "+", a name that passes the tag rule
      for (char ch : m.label)
        if (ch != '+') tag += ch;
      members_[m.label] = m.make(tag);
    }
  }
  const ComponentGeneric& c(const std::string& label) const {
    auto it = members_.find(label);
    if (it == members_.end()) throw std::out_of_range("no member " + label);
    return *it->second;
  }
  double psat(const std::string& label, double t) const {
    return c(label).psat(K(t), nullptr, nullptr).toDouble();
  }
  double sigma(const std::string& label, double t) const { return c(label).sigma(K(t)).toDouble(); }
  double rhol(const std::string& label, double t) const {
    return c(label).rhol(K(t), P0, nullptr).toDouble();
  }

  std::map<std::string, std::unique_ptr<ComponentGeneric>> members_;
};

struct Example {
  std::string what;
  std::function<double()> compute;
  double expected;
  double relTol;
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
    EXPECT_NEAR(got, e.expected, std::fabs(e.expected) * e.relTol) << e.what;
  }
}

// Surface tensions against published measurements at one temperature in each set's range,
// in mN/m: organic liquids at 25 C (or the stated temperature) and the cryogenic liquids at
// their normal boiling points from the compilation of J. J. Jasper, J. Phys. Chem. Ref. Data
// 1 (1972) 841, as tabulated in the CRC Handbook of Chemistry and Physics ("Surface tension
// of common liquids"); water from IAPWS R1-76(2014). A set evaluated in the wrong form
// misses by tens of per cent (methanol 35.1 for 22.1); the tolerances allow for the scatter
// between a correlation and one measurement. The light gases and refrigerant-like fluids
// (marked "MCP") are the recommended correlations of A. Mulero, I. Cachadina and M. I. Parra,
// J. Phys. Chem. Ref. Data 41 (2012) 043105, at the normal boiling point, the liquefied
// petroleum gases at 25 C and CO2 at 0 C; those correlations follow their data within 1-3 %.
TEST_F(CatalogueFluids, SurfaceTensionsAgainstPublishedValues) {
  struct Row {
    const char* member;
    double T, sigma, rel;
  };
  const Row rows[] = {
      {"methanol", 298.15, 22.07, 0.02},
      {"ethanol", 298.15, 21.97, 0.02},
      {"BuOH", 298.15, 24.93, 0.03},
      {"EthyleneGlycol", 298.15, 47.99, 0.02},
      // The catalogue's set lies 7 % above the measurement; read in T/Tc it would be 51 % off.
      {"DiethyleneGlycol", 298.15, 44.77, 0.08},
      {"TriethyleneGlycol", 298.15, 45.2, 0.02},
      {"Ethylhexanol", 293.15, 26.7, 0.03},
      {"phenol", 323.15, 38.20, 0.02},
      {"water", 298.15, 71.97, 0.015},
      {"pentane", 298.15, 15.49, 0.02},
      {"ipentane", 298.15, 14.44, 0.02},
      {"nhexane", 298.15, 17.89, 0.02},
      {"hexene", 298.15, 17.90, 0.02},
      {"nheptane", 298.15, 19.66, 0.02},
      {"noctane", 298.15, 21.14, 0.02},
      {"nnonane", 298.15, 22.38, 0.02},
      {"ndecane", 298.15, 23.37, 0.02},
      {"nhexadecane", 298.15, 27.05, 0.02},
      {"ciclohexane", 298.15, 24.65, 0.02},
      {"benzene", 298.15, 28.22, 0.02},
      {"naphthalene", 373.15, 31.8, 0.03},
      {"oxylene", 298.15, 29.76, 0.02},
      {"mxylene", 298.15, 28.47, 0.02},
      {"pxylene", 298.15, 27.76, 0.02},
      {"acetone", 298.15, 23.46, 0.03},
      {"etylacetate", 298.15, 23.39, 0.02},
      {"aacid", 298.15, 27.10, 0.04},
      {"N2", 77.35, 8.85, 0.03},
      {"O2", 90.19, 13.2, 0.03},
      {"argon", 87.3, 12.5, 0.03},
      {"H2", 20.3, 1.95, 0.05},
      {"CO", 81.64, 9.52, 0.03},           // MCP
      {"CO2", 273.15, 4.48, 0.03},         // MCP
      {"methane", 111.67, 12.92, 0.04},    // MCP; the catalogue's set lies 2.9 % above
      {"ethane", 184.57, 16.19, 0.03},     // MCP
      {"ethylene", 169.38, 16.33, 0.03},   // MCP
      {"propane", 298.15, 7.02, 0.03},     // MCP
      {"propylene", 225.53, 16.76, 0.03},  // MCP
      {"butane", 298.15, 11.92, 0.03},     // MCP
      {"ibutane", 298.15, 10.00, 0.03},    // MCP
      {"nbutylene", 298.15, 11.98, 0.03},  // MCP
      {"ammonia", 239.82, 34.12, 0.03},    // MCP
      // MCP. The catalogue's set lies 12 % below over its whole range (30.0 for 33.8 at the
      // triple point), and corresponding-states estimates side with the correlation (Brock
      // and Bird 28.3). It is a reduced set read in the reduced form (as a polynomial in T it
      // would give hundreds of N/m): the set itself is low, not misread.
      {"hydrogensulfide", 212.85, 28.32, 0.14},
  };
  // Members with a surface-tension set but no well-established published value to hold
  // them to: heavy is a pseudo-component; for the others no measurement at hand is
  // established enough to cite.
  const std::vector<std::string> unpublished = {
      "heavy",    "MA",       "PalmiticAcid", "OctylPalmitate", "Octamethyltrisiloxane",
      "squalane", "eicosane", "NO2",          "helium"};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.member);
    EXPECT_NEAR(sigma(r.member, r.T) * 1000, r.sigma, r.rel * r.sigma);
  }
  // Every member with a set is either in the table or named above, each once.
  std::vector<std::string> named(unpublished);
  for (const Row& r : rows) named.push_back(r.member);
  std::vector<std::string> withSet;
  for (const purecompstest::Member& m : purecompstest::allMembers())
    if (m.label.find('+') == std::string::npos &&
        dynamic_cast<const RouteTransportDippr*>(&c(m.label)))
      withSet.push_back(m.label);
  std::sort(named.begin(), named.end());
  std::sort(withSet.begin(), withSet.end());
  EXPECT_EQ(named, withSet);
}

// The vapour-pressure sets of the C5-C10, heavy and cyclic hydrocarbons end at Tc (heavy's
// at its Tc too); there the equation comes close to Pc but is not forced through it.
TEST_F(CatalogueFluids, VapourPressureAtTheEndOfItsSet) {
  struct Row {
    const char* member;
    double tmax, psat;
  };
  const std::vector<Row> rows = {{"pentane", 469.7, 3364230},     {"ipentane", 460.4, 3365560},
                                 {"nhexane", 507.6, 3044870},     {"hexene", 504, 3211290},
                                 {"nheptane", 540.2, 2719190},    {"noctane", 568.7, 2467270},
                                 {"nnonane", 594.6, 2305430},     {"ndecane", 617.7, 2090800},
                                 {"nhexadecane", 723, 1410650},   {"eicosane", 768, 1174610},
                                 {"squalane", 863, 867309},       {"heavy", 665.05, 1063100},
                                 {"ciclohexane", 553.8, 4093460}, {"benzene", 562.05, 4875100},
                                 {"naphthalene", 748.4, 4069350}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.member);
    const auto& d = dynamic_cast<const ComponentDippr&>(c(r.member));
    EXPECT_EQ(d.antoine()[8], r.tmax);
    EXPECT_EQ(d.Tc().toDouble(), r.tmax);
    EXPECT_NEAR(psat(r.member, r.tmax), r.psat, 5e-6 * r.psat);
    // Within 1.3 % of Pc, except for the pseudo-component, about half its Pc.
    const double pc = d.Pc().toDouble();
    if (std::string(r.member) == "heavy")
      EXPECT_NEAR(r.psat / pc, 0.527, 0.001);
    else
      EXPECT_NEAR(r.psat / pc, 1.0, 0.013);
  }
}

TEST_F(CatalogueFluids, VapourPressureInsideItsSet) {
  struct Row {
    const char* member;
    double t, psat;
  };
  const std::vector<Row> rows = {
      {"oxylene", 417.58, 1.017e5},
      {"mxylene", 413.1, 1.037e5},
      {"pxylene", 413.1, 1.057e5},
      {"Octamethyltrisiloxane", 425.7, 1.017e5},
      {"argon", 90, 1.339e5},
      {"helium", 4.8, 1.68e5},
      {"hydrogensulfide", 212.8, 1.007e5},
      {"ammonia", 239.72, 1.012e5},
      {"ethanol", 440, 1.471e6},
      {"methanol", 337.85, 1.020e5},
      {"BuOH", 390.81, 1.012e5},
      {"Ethylhexanol", 457.75, 1.013e5},
      {"phenol", 454.99, 1.011e5},
      {"EthyleneGlycol", 470.45, 1.020e5},
      {"DiethyleneGlycol", 517.95, 1.010e5},
      {"TriethyleneGlycol", 666.48, 7.108e5},
      {"acetone", 329.44, 1.019e5},
      {"etylacetate", 350.21, 1.008e5},
      {"MA", 475.15, 1.012e5},
      {"aacid", 414.15, 1.007e5},
      {"PalmiticAcid", 624.15, 1.018e5},
      {"OctylPalmitate", 700, 1.799e5},
      // OctylPalmitate's set starts at 669.5999999999999 K (396.45 + 273.15).
      {"OctylPalmitate", 396.45 + 273.15, 1.013e5}};
  for (const Row& r : rows)
    EXPECT_NEAR(psat(r.member, r.t), r.psat, 5e-4 * r.psat) << r.member << " at " << r.t;
}

// Below OctylPalmitate's set the vapour pressure is the Clausius-Clapeyron extrapolation:
// it falls continuously from the value at Tmin, and keeps falling.
TEST_F(CatalogueFluids, OctylPalmitateBelowItsVapourPressureSet) {
  const double tmin = 669.5999999999999;
  const double atMin = psat("OctylPalmitate", tmin);
  const double justBelow = psat("OctylPalmitate", tmin - 1e-6);
  EXPECT_NEAR(justBelow, atMin, 1e-6 * atMin);
  double last = atMin;
  for (double t : {650.0, 600.0, 500.0, 400.0, 300.0}) {
    const double p = psat("OctylPalmitate", t);
    EXPECT_GT(p, 0.0) << t;
    EXPECT_LT(p, last) << t;
    last = p;
  }
}

TEST_F(CatalogueFluids, HeldSetsConstantsAndSurfaceTensions) {
  const auto base = [&](const char* m) -> const ComponentBase& {
    return dynamic_cast<const ComponentBase&>(c(m));
  };
  std::vector<Example> examples = {
      {"pentane Vc = zc R Tc / Pc", [&] { return c("pentane").Vc().toDouble(); }, 0.312885, 5e-6},
      {"ndecane Vc = zc R Tc / Pc", [&] { return c("ndecane").Vc().toDouble(); }, 0.601206, 5e-6},
      // heavy's liquid-density set ends at 500 K, its surface-tension set at 651.749 K
      {"heavy sigma 651.749 K", [&] { return sigma("heavy", 651.749); }, 0.000649208, 5e-6},
      {"heavy sigma 660 K (held)", [&] { return sigma("heavy", 660); }, 0.000649208, 5e-6},
      {"heavy sigma 700 K (held)", [&] { return sigma("heavy", 700); }, 0.000649208, 5e-6},
      {"heavy kv 309.58 K", [&] { return c("heavy").kv(K(309.58), P0).toDouble(); }, 0.2175, 5e-4},
      {"heavy kv 616.93 K", [&] { return c("heavy").kv(K(616.93), P0).toDouble(); }, 0.2175, 5e-4},
      // The alcohols' and glycols' surface tensions: the six polynomial sets in T, the
      // other two in the reduced temperature.
      {"ethanol sigma 298.15 K", [&] { return sigma("ethanol", 298.15); }, 0.0220973, 5e-6},
      {"methanol sigma 298.15 K", [&] { return sigma("methanol", 298.15); }, 0.0222216, 5e-6},
      {"BuOH sigma 298.15 K", [&] { return sigma("BuOH", 298.15); }, 0.0243680, 5e-6},
      {"EthyleneGlycol sigma 298.15 K", [&] { return sigma("EthyleneGlycol", 298.15); }, 0.0479806,
       5e-6},
      {"DiethyleneGlycol sigma 298.15 K", [&] { return sigma("DiethyleneGlycol", 298.15); },
       0.0480930, 5e-6},
      {"TriethyleneGlycol sigma 298.15 K", [&] { return sigma("TriethyleneGlycol", 298.15); },
       0.0449982, 5e-6},
      {"Ethylhexanol sigma 298.15 K", [&] { return sigma("Ethylhexanol", 298.15); }, 0.0264275,
       5e-6},
      {"phenol sigma 400 K", [&] { return sigma("phenol", 400); }, 0.0295640, 5e-6},
      {"BuOH sigma 273.15 K", [&] { return sigma("BuOH", 273.15); }, 0.0265030, 5e-6},
      {"BuOH sigma 413.15 K", [&] { return sigma("BuOH", 413.15); }, 0.0145470, 5e-6},
      {"BuOH sigma 450 K (held)", [&] { return sigma("BuOH", 450); }, 0.0145470, 5e-6},
      // below a polynomial set: continued with the value and slope at Tmin, linearly as it falls
      {"DiethyleneGlycol sigma 283.15 K", [&] { return sigma("DiethyleneGlycol", 283.15); },
       0.0493557, 5e-6},
      // diffusion volumes: three members give one, every other reads 0
      {"ethanol diffvol", [&] { return c("ethanol").diffvol().toDouble(); }, 50.361, 1e-15},
      {"etylacetate diffvol", [&] { return c("etylacetate").diffvol().toDouble(); }, 92.802, 1e-15},
      {"heavy diffvol", [&] { return c("heavy").diffvol().toDouble(); }, 261.963, 1e-15},
      {"OctylPalmitate dhvl0 below 1e-100 Pa",
       [&] { return c("OctylPalmitate").dhvl(K(1), nullptr).toDouble(); }, 1.2968e8, 1e-15},
      {"heavy Tc", [&] { return base("heavy").Tc().toDouble(); }, 665.05, 1e-15},
  };
  // heavy's liquid density held at its 500 K and 230 K values
  for (double t : {500.0, 550.0, 665.05, 800.0})
    examples.push_back({"heavy rhol " + std::to_string(t) + " K",
                        [this, t] { return rhol("heavy", t); }, 3.07288, 5e-6});
  for (double t : {230.0, 200.0, 100.0})
    examples.push_back({"heavy rhol " + std::to_string(t) + " K",
                        [this, t] { return rhol("heavy", t); }, 5.01758, 5e-6});
  // the noble gases: a constant ideal-gas heat capacity, elements with no formation heats
  for (const char* m : {"argon", "helium"}) {
    for (double t : {300.0, 1000.0})
      examples.push_back({std::string(m) + " cpv " + std::to_string(t) + " K",
                          [this, m, t] { return c(m).cpv(K(t), P0).toDouble(); }, 20786, 1e-12});
  }
  check(examples);
  for (const char* m : {"argon", "helium"}) {
    EXPECT_EQ(c(m).dh0().toDouble(), 0.0) << m;
    EXPECT_EQ(c(m).dg0().toDouble(), 0.0) << m;
    EXPECT_EQ(c(m).hv(K(298.15), P0).toDouble(), 0.0) << m;
  }
  EXPECT_EQ(c("heavy").dh0().toDouble(), 0.0);
  EXPECT_EQ(c("heavy").dg0().toDouble(), 0.0);
  // None of the group has Henry data: not a dissolved gas, the K-value is psat/P.
  for (const std::string& m : fluids) {
    EXPECT_FALSE(c(m).isGas()) << m;
    if (m != "ethanol" && m != "etylacetate" && m != "heavy") {
      EXPECT_EQ(c(m).diffvol().toDouble(), 0.0) << m;
    }
    const double t = 350.0;
    EXPECT_DOUBLE_EQ(c(m).kvli(K(t), Pa(1e5)).toDouble(), psat(m, t) / 1e5) << m;
  }
}

// The DIPPR forms worked by hand from each member's constants at a temperature inside its
// sets: vapour pressure (eq. 101), its Clapeyron enthalpy of vaporisation with an ideal
// vapour, liquid molar density (eq. 105) and ideal-gas heat capacity (eq. 107). The route
// bases hold the same cpig and dnldip numbers.
TEST_F(CatalogueFluids, DipprFormsWorkedByHand) {
  struct Row {
    const char* member;
    double t;
    std::array<double, 5> ant;  // A, B, E, F, G (C = D = 0)
    std::array<double, 5> cp;   // c1..c5
    std::array<double, 4> dn;   // c1..c4
  };
  // clang-format off
  const std::vector<Row> rows = {
      {"pentane", 300, {78.741, -5420.3, -8.8253, 9.6171e-6, 2}, {88050, 301100, 1650.2, 189200, 747.6}, {0.84947, 0.26726, 469.7, 0.27789}},
      {"ndecane", 400, {112.73, -9749.6, -13.245, 7.1266e-6, 2}, {167200, 535300, 1614.1, 378200, 742}, {0.42831, 0.25745, 617.7, 0.28912}},
      {"hexene", 320, {62.942, -5355.8, -6.1935, 4.7489e-6, 2}, {104340, 307490, 1745.9, 207280, 793.53}, {0.73479, 0.26075, 504, 0.28961}},
      {"benzene", 350, {83.107, -6486.2, -9.2194, 6.9844e-6, 2}, {44767, 230850, 1479.2, 168360, 677.66}, {1.0259, 0.26666, 562.05, 0.28394}},
      {"naphthalene", 400, {62.964, -8137.5, -5.6317, 2.2675e-18, 6}, {68050, 354940, 1426.2, 259840, 650.1}, {0.6348, 0.25838, 748.4, 0.27727}},
      {"heavy", 450, {20.6297552789821, -3194.65, 0, -862219, -2}, {163523.407840341, 335668.263539568, 484.162239672506, 361469.686677846, 1281.27715898699}, {0.079046, 0.11, 665.05, 0.3}},
      {"oxylene", 350, {90.405, -7955.2, -10.086, 5.9594e-6, 2}, {85210, 329540, 1494.4, 211500, -675.8}, {0.69962, 0.26143, 630.3, 0.27365}},
      {"Octamethyltrisiloxane", 400, {78.182, -7945.2, -7.9384, 1.145e-17, 6}, {167010, 650540, 1289.1, 375440, 578.95}, {0.29571, 0.25666, 564.4, 0.28853}},
      {"ammonia", 300, {90.483, -4669.7, -11.607, 0.017194, 1}, {33427, 48980, 2036, 22560, 882}, {3.5383, 0.25443, 405.65, 0.2888}},
      {"hydrogensulfide", 250, {85.584, -3839.9, -11.199, 0.018848, 1}, {33288, 26086, 913.4, -17979, 949.4}, {2.7672, 0.27369, 373.53, 0.29015}},
      {"ethanol", 350, {73.304, -7122.3, -7.1424, 2.8853e-6, 2}, {49200, 145770, 1662.8, 93900, 744.7}, {1.6288, 0.27469, 514, 0.23178}},
      {"phenol", 420, {95.444, -10113, -10.09, 6.7603e-18, 6}, {43400, 244500, 1152, 151200, -507}, {1.3798, 0.31598, 694.25, 0.32768}},
      {"EthyleneGlycol", 400, {84.09, -10411, -8.1976, 1.6536e-18, 6}, {63012, 145840, 1673, 97296, 773.65}, {1.315, 0.25125, 720, 0.21868}},
      {"acetone", 300, {69.006, -5599.6, -7.0985, 6.2237e-6, 2}, {57040, 163200, 1607, 96800, 731.5}, {1.2332, 0.25886, 508.2, 0.2913}},
      {"aacid", 350, {46.745, -6587.1, -3.2208, 5.2253e-7, 2}, {60590, 137030, 1647.5, 104460, -751.49}, {1.2414, 0.25822, 615, 0.30701}},
      {"MA", 400, {50.013, -7473.2, -3.6993, 3.5517e-18, 6}, {165140, 68030, 1459.6, -6.732e7, 8.4765}, {1.1937, 0.26141, 721, 0.35584}},
  };
  // clang-format on
  const double R = 8314.4;  // J/(kmol*K)
  for (const Row& r : rows) {
    SCOPED_TRACE(r.member);
    const ComponentGeneric& m = c(r.member);
    const double t = r.t;
    const auto [A, B, E, F, G] = r.ant;
    const double ps = std::exp(A + B / t + E * std::log(t) + F * std::pow(t, G));
    const double dlnps = -B / (t * t) + E / t + F * G * std::pow(t, G - 1);
    const double rho = r.dn[0] / std::pow(r.dn[1], 1 + std::pow(1 - t / r.dn[2], r.dn[3]));
    const double x = r.cp[2] / t, y = r.cp[4] / t;
    const double cp =
        r.cp[0] + r.cp[1] * std::pow(x / std::sinh(x), 2) + r.cp[3] * std::pow(y / std::cosh(y), 2);
    const double dhvl = t * ps * dlnps * (R * t / ps - 1 / rho);

    double d1 = 0, d2 = 0;
    EXPECT_NEAR(m.psat(K(t), &d1, &d2).toDouble(), ps, 1e-10 * ps);
    EXPECT_NEAR(d1, ps * dlnps, 1e-8 * ps * dlnps);
    EXPECT_NEAR(rhol(r.member, t), rho, 1e-12 * rho);
    EXPECT_NEAR(m.cpv(K(t), P0).toDouble(), cp, 1e-12 * cp);
    EXPECT_NEAR(m.dhvl(K(t), nullptr).toDouble(), dhvl, 1e-8 * dhvl);

    const auto& d = dynamic_cast<const ComponentDippr&>(m);
    const auto& heat = static_cast<const RouteHeatVaporDippr&>(d);
    const auto& liquid = static_cast<const RouteVolumeLiquidDippr&>(d);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(heat.parameters()[i], r.cp[i]) << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(liquid.parameters()[i], r.dn[i]) << i;
  }
}

// Formula members weigh what their atoms weigh; the others carry their literal molar mass.
// Every critical density is the literal as written, not a quotient worked at run time.
TEST_F(CatalogueFluids, MolarMassesAndCriticalDensities) {
  constexpr double wC = 12.01078, wH = 1.007947, wN = 14.00672, wO = 15.99943;
  struct Formula {
    const char* member;
    const char* text;
    int nC, nH, nN, nO;
  };
  const std::vector<Formula> formulas = {
      {"pentane", "C5H12", 5, 12, 0, 0},    {"ipentane", "C5H12", 5, 12, 0, 0},
      {"nhexane", "C6H14", 6, 14, 0, 0},    {"nheptane", "C7H16", 7, 16, 0, 0},
      {"noctane", "C8H18", 8, 18, 0, 0},    {"nnonane", "C9H20", 9, 20, 0, 0},
      {"ndecane", "C10H22", 10, 22, 0, 0},  {"nhexadecane", "C16H34", 16, 34, 0, 0},
      {"squalane", "C30H62", 30, 62, 0, 0}, {"ciclohexane", "C6H12", 6, 12, 0, 0},
      {"benzene", "C6H6", 6, 6, 0, 0},      {"naphthalene", "C10H8", 10, 8, 0, 0},
      {"ammonia", "NH3", 0, 3, 1, 0},       {"methanol", "CH3OH", 1, 4, 0, 1},
      {"phenol", "C6H5OH", 6, 6, 0, 1}};
  for (const Formula& f : formulas) {
    SCOPED_TRACE(f.member);
    const double atoms = f.nC * wC + f.nH * wH + f.nN * wN + f.nO * wO;
    const double mw = c(f.member).MW().toDouble();
    EXPECT_NEAR(mw, atoms, 1e-12 * atoms);
    EXPECT_EQ(mw, FormulaParser(f.text).mw());
  }
  EXPECT_EQ(c("pentane").MW().toDouble(), c("ipentane").MW().toDouble());

  const std::vector<std::pair<const char*, double>> literals = {{"hexene", 84.1613},
                                                                {"eicosane", 282.553},
                                                                {"heavy", 216.32076},
                                                                {"oxylene", 106.167},
                                                                {"mxylene", 106.167},
                                                                {"pxylene", 106.167},
                                                                {"Octamethyltrisiloxane", 236.534},
                                                                {"argon", 39.948},
                                                                {"helium", 4.0026},
                                                                {"hydrogensulfide", 34.0819},
                                                                {"ethanol", 46.069},
                                                                {"BuOH", 74.1228},
                                                                {"Ethylhexanol", 130.23},
                                                                {"EthyleneGlycol", 62.0684},
                                                                {"DiethyleneGlycol", 106.122},
                                                                {"TriethyleneGlycol", 150.175},
                                                                {"acetone", 58.08},
                                                                {"etylacetate", 88.1063},
                                                                {"MA", 98.0581},
                                                                {"aacid", 72.0636},
                                                                {"PalmiticAcid", 256.429},
                                                                {"OctylPalmitate", 368.6437}};
  for (const auto& [m, mw] : literals) EXPECT_EQ(c(m).MW().toDouble(), mw) << m;
  EXPECT_EQ(formulas.size() + literals.size(), fluids.size());

  const std::vector<std::pair<const char*, double>> rhoc = {
      {"pentane", 230.51214057508},
      {"ipentane", 235.785294117647},
      {"nhexane", 232.283557951482},
      {"hexene", 237.074084507042},
      {"nheptane", 234.121495327103},
      {"noctane", 235.043209876543},
      {"nnonane", 235.768382352941},
      {"ndecane", 237.141666666667},
      {"nhexadecane", 239.879237288136},
      {"eicosane", 241.498290598291},
      {"squalane", 257.818292682927},
      {"heavy", 301.03083774005},
      {"ciclohexane", 273.250974025974},
      {"benzene", 305.13125},
      {"naphthalene", 314.923832923833},
      {"oxylene", 286.937837837838},
      {"mxylene", 283.112},
      {"pxylene", 280.865079365079},
      {"Octamethyltrisiloxane", 272.504608294931},
      {"argon", 535.567770478616},
      {"helium", 69.8534031413613},
      {"hydrogensulfide", 346.009137055838},
      {"ammonia", 235.002069821995},
      {"ethanol", 274.220238095238},
      {"methanol", 273.864957264957},
      {"BuOH", 270.521167883212},
      {"Ethylhexanol", 268.515463917526},
      {"phenol", 410.973799126638},
      {"EthyleneGlycol", 324.965445026178},
      {"DiethyleneGlycol", 340.134615384615},
      {"TriethyleneGlycol", 338.995485327314},
      {"acetone", 277.894736842105},
      {"etylacetate", 308.063986013986},
      {"MA", 447.753881278539},
      {"aacid", 346.459615384615},
      {"PalmiticAcid", 279.639040348964},
      {"OctylPalmitate", 267.9096656976745}};
  ASSERT_EQ(rhoc.size(), fluids.size());
  for (const auto& [m, r] : rhoc)
    EXPECT_EQ(dynamic_cast<const ComponentBase&>(c(m)).rhoc().toDouble(), r) << m;
  // Where the literal was rounded to 15 digits it is not the quotient it came from.
  EXPECT_NE(239.879237288136, 226.446 / 0.944);
  EXPECT_NE(286.937837837838, 106.167 / 0.37);
  EXPECT_NE(274.220238095238, 46.069 / 0.168);
  EXPECT_NE(277.894736842105, 58.08 / 0.209);
}

// The whole catalogue, in order: water, the six light gases without and with Henry data,
// the C1-C4 hydrocarbons, this group, then the non-volatile members: the biochemical
// pseudo-components, the solids and the solids with a melt range. Of its 86 classes 51 are
// of the DIPPR kind, water of the kind with built-in water routes, 23 solids, 6 melting
// solids and 5 biochemical.
TEST_F(CatalogueFluids, CatalogueOrderAndCount) {
  std::vector<std::string> expected = {"water"};
  for (const char* h : {"", "+henry"})
    for (const char* g : {"O2", "N2", "NO2", "CO", "CO2", "H2"})
      expected.push_back(std::string(g) + h);
  for (const char* m :
       {"methane", "ethane", "ethylene", "propane", "propylene", "butane", "ibutane", "nbutylene"})
    expected.push_back(m);
  expected.insert(expected.end(), fluids.begin(), fluids.end());
  for (const char* m : {"Protein", "Lipid",  "Fiber", "Carbohydrate", "Ashes", "CaO2H2", "NaOH",
                        "CaF2",    "CaCl2",  "NaF",   "NaCl",         "Ni",    "NiF2",   "FeF2",
                        "FeCl2",   "carbon", "CaCO3", "Fe2O3",        "Sn",    "ZnCl2",  "SnO",
                        "SnO2",    "Na2SO4", "ZnHs",  "Na2Hs",        "ZnS",   "ZnSO4",  "ZnSO4H2O",
                        "silicon", "silica", "CaO",   "Fe",           "FeO",   "Fe3O4"})
    expected.push_back(m);

  std::vector<std::string> labels;
  int classes = 0, dippr = 0, pdippr = 0, solid = 0, bkk = 0, biochem = 0;
  for (const purecompstest::Member& m : purecompstest::allMembers()) {
    labels.push_back(m.label);
    if (m.label.find('+') != std::string::npos) continue;
    ++classes;
    auto x = m.make("x");
    if (dynamic_cast<const ComponentPdippr*>(x.get()))
      ++pdippr;
    else if (dynamic_cast<const ComponentDippr*>(x.get()))
      ++dippr;
    else if (dynamic_cast<const ComponentSolid*>(x.get()))
      ++solid;
    else if (dynamic_cast<const ComponentBkk*>(x.get()))
      ++bkk;
    else if (dynamic_cast<const ComponentBiochem*>(x.get()))
      ++biochem;
  }
  EXPECT_EQ(labels, expected);
  EXPECT_EQ(labels.size(), 92u);
  EXPECT_EQ(classes, 86);
  EXPECT_EQ(dippr, 51);
  EXPECT_EQ(pdippr, 1);
  EXPECT_EQ(solid, 23);
  EXPECT_EQ(bkk, 6);
  EXPECT_EQ(biochem, 5);
}

}  // namespace
