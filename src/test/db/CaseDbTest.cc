#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>

#include "../../../subprojects/core/test/WellFormedXml.h"
#include "KernelDb.h"
#include "orvan/core/Model.h"
#include "orvan/user/Handle.h"
#include "orvan/user/KernelInformation.h"
#include "orvan/utility/Diagnostic.h"
#include "user/Case.h"
#include "user/Cases.h"

using Orvan::User::Case;
using Orvan::User::Handle;

namespace {

class CaseDb : public KernelDb {
protected:
  // A stored probe case with the given area.
  int create(double area) {
    int error = 1;
    testing::internal::CaptureStdout();
    const Handle h =
        Orvan::User::createCase(R"({"type":"KernelProbeCase","tag":"probe","quantities":{"A":)" +
                                    std::to_string(area) + "}}",
                                error);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, 0);
    return h.id();
  }

  double stored(int id, const std::string& path) {
    Case c{Handle(id)};
    int error = 1;
    const double value = c.get(path, error);
    EXPECT_EQ(error, 0) << path;
    return value;
  }

  std::string file(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path directory_ =
      std::filesystem::temp_directory_path() / ("orvan-kernel-case-" + std::to_string(getpid()));
};

}  // namespace

TEST_F(CaseDb, AnInvalidCaseAnswersInvalidAndTouchesNothing) {
  Case c{Handle()};
  EXPECT_FALSE(c.isValid());
  EXPECT_EQ(c.model(), nullptr);
  EXPECT_EQ(c.calculateSync(), -81);
  EXPECT_EQ(c.check(), -81);
  int error = 0;
  EXPECT_EQ(c.get("A", error), 0.0);
  EXPECT_EQ(error, -81);
  EXPECT_EQ(c.getString("mode", error), "");
  EXPECT_EQ(error, -81);
  EXPECT_EQ(c.setTag("x"), -81);
  EXPECT_EQ(c.exportOds((directory_ / "never.xml").string()), -81);
  EXPECT_FALSE(std::filesystem::exists(directory_ / "never.xml"));
  EXPECT_EQ(c.setTest(), 0);
  EXPECT_EQ(c.setCheck(), 0);
  EXPECT_EQ(database_.rowsEverywhere(), 0);

  // An id that names nothing: a message naming it, then an invalid case.
  testing::internal::CaptureStderr();
  Case missing{Handle(4711)};
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no case 4711\n"), std::string::npos);
  EXPECT_EQ(missing.calculateSync(), -81);
}

TEST_F(CaseDb, ResultCodesAndTheAsynchronousEntries) {
  // The case's texts are the module's, code for code (the texts themselves are held by
  // the user module's test); its own codes have texts of their own.
  for (int code = -300; code <= 10; ++code)
    EXPECT_EQ(Case::errorMessage(code), Orvan::User::errorMessage(code)) << code;
  for (int code : {Case::ERROR_OK, Case::ERROR_INVALID, Case::ERROR_COMMUNICATION,
                   Case::ERROR_ARGUMENT, Case::ERROR_SERVER, Case::ERROR_FILE})
    EXPECT_NE(Case::errorMessage(code), "unknown error") << code;
  Case c{Handle(create(1.0))};
  ASSERT_TRUE(c.isValid());
  EXPECT_EQ(c.calculate(), -81);
  EXPECT_EQ(c.abort(), -81);
  Orvan::User::CallBack callBack("finish");
  c.setCalculateFinishCallBack(&callBack);
  c.setHomotopyRunningCallBack(nullptr);
  testing::internal::CaptureStdout();
  callBack.run("done");
  { Orvan::User::CallBack other("other"); }
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "CallBack::run() finish: done\nCallBack::~CallBack()\n");
}

TEST_F(CaseDb, RestoringInitialisesTheModel) {
  Case c{Handle(create(1.0))};
  ASSERT_TRUE(c.isValid());
  auto* probe = dynamic_cast<ProbeCase*>(c.model());
  ASSERT_NE(probe, nullptr);
  EXPECT_EQ(probe->nonPersistentsInitialised, 1);
  EXPECT_EQ(probe->tag(), "probe");
}

// A restore that fails (a stored type that is not registered) gives an invalid case with
// the message, never an exception.
TEST_F(CaseDb, AFailedRestoreGivesAnInvalidCase) {
  const int id = create(1.0);
  const Handle read(id);
  const Handle wrongType(id, read.toString(), "NoSuchType", "probe", "", 0, 0);
  testing::internal::CaptureStderr();
  Case c{wrongType};
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(c.isValid());
  EXPECT_NE(message.find("Called from function: Orvan::User::Case::Case"), std::string::npos)
      << message;
  // A stored part is no case: calculated as one, it would be written back into its case.
  const Handle part(id + 1);
  ASSERT_TRUE(part.isValid());
  testing::internal::CaptureStderr();
  Case p{part};
  const std::string refusal = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(p.isValid());
  EXPECT_NE(refusal.find("object " + std::to_string(id + 1) + " is not a case but a part of case " +
                         std::to_string(id)),
            std::string::npos)
      << refusal;
}

// Two cases opened from one stored state: the first write-back lands, the second would bury
// it and is refused, with the store as the first left it; a case's own write-backs follow
// each other.
TEST_F(CaseDb, AWriteBackOverAnotherWritersIsRefused) {
  const int id = create(2.0);
  Case first{Handle(id)};
  Case second{Handle(id)};
  testing::internal::CaptureStdout();
  EXPECT_EQ(first.calculateSync(), 0);
  testing::internal::CaptureStderr();
  EXPECT_EQ(second.calculateSync(), -84);
  EXPECT_EQ(second.setTag("late"), -84);
  EXPECT_EQ(second.model()->tag(), "probe");
  const std::string refusals = testing::internal::GetCapturedStderr();
  EXPECT_NE(refusals.find("case " + std::to_string(id) +
                          " was changed by another writer since it was read: nothing written"),
            std::string::npos)
      << refusals;
  EXPECT_EQ(first.calculateSync(), 0);
  EXPECT_EQ(first.setTag("renamed"), 0);
  EXPECT_EQ(first.calculateSync(), 0);
  testing::internal::GetCapturedStdout();
  int error = 1;
  EXPECT_EQ(Case{Handle(id)}.getInteger("nCalculations", error), 3);
  EXPECT_EQ(Handle(id).tag(), "renamed");
}

TEST_F(CaseDb, VariablesByPathAndUnit) {
  Case c{Handle(create(2.0))};
  int error = 1;
  EXPECT_DOUBLE_EQ(c.get("A", error), 2.0);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(c.get("PART.flow", "kmol/s", error), 3.0, 1e-12);
  EXPECT_EQ(error, 0);
  EXPECT_NEAR(c.get("A", "m2", error), 2.0, 1e-12);
  EXPECT_EQ(c.getString("mode", error), "plain");
  EXPECT_EQ(c.getInteger("nCalculations", error), 0);
  EXPECT_EQ(error, 0);

  struct Row {
    const char* path;
    const char* unit;  // null: SI
  };
  const Row failing[] = {
      {"nosuch", nullptr}, {"PART.nosuch", nullptr}, {"A", "K"}, {"A", "nounit"}};
  for (const Row& r : failing) {
    SCOPED_TRACE(r.path);
    testing::internal::CaptureStderr();
    error = 0;
    const double v = r.unit ? c.get(r.path, r.unit, error) : c.get(r.path, error);
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_EQ(v, 0.0);
    EXPECT_EQ(error, -84);
    EXPECT_NE(message.find("Called from function: Orvan::User::Case::get"), std::string::npos)
        << message;
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(c.getString("A", error), "");
  EXPECT_EQ(error, -84);
  EXPECT_EQ(c.getInteger("mode", error), 0);
  EXPECT_EQ(error, -84);
  testing::internal::GetCapturedStderr();
}

// Worked example: 3 kmol/s through 2 m2 gives 1.5 kmol/(s m2), written back to the store.
TEST_F(CaseDb, CalculationWritesTheResultsBack) {
  const int id = create(2.0);
  EXPECT_EQ(stored(id, "ratio"), 0.0);
  {
    Case c{Handle(id)};
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.calculateSync(), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Computation complete with 0 errors and 0 warnings"), std::string::npos)
        << log;
    EXPECT_NE(log.find("Updated results to persistent storage"), std::string::npos);
  }
  EXPECT_NEAR(stored(id, "ratio"), 1.5, 1e-12);
  Case again{Handle(id)};
  int error = 1;
  EXPECT_EQ(again.getInteger("nCalculations", error), 1);
}

// Errors recorded by the calculation do not fail it: 0, and the results are stored.
TEST_F(CaseDb, RecordedErrorsStillSucceed) {
  const int id = create(200.0);
  Case c{Handle(id)};
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.calculateSync(), 0);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_NE(log.find("Computation complete with 1 errors"), std::string::npos) << log;
  EXPECT_NEAR(stored(id, "ratio"), 3.0 / 200.0, 1e-15);
}

// A thrown error gives -84 and writes nothing back.
TEST_F(CaseDb, AThrownErrorWritesNothing) {
  const int id = create(-1.0);
  Case c{Handle(id)};
  testing::internal::CaptureStderr();
  EXPECT_EQ(c.calculateSync(), -84);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("negative area"), std::string::npos);
  EXPECT_NE(message.find("Called from function: Orvan::User::Case::calculateSync"),
            std::string::npos)
      << message;
  int error = 1;
  EXPECT_EQ(Case{Handle(id)}.getInteger("nCalculations", error), 0);
}

// check recalculates loudly and stores nothing; the verbosity comes back, also after a
// failure.
TEST_F(CaseDb, CheckRecalculatesWithoutStoring) {
  const int id = create(2.0);
  const int before = verbosityGlobal;
  Case c{Handle(id)};
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.check(), 0);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(verbosityGlobal, before);
  // The check's lines are headed by the operation the caller ran.
  EXPECT_NE(log.find("Orvan::User::Case::check * " + std::string(80, '=') + "\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Orvan::User::Case::check * " + std::string(80, '-') + "\n"),
            std::string::npos)
      << log;
  int error = 1;
  EXPECT_NEAR(c.get("ratio", error), 1.5, 1e-12);
  EXPECT_EQ(stored(id, "ratio"), 0.0);

  Case failing{Handle(create(-1.0))};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  EXPECT_EQ(failing.check(), -84);
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(verbosityGlobal, before);
}

// Both flags at verbosity 0: the lines in their order.
TEST_F(CaseDb, TestAndCheckModesOfTheCalculation) {
  Case c{Handle(create(2.0))};
  c.setTest();
  c.setCheck();
  const int before = verbosityGlobal;
  verbosityGlobal = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.calculateSync(), 0);
  const std::string log = testing::internal::GetCapturedStdout();
  verbosityGlobal = before;
  // Every line, the check's included, is headed by calculateSync.
  const std::string head = "Orvan::User::Case::calculateSync * ";
  const std::string rulers[] = {
      head + "Computation complete", head + "Updating results",   head + "Updated results",
      head + std::string(80, '='),   head + std::string(80, '='), head + std::string(80, '='),
      head + std::string(80, '-'),   head + std::string(80, '='), head + "Now verifying solution"};
  std::size_t at = 0;
  for (const std::string& r : rulers) {
    const std::size_t found = log.find(r, at);
    ASSERT_NE(found, std::string::npos) << r << "\n" << log;
    at = found + r.size();
  }
  EXPECT_EQ(log.find("Now verifying solution", at), std::string::npos);
}

TEST_F(CaseDb, TagAndDescriptionChanges) {
  const int id = create(1.0);
  Case c{Handle(id)};
  EXPECT_EQ(c.setTag(nullptr), -83);
  EXPECT_EQ(c.setDescription(nullptr), -83);
  EXPECT_EQ(c.model()->tag(), "probe");
  EXPECT_EQ(c.setTag("renamed"), 0);
  EXPECT_EQ(c.setDescription("a renamed probe"), 0);
  EXPECT_EQ(Handle(id).tag(), "renamed");
  EXPECT_EQ(Handle(id).description(), "a renamed probe");

  testing::internal::CaptureStderr();
  EXPECT_EQ(c.setTag("1/bad"), -84);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("Orvan::User::Case::setTag"),
            std::string::npos);
  EXPECT_EQ(c.model()->tag(), "renamed");
  EXPECT_EQ(Handle(id).tag(), "renamed");
}

TEST_F(CaseDb, SpreadsheetContent) {
  std::filesystem::create_directories(directory_);
  const auto path = directory_ / "content.xml";
  Case c{Handle(create(2.0))};
  ASSERT_EQ(c.calculateSync(), 0);
  EXPECT_EQ(c.exportOds(path.string()), 0);
  const std::string text = file(path);
  EXPECT_EQ(wellformed::problems(text), "");
  EXPECT_NE(text.find("office:document-content"), std::string::npos);

  // An existing file is announced and replaced.
  std::ofstream(path) << "old";
  const int before = verbosityGlobal;
  verbosityGlobal = 0;
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.exportOds(path.string()), 0);
  const std::string log = testing::internal::GetCapturedStdout();
  verbosityGlobal = before;
  EXPECT_NE(log.find("The " + path.string() + " file exists and will be overwritten"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("Case::exportOds"), std::string::npos) << log;  // names the export
  EXPECT_EQ(file(path), text);

  // A link at the target is replaced by the content; the file it pointed to keeps its text.
  const auto victim = directory_ / "victim";
  std::ofstream(victim) << "keep me";
  const auto link = directory_ / "link.xml";
  std::filesystem::create_symlink(victim, link);
  EXPECT_EQ(c.exportOds(link.string()), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
  EXPECT_EQ(file(link), text);
  EXPECT_EQ(file(victim), "keep me");

  // A missing directory: the export's own code -85, and the folder named.
  testing::internal::CaptureStderr();
  EXPECT_EQ(c.exportOds((directory_ / "no" / "content.xml").string()), Case::ERROR_FILE);
  EXPECT_NE(
      testing::internal::GetCapturedStderr().find("the folder " + (directory_ / "no").string()),
      std::string::npos);
  std::filesystem::remove_all(directory_);
}

// At global verbosity -1 the case writes none of its lines, and the check recalculation
// still runs ten levels louder (9).
TEST_F(CaseDb, QuietCaseStillChecksLoudly) {
  Case c{Handle(create(2.0))};
  c.setTest();
  c.setCheck();
  auto* probe = dynamic_cast<ProbeCase*>(c.model());
  ASSERT_NE(probe, nullptr);
  const int before = verbosityGlobal;
  verbosityGlobal = -1;
  testing::internal::CaptureStdout();
  EXPECT_EQ(c.calculateSync(), 0);
  const std::string log = testing::internal::GetCapturedStdout();
  EXPECT_EQ(verbosityGlobal, -1);
  verbosityGlobal = before;
  for (const char* line : {"Computation complete", "Updated results", "Now verifying solution"})
    EXPECT_EQ(log.find(line), std::string::npos) << line;
  EXPECT_EQ(log.find(std::string(80, '=')), std::string::npos);
  EXPECT_EQ(probe->loudestCalculation, 9);
}

// The check's raise by ten stops at the int limits instead of wrapping around, and the
// global verbosity is given back exactly.
TEST_F(CaseDb, TheChecksRaiseIsClampedNearTheIntLimits) {
  constexpr int top = std::numeric_limits<int>::max();
  constexpr int bottom = std::numeric_limits<int>::min();
  struct Row {
    int global, loudest;
    bool logs;
  };
  const Row rows[] = {{top - 5, top, true}, {top, top, true}, {bottom, bottom + 10, false}};
  Case c{Handle(create(2.0))};
  auto* probe = dynamic_cast<ProbeCase*>(c.model());
  ASSERT_NE(probe, nullptr);
  const int before = verbosityGlobal;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.global);
    probe->loudestCalculation = bottom;
    verbosityGlobal = r.global;
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.check(), 0);
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(verbosityGlobal, r.global);
    verbosityGlobal = before;
    EXPECT_EQ(probe->loudestCalculation, r.loudest);
    EXPECT_EQ(log.find(std::string(80, '=')) != std::string::npos, r.logs);
  }
}
