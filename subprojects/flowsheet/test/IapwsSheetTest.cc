// Water and steam of the IAPWS-95 water-steam stream in sheets: a drum or pump alone in
// every mode.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "UserSheets.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/phases/Generic.h"
#include "orvan/streams/StreamIapwsLiquidVapor.h"
#include "orvan/utility/Error.h"

using namespace usersheets;
using testflowsheet::WithSheet;

namespace {

const char* const waterSteam = "StreamIapwsLiquidVapor";

class IapwsSheet : public WithSheet {
protected:
  void SetUp() override {
    WithSheet::SetUp();
    components.clear();
    components.addcomp(new purecomps::water("H2O"));
  }
};

double vapourFraction(const Stream& stream) {
  return dynamic_cast<const StreamIapwsLiquidVapor&>(stream).Vphase->fraction.toDouble();
}

// FEED (water at P and Tin, 0.01 kmol/s) -> unit -> OUT.
std::unique_ptr<TestSheet> lone(const std::string& type, const std::string& option, double P,
                                double Tin, double Tout, double Pout) {
  auto fs = testflowsheet::newSheet();
  fs->addUnit(type, unit("U"));
  FlashDrumBase& d = drum(*fs, "U");
  d.option = option;
  d.T = Value(Tout, "K");
  d.P = Value(Pout, "Pa");
  d.duty = Value(0.0, "W");
  fs->addStream(waterSteam, stream("FEED"), "source", "out", "U", "in");
  fs->addStream(waterSteam, stream("OUT"), "U", "out", "sink", "in");
  testrouting::setState(s(*fs, "FEED"), P, Tin, 0.01, {1.0});
  return fs;
}

}  // namespace

// A drum or pump alone in a sheet, in every mode: no error, and the outlet equals the lone
// flash of the water-steam stream at the outlet's specification (T for PT; for PH the
// feed's enthalpy less the duty, Hin - Hout, over the flow). The drums recorded "singular matrix, type 1"
// (the feed's vapour fraction had no column in the sheet's Jacobian) and, at 650 K and
// above, no convergence (the liquid's density range of the sheet's system was the
// liquid's side of the critical density, where the one fluid has no root).
TEST_F(IapwsSheet, ADrumOrPumpAloneMeetsTheLoneFlashInEveryMode) {
  struct Case {
    const char* name;
    const char* type;
    const char* option;
    double P, Tin, Tout, Pout, duty;
  } cases[] = {{"drum PT 500 K, 10 bar", "FlashDrum", "PT", 1e6, 400.0, 500.0, 1e6, 0.0},
               {"drum PT 800 K, 10 bar", "FlashDrum", "PT", 1e6, 400.0, 800.0, 1e6, 0.0},
               {"drum PT 650 K, 100 bar", "FlashDrum", "PT", 1e7, 400.0, 650.0, 1e7, 0.0},
               {"drum PT 700 K, 250 bar", "FlashDrum", "PT", 2.5e7, 400.0, 700.0, 2.5e7, 0.0},
               {"drum PH boiling, 10 bar", "FlashDrum", "PH", 1e6, 400.0, 0.0, 1e6, -2e5},
               {"drum PH to steam, 10 bar", "FlashDrum", "PH", 1e6, 400.0, 0.0, 1e6, -6e5},
               {"pump to 100 bar", "Pump", "PH", 1e5, 320.0, 0.0, 1e7, 0.0}};
  const char* modes[] = {"calculate", "sequential", "simultaneous"};
  int wrong = 0, failed = 0, runs = 0;
  for (const Case& c : cases)
    for (int m = 0; m < 3; ++m) {
      SCOPED_TRACE(std::string(c.name) + ", " + modes[m]);
      auto fs = lone(c.type, c.option, c.P, c.Tin, c.Tout, c.Pout);
      drum(*fs, "U").duty = Value(c.duty, "W");
      ++runs;
      if (m == 0) fs->calculate(0);
      if (m == 1) fs->go(Calculatable::sequential, 0);
      if (m == 2) fs->go(Calculatable::simultaneous, 0);
      const std::string errors = recorded(*fs);
      EXPECT_EQ(errors, "");
      if (!errors.empty()) {
        ++failed;
        continue;
      }
      // The lone flash of the outlet's specification.
      const double Hin = total(*fs, "FEED").H.toDouble();
      auto lone = testflowsheet::newSheet("REF");
      lone->addStream(waterSteam, stream("L"), "source", "out", "sink", "in");
      Stream& l = s(*lone, "L");
      if (std::string(c.option) == "PT") {
        testrouting::setState(l, c.Pout, c.Tout, 0.01, {1.0});
      } else {
        testrouting::setState(l, c.Pout, c.Tin, 0.01, {1.0});
        total(*lone, "L").H = Value(Hin - c.duty / 0.01, "J/kmol");
        l.setFlash(Orvan::Utility::FlashMode::PH);
        l.go(Calculatable::sequential, 0);
      }
      ASSERT_TRUE(l.errors.value.empty()) << l.errors.value.front();
      const Stream& out = s(*fs, "OUT");
      const double aOut = vapourFraction(out), aLone = vapourFraction(l);
      const bool same =
          std::fabs(out.T.toDouble() - l.T.toDouble()) <= 1e-7 * l.T.toDouble() &&
          std::fabs(total(*fs, "OUT").H.toDouble() - total(*lone, "L").H.toDouble()) <=
              1e-7 * std::fabs(total(*lone, "L").H.toDouble()) + 1.0 &&
          std::fabs(aOut - aLone) <= 1e-7;
      EXPECT_TRUE(same) << "T " << out.T.toDouble() << " against " << l.T.toDouble()
                        << ", vapour fraction " << aOut << " against " << aLone;
      if (!same) ++wrong;
    }
  EXPECT_EQ(runs, 21);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(failed, 0);
}

