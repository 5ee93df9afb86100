// Nearly pure O2 (traces of CH4, H2O and N2) as the SRK vapour at 145.1 bar, a dense
// supercritical gas: PH and PS from colder starts come back to the PT state (T within
// 1e-4 K, residuals within the flash's 1e-8). At 124, 140 and 150 K the vapour has no root
// at that pressure (its own mechanical-critical temperature is about 154.6 K): a solve from
// there follows the substitute pressure along the density's bound into the corner of it and
// that temperature, so the flash starts just above that temperature, where it has a root.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"

namespace {

class CubicDenseOxygen : public teststreams::WithKernelComponents {};

}  // namespace

TEST_F(CubicDenseOxygen, PhAndPsFromColderComeBack) {
  const char* type = "StreamKwongRedlichSoaveVapor";
  const std::vector<double> z = {0.0, 3.620193350597215e-05, 2.3627555791167019e-05,
                                 0.00015115923242809383, 0.9997890112782748};
  const double P = 14513388.06273362;
  // From just above the corner to the sweep's state.
  const std::vector<double> targets = {155.0, 156.0, 160.0, 180.0, 224.00915196759436};
  int back = 0;
  for (const double T : targets) {
    auto state = teststreams::pt(type, P, T, z);
    ASSERT_TRUE(state->errors.value.empty()) << teststreams::messages(*state);
    for (const double start : {124.0, 140.0, 150.0}) {
      for (const char* mode : {"PH", "PS"}) {
        SCOPED_TRACE(testing::Message() << mode << " to " << T << " K from " << start << " K");
        auto s = teststreams::from(type, mode, *state, P, start, z);
        const double off = std::fabs(s->T.toDouble() - T), r = teststreams::largestResidual(*s);
        const bool ok = s->errors.value.empty() && off < 1e-4 && r < 1e-8;
        EXPECT_TRUE(ok) << "T off " << off << " K, residual " << r << "; "
                        << teststreams::messages(*s);
        back += ok;
      }
    }
  }
  EXPECT_EQ(back, 30);
}
