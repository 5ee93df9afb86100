// The three tube-side models alone under a HeatTransfer host whose process streams carry
// phases with fixed properties: the Nusselt correlations and their limits, the phase that
// the sensible side reads, the falling-film diagram, the flow-boiling coefficient in its
// four two-phase regimes and without vapour, and the cases where a correlation has no value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "RatingTestPhases.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/units/HeatTransfer.h"
#include "orvan/units/TubesBoiling.h"
#include "orvan/units/TubesFallingFilmBoiling.h"
#include "orvan/units/TubesSensible.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/testing/ErrorOf.h"
#include "rating/TubeCorrelations.h"

using Orvan::Utility::PhaseType;

namespace {

constexpr double pi = 3.141592653589793;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool listed(const StringVector& list, const std::string& part) {
  for (const std::string& s : list.value)
    if (contains(s, part)) return true;
  return false;
}

void expectRelative(double actual, double expected, double tolerance, const char* what) {
  EXPECT_NEAR(actual, expected, tolerance * std::fabs(expected)) << what;
}

void registerTubes() {
  if (!NodeFactory::registered("RatingHeatTestTubesSensible"))
    NodeFactory::registerType<TubesSensible>("RatingHeatTestTubesSensible", "test", "option", false,
                                             {}, {}, {});
  if (!NodeFactory::registered("RatingHeatTestTubesBoiling"))
    NodeFactory::registerType<TubesBoiling>("RatingHeatTestTubesBoiling", "test", "option", false,
                                            {}, {}, {});
  if (!NodeFactory::registered("RatingHeatTestFallingFilm"))
    NodeFactory::registerType<TubesFallingFilmBoiling>("RatingHeatTestFallingFilm", "test",
                                                       "option", false, {}, {}, {});
}

}  // namespace

TEST(TubeCorrelations, PublishedNusseltNumbers) {
  using namespace tubecorrelations;
  // (0.03 / 8) 10000 / (1.07 + 0.09 - 0.63 / 11) = 34.0066: with Pr 1 the last term is 0.
  EXPECT_NEAR(petukhovKirilov(Value(10000.0), Value(1.0), Value(0.03)).toDouble(), 34.007, 5e-4);
  EXPECT_NEAR(dittusBoelter(Value(10000.0), Value(4.0), true).toDouble(), 63.468, 5e-4);
  EXPECT_NEAR(dittusBoelter(Value(10000.0), Value(4.0), false).toDouble(), 55.252, 5e-4);
  EXPECT_NEAR(siederTate(Value(20000.0), Value(8.0), Value(2.0)).toDouble(), 164.20, 5e-3);
}

namespace {

// One pass of a single tube of 25 x 2 mm (di 21 mm, At 3.4636e-4 m2): the process inlet
// carries 0.16493 kg/s at 1000 kg/m3, the outlet liquid 1e-3 Pa s, so Re = 10000.
class TubeSensible : public testrating::Host {
protected:
  void SetUp() override {
    Host::SetUp();
    registerTubes();
    make("RatingHeatTestTubesSensible");
    phase(0).set(0.16493361431346414, 1.6493361431346414e-4, 1000.0, 4180.0, 1e-3, 0.6,
                 PhaseType::liquid);
    outlet("Lphase", 1e-3, 4180.0, 0.6);
    host->MTD = Value(10.0, "K");
    bind();
  }
  // A fixed liquid phase of the process outlet with viscosity, heat capacity, conductivity.
  void outlet(const std::string& tag, double mu, double cp, double kappa) {
    phase(1, tag).set(0.16493361431346414, 1.6493361431346414e-4, 1000.0, cp, mu, kappa,
                      PhaseType::liquid);
  }
  TubesSensible& side() { return dynamic_cast<TubesSensible&>(rating()); }
  void run() {
    side().warnings.value.clear();
    side().calculateGeometry();
    side().preCalculate();
  }
};

}  // namespace

// Re 10000, Pr 4180 * 1e-3 / 0.6 = 6.9667, f from the friction factor at eps/di 0.0022:
// U1 = Nu * 0.6 / 0.021; the friction drop m f (L/di) v^2/2 rho with v = 0.4762 m/s.
TEST_F(TubeSensible, WorkedTube) {
  host->setup();
  EXPECT_TRUE(side().U1.output());
  EXPECT_FALSE(side().U1.input());
  EXPECT_FALSE(side().f.output());
  EXPECT_EQ(side().correlation.value, "PetukhovKirilov");
  side().h = Value(2.0, "m");
  side().L = Value(3.0, "m");
  run();
  expectRelative(side().Re_1.toDouble(), 10000.0, 1e-12, "Re_1");
  expectRelative(side().Pr_1.toDouble(), 4180.0 * 1e-3 / 0.6, 1e-12, "Pr_1");
  expectRelative(side().v_1.toDouble(), 0.47619047619047616, 1e-12, "v_1");
  expectRelative(side().rho1.toDouble(), 1000.0, 1e-12, "rho1");
  const double f = side().f.toDouble();
  EXPECT_NEAR(f, 0.034, 0.001);  // Moody at Re 10000 and eps/di = 0.0457 / 21
  const double Nu =
      tubecorrelations::petukhovKirilov(Value(10000.0), side().Pr_1, Value(f)).toDouble();
  expectRelative(side().Nu_1.toDouble(), Nu, 1e-12, "Nu_1");
  EXPECT_NEAR(Nu, 80.0, 10.0);
  expectRelative(side().U1.toDouble(), Nu * 0.6 / 0.021, 1e-12, "U1");
  const double friction =
      f * (3.0 / 0.021) * 0.47619047619047616 * 0.47619047619047616 / 2.0 * 1000.0;
  expectRelative(side().deltaP_F1.toDouble(), friction, 1e-12, "deltaP_F1");
  expectRelative(side().deltaP_G1.toDouble(), 1000.0 * 9.806 * 2.0, 1e-12, "deltaP_G1");
  expectRelative(side().deltaP_1.toDouble(), friction + 19612.0, 1e-12, "deltaP_1");
  EXPECT_EQ(side().deltaP_A1.toDouble(), 1.0);
  EXPECT_TRUE(side().warnings.value.empty());

  // Dittus-Boelter heats with a positive MTD and cools otherwise.
  side().correlation = std::string("DittusBoelter");
  run();
  const double heated = side().Nu_1.toDouble();
  host->MTD = Value(-10.0, "K");
  run();
  expectRelative(heated / side().Nu_1.toDouble(), std::pow(side().Pr_1.toDouble(), 0.1), 1e-12,
                 "Pr^0.1");
  // Sieder-Tate: with the wall at the outlet temperature the viscosity ratio is 1.
  side().correlation = std::string("SiederTate");
  run();
  expectRelative(side().Nu_1.toDouble(),
                 tubecorrelations::siederTate(side().Re_1, side().Pr_1, Value(1.0)).toDouble(),
                 1e-12, "Sieder-Tate");
}

TEST_F(TubeSensible, RangeWarnings) {
  const std::string pk = "Out of range for Petukhov-Kirilov heat transfer correlation: ";
  const std::string db = "Out of range for Dittus-Boelter heat transfer correlation: ";
  const std::string st = "Out of range for Sieder-Tate heat transfer correlation: ";
  struct Case {
    const char* correlation;
    double Re, Pr, L;
    std::vector<std::string> warnings;
  };
  const std::vector<Case> cases = {
      {"PetukhovKirilov", 3999, 1, 1, {pk + "too low Reynolds"}},
      {"PetukhovKirilov", 4000.01, 0.5001, 1, {}},
      {"PetukhovKirilov", 5000001, 0.4, 1, {pk + "too high Reynolds", pk + "too low Prandtl"}},
      {"DittusBoelter", 10000, 1, 3, {}},
      {"DittusBoelter", 10000, 1, 1, {db + "too low L/D"}},
      {"DittusBoelter",
       2000,
       0.6,
       1,
       {db + "too low Reynolds", db + "too low Prandtl", db + "too low L/D"}},
      {"DittusBoelter", 130000, 121, 3, {db + "too high Reynolds", db + "too high Prandtl"}},
      {"SiederTate", 9999, 16701, 1, {st + "too low Reynolds", st + "too high Prandtl"}},
      {"SiederTate", 10000.01, 0.7001, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.correlation) + " " + std::to_string(c.Re) + " " +
                 std::to_string(c.Pr));
    side().correlation = std::string(c.correlation);
    side().L = Value(c.L, "m");
    // Re through the inlet flow, Pr through the outlet's heat capacity (mu 1e-3, k 0.6).
    phase(0).mdot = Value(c.Re * 0.16493361431346414 / 10000.0, "kg/s");
    outlet("Lphase", 1e-3, c.Pr * 600.0, 0.6);
    run();
    EXPECT_EQ(side().warnings.value, c.warnings);
  }
}

// "Lphase" before "Xphase" before "Tphase": told apart by their viscosities.
TEST_F(TubeSensible, PhaseChoice) {
  outlet("Xphase", 2e-3, 4180.0, 0.6);
  phase(1).set(0.1, 1e-4, 1000.0, 4180.0, 4e-3, 0.6, PhaseType::liquid);
  run();
  expectRelative(side().Re_1.toDouble(), 10000.0, 1e-12, "Lphase");
  std::unique_ptr<Node> gone = stream(1).prune("Lphase");
  run();
  expectRelative(side().Re_1.toDouble(), 5000.0, 1e-12, "Xphase");
  gone = stream(1).prune("Xphase");
  run();
  expectRelative(side().Re_1.toDouble(), 2500.0, 1e-12, "Tphase");
}

// Refused before anything is written, naming the text.
TEST_F(TubeSensible, UnknownCorrelationRefused) {
  for (const char* text : {"dittusboelter", "Dittus-Boelter", ""}) {
    SCOPED_TRACE(text);
    side().correlation = std::string(text);
    side().v_1 = Value(7.0, "m/s");
    side().Re_1 = Value(7.0);
    side().U1 = Value(7.0, "W/(m2*K)");
    const std::string message = errorOf([&] { run(); });
    EXPECT_TRUE(contains(message, "Object " + std::string(text) + " not found")) << message;
    EXPECT_TRUE(contains(message, "Heat transfer correlation")) << message;
    EXPECT_TRUE(contains(message, "TubesSensible::preCalculate")) << message;
    EXPECT_EQ(side().v_1.toDouble(), 7.0);
    EXPECT_EQ(side().Re_1.toDouble(), 7.0);
    EXPECT_EQ(side().U1.toDouble(), 7.0);
  }
}

TEST(FallingFilmFit, DiagramReadings) {
  struct Case {
    double Re, Pr, reading;
  };
  const Case cases[] = {{10, 1, 0.55886},  {1000, 10, 0.50123}, {100000, 1000, 6.3064},
                        {9.99, 5, 0.0},    {1.00001e5, 5, 0.0}, {500, 0.99, 0.0},
                        {500, 1000.5, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Re) + ", " + std::to_string(c.Pr));
    EXPECT_NEAR(TubesFallingFilmBoiling::kunz(c.Re, c.Pr), c.reading, 6e-5 * c.reading + 1e-15);
  }
  EXPECT_GT(TubesFallingFilmBoiling::kunz(100000, 1), 0.0);
  EXPECT_GT(TubesFallingFilmBoiling::kunz(10, 1000), 0.0);
}

namespace {

// 100 tubes of 25 x 2 mm, 3 m. The film leaves with 1 kg/s of a liquid of 2e-4 Pa s,
// 4200 J/(kg K), 0.68 W/(m K), 950 kg/m3: Re = 4 / (pi 100 0.025 2e-4) = 2546.5,
// Pr = 1.2353. Vapour: 0.1 kg/s in, 0.5 kg/s out, 0.6 kg/m3, 1.2e-5 Pa s.
class TubeFallingFilm : public testrating::Host {
protected:
  void SetUp() override {
    Host::SetUp();
    registerTubes();
    make("RatingHeatTestFallingFilm");
    side().N = Value(100.0);
    side().L = Value(3.0, "m");
    phase(1, "Lphase").set(1.0, 1.0 / 950.0, 950.0, 4200.0, 2e-4, 0.68, PhaseType::liquid);
    phase(0, "Vphase").set(0.1, 0.1 / 0.6, 0.6, 2000.0, 1.2e-5, 0.025, PhaseType::vapor);
    phase(1, "Vphase").set(0.5, 0.5 / 0.6, 0.6, 2000.0, 1.2e-5, 0.025, PhaseType::vapor);
    bind();
  }
  TubesFallingFilmBoiling& side() { return dynamic_cast<TubesFallingFilmBoiling&>(rating()); }
  void run() {
    side().errors.value.clear();
    side().calculateGeometry();
    side().preCalculate();
  }
};

}  // namespace

TEST_F(TubeFallingFilm, WorkedFilm) {
  host->setup();
  EXPECT_TRUE(side().U1.output());
  EXPECT_FALSE(side().Re_V1.output());
  run();
  const double Re = 4.0 / (pi * 100.0 * 0.025 * 2e-4), Pr = 4200.0 * 2e-4 / 0.68;
  expectRelative(side().Re_L1.toDouble(), Re, 1e-12, "Re_L1");
  expectRelative(side().Pr_L1.toDouble(), Pr, 1e-12, "Pr_L1");
  const double Ky = TubesFallingFilmBoiling::kunz(Re, Pr);
  EXPECT_GT(Ky, 0.0);
  expectRelative(side().U1.toDouble(),
                 Ky * std::cbrt(950.0 * 950.0 * 9.806 * 0.68 * 0.68 * 0.68 / (2e-4 * 2e-4)), 1e-12,
                 "U1");
  // Acceleration from 0.1 to 0.5 kg/s of the same vapour in At = 0.034636 m2.
  const double At = 100.0 * 0.021 * 0.021 * pi / 4.0;
  expectRelative(side().deltaP_A1.toDouble(), (0.25 / 0.6 - 0.01 / 0.6) / (At * At * 2.0), 1e-12,
                 "deltaP_A1");
  expectRelative(side().Re_V1.toDouble(), 0.3 * 0.021 / (1.2e-5 * At), 1e-12, "Re_V1");
  expectRelative(side().deltaP_1.toDouble(),
                 side().deltaP_A1.toDouble() + side().deltaP_V1.toDouble(), 1e-15, "deltaP_1");
  EXPECT_GT(side().deltaP_V1.toDouble(), 0.0);
  EXPECT_EQ(side().slip.toDouble(), 1.0);
  EXPECT_TRUE(side().errors.value.empty());

  // No vapour entering: the acceleration of the outlet vapour alone; the friction the same
  // where the absent vapour reads a zero density, as a two-phase stream clears it.
  phase(0, "Vphase").mdot = Value(0.0, "kg/s");
  run();
  expectRelative(side().deltaP_A1.toDouble(), 0.25 / (0.6 * At * At * 2.0), 1e-12, "from rest");
  const double friction = side().deltaP_V1.toDouble();
  EXPECT_GT(friction, 0.0);
  phase(0, "Vphase").rho.clear();
  run();
  EXPECT_EQ(side().deltaP_V1.toDouble(), friction);
  expectRelative(side().deltaP_A1.toDouble(), 0.25 / (0.6 * At * At * 2.0), 1e-12, "cleared");
  // No vapour leaving: no pressure drop, Re_V1 as it was.
  const double ReV = side().Re_V1.toDouble();
  phase(1, "Vphase").mdot = Value(0.0, "kg/s");
  run();
  EXPECT_EQ(side().deltaP_1.toDouble(), 0.0);
  EXPECT_EQ(side().Re_V1.toDouble(), ReV);
}

TEST_F(TubeFallingFilm, OutOfTheDiagram) {
  phase(1, "Lphase").mdot = Value(0.0005, "kg/s");  // Re 1.27
  run();
  EXPECT_EQ(side().Ky_L1.toDouble(), 0.0);
  EXPECT_EQ(side().U1.toDouble(), 0.0);
  EXPECT_TRUE(listed(side().errors, "Kunz-Yerazunis correlation out-of-range"));
  EXPECT_GT(side().deltaP_1.toDouble(), 0.0);
}

TEST_F(TubeFallingFilm, LiquidRequired) {
  // An "Xphase" serves when there is no "Lphase".
  phase(1, "Xphase").set(1.0, 1.0 / 950.0, 950.0, 4200.0, 4e-4, 0.68, PhaseType::liquid);
  run();
  const double withL = side().Re_L1.toDouble();
  std::unique_ptr<Node> gone = stream(1).prune("Lphase");
  run();
  expectRelative(side().Re_L1.toDouble(), withL / 2.0, 1e-12, "Xphase");
  phase(1, "Xphase").setPhaseType(PhaseType::vapor);
  std::string message = errorOf([&] { run(); });
  EXPECT_TRUE(contains(message, "liquid phase required in 1st outlet stream")) << message;
  gone = stream(1).prune("Xphase");
  side().U1 = Value(7.0, "W/(m2*K)");
  message = errorOf([&] { run(); });
  EXPECT_TRUE(contains(message, "Lphase or Xphase required in 1st outlet stream")) << message;
  EXPECT_TRUE(contains(message, "TubesFallingFilmBoiling::preCalculate")) << message;
  EXPECT_EQ(side().U1.toDouble(), 7.0);
}

namespace {

// A thermosiphon tube bundle: 100 tubes of 25 x 2 mm, 3 m (A 21.677 m2, At 0.034636 m2),
// duty 1 MW. 5 kg/s of water enter at 1.5 bar and 370 K and leave at 385 K with 10 %
// vapour. Liquid 950 kg/m3, 4200 J/(kg K), 0.68 W/(m K); vapour 0.9 kg/m3.
class TubeBoiling : public testrating::Host {
protected:
  void SetUp() override {
    Host::SetUp();
    registerTubes();
    make("RatingHeatTestTubesBoiling");
    side().N = Value(100.0);
    side().L = Value(3.0, "m");
    host->duty2 = Value(1e6, "W");
    stream(0).P = Value(1.5e5, "Pa");
    stream(0).T = Value(370.0, "K");
    stream(1).P = Value(1.5e5, "Pa");
    stream(1).T = Value(385.0, "K");
    phase(0).set(5.0, 5.0 / 950.0, 950.0, 4200.0, 2.8e-4, 0.68, PhaseType::liquid);
    water(phase(0));
    phase(1).set(5.0, 1.0, 100.0, 4000.0, 1e-4, 0.5, PhaseType::liquid);
    water(phase(1));
    phase(1).AMW = Value(18.015, "kg/kmol");
    flows(0.5, 2.8e-4, 1.2e-5);
    bind();
  }
  static void water(testrating::FixedPhase& p) {
    for (std::size_t i = 0; i < p.x.size(); ++i) p.x[i] = Value(i == 2 ? 1.0 : 0.0);
  }
  // The outlet's vapour flow and the two viscosities.
  void flows(double vapour, double muL, double muV) {
    phase(1, "Lphase")
        .set(5.0 - vapour, (5.0 - vapour) / 950.0, 950.0, 4200.0, muL, 0.68, PhaseType::liquid);
    phase(1, "Vphase").set(vapour, vapour / 0.9, 0.9, 2000.0, muV, 0.025, PhaseType::vapor);
    phase(1, "Vphase").fraction = Value(vapour > 0.0 ? 0.5 : 0.0);
  }
  TubesBoiling& side() { return dynamic_cast<TubesBoiling&>(rating()); }
  void run() {
    side().errors.value.clear();
    side().calculateGeometry();
    side().preCalculate();
  }
  // The pseudo-critical pressure of water, Pa.
  static double waterPc() {
    const ComponentGeneric& w = *components[2];
    return w.Zc().toDouble() * 8314.4 * w.Tc().toDouble() / w.Vc().toDouble();
  }
};

}  // namespace

// Every step by hand, on plain numbers.
TEST_F(TubeBoiling, WorkedTube) {
  host->setup();
  EXPECT_TRUE(side().U1.output());
  EXPECT_TRUE(side().h.output());
  EXPECT_FALSE(side().h.input());
  side().h = Value(0.5, "m");
  run();
  const double At = 100.0 * 0.021 * 0.021 * pi / 4.0, A = 100.0 * 0.046 * pi * 3.0 / 2.0;
  const double x = 0.1, rhoL = 950.0, rhoV = 0.9, muL = 2.8e-4, muV = 1.2e-5, kL = 0.68;
  const double Xtt = std::pow(0.9 / 0.1, 0.9) * std::sqrt(rhoV / rhoL) * std::pow(muL / muV, 0.1);
  const double hLG = stream(1).dhvl(Value(377.5, "K")).toDouble() / 18.015;
  const double q = 1e6 / A, Bo = q / (5.0 * hLG / At);
  const double E = 1.0 + 24000.0 * std::pow(Bo, 1.16) + 1.37 / std::pow(Xtt, 0.86);
  const double ReL = 0.9 * 5.0 * 0.021 / muL / At, PrL = 4200.0 * muL / kL;
  const double UL = kL * 0.023 * std::pow(ReL, 0.8) * std::pow(PrL, 0.4) / 0.021;
  const double S = 1.0 / (1.0 + 1.15e-6 * E * E * std::pow(ReL, 1.17));
  const double Pr = 1.5e5 / waterPc();
  const double UNB = 55.0 * std::pow(Pr, 0.12) * std::pow(-std::log10(Pr), -0.55) *
                     std::pow(q, 0.67) / std::sqrt(18.015);
  expectRelative(side().chi.toDouble(), x, 1e-12, "chi");
  expectRelative(side().Xtt.toDouble(), Xtt, 1e-12, "Xtt");
  expectRelative(side().hLG.toDouble(), hLG, 1e-12, "hLG");
  EXPECT_NEAR(hLG, 2.2e6, 0.15e6);  // water, J/kg
  expectRelative(side().Bo.toDouble(), Bo, 1e-12, "Bo");
  expectRelative(side().E.toDouble(), E, 1e-12, "E");
  expectRelative(side().Re_L1.toDouble(), ReL, 1e-12, "Re_L1");
  expectRelative(side().UL1.toDouble(), UL, 1e-12, "UL1");
  expectRelative(side().S.toDouble(), S, 1e-12, "S");
  expectRelative(side().Pr.toDouble(), Pr, 1e-12, "Pr");
  expectRelative(side().UNB1.toDouble(), UNB, 1e-12, "UNB1");
  expectRelative(side().U1.toDouble(), E * UL + S * UNB, 1e-12, "U1");
  // Turbulent liquid (9744) and vapour (25263): C 20, holdup 1/phi.
  const double ReV = 0.1 * 5.0 * 0.021 / muV / At;
  const double phi2 = 1.0 + 20.0 / Xtt + 1.0 / (Xtt * Xtt), alfa = 1.0 / std::sqrt(phi2);
  const double vL = 4.5 / 950.0 / At;
  const double dpL = 2.0 * 0.079 / std::pow(ReL, 0.2) * rhoL * vL * vL * 3.0 / 0.021;
  expectRelative(side().Re_V1.toDouble(), ReV, 1e-12, "Re_V1");
  expectRelative(side().alfa_1.toDouble(), alfa, 1e-12, "alfa_1");
  expectRelative(side().deltaP_VL1.toDouble(), phi2 * dpL, 1e-12, "deltaP_VL1");
  const double rho1 = rhoV * alfa + rhoL * (1.0 - alfa);
  expectRelative(side().rho1.toDouble(), rho1, 1e-12, "rho1");
  const double G2 = 25.0 / At / At;
  expectRelative(side().deltaP_A1.toDouble(),
                 G2 * (x * x * alfa / rhoL + 0.81 / (rhoV * (1.0 - alfa)) - 1.0 / 950.0), 1e-10,
                 "deltaP_A1");
  expectRelative(side().slip.toDouble(), ((1.0 - alfa) * x / 0.9 / alfa) * rhoL / rhoV, 1e-12,
                 "slip");
  EXPECT_EQ(side().h.toDouble(), 3.0);
  expectRelative(side().deltaP_G1.toDouble(), rho1 * 9.806 * 3.0, 1e-12, "deltaP_G1");
  EXPECT_EQ(side().deltaP_1.toDouble(), side().deltaP_VL1.toDouble() + side().deltaP_A1.toDouble() +
                                            side().deltaP_G1.toDouble());
  EXPECT_TRUE(side().errors.value.empty());
}

// Chisholm's constant read back from the stored results: with turbulent liquid
// phi = 1 / alfa and phi^2 = 1 + C / Xtt + 1 / Xtt^2, with laminar liquid
// phi = 1 / (1 - alfa) and phi^2 = 1 + C Xtt + Xtt^2.
TEST_F(TubeBoiling, FourRegimes) {
  struct Case {
    const char* name;
    double muL, muV, C;
    bool turbulentLiquid;
  };
  const Case cases[] = {{"turbulent, turbulent", 2.8e-4, 1.2e-5, 20, true},
                        {"turbulent, laminar", 2.8e-4, 1e-4, 10, true},
                        {"laminar, turbulent", 1e-3, 1.2e-5, 12, false},
                        {"laminar, laminar", 1e-3, 1e-4, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    flows(0.5, c.muL, c.muV);
    run();
    EXPECT_EQ(side().Re_L1.toDouble() > 4000.0, c.turbulentLiquid);
    const double alfa = side().alfa_1.toDouble(), Xtt = side().Xtt.toDouble();
    const double phi = c.turbulentLiquid ? 1.0 / alfa : 1.0 / (1.0 - alfa);
    const double C = c.turbulentLiquid ? (phi * phi - 1.0 - 1.0 / (Xtt * Xtt)) * Xtt
                                       : (phi * phi - 1.0 - Xtt * Xtt) / Xtt;
    EXPECT_NEAR(C, c.C, 1e-9 * c.C);
  }
}

TEST_F(TubeBoiling, NoVapour) {
  flows(0.0, 2.8e-4, 1.2e-5);
  run();
  // The absent vapour read as a two-phase stream clears it, with a zero density: the same
  // numbers, no NaN in the Martinelli parameter.
  EXPECT_TRUE(std::isinf(side().Xtt.toDouble()));
  const double E = side().E.toDouble(), S = side().S.toDouble();
  EXPECT_TRUE(std::isfinite(E) && std::isfinite(S));
  phase(1, "Vphase").rho.clear();
  run();
  EXPECT_TRUE(std::isinf(side().Xtt.toDouble()));
  EXPECT_EQ(side().E.toDouble(), E);
  EXPECT_EQ(side().S.toDouble(), S);
  EXPECT_EQ(side().chi.toDouble(), 0.0);
  EXPECT_EQ(side().Pr.toDouble(), 0.0);
  EXPECT_EQ(side().UNB1.toDouble(), 0.0);
  EXPECT_EQ(side().U1.toDouble(), side().UL1.toDouble());
  EXPECT_GT(side().U1.toDouble(), 0.0);
  EXPECT_EQ(side().alfa_1.toDouble(), 0.0);
  EXPECT_EQ(side().slip.toDouble(), 0.0);
  EXPECT_EQ(side().rho1.toDouble(), 950.0);
  EXPECT_EQ(side().deltaP_A1.toDouble(), 0.0);
  expectRelative(side().deltaP_G1.toDouble(), 950.0 * 9.806 * 3.0, 1e-12, "deltaP_G1");
  EXPECT_EQ(side().deltaP_1.toDouble(), side().deltaP_VL1.toDouble() + side().deltaP_A1.toDouble() +
                                            side().deltaP_G1.toDouble());
  EXPECT_TRUE(side().errors.value.empty());
}

// Components without flow do not enter the critical means; one component gives its own.
TEST_F(TubeBoiling, PseudoCriticalOfOneComponent) {
  phase(0).x[0] = Value(0.0);
  run();
  expectRelative(side().Pr.toDouble(), 1.5e5 / waterPc(), 1e-12, "Pr");
  // Half CO2: the means of the two.
  phase(0).x[0] = Value(0.5);
  phase(0).x[2] = Value(0.5);
  run();
  const ComponentGeneric& a = *components[0];
  const ComponentGeneric& b = *components[2];
  const double Zc = (a.Zc().toDouble() + b.Zc().toDouble()) / 2.0;
  const double Tc = (a.Tc().toDouble() + b.Tc().toDouble()) / 2.0;
  const double Vc = (a.Vc().toDouble() + b.Vc().toDouble()) / 2.0;
  expectRelative(side().Pr.toDouble(), 1.5e5 / (Zc * 8314.4 * Tc / Vc), 1e-12, "Pr of a mixture");
}

// Where the correlation has no value the rating says so and U1 is 0.
TEST_F(TubeBoiling, CorrelationWithoutValue) {
  struct Case {
    const char* name;
    double duty, vapour;
    bool anyComponent;
    const char* part;
  };
  const Case cases[] = {{"cooled", -1e6, 0.5, true, "duty2 below 0"},
                        {"all vapour", 1e6, 5.0, true, "no liquid"},
                        {"no component", 1e6, 0.5, false, "no inlet component"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host->duty2 = Value(c.duty, "W");
    flows(c.vapour, 2.8e-4, 1.2e-5);
    if (!c.anyComponent) phase(0).x[2] = Value(0.0);
    run();
    EXPECT_TRUE(listed(side().errors, c.part))
        << (side().errors.value.empty() ? "" : side().errors.value.front());
    EXPECT_EQ(side().U1.toDouble(), 0.0);
    phase(0).x[2] = Value(1.0);
  }
}
