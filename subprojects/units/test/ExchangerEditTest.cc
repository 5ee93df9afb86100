// Exchangers calculated again after their inputs change: a side that stops and starts
// again, a rating whose outlet approaches its solid to nothing. Each repeat gives the answer
// of a fresh unit on the same inputs, and every result belongs to one state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ExchangerTestTypes.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/units/Exchanger.h"
#include "orvan/units/MultiExchanger.h"
#include "orvan/units/testing/RoutingStreams.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::enthalpyFlow;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

// Flue gas (CO2/H2O/N2/O2 0.1/0.2/0.65/0.05) and air, in the kernel's component order.
const std::vector<double> flue = {0.1, 0.0, 0.2, 0.65, 0.05};
const std::vector<double> air = {0.0, 0.0, 0.0, 0.79, 0.21};

// The molar enthalpy of a lone stream of the outlet's composition flashed at the outlet's
// temperature and pressure: an outlet whose T and H belong to one state has this H.
double enthalpyOfItsState(Stream& outlet, const std::vector<double>& x,
                          const std::string& type = "StreamVapor") {
  auto lone = stream("LONE", type);
  setState(*lone, outlet.P.toDouble(), outlet.T.toDouble(), 1.0, x);
  return total(*lone).H.toDouble();
}

class ExchangerEdit : public testrouting::WithKernelComponents {
protected:
  void SetUp() override {
    WithKernelComponents::SetUp();
    testexchangers::registerTestTypes();
  }
  struct Two {
    std::unique_ptr<Exchanger> x;
    std::unique_ptr<Stream> hi, ci, ho, co;
  };
  // The flue-gas air heater: UA mode, U 50 W/(m2 K), A 20 m2; hot 1000 K, cold 290 K, both
  // 0.1 kmol/s at 1.2 bar.
  static Two heater(double hotFlow = 0.1, double coldFlow = 0.1) {
    Two t;
    std::unique_ptr<Node> node(NodeFactory().create("Exchanger", Defaults("X", ""), 0, nullptr,
                                                    nullptr, nullptr));
    t.x.reset(dynamic_cast<Exchanger*>(node.release()));
    t.hi = stream("HI");
    t.ci = stream("CI");
    t.ho = stream("HO");
    t.co = stream("CO");
    connect(*t.x, *t.hi, "hotin");
    connect(*t.x, *t.ci, "coldin");
    connect(*t.x, *t.ho, "hotout");
    connect(*t.x, *t.co, "coldout");
    t.x->U = Value(50.0, "W/(m2*K)");
    t.x->A = Value(20.0, "m2");
    setState(*t.hi, 1.2e5, 1000.0, hotFlow, flue);
    setState(*t.ci, 1.2e5, 290.0, coldFlow, air);
    return t;
  }
};

}  // namespace

// The heater rated (cold outlet 474.52 K), then one side stopped and calculated again: each
// outlet is its inlet's state (T and H of one state, checked against a lone flash), the
// duties and losses are zero, and the last rating's results are gone. Started again, the
// unit gives a fresh unit's answer. The cold outlet kept 474.52 K with the inlet's enthalpy
// and both duties 542 kW, with only the bypass warning.
TEST_F(ExchangerEdit, AStoppedSideLeavesNothingOfTheLastRating) {
  Two fresh = heater();
  fresh.x->calculate(0);
  ASSERT_TRUE(fresh.x->errors.value.empty()) << fresh.x->errors.value.front();
  ASSERT_NEAR(fresh.co->T.toDouble(), 474.52, 0.01);
  for (const char* side : {"hot", "cold"}) {
    SCOPED_TRACE(side);
    const bool hot = std::string(side) == "hot";
    Two t = heater();
    t.x->calculate(0);
    ASSERT_TRUE(t.x->errors.value.empty()) << t.x->errors.value.front();
    if (hot)
      setState(*t.hi, 1.2e5, 1000.0, 0.0, flue);
    else
      setState(*t.ci, 1.2e5, 290.0, 0.0, air);
    t.x->calculate(0);
    EXPECT_TRUE(t.x->errors.value.empty()) << t.x->errors.value.front();
    EXPECT_EQ(t.x->dutyhot.toDouble(), 0.0);
    EXPECT_EQ(t.x->dutycold.toDouble(), 0.0);
    EXPECT_EQ(t.x->heat_losses.toDouble(), 0.0);
    EXPECT_EQ(t.x->energyBalance().toDouble(), 0.0);
    EXPECT_NEAR(t.ho->T.toDouble(), 1000.0, 1e-6);
    EXPECT_NEAR(t.co->T.toDouble(), 290.0, 1e-6);
    EXPECT_NEAR(t.x->coldT.toDouble(), 290.0, 1e-6);
    EXPECT_NEAR(t.x->hotT.toDouble(), 1000.0, 1e-6);
    EXPECT_NEAR(total(*t.ho).H.toDouble(), total(*t.hi).H.toDouble(),
                1e-9 * std::fabs(total(*t.hi).H.toDouble()));
    EXPECT_NEAR(total(*t.co).H.toDouble(), total(*t.ci).H.toDouble(),
                1e-9 * std::fabs(total(*t.ci).H.toDouble()) + 1e-6);
    for (auto [outlet, x] : {std::pair{t.ho.get(), &flue}, std::pair{t.co.get(), &air}}) {
      SCOPED_TRACE(outlet->tag());
      const double H = enthalpyOfItsState(*outlet, *x);
      EXPECT_NEAR(total(*outlet).H.toDouble(), H, 1e-8 * std::fabs(H) + 1e-3);
    }
    EXPECT_NEAR(enthalpyFlow(*t.ho) + enthalpyFlow(*t.co),
                enthalpyFlow(*t.hi) + enthalpyFlow(*t.ci), 1e-6);
    // Started again: the fresh unit's rating.
    if (hot)
      setState(*t.hi, 1.2e5, 1000.0, 0.1, flue);
    else
      setState(*t.ci, 1.2e5, 290.0, 0.1, air);
    t.x->calculate(0);
    EXPECT_TRUE(t.x->errors.value.empty()) << t.x->errors.value.front();
    const double Q = fresh.x->dutyhot.toDouble();
    EXPECT_NEAR(t.x->dutyhot.toDouble(), Q, 1e-8 * Q);
    EXPECT_NEAR(t.co->T.toDouble(), fresh.co->T.toDouble(), 1e-6);
    EXPECT_NEAR(t.ho->T.toDouble(), fresh.ho->T.toDouble(), 1e-6);
  }
}

// A stopped side in the simultaneous mode: the unit's equations hold no duty and each
// outlet at its inlet's enthalpy, evaluated for this calculation. The bypass returned
// before evaluating them, and a flowsheet's solve read the residuals of the last one.
TEST_F(ExchangerEdit, AStoppedSideGivesEquationsOfNoDuty) {
  Two t = heater();
  t.x->calculate(0);
  ASSERT_TRUE(t.x->errors.value.empty()) << t.x->errors.value.front();
  const double Q = t.x->dutyhot.toDouble();
  setState(*t.hi, 1.2e5, 1000.0, 0.0, flue);
  t.x->go(Calculatable::simultaneous, 0);
  // The duty unknown still holds the last rating's 542 kW: its equation says it must vanish.
  ASSERT_GT(Q, 5e5);
  EXPECT_NEAR(t.x->residuals[0].toDouble(), Q, 1e-6 * Q);
  // At the bypass's answer every equation holds.
  t.x->calculate(0);
  t.x->go(Calculatable::simultaneous, 0);
  for (unsigned i = 0; i < t.x->size(); ++i)
    EXPECT_NEAR(t.x->residuals[i].toDouble(), 0.0, 1e-9) << t.x->unknownTag(i);
}

// The solid's range is that of the calculation's inlets: after a colder calculation the
// bounds and the solid's scaler are those of a fresh unit. They only widened, so a repeat's
// scaler and fallback start kept an earlier calculation's inlets (a membrane module read
// 81.97 K against 300 K fresh).
TEST_F(ExchangerEdit, TheSolidsRangeIsThatOfTheCalculationsInlets) {
  auto build = [](std::unique_ptr<MultiExchanger>& x, std::vector<std::unique_ptr<Stream>>& s) {
    std::unique_ptr<Node> node(NodeFactory().create("MultiExchanger", Defaults("M", ""), 0,
                                                    nullptr, nullptr, nullptr));
    x.reset(dynamic_cast<MultiExchanger*>(node.release()));
    for (const char* tag : {"IN1", "OUT1", "IN2", "OUT2"}) s.push_back(stream(tag));
    connect(*x, *s[0], "in1");
    connect(*x, *s[1], "out1");
    connect(*x, *s[2], "in2");
    connect(*x, *s[3], "out2");
  };
  std::unique_ptr<MultiExchanger> repeat, fresh;
  std::vector<std::unique_ptr<Stream>> r, f;
  build(repeat, r);
  build(fresh, f);
  setState(*r[0], 2e5, 500.0, 0.1, flue);
  setState(*r[2], 1e5, 250.0, 0.1, air);
  repeat->calculate(0);
  ASSERT_TRUE(repeat->errors.value.empty()) << repeat->errors.value.front();
  for (auto* v : {&r, &f}) {
    setState(*(*v)[0], 2e5, 400.0, 0.1, flue);
    setState(*(*v)[2], 1e5, 300.0, 0.1, air);
  }
  repeat->calculate(0);
  fresh->calculate(0);
  ASSERT_TRUE(fresh->errors.value.empty()) << fresh->errors.value.front();
  EXPECT_TRUE(repeat->errors.value.empty()) << repeat->errors.value.front();
  EXPECT_EQ(repeat->maxT.toDouble(), 400.0);
  EXPECT_EQ(repeat->minT.toDouble(), 300.0);
  EXPECT_EQ(repeat->scaler(0).xmin(), fresh->scaler(0).xmin());
  EXPECT_EQ(repeat->scaler(0).xmax(), fresh->scaler(0).xmax());
  EXPECT_NEAR(repeat->Ts.toDouble(), fresh->Ts.toDouble(), 1e-7);
  EXPECT_NEAR(r[1]->T.toDouble(), f[1]->T.toDouble(), 1e-7);
  EXPECT_NEAR(r[3]->T.toDouble(), f[3]->T.toDouble(), 1e-7);
}
