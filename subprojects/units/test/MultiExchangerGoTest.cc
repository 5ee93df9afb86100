// The multi-stream exchanger's calculation over ideal vapour streams of the kernel's five
// components: the two calculation modes, the solid temperature's scaler, the reaction
// steps with their mass check, the transfer reaction's balances, the full equation layout
// with an equilibrium reaction and a stack, the simultaneous mode and a restored unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ExchangerTestTypes.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/units/MultiExchanger.h"
#include "orvan/units/MultiReactionElectrochemical.h"
#include "orvan/units/MultiReactionTransfer.h"
#include "orvan/units/ReactionYield.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testrouting::componentFlow;
using testrouting::connect;
using testrouting::enthalpyFlow;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

const std::vector<double> hotGas = {0.34, 0.6, 0.058, 0.001, 0.001};
const std::vector<double> coldGas = {0.05, 0.05, 0.0, 0.7, 0.2};

class ExchangerCalc : public testrouting::WithKernelComponents {
protected:
  void SetUp() override {
    WithKernelComponents::SetUp();
    testexchangers::registerTestTypes();
  }
  // Two couples: hot feed 400 K at 2 bar, cold feed 300 K at 1 bar, 1 kmol/s each.
  MultiExchanger& build(Defaults d = Defaults("X", "exchanger"), double Thot = 400.0,
                        double Tcold = 300.0) {
    std::unique_ptr<Node> node(
        NodeFactory().create("MultiExchanger", d, 0, nullptr, nullptr, nullptr));
    x.reset(dynamic_cast<MultiExchanger*>(node.release()));
    for (int i = 1; i <= x->nStreams.value; ++i) {
      ins.push_back(stream("IN" + std::to_string(i)));
      outs.push_back(stream("OUT" + std::to_string(i)));
      connect(*x, *ins.back(), "in" + std::to_string(i));
      connect(*x, *outs.back(), "out" + std::to_string(i));
    }
    setState(*ins[0], 2e5, Thot, 1.0, hotGas);
    setState(*ins[1], 1e5, Tcold, 1.0, coldGas);
    for (std::size_t i = 2; i < ins.size(); ++i) setState(*ins[i], 1e5, 350.0, 0.5, coldGas);
    return *x;
  }
  void expectBalances(double tolerance) {
    MultiExchanger& u = *x;
    for (std::size_t i = 0; i < ins.size(); ++i) {
      SCOPED_TRACE(i);
      const auto& o = total(*outs[i]);
      EXPECT_NEAR(o.ndot.toDouble() * o.H.toDouble(),
                  u.hfluxin[i].toDouble() - u.duty[i].toDouble(),
                  tolerance * std::fabs(u.hfluxin[i].toDouble()) + 1e-6);
      EXPECT_NEAR(outs[i]->T.toDouble(), u.T[i].toDouble(), 1e-9);
    }
  }
  std::unique_ptr<MultiExchanger> x;
  std::vector<std::unique_ptr<Stream>> ins;
  std::vector<std::unique_ptr<Stream>> outs;
};

// Sum of a component's molar flow over the given streams.
double componentSum(const std::vector<std::unique_ptr<Stream>>& streams, int c) {
  double sum = 0.0;
  for (const auto& s : streams) sum += componentFlow(*s, c);
  return sum;
}

double enthalpySum(const std::vector<std::unique_ptr<Stream>>& streams) {
  double sum = 0.0;
  for (const auto& s : streams) sum += enthalpyFlow(*s);
  return sum;
}

}  // namespace

TEST_F(ExchangerCalc, TwoCouplesRatedByUA) {
  MultiExchanger& u = build();
  u.A = Value(50.0, "m2");
  u.go(Calculatable::sequential, 0);
  ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
  EXPECT_EQ(u.nCalculations.value, 1);
  EXPECT_GE(u.NITER_Exchanger.value, 1);
  EXPECT_EQ(u.size(),
            1u + outs[0]->objectiveFunction()->size() + outs[1]->objectiveFunction()->size());
  // The solid loses nothing: the duties cancel, and the hot side gives what the cold takes.
  EXPECT_NEAR(u.duty[0].toDouble() + u.duty[1].toDouble(), u.netDuty.toDouble(),
              1e-6 * std::fabs(u.duty[0].toDouble()));
  EXPECT_GT(u.duty[0].toDouble(), 1000.0);
  EXPECT_DOUBLE_EQ(u.totDuty.toDouble(), u.duty[0].toDouble() + u.duty[1].toDouble());
  expectBalances(1e-9);
  EXPECT_LT(outs[0]->T.toDouble(), 400.0);
  EXPECT_GT(outs[1]->T.toDouble(), 300.0);
  EXPECT_GT(u.Ts.toDouble(), 300.0);
  EXPECT_LT(u.Ts.toDouble(), 400.0);
  EXPECT_EQ(u.TsSet.toDouble(), u.Ts.toDouble());
  // The pressure option "D" with no drop keeps the inlet pressures.
  EXPECT_DOUBLE_EQ(outs[0]->P.toDouble(), 2e5);
  EXPECT_DOUBLE_EQ(outs[1]->P.toDouble(), 1e5);
  EXPECT_NEAR(u.apparentDuty.toDouble(), 0.0, 1e-6 * u.duty[0].toDouble());
  EXPECT_NEAR(u.deltaT[0].toDouble(), outs[0]->T.toDouble() - 400.0, 1e-9);
  EXPECT_EQ(u.maxT.toDouble(), 400.0);
  EXPECT_EQ(u.minT.toDouble(), 300.0);
  // Mass and components pass unchanged.
  for (int c = 0; c < 5; ++c) EXPECT_NEAR(componentFlow(*outs[0], c), hotGas[c], 1e-12);
  // The solid temperature's scaler spans the inlet temperatures.
  EXPECT_DOUBLE_EQ(u.scaler(0).xmin(), 300.0);
  EXPECT_DOUBLE_EQ(u.scaler(0).xmax(), 400.0);
  EXPECT_EQ(u.unknownTag(0), "Ts");
  EXPECT_EQ(u.unknownTag(1), "outletApproach[0]");
}

TEST_F(ExchangerCalc, HeldSolidTemperature) {
  MultiExchanger& u = build();
  u.option = std::string("Ts");
  u.TsSet = Value(350.0, "K");
  u.go(Calculatable::sequential, 0);
  ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
  EXPECT_NEAR(u.Ts.toDouble(), 350.0, 1e-9);
  EXPECT_EQ(u.TsSet.toDouble(), 350.0);
  EXPECT_NEAR(u.netDuty.toDouble(), u.duty[0].toDouble() + u.duty[1].toDouble(),
              1e-9 * std::fabs(u.duty[0].toDouble()));
  EXPECT_GT(u.duty[0].toDouble(), 0.0);
  EXPECT_LT(u.duty[1].toDouble(), 0.0);
  expectBalances(1e-9);
}

TEST_F(ExchangerCalc, EqualInletTemperaturesWidenTheScalerByOneKelvin) {
  MultiExchanger& u = build(Defaults("X", ""), 320.0, 320.0);
  u.go(Calculatable::sequential, 0);
  EXPECT_DOUBLE_EQ(u.scaler(0).xmin(), 319.0);
  EXPECT_DOUBLE_EQ(u.scaler(0).xmax(), 321.0);
  EXPECT_NEAR(u.Ts.toDouble(), 320.0, 1e-6);
  EXPECT_NEAR(u.duty[0].toDouble(), 0.0, 1e-3);
}

TEST_F(ExchangerCalc, UnknownCalculationModeIsRefused) {
  MultiExchanger& u = build();
  u.option = std::string("XY");
  const std::string message = errorOf([&] { u.go(Calculatable::sequential, 0); });
  EXPECT_NE(message.find("Calculation mode"), std::string::npos);
  EXPECT_NE(message.find("XY"), std::string::npos) << message;
}

TEST_F(ExchangerCalc, TransferConservesComponentsAndEnergy) {
  MultiExchanger& u = build(Defaults("X", "")("nmultiReactions", 1)("embeddedTypemultiReactions[0]",
                                                                    "MultiReactionTransfer"));
  auto& transfer = dynamic_cast<MultiReactionTransfer&>(*u.multiReactions[0]);
  // CO2 goes mostly to side 1, N2 mostly to side 0.
  transfer.theta[0] = Value(0.8);
  transfer.theta[3] = Value(0.1);
  u.go(Calculatable::sequential, 0);
  ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
  for (int c = 0; c < 5; ++c) {
    SCOPED_TRACE(c);
    EXPECT_NEAR(componentSum(outs, c), componentSum(ins, c), 1e-12);
  }
  EXPECT_NEAR(componentFlow(*outs[1], 0), 0.8 * (hotGas[0] + coldGas[0]), 1e-12);
  EXPECT_NEAR(componentFlow(*outs[0], 3), 0.9 * (hotGas[3] + coldGas[3]), 1e-12);
  // What enters leaves: the solid's losses are zero and the transferred enthalpy (at Ts)
  // is what the streams carry across.
  EXPECT_NEAR(enthalpySum(outs) - enthalpySum(ins), -u.netDuty.toDouble(),
              1e-7 * std::fabs(enthalpySum(ins)) + 1e-3);
  EXPECT_NEAR(u.apparentDuty.toDouble(), enthalpySum(outs) - enthalpySum(ins),
              1e-6 * std::fabs(enthalpySum(ins)) + 1e-3);
}

TEST_F(ExchangerCalc, MassCheckOfTheReactions) {
  // CH4 -> CO2 on couple 1 with an adjustable mass mismatch.
  struct Case {
    const char* name;
    double mismatch;  // relative mass excess of the product
    const char* error;
    const char* warning;
  };
  const Case cases[] = {
      {"balanced", 0.0, nullptr, nullptr},
      {"slightly off: warning", 1e-2, nullptr, "unbalanced reactions"},
      {"far off: error", 1.0, "unbalanced reactions", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ins.clear();
    outs.clear();
    MultiExchanger& u =
        build(Defaults("X", "")("nReactions", 1)("embeddedTypeReactions[0]", "ReactionYield"));
    u.reactionSides[0] = 0;
    auto& r = dynamic_cast<ReactionYield&>(*u.reactions[0]);
    const double ratio = components["CH4"]->MW().toDouble() / components["CO2"]->MW().toDouble();
    r.setcoeff("CH4", -1.0);
    r.setcoeff("CO2", ratio * (1.0 + c.mismatch));
    r.keycomp = 1;
    r.z = Value(0.1);
    u.go(Calculatable::sequential, 0);
    auto has = [](const std::vector<std::string>& list, const char* text) {
      for (const std::string& s : list)
        if (s == text) return true;
      return false;
    };
    EXPECT_EQ(has(u.errors.value, "unbalanced reactions"), c.error != nullptr);
    EXPECT_EQ(has(u.warnings.value, "unbalanced reactions"), c.warning != nullptr);
    EXPECT_NEAR(componentFlow(*outs[0], 1), 0.9 * hotGas[1], 1e-12);
  }
}

TEST_F(ExchangerCalc, EquilibriumAndStackJoinTheEquations) {
  MultiExchanger& u = build(
      Defaults("X", "")("nReactions", 1)("embeddedTypeReactions[0]", "ReactionTestEquilibrium")(
          "nmultiReactions", 1)("embeddedTypemultiReactions[0]", "MultiReactionTestCell"));
  u.reactionSides[0] = 1;
  auto& eq = dynamic_cast<ReactionEquilibrium&>(*u.reactions[0]);
  // N2 <-> O2 reaches equilibrium on couple 2 (a toy reaction, mass kept, whose constant
  // lies near the cold gas's: only its equations count).
  auto mw = [](const char* name) { return components[name]->MW().toDouble(); };
  eq.setcoeff("N2", -1.0);
  eq.setcoeff("O2", mw("N2") / mw("O2"));
  eq.keycomp = 3;
  auto& cell = dynamic_cast<MultiReactionElectrochemical&>(*u.multiReactions[0]);
  cell.option = std::string("J");
  cell.keyphase = 0;
  cell.keycomp = 4;  // O2 of side 0 to N2 of side 1: only the stack's equations count
  cell.coeffv[0][4] = Value(-1.0);
  cell.coeffv[1][3] = Value(mw("O2") / mw("N2"));
  cell.averageOption = std::string("linear");
  cell.Jset = Value(2000.0, "A/m2");
  cell.z = Value(0.5);  // inside the scaler's range: at its bound z would not move
  EXPECT_TRUE(u.simultaneousReactions());
  u.setup();
  u.setup_of();
  const unsigned n0 = outs[0]->objectiveFunction()->size();
  const unsigned n1 = outs[1]->objectiveFunction()->size();
  ASSERT_EQ(u.size(), 1u + n0 + n1 + 1u + 1u);
  EXPECT_EQ(u.unknownTag(1 + n0 + n1), "reaction[0].conv");
  EXPECT_EQ(u.unknownTag(2 + n0 + n1), "multiReaction[0].z");
  EXPECT_EQ(eq.option.value, "conv");
  EXPECT_TRUE(eq.suppressBoundWarning);
  u.go(Calculatable::sequential, 0);
  EXPECT_EQ(static_cast<unsigned>(u.calculateResidualsLocal()), 1u + n0 + n1 + 1u + 1u);
  ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
  EXPECT_NEAR(cell.J.toDouble(), 2000.0, 1e-6);
  EXPECT_NEAR(std::log(eq.K.toDouble()), std::log(eq.Kist.toDouble()), 1e-6);
  // Power enters the solid balance (times action) and the energy balance (as is).
  EXPECT_DOUBLE_EQ(u.energyBalance().toDouble(), u.netDuty.toDouble() + cell.Power.toDouble());
}

TEST_F(ExchangerCalc, StackWithoutSetValueAddsNoEquation) {
  MultiExchanger& u = build(Defaults("X", "")("nmultiReactions", 1)("embeddedTypemultiReactions[0]",
                                                                    "MultiReactionTestCell"));
  EXPECT_FALSE(u.simultaneousReactions());
  auto& cell = dynamic_cast<MultiReactionElectrochemical&>(*u.multiReactions[0]);
  cell.keyphase = 0;
  cell.keycomp = 4;
  cell.coeffv[0][4] = Value(-1.0);
  cell.coeffv[1][3] = Value(1.0);
  cell.z = Value(0.5);
  cell.averageOption = std::string("linear");
  u.go(Calculatable::sequential, 0);
  ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
  EXPECT_EQ(u.size(),
            1u + outs[0]->objectiveFunction()->size() + outs[1]->objectiveFunction()->size());
  EXPECT_GT(cell.Power.toDouble(), -1e300);
  EXPECT_DOUBLE_EQ(u.energyBalance().toDouble(), u.netDuty.toDouble() + cell.Power.toDouble());
  // Its conversion was applied: half of side 0's O2 left, as N2 on side 1.
  EXPECT_NEAR(componentFlow(*outs[0], 4), 0.5 * hotGas[4], 1e-12);
  EXPECT_NEAR(componentFlow(*outs[1], 3), coldGas[3] + 0.5 * hotGas[4], 1e-12);
}

TEST_F(ExchangerCalc, SimultaneousModeEvaluatesOnce) {
  MultiExchanger& u = build();
  u.go(Calculatable::sequential, 0);
  const int iterations = u.NITER_Exchanger.value;
  const double T0 = outs[0]->T.toDouble();
  u.go(Calculatable::simultaneous, 0);
  EXPECT_EQ(u.NITER_Exchanger.value, iterations);
  EXPECT_NEAR(outs[0]->T.toDouble(), T0, 1e-9);
  for (unsigned i = 0; i < u.size(); ++i) EXPECT_NEAR(u.residuals[i].toDouble(), 0.0, 1e-3) << i;
}

TEST_F(ExchangerCalc, EmptyCoupleKeepsItsInletEnthalpy) {
  MultiExchanger& u = build();
  setState(*ins[1], 1e5, 300.0, 0.0, coldGas);
  u.go(Calculatable::sequential, 0);
  bool warned = false;
  for (const std::string& w : u.warnings.value)
    if (w == "no flow through couple 2, outlet takes inlet enthalpy") warned = true;
  EXPECT_TRUE(warned);
  EXPECT_TRUE(std::isfinite(outs[1]->T.toDouble()));
  EXPECT_TRUE(std::isfinite(u.Ts.toDouble()));
  // Nothing carries heat through the empty couple: the solid and the hot couple exchange
  // nothing either, and the streams balance.
  ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
  EXPECT_EQ(u.duty[1].toDouble(), 0.0);
  EXPECT_NEAR(u.duty[0].toDouble(), 0.0, 1e-6);
  EXPECT_NEAR(enthalpySum(ins) - enthalpySum(outs), 0.0, 1e-6);
}

TEST_F(ExchangerCalc, RestoredCalculatesTheSame) {
  MultiExchanger& u = build(Defaults("X", "")("nmultiReactions", 1)("embeddedTypemultiReactions[0]",
                                                                    "MultiReactionTransfer"));
  auto& transfer = dynamic_cast<MultiReactionTransfer&>(*u.multiReactions[0]);
  transfer.theta[0] = Value(0.7);
  u.A = Value(30.0, "m2");
  u.go(Calculatable::sequential, 0);
  ASSERT_TRUE(u.errors.value.empty());
  MemoryPersistency store;
  const uint32_t id = u.insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create("MultiExchanger", Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<MultiExchanger*>(node.get());
  ASSERT_NE(restored, nullptr);
  restored->initializeNonPersistents();
  EXPECT_FALSE(restored->isPristine());
  std::vector<std::unique_ptr<Stream>> outs2;
  for (int i = 1; i <= 2; ++i) {
    connect(*restored, *ins[static_cast<std::size_t>(i - 1)], "in" + std::to_string(i));
    outs2.push_back(stream("R" + std::to_string(i)));
    connect(*restored, *outs2.back(), "out" + std::to_string(i));
  }
  restored->go(Calculatable::sequential, 0);
  u.go(Calculatable::sequential, 0);
  ASSERT_TRUE(restored->errors.value.empty()) << restored->errors.value.front();
  EXPECT_NEAR(restored->Ts.toDouble(), u.Ts.toDouble(), 1e-8);
  for (int i = 0; i < 2; ++i) {
    EXPECT_NEAR(restored->duty[static_cast<std::size_t>(i)].toDouble(),
                u.duty[static_cast<std::size_t>(i)].toDouble(), 1e-6);
    EXPECT_NEAR(outs2[static_cast<std::size_t>(i)]->T.toDouble(),
                outs[static_cast<std::size_t>(i)]->T.toDouble(), 1e-8);
  }
  EXPECT_NEAR(componentFlow(*outs2[1], 0), componentFlow(*outs[1], 0), 1e-12);
}

TEST_F(ExchangerCalc, FirstSequentialCalculationEstimatesTheEquilibriumRate) {
  // N2 <-> O2 on couple 2 (0.7 kmol/s of N2): a conversion of exactly 0 starts at 0.001,
  // any other stays; the rate starts from the key flow times the conversion.
  for (const double z : {0.0, 1e-9, 0.2}) {
    SCOPED_TRACE(z);
    ins.clear();
    outs.clear();
    MultiExchanger& u = build(
        Defaults("X", "")("nReactions", 1)("embeddedTypeReactions[0]", "ReactionTestEquilibrium"));
    u.reactionSides[0] = 1;
    auto& eq = dynamic_cast<testexchangers::EquilibriumReaction&>(*u.reactions[0]);
    eq.setcoeff("N2", -1.0);
    eq.setcoeff("O2", components["N2"]->MW().toDouble() / components["O2"]->MW().toDouble());
    eq.keycomp = 3;
    eq.z = Value(z);
    u.go(Calculatable::sequential, 0);
    const double start = z == 0.0 ? 0.001 : z;
    EXPECT_EQ(eq.firstZ, start);
    EXPECT_NEAR(eq.firstConv, 0.7 * start, 1e-15);
  }
}

TEST_F(ExchangerCalc, ThirdCoupleTakesNoTwoPhaseReactionHeat) {
  MultiExchanger& u = build(Defaults("X", "")("nStreams", 3)("nmultiReactions", 1)(
      "embeddedTypemultiReactions[0]", "MultiReactionTransfer"));
  dynamic_cast<MultiReactionTransfer&>(*u.multiReactions[0]).theta[0] = Value(0.9);
  u.go(Calculatable::sequential, 0);
  ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
  const auto& o = total(*outs[2]);
  EXPECT_NEAR(o.ndot.toDouble() * o.H.toDouble(), u.hfluxin[2].toDouble() - u.duty[2].toDouble(),
              1e-9 * std::fabs(u.hfluxin[2].toDouble()) + 1e-6);
  for (int c = 0; c < 5; ++c) EXPECT_NEAR(componentFlow(*outs[2], c), 0.5 * coldGas[c], 1e-12);
  // The first couple's balance holds only with the transfer's heat at Ts.
  const auto& o0 = total(*outs[0]);
  EXPECT_GT(std::fabs(o0.ndot.toDouble() * o0.H.toDouble() -
                      (u.hfluxin[0].toDouble() - u.duty[0].toDouble())),
            1.0);
}

// The stack's power is booked on the streams: what the streams lose in enthalpy is the
// solid's losses plus the power the stack gives (Power times action: a fuel cell gives,
// an electrolyser takes), so the unit's own balance check passes, on the first
// calculation (the power of no earlier one at hand), on the next and as an electrolyser.
TEST_F(ExchangerCalc, StackPowerReachesTheStreams) {
  MultiExchanger& u = build(Defaults("X", "")("nmultiReactions", 1)("embeddedTypemultiReactions[0]",
                                                                    "MultiReactionTestCell"));
  auto& cell = dynamic_cast<MultiReactionElectrochemical&>(*u.multiReactions[0]);
  cell.keyphase = 0;
  cell.keycomp = 4;
  cell.coeffv[0][4] = Value(-1.0);
  cell.coeffv[1][3] = Value(components["O2"]->MW().toDouble() / components["N2"]->MW().toDouble());
  cell.z = Value(0.5);
  cell.E0 = Value(1.0, "V");
  cell.averageOption = std::string("linear");
  for (int run = 0; run < 3; ++run) {
    SCOPED_TRACE(run);
    if (run == 2) cell.action = Value(-1.0);
    u.go(Calculatable::sequential, 0);
    ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
    ASSERT_GT(std::fabs(cell.Power.toDouble()), 1e3);
    EXPECT_NEAR(enthalpySum(ins) - enthalpySum(outs), u.energyBalance().toDouble(),
                1e-6 * std::fabs(cell.Power.toDouble()));
    u.checkBalance();
    for (const std::string& e : u.errors.value) EXPECT_NE(e, "energy flow unbalance");
    for (const std::string& w : u.warnings.value) EXPECT_NE(w, "energy flow unbalance");
    cell.z = Value(0.3);
  }
}

// Inputs that are no finite number in their range are refused by name before any stream
// changes, and the unit calculates once they are put right.
TEST_F(ExchangerCalc, BadInputsAreRefusedByNameAndTheUnitRecovers) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::function<void(MultiExchanger&)> spoil;
    std::function<void(MultiExchanger&)> mend;
    const char* message;
  };
  auto area = [](double a) { return [a](MultiExchanger& u) { u.A = Value(a, "m2"); }; };
  auto coefficient = [](double v) {
    return [v](MultiExchanger& u) { u.U[1] = Value(v, "W/(m2*K)"); };
  };
  const Case cases[] = {
      // Calculated, a negative area would heat the hot side and cool the cold side.
      {"negative area", area(-50), area(50), "A = -50 m^2 must lie in [0, inf)"},
      {"area NaN", area(nan), area(50), "A = nan m^2"},
      {"area +inf", area(inf), area(50), "A = inf m^2"},
      {"area -inf", area(-inf), area(50), "A = -inf m^2"},
      // Calculated, a negative coefficient would carry the cold outlet above the hot inlet.
      {"negative U", coefficient(-100), coefficient(100),
       "U[1] = -100 kg K^-1 s^-3 must lie in [0, inf)"},
      {"U NaN", coefficient(nan), coefficient(100), "U[1] = nan kg K^-1 s^-3"},
      {"U +inf", coefficient(inf), coefficient(100), "U[1] = inf kg K^-1 s^-3"},
      {"unknown MTD option", [](MultiExchanger& u) { u.MTDoption = std::string("LOG"); },
       [](MultiExchanger& u) { u.MTDoption = std::string("LMTD"); },
       "MTDoption = \"LOG\" must be one of \"linear\", \"linearClipped\", \"LMTD\", "
       "\"LmtdClipped\", \"CSTR\""},
      {"set solid temperature NaN",
       [nan](MultiExchanger& u) {
         u.option = std::string("Ts");
         u.TsSet = Value(nan, "K");
       },
       [](MultiExchanger& u) { u.TsSet = Value(350.0, "K"); },
       "TsSet = nan K must lie in (0, inf)"},
      {"heat losses +inf", [inf](MultiExchanger& u) { u.netDuty = Value(inf, "W"); },
       [](MultiExchanger& u) { u.netDuty = Value(0.0, "W"); }, "netDuty = inf m^2 kg s^-3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ins.clear();
    outs.clear();
    MultiExchanger& u = build();
    u.A = Value(50.0, "m2");
    c.spoil(u);
    const double untouched = total(*outs[0]).ndot.toDouble();
    u.go(Calculatable::sequential, 0);
    ASSERT_EQ(u.errors.value.size(), 1u);
    EXPECT_NE(u.errors.value.front().find(c.message), std::string::npos) << u.errors.value.front();
    // Nothing was calculated: the outlets are the fresh streams they were.
    EXPECT_EQ(u.nCalculations.value, 0);
    EXPECT_EQ(total(*outs[0]).ndot.toDouble(), untouched);
    c.mend(u);
    u.go(Calculatable::sequential, 0);
    ASSERT_TRUE(u.errors.value.empty()) << u.errors.value.front();
    EXPECT_LT(outs[0]->T.toDouble(), 400.0);
    EXPECT_GT(outs[1]->T.toDouble(), 300.0);
    EXPECT_LT(outs[1]->T.toDouble(), outs[0]->T.toDouble() + 1e-9);
    expectBalances(1e-9);
  }
}

namespace {

// A random rating of two to four vapour couples (280-700 K, 1-10 bar, option "UA").
struct RandomRating {
  int couples;
  std::vector<double> T, P, n;
  std::vector<std::vector<double>> x;
  double A;
};

RandomRating randomRating(std::mt19937& generator) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  RandomRating r;
  r.couples = 2 + static_cast<int>(unit(generator) * 3.0) % 3;
  for (int i = 0; i < r.couples; ++i) {
    r.T.push_back(280.0 + 420.0 * unit(generator));
    r.P.push_back(1e5 + 9e5 * unit(generator));
    r.n.push_back(std::pow(10.0, -2.0 + 2.0 * unit(generator)));  // 0.01 to 1 kmol/s
    std::vector<double> x(5);
    double sum = 0.0;
    for (double& f : x) sum += (f = unit(generator));
    for (double& f : x) f /= sum;
    r.x.push_back(x);
  }
  r.A = std::pow(10.0, 2.0 * unit(generator));  // 1 to 100 m2
  return r;
}

}  // namespace

// Ratings that have a solution converge, and a failure is recorded, never thrown. The
// environment variable MULTIEXCHANGER_SWEEP sets the number of cases (40 by default).
TEST_F(ExchangerCalc, RandomRatingsConverge) {
  const char* count = std::getenv("MULTIEXCHANGER_SWEEP");
  const int cases = count ? std::atoi(count) : 40;
  std::mt19937 generator(20261217);
  int converged = 0, thrown = 0;
  for (int k = 0; k < cases; ++k) {
    const RandomRating r = randomRating(generator);
    SCOPED_TRACE(k);
    ins.clear();
    outs.clear();
    MultiExchanger& u = build(Defaults("X", "")("nStreams", r.couples));
    for (int i = 0; i < r.couples; ++i) {
      const auto s = static_cast<std::size_t>(i);
      setState(*ins[s], r.P[s], r.T[s], r.n[s], r.x[s]);
    }
    u.A = Value(r.A, "m2");
    try {
      u.go(Calculatable::sequential, 0);
    } catch (Error& e) {
      ++thrown;
      ADD_FAILURE() << e.message();
      continue;
    }
    if (!u.errors.value.empty()) {
      ADD_FAILURE() << "couples " << r.couples << " A " << r.A << ": " << u.errors.value.front();
      continue;
    }
    ++converged;
    // The solid lies between the inlets, and the duties cancel.
    const double Tmin = *std::min_element(r.T.begin(), r.T.end());
    const double Tmax = *std::max_element(r.T.begin(), r.T.end());
    EXPECT_GT(u.Ts.toDouble(), Tmin - 1e-6);
    EXPECT_LT(u.Ts.toDouble(), Tmax + 1e-6);
    EXPECT_NEAR(u.totDuty.toDouble(), 0.0, 1e-6 * std::fabs(u.hfluxin[0].toDouble()) + 1e-3);
    expectBalances(1e-9);
  }
  std::cout << "random ratings: " << converged << " of " << cases << " converged, " << thrown
            << " thrown\n";
  EXPECT_EQ(thrown, 0);
  EXPECT_EQ(converged, cases);
}

// The solid balance and the outlets' flashes are one Newton system: near its solution the
// full steps converge it, whatever the mean temperature difference and the area. With the
// balance in plain W, f = 0.5 F.F would rise along the steps that close the flashes, and the
// solve creep (LMTD at 50 m2 in 19 iterations, or stalled at 100 under a search that keeps
// no point worse than its start) or end with a warning.
TEST_F(ExchangerCalc, RatingsConvergeInAFewNewtonSteps) {
  for (const char* mtd : {"linear", "linearClipped", "LMTD", "LmtdClipped", "CSTR"})
    for (const double area : {0.5, 5.0, 50.0, 500.0}) {
      SCOPED_TRACE(testing::Message() << mtd << " A = " << area);
      ins.clear();
      outs.clear();
      MultiExchanger& u = build();
      u.A = Value(area, "m2");
      u.MTDoption = std::string(mtd);
      u.go(Calculatable::sequential, 0);
      EXPECT_TRUE(u.errors.value.empty()) << u.errors.value.front();
      EXPECT_TRUE(u.warnings.value.empty()) << u.warnings.value.front();
      EXPECT_LE(u.NITER_Exchanger.value, 3);
      EXPECT_NEAR(u.totDuty.toDouble(), 0.0, 1e-9 * std::fabs(u.hfluxin[0].toDouble()));
      expectBalances(1e-9);
    }
}

// Converged ratings balance: what the streams lose in enthalpy is the solid's heat losses
// (netDuty), over random ratings of two to four couples with losses of either sign, a couple
// without flow, an offset duty, a pressure drop, and each of the five mean differences. A
// couple without flow that takes U A MTD into the solid's balance, with no stream carrying
// it, converges with no error and 30.8 kW missing (3 couples at 4.5 m2).
TEST_F(ExchangerCalc, ConvergedRatingsBalance) {
  std::mt19937 generator(1234);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const char* const mtds[] = {"linear", "linearClipped", "LMTD", "LmtdClipped", "CSTR"};
  int converged = 0, failed = 0, unbalanced = 0, emptyWithDuty = 0, whyNamed = 0;
  const int cases = 400;
  for (int k = 0; k < cases; ++k) {
    const RandomRating r = randomRating(generator);
    const double losses = unit(generator) < 0.5 ? 0.0 : -2e5 + 4e5 * unit(generator);
    const char* mtd = mtds[static_cast<int>(unit(generator) * 5.0) % 5];
    const double offset = 1e4 * (unit(generator) - 0.5);
    SCOPED_TRACE(testing::Message() << k << " " << mtd);
    ins.clear();
    outs.clear();
    MultiExchanger& u = build(Defaults("X", "")("nStreams", r.couples));
    for (int i = 0; i < r.couples; ++i) {
      const auto s = static_cast<std::size_t>(i);
      setState(*ins[s], r.P[s], r.T[s], r.n[s], r.x[s]);
    }
    const int variant = k % 4;
    if (variant == 1) setState(*ins[1], r.P[1], r.T[1], 0.0, r.x[1]);
    if (variant == 2) u.Qoffset[0] = Value(offset, "W");
    if (variant == 3) u.deltaP[0] = Value(2e4, "Pa");
    u.A = Value(r.A, "m2");
    u.netDuty = Value(losses, "W");
    u.MTDoption = std::string(mtd);
    u.go(Calculatable::sequential, 0);
    if (!u.errors.value.empty()) {
      ++failed;
      const auto named = [](const std::string& e) {
        return e.rfind("no solution: couple ", 0) == 0 ||
               e.rfind("no solution: the solid's balance", 0) == 0;
      };
      if (std::any_of(u.errors.value.begin(), u.errors.value.end(), named)) ++whyNamed;
      continue;
    }
    ++converged;
    const double in = enthalpySum(ins);
    const double defect = in - enthalpySum(outs) - u.energyBalance().toDouble();
    if (std::fabs(defect) > 1e-9 * std::fabs(in) + 1e-3) {
      ++unbalanced;
      ADD_FAILURE() << r.couples << " couples, A " << r.A << ": " << defect << " W";
    }
    if (variant == 1 && u.duty[1].toDouble() != 0.0) ++emptyWithDuty;
  }
  EXPECT_EQ(unbalanced, 0);
  EXPECT_EQ(emptyWithDuty, 0);
  // The ratings that fail record why, 15 of the 400 of this seed: all 13 under
  // "linearClipped" and one under "LmtdClipped" end with a couple beyond the mean's reach at
  // the solid's temperature where the solve ended (4.3 to 16 transfer units against 4; 23.1
  // against 21.6); one under "linear", a couple stopped and 100.8 kW of heat losses that the
  // other (0.01 kmol/s from 324.6 K at 1.9 m2) gives only below absolute zero, ends with the
  // solid at -361 K.
  EXPECT_EQ(converged, 385);
  EXPECT_EQ(failed, 15);
  EXPECT_EQ(whyNamed, 15);
  std::cout << "balanced ratings: " << converged << " of " << cases << " converged\n";
}
