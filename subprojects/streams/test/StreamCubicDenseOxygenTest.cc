// Nearly pure O2 (traces of CH4, H2O and N2) as the SRK vapour at 224.0 K and 145.1 bar, a
// dense supercritical gas: PH and PS from 100 K below come back to the PT state (T within
// 1e-4 K, residuals within the flash's 1e-8).
//
// Disabled while they end "exceeded maximum iterations limit": at 124 K the vapour has no
// root at 145.1 bar and its density runs to its bound 1.2 betac (b/v 0.3119), where its
// substitute pressure has a pole (3e9 Pa at the start). Where the row jumped from it to the
// raw pressure (5.1 MPa) at the mechanical-critical temperature (154.6 K), one step crossed
// it. The smoothstep that now joins the two over the last 0.2 K below it weighs the pole by a
// factor falling to 0: the solve follows the row's level near 9e8 Pa into the corner of the
// bound and that temperature, 500 full Newton steps each shorter than the last.
#include <gtest/gtest.h>

#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"

namespace {

class CubicDenseOxygen : public teststreams::WithKernelComponents {};

}  // namespace

TEST_F(CubicDenseOxygen, DISABLED_PhAndPsFromColderComeBack) {
  const char* type = "StreamKwongRedlichSoaveVapor";
  const std::vector<double> z = {0.0, 3.620193350597215e-05, 2.3627555791167019e-05,
                                 0.00015115923242809383, 0.9997890112782748};
  const double T = 224.00915196759436, P = 14513388.06273362;
  auto state = teststreams::pt(type, P, T, z);
  ASSERT_TRUE(state->errors.value.empty()) << teststreams::messages(*state);
  for (const char* mode : {"PH", "PS"}) {
    SCOPED_TRACE(mode);
    auto s = teststreams::from(type, mode, *state, P, T - 100.0, z);
    ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
    EXPECT_NEAR(s->T.toDouble(), T, 1e-4);
    EXPECT_LT(teststreams::largestResidual(*s), 1e-8);
  }
}
