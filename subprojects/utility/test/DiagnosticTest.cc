/*
 * Checks when a log line is written and how it looks. A line appears once the object's verbosity,
 * the global verbosity and any adjustment add up to at least its level; a free function has just
 * the global part. The tests change the shared verbosityGlobal and compare captured standard
 * output with exact text, so the fixture has to put the global back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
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

// Virtual inheritance lets Both name Diagnostic again and still hold one base object; without it
// the cast to Diagnostic in VirtualBaseHoldsOneVerbosity would be ambiguous.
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
  // GoogleTest allows one stdout capture at a time, so this must be paired with the fetch below
  // before another starts.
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
  // Now 2 + 1 reaches 3. The line holds the shortened function name, one star per level and the
  // streamed pieces; {anonymous} is GCC's spelling of an unnamed namespace.
  EXPECT_EQ(capture([](const Unit& u) { u.enter(); }, unit),
            "{anonymous}::Unit::enter *** Entered for FS:M1\n");
  EXPECT_EQ(capture([](const Unit& u) { u.done(); }, unit), "");
  unit.setVerbosity(2);
  EXPECT_EQ(capture([](const Unit& u) { u.done(); }, unit), "{anonymous}::Unit::done **** Done\n");
}

TEST_F(DiagnosticTest, AdjustmentRaisesTheSum) {
  verbosityGlobal = -5;
  Unit unit;
  // -5 + 0 + 9 gives 4, just enough for level 4; with -6 the sum is 3 and the line is dropped.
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

// Sums near the int limits neither wrap around nor overflow.
TEST_F(DiagnosticTest, VerbositiesNearTheIntLimits) {
  constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
  struct Row {
    std::int32_t object, global;
    int level, adjustment;
    bool logs;
  };
  // Wrapped sums could flip these answers: bottom + 0 - 1 must count as below -5 although it does
  // not fit in 32 bits. In the last two rows top + bottom is -1, which misses level 0 and meets
  // level -1.
  const Row rows[] = {
      {top, top, 3, 0, true},        {top, 2, 4, 9, true},       {0, top, 4, 9, true},
      {bottom, bottom, 1, 0, false}, {0, bottom, 1, -1, false},  {bottom, 0, -5, -1, false},
      {top, bottom, 0, 0, false},    {top, bottom, -1, 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.object) + " " + std::to_string(r.global) + " level " +
                 std::to_string(r.level) + " adjustment " + std::to_string(r.adjustment));
    Unit unit;
    unit.setVerbosity(r.object);
    verbosityGlobal = r.global;
    EXPECT_EQ(unit.logs(r.level, r.adjustment), r.logs);
  }
}

// A shift stops at the limits and gives back exactly what it applied, also nested.
TEST_F(DiagnosticTest, VerbosityShiftIsClampedAndUndone) {
  constexpr std::int32_t top = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t bottom = std::numeric_limits<std::int32_t>::min();
  struct Row {
    std::int32_t start, by, during;
  };
  const Row rows[] = {
      {2, 10, 12},        {2, -2, 0},
      {top - 5, 10, top}, {bottom + 1, -10, bottom},
      {top, top, top},    {bottom, bottom, bottom},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::to_string(r.start) + " by " + std::to_string(r.by));
    verbosityGlobal = r.start;
    {
      // From top - 5, a shift by 10 can apply just 5. Taking back the full 10 would end at top -
      // 10, so the amount applied is what counts.
      const VerbosityShift shift(r.by);
      EXPECT_EQ(verbosityGlobal, r.during);
      {
        const VerbosityShift inner(-r.by / 2);
        const VerbosityShift again(r.by);
      }
      EXPECT_EQ(verbosityGlobal, r.during);
    }
    EXPECT_EQ(verbosityGlobal, r.start);
  }
}

TEST_F(DiagnosticTest, LineLayout) {
  testing::internal::CaptureStdout();
  writeLogLine("void Model::calculate(int)", 1, "Entered");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Model::calculate * Entered\n");
}

}  // namespace
