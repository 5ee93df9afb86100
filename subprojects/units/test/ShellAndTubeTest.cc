// The shared shell-and-tube geometry and overall coefficient, and the two shell-side models
// alone under a HeatTransfer host whose streams carry phases with fixed properties: worked
// geometries, the wall and overall coefficient, the condensing film and its pressure drop,
// the sensible shell side in three arrangements, the messages of too tight bundles and the
// refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "RatingTestPhases.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/PhaseTotal.h"
#include "orvan/units/HeatTransfer.h"
#include "orvan/units/ShellAndTube.h"
#include "orvan/units/ShellCondensing.h"
#include "orvan/units/ShellSensible.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;

namespace {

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

// The shared part and each shell side alone, under test names: a host creates its
// ratings by registered type.
void registerSides() {
  if (!NodeFactory::registered("RatingHeatTestShellAndTube"))
    NodeFactory::registerType<ShellAndTube>("RatingHeatTestShellAndTube", "test", "option", false,
                                            {}, {}, {});
  if (!NodeFactory::registered("RatingHeatTestCondensing"))
    NodeFactory::registerType<ShellCondensing>("RatingHeatTestCondensing", "test", "option", false,
                                               {}, {}, {});
  if (!NodeFactory::registered("RatingHeatTestSensible"))
    NodeFactory::registerType<ShellSensible>("RatingHeatTestSensible", "test", "option", false, {},
                                             {}, {});
}

// The number after "label = " in the captured diagnostic lines, the occurrence-th one.
double logged(const std::string& out, const std::string& label, int occurrence = 0) {
  std::size_t at = 0;
  for (int k = 0; k <= occurrence; ++k) {
    at = out.find(label + " = ", at);
    if (at == std::string::npos) return std::numeric_limits<double>::quiet_NaN();
    at += label.size() + 3;
  }
  return std::stod(out.substr(at));
}

class ShellGeometry : public testrating::Host {
protected:
  void SetUp() override {
    Host::SetUp();
    registerSides();
    make("RatingHeatTestShellAndTube");
  }
  ShellAndTube& st() { return dynamic_cast<ShellAndTube&>(rating()); }
};

}  // namespace

TEST_F(ShellGeometry, FreshValuesAndFlags) {
  ShellAndTube& r = st();
  EXPECT_EQ(r.type(), "ShellAndTube");
  EXPECT_EQ(r.parent(), host.get());
  EXPECT_DOUBLE_EQ(r.de.toDouble(), 0.025);
  EXPECT_DOUBLE_EQ(r.eps.toDouble(), 0.0000457);
  EXPECT_DOUBLE_EQ(r.U1.toDouble(), 300.0);
  EXPECT_DOUBLE_EQ(r.U2.toDouble(), 1000.0);
  EXPECT_DOUBLE_EQ(r.d2.toDouble(), 0.1);
  EXPECT_EQ(r.D.getUnit(), Value(1.0, "m").getUnit());
  EXPECT_EQ(r.R1f.getUnit(), Value(1.0, "m2*K/W").getUnit());
  // The base's five and the 23 of the shared part.
  const std::vector<std::string> tags = {"U",  "Ft",  "A",  "Areq", "excessArea", "N",     "m",
                                         "L",  "de",  "s",  "R1f",  "R2f",        "U1",    "U2",
                                         "h",  "eps", "D",  "b",    "c",          "ns",    "d1",
                                         "d2", "di",  "At", "km",   "Rm",         "theta", "ed"};
  for (const std::string& t : tags) EXPECT_TRUE(r.existsQ(t)) << t;
  host->setup();
  for (const Quantity* q :
       {&r.N, &r.m, &r.L, &r.de, &r.s, &r.U1, &r.U2, &r.D, &r.b, &r.c, &r.ns, &r.d1, &r.d2})
    EXPECT_TRUE(q->input()) << q->tag();
  for (const Quantity* q :
       {&r.A, &r.U, &r.At, &r.km, &r.Rm, &r.di, &r.theta, &r.ed, &r.Areq, &r.excessArea})
    EXPECT_TRUE(q->output()) << q->tag();
  EXPECT_FALSE(r.U.input());
  EXPECT_FALSE(r.A.input());
  for (const Quantity* q : {&r.R1f, &r.R2f, &r.h, &r.eps, &r.Ft})
    EXPECT_FALSE(q->input() || q->output()) << q->tag();
}

TEST_F(ShellGeometry, WorkedTubes) {
  ShellAndTube& r = st();
  r.calculateGeometry();
  expectRelative(r.di.toDouble(), 0.021, 1e-12, "di");
  expectRelative(r.At.toDouble(), 3.4636059005827474e-4, 1e-12, "At");
  expectRelative(r.A.toDouble(), 0.07225663103256524, 1e-12, "A");
  EXPECT_EQ(r.theta.toDouble(), 0.0);
  expectRelative(r.ed.toDouble(), 0.002176190476190476, 1e-12, "ed");

  r.N = Value(100.0);
  r.m = Value(2.0);
  r.L = Value(3.0, "m");
  r.h = Value(1.5, "m");
  r.calculateGeometry();
  expectRelative(r.At.toDouble(), 0.017318029502913737, 1e-12, "At");
  expectRelative(r.A.toDouble(), 21.67698930976957, 1e-12, "A");
  expectRelative(r.theta.toDouble(), 0.4636476090008061, 1e-12, "theta");
}

// Wall at ((350 - 10) + 400 - 15) / 2 = 362.5 K; km = 362.5 / 50 + 7.54 = 14.79 W/(m K).
TEST_F(ShellGeometry, WallAndOverallCoefficient) {
  ShellAndTube& r = st();
  host->T1 = Value(350.0, "K");
  host->deltaT1 = Value(20.0, "K");
  host->T2 = Value(400.0, "K");
  host->deltaT2 = Value(30.0, "K");
  r.km = Value(50.0, "W/(m*K)");  // a user value does not survive
  r.calculateGeometry();
  r.preCalculate();
  expectRelative(r.km.toDouble(), 14.79, 1e-12, "km");
  expectRelative(r.Rm.toDouble(), 1.355688946697055e-4, 1e-12, "Rm");
  expectRelative(r.U.toDouble(), 223.76860109711043, 1e-12, "U");
  r.R1f = Value(0.0002, "m2*K/W");
  r.R2f = Value(0.0001, "m2*K/W");
  r.preCalculate();
  expectRelative(r.U.toDouble(), 209.69186454022702, 1e-12, "U with fouling");
}

// Each refused before anything is written; the message names the variable.
TEST_F(ShellGeometry, InputsRefused) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* tag;
    double value;  // SI
  };
  const Case cases[] = {{"N", 0.0},  {"N", -3.0}, {"m", 0.0},    {"L", 0.0},    {"de", 0.0},
                        {"D", -1.0}, {"d1", 0.0}, {"s", -0.001}, {"s", 0.0125}, {"c", -0.1},
                        {"c", 0.5},  {"b", -1.0}, {"ns", -1.0},  {"N", nan},    {"c", nan},
                        {"s", nan},  {"b", nan}};
  ShellAndTube& r = st();
  r.di = Value(0.5, "m");
  r.A = Value(7.0, "m2");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.value));
    Value& q = r.Q(c.tag);
    const Value kept = q;
    q = Value(c.value, q.unit());
    const std::string message = errorOf([&] { r.calculateGeometry(); });
    EXPECT_TRUE(contains(message, std::string(c.tag) + " = ")) << message;
    EXPECT_TRUE(contains(message, "ShellAndTube::calculateGeometry")) << message;
    EXPECT_DOUBLE_EQ(r.di.toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(r.A.toDouble(), 7.0);
    q = kept;
  }
  // The edges that are allowed: no thickness, no cut, no baffles or strips.
  r.s = Value(0.0, "m");
  r.c = Value(0.0);
  EXPECT_EQ(errorOf([&] { r.calculateGeometry(); }), "no error");
  EXPECT_DOUBLE_EQ(r.di.toDouble(), 0.025);
}

TEST_F(ShellGeometry, HostNeededAndCalculated) {
  ShellAndTube& r = st();
  // Never calculated: the cached streams are still null.
  std::string message = errorOf([&] { r.in2(); });
  EXPECT_TRUE(contains(message, "HT")) << message;
  EXPECT_TRUE(contains(message, "not been calculated")) << message;
  bind();
  EXPECT_EQ(r.in1(), &stream(0));
  EXPECT_EQ(r.out1(), &stream(1));
  EXPECT_EQ(r.in2(), &stream(2));
  EXPECT_EQ(r.out2(), &stream(3));

  // Under a unit that is not a HeatTransfer, and as a root of its own.
  std::unique_ptr<Node> mixer(
      NodeFactory().create("Mixer", Defaults("MX", "mixer"), 0, nullptr, nullptr, nullptr));
  auto* lost =
      dynamic_cast<ShellAndTube*>(mixer->addChild("RatingHeatTestShellAndTube", Defaults("R", "")));
  ASSERT_NE(lost, nullptr);
  message = errorOf([&] { lost->in1(); });
  EXPECT_TRUE(contains(message, "ShellAndTube::in1")) << message;
  EXPECT_TRUE(contains(message, "MX")) << message;
  EXPECT_TRUE(contains(message, "Mixer")) << message;
  EXPECT_TRUE(contains(message, "HeatTransfer")) << message;
  message = errorOf([&] { lost->preCalculate(); });
  EXPECT_TRUE(contains(message, "ShellAndTube::preCalculate")) << message;
  EXPECT_TRUE(contains(message, "MX")) << message;
  ShellAndTube alone(Defaults("R", ""), 0, nullptr, nullptr, nullptr);
  message = errorOf([&] { alone.out2(); });
  EXPECT_TRUE(contains(message, "ShellAndTube::out2")) << message;
}

namespace {

// The shell of the condensing examples: D 1 m, 500 tubes of 25 mm, 3 m, five baffles cut
// at a quarter, two pairs of sealing strips, a 0.2 m inlet nozzle; a vapour of 2 m3/s at
// 1 kg/m3 and 1.3e-5 Pa s enters, a condensate of water-like properties leaves.
class ShellCondensingSide : public testrating::Host {
protected:
  void SetUp() override {
    Host::SetUp();
    registerSides();
    make("RatingHeatTestCondensing");
    ShellCondensing& r = side();
    r.D = Value(1.0, "m");
    r.N = Value(500.0);
    r.L = Value(3.0, "m");
    r.b = Value(5.0);
    r.c = Value(0.25);
    r.ns = Value(2.0);
    r.d1 = Value(0.2, "m");
    vapour(2.0);
    // Film Reynolds number 100 and Prandtl number 1.
    phase(3).set(0.9817477042468105, 1e-3, 1000.0, 600.0, 1e-3, 0.6, PhaseType::liquid);
    bind();
  }
  void vapour(double vdot) {
    phase(2).set(2.0, vdot, 1.0, 1000.0, 1.3e-5, 0.025, PhaseType::vapor);
  }
  ShellCondensing& side() { return dynamic_cast<ShellCondensing&>(rating()); }
  // One calculation at verbosity 5; the captured lines.
  std::string run() {
    side().setVerbosity(5 - verbosityGlobal);
    testing::internal::CaptureStdout();
    side().calculateGeometry();
    side().preCalculate();
    return testing::internal::GetCapturedStdout();
  }
};

}  // namespace

TEST(ShellCondensingFit, DiagramReadings) {
  struct Case {
    double Re, Pr, reading;
  };
  const Case cases[] = {{100, 1, 0.33123213663000295},
                        {1000, 2, 0.22398200842102028},
                        {10000, 5, 0.38281884725578075},
                        {1, 1, 3.3068872573765997},
                        {50, 0.5, 0.42709990630770434},
                        {50, 10, 0.4506008940333489},
                        {1000, 0.49, 0.0},
                        {1000, 10.01, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Re) + ", " + std::to_string(c.Pr));
    EXPECT_NEAR(ShellCondensing::dukler(c.Re, c.Pr), c.reading, 1e-13 + 1e-12 * c.reading);
  }
}

// Film coefficient: the reading 0.33123213663000295 at (100, 1) times
// (rho^2 g k^3 / mu^2)^(1/3) = (1e6 * 9.806 * 0.216 / 1e-6)^(1/3) gives 4253.838648425246.
// Pressure drop: 4 deltaPc + 2 deltaPe + 5 deltaPw + deltaPn with deltaPc 52.42076781903984,
// deltaPe 117.21143925541298, deltaPw 3.9383133169333386 and the nozzle's
// 1 * (2 / (0.04 pi / 4))^2 / 2 = 2026.4236728467554 Pa.
TEST_F(ShellCondensingSide, WorkedShell) {
  ShellCondensing& r = side();
  host->setup();
  EXPECT_TRUE(r.U2.output());
  EXPECT_FALSE(r.U2.input());
  for (const Quantity* q : {&r.Re_L2, &r.Pr_L2, &r.Du_L2, &r.deltaP_2}) EXPECT_TRUE(q->output());
  const std::string out = run();
  expectRelative(r.Re_L2.toDouble(), 100.0, 1e-12, "Re_L2");
  expectRelative(r.Pr_L2.toDouble(), 1.0, 1e-12, "Pr_L2");
  expectRelative(r.Du_L2.toDouble(), 0.33123213663000295, 1e-12, "Du_L2");
  expectRelative(r.U2.toDouble(), 4253.838648425246, 1e-10, "U2");
  expectRelative(r.deltaP_2.toDouble(), 2490.2211892184073, 1e-10, "deltaP_2");
  expectRelative(logged(out, "Lt"), 0.3692168694949599, 1e-10, "Lt");
  expectRelative(logged(out, "pa"), 1.5853309190424043, 1e-10, "pa");
  expectRelative(logged(out, "zeta"), 0.42218397984619305, 1e-10, "zeta");
  expectRelative(logged(out, "deltaPc"), 52.42076781903984, 1e-10, "deltaPc");
  expectRelative(logged(out, "deltaPw"), 3.9383133169333386, 1e-10, "deltaPw");
  expectRelative(logged(out, "fL"), 0.6708487859893629, 1e-10, "fL");
  EXPECT_EQ(logged(out, "fB"), 1.0);
  EXPECT_TRUE(r.errors.value.empty());
}

TEST_F(ShellCondensingSide, BypassFactor) {
  struct Case {
    const char* name;
    double N, ns, vdot, fB;
  };
  const Case cases[] = {{"tight bundle, turbulent", 1000, 2, 2.0, 0.8982555708217247},
                        {"more strips", 1000, 4, 2.0, 0.9378791983211763},
                        {"laminar", 1000, 2, 0.002, 0.8776557979020185},
                        {"strips past half the rows", 1000, 10, 2.0, 1.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    side().N = Value(c.N);
    side().ns = Value(c.ns);
    vapour(c.vdot);
    expectRelative(logged(run(), "fB"), c.fB, 1e-10, "fB");
  }
}

// The transverse pitch ratio is held at 0.851; the message comes just above it.
TEST_F(ShellCondensingSide, TightBundles) {
  struct Case {
    double N;
    bool pitchMessage, freeLengthMessage;
  };
  for (const Case& c : {Case{1734, false, true}, Case{1735, true, true}, Case{1736, true, true},
                        Case{1400, false, true}, Case{500, false, false}}) {
    SCOPED_TRACE(c.N);
    side().errors.value.clear();
    side().N = Value(c.N);
    const std::string out = run();
    EXPECT_EQ(listed(side().errors, "Transverse pitch ratio is too low"), c.pitchMessage);
    EXPECT_EQ(listed(side().errors, "Free length available for cross-flow is too low"),
              c.freeLengthMessage);
    if (c.N == 1736) {
      EXPECT_EQ(logged(out, "pa"), 0.851);
    } else if (c.N == 1735) {
      expectRelative(logged(out, "pa"), 0.8510502280953589, 1e-10, "pa");
    } else if (c.N == 1400) {
      expectRelative(logged(out, "Lt"), 0.01, 1e-12, "Lt");
    }
  }
}

TEST_F(ShellCondensingSide, OutOfTheDiagram) {
  phase(3).set(0.9817477042468105, 1e-3, 1000.0, 6000.0, 1e-3, 0.5, PhaseType::liquid);  // Pr 12
  run();
  EXPECT_EQ(side().Du_L2.toDouble(), 0.0);
  EXPECT_EQ(side().U2.toDouble(), 0.0);
  EXPECT_TRUE(listed(side().errors, "Dukler correlation out-of-range"));
}

// Without baffles or cut the window is held at 1 % of the shell and its message set; its
// wetted perimeter is 0, so the window term is not a number, as the floor leaves it.
TEST_F(ShellCondensingSide, NoBaffles) {
  side().b = Value(0.0);
  side().c = Value(0.0);
  const std::string out = run();
  EXPECT_TRUE(contains(out, "b <= 0"));
  EXPECT_TRUE(listed(side().errors, "Flow area for a window secton is too low"));
  EXPECT_TRUE(std::isinf(logged(out, "dg")));
}

TEST_F(ShellCondensingSide, PhasesRefused) {
  struct Case {
    const char* name;
    PhaseType inlet, outlet;
    const char* part;
  };
  const Case cases[] = {{"outlet vapour", PhaseType::vapor, PhaseType::vapor, "must be liquid"},
                        {"inlet liquid", PhaseType::liquid, PhaseType::liquid, "must be vapour"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    phase(2).setPhaseType(c.inlet);
    phase(3).setPhaseType(c.outlet);
    side().U2 = Value(1234.0, "W/(m2*K)");
    side().Re_L2 = Value(7.0);
    const std::string message = errorOf([&] { side().preCalculate(); });
    EXPECT_TRUE(contains(message, c.part)) << message;
    EXPECT_TRUE(contains(message, "ShellCondensing::preCalculate")) << message;
    EXPECT_EQ(side().U2.toDouble(), 1234.0);
    EXPECT_EQ(side().Re_L2.toDouble(), 7.0);
  }
}

// A multi-phase total answers placeholder viscosity and conductivity: computed, but said.
TEST_F(ShellCondensingSide, PlaceholderPhaseReported) {
  PhaseTotal total(Defaults("Tphase", "total"), 0, nullptr, nullptr, nullptr);
  total.setPhaseType(PhaseType::vapor);
  total.vdot = Value(2.0, total.vdot.unit());
  total.rho = Value(1.0, total.rho.unit());
  Phase::Mass* fixed = stream(2).Tphase;
  stream(2).Tphase = &total;
  run();
  stream(2).Tphase = fixed;
  EXPECT_TRUE(listed(side().errors, "S3")) << side().errors.value.size();
  EXPECT_TRUE(listed(side().errors, "placeholders"));
}

namespace {

// The shell of the sensible examples: 0.5 m, tubes of 25 mm and 3 m, cut at a quarter, a
// 0.1 m nozzle; water-like at 0.01 m3/s on both ends, Prandtl 6 at the wall.
class ShellSensibleSide : public testrating::Host {
protected:
  void SetUp() override {
    Host::SetUp();
    registerSides();
    make("RatingHeatTestSensible");
    ShellSensible& r = side();
    r.L = Value(3.0, "m");
    r.D = Value(0.5, "m");
    r.c = Value(0.25);
    r.d1 = Value(0.1, "m");
    for (std::size_t k : {2u, 3u})
      phase(k).set(10.0, 0.01, 1000.0, 4180.0, 0.001, 0.6, PhaseType::liquid).setPrandtl(6.0);
    bind();
  }
  ShellSensible& side() { return dynamic_cast<ShellSensible&>(rating()); }
  void run(double N, double b, double ns) {
    side().N = Value(N);
    side().b = Value(b);
    side().ns = Value(ns);
    side().calculateGeometry();
    side().preCalculate();
  }
};

}  // namespace

TEST_F(ShellSensibleSide, WorkedShells) {
  struct Case {
    const char* name;
    double N, b, ns, deltaP, Re, Nu, U2;
  };
  // The windows' flow is laminar or in transition in all three (window Reynolds numbers 3766,
  // 2781 and 1244): their friction factor is weighted towards 64/Re, or is 64/Re.
  const Case cases[] = {
      {"100 tubes", 100, 4, 0, 825.4650821687002, 2049.432370252405, 89.14657525666799,
       1605.9236772552154},
      {"250 tubes, one strip pair", 250, 4, 1, 1329.3436761708613, 8274.791596475732,
       214.76447846022154, 2800.1312223822933},
      {"no baffles", 250, 0, 1, 863.5653085557649, 0.0, 0.0, 1015.8446118692838},
  };
  host->setup();
  EXPECT_TRUE(side().U2.output());
  EXPECT_FALSE(side().U2.input());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c.N, c.b, c.ns);
    expectRelative(side().deltaP_2.toDouble(), c.deltaP, 1e-10, "deltaP_2");
    expectRelative(side().U2.toDouble(), c.U2, 1e-10, "U2");
    if (c.Re > 0.0) expectRelative(side().Re_2.toDouble(), c.Re, 1e-10, "Re_2");
    if (c.Nu > 0.0) expectRelative(side().Nu_2.toDouble(), c.Nu, 1e-10, "Nu_2");
    expectRelative(side().Pr_2.toDouble(), 6.966666666666667, 1e-12, "Pr_2");
    expectRelative(side().Pr_w2.toDouble(), 6.0, 1e-12, "Pr_w2");
    EXPECT_TRUE(side().errors.value.empty());
  }
}

TEST_F(ShellSensibleSide, FreeLengthMessage) {
  run(307, 4, 0);
  EXPECT_TRUE(side().errors.value.empty());
  run(308, 4, 0);
  EXPECT_TRUE(listed(side().errors, "Free length available for cross-flow is too low"));
  EXPECT_TRUE(std::isfinite(side().U2.toDouble()));
}

TEST_F(ShellSensibleSide, PhaseChangeRefused) {
  phase(3).setPhaseType(PhaseType::vapor);
  side().U2 = Value(1234.0, "W/(m2*K)");
  side().deltaP_2 = Value(5.0, "Pa");
  const std::string message = errorOf([&] { run(100, 4, 0); });
  EXPECT_TRUE(contains(message, "same phase type")) << message;
  EXPECT_TRUE(contains(message, "ShellSensible::preCalculate")) << message;
  EXPECT_EQ(side().U2.toDouble(), 1234.0);
  EXPECT_EQ(side().deltaP_2.toDouble(), 5.0);
  EXPECT_EQ(side().Re_2.toDouble(), 1.0);
}

TEST_F(ShellSensibleSide, PlaceholderPhaseReported) {
  PhaseTotal total(Defaults("Tphase", "total"), 0, nullptr, nullptr, nullptr);
  total.setPhaseType(PhaseType::liquid);
  total.vdot = Value(0.01, total.vdot.unit());
  total.rho = Value(1000.0, total.rho.unit());
  total.cp = Value(4180.0, total.cp.unit());
  Phase::Mass* fixed = stream(3).Tphase;
  stream(3).Tphase = &total;
  run(100, 4, 0);
  stream(3).Tphase = fixed;
  EXPECT_TRUE(listed(side().errors, "S4"));
  EXPECT_TRUE(listed(side().errors, "placeholders"));
}
