// The CO2-capture plants as users meet them: created by type name through the user API,
// calculated, their report read back from the case database and compared with the
// formulas over the stored stream values, then reopened and calculated again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "KernelDb.h"
#include "orvan/core/Model.h"
#include "orvan/user/Handle.h"
#include "user/Case.h"
#include "user/Cases.h"

using Orvan::User::Case;
using Orvan::User::Handle;

namespace {

// Runs in a directory of its own: a calculation may write drawings of its schedule there.
class CaptureCasesDb : public KernelDbInDirectory {};

std::string element(const std::string& path, int i) { return path + "[" + std::to_string(i) + "]"; }

}  // namespace

TEST_F(CaptureCasesDb, CreatedCalculatedReportedAndRecalculated) {
  struct Row {
    const char* type;
    std::map<std::string, std::string> strings;
    std::map<std::string, int> integers;
    bool converges;  // else the calculation records its failure with the case
  };
  const Row rows[] = {
      {"Tovrin2010Fig7a", {}, {}, true},
      // Four stages keep the counter-current module quick; the plant is the same. The
      // counter-current plants end with a stage whose transfer is capped below its law (GM1
      // at 4 stages, GM10 of the linear module, GM7 of Tovrin2010Fig7b): their error.
      {"Tovrin2010Fig7aCounterflow", {}, {{"stages", 4}}, false},
      {"Tovrin2010Fig7aLinearCounterflow", {}, {}, false},
      {"Tovrin2010Fig7b", {}, {}, false},
  };
  int converged = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    int error = 1;
    testing::internal::CaptureStdout();
    const Handle h = Orvan::User::createCase(r.type, "plant", "", r.strings, r.integers, error);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(error, 0);
    {
      Case c{h};
      ASSERT_TRUE(c.isValid());
      testing::internal::CaptureStdout();
      EXPECT_EQ(c.calculateSync(), 0);
      testing::internal::GetCapturedStdout();
      // A code of 0 holds for a calculation that recorded errors too: the plant is judged
      // by what it recorded.
      const std::vector<std::string>& errors = c.model()->errors.value;
      EXPECT_EQ(errors.empty(), r.converges) << testing::PrintToString(errors);
      if (errors.empty()) ++converged;
    }

    // The stored report against the stored streams.
    Case stored{Handle(h.id())};
    ASSERT_TRUE(stored.isValid());
    double recovery[5], purity[5];
    for (int i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      const double feed = get(stored, element("FEED:Tphase.ndotcomps", i));
      const double product = get(stored, element("RETENTATE:Tphase.ndotcomps", i));
      recovery[i] = get(stored, element("recovery", i));
      purity[i] = get(stored, element("purity", i));
      EXPECT_TRUE(same(recovery[i], product / feed, 1e-12)) << recovery[i] << " " << product / feed;
      EXPECT_EQ(purity[i], get(stored, element("RETENTATE:Tphase.x", i)));
    }
    // Only CO2 and N2 are fed: methane's recovery is 0/0 or a flow over nothing.
    EXPECT_FALSE(std::isfinite(recovery[1]));
    EXPECT_GT(recovery[0], 0.0);
    EXPECT_LT(recovery[0], recovery[3]);
    EXPECT_GT(purity[3], 0.9);
    const double power = get(stored, "power");
    EXPECT_EQ(get(stored, "powerC1"), get(stored, "C1.We"));
    EXPECT_EQ(get(stored, "powerC2"), get(stored, "C2.We"));
    EXPECT_TRUE(same(power, get(stored, "powerC1") + get(stored, "powerC2"), 1e-15));
    EXPECT_GT(power, 1e7);

    // Reopened and calculated again: the same plant state.
    testing::internal::CaptureStdout();
    EXPECT_EQ(stored.calculateSync(), 0);
    testing::internal::GetCapturedStdout();
    Case again{Handle(h.id())};
    for (int i : {0, 3}) {
      EXPECT_TRUE(same(get(again, element("recovery", i)), recovery[i], 1e-6)) << i;
      EXPECT_TRUE(same(get(again, element("purity", i)), purity[i], 1e-6)) << i;
    }
    EXPECT_TRUE(same(get(again, "power"), power, 1e-6));
  }
  EXPECT_EQ(converged, 1);
}
