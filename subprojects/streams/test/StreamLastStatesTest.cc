// Pure fluids far above their critical temperature in the two-phase streams: pure CH4 in
// "StreamIdealLiquidVapor" and pure CO2 in "StreamPcsaftLiquidVapor" at high pressure. A PH,
// PS or RT flash started 100 K away from a PT state either comes back to it (T within 1e-4 K,
// P within 1e-6) or records an error; it never ends elsewhere as a success.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "TwoFluidTesting.h"
#include "orvan/phases/PcsaftParameters.h"
#include "orvan/streams/Stream.h"
#include "StreamChecks.h"

using teststreams::pt;
using teststreams::from;

using Orvan::Persistency::Defaults;
using teststreams::setFeed;
using teststreams::total;

namespace {

const char* const ideal = "StreamIdealLiquidVapor";
const char* const pcsaft = "StreamPcsaftLiquidVapor";

// CO2, CH4, H2O, N2, O2.
const std::vector<double> co2 = {1, 0, 0, 0, 0};
const std::vector<double> methane = {0, 1, 0, 0, 0};

// The round trips of one PT state: each PH, PS and RT flash from 100 K below and above (RT:
// from 0.5 and 2 times P) that reports success but misses the state.
struct Trips {
  int flashes = 0, back = 0, errors = 0, wrong = 0;
  std::string first;
};

void roundTrips(const char* type, double P, double T, const std::vector<double>& z, Trips& t) {
  auto s = pt(type, P, T, z);
  if (!s->errors.value.empty()) return;
  for (const char* mode : {"PH", "PS", "RT"}) {
    const bool rt = std::string(mode) == "RT";
    for (int side : {0, 1}) {
      const double P0 = rt ? (side ? 2.0 * P : 0.5 * P) : P;
      const double T0 = rt ? T : (side ? T + 100.0 : T - 100.0);
      auto f = from(type, mode, *s, P0, T0, z);
      ++t.flashes;
      if (!f->errors.value.empty()) {
        ++t.errors;
        continue;
      }
      const double dT = f->T.toDouble() - T, dP = f->P.toDouble() / P - 1.0;
      if (std::fabs(dT) <= 1e-4 && std::fabs(dP) <= 1e-6) {
        ++t.back;
      } else {
        ++t.wrong;
        if (t.first.empty())
          t.first = std::string(mode) + " at " + std::to_string(P) + " Pa " + std::to_string(T) +
                    " K from " + std::to_string(T0) + " K: T " + std::to_string(f->T.toDouble()) +
                    " P " + std::to_string(f->P.toDouble());
      }
    }
  }
}

// PC-SAFT over the kernel's components with Gross and Sadowski's non-associating parameters.
class LastStates : public teststreams::WithPcsaftKernel {};

}  // namespace

// Pure CH4 in the ideal stream at 50 MPa, far above its critical temperature: the K-value
// correlation puts its saturation at 325.3 K, where the saturated liquid's H and S lie above
// the vapour's. The liquid's H at 284.2 K is met again by the vapour at 356.0 K and its S at
// 404.8 K, and the liquid's density (a function of T alone) at every pressure above the
// saturation and by the vapour at 23.8 MPa: each of these flashes records an error. CO2 in
// PC-SAFT at 326.3 K and 2.24 bar, a plain gas, comes back from each side.
TEST_F(LastStates, RoundTripsComeBackOrFail) {
  struct Case {
    const char* type;
    const std::vector<double>* z;
    double P, T;
    int back;  // of the six round trips; the others record an error
  } cases[] = {
      {ideal, &methane, 50e6, 284.2, 0},
      {pcsaft, &co2, 2.24e5, 326.3, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " P " + std::to_string(c.P) + " T " + std::to_string(c.T));
    Trips t;
    roundTrips(c.type, c.P, c.T, *c.z, t);
    EXPECT_EQ(t.flashes, 6);
    EXPECT_EQ(t.wrong, 0) << t.first;
    EXPECT_EQ(t.back, c.back);
    EXPECT_EQ(t.errors, 6 - c.back);
  }
}

// CH4 in the ideal stream over 250-320 K and 20-50 MPa, across the extrapolated saturation:
// no round trip ends on another state as a success.
TEST_F(LastStates, SweepOfSupercriticalMethane) {
  Trips t;
  for (double T = 250.0; T <= 320.0; T += 10.0)
    for (double P = 20e6; P <= 50e6; P += 5e6) roundTrips(ideal, P, T, methane, t);
  std::printf("%d flashes: %d back, %d errors, %d wrong\n", t.flashes, t.back, t.errors, t.wrong);
  EXPECT_EQ(t.flashes, 336);
  EXPECT_EQ(t.wrong, 0) << t.first;
  EXPECT_GE(t.back, 120);
  EXPECT_LE(t.errors, 216);
}
