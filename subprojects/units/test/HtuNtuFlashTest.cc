// The flashes the packed column solves on streams of its own pass on the derivatives of
// their answer: against central differences of the same flash solved plainly, for a PT
// and a PH flash of a two-phase N2 / water / CO2 mixture, in its specification and in
// its composition.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "column/FlashDerivatives.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/value/BaseActive.h"

using Orvan::Utility::FlashMode;
using testrouting::setState;
using testrouting::total;

namespace {

class ColumnFlash : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::N2("N2", true));
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::CO2("CO2", true));
  }
  void TearDown() override { components.clear(); }
};

Phase::MassMolarProperties& phase(Stream& s, const char* tag) {
  return dynamic_cast<Phase::MassMolarProperties&>(s.at(tag));
}

// What a unit reads from the flashed stream.
std::vector<Value> answer(Stream& s) {
  std::vector<Value> v = {s.T, total(s).H, phase(s, "Vphase").fraction};
  for (const char* p : {"Vphase", "Lphase"})
    for (std::size_t i = 0; i < 3; ++i) v.push_back(phase(s, p).ndotcomps[i]);
  return v;
}

}  // namespace

TEST_F(ColumnFlash, AnswersDerivativesAgainstCentralDifferences) {
  // The mixture at 298.15 K and 12 bar: 0.1 kmol/s, 10 % N2, 85 % water, 5 % CO2, about 11 %
  // vapour. Each row moves one input by d (an active number of value 0 in the rows with
  // derivatives) before the flash.
  struct Row {
    const char* what;
    FlashMode mode;
    double step;
    std::function<void(Stream&, const Active&)> move;
  };
  auto moveT = [](Stream& s, const Active& d) { s.T = s.T + Value(d, s.T.packedUnit()); };
  auto moveP = [](Stream& s, const Active& d) { s.P = s.P + Value(d, s.P.packedUnit()); };
  auto moveCO2 = [](Stream& s, const Active& d) {
    auto& t = total(s);
    t.x[1] = t.x[1] - Value(d, One.packedUnit());
    t.x[2] = t.x[2] + Value(d, One.packedUnit());
  };
  auto moveH = [](Stream& s, const Active& d) {
    auto& t = total(s);
    t.H = t.H + Value(d, t.H.packedUnit());
  };
  const Row rows[] = {{"PT in T", FlashMode::PT, 0.05, moveT},
                      {"PT in P", FlashMode::PT, 100.0, moveP},
                      {"PT in the CO2 fraction", FlashMode::PT, 1e-5, moveCO2},
                      {"PH in H", FlashMode::PH, 1e3, moveH},
                      {"PH in the CO2 fraction", FlashMode::PH, 1e-5, moveCO2}};
  int checked = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<Stream> s;
    // A new stream each time: the flash starts where a new stream starts.
    auto at = [&](double d, bool active) {
      s = testrouting::stream("S", "StreamIdealLiquidVapor");
      setState(*s, 12e5, 298.15, 0.1, {0.1, 0.85, 0.05});
      if (r.mode == FlashMode::PH) {
        // The enthalpy the PT state has, as the specification.
        s->setFlash(FlashMode::PH);
      }
      Active delta(d);
      if (active) delta.setActive(0);
      r.move(*s, delta);
      column::flashFollowing(*s, r.mode);
      if (active) delta.setInactive(0);
      return answer(*s);
    };
    BaseActive::rollContext(1);
    const std::vector<Value> ad = at(0.0, true);
    std::vector<double> slopes;
    for (const Value& v : ad) slopes.push_back(v.value().der(0));
    BaseActive::unRollContext();
    const std::vector<Value> up = at(r.step, false), down = at(-r.step, false);
    ASSERT_GT(phase(*s, "Vphase").fraction.toDouble(), 0.01);
    ASSERT_LT(phase(*s, "Vphase").fraction.toDouble(), 0.99);
    for (std::size_t i = 0; i < slopes.size(); ++i) {
      SCOPED_TRACE(i);
      const double cd = (up[i].toDouble() - down[i].toDouble()) / (2.0 * r.step);
      // Agreement to 1e-5, beyond the rounding of the numbers differenced.
      const double rounding = 1e-12 * std::fabs(up[i].toDouble()) / r.step;
      EXPECT_NEAR(slopes[i], cd, 1e-5 * std::fabs(cd) + rounding);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 45);
}
