// The two-feed multi-stage membrane modules, co- and counter-current with
// linear-average and RTSC stages: stages, streams and tears, the refused
// options, the first pass's estimates and torn copies, the distribution, the
// overall stage cut, the stage-cut equations, and every module in a host
// flowsheet fed as the sweep testbed, converged sequentially and
// simultaneously.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "MultistageTesting.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testmultistage::bar;
using testmultistage::create;
using testmultistage::ndot;
using testmultistage::streamOf;
using testmultistage::WithHost;

namespace {

// The tests loop over these four type names, covering both flow directions with both stage models.
// Expectations that differ between them are chosen from the name by the two helpers below, so a
// new kind needs a name that contains the matching words.
const char* const kinds[] = {"MembraneMulti22LinearCoflow", "MembraneMulti22RtscCoflow",
                             "MembraneMulti22LinearCounterflow", "MembraneMulti22RtscCounterflow"};

// Linear stages carry a stage-cut estimate and need an equation to close it; the RTSC stages have
// neither.
bool isLinear(const std::string& kind) { return kind.find("Linear") != std::string::npos; }
// Counter-current modules send each permeate back to the stage before, which closes loops that
// have to be torn. Co-current modules have none.
bool isCounter(const std::string& kind) { return kind.find("Counterflow") != std::string::npos; }

// Adds to the host fixture the steps that the two-feed tests share: building a module by kind and
// stage count, converging its host either way, and setting a known sweep on a module that stands
// alone.
class Multi22 : public WithHost {
protected:
  std::unique_ptr<MembraneMulti22> module(const std::string& kind, int stages) {
    return create<MembraneMulti22>(kind, Defaults("GM", "module")("stages", stages));
  }
  // Converged simultaneously (after the flowsheet's own sequential start) or sequentially
  // only. The module's own passes only start the simultaneous solution; converged
  // sequentially it needs more.
  static void converge(FlowSheet& h, MembraneMulti22& m, bool simultaneous) {
    if (simultaneous) {
      h.calculate(0);
      return;
    }
    // The limit must be raised before the run. NITER staying below it shows that the passes ended
    // by convergence.
    m.setMinSequential(200);
    h.go(Calculatable::sequential, 0);
    EXPECT_LT(m.NITER.value, 200);
  }
  // The sweep of the sweep testbed on the module's own PERMEATESWEEP.
  static void sweep(Object& m) {
    // The sweep is pure in the first component, at 1.2 bar, 333.15 K and a flow of 0.0001. The
    // torn-copy checks compare against these values.
    testrouting::setState(streamOf(m, "PERMEATESWEEP"), 1.2 * bar, 333.15, 0.0001, {1, 0, 0, 0, 0});
  }
};

}  // namespace

// Each of the nine links between ten stages carries a retentate and a permeate, 18 streams, and
// two inlets and two products make 22.
TEST_F(Multi22, DefaultModuleHasTenStagesAndTwentyTwoStreams) {
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    auto m = create<MembraneMulti22>(kind, Defaults("GM", ""));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->type(), kind);
    EXPECT_EQ(m->stages.value, 10);
    const std::vector<std::string> streams = testmultistage::streamTags(*m);
    EXPECT_EQ(streams.size(), 22u);
    // All "StreamVapor", a preset that stores its base type.
    const std::string vapor = testrouting::stream("V")->type();
    for (const std::string& s : streams) EXPECT_EQ(m->at(s).type(), vapor) << s;
    EXPECT_EQ(m->at("GM10").type(), isLinear(kind) ? "Membrane22Linear" : "Membrane22Rtsc");
    EXPECT_EQ(m->at("GM10").description(), "Gas membrane unit");
    // Inlets: the feed, then the sweep; outlets: the retentate, then the
    // permeate product.
    EXPECT_EQ(m->inletTag(0), "FEED");
    EXPECT_EQ(m->inletTag(1), "PERMEATESWEEP");
    EXPECT_EQ(m->outletTag(0), "RETENTATE10");
    // The permeate leaves where its path ends: at the first stage in counter-current flow and at
    // the last in co-current flow.
    EXPECT_EQ(m->outletTag(1), isCounter(kind) ? "PERMEATE1" : "PERMEATE10");
    // The first entry names the pair type for the whole list, and the others convert to it.
    for (auto [synonym, port] : {std::pair{"retein", "in1"},
                                 {"permin", "in2"},
                                 {"reteout", "out1"},
                                 {"permout", "out2"}}) {
      std::string p = synonym;
      m->translate(p);
      EXPECT_EQ(p, port);
    }
  }
}

TEST_F(Multi22, StreamEnds) {
  struct End {
    const char* stream;
    const char* from;
    const char* fromPort;
    const char* to;
  };
  // Co-current with 2 stages: one internal pair; counter-current with 4 stages.
  const End co[] = {
      {"RETENTATE1", "GM1", "out1", "GM2"},  {"PERMEATE1", "GM1", "out2", "GM2"},
      {"FEED", "source", "out1", "GM1"},     {"PERMEATESWEEP", "source", "out2", "GM1"},
      {"RETENTATE2", "GM2", "out1", "sink"}, {"PERMEATE2", "GM2", "out2", "sink"}};
  // In co-current flow both streams of a stage go on to the next one, so feed and sweep enter
  // together at GM1 and both products leave GM2.
  auto m = module("MembraneMulti22LinearCoflow", 2);
  for (const End& e : co) {
    SCOPED_TRACE(e.stream);
    EXPECT_EQ(streamOf(*m, e.stream).fromTAG.value, e.from);
    EXPECT_EQ(streamOf(*m, e.stream).fromPort.value, e.fromPort);
    EXPECT_EQ(streamOf(*m, e.stream).toTAG.value, e.to);
  }
  // In counter-current flow the retentate of stage i goes to stage i + 1 and its permeate to stage
  // i - 1. The sweep therefore enters at GM4, opposite the feed, and PERMEATE1 is the product.
  const End counter[] = {
      {"RETENTATE1", "GM1", "out1", "GM2"},  {"RETENTATE2", "GM2", "out1", "GM3"},
      {"PERMEATE2", "GM2", "out2", "GM1"},   {"RETENTATE3", "GM3", "out1", "GM4"},
      {"PERMEATE3", "GM3", "out2", "GM2"},   {"PERMEATE4", "GM4", "out2", "GM3"},
      {"FEED", "source", "out1", "GM1"},     {"PERMEATESWEEP", "source", "out2", "GM4"},
      {"RETENTATE4", "GM4", "out1", "sink"}, {"PERMEATE1", "GM1", "out2", "sink"}};
  m = module("MembraneMulti22RtscCounterflow", 4);
  // Three links with two streams each and four boundary streams make ten.
  EXPECT_EQ(testmultistage::streamTags(*m).size(), 10u);
  for (const End& e : counter) {
    SCOPED_TRACE(e.stream);
    EXPECT_EQ(streamOf(*m, e.stream).fromTAG.value, e.from);
    EXPECT_EQ(streamOf(*m, e.stream).fromPort.value, e.fromPort);
    EXPECT_EQ(streamOf(*m, e.stream).toTAG.value, e.to);
  }
  // A stage takes retentate on its first inlet and permeate on its second, so a permeate arriving
  // from the next stage must land on in2.
  EXPECT_EQ(streamOf(*m, "PERMEATE3").toPort.value, "in2");
}

TEST_F(Multi22, StagesOption) {
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    EXPECT_EQ(create<MembraneMulti22>(kind, Defaults("GM", "")("stages", -1))->stages.value, 10);
    // Both sides of the allowed range are tried: 0 and 1 are too few, and 10001 is one too many.
    for (int refused : {0, 1, 10001}) {
      const std::string message = errorOf([&] { module(kind, refused); });
      EXPECT_NE(message.find("stages"), std::string::npos) << message;
      // The message must name the concrete kind, so the error has to be raised, or labelled, in
      // that kind's own constructor and not only in the common base.
      EXPECT_NE(message.find(std::string("Called from function: ") + kind + "::" + kind),
                std::string::npos)
          << message;
    }
  }
}

TEST_F(Multi22, SequentialPasses) {
  // The counter-current count is 3n / 2 in whole numbers: 5 stages give 7 passes and 11 give 16.
  // The odd counts are there to pin the rounding down.
  const std::pair<int, int> counter[] = {{2, 3}, {3, 4}, {5, 7}, {10, 15}, {11, 16}};
  for (auto [n, passes] : counter) {
    EXPECT_EQ(module("MembraneMulti22LinearCounterflow", n)->sequential(), passes) << n;
    EXPECT_EQ(module("MembraneMulti22RtscCounterflow", n)->sequential(), passes) << n;
  }
  // Without torn permeates ten stages keep to 5 passes, where the counter-current module takes 15.
  EXPECT_EQ(module("MembraneMulti22LinearCoflow", 10)->sequential(), 5);
  EXPECT_EQ(module("MembraneMulti22RtscCoflow", 10)->sequential(), 5);
}

TEST_F(Multi22, SetupDrivesTheStagesAndTearsTheCounterCurrentPermeatesOnce) {
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    auto m = module(kind, 4);
    m->setup();
    // Setup may run more than once in a module's life, and a second tear of the same stream would
    // add another copy and another cut.
    m->setup();  // tears nothing again
    for (int i = 1; i <= 4; ++i) {
      Object& s = m->at(m->stagename(i));
      for (const char* tag : {"A", "deltaPretentate", "deltaPpermeate"}) {
        EXPECT_FALSE(s.Q(tag).input()) << tag;
        EXPECT_TRUE(s.Q(tag).output()) << tag;
      }
      for (int j = 0; j < NCOMPONENTS; ++j) EXPECT_FALSE(s.Q("permeance", j).input());
    }
    EXPECT_TRUE(m->A.input());
    EXPECT_TRUE(m->deltaPpermeate.input());
    EXPECT_TRUE(m->stageCut.output());
    const bool counter = isCounter(kind);
    // Four stages have three permeates between stages, one cut each. PERMEATE1 leaves the module
    // and closes no loop, so the loop below starts at 2.
    EXPECT_EQ(m->cuts().size(), counter ? 3u : 0u);
    for (int i = 2; i <= 4; ++i) {
      const std::string tag = "PERMEATE" + std::to_string(i);
      ASSERT_EQ(m->existsChild(tag + "bis"), counter) << tag;
      if (!counter) continue;
      // A torn permeate ends at the sink, and its copy starts at the source and feeds the stage
      // before. No stage then waits for a later one, and the solution has to make both halves
      // agree.
      EXPECT_EQ(streamOf(*m, tag).toTAG.value, "sink");
      EXPECT_EQ(streamOf(*m, tag + "bis").fromTAG.value, "source");
      EXPECT_EQ(streamOf(*m, tag + "bis").toTAG.value, m->stagename(i - 1));
    }
    EXPECT_FALSE(m->existsChild("PERMEATE1bis"));
  }
}

TEST_F(Multi22, FirstPassSeedsEstimatesAndTornCopiesAndEveryPassDistributes) {
  struct Case {
    const char* kind;
    int n;
    double estimate;  // 0: the stages have none
  };
  // The estimates follow 1 - 0.5^(1/n), an equal cut per stage that leaves half the feed: 0.2929
  // for 2 stages, 0.2063 for 3 and 0.0670 for 10.
  const Case cases[] = {{"MembraneMulti22LinearCoflow", 2, 0.2928932188134524},
                        {"MembraneMulti22LinearCoflow", 10, 0.06696700846319259},
                        {"MembraneMulti22LinearCounterflow", 3, 0.2062994740159002},
                        {"MembraneMulti22RtscCounterflow", 4, 0.0},
                        {"MembraneMulti22RtscCoflow", 4, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.n));
    auto m = module(c.kind, c.n);
    m->setup();
    // The sweep has to be set before the first pass, because that pass copies it into the torn
    // streams.
    sweep(*m);
    m->A = Value(1.0, "m2");
    m->deltaPretentate = Value(1000.0, "Pa");
    m->deltaPpermeate = Value(30000.0, "Pa");
    m->permeance[2] = Value(150.0, "GPU");
    m->pre(Calculatable::sequential, 0);
    for (int i = 1; i <= c.n; ++i) {
      Object& s = m->at(m->stagename(i));
      // RTSC stages have no such variable to look up, so the zero in the table skips the check.
      if (c.estimate > 0) {
        EXPECT_NEAR(s.Q("stageCutEst").toDouble(), c.estimate, 1e-15);
      }
      // The area and both pressure drops are shared out evenly, so 4 stages get 0.25 m2, 250 Pa
      // and 7500 Pa each. The permeance goes down unchanged.
      EXPECT_NEAR(s.Q("A").toDouble(), 1.0 / c.n, 1e-15);
      EXPECT_NEAR(s.Q("deltaPretentate").toDouble(), 1000.0 / c.n, 1e-10);
      EXPECT_NEAR(s.Q("deltaPpermeate").toDouble(), 30000.0 / c.n, 1e-10);
      EXPECT_EQ(s.Q("permeance", 2).toDouble(), m->permeance[2].toDouble());
    }
    if (!isCounter(c.kind)) continue;
    // The torn copies start as the sweep, each one share of the permeate drop
    // lower: 7.5, 15 and 22.5 kPa for 4 stages and 30 kPa.
    const Stream& sw = streamOf(*m, "PERMEATESWEEP");
    for (int i = 2; i <= c.n; ++i) {
      const Stream& copy = streamOf(*m, "PERMEATE" + std::to_string(i) + "bis");
      EXPECT_NEAR(copy.P.toDouble(), 1.2e5 - (i - 1) * 30000.0 / c.n, 1e-9) << i;
      // Temperature and flow are taken over without arithmetic, so they are compared exactly; only
      // the pressure needs a tolerance.
      EXPECT_EQ(copy.T.toDouble(), sw.T.toDouble());
      EXPECT_EQ(copy.Tphase->totalFlow().toDouble(), sw.Tphase->totalFlow().toDouble());
      EXPECT_EQ(copy.Tphase->frac(0).toDouble(), 1.0);
    }
    // Once calculated, the copies and estimates are left to the solution.
    m->setCalculated();
    // This pressure differs from the seeded one, so a pass that seeded the copies again would be
    // caught.
    streamOf(*m, "PERMEATE2bis").P = Value(1.0e5, "Pa");
    m->pre(Calculatable::sequential, 0);
    EXPECT_EQ(streamOf(*m, "PERMEATE2bis").P.toDouble(), 1.0e5);
  }
}

TEST_F(Multi22, TornCopiesStartFromTheSweepOnTheModulesSecondInlet) {
  // Inside a host, the stream connected to the module's second inlet belongs to the host, while
  // the module still holds its own PERMEATESWEEP. The test decides which of the two is the source.
  auto h = host("MembraneMulti22RtscCounterflow", Defaults("", "")("stages", 4), true);
  auto& m = dynamic_cast<MembraneMulti22&>(h->at("GM"));
  m.deltaPpermeate = Value(30000.0, "Pa");
  // The module's own sweep differs from the host's: the host's wins.
  testrouting::setState(streamOf(m, "PERMEATESWEEP"), 2 * bar, 300.0, 0.01);
  // Only the module's pass is run, so the copies are seen as seeded and not as a solution.
  m.pre(Calculatable::sequential, 0);
  const double kPa[] = {7.5, 15, 22.5};
  for (int i = 2; i <= 4; ++i) {
    const Stream& copy = streamOf(m, "PERMEATE" + std::to_string(i) + "bis");
    EXPECT_NEAR(copy.P.toDouble(), 1.2e5 - kPa[i - 2] * 1e3, 1e-9);
    // The host's 333.15 K and 0.0001 must appear here, not the 300 K and 0.01 set on the module's
    // own stream.
    EXPECT_EQ(copy.T.toDouble(), 333.15);
    EXPECT_NEAR(copy.Tphase->totalFlow().toDouble(), 0.0001, 1e-18);
  }
}

TEST_F(Multi22, StageCutCountsTheSweepAndAZeroFeedWarns) {
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    auto m = module(kind, 3);
    m->Q("FEED:Tphase.ndot") = Value(1.0, "kmol/s");
    m->Q("PERMEATESWEEP:Tphase.ndot") = Value(0.5, "kmol/s");
    // permeateProduct gives the tag of the stream that leaves as permeate, which depends on the
    // flow direction, so one line serves all kinds.
    m->Q(m->permeateProduct() + ":Tphase.ndot") = Value(0.3, "kmol/s");
    m->post(Calculatable::sequential, 0);
    // The sweep counts as fed: 0.3 / (1.0 + 0.5) = 0.2. Without it the result would be 0.3.
    EXPECT_NEAR(m->stageCut.toDouble(), 0.2, 1e-15);
    EXPECT_EQ(m->nCalculations.value, 1);
    EXPECT_TRUE(m->warnings.value.empty());
    m->Q("FEED:Tphase.ndot") = Value(0.0, "kmol/s");
    // Both inlets have to be zero, since the divisor is their sum and a remaining sweep would keep
    // it at 0.5.
    m->Q("PERMEATESWEEP:Tphase.ndot") = Value(0.0, "kmol/s");
    m->post(Calculatable::sequential, 0);
    EXPECT_EQ(m->stageCut.toDouble(), 0.0);
    EXPECT_EQ(m->warnings.value.size(), 1u);
  }
}

TEST_F(Multi22, LinearStagesAreClosedByOneEquationEach) {
  for (const char* kind : kinds) {
    SCOPED_TRACE(kind);
    auto m = module(kind, 3);
    m->setup();
    // The equations are added at the position createAt supplies, which must be obtained before
    // makeUserEquations is called.
    auto it = m->createAt();
    // The module may already hold other equations, so the test measures the increase and not the
    // total.
    const int before = m->neqs();
    m->makeUserEquations(it);
    if (!isLinear(kind)) {
      // RTSC stages have no estimate to close, and an extra equation would leave the system with
      // more equations than unknowns.
      EXPECT_EQ(m->neqs(), before);
      continue;
    }
    ASSERT_EQ(m->neqs(), before + 3);
    int i = 1;
    for (const Assignment* a : m->assignments()) {
      // This keeps the equations whose tag begins with Equate; the counter must advance only on
      // those to stay in step with the stages.
      if (a->tag.rfind("Equate", 0) != 0) continue;
      EXPECT_EQ(a->tag,
                "Equate calculated stage cut with its estimate for stage " + std::to_string(i));
      EXPECT_EQ(a->LHSP, &m->Q(m->stagename(i) + ".stageCutEst"));
      ++i;
    }
  }
}

TEST_F(Multi22, ConvergesInTheSweepTestbedAndConservesEveryComponent) {
  for (const char* kind : kinds) {
    for (int stages : {2, 10}) {
      for (bool simultaneous : {false, true}) {
        SCOPED_TRACE(std::string(kind) + " " + std::to_string(stages) +
                     (simultaneous ? " simultaneous" : " sequential"));
        auto h = host(kind, Defaults("", "")("stages", stages), true);
        auto& m = dynamic_cast<MembraneMulti22&>(h->at("GM"));
        converge(*h, m, simultaneous);
        h->reportMessages();
        EXPECT_TRUE(h->errors.value.empty()) << h->errors.value.front();
        // The sweep enters the permeate side, so balances, stage cut and tolerance all refer to
        // the sum of both inlets.
        const double fed = ndot(*h, "FEED") + ndot(*h, "PERMEATESWEEP");
        const double tolerance = simultaneous ? 1e-8 : 1e-6;
        for (int j = 0; j < NCOMPONENTS; ++j) {
          const double in = testrouting::componentFlow(streamOf(*h, "FEED"), j) +
                            testrouting::componentFlow(streamOf(*h, "PERMEATESWEEP"), j);
          const double out = testrouting::componentFlow(streamOf(*h, "PERMEATE"), j) +
                             testrouting::componentFlow(streamOf(*h, "RETENTATE"), j);
          // Each component is balanced on its own, because errors of opposite sign could cancel in
          // a balance over the total flow.
          EXPECT_NEAR(out, in, tolerance * fed) << "component " << j;
        }
        // The module's stage cut is compared with the host's product flow, which also checks that
        // the module's results reach the host's streams.
        EXPECT_NEAR(m.stageCut.toDouble(), ndot(*h, "PERMEATE") / fed, tolerance);
        EXPECT_GT(m.stageCut.toDouble(), 0.1);
        EXPECT_LT(m.stageCut.toDouble(), 0.95);
        EXPECT_GT(streamOf(*h, "RETENTATE").Tphase->frac(1).toDouble(), 0.6);
      }
    }
  }
}

namespace {

// The streams a new module creates, in creation order, from the flowsheet's log lines.
std::vector<std::string> creationOrder(const std::string& kind, int stages) {
  // The verbosity is global to the program, so it is saved and put back to keep later tests from
  // printing the log.
  const std::int32_t previous = verbosityGlobal;
  verbosityGlobal = 3;
  // Capturing must begin before the module is built, since the streams are made and logged in its
  // constructor.
  testing::internal::CaptureStdout();
  auto m = create<MembraneMulti22>(kind, Defaults("GM", "")("stages", stages));
  const std::string log = testing::internal::GetCapturedStdout();
  verbosityGlobal = previous;
  std::vector<std::string> order;
  std::istringstream lines(log);
  // The text after this prefix is the stream's tag. Lines that do not start with it are passed
  // over.
  const std::string prefix = "FlowSheet::addStream *** Making ";
  for (std::string line; std::getline(lines, line);)
    if (line.rfind(prefix, 0) == 0) order.push_back(line.substr(prefix.size()));
  return order;
}

}  // namespace

// The tag list comes back sorted and cannot show the order of creation, so the log is read
// instead. Streams between stages come first, stage by stage, followed by the inlets and the
// products.
TEST_F(Multi22, StreamsAreCreatedInTheirWiringOrder) {
  EXPECT_EQ(
      creationOrder("MembraneMulti22LinearCounterflow", 4),
      (std::vector<std::string>{"RETENTATE1", "RETENTATE2", "PERMEATE2", "RETENTATE3", "PERMEATE3",
                                "PERMEATE4", "FEED", "PERMEATESWEEP", "RETENTATE4", "PERMEATE1"}));
  EXPECT_EQ(creationOrder("MembraneMulti22RtscCoflow", 3),
            (std::vector<std::string>{"RETENTATE1", "PERMEATE1", "RETENTATE2", "PERMEATE2", "FEED",
                                      "PERMEATESWEEP", "RETENTATE3", "PERMEATE3"}));
}

TEST_F(Multi22, ARestoredModuleKeepsItsStagesTearsAndPorts) {
  auto m = module("MembraneMulti22LinearCounterflow", 3);
  // Tearing happens in setup, so it has to precede the insertion for the cuts and the copies to be
  // stored.
  m->setup();
  m->A = Value(12.0, "m2");
  m->deltaPpermeate = Value(3000.0, "Pa");
  MemoryPersistency store;
  const uint32_t id = m->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create(m->type(), Defaults(), id, &store, nullptr, nullptr));
  auto& back = dynamic_cast<MembraneMulti22&>(*node);
  // The cuts are restored in a step of their own after construction, before they are counted or
  // setup runs again.
  back.restoreCuts();
  EXPECT_EQ(back.stages.value, 3);
  EXPECT_EQ(back.A.toDouble(), 12.0);
  EXPECT_EQ(back.deltaPpermeate.toDouble(), 3000.0);
  EXPECT_EQ(testmultistage::streamTags(back), testmultistage::streamTags(*m));
  EXPECT_EQ(testmultistage::unitTags(back), testmultistage::unitTags(*m));
  // Three stages have two permeates between stages, so two cuts must come back.
  EXPECT_EQ(back.cuts().size(), 2u);
  for (auto [synonym, port] :
       {std::pair{"retein", "in1"}, {"permin", "in2"}, {"reteout", "out1"}, {"permout", "out2"}}) {
    std::string p = synonym;
    back.translate(p);
    EXPECT_EQ(p, port);
  }
  // The stored tears are not made again by a further setup.
  back.setup();
  EXPECT_EQ(back.cuts().size(), 2u);
}

// A component that neither inlet carries (O2 here) flows nowhere: exactly zero in every
// stream of the module and of its host, both ways of converging, so that its recovery is the
// 0/0 of a component with nothing to recover, not a quotient of rounding noise. The torn
// copies are the simultaneous solution's unknowns and keep its last iterate, which no pass
// reads: every pass starts from exact zeros.
TEST_F(Multi22, AComponentNoInletCarriesIsExactlyZeroEverywhere) {
  constexpr int absent = 4;
  // The fractions add up to one without the last component. The sweep carries none of it either,
  // so no inlet brings it in.
  const std::vector<double> feed = {0.34, 0.6, 0.058, 0.002, 0.0};
  for (const char* kind : kinds) {
    for (bool simultaneous : {false, true}) {
      SCOPED_TRACE(std::string(kind) + (simultaneous ? " simultaneous" : " sequential"));
      constexpr int stages = 4;
      auto h = host(kind, Defaults("", "")("stages", stages), true);
      // The host comes with its own feed, which is replaced before anything is calculated.
      testrouting::setState(streamOf(*h, "FEED"), 6.5 * bar, 343.15, 0.001, feed);
      auto& m = dynamic_cast<MembraneMulti22&>(h->at("GM"));
      converge(*h, m, simultaneous);
      // The casts give both entries the same pointer type, so one loop covers the host's streams
      // and the module's.
      for (FlowSheet* sheet : {static_cast<FlowSheet*>(h.get()), static_cast<FlowSheet*>(&m)}) {
        for (const std::string& tag : testmultistage::streamTags(*sheet)) {
          // The length is tested first because size() is unsigned, and subtracting 3 from a
          // shorter tag would wrap around to a huge position.
          if (tag.size() > 3 && tag.compare(tag.size() - 3, 3, "bis") == 0) continue;
          SCOPED_TRACE(tag);
          Stream& s = streamOf(*sheet, tag);
          // The comparison is exact on purpose: a tolerance would accept the rounding residue that
          // this test is meant to exclude.
          EXPECT_EQ(testrouting::componentFlow(s, absent), 0.0);
          EXPECT_EQ(testrouting::total(s).x[absent].toDouble(), 0.0);
        }
      }
      // With exact zeros this is 0.0 / 0.0, which is NaN. A residue of 1e-20 in the retentate
      // alone would give infinity instead, and one in the feed as well would give an arbitrary
      // number.
      const double recovery = testrouting::componentFlow(streamOf(*h, "RETENTATE"), absent) /
                              (testrouting::componentFlow(streamOf(*h, "FEED"), absent) +
                               testrouting::componentFlow(streamOf(*h, "PERMEATESWEEP"), absent));
      EXPECT_TRUE(std::isnan(recovery)) << recovery;
    }
  }
}
