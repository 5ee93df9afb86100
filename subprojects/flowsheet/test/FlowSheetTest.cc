// The flowsheet container: construction, building calls, external connections, the graph
// and DOT output, torn streams, and storage with restoration.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FlowsheetTesting.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/flowsheet/TaskGraph.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/Separator.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testflowsheet::recycle;
using testflowsheet::separator;
using testflowsheet::stream;
using testflowsheet::unit;
using testflowsheet::WithSheet;

namespace {

// Adds helpers to the fixture that builds a fresh scratch directory per test. Its ends() and
// childTags() hide the base's functions of the same names; here childTags() returns a vector
// rather than a set, so comparisons also see the order of the children and any repeated tag.
class FlowSheetTest : public WithSheet {
protected:
  // Casting to a reference makes a child that is not an edge throw std::bad_cast, so a mistyped
  // tag ends the test instead of passing on a null pointer.
  static EdgeBase& edge(FlowSheet& fs, const std::string& tag) {
    return dynamic_cast<EdgeBase&>(fs.at(tag));
  }
  // Joins both ends of a stream into one string, such as "source:out1 -> M1:in1", so that one
  // comparison covers both vertices and both ports.
  static std::string ends(FlowSheet& fs, const std::string& tag) {
    EdgeBase& e = edge(fs, tag);
    return e.fromTAG.value + ":" + e.fromPort.value + " -> " + e.toTAG.value + ":" + e.toPort.value;
  }
  static std::vector<std::string> childTags(FlowSheet& fs) {
    std::vector<std::string> tags;
    for (Node& c : fs.children()) tags.push_back(c.tag());
    return tags;
  }
  // Takes the printed graph as a snapshot. Tests of refused calls compare it before and after,
  // which catches a vertex or edge left half attached without listing each one.
  static std::string dump(const FlowSheet& fs) {
    std::ostringstream out;
    fs.printGraph(out);
    return out.str();
  }
};

}  // namespace

// Every test works in a folder of its own under the system's temporary folder; a test that
// sets up again (as the sieve-tray tests do) leaves no folder behind, and leaving removes it.
TEST_F(FlowSheetTest, ScratchFoldersUnderTheTemporaryFolderAreRemoved) {
  namespace fs = std::filesystem;
  // A copy is needed because the second SetUp() overwrites dir_ with the new folder.
  const fs::path first = dir_;
  // Both sides are made canonical since the temporary folder may be reached through a symbolic
  // link, which would make equal folders differ as text.
  EXPECT_EQ(fs::canonical(first.parent_path()), fs::canonical(fs::temp_directory_path()));
  EXPECT_EQ(fs::current_path(), first);
  // SetUp() resets scratch_ before it creates the next directory, so the first folder must be gone
  // by the time it returns.
  SetUp();
  EXPECT_FALSE(fs::exists(first));
  EXPECT_NE(dir_, first);
  EXPECT_EQ(fs::current_path(), dir_);
  const fs::path second = dir_;
  // TearDown() destroys the scratch directory but leaves the path members alone, so previous_ can
  // still be compared with the restored working directory.
  TearDown();
  EXPECT_FALSE(fs::exists(second));
  EXPECT_EQ(fs::current_path(), previous_);
  SetUp();  // for the fixture's own TearDown
}

TEST_F(FlowSheetTest, NewFlowsheetHasItsTerminatorsAndDefaults) {
  auto fs = testflowsheet::newSheet();
  EXPECT_EQ(childTags(*fs), (std::vector<std::string>{"sink", "source"}));
  EXPECT_EQ(fs->category(), Orvan::Utility::Category::flowsheet);
  // With sequentialOverride at 0, TestSheet::sequential() passes the question on to FlowSheet, so
  // this 5 is the flowsheet's own default.
  EXPECT_EQ(fs->sequential(), 5);
  EXPECT_TRUE(fs->supportsSimultaneous());
  EXPECT_EQ(fs->NITER.value, -1);
  EXPECT_EQ(fs->maxNIn.value, 0);
  EXPECT_EQ(fs->maxNOut.value, 0);
  std::ostringstream printed;
  fs->enableAssignment.print(printed);
  EXPECT_EQ(printed.str(), "[]");
  fs->setMinSequential(12);
  EXPECT_EQ(fs->sequential(), 12);
  EXPECT_EQ(fs->tagof(), "FlowSheet/FS");
  // The two vertices are the source and sink terminators, which exist before any unit is added.
  EXPECT_EQ(fs->taskGraph().nodes(), 2u);
  // A flowsheet can itself be a unit of another. The inner one then reports its tag with the
  // parent's in front, "FS:INNER".
  fs->addUnit("TestSheet", unit("INNER"));
  EXPECT_EQ(dynamic_cast<FlowSheet&>(fs->at("INNER")).tagof(), "FlowSheet/FS:INNER");
}

TEST_F(FlowSheetTest, FeedsBecomeNumberedInletsAndProductsOutlets) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addStream("StreamVapor", stream("F1"), "source", "out", "M1", "in");
  fs->addStream("StreamVapor", stream("F2"), "source", "out", "M1", "in");
  fs->addStream("StreamVapor", stream("P"), "M1", "out", "sink", "in");
  // A bypass straight from source to sink counts on both sides: it is the third inlet (index 2)
  // and, after P, the second outlet (index 1).
  fs->addStream("StreamVapor", stream("BY"), "source", "out", "sink", "in");
  EXPECT_EQ(ends(*fs, "F1"), "source:out1 -> M1:in1");
  EXPECT_EQ(ends(*fs, "F2"), "source:out2 -> M1:in2");
  // Indexes start at 0 while port numbers start at 1, so the stream at "out1" of the source is
  // inlet 0.
  EXPECT_EQ(fs->inletTag(0), "F1");
  EXPECT_EQ(fs->inletTag(1), "F2");
  EXPECT_EQ(fs->inletConnection("F2"), 1);
  EXPECT_TRUE(fs->isInletConnection("F1"));
  EXPECT_FALSE(fs->isInletConnection("P"));
  EXPECT_EQ(fs->outletTag(0), "P");
  EXPECT_EQ(fs->outletConnection("BY"), 1);
  EXPECT_TRUE(fs->isInletConnection("BY"));
  EXPECT_TRUE(fs->isOutletConnection("BY"));
  // F1, F2 and BY make three inlets, P and BY two outlets.
  EXPECT_EQ(fs->maxNIn.value, 3);
  EXPECT_EQ(fs->maxNOut.value, 2);
  // With three inlets the valid indexes are 0 to 2, so 3 is the first one refused.
  EXPECT_NE(errorOf([&] { fs->inletTag(3); }).find("index is out of range"), std::string::npos);
  EXPECT_NE(errorOf([&] {
              fs->inletConnection("P");
            }).find("the supplied tag does not correspond to an inlet stream"),
            std::string::npos);
  EXPECT_NE(errorOf([&] {
              fs->outletConnection("F1");
            }).find("the supplied tag does not correspond to an outlet stream"),
            std::string::npos);
}

// Checks the translation from name to index by itself: the sheet has no streams, yet "in3" gives 3
// - 1 = 2, so the port need not exist.
TEST_F(FlowSheetTest, PortNamesToIndexes) {
  auto fs = testflowsheet::newSheet();
  EXPECT_EQ(fs->inletIdFromPort("in3"), 2);
  EXPECT_EQ(fs->outletIdFromPort("out12"), 11);
  // Two kinds of refusal are told apart. A wrong prefix or a missing number makes the name
  // invalid; a number part that is zero or not numeric makes the id invalid.
  const struct {
    const char* port;
    bool inlet;
    const char* message;
  } refusals[] = {
      {"in", true, "port name is invalid"},   {"out1", true, "port name is invalid"},
      {"in0", true, "port id is invalid"},    {"inx", true, "port id is invalid"},
      {"out", false, "port name is invalid"}, {"out0", false, "port id is invalid"},
  };
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.port);
    const std::string message =
        errorOf([&] { r.inlet ? fs->inletIdFromPort(r.port) : fs->outletIdFromPort(r.port); });
    EXPECT_NE(message.find(r.message), std::string::npos) << message;
  }
}

TEST_F(FlowSheetTest, ConnectionChecksChangeNothing) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addStream("StreamVapor", stream("F1"), "source", "out", "M1", "in");
  fs->addStream("StreamVapor", stream("F2"), "source", "out", "M1", "in");
  fs->addStream("StreamVapor", stream("P"), "M1", "out", "sink", "in");
  // Each call is stored as a function and run later inside errorOf(). In the first two cases the
  // port or the stream is taken: "in1" already holds F1, while "in7" is free but F1 is connected.
  const struct {
    const char* name;
    std::function<void()> call;
    const char* message;
  } cases[] = {
      {"port taken", [&] { fs->setInputConnection("in1", "F2"); }, "port in1 already connected"},
      {"stream connected", [&] { fs->setInputConnection("in7", "F1"); },
       "stream F1 already connected"},
      {"not from source", [&] { fs->setInputConnection("in7", "P"); },
       "stream P is not coming from source"},
      {"not to sink", [&] { fs->setOutputConnection("out7", "F1"); },
       "stream F1 is not going to sink"},
      {"self", [&] { fs->addStream("StreamVapor", stream("X"), "M1", "out", "M1", "in"); },
       "can not attach to self"},
      {"unknown vertex",
       [&] { fs->addStream("StreamVapor", stream("X"), "M1", "out", "NONE", "in"); },
       "NONE unknown vertex tag"},
      {"port taken at the unit",
       [&] { fs->addStream("StreamVapor", stream("X"), "source", "out", "M1", "in1"); },
       "already in use"},
  };
  const std::string before = dump(*fs);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string message = errorOf(c.call);
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    // The counts must stay at two feeds and one product: a refused request for port 7 may not
    // enlarge them.
    EXPECT_EQ(fs->maxNIn.value, 2);
    EXPECT_EQ(fs->maxNOut.value, 1);
    // A refused addStream() must also take back the stream it was about to add, or its tag would
    // remain in use.
    EXPECT_FALSE(fs->existsChild("X"));
    EXPECT_EQ(dump(*fs), before);
  }
  // False is the good answer here, as in the other tests that check a properly connected sheet.
  EXPECT_FALSE(fs->check());
}

TEST_F(FlowSheetTest, GraphDumpAndDotOfTheFlowsheet) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addStream("StreamVapor", stream("S1"), "source", "out", "M1", "in");
  fs->addStream("StreamVapor", stream("S2"), "source", "out", "M1", "in");
  const std::string text = dump(*fs);
  // Comparing rfind(..., 0) with 0 tests that the text starts with this passage, so the source
  // must be vertex 0 and list its streams in the order they were added.
  EXPECT_EQ(text.rfind("Vertex list:\n0 FS:source<Terminator>\n  in: \n  out: FS:S1(-> FS:M1) "
                       "FS:S2(-> FS:M1) \n",
                       0),
            0u)
      << text;
  EXPECT_NE(text.find("  in: FS:S1(FS:source -> ) FS:S2(FS:source -> ) \n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("Edge list:\n  FS:S1(FS:source,FS:M1)\n  FS:S2(FS:source,FS:M1)\n\n"),
            std::string::npos);
  // Offset two above a stream's id: the 32-bit difference.
  const uint32_t id = edge(*fs, "S1").id();
  // The URL is the stream's id less the offset: id - (id + 2) = -2, which wraps modulo 2^32 to
  // 4294967294. The file lands in the scratch working directory and goes away with it.
  fs->printDot("fs.dot", static_cast<int>(id + 2));
  std::ifstream in("fs.dot");
  std::stringstream dot;
  dot << in.rdbuf();
  EXPECT_NE(dot.str().find("  \"source\" -> \"M1\"[label=\"S1\", URL=\"4294967294\"];\n"),
            std::string::npos)
      << dot.str();
  EXPECT_NE(dot.str().find("[label=\"S2\""), std::string::npos);
  EXPECT_TRUE(fs->isDag());
}

TEST_F(FlowSheetTest, TearingReroutesTheStreamAndItsCopy) {
  auto fs = recycle();
  EXPECT_FALSE(fs->isDag());
  // Read before the cut, because tearing sends RECY to the sink and hands its old port on M1 to
  // the copy.
  const std::string recyPort = edge(*fs, "RECY").toPort.value;
  fs->addCut("RECY");
  EXPECT_TRUE(fs->isDag());
  // RECY gets "in2" at the sink because PROD holds "in1"; likewise the copy leaves the source at
  // "out2", after FEED.
  EXPECT_EQ(ends(*fs, "RECY"), "SEP:out2 -> sink:in2");
  EXPECT_EQ(ends(*fs, "RECYbis"), "source:out2 -> M1:" + recyPort);
  EXPECT_EQ(edge(*fs, "RECY").cutdest.value, "RECYbis");
  EXPECT_EQ(edge(*fs, "RECYbis").cutsource.value, "RECY");
  EXPECT_EQ(fs->at("RECYbis").description(), "RECY stream cut");
  EXPECT_EQ(fs->at("RECYbis").type(), fs->at("RECY").type());
  ASSERT_EQ(fs->cuts().count("RECY"), 1u);
  // Compares addresses: the cut's in() must be the copy held by the sheet, not RECY or another
  // stream with equal contents.
  EXPECT_EQ(fs->cuts().at("RECY")->in(), &dynamic_cast<Stream&>(fs->at("RECYbis")));
  // The tear registers no external connection.
  EXPECT_FALSE(fs->isInletConnection("RECYbis"));
  EXPECT_FALSE(fs->check());
}

TEST_F(FlowSheetTest, TearRefusalsChangeNothing) {
  auto fs = recycle();
  fs->addStream("StreamVapor", stream("LOOSE", ""), "source", "out", "sink", "in");
  // RECY is torn first so that the table can also try both halves of a tear: RECY now ends at the
  // sink and RECYbis starts at the source, so each is refused like an ordinary product or feed.
  fs->addCut("RECY");
  const struct {
    const char* tag;
    const char* message;
  } cases[] = {
      {"NONE", "stream NONE is not a child"},
      {"SEP", "SEP is not a stream"},
      {"FEED", "comes from source"},
      {"PROD", "goes to sink"},
      {"RECY", "goes to sink"},
      {"RECYbis", "comes from source"},
  };
  // Taken after the valid cut, so the comparisons show that the refused ones add nothing to it.
  const std::string before = dump(*fs);
  const auto children = childTags(*fs);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    const std::string message = errorOf([&] { fs->addCut(c.tag); });
    EXPECT_NE(message.find(c.message), std::string::npos) << message;
    EXPECT_EQ(dump(*fs), before);
    EXPECT_EQ(childTags(*fs), children);
  }
  // MIX is a stream of the sheet but has no cut, so it is refused for that reason and not as an
  // unknown tag.
  EXPECT_NE(errorOf([&] { fs->removeCut("MIX"); }).find("stream MIX is not torn"),
            std::string::npos);
  EXPECT_EQ(dump(*fs), before);
}

TEST_F(FlowSheetTest, ACopyTagInUseIsRefused) {
  auto fs = recycle();
  fs->addUnit("Mixer", unit("M2"));
  // The copy's tag is the stream's tag with "bis" appended. A stream elsewhere in the sheet
  // already holds the one that tearing MIX would need.
  fs->addStream("StreamVapor", stream("MIXbis"), "source", "out", "M2", "in");
  const std::string before = dump(*fs);
  EXPECT_NE(errorOf([&] { fs->addCut("MIX"); }).find("tag MIXbis is taken"), std::string::npos);
  EXPECT_EQ(dump(*fs), before);
  // The refusal must come before MIX is linked to a copy, or MIX would look torn with no cut
  // behind it.
  EXPECT_TRUE(edge(*fs, "MIX").cutdest.value.empty());
}

TEST_F(FlowSheetTest, RemovingACutUndoesIt) {
  auto fs = recycle();
  const std::string before = ends(*fs, "RECY");
  fs->addCut("RECY");
  fs->removeCut("RECY");
  EXPECT_EQ(ends(*fs, "RECY"), before);
  EXPECT_FALSE(fs->existsChild("RECYbis"));
  EXPECT_TRUE(edge(*fs, "RECY").cutdest.value.empty());
  EXPECT_TRUE(fs->cuts().empty());
  // With RECY back on M1 the recycle M1, MIX, SEP, RECY is closed again, so the graph has a cycle
  // as before the cut.
  EXPECT_FALSE(fs->isDag());
  EXPECT_FALSE(fs->check());
  EXPECT_NE(errorOf([&] { fs->removeCut("RECY"); }).find("stream RECY is not torn"),
            std::string::npos);
}

TEST_F(FlowSheetTest, TearingOneOfTwoParallelStreamsKeepsTheOther) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Separator", separator("SEP"));
  fs->addUnit("Mixer", unit("M2"));
  fs->addStream("StreamVapor", stream("FEED"), "source", "out", "SEP", "in");
  fs->addStream("StreamVapor", stream("A", ""), "SEP", "out1", "M2", "in");
  fs->addStream("StreamVapor", stream("B", ""), "SEP", "out2", "M2", "in");
  // A and B join the same two vertices, so the graph edge to reroute has to be found by the
  // stream's tag; going by its end vertices could take A instead.
  fs->addCut("B");
  EXPECT_TRUE(fs->taskGraph().hasEdge("A"));
  EXPECT_EQ(ends(*fs, "A"), "SEP:out1 -> M2:in1");
  EXPECT_EQ(fs->at("Bbis").description(), "B stream cut");
  EXPECT_FALSE(fs->check());
}

TEST_F(FlowSheetTest, EmptyDescriptionGivesTheCopyTheDescriptionCut) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addUnit("Mixer", unit("M2"));
  // Defaults is built directly because the stream() helper replaces an empty description with the
  // tag and " stream".
  fs->addStream("StreamVapor", Defaults("S", ""), "M1", "out", "M2", "in");
  fs->addCut("S");
  EXPECT_EQ(fs->at("Sbis").description(), "cut");
}

TEST_F(FlowSheetTest, StoredAndRestoredWithItsCutsEqualsTheOriginal) {
  auto fs = recycle();
  // Added before the cut, so SIDE takes the source's "out2" and the copy of RECY comes after it.
  fs->addStream("StreamVapor", stream("SIDE"), "source", "out", "sink", "in");
  fs->addCut("RECY");
  MemoryPersistency store;
  const uint32_t id = fs->insert(&store);
  // Passing the stored id and the store makes the factory build the sheet from its saved rows. The
  // unique_ptr owns the result; back is just a typed view of it.
  std::unique_ptr<Node> node(
      NodeFactory().create("TestSheet", Defaults(), id, &store, nullptr, nullptr));
  auto* back = dynamic_cast<TestSheet*>(node.get());
  ASSERT_NE(back, nullptr);
  // Construction restores the children and their connections but not the cuts; those need a call
  // to restoreCuts().
  EXPECT_TRUE(back->cuts().empty());
  back->restoreCuts();
  // The second call checks that restoring again neither fails nor doubles the cut.
  back->restoreCuts();
  EXPECT_EQ(back->cuts().size(), 1u);
  // The restored cut must point into the restored sheet, not at the copy in the sheet that was
  // stored.
  EXPECT_EQ(back->cuts().at("RECY")->in(), &dynamic_cast<Stream&>(back->at("RECYbis")));
  EXPECT_TRUE(*back == *fs);
  // The graph is rebuilt in the order of the children's tags, with the same connections.
  EXPECT_EQ(back->taskGraph().nodes(), fs->taskGraph().nodes());
  EXPECT_EQ(back->taskGraph().arcs(), fs->taskGraph().arcs());
  for (const char* s : {"FEED", "MIX", "PROD", "RECY", "RECYbis", "SIDE"})
    EXPECT_EQ(ends(*back, s), ends(*fs, s));
  EXPECT_EQ(back->maxNIn.value, fs->maxNIn.value);
  EXPECT_EQ(back->maxNOut.value, fs->maxNOut.value);
  // The second feed left the source at "out2": it is inlet "in2" again.
  EXPECT_EQ(back->inletTag(1), "SIDE");
  EXPECT_EQ(back->inletConnection("SIDE"), 1);
  EXPECT_FALSE(back->check());
  // The restored tear can be undone like a new one.
  back->removeCut("RECY");
  // The first 14 characters are "SEP:out2 -> M1", which leaves the port number on M1 out of the
  // comparison.
  EXPECT_EQ(ends(*back, "RECY").substr(0, 14), "SEP:out2 -> M1");
}

TEST_F(FlowSheetTest, RestoreRefusesAStoredPortTheSourceCannotHold) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit("Mixer", unit("M1"));
  fs->addStream("StreamVapor", stream("F"), "source", "out", "M1", "in");
  MemoryPersistency store;
  const uint32_t id = fs->insert(&store);
  // Binding by reference edits the rows inside the store itself. The one stream F leaves the
  // source at "out1", and that name becomes "x1", which does not fit the source's "out" ports.
  for (auto& [key, row] : store.state().tables["S"])
    if (row.tag == "fromPort" && row.text == "out1") row.text = "x1";
  // The refusal comes out of create(), while the sheet is being rebuilt, so no partly connected
  // flowsheet reaches the caller.
  const std::string message = errorOf([&] {
    std::unique_ptr<Node> node(
        NodeFactory().create("TestSheet", Defaults(), id, &store, nullptr, nullptr));
  });
  EXPECT_NE(message.find("Impossible to attach port x1 to Vertex source"), std::string::npos)
      << message;
}
