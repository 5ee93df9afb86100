#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../../../subprojects/core/test/WellFormedXml.h"
#include "../CommandLineUsage.h"
#include "CommandLineFixture.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/user/Handle.h"
#include "user/Case.h"

using kerneltesting::CommandLineFixture;
using kerneltesting::Outcome;
using kerneltesting::read;
using kerneltesting::usageTail;
using Orvan::User::Case;
using Orvan::User::Handle;

namespace {

// Runs a program of the command line as a child process in its own working directory.
class CommandLineDb : public CommandLineFixture {
protected:
  CommandLineDb() : CommandLineFixture("orvan-kernel-cli-") {}

  int newCase(const std::vector<std::string>& words) {
    const Outcome o = probe(words);
    EXPECT_EQ(o.status, 0) << o.err;
    return std::stoi(o.id);
  }
};

}  // namespace

TEST_F(CommandLineDb, TheUsageTextByteForByte) {
  const Outcome o = run(KERNEL_PROGRAM, {});
  EXPECT_EQ(o.err,
            std::string("Incorrect command line parameters: ") + KERNEL_PROGRAM + "\n" + usageTail);
  EXPECT_EQ(o.id, "-1\n");
  EXPECT_EQ(o.status, 255);

  const Outcome word = run(KERNEL_PROGRAM, {"remove", "abc"});
  EXPECT_EQ(word.err, std::string("Incorrect command line parameters: ") + KERNEL_PROGRAM +
                          " remove abc\n" + usageTail);
  EXPECT_EQ(word.status, 255);
}

TEST_F(CommandLineDb, TheListings) {
  Outcome o = run(KERNEL_PROGRAM, {"types"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.id, "0\n");
  // After the banner; the program's start-up registers in the same order as this one's.
  EXPECT_NE(o.out.find("\n{\"types\":[{\"name\":\"" + NodeFactory::types().front().name + "\""),
            std::string::npos)
      << o.out;
  EXPECT_EQ(o.out.back(), '\n');
  o = run(KERNEL_PROGRAM, {"enumerators"});
  EXPECT_EQ(o.status, 0);
  EXPECT_NE(o.out.find("{\"enumerators\":["), std::string::npos) << o.out;
}

TEST_F(CommandLineDb, AMissingConfigurationFile) {
  const Outcome o = probe({"purge"});
  EXPECT_EQ(o.status, 0);
  const Outcome missing = run(KERNEL_PROBE, {"calculate", "1"}, "/nonexistent/orvan.conf");
  EXPECT_EQ(missing.err, "Can not open configuration file: [/nonexistent/orvan.conf]\n");
  EXPECT_EQ(missing.id, "-200\n");
  EXPECT_EQ(missing.status, 56);
}

// New, then calculate twice: the id, the spreadsheet content and the stored results.
TEST_F(CommandLineDb, NewThenCalculate) {
  const int id = newCase({"new", "KernelProbeCase", "cli", "from the command line",
                          R"({"stringOptions":{"mode":"cli"},"quantities":{"A":4}})"});
  const Handle h(id);
  ASSERT_TRUE(h.isValid());
  EXPECT_EQ(h.tag(), "cli");
  EXPECT_EQ(h.description(), "from the command line");

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const Outcome o = probe({"calculate", std::to_string(id)});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.id, std::to_string(id) + "\n");
    const std::string content = read(directory_ / "content.xml");
    EXPECT_EQ(wellformed::problems(content), "");
    Case c{Handle(id)};
    int error = 1;
    EXPECT_NEAR(c.get("ratio", error), 0.75, 1e-12);  // 3 kmol/s over 4 m2
    EXPECT_EQ(c.getString("mode", error), "cli");
    EXPECT_EQ(c.getInteger("nCalculations", error), round + 1);
  }

  // The check mode still writes the content; an id word selects by prefix.
  std::filesystem::remove(directory_ / "content.xml");
  const Outcome checked = probe({"calculatecheck", std::to_string(id)});
  EXPECT_EQ(checked.status, 0);
  EXPECT_TRUE(std::filesystem::exists(directory_ / "content.xml"));
  EXPECT_EQ(probe({"checkup", std::to_string(id)}).id, std::to_string(id) + "\n");
}

// Errors the calculation records are stored with the case and the code stays the id; one
// line on standard error names them, so that a script can tell. A converged case says
// nothing there.
TEST_F(CommandLineDb, ErrorsRecordedByTheCalculationStillSucceed) {
  const int id = newCase({"new", "KernelProbeCase", "big", "", R"({"quantities":{"A":500}})"});
  const Outcome o = probe({"calculate", std::to_string(id)});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.id, std::to_string(id) + "\n");
  EXPECT_TRUE(std::filesystem::exists(directory_ / "content.xml"));
  EXPECT_EQ(o.err, "kernel: case " + std::to_string(id) +
                       " calculated with 1 error recorded: area above 100 m2\n");

  const int fine = newCase({"new", "KernelProbeCase", "small", "", R"({"quantities":{"A":5}})"});
  const Outcome quiet = probe({"calculate", std::to_string(fine)});
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.id, std::to_string(fine) + "\n");
  EXPECT_EQ(quiet.err, "");
}

TEST_F(CommandLineDb, FailuresAndTheirCodes) {
  const int id = newCase({"new", "KernelProbeCase", "kept"});
  const int rows = database_.rowsEverywhere();
  struct Row {
    std::vector<std::string> words;
    int code;
  };
  const Row rows_[] = {
      {{"calculate", "999999"}, -81},             // names no case
      {{"remove", std::to_string(id + 1)}, -92},  // a part of a case
      {{"calculate", std::to_string(id + 1)}, -92},
      {{"check", std::to_string(id + 1)}, -92},
      {{"duplicate", std::to_string(id + 1)}, -92},
      {{"txt", std::to_string(id + 1)}, -92},
      {{"xml", std::to_string(id + 1), "."}, -92},
      {{"remove", "-5"}, -93},  // no such case: as duplicate says it
      {{"remove", "999999"}, -93},
      {{"new", "NoSuchType"}, -93},
      {{"new", "KernelProbePart"}, -93},  // not instantiable
      {{"new", "KernelProbeCase", "t", "d", "{\"quantities\":"}, -92},
      {{"new", "KernelProbeCase", "t", "d", R"({"stringOptions":{"mood":"x"}})"}, -92},
      {{"duplicate", std::to_string(id), "1/bad"}, -93},
      {{"duplicate", "999999"}, -93},
      // An option value no part takes: the caller's argument, refused at creation.
      {{"new", "Test2", "t", "d", R"({"stringOptions":{"typeT":"Mixer"}})"}, -92},
      {{"new", "Yelmask2010Fig2", "t", "d", R"({"stringOptions":{"typeT":"Membrane12Cstr"}})"},
       -92},
      // Texts longer than the case database keeps, refused by name before anything is stored.
      {{"new", "KernelProbeCase", std::string(51, 't')}, -92},
      {{"new", "KernelProbeCase", "t", std::string(256, 'd')}, -92},
      {{"duplicate", std::to_string(id), std::string(51, 't')}, -92},
  };
  for (const Row& r : rows_) {
    SCOPED_TRACE(r.words[0] + " " + (r.words.size() > 1 ? r.words[1] : ""));
    const Outcome o = probe(r.words);
    EXPECT_EQ(o.id, std::to_string(r.code) + "\n") << o.err;
    EXPECT_EQ(o.status, r.code & 0xff);
    EXPECT_FALSE(o.err.empty());
    EXPECT_EQ(database_.rowsEverywhere(), rows);
  }
  EXPECT_FALSE(std::filesystem::exists(directory_ / "content.xml"));
}

// Kernels calculating one case at once run one after the other, each from what the one
// before stored: every run succeeds and every run is counted.
TEST_F(CommandLineDb, ConcurrentCalculationsOfOneCaseLoseNothing) {
  const int id = newCase({"new", "KernelProbeCase", "busy"});
  constexpr int kernels = 8;
  std::string command = "cd " + kerneltesting::quoted(directory_.string()) +
                        " && export ORVAN_PROBE_CONFIG=" + kerneltesting::quoted(configuration()) +
                        ";";
  for (int k = 0; k < kernels; ++k) {
    const std::string run = "run" + std::to_string(k);
    command += " mkdir " + run + "; (cd " + run + " && exec " +
               kerneltesting::quoted(KERNEL_PROBE) + " calculate " + std::to_string(id) +
               " > out.txt 2> err.txt) &";
  }
  command += " wait";
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (int k = 0; k < kernels; ++k) {
    const std::filesystem::path run = directory_ / ("run" + std::to_string(k));
    EXPECT_EQ(read(run / "id.txt"), std::to_string(id) + "\n") << read(run / "err.txt");
  }
  Case c{Handle(id)};
  int error = 1;
  EXPECT_EQ(c.getInteger("nCalculations", error), kernels);
}

// A second kernel on a case that a first one holds (here the test, holding the lock as a
// hung kernel would) says once that it waits, then runs when the first one ends.
TEST_F(CommandLineDb, AKernelThatWaitsForItsCaseSaysSo) {
  const int id = newCase({"new", "KernelProbeCase", "held"});
  std::filesystem::remove(directory_ / "id.txt");
  std::unique_ptr<PersistencyPostgres> first = database_.store();
  first->lockCase(id);
  const std::string command = "cd " + kerneltesting::quoted(directory_.string()) +
                              " && ORVAN_PROBE_CONFIG=" + kerneltesting::quoted(configuration()) +
                              " " + kerneltesting::quoted(KERNEL_PROBE) + " calculate " +
                              std::to_string(id) + " > out.txt 2> err.txt &";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string waiting =
      "Waiting for case " + std::to_string(id) + ": another kernel holds it";
  auto until = [](const std::function<bool()>& done) {
    for (int i = 0; i < 600 && !done(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return done();
  };
  EXPECT_TRUE(until([&] {
    return read(directory_ / "out.txt").find(waiting) != std::string::npos;
  })) << read(directory_ / "out.txt");
  EXPECT_EQ(read(directory_ / "id.txt"), "");  // still waiting
  first.reset();                               // the first kernel ends
  EXPECT_TRUE(until([&] { return read(directory_ / "id.txt") == std::to_string(id) + "\n"; }))
      << read(directory_ / "err.txt");
  const std::string out = read(directory_ / "out.txt");
  EXPECT_EQ(out.find(waiting), out.rfind(waiting)) << out;  // once
}

TEST_F(CommandLineDb, DuplicateRemoveAndPurge) {
  const int id = newCase({"new", "KernelProbeCase"});
  EXPECT_EQ(Handle(id).tag(), "KernelProbeCase");  // the type text by default

  Outcome o = probe({"duplicate", std::to_string(id)});
  ASSERT_EQ(o.status, 0) << o.err;
  const int copy = std::stoi(o.id);
  EXPECT_NE(copy, id);
  EXPECT_EQ(Handle(copy).tag(), "Test2<Membrane22Rtsc>");  // the default type's name

  o = probe({"duplicate", std::to_string(id), "second", "the second copy"});
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(Handle(std::stoi(o.id)).description(), "the second copy");

  o = probe({"remove", std::to_string(copy)});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.id, "0\n");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Handle(copy).isValid());
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(Handle(id).isValid());

  o = probe({"purge"});
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.id, "0\n");
  EXPECT_EQ(database_.rowsEverywhere(), 0);
}

// The graphs a calculation writes are the case's own: a plant's units, not those of the
// last nested flowsheet it scheduled (its membrane module's stages, a compressor stage).
TEST_F(CommandLineDb, TheCalculationsGraphsAreThePlants) {
  const int id = newCase({"new", "Yelmask2010Fig2", "graphs"});
  const Outcome o = probe({"calculate", std::to_string(id)});
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string dot = read(directory_ / "cpMisf.dot");
  const std::string colours = read(directory_ / "start4.dot");
  for (const char* unit : {"COMPR", "GMA", "GMB", "MIX"}) {
    SCOPED_TRACE(unit);
    EXPECT_NE(dot.find("  \"" + std::string(unit) + "\" [URL="), std::string::npos) << dot;
    EXPECT_NE(colours.find("  \"" + std::string(unit) + "\" [style=filled"), std::string::npos)
        << colours;
  }
  EXPECT_EQ(dot.find("\"GM1\""), std::string::npos) << dot;   // a stage of a module
  EXPECT_EQ(dot.find("\"S[0]\""), std::string::npos) << dot;  // a stage of the train
  // One task per unit of the plant, the terminals included: six.
  const std::string chart = read(directory_ / "tasks4.svg");
  std::size_t tasks = 0;
  for (std::size_t at = chart.find("<g id=\"task"); at != std::string::npos;
       at = chart.find("<g id=\"task", at + 1))
    ++tasks;
  EXPECT_EQ(tasks, 6u) << chart;
}

// Both testbeds end to end: "new" stores the case with its drawings ("new" alone the
// kernel's default case, tagged with its type), "calculate" writes well-formed spreadsheet
// content and stores a recovery equal to the quotient of the stored streams (the sweep
// counted with the feed); a second run gives the same.
TEST_F(CommandLineDb, TestbedsNewThenCalculate) {
  struct Row {
    std::vector<std::string> words;
    const char* type;
    const char* tag;
    bool sweep;
  };
  const Row rows[] = {{{"new", "Test<Membrane12Rtsc>"}, "Test", "Test<Membrane12Rtsc>", false},
                      {{"new"}, "Test2", "Test2<Membrane22Rtsc>", true}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tag);
    const int id = newCase(r.words);
    const Handle h(id);
    EXPECT_EQ(h.type(), r.type);
    EXPECT_EQ(h.tag(), r.tag);
    EXPECT_TRUE(std::filesystem::exists(directory_ / (std::to_string(id) + ".svg")));

    std::vector<double> recovery;
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      const Outcome o = probe({"calculate", std::to_string(id)});
      ASSERT_EQ(o.status, 0) << o.err;
      EXPECT_EQ(o.id, std::to_string(id) + "\n");
      const std::string content = read(directory_ / "content.xml");
      EXPECT_EQ(wellformed::problems(content), "");
      EXPECT_NE(content.find("RETENTATE"), std::string::npos);
      Case c{Handle(id)};
      ASSERT_TRUE(c.isValid());
      int error = 1;
      for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const std::string k = "[" + std::to_string(i) + "]";
        const double rec = c.get("recovery" + k, error);
        const double retentate = c.get("RETENTATE:Tphase.ndotcomps" + k, error);
        double fed = c.get("FEED:Tphase.ndotcomps" + k, error);
        if (r.sweep) fed += c.get("PERMEATESWEEP:Tphase.ndotcomps" + k, error);
        EXPECT_EQ(error, 0);
        EXPECT_NEAR(rec, retentate / fed, 1e-12 * std::fabs(rec));
        EXPECT_GT(rec, 0.0);
        EXPECT_LT(rec, 1.0);
        if (round == 0)
          recovery.push_back(rec);
        else
          EXPECT_NEAR(rec, recovery[static_cast<std::size_t>(i)], 1e-9 * rec);
      }
    }
  }
}

// A type option that names no membrane of the testbed's kind is refused with the values
// it takes: nothing stored.
TEST_F(CommandLineDb, ATestbedInsideATestbedIsRefused) {
  const Outcome o = probe({"new", "Test", "nested", "", R"({"stringOptions":{"typeT":"Test"}})"});
  EXPECT_EQ(o.id, "-92\n");
  EXPECT_NE(o.err.find(R"(string option "typeT" = "Test" is not a value Test takes: )"
                       R"("Membrane12Rtsc", "Membrane12Cstr", )"),
            std::string::npos)
      << o.err;
  EXPECT_EQ(database_.rowsEverywhere(), 0);
}

// Links planted at the names the kernel chooses itself ("id.txt", the drawings "<id>.svg"
// of a new case, "content.xml"), all pointing at one file outside the working folder:
// each is replaced by the kernel's file and the file outside keeps its text.
TEST_F(CommandLineDb, LinksAtTheKernelsOwnFileNamesAreReplacedNotFollowed) {
  namespace fs = std::filesystem;
  const fs::path victim = victimOutside();

  // The first case shows where the next one's ids begin; its drawings are left in place.
  const int first = newCase({"new", "KernelProbeCase", "first", ""});
  for (int id = first + 1; id <= first + 40; ++id) {
    const fs::path name = directory_ / (std::to_string(id) + ".svg");
    if (!fs::exists(fs::symlink_status(name))) fs::create_symlink(victim, name);
  }
  fs::remove(directory_ / "id.txt");
  fs::create_symlink(victim, directory_ / "id.txt");
  fs::create_symlink(victim, directory_ / "content.xml");

  const int id = newCase({"new", "KernelProbeCase", "second", ""});
  ASSERT_GT(id, first);
  ASSERT_LE(id, first + 40);
  const fs::path drawing = directory_ / (std::to_string(id) + ".svg");
  EXPECT_FALSE(fs::is_symlink(drawing));
  EXPECT_EQ(wellformed::problems(read(drawing)), "");
  EXPECT_FALSE(fs::is_symlink(directory_ / "id.txt"));

  const Outcome o = probe({"calculate", std::to_string(id)});
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.id, std::to_string(id) + "\n");
  EXPECT_FALSE(fs::is_symlink(directory_ / "content.xml"));
  EXPECT_EQ(wellformed::problems(read(directory_ / "content.xml")), "");
  EXPECT_EQ(read(victim), "keep me");
}
