// A liquid that takes H and S from the components' liquid correlations ("StreamLiquid", the
// ideal liquid, "StreamPcsaftLiquid", whose caloric part is the ideal liquid's, and
// "StreamIdealLiquidSolid", the ideal liquid beside an inert solid, empty here): beyond
// the range the correlations hold on, air's liquid entropy peaks near 470 K and falls, so a
// PT state up there converged as a success, and a PS of its entropy from a fresh stream
// landed on the rising branch (640 K, 20.2 MPa: at 389.76 K). Such a PT state is no state of
// the model and the flash says so; every PT success is where the weighted correlations
// (read here from the components themselves, 0.01 K either side) rise, and a PS of its
// entropy from 50 K above comes back to it (1e-4 K).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/phases/PcsaftParameters.h"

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
  int flashes = 0, falling = 0, refusedFalling = 0, successes = 0, wrong = 0;
  for (const char* type : {"StreamLiquid", "StreamPcsaftLiquid", "StreamIdealLiquidSolid"})
    for (double P : {9.31e5, 20.2e6, 50e6})
      for (double T : temperatures) {
        SCOPED_TRACE(std::string(type) + " at " + std::to_string(P) + " Pa, " +
                     std::to_string(T) + " K");
        ++flashes;
        const bool rises = correlationsRise(P, T, air);
        falling += rises ? 0 : 1;
        auto s = teststreams::pt(type, P, T, air);
        if (!s->errors.value.empty()) {
          refusedFalling += rises ? 0 : 1;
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
  EXPECT_GT(successes, 0);
}

}  // namespace
