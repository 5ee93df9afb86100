// The column section: its two couples and variables, its set-up, the pressure profile, the
// duty check after a pass and the hydraulic properties of its end streams.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/flowsheet/ColumnSection.h"

using Orvan::Persistency::Defaults;

namespace {

class ColumnSectionTest : public testflowsheet::WithSheet {
protected:
  static std::unique_ptr<ColumnSection> section(const Defaults& options) {
    std::unique_ptr<Node> node(
        NodeFactory().create("ColumnSection", options, 0, nullptr, nullptr, nullptr));
    return std::unique_ptr<ColumnSection>(dynamic_cast<ColumnSection*>(node.release()));
  }
  static Stream& stream(Object& fs, const std::string& tag) {
    return dynamic_cast<Stream&>(fs.at(tag));
  }
};

}  // namespace

TEST_F(ColumnSectionTest, TwoCouplesVapourUpLiquidDown) {
  auto s = section(Defaults("SEC", "section")("nStage", 3)("typeV", "StreamVapor"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->type(), "ColumnSection");
  EXPECT_EQ(s->tag(), "SEC");
  EXPECT_EQ(s->nStreams.value, 2);
  EXPECT_EQ(s->referenceStream.value, 1);
  EXPECT_EQ(s->option[0].value, "bottomtop");
  EXPECT_EQ(s->option[1].value, "topbottom");
  EXPECT_EQ(s->streamname(0, 0), "A");
  EXPECT_EQ(s->streamname(1, 2), "B");
  EXPECT_EQ(s->sequential(), 10);
  for (const Quantity* q :
       {&s->Gtop, &s->Gbtm, &s->Ltop, &s->Lbtm, &s->rhoGtop, &s->rhoGbtm, &s->rhoLtop, &s->rhoLbtm,
        &s->sigmaTop, &s->sigmaBtm, &s->etaGtop, &s->etaGbtm, &s->etaLtop, &s->etaLbtm}) {
    SCOPED_TRACE(q->tag());
    EXPECT_EQ(q->toDouble(), 0.0);
    EXPECT_TRUE(q->output());
    EXPECT_FALSE(q->input());
  }
  // A creator's own couples win over the section's.
  auto own =
      section(Defaults("SEC", "")("nStreams", 1)("option[0]", "topbottom")("referenceStream", 0));
  EXPECT_EQ(own->nStreams.value, 1);
  EXPECT_EQ(own->option[0].value, "topbottom");
  EXPECT_EQ(own->referenceStream.value, 0);
}

TEST_F(ColumnSectionTest, SetupTearsTheVapourAndMakesStagesAdiabatic) {
  auto s = section(Defaults("SEC", "section")("nStage", 3)("typeV", "StreamVapor"));
  s->at("S[1]").S("option") = "PA";
  s->setup();
  ASSERT_EQ(s->cuts().size(), 2u);
  EXPECT_EQ(s->cuts().count("A[1]"), 1u);
  EXPECT_EQ(s->cuts().count("A[2]"), 1u);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s->at(s->stagename(i)).S("option"), "PH");
    EXPECT_EQ(s->at(s->stagename(i)).Q("duty").toDouble(), 0.0);
    EXPECT_TRUE(s->at(s->stagename(i)).Q("duty").input());
  }
}

TEST_F(ColumnSectionTest, PressureProfileAndDutyCheck) {
  auto s = section(Defaults("SEC", "section")("nStage", 4)("typeV", "StreamVapor"));
  Value& p2 = s->at("S[2]").Q("P");
  p2.setInput();
  s->setPressureProfile(Value(1.2e5, "Pa"), Value(500.0, "Pa"));
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(s->at(s->stagename(i)).Q("P").toDouble(), 1.2e5 + 500.0 * i, 1e-9) << i;
  EXPECT_TRUE(p2.input());
  s->setPressureProfile(Value(1.0e5, "Pa"), Value(0.0, "Pa"));
  EXPECT_NEAR(s->at("S[3]").Q("P").toDouble(), 1.0e5, 1e-9);

  // 1000 W either way is still adiabatic; each stage beyond records the error once.
  const double duties[] = {1000.0, -1000.0, 1000.5, -1000.5};
  for (int i = 0; i < 4; ++i) s->at(s->stagename(i)).Q("duty") = Value(duties[i], "W");
  s->post(Calculatable::sequential, 0);
  EXPECT_EQ(s->errors.value, (std::vector<std::string>{"non-adiabatic equilibrium stage",
                                                       "non-adiabatic equilibrium stage"}));
  EXPECT_FALSE(s->isPristine());
}

TEST_F(ColumnSectionTest, PropertiesFromTheEndStreams) {
  auto s = section(Defaults("SEC", "section")("nStage", 2)("typeV", "StreamVapor"));
  testrouting::setState(stream(*s, "FA"), 1e5, 330.0, 0.02);
  testrouting::setState(stream(*s, "A"), 1e5, 320.0, 0.01);
  testrouting::setState(stream(*s, "FB"), 1e5, 300.0, 0.03);
  testrouting::setState(stream(*s, "B"), 1e5, 310.0, 0.04);
  s->calculateProperties();
  const std::pair<const Quantity*, const char*> flows[] = {
      {&s->Gtop, "A"}, {&s->Gbtm, "FA"}, {&s->Ltop, "FB"}, {&s->Lbtm, "B"}};
  for (const auto& [q, tag] : flows)
    EXPECT_DOUBLE_EQ(q->toDouble(), s->at(tag).Q("Tphase.mdot").toDouble()) << tag;
  const std::pair<const Quantity*, const char*> densities[] = {
      {&s->rhoGtop, "A"}, {&s->rhoGbtm, "FA"}, {&s->rhoLtop, "FB"}, {&s->rhoLbtm, "B"}};
  for (const auto& [q, tag] : densities) {
    EXPECT_DOUBLE_EQ(q->toDouble(), s->at(tag).Q("Tphase.rho").toDouble()) << tag;
    EXPECT_GT(q->toDouble(), 0.0) << tag;
  }
  EXPECT_EQ(s->sigmaTop.getUnit(), Value(1.0, "N/m").getUnit());
  EXPECT_EQ(s->etaGtop.getUnit(), Value(1.0, "Pa*s").getUnit());
  EXPECT_TRUE(s->Gtop.output());
}
