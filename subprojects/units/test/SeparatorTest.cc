// The separator as an object: its variables, ports and options, the refusals of its outlet
// count, its equation system made of the outlets' flash systems, its dispatch to a derived
// unit's go, and its round trip through a store.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "orvan/core/Scaler.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/streams/StreamOne.h"
#include "orvan/units/Separator.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;

namespace {

class SeparatorModel : public testrouting::WithKernelComponents {};

std::unique_ptr<Separator> separator(int nOutlets, const std::string& tag = "SEP") {
  return std::make_unique<Separator>(Defaults(tag, "separator")("nOutlets", nOutlets), 0, nullptr,
                                     nullptr, nullptr);
}

// A stream whose equation system is a stand-in with n unknowns; its residual k is
// first + k, so that the unit's residual vector shows where each block went.
class SizedSystem : public ObjectiveNleAd {
public:
  SizedSystem(const std::string& tag, int n, double first) : ObjectiveNleAd(tag), first_(first) {
    values_.resize(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
      values_[static_cast<std::size_t>(k)] = Value(first + k);
      addUnknown(&values_[static_cast<std::size_t>(k)], Scaler(), "x" + std::to_string(k));
    }
  }
  int calculateResiduals(std::vector<Value>& residuals, uint32_t offset) override {
    for (unsigned k = 0; k < size(); ++k) residuals[offset + k] = Value(first_ + k);
    return static_cast<int>(size());
  }

private:
  std::vector<Value> values_;
  double first_;
};

class SizedStream : public StreamOne {
public:
  SizedStream(const std::string& tag, int n, double first)
      : Model(options(tag), 0xffffffffu, nullptr, nullptr, nullptr),
        StreamOne(options(tag), 0xffffffffu, nullptr, nullptr, nullptr),
        system_(tag, n, first) {}
  ObjectiveNleAd* objectiveFunction() override { return &system_; }

private:
  static Defaults options(const std::string& tag) {
    return Defaults(tag, "sized stream")("embeddedTypePhase", "PhaseIdeal<vapor>");
  }
  SizedSystem system_;
};

}  // namespace

TEST_F(SeparatorModel, ThreeOutletsGiveThreeOfEverything) {
  auto sep = separator(3);
  EXPECT_EQ(sep->type(), "Separator");
  EXPECT_EQ(sep->nOutlets.value, 3);
  EXPECT_EQ(sep->maxNOut.value, 3);
  EXPECT_EQ(sep->maxNIn.value, -1);
  EXPECT_EQ(sep->option.value, "P");
  ASSERT_EQ(sep->outSplit.size(), 3u);
  ASSERT_EQ(sep->outSplitTotal.size(), 3u);
  ASSERT_EQ(sep->deltaPstream.size(), 3u);
  for (std::size_t j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    ASSERT_EQ(sep->outSplit[j].size(), 5u);
    for (const Quantity& s : sep->outSplit[j]) EXPECT_EQ(s.toDouble(), 1.0);
    EXPECT_EQ(sep->outSplitTotal[j].toDouble(), 0.0);
    EXPECT_EQ(sep->deltaPstream[j].toDouble(), 0.0);
    EXPECT_EQ(sep->deltaPstream[j].tag(), "deltaPstream[" + std::to_string(j) + "]");
  }
  // By path, with an index or a component name.
  EXPECT_EQ(&sep->Q("outSplit[2][1]"), &sep->outSplit[2][1]);
  EXPECT_EQ(&sep->Q("outSplit[1][CH4]"), &sep->outSplit[1][1]);
  EXPECT_EQ(sep->outSplit[2][1].description(), "Split to out[2] of CH4");
  EXPECT_EQ(sep->beta.toDouble(), 0.9);
  EXPECT_EQ(sep->flowcoefficient.toDouble(), 1000.0);
  EXPECT_EQ(sep->T.toDouble(), 298.15);
  EXPECT_EQ(sep->P.toDouble(), 101325.0);
  EXPECT_TRUE(sep->T.output());
  EXPECT_TRUE(sep->duty.output());
  EXPECT_TRUE(sep->Tavg.output());
  EXPECT_FALSE(sep->beta.output());
  EXPECT_EQ(sep->tagof(), "Separator/" + sep->fullTag());
  // The fourth outlet port does not exist.
  auto s4 = testrouting::stream("S4");
  std::string port = "out4";
  EXPECT_THROW(sep->attach(*s4, port), Error);
}

TEST_F(SeparatorModel, RefusesOutletCountsOutsideTwoToTheLargestPort) {
  struct Case {
    const char* name;
    Defaults options;
    const char* reason;
  };
  const Case cases[] = {
      {"missing", Defaults("SEP", ""), "nOutlets = -1 must be stricly greater than 1"},
      {"one", Defaults("SEP", "")("nOutlets", 1), "nOutlets = 1 must be stricly greater than 1"},
      {"zero", Defaults("SEP", "")("nOutlets", 0), "nOutlets = 0 must be stricly greater than 1"},
      {"above the largest port", Defaults("SEP", "")("nOutlets", 10001),
       "nOutlets = 10001 must be stricly smaller than 10001"},
      {"huge", Defaults("SEP", "")("nOutlets", 2147483646),
       "nOutlets = 2147483646 must be stricly smaller than 10001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message =
        errorOf([&] { Separator sep(c.options, 0, nullptr, nullptr, nullptr); });
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_NE(message.find("Called from function: Separator::Separator"), std::string::npos)
        << message;
  }
}

TEST_F(SeparatorModel, RefusesAnEmptyComponentList) {
  components.clear();
  const std::string message = errorOf(
      [] { Separator sep(Defaults("SEP", "")("nOutlets", 2), 0, nullptr, nullptr, nullptr); });
  EXPECT_NE(message.find("Generic Run-Time error"), std::string::npos) << message;
}

TEST_F(SeparatorModel, EnergyBalanceIsTheDuty) {
  auto sep = separator(2);
  sep->duty = Value(-1234.5, "W");
  EXPECT_EQ(sep->energyBalance().toDouble(), -1234.5);
  EXPECT_EQ(sep->objectiveFunction(), static_cast<ObjectiveNleAd*>(sep.get()));
}

// Two outlets whose systems have 3 and 4 equations: residuals 0-2 come from "out1", 3-6
// from "out2", and the unknowns are added once however often the set-up runs.
TEST_F(SeparatorModel, ResidualsAreTheOutletsSystemsInPortOrder) {
  auto sep = separator(2);
  auto feed = testrouting::stream("FEED");
  SizedStream a("A", 3, 10.0);
  SizedStream b("B", 4, 20.0);
  connect(*sep, *feed, "in1");
  connect(*sep, a, "out1");
  connect(*sep, b, "out2");
  sep->setup_of();
  sep->setup_of();
  ASSERT_EQ(sep->size(), 7u);
  EXPECT_EQ(sep->unknownTag(0), "A/x0");
  EXPECT_EQ(sep->unknownTag(3), "B/x0");
  EXPECT_EQ(sep->calculateResidualsLocal(), 7);
  const double expected[] = {10, 11, 12, 20, 21, 22, 23};
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(sep->residuals[static_cast<std::size_t>(k)].toDouble(), expected[k]) << k;
}

// A set-up that finds no inlet records the error and takes no unknown; once connected, the
// next set-up succeeds.
TEST_F(SeparatorModel, SetupWaitsForTheConnections) {
  auto sep = separator(2);
  auto out1 = testrouting::stream("OUT1");
  auto out2 = testrouting::stream("OUT2");
  connect(*sep, *out1, "out1");
  connect(*sep, *out2, "out2");
  sep->setup_of();
  EXPECT_EQ(sep->size(), 0u);
  ASSERT_EQ(sep->errors.value.size(), 1u);
  EXPECT_EQ(sep->errors.value.front(), "no inlet connected, nothing to do");
  auto feed = testrouting::stream("FEED");
  connect(*sep, *feed, "in1");
  sep->setup_of();
  EXPECT_EQ(sep->size(), 4u);  // T and P of each ideal outlet
}

namespace {
// A derived unit, to see that calculate dispatches to its go in sequential mode.
class DerivedSeparator : public Separator {
public:
  DerivedSeparator()
      : Model(Defaults("D", "")("nOutlets", 2), 0, nullptr, nullptr, nullptr),
        VertexBase(Defaults("D", "")("nOutlets", 2), 0, nullptr, nullptr, nullptr),
        Separator(Defaults("D", "")("nOutlets", 2), 0, nullptr, nullptr, nullptr) {}
  void go(Calculatable::SolutionMode mode, int level) override {
    seenMode = mode;
    seenLevel = level;
  }
  int seenMode = -1;
  int seenLevel = -1;
};
}  // namespace

TEST_F(SeparatorModel, CalculateRunsTheDerivedGoSequentially) {
  DerivedSeparator unit;
  unit.calculate(3);
  EXPECT_EQ(unit.seenMode, Calculatable::sequential);
  EXPECT_EQ(unit.seenLevel, 3);
}

// Stored and restored: the outlet count from the store sizes the vectors, and the option
// and split fractions come back; a new unit starts with "P" whatever its options say.
TEST_F(SeparatorModel, RoundTripThroughAStore) {
  std::unique_ptr<Node> node(
      NodeFactory().create("Separator<3>", Defaults("SEP", "stored")("option", std::string("S")), 0,
                           nullptr, nullptr, nullptr));
  auto* sep = dynamic_cast<Separator*>(node.get());
  ASSERT_NE(sep, nullptr);
  EXPECT_EQ(sep->option.value, "P");
  sep->option = std::string("S");
  sep->outSplit[1][2] = Value(0.25);
  sep->deltaPstream[2] = Value(3e4, "Pa");
  MemoryPersistency store;
  const uint32_t id = sep->insert(&store);
  std::unique_ptr<Node> back(
      NodeFactory().create("Separator", Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<Separator*>(back.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->nOutlets.value, 3);
  EXPECT_EQ(restored->outSplit.size(), 3u);
  EXPECT_EQ(restored->option.value, "S");
  EXPECT_EQ(restored->outSplit[1][2].toDouble(), 0.25);
  EXPECT_EQ(restored->deltaPstream[2].toDouble(), 3e4);
  EXPECT_EQ(restored->maxNOut.value, 3);
}
