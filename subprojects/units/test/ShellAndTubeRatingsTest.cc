// The four registered shell-and-tube ratings, each created by name as the rating of a
// HeatTransfer drum in a model with its process drum: ideal two-phase process streams at
// 1 bar, single-phase utility streams. One calculation of the pair gives both film
// coefficients, the overall coefficient from them and the area the duty needs; a failing
// side leaves the overall coefficient alone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/units/HeatTransfer.h"
#include "orvan/units/RatingHeatShellAndTubeFallingFilmReboiler.h"
#include "orvan/units/RatingHeatShellAndTubeHeater.h"
#include "orvan/units/RatingHeatShellAndTubeRecovery.h"
#include "orvan/units/RatingHeatShellAndTubeThermosiphon.h"
#include "orvan/units/ShellAndTube.h"
#include "orvan/units/TubesSensible.h"
#include "orvan/units/testing/BadInputs.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class Holder : public Model {
public:
  Holder() : Model(Defaults("FS", "exchanger pair"), 0, nullptr, nullptr, nullptr) {}
  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::flowsheet; }
  void calculate(int) override {}
  void setup() override {}
  void initializeNonPersistents() override {}
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }
};

const std::vector<double> water = {0.0, 0.0, 1.0, 0.0, 0.0};
const std::vector<double> wetGas = {0.03, 0.0, 0.97, 0.0, 0.0};  // CO2 in water: it boils off

struct Arrangement {
  const char* type;
  bool boiling;         // the process side partly evaporates
  bool condensing;      // the utility condenses
  const char* failing;  // what a failing side says
};

const Arrangement arrangements[] = {
    {"RatingHeatShellAndTubeThermosiphon", true, true, "must be liquid"},
    {"RatingHeatShellAndTubeHeater", false, true, "not found"},
    {"RatingHeatShellAndTubeFallingFilmReboiler", true, true, "must be liquid"},
    {"RatingHeatShellAndTubeRecovery", false, false, "not found"},
};

// Process: 0.01 kmol/s at 1 bar, 360 -> 365 K, where the CO2 carries off some of the water
// (about 8 and 13 % vapour by moles), or water 300 -> 340 K.
// Utility: steam at 420 K condensing to 370 K, or water 380 -> 360 K. A shell of 0.5 m with
// 100 tubes of 3 m in two passes and four baffles cut at a quarter.
class Pair : public testrouting::WithKernelComponents {
protected:
  void build(const Arrangement& a) {
    holder = std::make_unique<Holder>();
    process = dynamic_cast<FlashDrum*>(holder->addChild("FlashDrum", Defaults("P", "process")));
    utility = dynamic_cast<HeatTransfer*>(
        holder->addChild("HeatTransfer", Defaults("U", "utility")("processSide", "P")(
                                             "nRatings", 1)("embeddedTypeRatings[0]", a.type)));
    ASSERT_NE(process, nullptr);
    ASSERT_NE(utility, nullptr);
    p1 = stream("P1", "StreamIdealLiquidVapor");
    p2 = stream("P2", "StreamIdealLiquidVapor");
    u1 = stream("U1", a.condensing ? "StreamVapor" : "StreamLiquid");
    u2 = stream("U2", "StreamLiquid");
    setState(*p1, 1e5, a.boiling ? 360.0 : 300.0, 0.01, a.boiling ? wetGas : water);
    setState(*u1, 1e5, a.condensing ? 420.0 : 380.0, 0.02, water);
    connect(*process, *p1, "in1");
    connect(*process, *p2, "out1");
    connect(*utility, *u1, "in1");
    connect(*utility, *u2, "out1");
    process->P = Value(1e5, "Pa");
    process->T = Value(a.boiling ? 365.0 : 340.0, "K");
    utility->P = Value(1e5, "Pa");
    utility->T = Value(a.condensing ? 370.0 : 360.0, "K");
    ShellAndTube& r = rating();
    r.N = Value(100.0);
    r.m = Value(2.0);
    r.L = Value(3.0, "m");
    r.D = Value(0.5, "m");
    r.b = Value(4.0);
    r.c = Value(0.25);
    r.d1 = Value(0.1, "m");
  }
  void TearDown() override {
    holder.reset();
    p1.reset();
    p2.reset();
    u1.reset();
    u2.reset();
    WithKernelComponents::TearDown();
  }
  void run() {
    process->calculate(0);
    utility->calculate(0);
  }
  ShellAndTube& rating() { return dynamic_cast<ShellAndTube&>(*utility->ratings.at(0)); }

  std::unique_ptr<Stream> p1, p2, u1, u2;
  std::unique_ptr<Holder> holder;
  FlashDrum* process = nullptr;
  HeatTransfer* utility = nullptr;
};

}  // namespace

TEST(ShellAndTubeRatings, NamesAndCreation) {
  EXPECT_EQ(RatingHeatShellAndTubeThermosiphon::type_.size(), 34u);
  EXPECT_EQ(RatingHeatShellAndTubeHeater::type_.size(), 28u);
  EXPECT_EQ(RatingHeatShellAndTubeFallingFilmReboiler::type_.size(), 41u);
  EXPECT_EQ(RatingHeatShellAndTubeRecovery::type_.size(), 30u);
}

TEST_F(Pair, RatedFromBothSides) {
  for (const Arrangement& a : arrangements) {
    SCOPED_TRACE(a.type);
    build(a);
    ShellAndTube& r = rating();
    EXPECT_EQ(r.type(), a.type);
    EXPECT_EQ(r.tag(), "ratings[0]");
    EXPECT_EQ(r.parent(), utility);
    utility->setup();
    EXPECT_TRUE(r.U1.output());
    EXPECT_FALSE(r.U1.input());
    EXPECT_TRUE(r.U2.output());
    EXPECT_FALSE(r.U2.input());
    EXPECT_TRUE(r.U.output());
    EXPECT_TRUE(r.A.output());

    run();
    ASSERT_TRUE(utility->errors.value.empty()) << utility->errors.value.front();
    ASSERT_TRUE(r.errors.value.empty()) << r.errors.value.front();
    const double U1 = r.U1.toDouble(), U2 = r.U2.toDouble();
    EXPECT_TRUE(std::isfinite(U1) && U1 > 10.0) << U1;
    EXPECT_TRUE(std::isfinite(U2) && U2 > 10.0) << U2;
    // The overall coefficient from both sides and the wall, on the same area.
    const double U = 1.0 / (r.Rm.toDouble() + 1.0 / U2 + 1.0 / U1);
    EXPECT_NEAR(r.U.toDouble(), U, 1e-12 * U);
    EXPECT_LT(r.U.toDouble(), std::min(U1, U2));
    // 100 tubes of 3 m on the mean of 25 and 21 mm.
    EXPECT_NEAR(r.A.toDouble(), 100 * 3.0 * std::numbers::pi * 0.5 * (0.025 + 0.021), 1e-12);
    const double duty2 = utility->duty2.toDouble(), MTD = utility->MTD.toDouble();
    EXPECT_GT(duty2, 0.0);
    EXPECT_GT(MTD, 0.0);
    const double Areq = std::fabs(duty2) / (U * MTD);
    EXPECT_NEAR(r.Areq.toDouble(), Areq, 1e-10 * Areq);
    EXPECT_NEAR(r.excessArea.toDouble(), r.A.toDouble() / Areq, 1e-10 * r.A.toDouble() / Areq);
    EXPECT_EQ(r.nCalculations.value, 1);
    if (a.boiling) {
      const Object& out = *p2;
      const double quality = out.Q("Vphase.mdot").toDouble() / out.Q("Tphase.mdot").toDouble();
      EXPECT_GT(quality, 0.02);
      EXPECT_LT(quality, 0.5);
    }
    TearDown();
    WithKernelComponents::SetUp();
  }
}

// A side that fails stops the sequence: the error names the combination's preCalculate
// last, the overall coefficient stays.
TEST_F(Pair, FailingSideLeavesTheOverallCoefficient) {
  for (const Arrangement& a : arrangements) {
    SCOPED_TRACE(a.type);
    build(a);
    utility->setup();
    run();
    ShellAndTube& r = rating();
    const double U = r.U.toDouble();
    const bool shellFails = std::string(a.failing) == "must be liquid";
    if (shellFails)
      utility->utilityOutlet = u1.get();  // a vapour where the condensate should be
    else
      dynamic_cast<TubesSensible&>(r).correlation = std::string("Gnielinski");
    std::string message = errorOf([&] { r.preCalculate(); });
    EXPECT_TRUE(contains(message, a.failing)) << message;
    const std::string last = "Called from function: " + std::string(a.type) + "::preCalculate\n";
    ASSERT_GE(message.size(), last.size());
    EXPECT_EQ(message.substr(message.size() - last.size()), last) << message;
    EXPECT_EQ(r.U.toDouble(), U);
    if (!shellFails) {
      // Through the host, which binds its streams afresh: its own line follows.
      message = errorOf([&] { utility->calculate(0); });
      EXPECT_TRUE(contains(message, std::string(a.type) + "::preCalculate")) << message;
      EXPECT_TRUE(contains(message, "HeatTransfer::go")) << message;
      EXPECT_EQ(r.U.toDouble(), U);
    }
    TearDown();
    WithKernelComponents::SetUp();
  }
}

// The geometry is checked before any side runs.
TEST_F(Pair, GeometryRefusedThroughTheHost) {
  build(arrangements[3]);
  utility->setup();
  run();
  ShellAndTube& r = rating();
  const double U = r.U.toDouble();
  r.c = Value(0.5);
  const std::string message = errorOf([&] { utility->calculate(0); });
  EXPECT_TRUE(contains(message, "c = ")) << message;
  EXPECT_TRUE(contains(message, "RatingHeatShellAndTubeRecovery::preCalculate")) << message;
  EXPECT_EQ(r.U.toDouble(), U);
}

// Stored with its host and restored by type name: the inputs, the results and the
// correlation text come back.
TEST_F(Pair, StoredAndRestored) {
  build(arrangements[1]);
  auto& heater = dynamic_cast<RatingHeatShellAndTubeHeater&>(rating());
  heater.correlation = std::string("SiederTate");
  utility->setup();
  run();
  MemoryPersistency store;
  const uint32_t id = utility->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create("HeatTransfer", Defaults(), id, &store, nullptr, nullptr));
  auto& restored = dynamic_cast<HeatTransfer&>(*node);
  ASSERT_EQ(restored.ratings.size(), 1u);
  auto& again = dynamic_cast<RatingHeatShellAndTubeHeater&>(*restored.ratings[0]);
  EXPECT_EQ(again.type(), "RatingHeatShellAndTubeHeater");
  EXPECT_EQ(again.correlation.value, "SiederTate");
  for (const char* tag : {"N", "D", "c", "U", "U1", "U2", "Areq", "deltaP_2", "Nu_1"}) {
    SCOPED_TRACE(tag);
    EXPECT_EQ(static_cast<const Object&>(again).Q(tag).toDouble(),
              static_cast<const Object&>(heater).Q(tag).toDouble());
  }
}

// A negative fouling resistance, an efficiency outside (0, 1] and a side without flow are
// refused on the host by name, for each of the four ratings; put right, the host rates
// again to the same required area.
TEST_F(Pair, BadInputsRefusedByName) {
  for (const Arrangement& a : arrangements) {
    SCOPED_TRACE(a.type);
    build(a);
    utility->setup();
    ShellAndTube& r = rating();
    process->calculate(0);
    testbad::sweep(
        *utility, [&] { utility->calculate(0); }, [&] { return r.Areq.toDouble(); },
        {{"ratings[0].R1f",
          [&](double v) { r.R1f = Value(v, "m2*K/W"); },
          0.0,
          {-1.0, testbad::NaN}},
         {"ratings[0].R2f",
          [&](double v) { r.R2f = Value(v, "m2*K/W"); },
          1e-4,
          {-1e-3, testbad::Inf}},
         {"eta", [&](double v) { utility->eta = Value(v); }, 1.0, {testbad::NaN, 1.5, -0.5, 0.0}}},
        1e-7);
    const double Areq = r.Areq.toDouble();
    // Without flow on a side: no rating, and no duty of the utility kept from before.
    for (Stream* side : {u1.get(), p1.get()}) {
      SCOPED_TRACE(side->tag());
      const double ndot = testrouting::total(*side).ndot.toDouble();
      testrouting::total(*side).ndot = Value(0.0, "kmol/s");
      process->calculate(0);
      utility->calculate(0);
      const std::string error = "no flow in " + side->tag() + " on the " +
                                (side == p1.get() ? "process" : "utility") +
                                " side: nothing to rate";
      EXPECT_EQ(utility->errors.value, std::vector<std::string>{error});
      if (side == u1.get()) {
        EXPECT_EQ(utility->duty.toDouble(), 0.0);
      }
      EXPECT_EQ(r.Areq.toDouble(), Areq);
      testrouting::total(*side).ndot = Value(ndot, "kmol/s");
      process->calculate(0);
      utility->calculate(0);
      EXPECT_TRUE(utility->errors.value.empty()) << testbad::listed(*utility);
      EXPECT_NEAR(r.Areq.toDouble(), Areq, 1e-7 * Areq);
    }
    TearDown();
    WithKernelComponents::SetUp();
  }
}
