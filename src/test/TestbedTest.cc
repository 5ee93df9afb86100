// The membrane testbeds: registration with their presets, the set-up's reference values in
// SI, the type option and its refusal, the purity test, the stage-cut equation, a
// calculation of the one-feed testbed and a restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "membranes/Membrane12Cstr.h"
#include "membranes/Membrane12Rtsc.h"
#include "membranes/Membrane22Linear.h"
#include "membranes/Membrane22Rtsc.h"
#include "orvan/components/ListComponents.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ScratchDirectory.h"
#include "startup/Kernel.h"
#include "testbeds/Test.h"
#include "testbeds/Test2.h"
#include "testbeds/TestbedParts.h"

using Orvan::Persistency::Defaults;

namespace {

// The kernel initialised and a private working directory (a calculation writes its
// schedule's drawings there).
class Testbed : public testing::Test {
protected:
  void SetUp() override {
    testing::internal::CaptureStdout();
    initializeKernel();
    testing::internal::GetCapturedStdout();
    scratch_.emplace("orvan-testbed");
  }
  void TearDown() override {
    scratch_.reset();
    uninitializeKernel();
  }

  template <class T>
  std::unique_ptr<T> create(const std::string& type, Defaults options = Defaults("TB", "testbed")) {
    Node* node = NodeFactory().create(type, options, 0, nullptr, nullptr, nullptr);
    return std::unique_ptr<T>(dynamic_cast<T*>(node));
  }

  std::optional<orvantesting::ScratchDirectory> scratch_;
};

double rel(double a, double b) { return std::fabs(a - b) / std::max(std::fabs(b), 1e-300); }

// The errors of a model and of every model inside it.
void collectErrors(Node& node, std::vector<std::string>& all) {
  if (auto* m = dynamic_cast<Model*>(&node))
    all.insert(all.end(), m->errors.value.begin(), m->errors.value.end());
  for (Node& child : node.children()) collectErrors(child, all);
}

bool anyErrorHas(Node& node, const std::string& text) {
  std::vector<std::string> all;
  collectErrors(node, all);
  for (const std::string& e : all)
    if (e.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(Testbed, RegisteredWithTheirPresetsInOrder) {
  const std::vector<std::string> kernel = {"Test",
                                           "Test<Membrane12Rtsc>",
                                           "Test<Membrane12Cstr>",
                                           "Test<MembraneMulti12<Membrane12Rtsc>>",
                                           "Test<MembraneMulti12<Membrane12Cstr>>",
                                           "Test2",
                                           "Test2<Membrane22Rtsc>",
                                           "Test2<Membrane22Linear>",
                                           "Test2<MembraneMulti22RtscCoflow>",
                                           "Test2<MembraneMulti22RtscCounterflow>",
                                           "Test2<MembraneMulti22LinearCoflow>",
                                           "Test2<MembraneMulti22LinearCounterflow>"};
  const auto& types = NodeFactory::types();
  std::size_t first = 0;
  while (first < types.size() && types[first].name != "Test") ++first;
  ASSERT_LE(first + kernel.size(), types.size());
  for (std::size_t i = 0; i < kernel.size(); ++i) EXPECT_EQ(types[first + i].name, kernel[i]);

  const auto& test = NodeFactory().typeDescriptor("Test");
  EXPECT_EQ(test.category, "flowsheet");
  EXPECT_TRUE(test.instantiable);
  ASSERT_EQ(test.stringOptions.size(), 1u);
  EXPECT_EQ(test.stringOptions[0].name, "typeT");
  EXPECT_EQ(test.stringOptions[0].value, "Membrane12Rtsc");
  EXPECT_EQ(test.stringOptions[0].enumerator, "MembraneType1");
  EXPECT_EQ(NodeFactory().typeDescriptor("Test2").stringOptions[0].enumerator, "MembraneType2");
  // A preset fixes the testbed's only option and publishes none.
  const auto& preset = NodeFactory().typeDescriptor("Test2<Membrane22Rtsc>");
  EXPECT_TRUE(preset.stringOptions.empty());
  EXPECT_EQ(preset.category, "flowsheet");
  EXPECT_EQ(preset.icon, "flowsheet");
  EXPECT_EQ(preset.description,
            "Testbed for two-feeds, two-products, RTSC, concentrated parameters membrane model");
}

// setup's reference situation, read back in SI and in the units it was given in.
TEST_F(Testbed, SetUpPutsTheReferenceSituationInSi) {
  auto t = create<::Test>("Test");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->typeT.value, "Membrane12Rtsc");
  EXPECT_NE(dynamic_cast<Membrane12Rtsc*>(&t->at("GM")), nullptr);
  const double o2Permeance = t->Q("GM.permeance", 4).toDouble();
  t->Q("FEED.T").set(250, "K");  // overwritten by setup
  t->setup();
  constexpr double gpu = 3.35e-13;  // kmol/(m2 s Pa): 1e-6 cm3(STP)/(cm2 s cmHg)
  const double permeances[] = {100, 3.3333333333333335, 150, 2};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_LT(rel(t->Q("GM.permeance", i).toDouble("GPU"), permeances[i]), 1e-14);
    EXPECT_LT(rel(t->Q("GM.permeance", i).toDouble(), permeances[i] * gpu), 1e-2);
    EXPECT_TRUE(t->Q("GM.permeance", i).input());
  }
  EXPECT_EQ(t->Q("GM.permeance", 4).toDouble(), o2Permeance);  // left as the unit has it
  EXPECT_LT(rel(t->Q("GM.Ppermeate").toDouble(), 1.2e5), 1e-14);
  EXPECT_LT(rel(t->Q("GM.A").toDouble(), 20), 1e-14);
  EXPECT_LT(rel(t->Q("GM.deltaPretentate").toDouble(), 0.5e5), 1e-14);
  EXPECT_LT(rel(t->Q("FEED.P").toDouble(), 6.5e5), 1e-14);
  EXPECT_EQ(t->Q("FEED.T").toDouble(), 333.15);
  EXPECT_EQ(t->S("FEED.flowoption"), "Nx");
  EXPECT_LT(rel(t->Q("FEED:Tphase.ndot").toDouble(), 0.001), 1e-14);
  const double x[] = {0.34, 0.6, 0.058, 0.001, 0.001};  // CO2, CH4, H2O, N2, O2
  double sum = 0;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(t->Q("FEED:Tphase.x", i).toDouble(), x[i]) << i;
    sum += t->Q("FEED:Tphase.x", i).toDouble();
  }
  EXPECT_NEAR(sum, 1.0, 1e-15);
}

TEST_F(Testbed, TheTypeOptionChoosesTheUnitAndRefusesOtherTypes) {
  auto cstr = create<::Test>("Test", Defaults("TB", "testbed")("typeT", "Membrane12Cstr"));
  EXPECT_NE(dynamic_cast<Membrane12Cstr*>(&cstr->at("GM")), nullptr);
  auto preset = create<::Test>("Test<Membrane12Cstr>");
  EXPECT_EQ(preset->typeT.value, "Membrane12Cstr");
  auto empty = create<::Test>("Test", Defaults("TB", "testbed")("typeT", ""));
  EXPECT_EQ(empty->typeT.value, "Membrane12Rtsc");

  // A type that is not a membrane of the testbed's kind is refused before the unit is
  // built: "Test" inside "Test" would recurse until the stack overflows.
  struct Row {
    const char* testbed;
    const char* typeT;
  };
  const Row rows[] = {{"Test", "Test"},           {"Test", "Test<Membrane12Rtsc>"},
                      {"Test", "Membrane22Rtsc"}, {"Test", "StreamVapor"},
                      {"Test2", "Test2"},         {"Test2", "Membrane12Rtsc"},
                      {"Test2", "Mixer"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.testbed) + " " + r.typeT);
    try {
      create<Model>(r.testbed, Defaults("TB", "testbed")("typeT", r.typeT));
      FAIL() << "accepted";
    } catch (Error& e) {
      EXPECT_NE(e.message().find(std::string("typeT = \"") + r.typeT + "\" is not a membrane type"),
                std::string::npos)
          << e.message();
      EXPECT_NE(
          e.message().find("Called from function: " + std::string(r.testbed) + "::" + r.testbed),
          std::string::npos)
          << e.message();
    }
  }
}

TEST_F(Testbed, PurityOutsideZeroToOneIsRecorded) {
  auto t = create<::Test>("Test");
  constexpr double eps = std::numeric_limits<double>::epsilon();
  struct Row {
    double purity;
    const char* message;  // null: nothing recorded
  };
  const Row rows[] = {{1.0, nullptr},
                      {1.0 + eps, nullptr},
                      {1.000001, "purity larger than one for component CH4"},
                      {-eps, nullptr},
                      {-1e-10, "negative purity for component CH4"},
                      {0.5, nullptr}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.purity);
    t->resetErrors();
    Orvan::Kernel::testbed::checkPurity(*t, 1, r.purity);
    if (r.message) {
      ASSERT_EQ(t->errors.value.size(), 1u);
      EXPECT_EQ(t->errors.value[0], r.message);
    } else {
      EXPECT_TRUE(t->errors.value.empty());
    }
  }
}

// The one-feed testbed solved with both single modules: the stage-cut estimate closed by
// the one equation the flowsheet adds, recovery the retentate's share of the feed, the
// purities the retentate's fractions, every component conserved.
TEST_F(Testbed, OneFeedTestbedCalculates) {
  for (const char* kind : {"Membrane12Rtsc", "Membrane12Cstr"}) {
    SCOPED_TRACE(kind);
    auto t = create<::Test>(std::string("Test<") + kind + ">");
    t->setup();
    t->calculate(0);
    t->reportMessages();
    EXPECT_TRUE(t->errors.value.empty()) << t->errors.value.front();
    // The flowsheet's Newton ends on its answer (its last step is below TOLX): a
    // converged solve, with no warning of a local minimum.
    EXPECT_TRUE(t->warnings.value.empty()) << t->warnings.value.front();
    ASSERT_EQ(t->assignments().size(), 1u);
    EXPECT_EQ(t->assignments().front()->tag, "Equate calculated stage cut with its estimate");
    const double cut = t->Q("GM.stageCut").toDouble();
    EXPECT_GT(cut, 0.0);
    EXPECT_LT(cut, 1.0);
    EXPECT_NEAR(t->Q("GM.stageCutEst").toDouble(), cut, 1e-8);
    EXPECT_TRUE(t->Q("GM.stageCutEst").output());
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const double feed = t->Q("FEED:Tphase.ndotcomps", i).toDouble();
      const double retentate = t->Q("RETENTATE:Tphase.ndotcomps", i).toDouble();
      const double permeate = t->Q("PERMEATE:Tphase.ndotcomps", i).toDouble();
      EXPECT_NEAR(permeate + retentate, feed, 1e-15);
      EXPECT_LT(rel(t->recovery[i].toDouble(), retentate / feed), 1e-12);
      EXPECT_EQ(t->purity[i].toDouble(), t->Q("RETENTATE:Tphase.x", i).toDouble());
      EXPECT_TRUE(t->recovery[i].output());
    }
    // Methane is the slow gas: most of it stays in the retentate, most of the water leaves.
    EXPECT_GT(t->recovery[1].toDouble(), t->recovery[0].toDouble());
    EXPECT_GT(t->recovery[0].toDouble(), t->recovery[2].toDouble());
    EXPECT_GT(t->purity[1].toDouble(), 0.6);
  }
}

// A restored testbed gets its children and its type from the store and builds nothing.
TEST_F(Testbed, RestoredWithoutDefiningAnything) {
  MemoryPersistency store;
  auto t = create<::Test>("Test<Membrane12Cstr>");
  t->setup();
  const uint32_t id = t->insert(&store);
  const int before = verbosityGlobal;
  verbosityGlobal = 10;
  testing::internal::CaptureStdout();
  std::unique_ptr<Node> node(
      NodeFactory().create("Test", Defaults("", ""), id, &store, nullptr, nullptr));
  const std::string log = testing::internal::GetCapturedStdout();
  verbosityGlobal = before;
  auto* restored = dynamic_cast<::Test*>(node.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->typeT.value, "Membrane12Cstr");
  EXPECT_NE(dynamic_cast<Membrane12Cstr*>(&restored->at("GM")), nullptr);
  for (const char* child : {"FEED", "PERMEATE", "RETENTATE", "source", "sink"})
    EXPECT_TRUE(restored->existsChild(child)) << child;
  EXPECT_EQ(restored->Q("FEED.P").toDouble(), t->Q("FEED.P").toDouble());
  EXPECT_NE(log.find("Test::Test *** Entered"), std::string::npos) << log.substr(0, 2000);
  EXPECT_EQ(log.find("Define unit operations"), std::string::npos);
  EXPECT_EQ(log.find("Define stream objects and connect"), std::string::npos);
}

// The sweep testbed's reference situation: the feed as the one-feed testbed's but at
// 343.15 K, a sweep of 0.0001 kmol/s of pure CO2 at 1.2 bar and 333.15 K, no permeate
// pressure input.
TEST_F(Testbed, SweepTestbedSetUp) {
  auto t = create<Test2>("Test2");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->typeT.value, "Membrane22Rtsc");
  EXPECT_NE(dynamic_cast<Membrane22Rtsc*>(&t->at("GM")), nullptr);
  t->setup();
  EXPECT_LT(rel(t->Q("GM.permeance", 2).toDouble("GPU"), 150), 1e-14);
  EXPECT_LT(rel(t->Q("GM.A").toDouble(), 20), 1e-14);
  EXPECT_LT(rel(t->Q("FEED.P").toDouble(), 6.5e5), 1e-14);
  EXPECT_EQ(t->Q("FEED.T").toDouble(), 343.15);
  EXPECT_LT(rel(t->Q("PERMEATESWEEP.P").toDouble(), 1.2e5), 1e-14);
  EXPECT_EQ(t->Q("PERMEATESWEEP.T").toDouble(), 333.15);
  EXPECT_LT(rel(t->Q("PERMEATESWEEP:Tphase.ndot").toDouble(), 1e-4), 1e-14);
  const double sweep[] = {1, 0, 0, 0, 0};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(t->Q("PERMEATESWEEP:Tphase.x", i).toDouble(), sweep[i]) << i;
    // Completed from the flow and the fractions by the phase's calculation.
    EXPECT_LT(std::fabs(t->Q("PERMEATESWEEP:Tphase.ndotcomps", i).toDouble() - 1e-4 * sweep[i]),
              1e-19)
        << i;
  }
  EXPECT_EQ(t->sequential(), 5);
}

// The sweep testbed solved with both single two-feed modules: recovery counts the sweep's
// CO2 in its denominator; only the linear-average module gets the stage-cut equation.
TEST_F(Testbed, SweepTestbedCalculates) {
  struct Row {
    const char* preset;
    std::size_t equations;
  };
  for (const Row& r : {Row{"Test2<Membrane22Rtsc>", 0}, Row{"Test2<Membrane22Linear>", 1}}) {
    SCOPED_TRACE(r.preset);
    auto t = create<Test2>(r.preset);
    t->setup();
    t->calculate(0);
    t->reportMessages();
    EXPECT_TRUE(t->errors.value.empty()) << t->errors.value.front();
    ASSERT_EQ(t->assignments().size(), r.equations);
    if (r.equations) {
      EXPECT_NEAR(t->Q("GM.stageCutEst").toDouble(), t->Q("GM.stageCut").toDouble(), 1e-8);
    }
    const double co2In = t->Q("FEED:Tphase.ndotcomps", 0).toDouble() +
                         t->Q("PERMEATESWEEP:Tphase.ndotcomps", 0).toDouble();
    EXPECT_LT(rel(co2In, 0.00034 + 0.0001), 1e-12);
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const double in = t->Q("FEED:Tphase.ndotcomps", i).toDouble() +
                        t->Q("PERMEATESWEEP:Tphase.ndotcomps", i).toDouble();
      const double retentate = t->Q("RETENTATE:Tphase.ndotcomps", i).toDouble();
      const double permeate = t->Q("PERMEATE:Tphase.ndotcomps", i).toDouble();
      EXPECT_NEAR(permeate + retentate, in, 1e-12 * in);
      EXPECT_LT(rel(t->recovery[i].toDouble(), retentate / in), 1e-12);
      EXPECT_EQ(t->purity[i].toDouble(), t->Q("RETENTATE:Tphase.x", i).toDouble());
    }
    EXPECT_GT(t->recovery[1].toDouble(), t->recovery[0].toDouble());
  }
}

// A multi-stage module closes its own stages: the testbed adds no equation, sets the same
// "GM." inputs on it, and Test2 asks for as many sequential passes as the module does
// when that is more than 5.
TEST_F(Testbed, MultiStageModulesCloseTheirOwnStageCut) {
  for (const char* preset :
       {"Test<MembraneMulti12<Membrane12Rtsc>>", "Test2<MembraneMulti22LinearCounterflow>"}) {
    SCOPED_TRACE(preset);
    auto t = create<FlowSheet>(preset);
    ASSERT_NE(t, nullptr);
    auto* gm = dynamic_cast<FlowSheet*>(&t->at("GM"));
    ASSERT_NE(gm, nullptr);
    t->setup();
    EXPECT_LT(rel(t->Q("GM.A").toDouble(), 20), 1e-14);
    if (auto* sweep = dynamic_cast<Test2*>(t.get())) {
      EXPECT_EQ(sweep->sequential(), std::max(5, gm->sequential()));
    }
    t->calculate(0);
    t->reportMessages();
    EXPECT_TRUE(t->errors.value.empty()) << t->errors.value.front();
    EXPECT_TRUE(t->assignments().empty());
    const bool twoFeeds = t->existsChild("PERMEATESWEEP");
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      double in = t->Q("FEED:Tphase.ndotcomps", i).toDouble();
      if (twoFeeds) in += t->Q("PERMEATESWEEP:Tphase.ndotcomps", i).toDouble();
      const double out = t->Q("RETENTATE:Tphase.ndotcomps", i).toDouble() +
                         t->Q("PERMEATE:Tphase.ndotcomps", i).toDouble();
      EXPECT_NEAR(out, in, 1e-9 * in);
    }
  }
}

// Once the transfer scales a stage's moves down ("Conversion too high ..."), the stage cut
// is that of the flows that result: at 80 m2 it stayed at 0.4788 while the permeate was
// 0.245 of both feeds. The clipping and its warning stay; a transfer scaled below the law
// (at 38 and 80 m2) is the calculation's error.
TEST_F(Testbed, StageCutOfTheFlowsAfterTheTransferIsScaledDown) {
  for (double area : {20.0, 26.0, 38.0, 80.0}) {
    SCOPED_TRACE(area);
    auto t = create<Test2>("Test2<Membrane22Rtsc>");
    t->setup();
    t->Q("GM.A").set(area, "m2");
    t->calculate(0);
    const bool capped = t->Q("GM:multiReactions[0].factor").toDouble() < 1.0;
    EXPECT_EQ(capped, area > 30.0);
    EXPECT_EQ(t->errors.value.empty(), !capped);
    const double fed =
        t->Q("FEED:Tphase.ndot").toDouble() + t->Q("PERMEATESWEEP:Tphase.ndot").toDouble();
    EXPECT_NEAR(t->Q("GM.stageCut").toDouble(), t->Q("PERMEATE:Tphase.ndot").toDouble() / fed,
                1e-12);
    if (area == 80.0) {
      EXPECT_NEAR(t->Q("GM.stageCut").toDouble(), 0.245473, 1e-6);
      const auto& w = dynamic_cast<Model&>(t->at("GM:multiReactions[0]")).warnings.value;
      EXPECT_FALSE(w.empty());
    }
  }
}

// The one-feed testbed moved from one area's solution to another, as a study's rows and a
// homotopy's steps do. From 2 m2 to 8 m2 and up to 80 m2 the Newton solve can run to the
// estimate's other root, where nothing permeates (4.926e-11 kmol/s of permeate), which is no
// answer. Each jump ends without error on the permeate
// of the area calculated alone: linear in the area up to 68 m2 (5.3104e-6 kmol/s per m2),
// fewer from where the carbon dioxide's split would pass one. The finer sweep is
// DISABLED_AreaJumpSweepCounts.
TEST_F(Testbed, OneFeedTestbedFollowsItsAreaFromTheLastSolution) {
  struct Jump {
    double from;      // m2
    double to;        // m2
    double permeate;  // kmol/s, the area's own calculation
  };
  const Jump jumps[] = {{2, 8, 4.24829e-5},   {2, 50, 2.65518e-4},  {68, 74, 3.85326e-4},
                        {74, 80, 4.09433e-4}, {20, 80, 4.09433e-4}, {80, 2, 1.06207e-5},
                        {44, 20, 1.06207e-4}};
  for (const char* kind : {"Membrane12Rtsc", "Membrane12Cstr"}) {
    for (const Jump& j : jumps) {
      SCOPED_TRACE(std::string(kind) + " " + testing::PrintToString(j.from) + " m2 to " +
                   testing::PrintToString(j.to) + " m2");
      auto alone = create<::Test>(std::string("Test<") + kind + ">");
      alone->setup();
      alone->Q("GM.A").set(j.to, "m2");
      alone->calculate(0);
      ASSERT_TRUE(alone->errors.value.empty()) << alone->errors.value.front();
      const double own = alone->Q("PERMEATE:Tphase.ndot").toDouble();
      if (std::string(kind) == "Membrane12Rtsc") {
        EXPECT_LT(rel(own, j.permeate), 1e-5);
      }

      auto t = create<::Test>(std::string("Test<") + kind + ">");
      t->setup();
      t->Q("GM.A").set(j.from, "m2");
      t->calculate(0);
      ASSERT_TRUE(t->errors.value.empty()) << t->errors.value.front();
      t->Q("GM.A").set(j.to, "m2");
      t->calculate(0);
      EXPECT_TRUE(t->errors.value.empty()) << t->errors.value.front();
      EXPECT_LT(rel(t->Q("PERMEATE:Tphase.ndot").toDouble(), own), 1e-9);
      EXPECT_NEAR(t->Q("GM.stageCutEst").toDouble(), t->Q("GM.stageCut").toDouble(), 1e-10);
    }
  }
}

// Jumps between the areas first, first + step, .. 100 m2 with both single modules, each
// from the first area's solution: every area calculated alone ends without error, and
// every jump without error on the area's own permeate (1e-9). The jumps that fail are
// printed.
namespace {
struct JumpCounts {
  int aloneFailed = 0;
  int run = 0;
  int failed = 0;
  int off = 0;
};

JumpCounts areaJumps(const std::function<std::unique_ptr<::Test>()>& make, int first, int step) {
  JumpCounts n;
  std::vector<double> areas, own;
  for (int a = first; a <= 100; a += step) {
    areas.push_back(a);
    auto alone = make();
    alone->Q("GM.A").set(a, "m2");
    alone->calculate(0);
    own.push_back(alone->errors.value.empty() ? alone->Q("PERMEATE:Tphase.ndot").toDouble()
                                              : std::numeric_limits<double>::quiet_NaN());
  }
  for (double p : own) n.aloneFailed += std::isnan(p) ? 1 : 0;
  for (std::size_t i = 0; i < own.size(); ++i) {
    for (std::size_t k = 0; k < own.size(); ++k) {
      if (k == i || std::isnan(own[i])) continue;
      auto t = make();
      t->Q("GM.A").set(areas[i], "m2");
      t->calculate(0);
      ++n.run;
      t->Q("GM.A").set(areas[k], "m2");
      t->calculate(0);
      const double p = t->Q("PERMEATE:Tphase.ndot").toDouble();
      if (!t->errors.value.empty()) {
        ++n.failed;
        std::cout << t->typeT.value << " " << areas[i] << " -> " << areas[k]
                  << " m2: " << t->errors.value.front() << "\n";
      } else if (!(rel(p, own[k]) < 1e-9)) {
        ++n.off;
        std::cout << t->typeT.value << " " << areas[i] << " -> " << areas[k] << " m2: " << p
                  << " kmol/s, alone " << own[k] << "\n";
      }
    }
  }
  return n;
}
}  // namespace

// Every eighth area: 156 jumps per module, in a second or so.
TEST_F(Testbed, AreaJumpsEndOnTheAreasOwnPermeate) {
  for (const char* kind : {"Membrane12Rtsc", "Membrane12Cstr"}) {
    SCOPED_TRACE(kind);
    const auto make = [&] {
      auto t = create<::Test>(std::string("Test<") + kind + ">");
      t->setup();
      return t;
    };
    const JumpCounts n = areaJumps(make, 2, 8);
    EXPECT_EQ(n.aloneFailed, 0);
    EXPECT_EQ(n.run, 156);
    EXPECT_EQ(n.failed, 0);
    EXPECT_EQ(n.off, 0);
  }
}

// Every area 2, 4, .., 100 m2: 2450 jumps per module, some 20 s. Run by hand:
// --gtest_also_run_disabled_tests.
TEST_F(Testbed, DISABLED_AreaJumpSweepCounts) {
  for (const char* kind : {"Membrane12Rtsc", "Membrane12Cstr"}) {
    SCOPED_TRACE(kind);
    const auto make = [&] {
      auto t = create<::Test>(std::string("Test<") + kind + ">");
      t->setup();
      return t;
    };
    const JumpCounts n = areaJumps(make, 2, 2);
    EXPECT_EQ(n.aloneFailed, 0);
    EXPECT_EQ(n.run, 2450);
    EXPECT_EQ(n.failed, 0);
    EXPECT_EQ(n.off, 0);
  }
}

// A testbed whose feed has no flow: the module says so with a warning, not an unknown error
// code or nothing, and its retentate stays physical (at its feed's temperature, not a few
// kelvin).
TEST_F(Testbed, ZeroFeedIsReportedAndStaysPhysical) {
  for (const char* preset : {"Test2<Membrane22Rtsc>", "Test2<Membrane22Linear>"}) {
    SCOPED_TRACE(preset);
    auto t = create<Test2>(preset);
    t->setup();
    t->Q("FEED:Tphase.ndot").set(0.0, "kmol/s");
    t->calculate(0);
    EXPECT_TRUE(t->errors.value.empty()) << t->errors.value.front();
    const auto& w = dynamic_cast<Model&>(t->at("GM")).warnings.value;
    EXPECT_NE(std::find(w.begin(), w.end(), "no retentate feed: nothing permeates"), w.end());
    EXPECT_NEAR(t->Q("RETENTATE.T").toDouble(), 343.15, 1e-3);
    EXPECT_NEAR(t->Q("PERMEATE:Tphase.ndot").toDouble(), 1e-4, 1e-15);
  }
}

// Permeate sides above the feed: the one-feed modules tell why nothing permeates, the
// two-feed ones refuse the pressures by name (no cascade throws a failed precondition).
TEST_F(Testbed, PermeateSideAboveTheFeed) {
  for (const char* preset : {"Test<Membrane12Rtsc>", "Test<Membrane12Cstr>"}) {
    SCOPED_TRACE(preset);
    auto t = create<::Test>(preset);
    t->setup();
    t->Q("GM.Ppermeate").set(13.0, "bar");
    t->calculate(0);
    const auto& w = dynamic_cast<Model&>(t->at("GM")).warnings.value;
    EXPECT_NE(std::find(w.begin(), w.end(),
                        "the permeate pressure Ppermeate = 13.000000 bar is not below the feed's "
                        "6.500000 bar: nothing permeates"),
              w.end());
    EXPECT_LT(t->Q("PERMEATE:Tphase.ndot").toDouble(), 1e-15);
  }
  for (const char* preset : {"Test2<Membrane22Rtsc>", "Test2<MembraneMulti22LinearCounterflow>"}) {
    SCOPED_TRACE(preset);
    auto t = create<FlowSheet>(preset);
    t->setup();
    t->Q("PERMEATESWEEP.P").set(13.0, "bar");
    t->calculate(0);
    EXPECT_TRUE(anyErrorHas(*t, "(P of PERMEATESWEEP) is above the retentate's"));
  }
}

// The two-feed modules in their testbed, single and multi-stage: an area, a permeance or a
// feed that is no finite number in its range is refused by name (a negative area too, not
// by a stage-cut estimate's refusal that does not name it), and the testbed calculates as
// a fresh one once the input is put right.
TEST_F(Testbed, TwoFeedModulesRefuseBadInputsByName) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* path;
    double value;
    const char* unit;
    double good;
    const char* message;
  };
  const Case cases[] = {
      {"GM.A", -5.0, "m2", 20.0, "A = -5 m^2 must lie in [0, inf)"},
      {"GM.A", nan, "m2", 20.0, "A = nan m^2"},
      {"GM.A", inf, "m2", 20.0, "A = inf m^2"},
      {"GM.permeance[0]", -100.0, "GPU", 100.0,
       "permeance[0] = -3.34642790573e-11 kmol m^-1 kg^-1 s"},
      {"GM.permeance[0]", nan, "GPU", 100.0, "permeance[0] = nan"},
      {"FEED:Tphase.ndot", -0.01, "kmol/s", 0.001,
       "inlet FEED flow = -0.01 kmol s^-1 must lie in [0, inf)"},
      {"FEED:Tphase.ndot", inf, "kmol/s", 0.001, "inlet FEED flow = inf"},
  };
  for (const char* preset :
       {"Test2<Membrane22Rtsc>", "Test2<Membrane22Linear>", "Test2<MembraneMulti22RtscCoflow>"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(preset) + " " + c.path + " " + testing::PrintToString(c.value));
      auto t = create<FlowSheet>(preset);
      t->setup();
      t->Q(c.path).set(c.value, c.unit);
      t->calculate(0);
      EXPECT_TRUE(anyErrorHas(*t, c.message));
      t->Q(c.path).set(c.good, c.unit);
      t->calculate(0);
      EXPECT_TRUE(t->errors.value.empty()) << t->errors.value.front();
      EXPECT_GT(t->Q("PERMEATE:Tphase.ndot").toDouble(), 1e-4);
    }
  }
}

// A coarse grid around the two-feed modules' edges (no or little feed, a sweep below, at
// and above the feed pressure, no or a large area), single and multi-stage: nothing is
// thrown; a sweep at or above the feed pressure is refused by name; every other
// calculation ends physical: flows not negative, the stage cut in [0, 1] and the retentate
// between the solid's 298.15 K less 5 K and the hottest inlet plus 30 K. None ends with
// another error: a feed of 1e-5 kmol/s on 80 m2 in the counter-current cascade, whose first
// stages permeate the whole feed, converges (its later stages move none of a component whose
// flows a Newton step takes below zero). Four cases on 80 m2 with the sweep at 1.2 bar end
// with a stage whose transfer is capped below its law: that stage's error.
TEST_F(Testbed, TwoFeedModulesAtTheirEdges) {
  const char* presets[] = {"Test2<Membrane22Rtsc>", "Test2<Membrane22Linear>",
                           "Test2<MembraneMulti22RtscCoflow>",
                           "Test2<MembraneMulti22LinearCounterflow>"};
  int run = 0, refused = 0;
  std::vector<std::string> failed, capped;
  for (const char* preset : presets)
    for (double feed : {0.0, 1e-5, 1e-3})
      for (double sweepP : {1.2, 6.5, 13.0})
        for (double area : {0.0, 80.0}) {
          const std::string name = std::string(preset) + " feed " + testing::PrintToString(feed) +
                                   " sweep " + testing::PrintToString(sweepP) + " bar, A " +
                                   testing::PrintToString(area);
          SCOPED_TRACE(name);
          ++run;
          auto t = create<FlowSheet>(preset);
          t->setup();
          t->Q("FEED:Tphase.ndot").set(feed, "kmol/s");
          t->Q("PERMEATESWEEP.P").set(sweepP, "bar");
          t->Q("GM.A").set(area, "m2");
          ASSERT_NO_THROW(t->calculate(0));
          std::vector<std::string> errors;
          collectErrors(*t, errors);
          if (anyErrorHas(*t, "(P of PERMEATESWEEP) is above the retentate's")) {
            ++refused;
            EXPECT_GT(sweepP, 6.0);
            continue;
          }
          if (anyErrorHas(*t, "the transfer is capped at")) {
            capped.push_back(name);
            continue;
          }
          if (!errors.empty()) {
            failed.push_back(name);
            continue;
          }
          for (const char* s : {"RETENTATE", "PERMEATE"})
            EXPECT_GE(t->Q(std::string(s) + ":Tphase.ndot").toDouble(), -1e-15) << s;
          const double fed =
              t->Q("FEED:Tphase.ndot").toDouble() + t->Q("PERMEATESWEEP:Tphase.ndot").toDouble();
          const double cut = t->Q("PERMEATE:Tphase.ndot").toDouble() / fed;
          EXPECT_GE(cut, -1e-12);
          EXPECT_LE(cut, 1.0 + 1e-12);
          EXPECT_GT(t->Q("RETENTATE.T").toDouble(), 298.15 - 5.0);
          EXPECT_LT(t->Q("RETENTATE.T").toDouble(), 343.15 + 30.0);
        }
  EXPECT_EQ(run, 72);
  EXPECT_EQ(refused, 48);
  EXPECT_EQ(failed, std::vector<std::string>{});
  const std::vector<std::string> cappedThere = {
      "Test2<Membrane22Rtsc> feed 1e-05 sweep 1.2 bar, A 80",
      "Test2<Membrane22Rtsc> feed 0.001 sweep 1.2 bar, A 80",
      "Test2<MembraneMulti22RtscCoflow> feed 1e-05 sweep 1.2 bar, A 80",
      "Test2<MembraneMulti22LinearCounterflow> feed 1e-05 sweep 1.2 bar, A 80"};
  EXPECT_EQ(capped, cappedThere);
}

// A tiny feed on a large linear-average module: 1e-5 or 3e-5 kmol/s under a sweep of 1e-4
// kmol/s of CO2 on 80 m2. The law then permeates more of each component than the feed
// holds at any estimate inside (0, 1) (the closure's residual over 1 - theta stays near
// 0.42 as theta goes to 1 at 1e-5 kmol/s), so its only root is the estimate 1: the whole
// feed permeates, the retentate is empty. Dividing that root out would leave the Newton
// solve without a root ("dubious convergence"); approaching it on the stage cut would leave
// the retentate's traces at a temperature their empty outlet does not take. At 1e-4 kmol/s
// the law has its root inside (a stage cut near 0.77, the permeate's share of both feeds)
// and is solved there. Each case
// calculated after the default feed, and the default calculated after it, give the
// numbers of a new case.
TEST_F(Testbed, LinearModuleWhoseAreaPermeatesTheWholeFeed) {
  // The errors other than a transfer capped below the law: at 1e-3 and 1e-4 kmol/s the law
  // moves more H2O than the module holds, which the capped-transfer tests judge.
  const auto run = [&](Test2& t, double feed) {
    t.Q("FEED:Tphase.ndot").set(feed, "kmol/s");
    t.calculate(0);
    std::vector<std::string> all, errors;
    collectErrors(t, all);
    for (const std::string& e : all)
      if (e.find("the transfer is capped at") == std::string::npos) errors.push_back(e);
    return errors;
  };
  const auto fresh = [&](double feed) {
    auto t = create<Test2>("Test2<Membrane22Linear>");
    t->setup();
    t->Q("GM.A").set(80.0, "m2");
    EXPECT_TRUE(run(*t, feed).empty());
    return t->Q("GM.stageCut").toDouble();
  };
  const double own = fresh(1e-3);
  struct Case {
    double feed;      // kmol/s
    double stageCut;  // of both feeds; 0 where the root lies inside (0, 1)
  };
  for (const Case& c : {Case{1e-5, 1.0}, Case{3e-5, 1.0}, Case{1e-4, 0.0}}) {
    SCOPED_TRACE(c.feed);
    auto t = create<Test2>("Test2<Membrane22Linear>");
    t->setup();
    t->Q("GM.A").set(80.0, "m2");
    const std::vector<std::string> errors = run(*t, c.feed);
    EXPECT_TRUE(errors.empty()) << errors.front();
    const double cut = t->Q("GM.stageCut").toDouble();
    if (c.stageCut == 1.0) {
      EXPECT_NEAR(cut, 1.0, 1e-6);
    } else {
      EXPECT_GT(cut, 0.5);
      EXPECT_LT(cut, 0.99);
    }
    const double fed =
        t->Q("FEED:Tphase.ndot").toDouble() + t->Q("PERMEATESWEEP:Tphase.ndot").toDouble();
    EXPECT_NEAR(t->Q("PERMEATE:Tphase.ndot").toDouble() / fed, cut, 1e-6);
    if (c.stageCut == 1.0) {
      EXPECT_LT(t->Q("RETENTATE:Tphase.ndot").toDouble(), 1e-15);
      // The retentate side's traces leave with the whole feed: no outlet hotter or colder
      // than the inlets.
      EXPECT_GT(t->Q("PERMEATE.T").toDouble(), 333.15 - 1.0);
      EXPECT_LT(t->Q("PERMEATE.T").toDouble(), 343.15 + 1.0);
    }
    for (int i = 0; i < 5; ++i) {
      const double in = t->Q("FEED:Tphase.ndotcomps", i).toDouble() +
                        t->Q("PERMEATESWEEP:Tphase.ndotcomps", i).toDouble();
      const double out = t->Q("RETENTATE:Tphase.ndotcomps", i).toDouble() +
                         t->Q("PERMEATE:Tphase.ndotcomps", i).toDouble();
      EXPECT_NEAR(out, in, 1e-9 * in) << i;
    }
    EXPECT_TRUE(run(*t, 1e-3).empty());
    EXPECT_LT(rel(t->Q("GM.stageCut").toDouble(), own), 1e-9);
    EXPECT_TRUE(run(*t, c.feed).empty());
    EXPECT_NEAR(t->Q("GM.stageCut").toDouble(), cut, 1e-6);
  }
}
