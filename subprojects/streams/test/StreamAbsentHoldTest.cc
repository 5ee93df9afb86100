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
#include "orvan/core/ObjectiveNleAuto.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"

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
