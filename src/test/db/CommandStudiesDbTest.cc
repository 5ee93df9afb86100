#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../../../subprojects/core/test/WellFormedXml.h"
#include "CommandLineFixture.h"
#include "orvan/core/Model.h"
#include "orvan/user/Handle.h"
#include "user/Case.h"
#include "user/Cases.h"

using kerneltesting::CommandLineFixture;
using kerneltesting::Outcome;
using kerneltesting::read;
using Orvan::User::Case;
using Orvan::User::Handle;

namespace {

const char* const sweepXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<sensitivity>
  <name>area</name>
  <type>Sensitivity</type>
  <id>1</id>
  <order>lexicographical</order>
  <timeout>0</timeout>
  <startinground>0</startinground>
  <controlled>
    <variable start="10" end="30" points="3" unit="m2" label="area">GM.A</variable>
  </controlled>
  <monitored>
    <variable unit="kmol/s" label="permeate">PERMEATE:Tphase.ndot</variable>
  </monitored>
</sensitivity>
)";

const char* const homotopyXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<homotopy>
  <type>Homotopy</type>
  <id>1</id>
  <points>3</points>
  <controlled>
    <variable start="20" end="30">GM.A</variable>
  </controlled>
</homotopy>
)";

std::size_t count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The study commands of the command line, run as a child process in a directory of their
// own that holds the definition files.
class CommandStudiesDb : public CommandLineFixture {
protected:
  CommandStudiesDb() : CommandLineFixture("orvan-kernel-cli-studies-") {}

  void write(const char* name, const std::string& text) {
    std::ofstream(directory_ / name) << text;
  }

  // A stored two-feed testbed (20 m2 after its set-up), calculated once.
  int calculatedTestbed() {
    int error = 1;
    testing::internal::CaptureStdout();
    const Handle h = Orvan::User::createCase("Test2", "cli study", "", {}, {}, error);
    {
      Case c{h};
      EXPECT_EQ(c.calculateSync(), 0);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, 0);
    return h.id();
  }

  double stored(int id, const std::string& path, const std::string& unit) {
    Case c{Handle(id)};
    int error = 1;
    const double value = c.get(path, unit, error);
    EXPECT_EQ(error, 0) << path;
    return value;
  }

  std::filesystem::path results() const { return directory_ / "SensitivityResults.xml"; }
};

}  // namespace

TEST_F(CommandStudiesDb, SensitivityWritesTheRowsAndLeavesTheStore) {
  const int id = calculatedTestbed();
  const std::string word = std::to_string(id);
  write("SensitivityInput.xml", sweepXml);
  const Outcome o = probe({"sensitivity", word});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.id, word + "\n");
  const std::string text = read(results());
  EXPECT_EQ(wellformed::problems(text), "");
  EXPECT_EQ(count(text, "<result>"), 3u) << text;
  EXPECT_NE(text.find("<variable>30</variable>"), std::string::npos) << text;
  EXPECT_NEAR(stored(id, "GM.A", "m2"), 20.0, 1e-12);

  // An id that names no case: the invalid case's code, no results file.
  std::filesystem::remove(results());
  const Outcome missing = probe({"sensitivity", "999999"});
  EXPECT_EQ(missing.id, "-81\n");
  EXPECT_EQ(missing.status, 175);
  EXPECT_FALSE(std::filesystem::exists(results()));
}

TEST_F(CommandStudiesDb, HomotopyStoresTheEndValues) {
  const int id = calculatedTestbed();
  const double before = stored(id, "PERMEATE:Tphase.ndot", "kmol/s");
  write("Homotopy.xml", homotopyXml);
  const Outcome o = probe({"homotopy", std::to_string(id)});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.id, std::to_string(id) + "\n");
  EXPECT_NEAR(stored(id, "GM.A", "m2"), 30.0, 1e-12);
  EXPECT_GT(stored(id, "PERMEATE:Tphase.ndot", "kmol/s"), before);
}

// A homotopy that does not reach its end point fails with the case operation's code (-84)
// and names where it stopped. When no point converged the stored case is the one from
// before the study, without the failed point's errors; when some did, the stored case is
// the last of them with the stop recorded as its one error. The probe case records an
// error above 100 m2.
TEST_F(CommandStudiesDb, AHomotopyThatStopsShortFails) {
  struct Row {
    const char* what;
    int points;
    double start, end;
    double area;        // stored afterwards, m2
    const char* error;  // the message on standard error and, after a converged point, the
                        // stored case's one error
    bool stored;        // whether a converged point was stored
  };
  const Row rows[] = {
      {"its only point fails", 1, 200, 200, 5,
       "no point of the homotopy converged: point 0 of 1 recorded: area above 100 m2", false},
      {"every point fails", 3, 150, 300, 5,
       "no point of the homotopy converged: point 0 of 3 recorded: area above 100 m2", false},
      {"the second of three fails", 3, 50, 250, 50,
       "homotopy stopped at point 0: point 1 of 3 recorded: area above 100 m2", true},
      {"the third of four fails", 4, 40, 190, 90,
       "homotopy stopped at point 1: point 2 of 4 recorded: area above 100 m2", true},
  };
  int failed = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    int error = 1;
    testing::internal::CaptureStdout();
    const int id = Orvan::User::createCase(
                       R"({"type":"KernelProbeCase","tag":"moved","quantities":{"A":5}})", error)
                       .id();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(error, 0);
    std::ostringstream xml;
    xml << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<homotopy><type>Homotopy</type><id>1</id>"
        << "<points>" << r.points << "</points><controlled><variable start=\"" << r.start
        << "\" end=\"" << r.end << "\">A</variable></controlled></homotopy>\n";
    write("Homotopy.xml", xml.str());
    const Outcome o = probe({"homotopy", std::to_string(id)});
    Case stored{Handle(id)};
    ASSERT_TRUE(stored.isValid());
    EXPECT_NEAR(stored.get("A", "m2", error), r.area, 1e-12);
    EXPECT_EQ(o.id, "-84\n");
    EXPECT_EQ(o.status, 172);
    EXPECT_NE(o.err.find(r.error), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("kernel: error -84: "), std::string::npos) << o.err;
    EXPECT_TRUE(stored.model()->warnings.value.empty());
    if (r.stored) {
      EXPECT_EQ(stored.model()->errors.value, std::vector<std::string>{r.error});
      EXPECT_GT(stored.getInteger("nCalculations", error), 0);
    } else {
      EXPECT_TRUE(stored.model()->errors.value.empty());
      // Never calculated: the creation state.
      EXPECT_EQ(stored.getInteger("nCalculations", error), 0);
    }
    failed += o.id == "-84\n";
  }
  EXPECT_EQ(failed, 4);
}

// A plant's homotopy that stops short stores its stop as the case's error, on both
// surfaces: the biogas upgrading plant from 250 to 20000 m2 in 5 points converges at 250 m2
// and fails at 5187.5 m2, where the membranes leave no gas; the stop's message is longer
// than a short text column would keep.
TEST_F(CommandStudiesDb, APlantsHomotopyStopIsItsStoredError) {
  const char* const stop = "homotopy stopped at point 0: point 1 of 5 recorded: ";
  const char* const why = "no gas is left after the membranes at A = 5187.5 m^2";
  auto upgrading = [] {
    int error = 1;
    testing::internal::CaptureStdout();
    const int id = Orvan::User::createCase("Upgrading", "stop", "", {}, {}, error).id();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, 0);
    return id;
  };
  auto storedError = [](int id) {
    Case stored{Handle(id)};
    EXPECT_TRUE(stored.isValid());
    int error = 1;
    EXPECT_NEAR(stored.get("A", "m2", error), 250.0, 1e-12);  // the converged point
    EXPECT_GT(stored.getInteger("nCalculations", error), 0);
    return stored.model()->errors.value;
  };
  // The command line.
  const int byKernel = upgrading();
  write("Homotopy.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<homotopy><type>Homotopy</type><id>1</id><points>5</points>
<controlled><variable start="250" end="20000">A</variable></controlled></homotopy>
)");
  const Outcome o = probe({"homotopy", std::to_string(byKernel)});
  EXPECT_EQ(o.id, "-84\n");
  EXPECT_NE(o.err.find(stop), std::string::npos) << o.err;
  const std::vector<std::string> kernelErrors = storedError(byKernel);
  ASSERT_EQ(kernelErrors.size(), 1u);
  EXPECT_EQ(kernelErrors[0].rfind(stop, 0), 0u) << kernelErrors[0];
  EXPECT_NE(kernelErrors[0].find(why), std::string::npos) << kernelErrors[0];
  EXPECT_GT(kernelErrors[0].size(), 255u);
  // The user API, with the same definition as JSON.
  const int byApi = upgrading();
  {
    Case c{Handle(byApi)};
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int code = c.homotopySync(
        R"({"type":"Homotopy","id":1,"points":5,"controlled":[{"variable":"A","start":250,"end":20000}]})");
    const std::string err = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, -84);
    EXPECT_NE(err.find(stop), std::string::npos) << err;
  }
  EXPECT_EQ(storedError(byApi), kernelErrors);
}

// A sensitivity study whose every round records errors has no result: -84 with the last
// failed round named, and the stored case unchanged (a study with converged rounds is
// SweepWritesResultsAndLeavesTheCase). A grid outside the range its variable publishes runs
// no round at all and names the variable and the range.
TEST_F(CommandStudiesDb, ASensitivityWhoseEveryRoundFailsFails) {
  const int id = calculatedTestbed();
  struct Row {
    const char* variable;
    const char* unit;
    const char* grid;
    const char* said;
  };
  const Row rows[] = {
      {"PERMEATESWEEP.P", "Pa", R"(start="-3e5" end="-1e5")",
       "no round of the sensitivity converged: 3 of 3 failed; round 2 recorded: "},
      {"GM.A", "m2", R"(start="-30" end="-10")",
       R"(the value -30 m^2 of the variable path "GM.A" lies outside its range [0, inf))"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.variable);
    std::string xml = sweepXml;
    const std::string area = R"(<variable start="10" end="30" points="3" unit="m2" label="area">GM.A<)";
    ASSERT_NE(xml.find(area), std::string::npos);
    xml.replace(xml.find(area), area.size(),
                std::string("<variable ") + r.grid + R"( points="3" unit=")" + r.unit +
                    R"(" label="x">)" + r.variable + "<");
    write("SensitivityInput.xml", xml);
    const Outcome o = probe({"sensitivity", std::to_string(id)});
    EXPECT_EQ(o.id, "-84\n");
    EXPECT_EQ(o.status, 172);
    EXPECT_NE(o.err.find(r.said), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("kernel: error -84: "), std::string::npos) << o.err;
    EXPECT_NEAR(stored(id, "GM.A", "m2"), 20.0, 1e-12);
    EXPECT_NEAR(stored(id, "PERMEATESWEEP.P", "Pa"), 1.2e5, 1e-9);
  }
}

// A definition file that is missing or cannot be read, or holds a number that is none or a
// misspelt attribute: its message (the file, what was read and the text found), -92,
// nothing run and nothing written, whichever case the id names.
TEST_F(CommandStudiesDb, UnreadableDefinitionsRunNothing) {
  const int id = calculatedTestbed();
  const int rows = database_.rowsEverywhere();
  struct Row {
    const char* command;
    const char* file;
    std::string content;  // empty: no file
    const char* said;     // on standard error
  };
  auto sweep = [](const std::string& from, const std::string& to) {
    std::string xml = sweepXml;
    xml.replace(xml.find(from), from.size(), to);
    return xml;
  };
  auto homotopy = [](const std::string& from, const std::string& to) {
    std::string xml = homotopyXml;
    xml.replace(xml.find(from), from.size(), to);
    return xml;
  };
  const Row cases[] = {
      {"sensitivity", "SensitivityInput.xml", "", "error opening file SensitivityInput.xml"},
      {"sensitivity", "SensitivityInput.xml", "<?xml version=\"1.0\"?>\n<sensitivity><type>",
       "error opening tree"},
      {"sensitivity", "SensitivityInput.xml",
       "<?xml version=\"1.0\"?>\n<sensitivity><type>S</type><id>1</id></sensitivity>\n",
       "could not read order field"},
      {"sensitivity", "SensitivityInput.xml", sweep(R"(start="10")", R"(start="ten")"),
       R"(invalid XML input file SensitivityInput.xml, attribute start of controlled variable GM.A: "ten" is not a number)"},
      {"sensitivity", "SensitivityInput.xml", sweep(R"(points="3")", R"(points="3.7")"),
       R"(attribute points of controlled variable GM.A: "3.7" is not a whole number)"},
      {"sensitivity", "SensitivityInput.xml", sweep("<id>1</id>", "<id>1e1x</id>"),
       R"(SensitivityInput.xml, element id: "1e1x" is not a whole number)"},
      {"homotopy", "Homotopy.xml", "", "error opening file Homotopy.xml"},
      {"homotopy", "Homotopy.xml", "not xml at all", "error opening tree"},
      {"homotopy", "Homotopy.xml",
       "<?xml version=\"1.0\"?>\n<homotopy><type>H</type><id>1</id><controlled/></homotopy>\n",
       "could not read points field"},
      {"homotopy", "Homotopy.xml", homotopy(R"(end="30")", R"(end="10,5")"),
       R"(invalid XML input file Homotopy.xml, attribute end of controlled variable GM.A: "10,5" is not a number)"},
      {"homotopy", "Homotopy.xml", homotopy(R"(end="30")", R"(End="30")"),
       "Homotopy.xml, controlled variable GM.A: the attribute End is none it takes"},
  };
  for (const Row& r : cases) {
    SCOPED_TRACE(std::string(r.command) + " " + (r.content.empty() ? "(no file)" : r.content));
    std::filesystem::remove(directory_ / r.file);
    if (!r.content.empty()) write(r.file, r.content);
    for (const std::string& word : {std::to_string(id), std::string("999999")}) {
      const Outcome o = probe({r.command, word});
      EXPECT_EQ(o.id, "-92\n");
      EXPECT_EQ(o.status, 164);
      EXPECT_NE(o.err.find(r.said), std::string::npos) << o.err;
      EXPECT_FALSE(std::filesystem::exists(results()));
    }
  }
  EXPECT_EQ(database_.rowsEverywhere(), rows);
  EXPECT_NEAR(stored(id, "GM.A", "m2"), 20.0, 1e-12);
}

// A study that fails inside its first round (a monitored variable the model lacks): the
// case's -84, and the results file is not rewritten from the (empty) rows.
TEST_F(CommandStudiesDb, AFailedSensitivityKeepsTheResultsFile) {
  const int id = calculatedTestbed();
  std::string definition = sweepXml;
  definition.replace(definition.find("PERMEATE:Tphase.ndot"), 20, "PERMEATE:Tphase.none");
  write("SensitivityInput.xml", definition);
  write("SensitivityResults.xml", "earlier results\n");
  const Outcome o = probe({"sensitivity", std::to_string(id)});
  EXPECT_EQ(o.id, "-84\n");
  EXPECT_EQ(o.status, 172);
  EXPECT_NE(o.err.find("sensitivitySync"), std::string::npos) << o.err;
  EXPECT_EQ(read(results()), "earlier results\n");
  EXPECT_NEAR(stored(id, "GM.A", "m2"), 20.0, 1e-12);
}

// A link planted at the results file's name, pointing outside the working folder: the
// study's rounds and the command replace it, and the file outside keeps its text.
TEST_F(CommandStudiesDb, ALinkAtTheResultsFileIsReplacedNotFollowed) {
  namespace fs = std::filesystem;
  const int id = calculatedTestbed();
  const fs::path victim = victimOutside();
  fs::create_symlink(victim, results());
  write("SensitivityInput.xml", sweepXml);
  const Outcome o = probe({"sensitivity", std::to_string(id)});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_FALSE(fs::is_symlink(results()));
  EXPECT_EQ(count(read(results()), "<result>"), 3u);
  EXPECT_EQ(read(victim), "keep me");
}
