// The end of the Newton solve of a nineteen-stage propane / n-butane column fed at 284.48 K
// (rich feed, 0.6843 propane, reflux 2 and boil-up 3): its steps contract the largest
// residual to 1e-6 and then stall at 9.6e-7 against the sheet's tolerance of 1e-11. Its last
// stripping stage is n-butane with a trace of propane, whose two phases exist only within
// about 1e-6 K of its bubble point, and its split row has a kink there: the row's slope in
// the stage's temperature is 8e-8 on the liquid side and 3.9 on the two-phase side (scaled
// unknowns). The residuals are smooth elsewhere: along the Newton step at the stall they
// follow the Jacobian to 1e-13. From the liquid side of the kink the Newton step is 2.1e6
// long and the search takes 3e-6 of it, which moves no unknown by 1e-8 of itself, and the
// solve ends there; across the kink, where that short step ends, the next step is 0.8 long
// and meets the tolerance (a solve started there converges in one step). The column ends
// with an error, never converged with a balance open.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "FlowsheetTesting.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/flowsheet/Column.h"

using Orvan::Persistency::Defaults;

namespace {

class ColumnNewtonStop : public testflowsheet::WithSheet {
protected:
  static Stream& stream(Object& fs, const std::string& tag) {
    return dynamic_cast<Stream&>(fs.at(tag));
  }
  static std::unique_ptr<Column> column(double z, double T, double RR, double BR) {
    components.clear();
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("NC4H10"));
    std::unique_ptr<Node> node(
        NodeFactory().create("Column", Defaults("COL", "column")("stages", 19)("feedStage", 6), 0,
                             nullptr, nullptr, nullptr));
    std::unique_ptr<Column> c(dynamic_cast<Column*>(node.release()));
    c->setup();
    c->RR.set(RR, "");
    c->BR.set(BR, "");
    testrouting::setState(stream(*c, "F"), p0, T, 0.017398, {z, 1.0 - z});
    return c;
  }
};

}  // namespace

TEST_F(ColumnNewtonStop, RichFeedAtRefluxTwoAndBoilUpThreeEndsWithAnError) {
  auto c = column(0.6843, 284.48, 2.0, 3.0);
  c->calculate(0);
  ASSERT_FALSE(c->errors.value.empty());
  EXPECT_EQ(c->errors.value.front(), "convergence on deltax; dubious convergence");
}
