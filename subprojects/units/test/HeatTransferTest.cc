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
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/FlashDrum.h"
#include "orvan/units/HeatTransfer.h"
#include "orvan/units/Mixer.h"
#include "orvan/units/RatingHeat.h"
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
    utility = dynamic_cast<HeatTransfer*>(holder->addChild("HeatTransfer", utilityOptions));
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

  Defaults utilityOptions = Defaults("U", "utility")("processSide", "P");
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

// A rating that keeps the base's sizing and notes what it sees of its host when called:
// the order of the calls across ratings, and the host's cached streams and MTD at
// preCalculate(), as the shell-and-tube ratings read them.
class RatingHeatProbe : public RatingHeat {
public:
  static constexpr std::string_view typeName = "RatingHeatProbe";
  static const std::string type_;
  using RatingHeat::RatingHeat;
  const std::string& type() const override { return type_; }
  void setup() override {
    RatingHeat::setup();
    calls.push_back("setup " + tag());
  }
  void preCalculate() override {
    const auto* host = my_cast_const<const HeatTransfer*>(dynamic_cast<const Node*>(parent()),
                                                          "RatingHeatProbe::preCalculate");
    calls.push_back("preCalculate " + tag());
    seenProcessInlet = host->processInlet;
    seenUtilityOutlet = host->utilityOutlet;
    seenMTD = host->MTD.toDouble();
  }
  static std::vector<std::string> calls;
  const Stream* seenProcessInlet = nullptr;
  const Stream* seenUtilityOutlet = nullptr;
  double seenMTD = 0.0;
};
const std::string RatingHeatProbe::type_{RatingHeatProbe::typeName};
std::vector<std::string> RatingHeatProbe::calls;

void registerProbe() {
  if (!NodeFactory::registered("RatingHeatProbe"))
    NodeFactory::registerClass<RatingHeatProbe>(
        {.description = "rating for tests", .category = "option"});
}

// The utility drum with three probe ratings.
class RatedDrums : public TwoDrums {
protected:
  RatedDrums() {
    registerProbe();
    RatingHeatProbe::calls.clear();
    utilityOptions("nRatings", 3);
    for (int k = 0; k < 3; ++k)
      utilityOptions("embeddedTypeRatings[" + std::to_string(k) + "]", "RatingHeatProbe");
  }
  RatingHeatProbe& probe(std::size_t k) {
    return dynamic_cast<RatingHeatProbe&>(*utility->ratings.at(k));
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
  // eta 0 would make the utility duty infinite: refused by name before the drum runs.
  utility->eta = Value(0.0);
  utility->calculate(0);
  EXPECT_EQ(utility->errors.value, std::vector<std::string>{"eta = 0 must lie in (0, 1]"});
  utility->eta = Value(1.0);
  std::string message;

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

TEST(HeatTransferConstruction, RatingOptionsRefused) {
  testrouting::setKernelComponents();
  registerProbe();
  struct Case {
    const char* name;
    Defaults options;
    const char* part;
  };
  const Case cases[] = {
      {"huge count", Defaults("U", "utility")("nRatings", 2147483646), "nRatings"},
      {"no type", Defaults("U", "utility")("nRatings", 1), "type unspecified for ratings[0]"},
      {"second type missing",
       Defaults("U", "utility")("nRatings", 2)("embeddedTypeRatings[0]", "RatingHeatProbe"),
       "type unspecified for ratings[1]"},
      {"not a rating", Defaults("U", "utility")("nRatings", 1)("embeddedTypeRatings[0]", "Mixer"),
       "P10RatingHeat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = errorOf([&] {
      std::unique_ptr<Node>(
          NodeFactory().create("HeatTransfer", c.options, 0, nullptr, nullptr, nullptr));
    });
    EXPECT_TRUE(contains(message, c.part)) << message;
    EXPECT_TRUE(contains(message, "HeatTransfer::HeatTransfer")) << message;
  }
  components.clear();
}

TEST_F(RatedDrums, RatingsCreatedAndSetUpInOrder) {
  ASSERT_EQ(utility->ratings.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(utility->ratings[k]->tag(), "ratings[" + std::to_string(k) + "]");
    EXPECT_EQ(utility->ratings[k]->description(), "embedded RatingHeat");
    EXPECT_EQ(utility->ratings[k]->type(), "RatingHeatProbe");
    EXPECT_EQ(utility->ratings[k]->parent(), utility);
    EXPECT_EQ(utility->embeddedTypeRatings[k].value, " ");
  }
  utility->setup();
  EXPECT_TRUE(utility->MTD.output());
  EXPECT_TRUE(utility->ratings[2]->Areq.output());
  EXPECT_TRUE(utility->ratings[2]->U.input());
  EXPECT_EQ(RatingHeatProbe::calls,
            (std::vector<std::string>{"setup ratings[0]", "setup ratings[1]", "setup ratings[2]"}));
}

// The counter-current example sized three ways: the base's U 100 W/(m2 K), a user U of
// 200, and U 100 with Ft 0.8. By hand, duty2 about 10.9 kW over MTD 59.44 K needs
// 10.9e3 / (100 * 59.44) = 1.834 m2, so the 10 m2 available are about 5.45 times that.
TEST_F(RatedDrums, RatedWithTheUtilityDuty) {
  probe(1).U = Value(200.0, "W/(m2*K)");
  probe(2).Ft = Value(0.8);
  run();
  const double duty2 = utility->duty2.toDouble();
  const double MTD = utility->MTD.toDouble();
  EXPECT_NEAR(MTD, 59.440268, 1e-5);
  const double Ft[] = {1.0, 1.0, 0.8}, U[] = {100.0, 200.0, 100.0};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const double Areq = std::fabs(duty2) / (U[k] * Ft[k] * MTD);
    EXPECT_NEAR(probe(k).Areq.toDouble(), Areq, 1e-12 * Areq);
    EXPECT_NEAR(probe(k).excessArea.toDouble(), 10.0 / Areq, 1e-12 * 10.0 / Areq);
    EXPECT_EQ(probe(k).nCalculations.value, 1);
    // Called after the unit's own results, with the cached streams in place.
    EXPECT_EQ(probe(k).seenProcessInlet, p1.get());
    EXPECT_EQ(probe(k).seenUtilityOutlet, u2.get());
    EXPECT_DOUBLE_EQ(probe(k).seenMTD, MTD);
  }
  EXPECT_NEAR(probe(0).Areq.toDouble(), 1.834, 0.03 * 1.834);
  EXPECT_NEAR(probe(0).excessArea.toDouble(), 5.45, 0.03 * 5.45);
  EXPECT_NEAR(probe(2).Areq.toDouble(), 1.25 * probe(0).Areq.toDouble(), 1e-12);
  // With the utility duty, not the process one: they differ once eta is not 1.
  utility->eta = Value(0.5);
  utility->calculate(0);
  EXPECT_NEAR(probe(0).Areq.toDouble(), 2.0 * std::fabs(duty2) / (100.0 * MTD), 1e-9);
  std::vector<std::string> preCalculated;
  for (const std::string& call : RatingHeatProbe::calls)
    if (call.rfind("preCalculate", 0) == 0) preCalculated.push_back(call);
  EXPECT_EQ(preCalculated,
            (std::vector<std::string>{"preCalculate ratings[0]", "preCalculate ratings[1]",
                                      "preCalculate ratings[2]", "preCalculate ratings[0]",
                                      "preCalculate ratings[1]", "preCalculate ratings[2]"}));
}

// A failing rating fails the unit's calculation with the unit's trail.
TEST_F(RatedDrums, RatingErrorsReachTheCaller) {
  probe(1).U.forceUnit(Value(1.0, "W/m2").unit());  // not a heat-transfer coefficient
  process->calculate(0);
  const std::string message = errorOf([&] { utility->calculate(0); });
  EXPECT_TRUE(contains(message, "RatingHeat::rate")) << message;
  EXPECT_TRUE(contains(message, "HeatTransfer::go")) << message;
  EXPECT_EQ(probe(0).nCalculations.value, 1);
  EXPECT_EQ(probe(2).nCalculations.value, 0);
}

// Stored and restored: the ratings come back bound in index order with their results.
TEST_F(RatedDrums, RatingsStoredAndRestoredInOrder) {
  for (std::size_t k = 0; k < 3; ++k) probe(k).A = Value(10.0 * static_cast<double>(k + 1), "m2");
  run();
  MemoryPersistency store;
  const uint32_t id = utility->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create("HeatTransfer", Defaults(), id, &store, nullptr, nullptr));
  auto& restored = dynamic_cast<HeatTransfer&>(*node);
  EXPECT_EQ(restored.nRatings.value, 3);
  ASSERT_EQ(restored.ratings.size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(restored.ratings[k]->tag(), "ratings[" + std::to_string(k) + "]");
    EXPECT_DOUBLE_EQ(restored.ratings[k]->A.toDouble(), probe(k).A.toDouble());
    EXPECT_DOUBLE_EQ(restored.ratings[k]->Areq.toDouble(), probe(k).Areq.toDouble());
    EXPECT_DOUBLE_EQ(restored.ratings[k]->excessArea.toDouble(), probe(k).excessArea.toDouble());
  }
  RatingHeatProbe::calls.clear();
  restored.setup();
  EXPECT_EQ(RatingHeatProbe::calls,
            (std::vector<std::string>{"setup ratings[0]", "setup ratings[1]", "setup ratings[2]"}));

  // A stored count the children do not match is refused, the process goes on.
  for (auto& [key, row] : store.state().tables["I"])
    if (row.tag == "nRatings") row.integer = 2;
  testing::internal::CaptureStdout();
  const std::string message = errorOf([&] {
    std::unique_ptr<Node>(
        NodeFactory().create("HeatTransfer", Defaults(), id, &store, nullptr, nullptr));
  });
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_TRUE(contains(out, "inconsistency while adding sub-Objects of type RatingHeat")) << out;
  EXPECT_TRUE(contains(message, "HeatTransfer::HeatTransfer")) << message;
}
