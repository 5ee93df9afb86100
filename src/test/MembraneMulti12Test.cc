// The one-feed multi-stage membrane module: its stages and streams, the refused
// options, the first pass's estimates and distribution, the stage-cut
// equations, and the module in a host flowsheet fed as the one-feed testbed,
// converged sequentially and simultaneously.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "MultistageTesting.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testmultistage::create;
using testmultistage::ndot;
using testmultistage::streamOf;
using testmultistage::WithHost;

namespace {

// Each test builds a module from a set of options and then inspects its children, drives setup,
// pre and post by hand, or solves the module inside a host flowsheet. Stages and streams are
// reached by tag through the module, so a check reads the same variables that the equations use.
// The hand-driven tests fix exact numbers for a single pass, while the host tests compare whole
// solutions with balances that must hold whatever the membrane model is.
class Multi12 : public WithHost {
protected:
  std::unique_ptr<MembraneMulti12> module(Defaults options) {
    return create<MembraneMulti12>("MembraneMulti12", std::move(options));
  }
};

}  // namespace

// With n stages the module holds 2n + 2 streams: n stage permeates, n - 1 retentates between
// stages, and the feed and two products. For n = 2 that gives the six tags below.
TEST_F(Multi12, TwoStagesAreTheSmallestModule) {
  auto m = module(Defaults("GM", "module")("stages", 2));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->type(), "MembraneMulti12");
  EXPECT_EQ(m->typeV.value, "Membrane12Rtsc");
  // Children are listed by tag.
  EXPECT_EQ(testmultistage::unitTags(*m),
            (std::vector<std::string>{"GM1", "GM2", "MIX", "sink", "source"}));
  EXPECT_EQ(testmultistage::streamTags(*m),
            (std::vector<std::string>{"FEED", "PERMEATE", "PERMEATE1", "PERMEATE2", "RETENTATE",
                                      "RETENTATE1"}));
  struct End {
    const char* stream;
    const char* from;
    const char* to;
  };
  // The retentate runs through the stages in series while the permeates are collected in parallel
  // by MIX, so no stage receives another stage's permeate.
  const End ends[] = {{"PERMEATE1", "GM1", "MIX"}, {"RETENTATE1", "GM1", "GM2"},
                      {"PERMEATE2", "GM2", "MIX"}, {"FEED", "source", "GM1"},
                      {"PERMEATE", "MIX", "sink"}, {"RETENTATE", "GM2", "sink"}};
  for (const End& e : ends) {
    SCOPED_TRACE(e.stream);
    EXPECT_EQ(streamOf(*m, e.stream).fromTAG.value, e.from);
    EXPECT_EQ(streamOf(*m, e.stream).toTAG.value, e.to);
  }
  // The second stage's permeate must sit on the mixer's second inlet.
  EXPECT_EQ(streamOf(*m, "PERMEATE2").toPort.value, "in2");
  // The module's own ports stand for its boundary streams.
  EXPECT_EQ(m->inletTag(0), "FEED");
  EXPECT_EQ(m->outletTag(0), "PERMEATE");
  EXPECT_EQ(m->outletTag(1), "RETENTATE");
  // translate rewrites its argument in place, so it needs a named string and not a literal.
  std::string port = "retentate";
  m->translate(port);
  EXPECT_EQ(port, "out2");
}

// Twelve stages give two-digit tags. The last stage's retentate leaves as RETENTATE, so the
// numbered retentates stop at 11 while the permeates run to 12.
TEST_F(Multi12, TagsHaveNoLeadingZerosAndTheLastRetentateIsTheProduct) {
  auto m = module(Defaults("GM", "module")("stages", 12)("typeV", "Membrane12Cstr"));
  EXPECT_EQ(m->stagename(12), "GM12");
  EXPECT_EQ(m->at("GM12").type(), "Membrane12Cstr");
  EXPECT_TRUE(m->existsChild("PERMEATE12"));
  EXPECT_TRUE(m->existsChild("RETENTATE11"));
  EXPECT_FALSE(m->existsChild("RETENTATE12"));
  EXPECT_FALSE(m->existsChild("GM13"));
}

TEST_F(Multi12, StagesOptionAndStageType) {
  EXPECT_EQ(module(Defaults("GM", ""))->stages.value, 10);
  // A negative count selects the default of ten, unlike 0 and 1, which are refused below.
  EXPECT_EQ(module(Defaults("GM", "")("stages", -3))->stages.value, 10);
  EXPECT_EQ(module(Defaults("GM", "")("typeV", ""))->at("GM1").type(), "Membrane12Rtsc");
  for (int refused : {0, 1, 2147483647}) {
    SCOPED_TRACE(refused);
    // The constructor itself has to fail, so building the module is all the lambda does. The
    // checks look for fragments of the message, which leaves the rest of its wording free.
    const std::string message = errorOf([&] { module(Defaults("GM", "")("stages", refused)); });
    EXPECT_NE(message.find("stages"), std::string::npos) << message;
    EXPECT_NE(message.find("Called from function: MembraneMulti12::MembraneMulti12"),
              std::string::npos)
        << message;
  }
  // Stages that would not fit the permeate mixer, and stages that are multi-stage modules
  // themselves (they would build stages of their own type without end), are refused before
  // anything is built.
  for (const char* refused : {"MembraneMulti12", "MembraneMulti12<Membrane12Rtsc>"}) {
    const std::string message = errorOf([&] { module(Defaults("GM", "")("typeV", refused)); });
    EXPECT_NE(message.find("is a flowsheet; the stages must be membrane units"), std::string::npos)
        << message;
  }
  // The first count above the limit is used, so an off-by-one in the comparison would show here.
  const std::string tooMany = errorOf([&] { module(Defaults("GM", "")("stages", 10001)); });
  EXPECT_NE(tooMany.find("stages = 10001 is above the limit of 10000"), std::string::npos)
      << tooMany;
  const std::string message =
      errorOf([&] { module(Defaults("GM", "")("typeV", "NoSuchMembrane")); });
  EXPECT_NE(message.find("NoSuchMembrane"), std::string::npos) << message;
}

// pre is called directly, without solving any stage, so the values checked are exactly what the
// module writes down to its stages.
TEST_F(Multi12, FirstPassSeedsTheEstimatesAndEveryPassDistributes) {
  auto m = module(Defaults("GM", "")("stages", 10));
  m->setup();
  for (int i = 1; i <= 10; ++i) {
    Object& s = m->at(m->stagename(i));
    // The stages' own inputs become outputs once the module drives them. The user sets the
    // module's variables instead, which stay inputs.
    for (const char* tag : {"A", "Ppermeate", "deltaPretentate"}) {
      EXPECT_FALSE(s.Q(tag).input()) << tag;
      EXPECT_TRUE(s.Q(tag).output()) << tag;
    }
    EXPECT_FALSE(s.Q("permeance", 4).input());
  }
  EXPECT_TRUE(m->A.input());
  EXPECT_TRUE(m->stageCut.output());

  m->A = Value(20.0, "m2");
  m->deltaPretentate = Value(0.5, "bar");
  m->Ppermeate = Value(1.2, "bar");
  m->permeance[0] = Value(100.0, "GPU");
  m->pre(Calculatable::sequential, 0);
  for (int i = 1; i <= 10; ++i) {
    SCOPED_TRACE(i);
    Object& s = m->at(m->stagename(i));
    // The estimate is 1 - 0.5^(1/n), the equal cut per stage that leaves half of the feed as
    // retentate. For n = 10 it is 1 - 0.933033 = 0.066967.
    EXPECT_NEAR(s.Q("stageCutEst").toDouble(), 0.06696700846319259, 1e-15);
    // Area and retentate pressure drop are split evenly: 20 m2 / 10 = 2 m2, and 0.5 bar = 50000
    // Pa, of which each stage gets 5000 Pa.
    EXPECT_NEAR(s.Q("A").toDouble(), 2.0, 1e-14);
    EXPECT_NEAR(s.Q("deltaPretentate").toDouble(), 5000.0, 1e-9);
    // The permeate pressure is a level and not a drop, so every stage gets the full 1.2 bar. The
    // permeances are passed on undivided too.
    EXPECT_EQ(s.Q("Ppermeate").toDouble(), 1.2e5);
    EXPECT_EQ(s.Q("permeance", 0).toDouble(), m->permeance[0].toDouble());
  }
  // After a calculation the estimates are left to the equations; the inputs
  // still flow down.
  m->setCalculated();
  // A value that differs from the seed of 0.067 shows whether the next pass overwrites it. The
  // area is halved at the same time, so that pass must still bring 10 / 10 = 1 m2 to the stage.
  m->at("GM3").Q("stageCutEst") = Value(0.2);
  m->A = Value(10.0, "m2");
  m->pre(Calculatable::sequential, 0);
  EXPECT_EQ(m->at("GM3").Q("stageCutEst").toDouble(), 0.2);
  EXPECT_NEAR(m->at("GM3").Q("A").toDouble(), 1.0, 1e-14);
}

TEST_F(Multi12, OneStageCutEquationPerStage) {
  auto m = module(Defaults("GM", "")("stages", 10));
  m->setup_of();
  ASSERT_EQ(m->neqs(), 10);
  int i = 1;
  // The equations are expected in stage order, so a running counter is enough to pair each one
  // with its stage.
  for (const Assignment* a : m->assignments()) {
    EXPECT_EQ(a->tag,
              "Equate calculated stage cut with its estimate for stage " + std::to_string(i));
    // Comparing addresses proves that the equation solves for the stage's own variable and not for
    // a copy with the same value.
    EXPECT_EQ(a->LHSP, &m->Q(m->stagename(i) + ".stageCutEst"));
    EXPECT_FALSE(a->LHSP->input());
    ++i;
  }
  // A second assembly refreshes the same ten.
  auto again = m->refreshFrom();
  // Assembling again must replace the earlier equations; if it appended them, the count would be
  // 20.
  m->makeSequentialAssembly(again);
  EXPECT_EQ(m->neqs(), 10);
}

TEST_F(Multi12, NoFeedFlowGivesStageCutZeroWithAWarning) {
  auto m = module(Defaults("GM", "")("stages", 2));
  // The stage cut is divided by the feed flow, so a flow of zero would otherwise give a quotient
  // that is not finite.
  m->Q("FEED:Tphase.ndot") = Value(0.0, "kmol/s");
  m->post(Calculatable::sequential, 0);
  EXPECT_EQ(m->stageCut.toDouble(), 0.0);
  ASSERT_EQ(m->warnings.value.size(), 1u);
  EXPECT_NE(m->warnings.value[0].find("no feed flow"), std::string::npos);
  // The pass counts as a calculation even though it only warned, so the module no longer passes
  // for a new one.
  EXPECT_FALSE(m->isPristine());
}

// Each stage model is run with the smallest and the default number of stages, and both ways of
// converging must meet the same balances.
TEST_F(Multi12, ConvergesInTheTestbedAndConservesEveryComponent) {
  struct Case {
    const char* typeV;
    int stages;
  };
  const Case cases[] = {
      {"Membrane12Rtsc", 2}, {"Membrane12Rtsc", 10}, {"Membrane12Cstr", 2}, {"Membrane12Cstr", 10}};
  for (const Case& c : cases) {
    for (bool simultaneous : {false, true}) {
      SCOPED_TRACE(std::string(c.typeV) + " " + std::to_string(c.stages) +
                   (simultaneous ? " simultaneous" : " sequential"));
      auto h =
          host("MembraneMulti12", Defaults("", "")("stages", c.stages)("typeV", c.typeV), false);
      auto& m = dynamic_cast<MembraneMulti12&>(h->at("GM"));
      if (simultaneous) {
        h->calculate(0);
      } else {
        // The module's own passes only start the simultaneous solution;
        // converged sequentially it needs more.
        m.setMinSequential(100);
        h->go(Calculatable::sequential, 0);
        EXPECT_LT(m.NITER.value, 100);
      }
      h->reportMessages();
      // The text after << is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(h->errors.value.empty()) << h->errors.value.front();
      const double feed = ndot(*h, "FEED");
      // Sequential convergence stops at a looser residual than the simultaneous solution, so it
      // gets a wider tolerance. The balances scale it by the feed flow, which makes it relative.
      const double tolerance = simultaneous ? 1e-8 : 1e-6;
      for (int j = 0; j < NCOMPONENTS; ++j) {
        const double in = testrouting::componentFlow(streamOf(*h, "FEED"), j);
        const double out = testrouting::componentFlow(streamOf(*h, "PERMEATE"), j) +
                           testrouting::componentFlow(streamOf(*h, "RETENTATE"), j);
        EXPECT_NEAR(out, in, tolerance * feed) << "component " << j;
      }
      EXPECT_NEAR(m.stageCut.toDouble(), ndot(*h, "PERMEATE") / feed, tolerance);
      // The bounds rule out degenerate solutions, such as no permeation at all, which would also
      // satisfy the balances.
      EXPECT_GT(m.stageCut.toDouble(), 0.05);
      EXPECT_LT(m.stageCut.toDouble(), 0.95);
      // At the solution every estimate must equal the cut its stage calculated, which is what the
      // stage-cut equations demand.
      for (int i = 1; i <= c.stages; ++i)
        EXPECT_NEAR(m.Q(m.stagename(i) + ".stageCutEst").toDouble(),
                    m.Q(m.stagename(i) + ".stageCut").toDouble(), tolerance);
      // CO2 permeates faster than CH4: the retentate is richer in CH4 than the
      // feed.
      EXPECT_GT(streamOf(*h, "RETENTATE").Tphase->frac(1).toDouble(), 0.6);
    }
  }
}

TEST_F(Multi12, ARestoredModuleKeepsItsStagesTypeAndPorts) {
  auto m = module(Defaults("GM", "")("stages", 3)("typeV", "Membrane12Cstr"));
  m->setup();
  m->Ppermeate = Value(1.2, "bar");
  MemoryPersistency store;
  const uint32_t id = m->insert(&store);
  // The factory gets empty options, so the stage count and the type can come only from the store.
  // The store is declared before the node and therefore outlives it.
  std::unique_ptr<Node> node(
      NodeFactory().create("MembraneMulti12", Defaults(), id, &store, nullptr, nullptr));
  auto& back = dynamic_cast<MembraneMulti12&>(*node);
  EXPECT_EQ(back.stages.value, 3);
  EXPECT_EQ(back.typeV.value, "Membrane12Cstr");
  EXPECT_EQ(back.Ppermeate.toDouble(), 1.2e5);
  EXPECT_EQ(back.at("GM3").type(), "Membrane12Cstr");
  // Equal tag lists show that restoring neither loses a stream nor builds one twice.
  EXPECT_EQ(testmultistage::streamTags(back), testmultistage::streamTags(*m));
  std::string port = "permeate";
  back.translate(port);
  EXPECT_EQ(port, "out1");
  EXPECT_EQ(back.outletTag(1), "RETENTATE");
}
