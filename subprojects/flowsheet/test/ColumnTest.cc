// The distillation column: its structure and refusals, set-up, the constant-molar-overflow
// estimates and equations, and a propane / n-butane column solved, stored, restored and solved
// again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/methanol.h"
#include "orvan/components/purecomps/nheptane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/flowsheet/Column.h"
#include "orvan/flowsheet/ColumnSection.h"
#include "orvan/flowsheet/RatingColumnTraySieve.h"
#include "orvan/persistency/TypeDescriptor.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/testing/BadInputs.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;

namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class ColumnTest : public testflowsheet::WithSheet {
protected:
  static std::unique_ptr<Column> column(const Defaults& options) {
    std::unique_ptr<Node> node(
        NodeFactory().create("Column", options, 0, nullptr, nullptr, nullptr));
    return std::unique_ptr<Column>(dynamic_cast<Column*>(node.release()));
  }
  static Defaults sized(int stages, int feedStage) {
    return Defaults("COL", "column")("stages", stages)("feedStage", feedStage);
  }
  static Stream& stream(Object& fs, const std::string& tag) {
    return dynamic_cast<Stream&>(fs.at(tag));
  }
  static std::string ends(Object& fs, const std::string& tag) {
    auto& e = dynamic_cast<EdgeBase&>(fs.at(tag));
    return e.fromTAG.value + ":" + e.fromPort.value + " -> " + e.toTAG.value + ":" + e.toPort.value;
  }
  // The class a registered type (maybe a preset) creates.
  static std::string classOf(const std::string& type) {
    std::unique_ptr<Node> n(
        NodeFactory().create(type, Defaults("X", ""), 0xffffffffu, nullptr, nullptr, nullptr));
    return n->type();
  }
  static void propaneButane() {
    components.clear();
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("NC4H10"));
  }
  // An equimolar propane / n-butane feed at 1 atm, at the temperature where it is half vapour.
  static void halfVapourFeed(Stream& f, double flow) {
    double low = 230.0, high = 280.0;
    for (int i = 0; i < 60; ++i) {
      const double T = (low + high) / 2.0;
      testrouting::setState(f, p0, T, flow, {0.5, 0.5});
      (f.Fraction(Orvan::Utility::PhaseIndex::vapor, false).toDouble() < 0.5 ? low : high) = T;
    }
  }
};

}  // namespace

// Rows 6 to 8 of the flowsheet registry, between the terminator and the cascades.
TEST_F(ColumnTest, RegistryRows) {
  std::vector<std::string> names;
  for (const auto& d : NodeFactory::types()) names.push_back(d.name);
  auto position = [&](const char* name) {
    return std::find(names.begin(), names.end(), name) - names.begin();
  };
  const char* order[] = {"Terminator", "Column", "ColumnSection", "RatingColumnTraySieve",
                         "MultiStage"};
  for (std::size_t i = 1; i < std::size(order); ++i)
    EXPECT_LT(position(order[i - 1]), position(order[i])) << order[i];
  const auto& column = NodeFactory().typeDescriptor("Column");
  EXPECT_EQ(column.description, "Distillation column");
  EXPECT_EQ(column.category, "flowsheet");
  EXPECT_EQ(column.integerOption("stages").value, 2);
  EXPECT_EQ(column.integerOption("stages").min, 2);
  EXPECT_EQ(column.integerOption("feedStage").value, 1);
  EXPECT_EQ(column.integerOption("feedStage").min, 1);
  EXPECT_EQ(column.stringOption("typeU").value, "StreamIdealLiquidVapor");
  EXPECT_EQ(column.stringOption("typeU").enumerator, "streamVCEnum");
  EXPECT_EQ(column.stringOption("typeW").value, "StreamLiquid");
  EXPECT_EQ(column.stringOption("typeW").enumerator, "streamCEnum");
  EXPECT_EQ(NodeFactory().typeDescriptor("ColumnSection").description,
            "Section of a distillation column");
  EXPECT_EQ(NodeFactory().typeDescriptor("RatingColumnTraySieve").description,
            "Rating model for sieve trays");
}

// Without options the column takes its published defaults: 2 stages, the feed on stage 1.
TEST_F(ColumnTest, WithoutOptionsTwoStagesWithTheFeedOnTheFirst) {
  struct Case {
    const char* name;
    Defaults options;
    int stages, enrichment, stripping;
  };
  const Case cases[] = {
      {"no options", Defaults("COL", ""), 2, 1, 1},
      {"stages only", Defaults("COL", "")("stages", 3), 3, 1, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto c = column(k.options);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->stages.value, k.stages);
    EXPECT_EQ(c->feedStage.value, 1);
    EXPECT_EQ(c->stages_, k.stages);
    EXPECT_EQ(c->enrichmentStages_, k.enrichment);
    EXPECT_EQ(c->strippingStages_, k.stripping);
    EXPECT_EQ(c->T.size(), static_cast<std::size_t>(k.stages + 2));
    EXPECT_EQ(c->V.size(), static_cast<std::size_t>(k.stages + 2));
    EXPECT_EQ(c->L.size(), static_cast<std::size_t>(k.stages + 2));
    EXPECT_TRUE(c->ratings.empty());
    EXPECT_EQ(dynamic_cast<ColumnSection&>(c->at("ENRICH")).nStage.value, k.enrichment);
    EXPECT_EQ(dynamic_cast<ColumnSection&>(c->at("STRIP")).nStage.value, k.stripping);
  }
}

TEST_F(ColumnTest, TwoStagesStructure) {
  auto c = column(sized(2, 1));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->type(), "Column");
  std::set<std::string> tags;
  for (Node& n : c->children()) tags.insert(n.tag());
  EXPECT_EQ(tags, (std::set<std::string>{
                      "B",  "BV", "COND",   "D",     "DL", "DV",   "EF",    "EL", "ENRICH",
                      "EV", "F",  "FFLASH", "FL",    "FV", "M1",   "M2",    "R",  "REB",
                      "SF", "SL", "SPLIT",  "STRIP", "SV", "sink", "source"}));
  EXPECT_EQ(c->stages_, 2);
  EXPECT_EQ(c->enrichmentStages_, 1);
  EXPECT_EQ(c->strippingStages_, 1);
  EXPECT_EQ(c->T.size(), 4u);
  EXPECT_EQ(c->L[3].tag(), "L[3]");
  EXPECT_TRUE(c->ratings.empty());
  EXPECT_EQ(c->condenserOption.value, "RR");
  EXPECT_EQ(c->reboilerOption.value, "BR");
  EXPECT_EQ(c->typeU.value, "StreamIdealLiquidVapor");
  EXPECT_EQ(c->typeW.value, "StreamLiquid");
  EXPECT_DOUBLE_EQ(c->P1.toDouble(), 101325.0);
  EXPECT_DOUBLE_EQ(c->T[0].toDouble(), 298.15);
  for (const char* s : {"ENRICH", "STRIP"}) {
    auto& section = dynamic_cast<ColumnSection&>(c->at(s));
    EXPECT_EQ(section.nStage.value, 1) << s;
    EXPECT_EQ(section.typeU.value, "StreamIdealLiquidVapor") << s;
    EXPECT_EQ(section.typeV.value, "StreamVapor") << s;
    EXPECT_EQ(section.typeT.value, "FlashDegasser<StreamIdealLiquidVapor>") << s;
    EXPECT_DOUBLE_EQ(section.maxChange(), 0.1) << s;
  }
  EXPECT_DOUBLE_EQ(c->maxChange(), 0.1);
  EXPECT_EQ(c->at("ENRICH").description(), "Enrichment section");
  EXPECT_EQ(c->at("SPLIT").type(), "Divider");
  EXPECT_EQ(c->at("M1").type(), "Mixer");
  EXPECT_EQ(c->at("COND").type(), classOf("FlashDegasser<StreamIdealLiquidVapor>"));
  struct Row {
    const char* tag;
    const char* ends;
    const char* type;
  };
  const Row rows[] = {
      {"FV", "FFLASH:out1 -> M1:in2", "StreamVapor"},
      {"FL", "FFLASH:out2 -> M2:in1", "StreamLiquid"},
      {"DL", "COND:out2 -> SPLIT:in1", "StreamLiquid"},
      {"EV", "ENRICH:out1 -> COND:in1", "StreamVapor"},
      {"EL", "ENRICH:out2 -> M2:in2", "StreamLiquid"},
      {"EF", "M1:out1 -> ENRICH:in1", "StreamVapor"},
      {"R", "SPLIT:out1 -> ENRICH:in2", "StreamLiquid"},
      {"SV", "STRIP:out1 -> M1:in1", "StreamVapor"},
      {"SL", "STRIP:out2 -> REB:in1", "StreamLiquid"},
      {"SF", "M2:out1 -> STRIP:in2", "StreamLiquid"},
      {"BV", "REB:out1 -> STRIP:in1", "StreamVapor"},
      {"F", "source:out1 -> FFLASH:in1", "StreamIdealLiquidVapor"},
      {"DV", "COND:out1 -> sink:in1", "StreamVapor"},
      {"D", "SPLIT:out2 -> sink:in2", "StreamLiquid"},
      {"B", "REB:out2 -> sink:in3", "StreamLiquid"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tag);
    EXPECT_EQ(ends(*c, r.tag), r.ends);
    EXPECT_EQ(c->at(r.tag).type(), classOf(r.type));
  }
  EXPECT_EQ(c->inletTag(0), "F");
  EXPECT_EQ(c->outletTag(0), "DV");
  EXPECT_EQ(c->outletTag(1), "D");
  EXPECT_EQ(c->outletTag(2), "B");
  EXPECT_EQ(c->maxNIn.value, 1);
  EXPECT_EQ(c->maxNOut.value, 3);
  EXPECT_EQ(c->sequential(), 10);
  const std::pair<const char*, VertexBase::PortLocation> ports[] = {
      {"out1", VertexBase::north}, {"out2", VertexBase::north},  {"out3", VertexBase::south},
      {"in1", VertexBase::west},   {"bottom", VertexBase::west}, {"OUT3", VertexBase::west}};
  for (const auto& [port, location] : ports) EXPECT_EQ(c->locationFromPort(port), location) << port;
}

TEST_F(ColumnTest, StagesTypesAndRatings) {
  auto ten = column(sized(10, 4));
  EXPECT_EQ(dynamic_cast<MultiStage&>(ten->at("ENRICH")).nStage.value, 4);
  EXPECT_EQ(dynamic_cast<MultiStage&>(ten->at("STRIP")).nStage.value, 6);
  EXPECT_EQ(ten->V.size(), 12u);

  // The column's own typeU wins over the liquid type it offers the sections.
  auto typed =
      column(sized(3, 1)("typeU", "StreamNrtl1LiquidVapor")("typeW", "StreamNrtl1LiquidSolid"));
  for (const char* s : {"FFLASH", "COND", "REB", "ENRICH:S[0]"})
    EXPECT_EQ(typed->at(s).type(), classOf("FlashDegasser<StreamNrtl1LiquidVapor>")) << s;
  EXPECT_EQ(typed->at("F").type(), classOf("StreamNrtl1LiquidVapor"));
  for (const char* s : {"FL", "DL", "EL", "R", "SL", "SF", "D", "B"})
    EXPECT_EQ(typed->at(s).type(), classOf("StreamNrtl1LiquidSolid")) << s;
  for (const char* s : {"FV", "EV", "EF", "SV", "BV", "DV"})
    EXPECT_EQ(typed->at(s).type(), classOf("StreamVapor")) << s;
  EXPECT_EQ(dynamic_cast<MultiStage&>(typed->at("STRIP")).typeU.value, "StreamNrtl1LiquidVapor");
  // Every option of the column reaches the sections.
  auto vapour = column(sized(3, 1)("typeV", "StreamIdealLiquidVapor"));
  EXPECT_EQ(dynamic_cast<MultiStage&>(vapour->at("ENRICH")).typeV.value, "StreamIdealLiquidVapor");
  EXPECT_EQ(vapour->at("EV").type(), classOf("StreamVapor"));

  auto rated = column(sized(10, 4)("nRatings", 2)("ratingTarget[0]", "ENRICH")(
      "ratingTarget[1]", "STRIP")("embeddedTypeRatings[0]", "RatingColumnTraySieve")(
      "embeddedTypeRatings[1]", "RatingColumnTraySieve"));
  ASSERT_EQ(rated->ratings.size(), 2u);
  EXPECT_EQ(rated->ratings[0]->tag(), "ratings[0]");
  EXPECT_EQ(rated->ratings[1]->type(), "RatingColumnTraySieve");
  EXPECT_EQ(rated->ratings[0]->section, &rated->at("ENRICH"));
  EXPECT_EQ(rated->ratings[1]->section, &rated->at("STRIP"));
  EXPECT_EQ(rated->S("ratingTarget[1]"), "STRIP");
  EXPECT_EQ(rated->S("embeddedTypeRatings[0]"), " ");
}

TEST_F(ColumnTest, ConstructionRefusals) {
  const std::string rating = "RatingColumnTraySieve";
  const std::pair<Defaults, const char*> cases[] = {
      {sized(1, 1), "Integer parameter stages = 1 must be stricly greater than 1"},
      {sized(-3, 1), "stages = -3 must lie in [2, 10000]"},
      {sized(10001, 1), "Integer parameter stages = 10001 must be stricly smaller than 10001"},
      {sized(3, 0), "Integer parameter feedStage = 0 must be stricly greater than 0"},
      {sized(3, 3), "Integer parameter feedStage = 3 must be stricly smaller than 3"},
      {sized(3, 1)("nRatings", 10001),
       "Integer parameter nRatings = 10001 must be stricly smaller than 10001"},
      {sized(3, 1)("nRatings", 1)("ratingTarget[0]", "ENRICH"), "type unspecified for ratings[0]"},
      {sized(3, 1)("nRatings", 1)("embeddedTypeRatings[0]", rating), "non-existant tag"},
      {sized(3, 1)("nRatings", 1)("embeddedTypeRatings[0]", rating)("ratingTarget[0]", "COND"),
       "Dynamic cast error"},
      {sized(3, 1)("typeU", "StreamNone"), "FlashDegasser<StreamNone>"},
  };
  for (const auto& [options, message] : cases) {
    SCOPED_TRACE(message);
    const std::string error = errorOf([&] { column(options); });
    EXPECT_TRUE(contains(error, message)) << error;
  }
}

TEST_F(ColumnTest, SetupFlagsCutsAndFlashes) {
  auto c = column(sized(3, 1));
  c->setup();
  EXPECT_TRUE(c->RR.input());
  EXPECT_TRUE(c->BR.input());
  for (const Quantity* q : {&c->Q1, &c->DF, &c->QN, &c->BF, &c->BRs}) {
    EXPECT_TRUE(q->output()) << q->tag();
    EXPECT_FALSE(q->input()) << q->tag();
  }
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_TRUE(c->T[i].output() && c->V[i].output() && c->L[i].output());
  EXPECT_EQ(c->S("COND.option"), "PA");
  EXPECT_EQ(c->S("FFLASH.option"), "PH");
  EXPECT_EQ(c->S("REB.option"), "DA");
  EXPECT_TRUE(c->Q("COND.alfa").input());
  EXPECT_EQ(c->Q("COND.alfa").toDouble(), 0.0);
  EXPECT_TRUE(c->Q("FFLASH.duty").input());
  EXPECT_TRUE(c->Q("REB.deltaP").input());
  EXPECT_EQ(c->cuts().size(), 3u);
  for (const char* s : {"ELbis", "BVbis", "Rbis"}) EXPECT_TRUE(c->existsChild(s)) << s;
  EXPECT_EQ(c->at("ENRICH").S("S[0].option"), "PH");

  auto q = column(sized(3, 1));
  q->reboilerOption = std::string("QN");
  q->condenserOption = std::string("DF");
  q->setup();
  EXPECT_EQ(q->S("REB.option"), "DH");
  EXPECT_TRUE(q->QN.input());
  EXPECT_TRUE(q->DF.input());
  EXPECT_FALSE(q->RR.input());
}

// The duty and bottoms specifications cannot be estimated: refused like any unknown text,
// before anything changes.
TEST_F(ColumnTest, SetupRefusesWhatCannotBeCalculated) {
  const std::pair<const char*, const char*> cases[] = {{"condenserOption", "Q1"},
                                                       {"condenserOption", "rr"},
                                                       {"condenserOption", ""},
                                                       {"reboilerOption", "BF"},
                                                       {"reboilerOption", "DA"}};
  for (const auto& [option, value] : cases) {
    SCOPED_TRACE(std::string(option) + " " + value);
    auto c = column(sized(3, 1));
    c->S(option) = value;
    const std::string error = errorOf([&] { c->setup(); });
    EXPECT_TRUE(contains(error, std::string("Unsupported option ") + value + " for String " +
                                    option + " in model COL of type Column"))
        << error;
    EXPECT_TRUE(contains(error, "Column::setup"));
    EXPECT_TRUE(c->cuts().empty());
    EXPECT_FALSE(c->RR.input());
    EXPECT_NE(c->S("COND.option"), "PA");
  }
}

TEST_F(ColumnTest, EstimatesFromAHalfVapourFeed) {
  propaneButane();
  auto c = column(sized(4, 2));
  c->setup();
  const double F = 0.01;
  halfVapourFeed(stream(*c, "F"), F);
  // A one-pass call estimates nothing and makes every stage adiabatic.
  c->pre(Calculatable::onePass, 0);
  EXPECT_DOUBLE_EQ(c->Ve.toDouble(), 0.5);
  EXPECT_EQ(c->at("STRIP").S("S[1].option"), "PH");
  EXPECT_TRUE(c->isPristine());

  c->pre(Calculatable::sequential, 0);
  const double tol = 2e-6;
  const std::pair<const Quantity*, double> ratios[] = {
      {&c->alfa, 0.5}, {&c->beta, 0.0}, {&c->Ve, 1.5}, {&c->Le, 1.0},        {&c->Vs, 1.0},
      {&c->Ls, 1.5},   {&c->BF, 0.5},   {&c->DF, 0.5}, {&c->gamma, 2.0 / 3}, {&c->delta, 2.0 / 3}};
  for (const auto& [q, value] : ratios) EXPECT_NEAR(q->toDouble(), value, tol) << q->tag();
  // The enrichment liquid is Le F: with the feed's liquid, F / 2, it makes the SF of Ls F.
  const std::pair<const char*, double> flows[] = {{"EF", 1.5 * F},     {"SF", 1.5 * F},
                                                  {"ELbis", F},        {"Rbis", F},
                                                  {"BVbis", F},        {"ENRICH:A[1]bis", 1.5 * F},
                                                  {"STRIP:A[1]bis", F}};
  for (const auto& [tag, flow] : flows)
    EXPECT_NEAR(c->at(tag).Q("Tphase.ndot").toDouble(), flow, tol * F) << tag;
  // Passes that are the solution keep the stages adiabatic, as the Newton solve does.
  for (const char* stage : {"ENRICH:S[0]", "ENRICH:S[1]", "STRIP:S[0]", "STRIP:S[1]"}) {
    EXPECT_EQ(c->at(stage).S("option"), "PH") << stage;
    EXPECT_EQ(c->at(stage).Q("duty").toDouble(), 0.0) << stage;
  }
  EXPECT_NEAR(c->at("SPLIT").Q("outSplit", 0).toDouble(), 2.0 / 3, tol);
  EXPECT_NEAR(c->Q("REB.alfa").toDouble(), 2.0 / 3, tol);
  // The feed flash is adiabatic again and the sections keep the estimates.
  EXPECT_EQ(c->S("FFLASH.option"), "PH");
  EXPECT_EQ(c->Q("FFLASH.duty").toDouble(), 0.0);
  EXPECT_NEAR(c->Q("FFLASH.alfa").toDouble(), 0.5, tol);
  EXPECT_FALSE(dynamic_cast<Model&>(c->at("ENRICH")).isPristine());
  EXPECT_NEAR(c->Q("COND.P").toDouble(), p0, 1e-9);
}

TEST_F(ColumnTest, PressureProfileOverTheStages) {
  auto c = column(sized(5, 2));
  c->P1 = Value(2e5, "Pa");
  c->consenserDeltaP = Value(1000.0, "Pa");
  c->columnDeltaP = Value(4000.0, "Pa");
  c->pre(Calculatable::onePass, 0);
  const double expected[] = {201000, 202000, 203000, 204000, 205000};
  for (int j = 0; j < 5; ++j) {
    const std::string stage =
        j < 2 ? "ENRICH:S[" + std::to_string(j) + "]" : "STRIP:S[" + std::to_string(j - 2) + "]";
    EXPECT_NEAR(c->at(stage).Q("P").toDouble(), expected[j], 1e-6) << stage;
  }
  EXPECT_NEAR(c->Q("FFLASH.P").toDouble(), 203000, 1e-6);
  EXPECT_NEAR(c->Q("COND.P").toDouble(), 2e5, 1e-6);
}

// Reflux and boil-up ratios that make every ratio 0/0 leave no range of pseudo vapour
// fractions: refused, and the feed flash is adiabatic again.
TEST_F(ColumnTest, EmptyEstimateRangeIsRefused) {
  propaneButane();
  auto c = column(sized(3, 1));
  c->setup();
  testrouting::setState(stream(*c, "F"), p0, 250.0, 0.01, {0.5, 0.5});
  c->RR = Value(-1.0);
  c->BR = Value(0.0);
  const std::string error = errorOf([&] { c->pre(Calculatable::sequential, 0); });
  EXPECT_TRUE(contains(error, "empty pseudo vapor fraction range [")) << error;
  EXPECT_TRUE(contains(error, "in section ENRICH")) << error;
  EXPECT_TRUE(contains(error, "Column::pre")) << error;
  EXPECT_EQ(c->S("FFLASH.option"), "PH");
  EXPECT_EQ(c->Q("FFLASH.duty").toDouble(), 0.0);
}

TEST_F(ColumnTest, TenEquationsMadeOnceAndRefreshed) {
  auto c = column(sized(10, 4));
  c->Q("FFLASH.alfa") = Value(0.0);
  c->RR = Value(1.0);
  c->BR = Value(1.0);
  c->alfa = Value(0.0);
  c->beta = Value(0.0);
  c->Vs = Value(2.0 / 3);
  c->Ls = Value(4.0 / 3);
  c->DF.setInput();
  auto it = c->createAt();
  c->makeUserEquations(it);
  const std::pair<const char*, double> rows[] = {
      {"vapor fraction in feed", 0.0},
      {"solid1 fraction in feed", 0.0},
      {"Ratio of Vapor in Enrichment section according to CMO hypothesis to feed", 2.0 / 3},
      {"Ratio of Liquid in Enrichment section according to CMO hypothesis to feed", 1.0 / 3},
      {"Ratio of Vapor in Stripping section according to CMO hypothesis to feed", 2.0 / 3},
      {"Ratio of Liquid in Stripping section according to CMO hypothesis to feedStage", 4.0 / 3},
      {"Molar bottoms to feed ratio", 2.0 / 3},
      {"Molar distillate to feed ratio", 1.0 / 3},
      {"condensate split fraction", 0.5},
      {"reboiler vapor fraction", 0.5}};
  ASSERT_EQ(c->assignments().size(), 10u);
  auto a = c->assignments().begin();
  for (const auto& [tag, rhs] : rows) {
    EXPECT_EQ((*a)->tag, tag);
    EXPECT_NEAR((*a)->rhs(), rhs, 1e-12) << tag;
    ++a;
  }
  EXPECT_EQ(c->assignments().back()->description, "Vs / Ls");
  EXPECT_FALSE(c->DF.input());
  EXPECT_TRUE(c->DF.output());

  // A failed reboiler and stage are reset on the next call, which adds no equation.
  auto& reb = dynamic_cast<Model&>(c->at("REB"));
  reb.setCalculated();
  reb.setError("flash failed");
  auto& stage = dynamic_cast<Model&>(c->at("STRIP:S[5]"));
  stage.setCalculated();
  stage.setError("flash failed");
  auto& fine = dynamic_cast<Model&>(c->at("STRIP:S[4]"));
  fine.setCalculated();
  c->RR = Value(0.0);
  c->enableAssignment.value.assign(10, 1);
  it = c->refreshFrom();
  c->makeUserEquations(it);
  EXPECT_EQ(c->assignments().size(), 10u);
  EXPECT_NEAR(c->assignments().back()->rhs(), 0.5, 1e-12);
  EXPECT_NEAR((*std::next(c->assignments().begin(), 8))->rhs(), 0.0, 1e-12);
  EXPECT_TRUE(reb.isPristine());
  EXPECT_DOUBLE_EQ(c->Q("REB.T").toDouble(), 500.0);
  EXPECT_DOUBLE_EQ(c->Q("SL.T").toDouble(), 500.0);
  EXPECT_TRUE(stage.isPristine());
  EXPECT_FALSE(fine.isPristine());
}

// Ten stages, feed on stage 4, an equimolar propane / n-butane feed at 1 atm, reflux and
// boil-up ratios 2, sieve trays rated in both sections.
TEST_F(ColumnTest, PropaneButaneColumnSolvesStoresAndSolvesAgain) {
  propaneButane();
  auto c = column(sized(10, 4)("nRatings", 2)("ratingTarget[0]", "ENRICH")(
      "ratingTarget[1]", "STRIP")("embeddedTypeRatings[0]", "RatingColumnTraySieve")(
      "embeddedTypeRatings[1]", "RatingColumnTraySieve"));
  c->setup();
  const double F = 0.01;
  testrouting::setState(stream(*c, "F"), p0, 250.0, F, {0.5, 0.5});
  c->calculate(0);
  EXPECT_TRUE(c->errors.value.empty()) << c->errors.value.front();
  auto flow = [](Object& o, const char* s) { return o.at(s).Q("Tphase.ndot").toDouble(); };
  EXPECT_NEAR(flow(*c, "DV") + flow(*c, "D") + flow(*c, "B"), F, 1e-9 * F);
  EXPECT_NEAR(c->DF.toDouble() + c->BF.toDouble(), 1.0, 1e-9);
  for (std::size_t i = 1; i < c->T.size(); ++i)
    EXPECT_GE(c->T[i].toDouble(), c->T[i - 1].toDouble()) << i;
  EXPECT_GT(c->T.back().toDouble() - c->T.front().toDouble(), 20.0);
  // The light end goes up, the heavy end down.
  EXPECT_GT(c->Q("D.Tphase.x[0]").toDouble(), 0.9);
  EXPECT_LT(c->Q("B.Tphase.x[0]").toDouble(), 0.1);
  EXPECT_NEAR(c->BRs.toDouble(), flow(*c, "BV") / flow(*c, "B"), 1e-12);
  for (RatingColumn* r : c->ratings) {
    auto& sieve = dynamic_cast<RatingColumnTraySieve&>(*r);
    EXPECT_GT(sieve.FLG.toDouble(), 0.0) << r->tag();
    EXPECT_GT(sieve.section->Gtop.toDouble(), 0.0) << r->tag();
  }

  MemoryPersistency store;
  const uint32_t id = c->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create("Column", Defaults(), id, &store, nullptr, nullptr));
  auto& back = dynamic_cast<Column&>(*node);
  back.restoreCuts();
  back.initializeNonPersistents();
  EXPECT_EQ(back.stages.value, 10);
  EXPECT_EQ(back.ratings.size(), 2u);
  EXPECT_EQ(back.ratings[1]->section, &back.at("STRIP"));
  EXPECT_DOUBLE_EQ(back.maxChange(), 0.1);
  EXPECT_EQ(back.cuts().size(), 3u);
  back.calculate(0);
  EXPECT_TRUE(back.errors.value.empty()) << back.errors.value.front();
  for (std::size_t i = 0; i < c->T.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(back.T[i].toDouble(), c->T[i].toDouble(), 1e-6 * c->T[i].toDouble());
    EXPECT_NEAR(back.V[i].toDouble(), c->V[i].toDouble(), 1e-6 * F);
    EXPECT_NEAR(back.L[i].toDouble(), c->L[i].toDouble(), 1e-6 * F);
  }
}

// Reflux and boil-up ratios that are no positive number are refused by the column by name
// before any pass; put right, the column calculates to the same top composition.
TEST_F(ColumnTest, BadSpecificationsRefusedByName) {
  propaneButane();
  auto c = column(sized(6, 3));
  c->setup();
  testrouting::setState(stream(*c, "F"), p0, 250.0, 0.01, {0.5, 0.5});
  testbad::sweep(
      *c, [&] { c->calculate(0); }, [&] { return c->Q("D.Tphase.x[0]").toDouble(); },
      {{"RR", [&](double v) { c->RR = Value(v); }, 2.0, {testbad::NaN, -1.0, testbad::Inf, 0.0}},
       {"BR", [&](double v) { c->BR = Value(v); }, 2.0, {-2.0, testbad::NaN}},
       {"P1", [&](double v) { c->P1 = Value(v, "Pa"); }, p0, {testbad::NaN, -1e5}}},
      1e-6);
}

// A column over Soave-Redlich-Kwong streams (values its enumerators offer), n-hexane and
// n-heptane: outlets formed before their first flash would throw "incompatible units" from
// the cubic phases' rho_. It calculates, its products split the feed and the light end goes
// up.
TEST_F(ColumnTest, CubicStreamsCalculate) {
  components.clear();
  components.addcomp(new purecomps::nhexane("NC6H14"));
  components.addcomp(new purecomps::nheptane("NC7H16"));
  auto c = column(sized(6, 3)("typeU", "StreamKwongRedlichSoaveLiquidVapor")(
      "typeW", "StreamKwongRedlichSoaveLiquid"));
  c->setup();
  const double F = 0.01;
  testrouting::setState(stream(*c, "F"), p0, 360.0, F, {0.5, 0.5});
  c->calculate(0);
  EXPECT_TRUE(c->errors.value.empty()) << c->errors.value.front();
  auto flow = [](Object& o, const char* s) { return o.at(s).Q("Tphase.ndot").toDouble(); };
  EXPECT_NEAR(flow(*c, "DV") + flow(*c, "D") + flow(*c, "B"), F, 1e-9 * F);
  EXPECT_GT(c->Q("D.Tphase.x[0]").toDouble(), c->Q("B.Tphase.x[0]").toDouble());
}

// A reflux ratio of -1 set on a column, fresh or already solved, by calculate and by the
// Newton solve (the column's passes alone stop at their limit short of their tolerance): the
// column records the failure naming RR; put right, it gives the fresh column's top
// composition.
TEST_F(ColumnTest, RefusedRefluxFailsEveryModeAndRecovers) {
  propaneButane();
  auto make = [] {
    auto c = column(sized(6, 3));
    c->setup();
    testrouting::setState(stream(*c, "F"), p0, 250.0, 0.01, {0.5, 0.5});
    return c;
  };
  auto solve = [](Column& c, int mode) {
    if (mode == 0)
      c.calculate(0);
    else
      c.go(mode == 1 ? Calculatable::sequential : Calculatable::simultaneous, 0);
  };
  int named = 0, recovered = 0;
  for (int mode : {0, 2})
    for (bool solvedBefore : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (solvedBefore ? " edited" : " fresh"));
      auto c = make();
      if (solvedBefore) {
        solve(*c, mode);
        ASSERT_TRUE(c->errors.value.empty()) << c->errors.value.front();
      }
      c->RR = Value(-1.0);
      solve(*c, mode);
      if (testbad::names(*c, "RR")) ++named;
      c->RR = Value(2.0);
      solve(*c, mode);
      auto fresh = make();
      solve(*fresh, mode);
      ASSERT_TRUE(fresh->errors.value.empty()) << fresh->errors.value.front();
      EXPECT_TRUE(c->errors.value.empty()) << c->errors.value.front();
      const double x = c->Q("D.Tphase.x[0]").toDouble(), xf = fresh->Q("D.Tphase.x[0]").toDouble();
      EXPECT_NEAR(x, xf, 1e-6) << "top propane fraction";
      if (c->errors.value.empty() && std::fabs(x - xf) <= 1e-6) ++recovered;
    }
  EXPECT_EQ(named, 4);
  EXPECT_EQ(recovered, 4);
}
