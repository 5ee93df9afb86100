// The ideal solve that starts a PC-SAFT fugacity flash: its K-value rows are ln K - ln kvli
// and read no fugacity, so a trial point where the liquid's ln phi cannot be formed (packed
// beyond close packing, ln phi past 709, where phi overflows) is no reason to refuse it. The
// real rows there still refuse it, and they read the same whether an ideal evaluation came
// first or not: the ideal rows leave nothing behind.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::FlashMode;

namespace {

class PcsaftIdealRows : public teststreams::WithPcsaftKernel {
protected:
  // The kernel's feed at (P, T) with the liquid held at the packing fraction eta.
  std::unique_ptr<Stream> at(double P, double T, double eta) {
    auto s = teststreams::createStream<Stream>("StreamPcsaftLiquidVapor", Defaults("S", "rows"));
    teststreams::setFeed(*s, P, T, 0.001, teststreams::kernelFeed);
    s->initializeNonPersistents();
    s->setFlash(FlashMode::PT);
    s->estimate(s->P, s->T);
    auto& two = dynamic_cast<StreamVlTx&>(*s);
    dynamic_cast<Phase::EosInterface&>(two.LphaseGeneric->model()).beta_ = Value(eta);
    return s;
  }
  // The equilibrium rows of the stream as it stands, ideal or real; none where refused.
  static std::optional<std::vector<double>> rows(Stream& s, bool ideal) {
    auto& two = dynamic_cast<StreamVlTx&>(s);
    two.setIdeal(ideal);
    std::vector<Value> r(8, Value(0.0));
    std::optional<std::vector<double>> out;
    try {
      two.prepare_residuals();
      const int n = two.calculateResidualsEquilibrium(r, 0);
      out.emplace();
      for (int i = 0; i < n; ++i) out->push_back(r[static_cast<std::size_t>(i)].toDouble());
    } catch (Error&) {
    }
    two.setIdeal(false);
    return out;
  }
};

// 200 K, 20.2 bar, the liquid at packing fraction 0.95: a trial point of the ideal solve of
// the kernel feed. Its K-values are kvli, so its K rows are 0 (1e-12); the real rows cannot
// be formed there.
TEST_F(PcsaftIdealRows, IdealRowsNeedNoFugacity) {
  auto s = at(2.02e6, 200.0, 0.95);
  const std::optional<std::vector<double>> ideal = rows(*s, true);
  ASSERT_TRUE(ideal.has_value());
  ASSERT_EQ(ideal->size(), teststreams::kernelFeed.size() + 1);
  for (std::size_t i = 1; i < ideal->size(); ++i) EXPECT_NEAR((*ideal)[i], 0.0, 1e-12) << i;
  EXPECT_FALSE(rows(*s, false).has_value());
}

// The liquid from close packing to 0.98 at 200, 250 and 300 K: every ideal evaluation has its
// rows, the real rows are refused from 0.9 on (ln phi passes 709 between 0.85 and 0.86), and
// after an ideal evaluation they are those of a fresh stream to the bit.
TEST_F(PcsaftIdealRows, DenseLiquidSweep) {
  int points = 0, ideal = 0, refused = 0, same = 0;
  for (double T : {200.0, 250.0, 300.0})
    for (double eta : {0.75, 0.8, 0.85, 0.9, 0.95, 0.98}) {
      ++points;
      auto fresh = at(2.02e6, T, eta);
      const std::optional<std::vector<double>> real = rows(*fresh, false);
      if (!real) ++refused;
      auto after = at(2.02e6, T, eta);
      if (rows(*after, true)) ++ideal;
      if (rows(*after, false) == real) ++same;
    }
  EXPECT_EQ(points, 18);
  EXPECT_EQ(ideal, 18);
  EXPECT_EQ(refused, 9);
  EXPECT_EQ(same, 18);
}

}  // namespace
