// The generic cascade: its children and wiring for one and for three stages, the tearing of
// the couples that run against the reference couple with the drawings before and after, the
// first estimates of the torn copies, the iteration limit, the bounds, a restored cascade
// getting its cuts back, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/flowsheet/MultiStage.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;

namespace {

class MultiStageTest : public testflowsheet::WithSheet {
protected:
  static std::unique_ptr<MultiStage> cascade(const Defaults& options) {
    std::unique_ptr<Node> node(
        NodeFactory().create("MultiStage", options, 0, nullptr, nullptr, nullptr));
    return std::unique_ptr<MultiStage>(dynamic_cast<MultiStage*>(node.release()));
  }
  // nStage 3, couple A top to bottom, couple B bottom to top.
  static Defaults counterCurrent(int reference = 0) {
    return Defaults("MS", "cascade")("nStage", 3)("option[1]", "bottomtop")("referenceStream",
                                                                            reference);
  }
  // The class a registered stream type (maybe a preset) creates.
  static std::string classOf(const std::string& type) {
    return testrouting::stream("X", type)->type();
  }
};

}  // namespace

TEST_F(MultiStageTest, EmptyOptionsGiveOneStageAndTwoTopBottomCouples) {
  auto ms = cascade(Defaults("MS", "cascade"));
  ASSERT_NE(ms, nullptr);
  EXPECT_EQ(ms->type(), "MultiStage");
  EXPECT_EQ(ms->nStage.value, 1);
  EXPECT_EQ(ms->nStreams.value, 2);
  EXPECT_EQ(ms->referenceStream.value, 0);
  EXPECT_EQ(ms->pressureoption.value, "equilibrium");
  EXPECT_EQ(childTags(*ms),
            (std::set<std::string>{"A", "B", "FA", "FB", "S[0]", "sink", "source"}));
  EXPECT_EQ(ms->at("S[0]").type(), "FlashDegasser");
  EXPECT_EQ(ms->at("S[0]").description(), "Stage 0");
  EXPECT_EQ(ends(*ms, "FA"), "source:out1 -> S[0]:in1");
  EXPECT_EQ(ends(*ms, "A"), "S[0]:out1 -> sink:in1");
  EXPECT_EQ(ends(*ms, "FB"), "source:out2 -> S[0]:in2");
  EXPECT_EQ(ends(*ms, "B"), "S[0]:out2 -> sink:in2");
  EXPECT_EQ(ms->at("FA").description(), "TB feed to stage 00");
  EXPECT_EQ(ms->at("B").description(), "TB product from stage 0");
  for (const char* s : {"FA", "A", "FB", "B"}) EXPECT_TRUE(ms->at(s).existsS("cutdest")) << s;
  ASSERT_EQ(ms->option.size(), 2u);
  ASSERT_EQ(ms->deltaP.size(), 2u);
  EXPECT_EQ(ms->option[1].tag(), "option[1]");
  EXPECT_EQ(ms->deltaP[1].getUnit(), Value(1.0, "Pa").getUnit());
  ms->setup();
  EXPECT_TRUE(ms->cuts().empty());
  EXPECT_FALSE(exists("MS_Q1.dot"));
  EXPECT_EQ(ms->sequential(), 10);
}

TEST_F(MultiStageTest, ThreeStagesCountercurrentWiring) {
  auto ms = cascade(counterCurrent()("typeV", "StreamVapor"));
  EXPECT_EQ(childTags(*ms),
            (std::set<std::string>{"A", "A[0]", "A[1]", "B", "B[1]", "B[2]", "FA", "FB", "S[0]",
                                   "S[1]", "S[2]", "sink", "source"}));
  struct Row {
    const char* tag;
    const char* ends;
    const char* description;
    const char* type;
  };
  const Row rows[] = {
      {"FA", "source:out1 -> S[0]:in1", "TB feed to stage 00", "StreamIdealLiquidVapor"},
      {"A[0]", "S[0]:out1 -> S[1]:in1", "TB stream from stage 0 to stage 1",
       "StreamIdealLiquidVapor"},
      {"A[1]", "S[1]:out1 -> S[2]:in1", "TB stream from stage 1 to stage 2",
       "StreamIdealLiquidVapor"},
      {"A", "S[2]:out1 -> sink:in1", "TB product from stage 2", "StreamIdealLiquidVapor"},
      {"FB", "source:out2 -> S[2]:in2", "BT feed to stage 2", "StreamVapor"},
      {"B[2]", "S[2]:out2 -> S[1]:in2", "BT stream from stage 2 to stage 1", "StreamVapor"},
      {"B[1]", "S[1]:out2 -> S[0]:in2", "BT stream from stage 1 to stage 0", "StreamVapor"},
      {"B", "S[0]:out2 -> sink:in2", "BT product from stage 00", "StreamVapor"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tag);
    EXPECT_EQ(ends(*ms, r.tag), r.ends);
    EXPECT_EQ(ms->at(r.tag).description(), r.description);
    EXPECT_EQ(streamAt(*ms, r.tag).type(), classOf(r.type));
  }
  // Inlets and outlets are numbered in the order their streams were added: FA, A, then B
  // before FB.
  EXPECT_EQ(ms->inletTag(0), "FA");
  EXPECT_EQ(ms->inletTag(1), "FB");
  EXPECT_EQ(ms->outletTag(0), "A");
  EXPECT_EQ(ms->outletTag(1), "B");
  EXPECT_EQ(ms->streamname(0, 2), "A");
  EXPECT_EQ(ms->streamname(1, 0), "B");
  EXPECT_EQ(ms->streamname(1, 2), "B[2]");
  EXPECT_EQ(ms->cutstreamname(1, 1), "B[1]bis");
  EXPECT_EQ(ms->stagename(12), "S[12]");
}

// Couple B runs against the reference A: B[1] and B[2] are torn, the drawings written before
// and after. Before the first sequential pass each copy is FB raised by i * deltaP[1] / 3.
TEST_F(MultiStageTest, TearsAgainstTheReferenceAndSeedsTheCopies) {
  auto ms = cascade(counterCurrent()("typeV", "StreamVapor"));
  EXPECT_FALSE(ms->isDag());
  ms->setup();
  EXPECT_TRUE(exists("MS_Q1.dot"));
  EXPECT_TRUE(exists("MS_Q2.dot"));
  EXPECT_TRUE(ms->isDag());
  ASSERT_EQ(ms->cuts().size(), 2u);
  EXPECT_EQ(ms->cuts().count("B[1]"), 1u);
  EXPECT_EQ(ms->cuts().count("B[2]"), 1u);
  EXPECT_EQ(ends(*ms, "B[1]bis"), "source:out3 -> S[0]:in2");
  EXPECT_EQ(ms->at("B[1]bis").description(), "BT stream from stage 1 to stage 0 cut");

  ms->deltaP[1] = Value(3000.0, "Pa");
  testrouting::setState(streamAt(*ms, "FB"), 2e5, 320.0, 0.02);
  // The simultaneous mode leaves the copies alone.
  ms->pre(Calculatable::simultaneous, 0);
  EXPECT_NE(streamAt(*ms, "B[1]bis").P.toDouble(), 2e5 + 1000.0);
  ms->pre(Calculatable::sequential, 0);
  EXPECT_NEAR(streamAt(*ms, "B[1]bis").P.toDouble(), 2e5 + 1000.0, 1e-6);
  EXPECT_NEAR(streamAt(*ms, "B[2]bis").P.toDouble(), 2e5 + 2000.0, 1e-6);
  EXPECT_NEAR(streamAt(*ms, "B[2]bis").T.toDouble(), 320.0, 1e-9);
  EXPECT_NEAR(testrouting::total(streamAt(*ms, "B[1]bis")).ndot.toDouble(), 0.02, 1e-12);
  EXPECT_NEAR(streamAt(*ms, "FB").P.toDouble(), 2e5, 1e-9);

  // After a calculation is counted the copies belong to the solution.
  ms->post(Calculatable::sequential, 0);
  streamAt(*ms, "B[1]bis").P = Value(1e5, "Pa");
  ms->pre(Calculatable::sequential, 0);
  EXPECT_NEAR(streamAt(*ms, "B[1]bis").P.toDouble(), 1e5, 1e-9);
}

TEST_F(MultiStageTest, ReferenceBTearsTheTopBottomCouple) {
  auto ms = cascade(counterCurrent(1)("typeV", "StreamVapor"));
  ms->setup();
  ASSERT_EQ(ms->cuts().size(), 2u);
  EXPECT_EQ(ms->cuts().count("A[0]"), 1u);
  EXPECT_EQ(ms->cuts().count("A[1]"), 1u);
  ms->deltaP[0] = Value(600.0, "Pa");
  testrouting::setState(streamAt(*ms, "FA"), 1.5e5, 300.0, 0.01);
  ms->pre(Calculatable::sequential, 0);
  EXPECT_NEAR(streamAt(*ms, "A[0]bis").P.toDouble(), 1.5e5, 1e-6);
  EXPECT_NEAR(streamAt(*ms, "A[1]bis").P.toDouble(), 1.5e5 + 200.0, 1e-6);
}

TEST_F(MultiStageTest, OneDirectionOrOneStageTearsNothing) {
  for (const Defaults& d : {Defaults("MS", "")("nStage", 4)("option[0]", "bottomtop")(
                                "option[1]", "bottomtop")("referenceStream", 1),
                            Defaults("MS", "")("option[1]", "bottomtop")}) {
    auto ms = cascade(d);
    ms->setup();
    EXPECT_TRUE(ms->cuts().empty());
    EXPECT_FALSE(exists("MS_Q1.dot"));
  }
}

TEST_F(MultiStageTest, SequentialIsTwiceTheStagesAtLeastTen) {
  const std::pair<int, int> cases[] = {{1, 10}, {5, 10}, {6, 12}, {50, 100}};
  for (auto [stages, limit] : cases) {
    auto ms = cascade(Defaults("MS", "")("nStage", stages)("nStreams", 1));
    EXPECT_EQ(ms->sequential(), limit) << stages;
  }
}

TEST_F(MultiStageTest, BoundsAndRefusals) {
  // Stages with 17 outlets: a separator, told so through the options every stage receives.
  auto seventeen =
      cascade(Defaults("MS", "")("nStreams", 17)("typeT", "Separator")("nOutlets", 17));
  EXPECT_TRUE(seventeen->existsChild("FQ"));
  EXPECT_TRUE(seventeen->existsChild("Q"));
  EXPECT_EQ(seventeen->option.size(), 17u);

  EXPECT_EQ(cascade(Defaults("MS", "")("nStage", -5))->nStage.value, 1);
  EXPECT_EQ(cascade(Defaults("MS", "")("referenceStream", -1))->referenceStream.value, 0);

  struct Case {
    Defaults options;
    const char* message;
  };
  const Case cases[] = {
      {Defaults("MS", "")("nStreams", 18), "must be stricly smaller than"},
      {Defaults("MS", "")("nStage", 0), "must be stricly greater than"},
      {Defaults("MS", "")("referenceStream", 2),
       "referenceStream 2 must be smaller than nStreams 2"},
      {Defaults("MS", "")("nStreams", 1)("referenceStream", 1), "referenceStream 1"},
      {Defaults("MS", "")("nStage", 2)("option[1]", "BottomTop"),
       "Model browsing error: Object BottomTop not found in model MS of type option[1]"},
  };
  for (const Case& c : cases) {
    const std::string message = errorOf([&] { cascade(c.options); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
  }
}

// Stored after its set-up, the cascade comes back with its torn copies: its set-up finds the
// graph acyclic, registers the cuts again and draws nothing.
TEST_F(MultiStageTest, RestoredCascadeRestoresItsCuts) {
  auto ms = cascade(counterCurrent()("typeV", "StreamVapor"));
  ms->setup();
  std::filesystem::remove(dir_ / "MS_Q1.dot");
  std::filesystem::remove(dir_ / "MS_Q2.dot");
  MemoryPersistency store;
  const uint32_t id = ms->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create("MultiStage", Defaults(), id, &store, nullptr, nullptr));
  auto* back = dynamic_cast<MultiStage*>(node.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->nStage.value, 3);
  EXPECT_EQ(back->option[1].value, "bottomtop");
  EXPECT_EQ(childTags(*back), childTags(*ms));
  back->setup();
  EXPECT_EQ(back->cuts().size(), 2u);
  EXPECT_EQ(back->cuts().count("B[2]"), 1u);
  EXPECT_FALSE(exists("MS_Q1.dot"));
}

// The drawings are diagnostics: one that cannot be written (a directory holds its name) is
// skipped and the tearing goes on; a link found under the other name is replaced, and what it
// pointed at stays untouched.
TEST_F(MultiStageTest, DrawingsNeverStopTheSetUpNorFollowLinks) {
  std::filesystem::create_directory(dir_ / "MS_Q1.dot");
  {
    std::ofstream target(dir_ / "target.txt");
    target << "kept\n";
  }
  std::filesystem::create_symlink(dir_ / "target.txt", dir_ / "MS_Q2.dot");
  auto ms = cascade(counterCurrent()("typeV", "StreamVapor"));
  ms->setup();
  EXPECT_EQ(ms->cuts().size(), 2u);
  EXPECT_TRUE(std::filesystem::is_directory(dir_ / "MS_Q1.dot"));
  EXPECT_FALSE(std::filesystem::is_symlink(dir_ / "MS_Q2.dot"));
  std::ifstream target(dir_ / "target.txt");
  std::string line;
  std::getline(target, line);
  EXPECT_EQ(line, "kept");
  std::ifstream drawing(dir_ / "MS_Q2.dot");
  std::getline(drawing, line);
  EXPECT_EQ(line, "digraph Q {");
}
