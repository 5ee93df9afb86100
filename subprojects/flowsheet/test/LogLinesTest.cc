// The diagnostic lines a user reads: each headed by the operation the caller sees (not by a
// private helper) and with the texts of the published line, at the verbosity that shows it.
// The tests run at global verbosity 0; the library's default of 2 shows the lines of level 1
// and 2 and the flash's start-up lines, which show at any ordinary verbosity.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/flowsheet/Graph.h"
#include "orvan/flowsheet/TaskGraph.h"
#include "orvan/phases/Generic.h"
#include "orvan/streams/StreamTwoSolid.h"
#include "orvan/units/Mixer.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using testflowsheet::WithSheet;

namespace {

// Splits at line feeds, so the feed that ends the log adds no empty last entry and an empty log
// gives no lines at all.
std::vector<std::string> linesOf(const std::string& log) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

const Defaults idealPhases = Defaults("S", "s")("embeddedTypePhase[0]", "PhaseIdeal<vapor>")(
    "embeddedTypePhase[1]", "PhaseIdeal<liquid>");

// The type must be one that creates a Stream: the cast gives null for any other class, and the
// rows dereference the result at once. The caller owns the stream.
std::unique_ptr<Stream> newStream(const std::string& type, const Defaults& options) {
  Node* node = NodeFactory().create(type, options, 0xffffffffu, nullptr, nullptr, nullptr);
  return std::unique_ptr<Stream>(dynamic_cast<Stream*>(node));
}

// The tag matters to the rows: it is the name the attach line ends with (M) and the one the graph
// finds its vertices by (U0, U1).
std::unique_ptr<Mixer> mixer(const std::string& tag) {
  Node* node =
      NodeFactory().create("Mixer", testflowsheet::unit(tag), 0, nullptr, nullptr, nullptr);
  return std::unique_ptr<Mixer>(dynamic_cast<Mixer*>(node));
}

// The kernel's components, a scratch folder for the schedule's drawings.
class LogLinesTest : public WithSheet {};

}  // namespace

// Each row builds its own objects inside run, so nothing carries over from one row to the next.
// The count of stars in a line is not its threshold in general: the first row expects lines with
// three and four stars at verbosity 0.
TEST_F(LogLinesTest, HeadedByTheOperationWithThePublishedTexts) {
  struct Row {
    const char* name;
    // Sets the verbosity the row names, then runs the operation; its output is captured.
    std::function<void()> run;
    // Whole lines that must appear, in this order (regular expressions).
    std::vector<std::string> lines;
  };
  const Row rows[] = {
      {"a stream solving its K-values starts up, verbosity 0",
       [] {
         auto s = newStream("StreamSolidVlTx", idealPhases);
         s->initializeNonPersistents();
       },
       {R"(StreamTwoSolid<F>::initializeNonPersistents \*\*\* Entered for .*S)",
        R"(StreamTwoSolid<F>::initializeNonPersistents \*\*\*\* Initializing KVLs)",
        R"(StreamTwoSolid<F>::initializeNonPersistents \*\*\*\* Done)"}},
      {"next inlet after a numbered one, verbosity 1",
       [] {
         auto m = mixer("M");
         // The first stream takes the numbered port in1; the second comes with the bare name in,
         // and that is the attachment the expected line reports.
         auto a = testrouting::stream("A");
         auto b = testrouting::stream("B");
         m->setVerbosity(1);
         std::string in1 = "in1", in = "in";
         m->attach(*a, in1);
         m->attach(*b, in);
       },
       {R"(Connectivity::attach \* ===== Mixing in with inXX mode when connecting to M)"}},
      {"flash specification of a two-phase stream, verbosity 3",
       [] {
         auto s = newStream("StreamIdealLiquidVapor", Defaults("S", ""));
         s->setVerbosity(3);
         s->setFlash(Orvan::Utility::FlashMode::PT);
       },
       {R"(StreamTwo<F>::setFlash \*\*\* Entered with fm = PT P = .+ T = .+ H = .+ S = .+ rho = .+)"}},
      {"all edges between two vertices removed, verbosity 4",
       [] {
         // The unique pointers keep the mixers and the stream, the graph gets raw pointers.
         // Declared last, the graph is destroyed first, while what it points at still exists.
         auto u0 = mixer("U0");
         auto u1 = mixer("U1");
         auto s = testrouting::stream("S01");
         Graph g;
         g.addVertex(u0.get());
         g.addVertex(u1.get());
         g.addEdge("U0", "U1", s.get());
         g.setVerbosity(4);
         g.removeEdge("U0", "U1");
       },
       {R"(Graph::removeEdge \*\*\*\* About to remove edge S01: nodes = 2, arcs = 1)",
        R"(Graph::removeEdge \*\*\*\* Done: nodes = 2, arcs = 0)"}},
      {"schedule of a chain on one processor, verbosity 4",
       [] {
         // The chain is source, A, sink joined by S1 and S2: 3 nodes and 2 arcs. One processor
         // takes the three nodes in turn, hence a make span of 3 and a speedup of 100 %, no gain
         // over serial work.
         auto fs = testflowsheet::newSheet();
         fs->addUnit("Mixer", testflowsheet::unit("A"));
         fs->addStream("StreamVapor", testflowsheet::stream("S1"), "source", "out", "A", "in");
         fs->addStream("StreamVapor", testflowsheet::stream("S2"), "A", "out", "sink", "in");
         TaskGraph g(fs->taskGraph());
         g.setVerbosity(4);
         g.doSchedule(0, 1, fs.get());
       },
       {R"(TaskGraph::doSchedule \*\*\*\* NTHREADS = 1)",
        R"(TaskGraph::doSchedule \*\*\*\* NODES = 3)", R"(TaskGraph::doSchedule \*\*\*\* ARCS = 2)",
        R"(TaskGraph::doSchedule \*\*\*\* Make span = 3)",
        R"(TaskGraph::doSchedule \*\*\*\* Speedup = 100 %)"}},
      {"molar flow and fractions given, verbosity 4",
       [] {
         auto s = testrouting::stream("S");
         // The verbosity belongs to the phase, not to the stream around it, and must be raised
         // before the calculation that writes the lines.
         s->Tphase->setVerbosity(4);
         s->Tphase->calculate(0);
       },
       {R"(Phase::MassMolar::calculateNx_ \*\*\*\* sumx = .+)",
        R"(Phase::MassMolar::calculateNx_ \*\*\*\* mdot = .+)"}},
      {"ideal liquid enthalpy, verbosity 4",
       [] {
         auto s = testrouting::stream("S", "StreamIdealLiquidVapor");
         // The phase's model writes the line.
         auto& liquid = dynamic_cast<Phase::Generic&>(s->at("Lphase"));
         dynamic_cast<Diagnostic&>(liquid.model()).setVerbosity(4);
         // Setting the state is what triggers the enthalpy calculation, so the model's verbosity
         // has to be raised before it.
         testrouting::setState(*s, 1e5, 300.0, 0.01);
       },
       {R"(Phase::Ideal::calculate_H_ \*\*\*\* x\[2\] = .+ components\[i\]->hl = .+)"}},
      {"K-values from the fugacities, verbosity 4",
       [] {
         auto s = newStream("StreamSolidVlTx", idealPhases);
         // The same object as s under its concrete class, which the calls below need; s remains
         // the owner.
         auto* solid = dynamic_cast<StreamSolidVlTx*>(s.get());
         testrouting::setState(*s, 5e5, 300.0, 0.01);
         solid->setIdeal(false);
         solid->prepare_residuals();
         std::vector<Value> r(static_cast<std::size_t>(NCOMPONENTS) + 1);
         s->setVerbosity(4);
         solid->calculateResidualsEquilibrium(r, 0);
       },
       {R"(StreamTwoSolid<F>::calculateResidualsEquilibrium \*\*\*\* numerator = .+)",
        R"(StreamTwoSolid<F>::calculateResidualsEquilibrium \*\*\*\* denominator = .+)"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Capture starts before run, so output from building the objects is checked too.
    testing::internal::CaptureStdout();
    // An Error is caught here so that the capture is still ended below; googletest allows only one
    // stdout capture at a time, and the next row starts its own.
    try {
      row.run();
    } catch (Error& e) {
      // A non-fatal failure: the output up to the error is still compared and the remaining rows
      // still run.
      ADD_FAILURE() << e.message();
    }
    const std::string log = testing::internal::GetCapturedStdout();
    const std::vector<std::string> lines = linesOf(log);
    // Never moved back within a row, which is what enforces the order; lines that match nothing
    // are skipped and may stand between the expected ones.
    std::size_t at = 0;
    for (const std::string& expected : row.lines) {
      const std::regex pattern(expected);
      while (at < lines.size() && !std::regex_match(lines[at], pattern)) ++at;
      // Reaching the end means no match. The position then stays there, so the later expected
      // lines of the row fail as well.
      EXPECT_LT(at, lines.size()) << "no line " << expected << " in\n" << log;
      // Steps past the matched line, so that one line cannot satisfy two expected patterns.
      if (at < lines.size()) ++at;
    }
  }
}
