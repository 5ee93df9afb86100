// Flowsheets as a user builds them (UserSheets.h), solved sequentially, by Wegstein's method
// and simultaneously: what a converged solution closes and what a failed one records.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "UserSheets.h"
#include "orvan/core/SolverNleInterface.h"

using namespace usersheets;
using testflowsheet::WithSheet;

namespace {

class UserSheets : public WithSheet {};

// Inlets minus outlets of a mixer's enthalpy flows, W.
double mixerGap(FlowSheet& fs, const std::vector<std::string>& in, const std::string& out) {
  double gap = -enthalpyFlow(fs, out);
  for (const std::string& tag : in) gap += enthalpyFlow(fs, tag);
  return gap;
}

}  // namespace

// The state a simultaneous solve leaves is the one its residuals were judged at: every
// stream's phases carry its total enthalpy, the mixer and the drum close their balances and
// the sheet its own, and the answer is that of sequential passes run to their rounding.
// Each stream derives its phases from its flash's split; the split must follow the unknowns
// of the evaluation, else the mixer's outlet lags one Newton step behind its inlets.
TEST_F(UserSheets, ASimultaneousSolveLeavesTheStateItsResidualsWereJudgedAt) {
  for (double recycle : {0.5, 0.9}) {
    SCOPED_TRACE(recycle);
    auto fs = drumLoop(recycle);
    fs->calculate(0);
    ASSERT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
    const double scale = std::fabs(enthalpyFlow(*fs, "FEED"));
    const PhaseGap gap = phaseGap(*fs);
    EXPECT_LT(gap.relative, 1e-12) << gap.tag;
    EXPECT_NEAR(mixerGap(*fs, {"FEED", "RECYbis"}, "MIX"), 0.0, 1e-10 * scale);
    const double duty = drum(*fs, "DRUM").duty.toDouble();
    EXPECT_NEAR(enthalpyFlow(*fs, "MIX") - enthalpyFlow(*fs, "D") - duty, 0.0, 1e-10 * scale);
    EXPECT_NEAR(enthalpyFlow(*fs, "FEED") - enthalpyFlow(*fs, "PROD") - enthalpyFlow(*fs, "LIQ") -
                    duty,
                0.0, 1e-9 * scale);

    auto sequential = drumLoop(recycle);
    sequential->setMinSequential(3000);
    sequential->seqTol = Value(1e-14);
    sequential->go(Calculatable::sequential, 0);
    ASSERT_TRUE(sequential->errors.value.empty()) << sequential->errors.value.front();
    for (const char* tag : {"PROD", "LIQ", "RECY"})
      for (int i = 0; i < NCOMPONENTS; ++i)
        EXPECT_NEAR(componentFlow(*fs, tag, i), componentFlow(*sequential, tag, i),
                    1e-10 * total(*fs, tag).ndot.toDouble())
            << tag << " " << i;
  }
}

// The last step of converged sequential passes moves the torn copy to what the last pass
// computed: the copy is flashed again, its total flow the sum of its component flows and its
// phases carrying its enthalpy.
TEST_F(UserSheets, ConvergedSequentialPassesLeaveTheTornCopyConsistent) {
  for (double recycle : {0.5, 0.9}) {
    SCOPED_TRACE(recycle);
    auto fs = drumLoop(recycle);
    fs->setMinSequential(3000);
    fs->go(Calculatable::sequential, 0);
    ASSERT_TRUE(fs->errors.value.empty()) << fs->errors.value.front();
    const auto& copy = total(*fs, "RECYbis");
    double sum = 0.0;
    for (int i = 0; i < NCOMPONENTS; ++i) sum += componentFlow(*fs, "RECYbis", i);
    EXPECT_NEAR(copy.ndot.toDouble(), sum, 1e-14 * sum);
    const PhaseGap gap = phaseGap(*fs);
    EXPECT_LT(gap.relative, 1e-12) << gap.tag;
  }
}
