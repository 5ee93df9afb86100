// The reboiler zone and the cross-flow reboiler built of zones: structures of one, two and
// three zones, new and restored, the zones' specifications before each pass, the balancing
// assignments (totals of zero leave the shares alone), the refusals, and a two-zone reboiler
// with thermosiphon ratings boiling an NRTL liquid with IAPWS steam inside a flowsheet.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CompositesTesting.h"
#include "orvan/components/purecomps/CaCO3.h"
#include "orvan/flowsheet/ReboilerCrossFlow.h"
#include "orvan/flowsheet/Zone.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/HeatTransfer.h"
#include "orvan/units/RatingHeat.h"
#include "orvan/utility/SteamSaturation.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testcomposites::contains;

namespace {

const char* const thermosiphon = "RatingHeatShellAndTubeThermosiphon";

Defaults rated(const std::string& tag) {
  return Defaults(tag, "test")("nRatings", 1)("embeddedTypeRatings[0]", thermosiphon);
}

class ReboilerTest : public testflowsheet::WithSheet {
protected:
  static std::unique_ptr<ReboilerCrossFlow> reboiler(int zones) {
    return testcomposites::create<ReboilerCrossFlow>(rated("REB")("zones", zones));
  }
  static std::vector<double> values(const std::vector<Quantity>& v) {
    std::vector<double> r;
    for (const Quantity& q : v) r.push_back(q.toDouble());
    return r;
  }
  static std::vector<std::string> tags(const SequentialAssembly& a) {
    std::vector<std::string> r;
    for (const Assignment* x : a.assignments()) r.push_back(x->tag);
    return r;
  }
  // Liquid and steam pressures that pre and the equations read.
  static void feeds(ReboilerCrossFlow& r, double liquid, double steam) {
    r.Q("SL.P") = Value(liquid, "Pa");
    r.Q("STMIN.P") = Value(steam, "Pa");
  }
};

}  // namespace

TEST_F(ReboilerTest, ZoneNewRestoredAndSetUp) {
  auto z = testcomposites::create<Zone>(rated("Z")("processSide", "ELSEWHERE"));
  MemoryPersistency store;
  auto back = testcomposites::restore(*z, store);
  const std::set<std::string> expected = {"source", "sink",  "COLD", "HOT",
                                          "SL",     "STMIN", "B",    "WATOU"};
  for (Zone* s : {z.get(), back.get()}) {
    SCOPED_TRACE(s == z.get() ? "new" : "restored");
    EXPECT_EQ(childTags(*s), expected);
    EXPECT_EQ(s->inletTag(0), "SL");
    EXPECT_EQ(s->inletTag(1), "STMIN");
    EXPECT_EQ(s->outletTag(0), "B");
    EXPECT_EQ(s->outletTag(1), "WATOU");
    EXPECT_EQ(ends(*s, "SL"), "source:out1 -> COLD:in1");
    EXPECT_EQ(ends(*s, "WATOU"), "HOT:out1 -> sink:in2");
    for (const auto& [synonym, port] : std::vector<std::pair<std::string, std::string>>{
             {"liquid", "in1"}, {"mixture", "out1"}, {"steam", "in2"}, {"water", "out2"}})
      EXPECT_EQ(s->synonyms.at(synonym), port);
    EXPECT_EQ(s->maxNIn.value, 2);
    EXPECT_EQ(s->maxNOut.value, 2);
    EXPECT_EQ(s->type(), "Zone");
    // The zone's own options reach HOT: its rating, and a process side of its own.
    auto& hot = dynamic_cast<HeatTransfer&>(s->at("HOT"));
    EXPECT_EQ(hot.processSide.value, "ELSEWHERE");
    ASSERT_EQ(hot.ratings.size(), 1u);
    EXPECT_EQ(hot.ratings[0]->type(), thermosiphon);
  }
  auto plain = testcomposites::create<Zone>(Defaults("Z", "zone"));
  EXPECT_EQ(dynamic_cast<HeatTransfer&>(plain->at("HOT")).processSide.value, "COLD");
  EXPECT_TRUE(dynamic_cast<HeatTransfer&>(plain->at("HOT")).ratings.empty());
  plain->S("COLD.option") = "PT";
  plain->setup();
  EXPECT_EQ(plain->S("COLD.option"), "PA");
}

TEST_F(ReboilerTest, TwoZones) {
  auto r = reboiler(2);
  MemoryPersistency store;
  auto back = testcomposites::restore(*r, store);
  const std::set<std::string> expected = {"source", "sink", "SPLIT", "HX[0]", "HX[1]",
                                          "MIX",    "A[0]", "B[0]",  "C[0]",  "B[1]",
                                          "C[1]",   "SL",   "STMIN", "A[1]",  "WATOU"};
  for (ReboilerCrossFlow* s : {r.get(), back.get()}) {
    SCOPED_TRACE(s == r.get() ? "new" : "restored");
    EXPECT_EQ(childTags(*s), expected);
    EXPECT_EQ(ends(*s, "A[0]"), "HX[0]:out1 -> HX[1]:in1");
    EXPECT_EQ(ends(*s, "B[0]"), "SPLIT:out1 -> HX[0]:in2");
    EXPECT_EQ(ends(*s, "B[1]"), "SPLIT:out2 -> HX[1]:in2");
    EXPECT_EQ(ends(*s, "C[1]"), "HX[1]:out2 -> MIX:in2");
    EXPECT_EQ(ends(*s, "STMIN"), "source:out2 -> SPLIT:in1");
    EXPECT_EQ(s->inletTag(0), "SL");
    EXPECT_EQ(s->inletTag(1), "STMIN");
    EXPECT_EQ(s->outletTag(0), "A[1]");
    EXPECT_EQ(s->outletTag(1), "WATOU");
    EXPECT_EQ(s->synonyms.at("steam"), "in2");
    EXPECT_EQ(s->synonyms.at("water"), "out2");
    EXPECT_EQ(s->maxNIn.value, 2);
    EXPECT_EQ(s->maxNOut.value, 2);
    EXPECT_EQ(s->zones.value, 2);
    EXPECT_EQ(s->deltaPfraction.size(), 2u);
    EXPECT_EQ(s->at("SPLIT").I("nOutlets"), 2);
    EXPECT_EQ(s->zone(1)->tag(), "HX[1]");
    EXPECT_TRUE(s->A.output() && s->U.output() && s->duty.output());
    EXPECT_TRUE(s->cuts().empty());
  }

  r->setup();
  EXPECT_EQ(values(r->deltaPfraction), (std::vector<double>{0.8, 0.2}));
  EXPECT_EQ(values(r->Lfraction), (std::vector<double>{0.5, 0.5}));
  EXPECT_TRUE(r->deltaPfraction[1].output() && r->Lfraction[0].output());
  for (int j = 0; j < 2; ++j) {
    EXPECT_EQ(r->zone(j)->S("HOT.option"), "DT");
    EXPECT_NEAR(r->zone(j)->Q("HOT.deltaP").toDouble(), 20000.0, 1e-9);
    EXPECT_TRUE(r->zone(j)->Q("HOT.deltaP").input());
    EXPECT_EQ(r->zone(j)->S("COLD.option"), "PA");
  }

  // Five assignments per pass, the list does not grow; nothing rated yet: every share stays.
  feeds(*r, 3e5, 4e5);
  r->coldP = Value(2e5, "Pa");
  for (int pass = 0; pass < 2; ++pass) {
    r->pre(Calculatable::sequential, 0);
    auto it = r->assignments().empty() ? r->createAt() : r->refreshFrom();
    r->makeSequentialAssembly(it);
    EXPECT_EQ(tags(*r),
              (std::vector<std::string>{"flow partition", "distribute area", "balance pressures",
                                        "distribute area", "balance pressures"}));
  }
  for (const Assignment* a : r->assignments()) EXPECT_EQ(a->rhs(), a->lhs()) << a->tag;
  EXPECT_EQ(r->excessArea.toDouble(), 1.0);
  EXPECT_EQ(r->U.toDouble(), 0.0);
  EXPECT_FALSE(std::isnan(r->factor.toDouble()));
  // The profile ends at coldP: 3 bar less 80 % and then 20 % of 1 bar.
  EXPECT_NEAR(r->zone(0)->Q("COLD.P").toDouble(), 2.2e5, 1e-6);
  EXPECT_NEAR(r->zone(1)->Q("COLD.P").toDouble(), 2e5, 1e-6);
  EXPECT_NEAR(r->zone(0)->Q("HOT.T").toDouble(), steamSaturatedLiquidTemperature(3.8e5), 1e-9);
}

TEST_F(ReboilerTest, ThreeZonesAndOne) {
  auto r = reboiler(3);
  r->setup();
  EXPECT_EQ(values(r->deltaPfraction), (std::vector<double>{0.8, 0.2 / 2, 0.2 / 2}));
  for (const Quantity& f : r->Lfraction) EXPECT_DOUBLE_EQ(f.toDouble(), 1.0 / 3.0);
  EXPECT_EQ(r->at("SPLIT").I("nOutlets"), 3);
  feeds(*r, 3e5, 4e5);
  r->coldAlfa = Value(0.4);
  r->L = Value(6.0, "m");
  r->N = Value(120.0);
  r->pre(Calculatable::sequential, 0);
  const double alfa[] = {0.0, 0.2, 0.4};
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    EXPECT_NEAR(r->zone(j)->Q("COLD.alfa").toDouble(), alfa[j], 1e-15);
    EXPECT_NEAR(r->zone(j)->Q("HOT:ratings[0].L").toDouble(), 2.0, 1e-12);
    EXPECT_EQ(r->zone(j)->Q("HOT:ratings[0].N").toDouble(), 120.0);
  }
  // With coldP at the liquid's pressure every zone works at it.
  r->coldP = Value(3e5, "Pa");
  r->pre(Calculatable::sequential, 0);
  for (int j = 0; j < 3; ++j) EXPECT_NEAR(r->zone(j)->Q("COLD.P").toDouble(), 3e5, 1e-9);

  // A single zone ends the process side at coldAlfa and has no flow partition; its first
  // share of the pressure drop is 0.8.
  auto one = reboiler(1);
  one->setup();
  EXPECT_EQ(values(one->deltaPfraction), (std::vector<double>{0.8}));
  feeds(*one, 3e5, 4e5);
  one->coldP = Value(2e5, "Pa");
  one->pre(Calculatable::sequential, 0);
  EXPECT_NEAR(one->zone(0)->Q("COLD.alfa").toDouble(), 0.5, 1e-15);
  EXPECT_NEAR(one->zone(0)->Q("COLD.P").toDouble(), 2.2e5, 1e-6);
  auto it = one->createAt();
  one->makeSequentialAssembly(it);
  EXPECT_EQ(tags(*one), (std::vector<std::string>{"distribute area", "balance pressures"}));
  EXPECT_EQ(childTags(*one),
            (std::set<std::string>{"source", "sink", "SPLIT", "HX[0]", "MIX", "B[0]", "C[0]", "SL",
                                   "STMIN", "A[0]", "WATOU"}));
  EXPECT_EQ(ends(*one, "A[0]"), "HX[0]:out1 -> sink:in1");
}

TEST_F(ReboilerTest, Refusals) {
  const struct {
    Defaults options;
    const char* message;
  } cases[] = {
      {rated("REB")("zones", 10001), "Integer parameter zones = 10001 must be stricly smaller"},
      {rated("REB"), "Integer parameter zones = -1 must be stricly greater than 0"},
      {Defaults("REB", "")("zones", 2), "nRatings must be at least 1"},
      {Defaults("REB", "")("zones", 2)("nRatings", 1), "embeddedTypeRatings[0]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const std::string message =
        errorOf([&] { testcomposites::create<ReboilerCrossFlow>(c.options); });
    EXPECT_TRUE(contains(message, c.message)) << message;
  }
  auto r = reboiler(2);
  EXPECT_TRUE(contains(errorOf([&] { r->zoneName(2); }), "j < zones_"));
  EXPECT_TRUE(contains(errorOf([&] { r->zone(-1); }), "j >= 0"));
}

// Water with a trace of suspended limestone (the process streams carry a solid phase) at 3 bar
// near its boiling point through two zones sharing 100 tubes of 6 m, heated by steam at 5 bar:
// the passes and the simultaneous solution balance the zones' factors, lengths and pressure
// drops, the process side boils to coldAlfa at coldP.
TEST_F(ReboilerTest, TwoZonesWithThermosiphonsInsideAFlowsheet) {
  auto fs = testcomposites::boilingReboiler("REB");
  auto& r = dynamic_cast<ReboilerCrossFlow&>(fs->at("REB"));
  fs->calculate(0);
  EXPECT_TRUE(r.errors.value.empty()) << r.errors.value.front();
  EXPECT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
  EXPECT_NEAR(r.zone(1)->Q("COLD.P").toDouble(), 2.9e5, 1e-6);
  EXPECT_NEAR(r.zone(1)->Q("COLD.alfa").toDouble(), 0.2, 1e-12);
  EXPECT_NEAR(r.Lfraction[0].toDouble() + r.Lfraction[1].toDouble(), 1.0, 1e-9);
  EXPECT_NEAR(r.deltaPfraction[0].toDouble() + r.deltaPfraction[1].toDouble(), 1.0, 1e-9);
  for (int j = 0; j < 2; ++j) {
    SCOPED_TRACE(j);
    Zone& z = *r.zone(j);
    EXPECT_NEAR(z.Q("HOT.factor").toDouble(), r.factor.toDouble(), 1e-6 * r.factor.toDouble());
    EXPECT_NEAR(r.Lfraction[static_cast<std::size_t>(j)].toDouble(),
                z.Q("HOT:ratings[0].Areq").toDouble() / r.Areq.toDouble(), 1e-6);
  }
  EXPECT_GT(r.U.toDouble(), 0.0);
  EXPECT_GT(r.Areq.toDouble(), 0.0);
  EXPECT_NEAR(r.excessArea.toDouble(), r.A.toDouble() / r.Areq.toDouble(), 1e-9);
}
