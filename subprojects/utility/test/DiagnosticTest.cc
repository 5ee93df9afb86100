#include <gtest/gtest.h>

#include <string>

#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Log.h"

namespace {

// Restores the global verbosity after each test.
class DiagnosticTest : public ::testing::Test {
protected:
  void SetUp() override { saved_ = verbosityGlobal; }
  void TearDown() override { verbosityGlobal = saved_; }

private:
  std::int32_t saved_ = 0;
};

struct Unit : virtual Diagnostic {
  void enter() const {
    ORVAN_LOG(3, "Entered for "
                     << "FS:M1");
  }
  void done() const { ORVAN_LOG(4, "Done"); }
  void report() const { ORVAN_LOG_ADJ(4, 9, "===== Logging error " << 42); }
};
struct Both : Unit, virtual Diagnostic {};

void freeFunction() { ORVAN_LOG_FREE(2, "x = " << 1.5); }

std::string capture(void (*run)(const Unit&), const Unit& unit) {
  testing::internal::CaptureStdout();
  run(unit);
  return testing::internal::GetCapturedStdout();
}

TEST_F(DiagnosticTest, NewObjectHasVerbosityZero) {
  Unit unit;
  EXPECT_EQ(unit.verbosity(), 0);
  unit.setVerbosity(-3);
  EXPECT_EQ(unit.verbosity(), -3);
}

TEST_F(DiagnosticTest, VirtualBaseHoldsOneVerbosity) {
  Both both;
  static_cast<Unit&>(both).setVerbosity(5);
  EXPECT_EQ(static_cast<Diagnostic&>(both).verbosity(), 5);
}

TEST_F(DiagnosticTest, LevelsAgainstVerbositySum) {
  verbosityGlobal = 2;
  Unit unit;
  // at the default verbosities a level-3 line stays silent
  EXPECT_EQ(capture([](const Unit& u) { u.enter(); }, unit), "");
  unit.setVerbosity(1);
  EXPECT_EQ(capture([](const Unit& u) { u.enter(); }, unit),
            "{anonymous}::Unit::enter *** Entered for FS:M1\n");
  EXPECT_EQ(capture([](const Unit& u) { u.done(); }, unit), "");
  unit.setVerbosity(2);
  EXPECT_EQ(capture([](const Unit& u) { u.done(); }, unit), "{anonymous}::Unit::done **** Done\n");
}

TEST_F(DiagnosticTest, AdjustmentRaisesTheSum) {
  verbosityGlobal = -5;
  Unit unit;
  EXPECT_EQ(capture([](const Unit& u) { u.report(); }, unit),
            "{anonymous}::Unit::report **** ===== Logging error 42\n");
  verbosityGlobal = -6;
  EXPECT_EQ(capture([](const Unit& u) { u.report(); }, unit), "");
}

TEST_F(DiagnosticTest, FreeFunctionUsesGlobalVerbosity) {
  verbosityGlobal = 2;
  testing::internal::CaptureStdout();
  freeFunction();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "{anonymous}::freeFunction ** x = 1.5\n");
  verbosityGlobal = 1;
  testing::internal::CaptureStdout();
  freeFunction();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(DiagnosticTest, LineLayout) {
  testing::internal::CaptureStdout();
  writeLogLine("void Model::calculate(int)", 1, "Entered");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Model::calculate * Entered\n");
}

}  // namespace
