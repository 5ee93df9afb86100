// Exchangers calculated again after their inputs change: a side that stops and starts
// again, a rating whose outlet approaches its solid to nothing. Each repeat gives the answer
// of a fresh unit on the same inputs, and every result belongs to one state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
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

// An outlet without flow holds its inlet's composition in its molar fractions, not the
// equal shares its zero component flows would give.
void expectComposition(Stream& outlet, const std::vector<double>& x) {
  for (std::size_t j = 0; j < x.size(); ++j)
    EXPECT_NEAR(total(outlet).x[j].toDouble(), x[j], 1e-12) << j;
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
    std::unique_ptr<Node> node(
        NodeFactory().create("Exchanger", Defaults("X", ""), 0, nullptr, nullptr, nullptr));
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
// unit gives a fresh unit's answer. The fault it catches: a cold outlet that keeps the
// rating's 474.52 K beside its inlet's enthalpy and duties that keep 542 kW, under only the
// bypass warning.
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
    expectComposition(hot ? *t.ho : *t.co, hot ? flue : air);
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
// outlet at its inlet's enthalpy, evaluated for this calculation: a bypass that returns
// without evaluating them leaves a flowsheet's solve the residuals of the last one.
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
// bounds and the solid's scaler are those of a fresh unit: bounds that only widen keep an
// earlier calculation's inlets in a repeat's scaler and fallback start (81.97 K against
// 300 K fresh in a membrane module).
TEST_F(ExchangerEdit, TheSolidsRangeIsThatOfTheCalculationsInlets) {
  auto build = [](std::unique_ptr<MultiExchanger>& x, std::vector<std::unique_ptr<Stream>>& s) {
    std::unique_ptr<Node> node(
        NodeFactory().create("MultiExchanger", Defaults("M", ""), 0, nullptr, nullptr, nullptr));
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

namespace {

using Orvan::Utility::PhaseIndex;

// Natural gas (CH4/CO2/N2 0.9/0.05/0.05) at 30 bar, 0.02 kmol/s, 200 K on the hot side of a
// Peng-Robinson exchanger held at its hot outlet temperature; nitrogen at 150 K and 1 bar,
// 0.05 kmol/s, on the cold side.
struct GasCooler {
  std::unique_ptr<Exchanger> x;
  std::unique_ptr<Stream> hi, ci, ho, co;
  explicit GasCooler(double Thot) {
    const char* type = "StreamPengRobinsonLiquidVapor";
    std::unique_ptr<Node> node(
        NodeFactory().create("Exchanger", Defaults("X", ""), 0, nullptr, nullptr, nullptr));
    x.reset(dynamic_cast<Exchanger*>(node.release()));
    hi = stream("HI", type);
    ci = stream("CI", type);
    ho = stream("HO", type);
    co = stream("CO", type);
    connect(*x, *hi, "hotin");
    connect(*x, *ci, "coldin");
    connect(*x, *ho, "hotout");
    connect(*x, *co, "coldout");
    setState(*hi, 30e5, 200.0, 0.02, {0.05, 0.9, 0.0, 0.05, 0.0});
    setState(*ci, 1e5, 150.0, 0.05, {0.0, 0.0, 0.0, 1.0, 0.0});
    x->option = std::string("Thot");
    x->hotT = Value(Thot, "K");
  }
  double vapour() const { return ho->findPhase(PhaseIndex::vapor)->fraction.toDouble(); }
};

}  // namespace

// The gas cooled to one outlet temperature and then to another: each repeat gives the
// fresh unit's outlet (vapour fraction, enthalpy, duty) or the same error, and the fresh
// outlet is a lone flash's state. A duty estimate that flashes the hot outlet at the cold
// inlet's temperature from the last outlet's state leaves the unit's Newton solve the vapour
// absent from there, and a repeat would end all liquid (195 -> 181 K against a vapour
// fraction of 0.789 fresh, 195 -> 199 K against all vapour without an error).
TEST_F(ExchangerEdit, ACubicOutletRecalculatedGivesTheFreshOutlet) {
  const double targets[] = {199.0, 195.0, 190.0, 185.0, 181.0, 178.0, 175.0, 170.0};
  int compared = 0, differ = 0;
  for (double first : {195.0, 181.0})
    for (double second : targets) {
      if (second == first) continue;
      SCOPED_TRACE(testing::Message() << first << " -> " << second << " K");
      GasCooler repeat(first);
      repeat.x->calculate(0);
      repeat.x->hotT = Value(second, "K");
      repeat.x->calculate(0);
      GasCooler fresh(second);
      fresh.x->calculate(0);
      // The fresh outlet is the state of a lone flash at its temperature and pressure.
      auto lone = stream("LONE", "StreamPengRobinsonLiquidVapor");
      setState(*lone, fresh.ho->P.toDouble(), fresh.ho->T.toDouble(), 0.02,
               {0.05, 0.9, 0.0, 0.05, 0.0});
      EXPECT_NEAR(lone->findPhase(PhaseIndex::vapor)->fraction.toDouble(), fresh.vapour(), 1e-8);
      ++compared;
      const bool same = repeat.x->errors.value == fresh.x->errors.value &&
                        std::fabs(repeat.vapour() - fresh.vapour()) <= 1e-9 &&
                        std::fabs(total(*repeat.ho).H.toDouble() - total(*fresh.ho).H.toDouble()) <=
                            1e-9 * std::fabs(total(*fresh.ho).H.toDouble()) &&
                        std::fabs(repeat.x->dutyhot.toDouble() - fresh.x->dutyhot.toDouble()) <=
                            1e-7 * std::fabs(fresh.x->dutyhot.toDouble());
      if (!same) {
        ++differ;
        ADD_FAILURE() << "vapour " << repeat.vapour() << " against " << fresh.vapour() << ", duty "
                      << repeat.x->dutyhot.toDouble() << " against " << fresh.x->dutyhot.toDouble()
                      << ", errors " << repeat.x->errors.value.size() << " against "
                      << fresh.x->errors.value.size();
      }
    }
  EXPECT_EQ(compared, 14);
  EXPECT_EQ(differ, 0);
}

namespace {

// A gas heated by a larger hot gas through a solid: in1 388.43 K, 1.93 bar, 0.030692
// kmol/s (by default of the kernel's gas); in2 597.47 K, 4.785 bar, 0.16388 kmol/s (by
// default of flue gas); U 282 and 430.9 W/(m2 K), by default LMTD.
struct Recuperator {
  std::unique_ptr<MultiExchanger> x;
  std::vector<std::unique_ptr<Stream>> ins, outs;
  explicit Recuperator(double area, const std::string& mtd = "LMTD",
                       const char* type = "StreamVapor",
                       const std::vector<double>& x1 = testrouting::kernelFeed,
                       const std::vector<double>& x2 = flue) {
    std::unique_ptr<Node> node(
        NodeFactory().create("MultiExchanger", Defaults("M", ""), 0, nullptr, nullptr, nullptr));
    x.reset(dynamic_cast<MultiExchanger*>(node.release()));
    for (int i = 1; i <= 2; ++i) {
      ins.push_back(stream("IN" + std::to_string(i), type));
      outs.push_back(stream("OUT" + std::to_string(i), type));
      connect(*x, *ins.back(), "in" + std::to_string(i));
      connect(*x, *outs.back(), "out" + std::to_string(i));
    }
    setState(*ins[0], 1.93e5, 388.43, 0.030692, x1);
    setState(*ins[1], 4.785e5, 597.47, 0.16388, x2);
    x->U[0] = Value(282.0, "W/(m2*K)");
    x->U[1] = Value(430.9, "W/(m2*K)");
    x->A = Value(area, "m2");
    x->MTDoption = mtd;
  }
  // The largest gap of a couple's enthalpy balance (inlet less outlet enthalpy flow less
  // its duty), W.
  double couplesGap() const {
    double gap = 0.0;
    for (std::size_t i = 0; i < 2; ++i)
      gap = std::max(
          gap, std::fabs(enthalpyFlow(*ins[i]) - enthalpyFlow(*outs[i]) - x->duty[i].toDouble()));
    return gap;
  }
};

}  // namespace

// The rating swept from areas where the outlets stay far from the solid to ones where both
// approach it to nothing (139.1 m2 ends about 1 mK from the solid at 567.57 K): a success
// closes every couple's balance and the solid's within the solver's tolerance, or the unit
// records an error. The fault it catches: at 139.1 m2 a couple's duty of -184,323.5 W
// against -184,048.8 W of its streams, 274.7 W off, with no error.
TEST_F(ExchangerEdit, ARatingAtAVanishingApproachBalancesOrFails) {
  int succeeded = 0, unbalanced = 0, cases = 0;
  for (const char* mtd : {"LMTD", "LmtdClipped", "linear"})
    for (double area :
         {1.0, 5.0, 10.0, 20.0, 40.0, 60.0, 80.0, 100.0, 139.1, 200.0, 400.0, 1000.0, 1e4}) {
      SCOPED_TRACE(testing::Message() << mtd << " A " << area << " m2");
      ++cases;
      Recuperator r(area, mtd);
      r.x->calculate(0);
      if (!r.x->errors.value.empty()) continue;
      ++succeeded;
      // The flashes meet their enthalpies to 1e-8 of the formation-based enthalpy flows.
      const double scale =
          std::fabs(r.x->hfluxin[0].toDouble()) + std::fabs(r.x->hfluxin[1].toDouble());
      const double gap = r.couplesGap();
      const double solid =
          std::fabs(r.x->duty[0].toDouble() + r.x->duty[1].toDouble() - r.x->netDuty.toDouble());
      if (gap > 1e-8 * scale || solid > 1e-8 * scale) {
        ++unbalanced;
        ADD_FAILURE() << "couples off by " << gap << " W, solid by " << solid << " W, Ts "
                      << r.x->Ts.toDouble() << " K, outlets " << r.outs[0]->T.toDouble() << " and "
                      << r.outs[1]->T.toDouble() << " K";
      }
    }
  EXPECT_EQ(cases, 39);
  EXPECT_EQ(unbalanced, 0);
  // The clipped mean beyond 40 m2, the linear one beyond 200 m2 and LMTD at 1e4 m2 end with
  // the solver's error.
  EXPECT_GE(succeeded, 26);
}

// The rating at 139.1 m2 over random compositions of both couples, as ideal vapours and as
// ideal two-phase streams: every outlet ends within a few mK of the solid, and every
// rating converges and balances. A scaled approach started at 1 resolves the approach only
// to about 1e-15 K, on which the duty moves by hundreds of watts: such ratings end off their
// balance (up to 558 W) as successes, or fail.
TEST_F(ExchangerEdit, RandomRatingsNearTheSolidBalance) {
  std::mt19937 generator(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int converged = 0, unbalanced = 0;
  const int cases = 50;
  for (int k = 0; k < cases; ++k) {
    auto draw = [&] {
      std::vector<double> x(5);
      double sum = 0.0;
      for (double& v : x) sum += v = std::pow(unit(generator), 3.0);
      for (double& v : x) v /= sum;
      return x;
    };
    const std::vector<double> x1 = draw(), x2 = draw();
    const char* type = k % 2 ? "StreamVapor" : "StreamIdealLiquidVapor";
    SCOPED_TRACE(testing::Message() << k << " " << type);
    Recuperator r(139.1, "LMTD", type, x1, x2);
    r.x->calculate(0);
    if (!r.x->errors.value.empty()) continue;
    ++converged;
    const double scale =
        std::fabs(r.x->hfluxin[0].toDouble()) + std::fabs(r.x->hfluxin[1].toDouble());
    if (r.couplesGap() > 1e-8 * scale) {
      ++unbalanced;
      ADD_FAILURE() << "couples off by " << r.couplesGap() << " W";
    }
  }
  EXPECT_EQ(converged, cases);
  EXPECT_EQ(unbalanced, 0);
}

// A couple of the multi-stream exchanger stopped after a rating and started again, each
// couple in turn: without flow it exchanges nothing, so with no losses the solid takes the
// other couple's inlet temperature and no heat passes; every outlet is its inlet's state.
// Started again, the unit gives a fresh unit's rating.
TEST_F(ExchangerEdit, AStoppedCoupleLeavesNothingOfTheLastRating) {
  Recuperator fresh(20.0);
  fresh.x->calculate(0);
  ASSERT_TRUE(fresh.x->errors.value.empty()) << fresh.x->errors.value.front();
  const double n[] = {0.030692, 0.16388};
  const double P[] = {1.93e5, 4.785e5};
  const double T[] = {388.43, 597.47};
  const std::vector<double>* x[] = {&testrouting::kernelFeed, &flue};
  for (std::size_t stopped : {0u, 1u}) {
    SCOPED_TRACE(stopped);
    Recuperator r(20.0);
    r.x->calculate(0);
    ASSERT_TRUE(r.x->errors.value.empty()) << r.x->errors.value.front();
    setState(*r.ins[stopped], P[stopped], T[stopped], 0.0, *x[stopped]);
    r.x->calculate(0);
    EXPECT_TRUE(r.x->errors.value.empty()) << r.x->errors.value.front();
    for (std::size_t i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(r.x->duty[i].toDouble(), 0.0, 1e-6);
      EXPECT_NEAR(r.outs[i]->T.toDouble(), T[i], 1e-6);
      EXPECT_NEAR(total(*r.outs[i]).H.toDouble(), total(*r.ins[i]).H.toDouble(),
                  1e-9 * std::fabs(total(*r.ins[i]).H.toDouble()));
      const double H = enthalpyOfItsState(*r.outs[i], *x[i]);
      EXPECT_NEAR(total(*r.outs[i]).H.toDouble(), H, 1e-8 * std::fabs(H));
    }
    expectComposition(*r.outs[stopped], *x[stopped]);
    EXPECT_NEAR(r.x->Ts.toDouble(), T[1 - stopped], 1e-6);
    setState(*r.ins[stopped], P[stopped], T[stopped], n[stopped], *x[stopped]);
    r.x->calculate(0);
    EXPECT_TRUE(r.x->errors.value.empty()) << r.x->errors.value.front();
    EXPECT_NEAR(r.x->Ts.toDouble(), fresh.x->Ts.toDouble(), 1e-7);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_NEAR(r.outs[i]->T.toDouble(), fresh.outs[i]->T.toDouble(), 1e-7);
      EXPECT_NEAR(r.x->duty[i].toDouble(), fresh.x->duty[i].toDouble(),
                  1e-7 * std::fabs(fresh.x->duty[i].toDouble()));
    }
  }
}

// A stopped couple swept over its inlet's temperature and composition, either couple in
// turn: the empty outlet is one state, its inlet's composition at its inlet's temperature
// with the enthalpy a lone flash of that state gives (not equal shares of the phases beside
// the inlet's enthalpy), and the other couple passes unheated.
TEST_F(ExchangerEdit, AStoppedCouplesOutletIsOneStateOfItsInletsComposition) {
  const std::vector<double> nitrogen = {0.0, 0.0, 0.0, 1.0, 0.0};
  const std::vector<double>* compositions[] = {&testrouting::kernelFeed, &flue, &air, &nitrogen};
  const double temperatures[] = {300.0, 450.0, 700.0};
  const double P[] = {1.93e5, 4.785e5};
  int cases = 0, wrong = 0;
  for (std::size_t stopped : {0u, 1u})
    for (const std::vector<double>* x : compositions)
      for (double T : temperatures) {
        SCOPED_TRACE(testing::Message() << "couple " << stopped << " at " << T << " K");
        Recuperator r(20.0);
        setState(*r.ins[stopped], P[stopped], T, 0.0, *x);
        r.x->calculate(0);
        ++cases;
        Stream& out = *r.outs[stopped];
        const double H = enthalpyOfItsState(out, *x);
        bool same = r.x->errors.value.empty() && std::fabs(out.T.toDouble() - T) < 1e-6 &&
                    std::fabs(total(out).H.toDouble() - H) <= 1e-8 * std::fabs(H) + 1e-3;
        for (std::size_t j = 0; j < x->size(); ++j)
          same = same && std::fabs(total(out).x[j].toDouble() - (*x)[j]) < 1e-12;
        const Stream& other = *r.outs[1 - stopped];
        same = same && std::fabs(other.T.toDouble() - r.ins[1 - stopped]->T.toDouble()) < 1e-6;
        if (!same) {
          ++wrong;
          ADD_FAILURE() << "T " << out.T.toDouble() << ", H " << total(out).H.toDouble()
                        << " against " << H << ", errors " << r.x->errors.value.size();
        }
      }
  EXPECT_EQ(cases, 24);
  EXPECT_EQ(wrong, 0);
}
