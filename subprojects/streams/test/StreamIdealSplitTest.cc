// The ideal two-fluid stream ("StreamIdealLiquidVapor") with gases dissolved on Henry's law:
// a state outside its bubble or dew point is one phase that carries the feed, with a vapour
// fraction of exactly 0 or 1, and its enthalpy is that phase's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "TwoFluidTesting.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;
using teststreams::setFeed;
using teststreams::total;

namespace {

std::string messages(const Stream& s) {
  std::string all;
  for (const std::string& e : s.errors.value) all += e + "\n";
  return all;
}

std::unique_ptr<Stream> flash(const char* type, double P, double T, const std::vector<double>& z,
                              const char* mode = "PT", double H = 0.0) {
  auto s = teststreams::createStream<Stream>(type, Defaults("S", "ideal"));
  setFeed(*s, P, T, 0.001, z);
  if (std::string(mode) != "PT") {
    total(*s).H = Value(H, "J/kmol");
    s->flashoption = std::string(mode);
  }
  s->go(Calculatable::sequential, 0);
  return s;
}

Phase::MassMolarProperties& phase(Stream& s, int k) {
  return dynamic_cast<Phase::MassMolarProperties&>(*s.phases()[static_cast<std::size_t>(k)]);
}

// Largest |alfa y + (1 - alfa) x - z| over the components.
double balance(Stream& s, const std::vector<double>& z) {
  const double a = phase(s, 0).fraction.toDouble();
  double worst = 0.0;
  for (std::size_t i = 0; i < z.size(); ++i) {
    const double y = a > 0.0 ? phase(s, 0).x[i].toDouble() : 0.0;
    const double x = a < 1.0 ? phase(s, 1).x[i].toDouble() : 0.0;
    worst = std::max(worst, std::fabs(a * y + (1.0 - a) * x - z[i]));
  }
  return worst;
}

class IdealSplit : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(
        {new purecomps::nhexane("C6"), new purecomps::propane("C3"),
         new purecomps::CO2("CO2", true), new purecomps::N2("N2", true),
         new purecomps::water("H2O")});
  }
  orvantesting::ScopedComponents scoped_;
};

const std::vector<double> hexane = {1.0 - 2.72e-5 - 4.23e-5 - 3.73e-6, 2.72e-5, 4.23e-5, 3.73e-6,
                                    0.0};

// n-hexane with traces of propane, CO2 and N2 at 315 K and 1 bar is liquid: the liquid is the
// feed (it held CO2 2.235e-4 and N2 -9.7e-8 of a negative flash), and at 280 K and 41.6 kPa
// its enthalpy is the single-phase liquid stream's, and PH on it comes back to 280 K.
TEST_F(IdealSplit, DissolvedGasesLeaveTheFeedInTheLiquid) {
  for (const double T : {315.0, 280.0}) {
    SCOPED_TRACE(T);
    const double P = T == 315.0 ? 1e5 : 41.6e3;
    auto s = flash("StreamIdealLiquidVapor", P, T, hexane);
    ASSERT_EQ(messages(*s), "");
    EXPECT_EQ(phase(*s, 0).fraction.toDouble(), 0.0);
    EXPECT_LT(balance(*s, hexane), 1e-12);
    auto liquid = flash("StreamLiquid", P, T, hexane);
    ASSERT_EQ(messages(*liquid), "");
    const double H = total(*liquid).H.toDouble();
    EXPECT_NEAR(total(*s).H.toDouble(), H, 1e-9 * std::fabs(H));
    auto ph = flash("StreamIdealLiquidVapor", P, T + 10.0, hexane, "PH", H);
    ASSERT_EQ(messages(*ph), "");
    EXPECT_NEAR(ph->T.toDouble(), T, 1e-4);
  }
}

}  // namespace
