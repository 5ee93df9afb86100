// A phase split started from the split of a state near (the SA check's walk along the
// pressure starts each from the last) ends on the split formed from no start: the kernel gas
// whose water condenses, from 6.5 bar down to 1e-5 Pa, where the walk's steps widen.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"
#include "twophase/PhaseSplit.h"

namespace {

class SplitFromNear : public teststreams::WithKernelComponents {
protected:
  Phase::EosInterface& eos(const char* type) {
    model_ = teststreams::pt(type, 6.5e5, 300.0, teststreams::kernelFeed);
    auto& two = dynamic_cast<StreamVlTx&>(*model_);
    return dynamic_cast<Phase::EosInterface&>(two.VphaseGeneric->model());
  }
  twofluid::Split split(Phase::EosInterface& e, double P, double T, const twofluid::Split* from) {
    twofluid::Split s;
    std::string why;
    EXPECT_TRUE(twofluid::phaseSplit(e, P, T, teststreams::kernelFeed, s, why, false, from)) << why;
    return s;
  }
  std::unique_ptr<Stream> model_;
};

// Each state from its neighbour on the walk (P in Pa, T in K): the fraction to 1e-9, the
// compositions to 1e-8. At 1e-5 Pa the feed is one phase at 162.66 K, past its dew point:
// from there the split starts from no K-values, and a split started there ends one phase.
TEST_F(SplitFromNear, EndsOnTheSplitFromNoStart) {
  struct Case {
    double P, T, nearP, nearT;
  };
  const Case cases[] = {{8.125e5, 303.42, 6.5e5, 300.0},
                        {49.23, 201.96, 531.6, 219.49},
                        {1e-5, 135.28, 6.56e-3, 156.63},
                        {1e-5, 135.28, 1e-5, 162.66},
                        {1e-5, 162.66, 1e-5, 135.28}};
  for (const char* type : {"StreamPengRobinsonLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor"}) {
    Phase::EosInterface& e = eos(type);
    int two = 0;
    for (const Case& c : cases) {
      const twofluid::Split near = split(e, c.nearP, c.nearT, nullptr);
      const twofluid::Split full = split(e, c.P, c.T, nullptr);
      const twofluid::Split from = split(e, c.P, c.T, &near);
      two += from.twoPhase ? 1 : 0;
      ASSERT_EQ(from.twoPhase, full.twoPhase) << type << " " << c.P << " " << c.T;
      EXPECT_NEAR(from.alfa, full.alfa, 1e-9) << type << " " << c.P << " " << c.T;
      for (std::size_t i = 0; i < full.x.size(); ++i) {
        EXPECT_NEAR(from.x[i], full.x[i], 1e-8) << type << " " << c.P << " " << c.T << " " << i;
        EXPECT_NEAR(from.y[i], full.y[i], 1e-8) << type << " " << c.P << " " << c.T << " " << i;
      }
    }
    EXPECT_EQ(two, 4) << type;
  }
}

}  // namespace
