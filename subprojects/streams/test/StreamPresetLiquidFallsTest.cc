// A liquid that takes H and S from the components' liquid correlations ("StreamLiquid", the
// ideal liquid, "StreamPcsaftLiquid", whose caloric part is the ideal liquid's, and
// "StreamIdealLiquidSolid", the ideal liquid beside an inert solid, empty here): beyond
// the range the correlations hold on, air's liquid entropy peaks near 470 K and falls. A PT
// state up there is no state of the model (a PS of its entropy from a fresh stream would
// meet it on the rising branch, at 389.76 K for 640 K and 20.2 MPa), and the flash refuses
// it. Every PT state where the weighted correlations (read here from the components
// themselves, 0.01 K either side) rise is a success, but where PC-SAFT's density is a gas's,
// and a PS of its entropy from 50 K above comes back to it (1e-4 K).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/streams/FlashOutcome.h"

using Orvan::Persistency::Defaults;

namespace {

class PresetLiquidFalls : public teststreams::WithPcsaftKernel {};

// Whether the liquid correlations weighted by x rise from T - 0.01 K to T + 0.01 K, H and S.
bool correlationsRise(double P, double T, const std::vector<double>& x) {
  double H[2] = {0.0, 0.0}, S[2] = {0.0, 0.0};
  for (int k = 0; k < 2; ++k) {
    const Value t(T + (k == 0 ? -0.01 : 0.01), "K"), p(P, "Pa");
    for (std::size_t i = 0; i < x.size(); ++i) {
      if (!(x[i] > 0.0)) continue;
      H[k] += x[i] * components[static_cast<int>(i)]->hl(t, p).toDouble();
      S[k] += x[i] * components[static_cast<int>(i)]->sl(t, p).toDouble();
    }
  }
  return H[1] > H[0] && S[1] > S[0];
}

TEST_F(PresetLiquidFalls, PtWhereTheCorrelationsFallIsRefused) {
  const std::vector<double> air = {0, 0, 0, 0.79, 0.21};
  std::vector<double> temperatures = {621.05, 640.0, 663.16};
  for (double T = 300.0; T <= 900.0; T += 50.0) temperatures.push_back(T);
  int flashes = 0, falling = 0, refusedFalling = 0, noLiquid = 0, successes = 0, wrong = 0;
  for (const char* type : {"StreamLiquid", "StreamPcsaftLiquid", "StreamIdealLiquidSolid"})
    for (double P : {9.31e5, 20.2e6, 50e6})
      for (double T : temperatures) {
        SCOPED_TRACE(std::string(type) + " at " + std::to_string(P) + " Pa, " + std::to_string(T) +
                     " K");
        ++flashes;
        const bool rises = correlationsRise(P, T, air);
        falling += rises ? 0 : 1;
        auto s = teststreams::pt(type, P, T, air);
        if (!s->errors.value.empty()) {
          refusedFalling += rises ? 0 : 1;
          if (rises) {
            // PC-SAFT's liquid may be no liquid at all (its density a gas's), and says so.
            const bool pcsaft = std::string(type) == "StreamPcsaftLiquid";
            if (pcsaft && s->outcome().kind == FlashOutcome::Kind::refused) {
              ++noLiquid;
            } else {
              ++wrong;
              ADD_FAILURE() << "an error where the correlations rise\n"
                            << teststreams::messages(*s);
            }
          }
          continue;
        }
        ++successes;
        if (!rises) {
          ++wrong;
          ADD_FAILURE() << "a success where the correlations fall";
          continue;
        }
        auto back = teststreams::from(type, "PS", *s, P, T + 50.0, air);
        if (!back->errors.value.empty() || !(std::fabs(back->T.toDouble() - T) <= 1e-4)) {
          ++wrong;
          ADD_FAILURE() << "PS back at " << back->T.toDouble() << " K\n"
                        << teststreams::messages(*back);
        }
      }
  EXPECT_EQ(flashes, 144);
  EXPECT_EQ(wrong, 0);
  // Above about 470 K the entropy falls at every pressure: 12 of the 16 temperatures.
  EXPECT_EQ(falling, 108);
  EXPECT_EQ(refusedFalling, falling);
  // Air in PC-SAFT at 9.31 bar and 300-450 K, and at 20.2 MPa and 400-450 K, is far above
  // its pseudo-critical temperature: the liquid's density is a gas's, no liquid, refused.
  EXPECT_EQ(noLiquid, 6);
  EXPECT_EQ(successes, flashes - falling - noLiquid);
}

}  // namespace
