// The plants whose module areas follow user equations, as users meet them: created by type
// name through the user API, calculated, their report read back from the case database
// and compared with the formulas over the stored stream values, the areas with the
// equations over the stored inputs, then reopened and calculated again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "KernelDb.h"
#include "orvan/user/Handle.h"
#include "user/Case.h"
#include "user/Cases.h"

using Orvan::User::Case;
using Orvan::User::Handle;

namespace {

// A recovery or purity of a second calculation: a fraction that the first one left near 0
// (the single modules strip CO2 to some 1e-11) is compared in absolute terms.
bool again(double a, double b) { return same(a, b, 1e-6) || std::fabs(a - b) < 1e-9; }

std::string element(const std::string& path, int i) { return path + "[" + std::to_string(i) + "]"; }

struct Plant {
  const char* type;
  std::map<std::string, std::string> strings;
  const char* feed;
  const char* product;
  bool complement;  // recovery as one minus product over feed
  std::vector<const char*> powerTerms;
  // The plant's own checks of the stored case (the user equations over the stored inputs).
  std::function<void(Case&)> check = nullptr;
};

// Runs in a directory of its own: a calculation may write drawings of its schedule there.
class AreaSharingCasesDb : public KernelDbInDirectory {
protected:
  // Creates the case, calculates it, checks the stored report and the plant's own
  // equations, then reopens and calculates it again.
  void calculate(const Plant& p);
};

}  // namespace

void AreaSharingCasesDb::calculate(const Plant& p) {
  SCOPED_TRACE(p.type + (p.strings.empty() ? std::string() : " " + p.strings.at("typeX")));
  int error = 1;
  testing::internal::CaptureStdout();
  const Handle h = Orvan::User::createCase(p.type, "plant", "", p.strings, {}, error);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(error, 0);
  {
    Case c{h};
    ASSERT_TRUE(c.isValid());
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.calculateSync(), 0);
    testing::internal::GetCapturedStdout();
  }

  // The stored report against the stored streams.
  Case stored{Handle(h.id())};
  ASSERT_TRUE(stored.isValid());
  const std::string fed = std::string(p.feed) + ":Tphase.ndotcomps";
  const std::string kept = std::string(p.product) + ":Tphase.ndotcomps";
  double recovery[5], purity[5];
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    // A component the feed does not carry has no share (NaN), whatever the product holds.
    const double feed = get(stored, element(fed, i));
    const double share = feed == 0.0 ? std::numeric_limits<double>::quiet_NaN()
                                     : get(stored, element(kept, i)) / feed;
    const double expected = p.complement ? 1 - share : share;
    recovery[i] = get(stored, element("recovery", i));
    purity[i] = get(stored, element("purity", i));
    EXPECT_TRUE(same(recovery[i], expected, 1e-12)) << recovery[i] << " " << expected;
    EXPECT_EQ(purity[i], get(stored, element(std::string(p.product) + ":Tphase.x", i)));
  }
  double sum = 0;
  for (const char* unit : p.powerTerms) sum += get(stored, std::string(unit) + ".We");
  const double power = get(stored, "power");
  EXPECT_TRUE(same(power, sum, 1e-15)) << power << " " << sum;
  EXPECT_GT(power, 0.0);
  if (p.check) p.check(stored);

  // Reopened and calculated again: the same plant state.
  testing::internal::CaptureStdout();
  EXPECT_EQ(stored.calculateSync(), 0);
  testing::internal::GetCapturedStdout();
  Case reopened{Handle(h.id())};
  for (int i = 0; i < 5; ++i) {
    if (!std::isfinite(recovery[i])) continue;
    EXPECT_TRUE(again(get(reopened, element("recovery", i)), recovery[i])) << i;
    EXPECT_TRUE(again(get(reopened, element("purity", i)), purity[i])) << i;
  }
  EXPECT_TRUE(same(get(reopened, "power"), power, 1e-6));
}

TEST_F(AreaSharingCasesDb, ThreeStepVacuumCapture) {
  calculate(
      {"Tovrin2010Fig11", {}, "S01", "S05", true, {"C1", "C2", "C3", "C4"}, [](Case& c) {
         const double A = get(c, "A");
         EXPECT_EQ(A, 3e6);
         EXPECT_TRUE(same(get(c, "k1"), 1 - get(c, "k2") - get(c, "k3"), 1e-15));
         EXPECT_TRUE(same(get(c, "GM1.A"), get(c, "k1") * A, 1e-12));
         EXPECT_TRUE(same(get(c, "GM2.A"), 1950000, 1e-12));
         EXPECT_TRUE(same(get(c, "GM3.A"), 1000, 1e-12));
         EXPECT_TRUE(same(get(c, "GM1.A") + get(c, "GM2.A") + get(c, "GM3.A"), A, 1e-12));
         // The torn recycles agree with their copies.
         for (const std::string torn : {"S04", "S09"})
           EXPECT_TRUE(same(get(c, torn + "bis:Tphase.ndot"), get(c, torn + ":Tphase.ndot"), 1e-6))
               << torn;
         // Most of the CO2 is captured, the product is mostly N2.
         EXPECT_GT(get(c, "recovery[0]"), 0.5);
         EXPECT_GT(get(c, "purity[3]"), 0.8);
       }});
}

TEST_F(AreaSharingCasesDb, TwoStepUpgradingWithoutRecycle) {
  calculate({"Pelgo2010Fig6b", {}, "FEED", "RETENTATES", false, {"C1", "C2"}, [](Case& c) {
               EXPECT_TRUE(same(get(c, "k2"), 1 - 0.79, 1e-15));
               EXPECT_TRUE(same(get(c, "MODULE1.A"), 0.79 * 1167, 1e-12));
               EXPECT_TRUE(same(get(c, "MODULE2.A"), get(c, "k2") * 1167, 1e-12));
               EXPECT_EQ(get(c, "powerC1"), get(c, "C1.We"));
               EXPECT_EQ(get(c, "powerC2"), get(c, "C2.We"));
               // The product is enriched in methane.
               EXPECT_GT(get(c, "purity[1]"), 0.65);
             }});
}

TEST_F(AreaSharingCasesDb, LowPressureCascadeWithRecycle) {
  const auto areas = [](Case& c) {
    EXPECT_TRUE(same(get(c, "GMA.A"), 560, 1e-12));
    EXPECT_TRUE(same(get(c, "GMB.A"), 2240, 1e-12));
    for (const std::string m : {"GMA", "GMB"})
      EXPECT_TRUE(same(get(c, m + ".permeance[1]"), get(c, m + ".permeance[0]") / 35, 1e-12)) << m;
    EXPECT_TRUE(
        same(get(c, "specificPower"), get(c, "power") / get(c, "RETEB:Tphase.ndot"), 1e-12));
    EXPECT_TRUE(same(get(c, "PERMBbis:Tphase.ndot"), get(c, "PERMB:Tphase.ndot"), 1e-6));
    EXPECT_GT(get(c, "purity[1]"), 0.6);
  };
  calculate({"Yelmask2010Fig2", {}, "FEED", "RETEB", false, {"COMPR"}, areas});
  calculate({"Yelmask2010Fig2FreeFlowCstr", {}, "FEED", "RETEB", false, {"COMPR"}, areas});
  // Single modules: the plant closes each one's stage-cut estimate.
  calculate({"Yelmask2010Fig2",
             {{"typeX", "Membrane12Rtsc"}},
             "FEED",
             "RETEB",
             false,
             {"COMPR"},
             [&](Case& c) {
               areas(c);
               for (const std::string m : {"GMA", "GMB"})
                 EXPECT_TRUE(same(get(c, m + ".stageCutEst"), get(c, m + ".stageCut"), 1e-8)) << m;
             }});
}
