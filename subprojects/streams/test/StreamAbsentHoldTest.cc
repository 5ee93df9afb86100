// A one-phase stream whose absent liquid has no root of its kind, its equations evaluated off
// the state its flash ended on, as an enclosing Newton solve moves the flash's unknowns: the
// separator loop's natural gas (CO2 0.05, CH4 0.9, N2 0.05 on the kernel's components) all
// vapour at 30 bar from 200 to 260 K, on Peng-Robinson and Soave-Redlich-Kwong. The liquid
// stands off its own pressure (held at the end of its branch), and moved by a relative
// delta in T from 1e-12 to 1e-4 the largest residual grows like delta: the hold is decided
// at every evaluation from the state evaluated (the liquid at its branch end,
// EosInterface::branchEnd, which moves with T), so no row jumps. A hold kept only near the
// P and T the flash ended on let the liquid's row go over to its pressure, which has no
// root, past a relative 1e-7 (0.251 for Peng-Robinson at 200 K, at 1e-7 and 1e-6).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "JacobianChecks.h"
#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/core/ObjectiveNleAuto.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/SmartEnumerator.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Utility::FlashMode;

namespace {

class AbsentHold : public teststreams::WithKernelComponents {};

const std::vector<double> naturalGas = {0.05, 0.9, 0.0, 0.05, 0.0};

double largest(const std::vector<Value>& r) {
  double m = 0.0;
  for (const Value& v : r) m = std::max(m, std::fabs(v.toDouble()));
  return m;
}

TEST_F(AbsentHold, RowsMoveSmoothlyOffTheFlashsEnd) {
  int states = 0, held = 0, jumps = 0;
  std::string where;
  for (const char* type : {"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor"})
    for (double T : {200.0, 215.0, 230.0, 245.0, 260.0}) {
      SCOPED_TRACE(std::string(type) + " " + std::to_string(T) + " K");
      auto s = teststreams::pt(type, 30e5, T, naturalGas);
      ASSERT_EQ(teststreams::messages(*s), "");
      auto& two = dynamic_cast<StreamVlTx&>(*s);
      ASSERT_EQ(two.Vphase->fraction.toDouble(), 1.0);
      ++states;
      // The absent liquid off its own pressure: no root of its kind at the state.
      auto& eos = dynamic_cast<Phase::EosInterface&>(two.LphaseGeneric->model());
      const Value t(T, "K");
      eos.precompute(t, Vector(two.LphaseGeneric->x));
      if (std::fabs(eos.eos(t, eos.beta_, One).toDouble() / 30e5 - 1.0) > 1e-6) ++held;
      // The flash's own temperature unknown, moved as an enclosing solve moves it.
      auto& system = dynamic_cast<ObjectiveNleAuto&>(*s);
      Value* unknownT = nullptr;
      for (unsigned i = 0; i < system.size(); ++i)
        if (std::fabs(system.unknown(i)->toDouble() - T) <= 1e-9 * T) unknownT = system.unknown(i);
      ASSERT_NE(unknownT, nullptr);
      const double Tend = unknownT->toDouble();
      std::vector<Value> r(system.size());
      for (double delta : {1e-12, 1e-9, 1e-7, 1e-6, 1e-4}) {
        *unknownT = Value(Tend * (1.0 + delta), "K");
        system.calculateResiduals(r, 0);
        // The temperature row alone moves by 1000 delta T / T0; the others less.
        if (largest(r) <= 1e4 * delta + 1e-8) continue;
        ++jumps;
        where += std::string(" ") + type + " " + std::to_string(T) + " K, delta " +
                 teststreams::number(delta) + ": " + teststreams::number(largest(r)) + ";";
      }
    }
  EXPECT_EQ(states, 10);
  EXPECT_GE(held, 5);
  EXPECT_EQ(jumps, 0) << where;
}

}  // namespace

// The gas all vapour with its liquid held at its branch's end (at 1 atm and 257 K past the
// liquid's mechanical-critical temperature, at the critical density; at 30 bar and 200 and
// 215 K at the slope margin's zero, which moves with T and the liquid's composition): the
// held rows' Jacobian in PT and PH is their slopes, as an enclosing Newton solve needs it.
TEST_F(AbsentHold, HeldRowsJacobianIsTheirSlope) {
  struct State {
    const char* type;
    double P, T;
  };
  const State states[] = {{"StreamPengRobinsonLiquidVapor", 101325.0, 257.0},
                          {"StreamPengRobinsonLiquidVapor", 30e5, 200.0},
                          {"StreamKwongRedlichSoaveLiquidVapor", 30e5, 215.0}};
  int points = 0, held = 0, wrong = 0;
  std::string where;
  for (const State& st : states)
    for (FlashMode mode : {FlashMode::PT, FlashMode::PH}) {
      SCOPED_TRACE(std::string(st.type) + " " + std::to_string(st.T) + " K " +
                   Orvan::Utility::to_string(mode));
      auto s = teststreams::pt(st.type, st.P, st.T, naturalGas);
      ASSERT_EQ(teststreams::messages(*s), "");
      auto& two = dynamic_cast<StreamVlTx&>(*s);
      ASSERT_EQ(two.Vphase->fraction.toDouble(), 1.0);
      auto& eos = dynamic_cast<Phase::EosInterface&>(two.LphaseGeneric->model());
      const Value t(st.T, "K");
      eos.precompute(t, Vector(two.LphaseGeneric->x));
      if (std::fabs(eos.eos(t, eos.beta_, One).toDouble() / st.P - 1.0) > 1e-6) ++held;
      auto& total = dynamic_cast<Phase::MassMolarProperties&>(*s->Tphase);
      total.H = Value(total.H.toDouble(), "J/kmol");
      s->setFlash(mode);
      ObjectiveNleAd& f = *s->objectiveFunction();
      std::vector<double> X(f.size());
      f.init(X.data());
      f.scalex(X.data());
      // The held rows, the absent liquid's density row and the split row (3 and 4), in every
      // unknown but the vapour fraction (4), whose bound the hold sits on: a step below it
      // leaves the hold.
      wrong += teststreams::jacobianMismatches(f, X, where, {3, 4}, 4);
      ++points;
    }
  EXPECT_EQ(points, 6);
  EXPECT_EQ(held, 6);
  EXPECT_EQ(wrong, 0) << where;
}
