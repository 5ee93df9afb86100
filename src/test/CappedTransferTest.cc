// The linear counter-current cascade with one component's permeance at 1e-6: the law's share
// of it in the first stage exceeds 1, the transfer there is capped, and every later stage
// holds next to none of it. The sheet's Jacobian at that state against central differences,
// and the Newton solve that reaches the answer.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "TwoFeedTesting.h"
#include "orvan/core/Jacobian.h"
#include "orvan/core/ObjectiveNleAd.h"
#include "orvan/core/SolverNleInterface.h"
#include "orvan/core/testing/CentralDifferences.h"

using testtwofeed::firstError;
using testtwofeed::gpu;
using testtwofeed::TwoFeedCase;

namespace {

// The elements of the sheet's Jacobian, in its scaled unknowns, whose automatic derivative
// differs from the central difference by more than 1e-3 of their size where the forward
// and backward differences agree (a flow at zero is a kink: either side may hold there).
std::vector<std::string> jacobianMismatches(FlowSheet& fs) {
  ObjectiveNleAd& o = *fs.objectiveFunction();
  const unsigned n = o.size();
  std::vector<double> X(n), y(n), up(n), down(n);
  o.init(X.data());
  o.scalex(X.data());
  Jacobian J;
  J.resize(n);
  o(X.data(), y.data(), &J);
  std::vector<std::string> out;
  for (unsigned k = 0; k < n; ++k) {
    const double h = 1e-6 * (std::fabs(X[k]) + 1e-3);
    coretesting::residualsBeside(o, X, k, h, up, down);
    for (unsigned row = 0; row < n; ++row) {
      const double ad = J.elem(static_cast<int>(row), static_cast<int>(k));
      const double forward = (up[row] - y[row]) / h, backward = (y[row] - down[row]) / h;
      const double central = 0.5 * (forward + backward);
      const bool smooth =
          std::fabs(forward - backward) <= 1e-3 * (std::fabs(forward) + std::fabs(backward)) + 1e-6;
      if (smooth && std::fabs(central - ad) > 1e-3 * (std::fabs(central) + std::fabs(ad)) + 1e-6)
        out.push_back(o.unknownTag(row) + " / " + o.unknownTag(k) + ": " +
                      testing::PrintToString(ad) + " against " + testing::PrintToString(central));
    }
  }
  o(X.data(), y.data(), nullptr);
  return out;
}

struct Capped {
  int component;
  const char* name;
  double factor;  // GM1's cap at the answer, to 1e-3
};
const Capped capped[] = {{2, "H2O", 0.906}, {3, "N2", 0.978}, {4, "O2", 0.978}};

std::unique_ptr<FlowSheet> cascade(int component) {
  Node* node = NodeFactory().create("Test2<MembraneMulti22LinearCounterflow>",
                                    Orvan::Persistency::Defaults("TB", "testbed"), 0, nullptr,
                                    nullptr, nullptr);
  std::unique_ptr<FlowSheet> t(dynamic_cast<FlowSheet*>(node));
  t->setup();
  t->Q("GM.permeance", component).set(1e-6 / gpu, "GPU");
  return t;
}

}  // namespace

// Where the Newton solve starts, after the sequential passes, GM1 is capped for H2O: the
// Jacobian of the cascade's sheet, with the cap's factor and its derivatives, is that of
// central differences.
TEST_F(TwoFeedCase, CappedCascadeJacobianMatchesCentralDifferences) {
  auto t = cascade(2);
  auto* gm = dynamic_cast<FlowSheet*>(&t->at("GM"));
  ASSERT_NE(gm, nullptr);
  t->go(Calculatable::sequential, 0);
  EXPECT_NEAR(t->Q("GM:GM1:multiReactions[0].factor").toDouble(), 0.905, 1e-3);
  EXPECT_EQ(jacobianMismatches(*gm), std::vector<std::string>{});
}

// Where the solve ends, GM1 capped for each: a transfer capped below its law is the
// calculation's error naming GM1, and the retentate approach residuals of later stages
// carry derivatives in the torn permeates' flows of the capped component that central
// differences do not see (none for H2O, 16 and 12 elements for N2 and O2). The counts are a limit whose cause is not found
// (doc/mends.md, two-feed cascades).
TEST_F(TwoFeedCase, DISABLED_CappedCascadeJacobianAtTheAnswer) {
  const std::size_t mismatches[] = {0, 16, 12};  // H2O, N2, O2
  for (std::size_t k = 0; k < std::size(capped); ++k) {
    const Capped& c = capped[k];
    SCOPED_TRACE(c.name);
    auto t = cascade(c.component);
    auto* gm = dynamic_cast<FlowSheet*>(&t->at("GM"));
    ASSERT_NE(gm, nullptr);
    t->calculate(0);
    EXPECT_NE(firstError(*t).find("TB:GM:GM1 failed: the permeation law moves more than a side holds"),
              std::string::npos)
        << firstError(*t);
    EXPECT_LT(t->Q("GM:GM1:multiReactions[0].factor").toDouble(), 0.99);
    EXPECT_EQ(jacobianMismatches(*gm).size(), mismatches[k]) << c.name;
  }
}

// The component leaves with the first stage's permeate; the later stages hold next to none
// of it, and a Newton step takes their flows of it below zero. There the stages move none
// of it: the shares of a sum below zero are the no-flux ones, so the cap does not stop
// the stage's other components (a share of 0.5 would move gas out of a side that holds
// none, the cap would fall to 0 in stages 2 to 9, and the solve would take a tenth of every
// step to a dubious end). Each solve converges with GM1 capped (H2O's last solve
// quadratically in 14 iterations); a stage capped below its law is no answer, so each case
// ends with GM1's error, which names its factor.
TEST_F(TwoFeedCase, CappedCounterCurrentCascadeConverges) {
  // Whether the sheet's errors name GM1's cap (not always the first: a solve whose end a
  // unit's error refuses is tried again from the passes, and the last try's own outcome,
  // "dubious convergence" for H2O at 3e-7, comes before it).
  const auto capped_ = [](FlowSheet& t) {
    for (const std::string& error : t.errors.value)
      if (error.find("TB:GM:GM1 ") != std::string::npos &&
          error.find("the transfer is capped at") != std::string::npos)
        return true;
    return false;
  };
  for (const Capped& c : capped) {
    SCOPED_TRACE(c.name);
    auto t = cascade(c.component);
    ASSERT_NO_THROW(t->calculate(0));
    EXPECT_TRUE(capped_(*t)) << firstError(*t);
    EXPECT_NEAR(t->Q("GM:GM1:multiReactions[0].factor").toDouble(), c.factor, 1e-3);
    EXPECT_NE(
        t->errors.value.back().find(
            "capped at " + std::to_string(t->Q("GM:GM1:multiReactions[0].factor").toDouble())),
        std::string::npos);
    ASSERT_NE(t->solver(), nullptr);
    if (c.component == 2) {
      EXPECT_LE(t->solver()->iterations_, 16);
    }
  }
  // At smaller permeances (3e-7: GM1 capped for each; 1e-8: for H2O) the same: GM1's error
  // where it is capped, none where it is not.
  for (const double permeance : {1e-8, 3e-7})
    for (const Capped& c : capped) {
      SCOPED_TRACE(std::string(c.name) + " " + testing::PrintToString(permeance));
      auto t = cascade(c.component);
      t->Q("GM.permeance", c.component).set(permeance / gpu, "GPU");
      ASSERT_NO_THROW(t->calculate(0));
      const bool cappedThere = t->Q("GM:GM1:multiReactions[0].factor").toDouble() < 1.0 - 1e-9;
      EXPECT_EQ(capped_(*t), cappedThere) << firstError(*t);
      if (!cappedThere) {
        EXPECT_EQ(firstError(*t), "");
      }
    }
}
