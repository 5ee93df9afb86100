// Heat transfer between two flash drums of one model: a cold process drum heated from
// 300 K to 330 K and the HeatTransfer drum cooling a hot gas from 400 K to 350 K, both ideal
// vapour at 1 bar. The duties against the enthalpy flows of the same states and a hand
// estimate from the mean heat capacities, the counter-current log-mean difference and the
// UA it implies, the approach table, the efficiency, the feed factor and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <memory>
#include <string>

#include "orvan/core/Model.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/units/HeatTransfer.h"
#include "orvan/units/Mixer.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::enthalpyFlow;
using testrouting::setState;
using testrouting::stream;

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool listed(const StringVector& list, const std::string& part) {
  for (const std::string& s : list.value)
    if (contains(s, part)) return true;
  return false;
}

// The model that holds both drums, as a flowsheet does.
class Holder : public Model {
public:
  Holder() : Model(Defaults("FS", "two drums"), 0, nullptr, nullptr, nullptr) {}
  Orvan::Utility::Category category() const override { return Orvan::Utility::Category::flowsheet; }
  void calculate(int) override {}
  void setup() override {}
  void initializeNonPersistents() override {}
  ObjectiveNleAd* objectiveFunction() override { return nullptr; }
};

constexpr double pressure = 1e5;            // Pa, both sides
constexpr double T1in = 300.0, T1 = 330.0;  // K, process side
constexpr double T2in = 400.0, T2 = 350.0;  // K, utility side
constexpr double n1 = 0.01, n2 = 0.02;      // kmol/s

class TwoDrums : public testrouting::WithKernelComponents {
protected:
  void SetUp() override {
    WithKernelComponents::SetUp();
    holder = std::make_unique<Holder>();
    process = dynamic_cast<FlashDrum*>(holder->addChild("FlashDrum", Defaults("P", "process")));
    utility = dynamic_cast<HeatTransfer*>(
        holder->addChild("HeatTransfer", Defaults("U", "utility")("processSide", "P")));
    ASSERT_NE(process, nullptr);
    ASSERT_NE(utility, nullptr);
    p1 = stream("P1");
    p2 = stream("P2");
    u1 = stream("U1");
    u2 = stream("U2");
    setState(*p1, pressure, T1in, n1);
    setState(*u1, pressure, feedT2, feedN2);
    connect(*process, *p1, "in1");
    connect(*process, *p2, "out1");
    connect(*utility, *u1, "in1");
    connect(*utility, *u2, "out1");
    process->P = Value(pressure, "Pa");
    process->T = Value(T1, "K");
    utility->P = Value(pressure, "Pa");
    utility->T = Value(T2, "K");
  }
  void TearDown() override {
    holder.reset();
    extra.reset();
    p1.reset();
    p2.reset();
    u1.reset();
    u2.reset();
    WithKernelComponents::TearDown();
  }
  // Each calculated in turn, the process side first.
  void run() {
    process->calculate(0);
    ASSERT_TRUE(process->errors.value.empty()) << process->errors.value.front();
    utility->calculate(0);
    ASSERT_TRUE(utility->errors.value.empty()) << utility->errors.value.front();
  }
  // Enthalpy flow of the feed's composition at the given state, W.
  double enthalpyAt(double T, double n) {
    std::unique_ptr<Stream> s = stream("REF");
    setState(*s, pressure, T, n);
    return enthalpyFlow(*s);
  }

  // The utility feed; a feed of the process side's state flashes to the very same bits.
  double feedT2 = T2in, feedN2 = n2;
  std::unique_ptr<Stream> p1, p2, u1, u2, extra;
  std::unique_ptr<Holder> holder;
  FlashDrum* process = nullptr;
  HeatTransfer* utility = nullptr;
};

class EqualInlets : public TwoDrums {
protected:
  EqualInlets() {
    feedT2 = T1in;
    feedN2 = n1;
  }
};

}  // namespace

TEST_F(TwoDrums, DefaultsAndRegistration) {
  EXPECT_EQ(utility->type(), "HeatTransfer");
  EXPECT_EQ(utility->processSide.value, "P");
  EXPECT_EQ(utility->flowoption1.value, "forward");
  EXPECT_EQ(utility->flowoption2.value, "backward");
  EXPECT_EQ(utility->MTDoption.value, "LmtdClipped");
  EXPECT_EQ(utility->nRatings.value, 0);
  EXPECT_TRUE(utility->embeddedTypeRatings.empty());
  EXPECT_DOUBLE_EQ(utility->eta.toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(utility->factor.toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(utility->T1.toDouble(), 298.15);
  EXPECT_EQ(utility->processUnit, nullptr);
  utility->setup();
  EXPECT_TRUE(utility->eta.input());
  EXPECT_TRUE(utility->MTD.output());
  EXPECT_TRUE(utility->factor.output());
  EXPECT_TRUE(NodeFactory::registered("HeatTransfer"));
}

// Hand figures: mean molar heat capacities of the feed gas (34 % CO2, 60 % CH4, 5.8 % H2O)
// about 36.5 kJ/(kmol K) between 300 and 330 K and 38.9 between 350 and 400 K, so the
// process side takes about 0.01 * 36.5e3 * 30 = 10.9 kW and the utility drum gives about
// 0.02 * 38.9e3 * 50 = 38.9 kW. Counter-current ends: 400 - 330 = 70 K and 350 - 300 = 50 K,
// log mean 20 / ln 1.4 = 59.440 K, so the exchange needs UA = duty2 / MTD, about 184 W/K.
TEST_F(TwoDrums, CounterCurrentWorkedExample) {
  run();
  const double duty1 = enthalpyAt(T1in, n1) - enthalpyAt(T1, n1);  // inlet minus outlet
  const double ownDuty = enthalpyAt(T2in, n2) - enthalpyAt(T2, n2);
  EXPECT_NEAR(utility->duty1.toDouble(), duty1, 1e-6 * std::fabs(duty1));
  EXPECT_NEAR(utility->duty1.toDouble(), -10.9e3, 0.03 * 10.9e3);
  EXPECT_NEAR(utility->duty.toDouble(), ownDuty, 1e-6 * ownDuty);
  EXPECT_NEAR(utility->duty.toDouble(), 38.9e3, 0.03 * 38.9e3);
  // eta 1: the utility gives what the process takes, nothing is lost.
  EXPECT_NEAR(utility->duty2.toDouble(), -duty1, 1e-6 * std::fabs(duty1));
  EXPECT_NEAR(utility->heat_losses.toDouble(), 0.0, 1e-9 * std::fabs(duty1));
  EXPECT_NEAR(utility->T1.toDouble(), T1, 1e-6);
  EXPECT_NEAR(utility->T2.toDouble(), T2, 1e-6);
  EXPECT_NEAR(utility->deltaT1.toDouble(), T1in - T1, 1e-6);
  EXPECT_NEAR(utility->deltaT2.toDouble(), T2in - T2, 1e-6);
  EXPECT_NEAR(utility->approach1.toDouble(), 70.0, 1e-6);
  EXPECT_NEAR(utility->approach2.toDouble(), 50.0, 1e-6);
  EXPECT_NEAR(utility->MTD.toDouble(), 59.440268, 1e-5);
  const double UA = utility->duty2.toDouble() / utility->MTD.toDouble();
  EXPECT_NEAR(UA, 184.0, 0.03 * 184.0);
  // The utility inlet is hotter: the factor scales the own feed to the utility duty.
  EXPECT_NEAR(utility->factor.toDouble(), std::fabs(duty1) / ownDuty, 1e-9);
  EXPECT_NEAR(utility->factor.toDouble() * utility->duty.toDouble(),
              std::fabs(utility->duty2.toDouble()), 1e-6 * std::fabs(duty1));
  // Only read: the process side and the own feed are as they were.
  EXPECT_NEAR(process->duty.toDouble(), duty1, 1e-6 * std::fabs(duty1));
  EXPECT_NEAR(u1->T.toDouble(), T2in, 1e-9);
  // The cached streams, as the ratings read them.
  EXPECT_EQ(utility->processUnit, process);
  EXPECT_EQ(utility->processInlet, p1.get());
  EXPECT_EQ(utility->processOutlet, p2.get());
  EXPECT_EQ(utility->utilityInlet, u1.get());
  EXPECT_EQ(utility->utilityOutlet, u2.get());
  EXPECT_TRUE(utility->warnings.value.empty());
}

// T1 = 330, T2 = 350, T1in = 300, T2in = 400 K.
TEST_F(TwoDrums, ApproachTable) {
  struct Case {
    const char* fo1;
    const char* fo2;
    double approach1, approach2;
  };
  const Case cases[] = {
      {"forward", "backward", 70.0, 50.0},   {"backward", "forward", 70.0, 50.0},
      {"backward", "backward", 20.0, 100.0}, {"forward", "forward", 20.0, 100.0},
      {"mixed", "forward", 20.0, 70.0},      {"mixed", "backward", 20.0, 70.0},
      {"forward", "mixed", 20.0, 20.0},      {"backward", "mixed", 20.0, 20.0},
      {"mixed", "mixed", 20.0, 20.0},
  };
  process->calculate(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.fo1) + "/" + c.fo2);
    utility->flowoption1 = std::string(c.fo1);
    utility->flowoption2 = std::string(c.fo2);
    utility->calculate(0);
    EXPECT_NEAR(utility->approach1.toDouble(), c.approach1, 1e-6);
    EXPECT_NEAR(utility->approach2.toDouble(), c.approach2, 1e-6);
  }
  // Compared exactly: a capital letter is not an option. The error names the second
  // option, also when the first is wrong.
  utility->flowoption1 = std::string("Forward");
  utility->flowoption2 = std::string("backward");
  const std::string message = errorOf([&] { utility->calculate(0); });
  EXPECT_TRUE(contains(message, "Flow Direction option second side")) << message;
  EXPECT_TRUE(contains(message, "backward")) << message;
  EXPECT_TRUE(contains(message, "HeatTransfer::calculateApproaches_")) << message;
  EXPECT_TRUE(contains(message, "HeatTransfer::go")) << message;
}

// A duty set point of 800 W on the process side: eta 0.8 asks 1000 W of the utility, 200 W
// of which are lost. With equal inlet temperatures the factor uses the process duty.
TEST_F(EqualInlets, EfficiencyAndFactor) {
  process->option = std::string("PH");
  process->duty = Value(800.0, "W");
  ASSERT_EQ(p1->Temperature().toDouble(), u1->Temperature().toDouble());
  utility->eta = Value(0.8);
  run();
  EXPECT_NEAR(utility->duty1.toDouble(), 800.0, 1e-9);
  EXPECT_NEAR(utility->duty2.toDouble(), -1000.0, 1e-9);
  EXPECT_NEAR(utility->heat_losses.toDouble(), -200.0, 1e-9);
  EXPECT_NEAR(utility->factor.toDouble(), 800.0 / std::fabs(utility->duty.toDouble()), 1e-12)
      << std::setprecision(17) << p1->Temperature().toDouble() << " "
      << u1->Temperature().toDouble();

  utility->eta = Value(1.0);
  utility->calculate(0);
  EXPECT_NEAR(utility->duty2.toDouble(), -800.0, 1e-9);
  EXPECT_NEAR(utility->heat_losses.toDouble(), 0.0, 1e-9);
}

TEST_F(TwoDrums, Refusals) {
  process->calculate(0);
  // eta 0 would make the utility duty infinite.
  utility->eta = Value(0.0);
  std::string message = errorOf([&] { utility->calculate(0); });
  EXPECT_TRUE(contains(message, "eta")) << message;
  utility->eta = Value(1.0);

  // Not a flash drum, or not there.
  holder->addChild("Mixer", Defaults("M", "mixer"));
  struct Case {
    const char* path;
    const char* part;
  };
  for (const Case& c : {Case{"M", "PK13FlashDrumBase"}, Case{"", "HeatTransfer::go"},
                        Case{"nowhere", "HeatTransfer::go"}}) {
    SCOPED_TRACE(c.path);
    utility->processSide = std::string(c.path);
    message = errorOf([&] { utility->calculate(0); });
    EXPECT_TRUE(contains(message, c.part)) << message;
  }
  utility->processSide = std::string("P");

  // A process side with two inlets, refused after the own flash has run.
  extra = stream("X");
  setState(*extra, pressure, T1in, n1);
  connect(*process, *extra, "in2");
  const int before = utility->nCalculations.value;
  message = errorOf([&] { utility->calculate(0); });
  EXPECT_TRUE(contains(message, "Many*")) << message;
  EXPECT_GT(utility->nCalculations.value, before);
  EXPECT_NEAR(u2->T.toDouble(), T2, 1e-6);
}

TEST_F(TwoDrums, OwnInlets) {
  process->calculate(0);
  // Two own inlets: refused naming the unit.
  extra = stream("X");
  setState(*extra, pressure, T2in, n2);
  connect(*utility, *extra, "in2");
  const std::string message = errorOf([&] { utility->calculate(0); });
  EXPECT_TRUE(contains(message, "U")) << message;
  EXPECT_TRUE(contains(message, "exactly one inlet")) << message;
}

// Without an inlet the flash-drum step's error stands and nothing more is computed.
TEST(HeatTransferAlone, NoInletAndNoParent) {
  testrouting::setKernelComponents();
  {
    std::unique_ptr<Node> node(NodeFactory().create("HeatTransfer",
                                                    Defaults("U", "utility")("processSide", "P"), 0,
                                                    nullptr, nullptr, nullptr));
    HeatTransfer& u = dynamic_cast<HeatTransfer&>(*node);
    std::unique_ptr<Stream> in = stream("U1"), out = stream("U2");
    connect(u, *out, "out1");
    EXPECT_EQ(errorOf([&] { u.calculate(0); }), "no error");
    EXPECT_TRUE(listed(u.errors, "no inlet connected, nothing to do"));
    EXPECT_DOUBLE_EQ(u.duty1.toDouble(), 0.0);
    EXPECT_EQ(u.processUnit, nullptr);
    // With an inlet but no model above it the process side cannot be found.
    setState(*in, pressure, T2in, n2);
    connect(u, *in, "in1");
    const std::string message = errorOf([&] { u.calculate(0); });
    EXPECT_TRUE(contains(message, "no parent model")) << message;
    node.reset();
  }
  components.clear();
}

TEST_F(TwoDrums, ZeroOwnDutyKeepsTheFactor) {
  utility->option = std::string("PH");
  utility->duty = Value(0.0, "W");
  utility->factor = Value(0.5);
  run();
  EXPECT_DOUBLE_EQ(utility->factor.toDouble(), 0.5);
  EXPECT_EQ(utility->warnings.value.size(), 1u);
  EXPECT_NEAR(utility->heat_losses.toDouble(), 0.0, 1e-9);
}

// The two units are not ordered by a stream: a process side set up but never calculated is
// reported, one never bound has no outlet to read.
TEST_F(TwoDrums, StaleProcessSideIsReported) {
  const std::string message = errorOf([&] { utility->calculate(0); });
  EXPECT_TRUE(contains(message, "process side P not calculated")) << message;
  process->setup();
  utility->calculate(0);
  EXPECT_TRUE(listed(utility->warnings, "process side P not calculated"));
}

// Stored and restored: the path, the options and the results come back.
TEST_F(TwoDrums, StoredAndRestored) {
  run();
  utility->flowoption1 = std::string("mixed");
  utility->MTDoption = std::string("linear");
  utility->eta = Value(0.9);
  MemoryPersistency store;
  const uint32_t id = utility->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create("HeatTransfer", Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<HeatTransfer*>(node.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->processSide.value, "P");
  EXPECT_EQ(restored->flowoption1.value, "mixed");
  EXPECT_EQ(restored->flowoption2.value, "backward");
  EXPECT_EQ(restored->MTDoption.value, "linear");
  EXPECT_EQ(restored->nRatings.value, 0);
  EXPECT_DOUBLE_EQ(restored->eta.toDouble(), 0.9);
  EXPECT_DOUBLE_EQ(restored->MTD.toDouble(), utility->MTD.toDouble());
  EXPECT_DOUBLE_EQ(restored->duty2.toDouble(), utility->duty2.toDouble());
}

TEST(HeatTransferConstruction, RatingCountsRefused) {
  testrouting::setKernelComponents();
  for (int n : {1, 2147483647}) {
    SCOPED_TRACE(n);
    const std::string message = errorOf([n] {
      std::unique_ptr<Node>(NodeFactory().create(
          "HeatTransfer", Defaults("U", "utility")("nRatings", n), 0, nullptr, nullptr, nullptr));
    });
    EXPECT_TRUE(contains(message, "nRatings")) << message;
  }
  components.clear();
}
