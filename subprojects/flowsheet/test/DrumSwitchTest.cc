// A flash drum whose configuration is switched after its loop was solved simultaneously:
// the set point it now reads was a result of the last solve, written with that solve's
// derivatives. The Jacobian of the next solve holds the slopes of the specification as it
// is, and that solve converges to the answer of tight sequential passes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "UserSheets.h"
#include "orvan/core/Jacobian.h"
#include "orvan/core/testing/CentralDifferences.h"

using namespace usersheets;
using testflowsheet::WithSheet;

namespace {

class DrumSwitch : public WithSheet {};

// The elements of the row of the drum outlet's specification residual (the row of its flash
// temperature) whose automatic derivative differs from the central, forward and backward
// differences in the scaled unknowns by more than 1e-3 of their size: "column: automatic /
// central difference".
std::vector<std::string> specificationRowMismatches(FlowSheet& fs, const std::string& outlet) {
  ObjectiveNleAd& o = *fs.objectiveFunction();
  const unsigned n = o.size();
  std::vector<double> x(n), y(n), up(n), down(n);
  o.init(x.data());
  std::vector<double> X = x;
  o.scalex(X.data());
  const std::string suffix = "FS:" + outlet + "/T";
  unsigned row = n;
  for (unsigned i = 0; i < n; ++i) {
    const std::string& tag = o.unknownTag(i);
    if (tag.size() > suffix.size() &&
        tag.compare(tag.size() - suffix.size(), suffix.size(), suffix) == 0)
      row = i;
  }
  std::vector<std::string> out;
  if (row == n) return {"no flash temperature of " + outlet + " among the unknowns"};
  Jacobian J;
  J.resize(n);
  o(X.data(), y.data(), &J);
  for (unsigned k = 0; k < n; ++k) {
    const double h = 1e-6 * (std::fabs(X[k]) + 1e-3);
    coretesting::residualsBeside(o, X, k, h, up, down);
    const double ad = J.elem(static_cast<int>(row), static_cast<int>(k));
    const double forward = (up[row] - y[row]) / h, backward = (y[row] - down[row]) / h;
    auto near = [ad](double d) {
      return std::fabs(d - ad) <= 1e-3 * (std::fabs(d) + std::fabs(ad)) + 1e-7;
    };
    // Either side at a kink (the mixer's pressure is the least of its inlets').
    if (!near(0.5 * (forward + backward)) && !near(forward) && !near(backward))
      out.push_back(o.unknownTag(k) + ": " + testing::PrintToString(ad) + " / " +
                    testing::PrintToString(0.5 * (forward + backward)));
  }
  o(X.data(), y.data(), nullptr);
  return out;
}

struct Switch {
  const char* name;
  std::function<void(FlashDrumBase&)> from;
  std::function<void(FlashDrumBase&)> to;
  // The heater loop instead of the drum loop.
  bool heater = false;
};

void atTemperature(FlashDrumBase& d) {
  d.option = std::string("PT");
  d.T = Value(290.0, "K");
}
void atDuty(FlashDrumBase& d) {
  d.option = std::string("PH");
  d.duty = Value(1e3, "W");
}
void atFraction(FlashDrumBase& d) {
  d.option = std::string("PA");
  d.alfa = Value(0.985);
}
void atEntropyPower(FlashDrumBase& d) {
  d.option = std::string("PS");
  d.deltas = Value(3.0, "W/K");
}
void heaterAtTemperature(FlashDrumBase& d) {
  d.option = std::string("PT");
  d.T = Value(280.0, "K");
}
void heaterAtDuty(FlashDrumBase& d) {
  d.option = std::string("PH");
  d.duty = Value(-5e4, "W");
}

std::unique_ptr<TestSheet> loop(const Switch& c) {
  return c.heater ? heaterLoop(0.5) : drumLoop(0.5);
}

}  // namespace

// Solved by calculate() in one configuration, switched, and solved again by calculate(): no
// error, the answer of passes run to their rounding, and before the second solve a
// Jacobian row that central differences confirm. For the drum held at 290 K and switched to
// a duty of 1e3 W a row that keeps the last solve's slopes is off by a factor of two in the
// torn flows (-0.274 against -0.147 per kmol/s of CO2), and its Newton solve converges
// linearly to a dubious end.
TEST_F(DrumSwitch, ASwitchedDrumReadsItsNewSetPointWithoutTheLastSolvesSlopes) {
  const Switch cases[] = {{"T to duty", atTemperature, atDuty},
                          {"duty to T", atDuty, atTemperature},
                          {"T to vapour fraction", atTemperature, atFraction},
                          {"T to entropy power", atTemperature, atEntropyPower},
                          {"vapour fraction to duty", atFraction, atDuty},
                          {"heater, duty to T", heaterAtDuty, heaterAtTemperature, true},
                          {"heater, T to duty", heaterAtTemperature, heaterAtDuty, true}};
  for (const Switch& c : cases) {
    SCOPED_TRACE(c.name);
    const char* unitTag = c.heater ? "HEAT" : "DRUM";
    auto fs = loop(c);
    c.from(drum(*fs, unitTag));
    fs->calculate(0);
    ASSERT_EQ(recorded(*fs), "");
    c.to(drum(*fs, unitTag));
    fs->go(Calculatable::onePass, 0);
    EXPECT_EQ(specificationRowMismatches(*fs, c.heater ? "H" : "D"), std::vector<std::string>{});
    fs->calculate(0);
    EXPECT_EQ(recorded(*fs), "");
    auto reference = loop(c);
    c.to(drum(*reference, unitTag));
    reference->setMinSequential(3000);
    reference->seqTol = Value(1e-14);
    reference->go(Calculatable::sequential, 0);
    ASSERT_EQ(recorded(*reference), "");
    for (int i = 0; i < NCOMPONENTS; ++i)
      EXPECT_NEAR(componentFlow(*fs, "PROD", i), componentFlow(*reference, "PROD", i),
                  1e-10 * total(*reference, "PROD").ndot.toDouble())
          << i;
  }
}
