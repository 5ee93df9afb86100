// The multi-stream exchanger with its solid held at "TsSet" (option "Ts") at areas large
// enough that both outlets meet the solid's temperature: the approach of each outlet to the
// solid as it goes to zero, by the logarithmic, linear and clipped means, on fresh units and
// on one unit calculated again.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ExchangerTestTypes.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/units/MultiExchanger.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/value/BaseActive.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::enthalpyFlow;
using testrouting::setState;
using testrouting::stream;

namespace {

// Flue gas (CO2/H2O/N2/O2 0.1/0.2/0.65/0.05) in the kernel's component order.
const std::vector<double> flue = {0.1, 0.0, 0.2, 0.65, 0.05};

class SolidHeld : public testrouting::WithKernelComponents {
protected:
  void SetUp() override {
    WithKernelComponents::SetUp();
    testexchangers::registerTestTypes();
  }
};

// Two vapour couples around a solid held at Ts: in1 388.43 K, 1.93 bar, 0.030692 kmol/s of
// the kernel's gas; in2 597.47 K, 4.785 bar, 0.16388 kmol/s of flue gas; U 282 and 430.9
// W/(m2 K).
struct HeldSolid {
  std::unique_ptr<MultiExchanger> x;
  std::vector<std::unique_ptr<Stream>> ins, outs;
  HeldSolid(double area, double Ts, const std::string& mtd) {
    std::unique_ptr<Node> node(
        NodeFactory().create("MultiExchanger", Defaults("M", ""), 0, nullptr, nullptr, nullptr));
    x.reset(dynamic_cast<MultiExchanger*>(node.release()));
    for (int i = 1; i <= 2; ++i) {
      ins.push_back(stream("IN" + std::to_string(i)));
      outs.push_back(stream("OUT" + std::to_string(i)));
      connect(*x, *ins.back(), "in" + std::to_string(i));
      connect(*x, *outs.back(), "out" + std::to_string(i));
    }
    setState(*ins[0], 1.93e5, 388.43, 0.030692);
    setState(*ins[1], 4.785e5, 597.47, 0.16388, flue);
    x->U[0] = Value(282.0, "W/(m2*K)");
    x->U[1] = Value(430.9, "W/(m2*K)");
    x->A = Value(area, "m2");
    x->MTDoption = mtd;
    x->option = std::string("Ts");
    x->TsSet = Value(Ts, "K");
  }
  // The largest gap of a couple's enthalpy balance (inlet less outlet enthalpy flow less its
  // duty), W.
  double couplesGap() const {
    double gap = 0.0;
    for (std::size_t i = 0; i < 2; ++i)
      gap = std::max(
          gap, std::fabs(enthalpyFlow(*ins[i]) - enthalpyFlow(*outs[i]) - x->duty[i].toDouble()));
    return gap;
  }
};

// The molar enthalpy of a lone flash of the composition at the pressure and temperature.
double enthalpyAt(const std::vector<double>& x, double P, double T) {
  auto lone = stream("LONE");
  setState(*lone, P, T, 1.0, x);
  return testrouting::total(*lone).H.toDouble();
}

}  // namespace

// Two couples around a solid held at 567.57 K by the logarithmic mean, at 139.1 and 556 m2:
// both outlets meet the solid (the gas's approach is 1e-14 K at 139.1 m2, both are below
// 1e-18 K at 556 m2), so each couple's duty is its inlet's enthalpy flow less that of a
// lone flash at the solid's temperature. The fault it catches: a rating that ends
// "converged to a local minimum" with the gas's outlet at 2.8 K or 7 K.
TEST_F(SolidHeld, OutletsMeetTheSolidAtALargeArea) {
  const std::vector<double>* x[] = {&testrouting::kernelFeed, &flue};
  const double P[] = {1.93e5, 4.785e5};
  const double n[] = {0.030692, 0.16388};
  for (double area : {139.1, 556.0}) {
    SCOPED_TRACE(area);
    HeldSolid h(area, 567.57, "LMTD");
    h.x->calculate(0);
    ASSERT_TRUE(h.x->errors.value.empty()) << h.x->errors.value.front();
    EXPECT_LE(h.x->NITER_Exchanger.value, 5);
    EXPECT_NEAR(h.x->Ts.toDouble(), 567.57, 1e-9);
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      if (area > 500.0 || i == 0) {
        EXPECT_NEAR(h.outs[i]->T.toDouble(), 567.57, 1e-9);
        const double duty = enthalpyFlow(*h.ins[i]) - n[i] * enthalpyAt(*x[i], P[i], 567.57);
        EXPECT_NEAR(h.x->duty[i].toDouble(), duty, 1e-8 * std::fabs(enthalpyFlow(*h.ins[i])));
      } else {
        EXPECT_NEAR(h.outs[i]->T.toDouble(), 567.57, 1e-3);
      }
    }
    EXPECT_LT(h.couplesGap(),
              1e-8 * (std::fabs(enthalpyFlow(*h.ins[0])) + std::fabs(enthalpyFlow(*h.ins[1]))));
    EXPECT_NEAR(h.x->netDuty.toDouble(), h.x->duty[0].toDouble() + h.x->duty[1].toDouble(),
                1e-9 * std::fabs(h.x->duty[1].toDouble()));
  }
}

// The held solid swept over its temperature (below, between and above the inlets), the area
// (10 to 556 m2) and the means, each rating on a fresh unit and again on one unit calculated
// through the whole sweep: a success closes every couple's balance within the solver's
// tolerance and the repeat gives the fresh unit's answer. The logarithmic and the linear mean
// converge everywhere; the clipped mean converges up to 100 m2 and fails beyond, naming the
// couple that lies beyond its reach (the gas's couple would need an outlet beyond its
// inlet's approach on the other side of the solid, where the mean changes sign). At 1e4
// m2 the logarithmic mean's approach is below the smallest double: an error that says so. The faults it catches: a success 0.37 W off a
// couple's balance, and local minima with an outlet at a few kelvin reported as errors
// where a solution exists.
TEST_F(SolidHeld, RatingsOverTheAreaConvergeAndBalance) {
  const double areas[] = {10.0, 20.0, 40.0, 60.0, 80.0, 100.0, 139.1, 200.0, 300.0, 400.0, 556.0};
  struct Count {
    int cases = 0, converged = 0, unbalanced = 0, repeatDiffers = 0, beyondReach = 0;
  };
  auto rate = [](HeldSolid& h, Count& c) {
    h.x->calculate(0);
    ++c.cases;
    if (!h.x->errors.value.empty()) {
      for (const std::string& e : h.x->errors.value)
        if (e.rfind("no solution: couple 1 (IN1) at ", 0) == 0 &&
            e.find("transfer units, beyond the") != std::string::npos)
          ++c.beyondReach;
      return false;
    }
    ++c.converged;
    const double scale =
        std::fabs(h.x->hfluxin[0].toDouble()) + std::fabs(h.x->hfluxin[1].toDouble());
    if (h.couplesGap() > 1e-8 * scale) {
      ++c.unbalanced;
      ADD_FAILURE() << "couples off by " << h.couplesGap() << " W";
    }
    return true;
  };
  Count counts[3];
  const char* const mtds[] = {"LMTD", "linear", "LmtdClipped"};
  for (int m = 0; m < 3; ++m)
    for (double Ts : {450.0, 567.57, 650.0}) {
      HeldSolid repeat(areas[0], Ts, mtds[m]);
      for (double area : areas) {
        SCOPED_TRACE(testing::Message() << mtds[m] << " Ts " << Ts << " A " << area);
        HeldSolid fresh(area, Ts, mtds[m]);
        const bool solved = rate(fresh, counts[m]);
        repeat.x->A = Value(area, "m2");
        Count ignored;
        const bool again = rate(repeat, ignored);
        bool same = solved == again;
        for (std::size_t i = 0; same && solved && i < 2; ++i)
          same = std::fabs(repeat.outs[i]->T.toDouble() - fresh.outs[i]->T.toDouble()) <= 1e-7 &&
                 std::fabs(repeat.x->duty[i].toDouble() - fresh.x->duty[i].toDouble()) <=
                     1e-7 * std::fabs(fresh.x->duty[i].toDouble()) + 1e-6;
        if (!same) {
          ++counts[m].repeatDiffers;
          ADD_FAILURE() << "the repeat differs from the fresh unit";
        }
      }
    }
  for (int m = 0; m < 3; ++m) {
    SCOPED_TRACE(mtds[m]);
    EXPECT_EQ(counts[m].cases, 33);
    EXPECT_EQ(counts[m].unbalanced, 0);
    EXPECT_EQ(counts[m].repeatDiffers, 0);
  }
  EXPECT_EQ(counts[0].converged, 33);
  EXPECT_EQ(counts[1].converged, 33);
  EXPECT_EQ(counts[2].converged, 18);
  // The clipped mean's 15 failures lie beyond its reach and say so: the gas's couple at 139.1
  // m2 and more (31.9 transfer units and more against 19.6 to 25.1 at the three solids).
  EXPECT_EQ(counts[2].beyondReach, 15);

  // At 1e4 m2 the logarithmic mean's approach is exp(-2295) of the inlet's, which no double
  // holds: the error says so.
  HeldSolid beyond(1e4, 567.57, "LMTD");
  beyond.x->calculate(0);
  ASSERT_FALSE(beyond.x->errors.value.empty());
  EXPECT_EQ(beyond.x->errors.value.back().rfind("no solution: couple ", 0), 0u)
      << beyond.x->errors.value.back();
  EXPECT_NE(beyond.x->errors.value.back().find("lies below 1e-300 of it"), std::string::npos)
      << beyond.x->errors.value.back();
}

// The clipped logarithmic mean's slopes are those of the function it takes: where a
// difference lies within 0.5 K of zero, or is the smaller one of opposite sign, it stands
// at 0.5 K, which does not move with it. Carrying its slope there, the Newton solve of a
// couple whose outlet passes the solid stalled at its iteration limit (11 held-solid
// ratings at 40 to 100 m2, 12 random "UA" ones). Each slope against central differences.
TEST(ClippedMean, SlopesAreThoseOfTheFunction) {
  struct Case {
    double a, b;
  };
  const Case cases[] = {{10.0, 5.0}, {10.0, 0.2}, {0.3, 8.0}, {10.0, -4.0},
                        {-61.57, 22.8}, {2.0, -6.0}, {-10.0, 0.1}};
  BaseActive::rollContext(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
    Value a(c.a, "K"), b(c.b, "K"), mean;
    a.value_rw().setDer(0, 1.0);
    b.value_rw().setDer(1, 1.0);
    calculateAverage("LmtdClipped", a, b, mean);
    auto at = [](double x, double y) {
      Value m;
      calculateAverage("LmtdClipped", Value(x, "K"), Value(y, "K"), m);
      return m.toDouble();
    };
    const double h = 1e-6;
    const double da = (at(c.a + h, c.b) - at(c.a - h, c.b)) / (2 * h);
    const double db = (at(c.a, c.b + h) - at(c.a, c.b - h)) / (2 * h);
    EXPECT_NEAR(mean.value().der(0), da, 1e-6 * (std::fabs(da) + 1e-3));
    EXPECT_NEAR(mean.value().der(1), db, 1e-6 * (std::fabs(db) + 1e-3));
  }
  BaseActive::unRollContext();
}
