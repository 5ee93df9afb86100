// Single-phase NRTL liquid streams, "StreamNrtl1Liquid" and "StreamNrtl2Liquid", of ethanol
// and water with their pair parameters set by the test: flashed PT the stream's enthalpy is
// the ideal liquid's plus the model's excess enthalpy at the stream's state; flashed PH it
// finds the temperature of a given enthalpy. Over unsized stores the stream reports the
// model's refusal instead of a result.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/ActivityNrtl.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/phases/Generic.h"
#include "orvan/streams/StreamOne.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;
using teststreams::setFeed;
using teststreams::total;
using namespace Phase::Activity;

namespace {

// The excess enthalpy of a model of the stream's form at (T, x), from a model of its own.
template <class M>
double excessEnthalpy(double T, const std::vector<double>& x) {
  M m;
  m.setPhaseType(PhaseType::liquid);
  std::vector<Value> xs;
  for (double xi : x) xs.emplace_back(xi);
  m.prepare(Value(T, "K"), Vector(xs));
  return m.HE().toDouble();
}

class NrtlStream : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(
        {new testfluids::ethanol("ethanol"), testfluids::water("water").release()});
  }
  void TearDown() override {
    orvantesting::ScopedComponents::install({});
    ParametersNrtl1::resize();
    ParametersNrtl2::resize();
  }
  static void fill() {
    ParametersNrtl1::resize();
    ParametersNrtl1::setA(0, 1, 0.3);
    ParametersNrtl1::setB(0, 1, 50, 600);
    ParametersNrtl2::resize();
    ParametersNrtl2::setAAB(0, 1, 0.3, 0.001);
    ParametersNrtl2::setTABCD(0, 1, 0.5, -0.2, 100, 400, 0.01, -0.02, 1e-4, -2e-4);
  }
  static std::unique_ptr<StreamOne> create(const std::string& type) {
    std::unique_ptr<Node> node(
        NodeFactory().create(type, Defaults("S", "nrtl"), 0, nullptr, nullptr, nullptr));
    auto* stream = dynamic_cast<StreamOne*>(node.get());
    if (stream == nullptr) return nullptr;
    node.release();
    return std::unique_ptr<StreamOne>(stream);
  }
  orvantesting::ScopedComponents scoped_;
};

struct Case {
  const char* type;
  double (*HE)(double, const std::vector<double>&);
};
const Case cases[] = {
    {"StreamNrtl1Liquid",
     [](double T, const std::vector<double>& x) { return excessEnthalpy<Nrtl1>(T, x); }},
    {"StreamNrtl2Liquid",
     [](double T, const std::vector<double>& x) { return excessEnthalpy<Nrtl2>(T, x); }},
};

const std::vector<double> feed = {0.3, 0.7};
constexpr double P = 2e5, T = 330.0;

TEST_F(NrtlStream, PtFlashAddsTheExcessEnthalpy) {
  fill();
  std::unique_ptr<StreamOne> ideal = create("StreamLiquid");
  setFeed(*ideal, P, T, 0.01, feed);
  ideal->go(Calculatable::sequential, 0);
  ASSERT_TRUE(ideal->errors.value.empty()) << ideal->errors.value.front();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<StreamOne> s = create(c.type);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Tphase->type(),
              std::string(c.type).substr(6, 5) == "Nrtl1" ? "PhaseNrtl1" : "PhaseNrtl2");
    EXPECT_EQ(s->Tphase->phaseType(), PhaseType::liquid);
    setFeed(*s, P, T, 0.01, feed);
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    const double HE = c.HE(T, feed);
    EXPECT_GT(std::fabs(HE), 1e5);  // J/kmol: an excess worth checking
    EXPECT_NEAR(total(*s).H.toDouble(), total(*ideal).H.toDouble() + HE,
                1e-9 * std::fabs(total(*ideal).H.toDouble()));
    EXPECT_NEAR(total(*s).v.toDouble(), total(*ideal).v.toDouble(),
                1e-12 * total(*ideal).v.toDouble());
  }
}

// PH: the enthalpy of the PT state at T + 8 K, started from T, is found at T + 8 K.
TEST_F(NrtlStream, PhFlashFindsTheTemperatureOfTheEnthalpy) {
  fill();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    std::unique_ptr<StreamOne> reference = create(c.type);
    setFeed(*reference, P, T + 8.0, 0.01, feed);
    reference->go(Calculatable::sequential, 0);
    ASSERT_TRUE(reference->errors.value.empty()) << reference->errors.value.front();
    const double H = total(*reference).H.toDouble();

    std::unique_ptr<StreamOne> s = create(c.type);
    setFeed(*s, P, T, 0.01, feed);
    total(*s).H = Value(H, "J/kmol");
    s->flashoption = std::string("PH");
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_NEAR(s->T.toDouble(), T + 8.0, 1e-5);
    EXPECT_NEAR(total(*s).H.toDouble(), H, 1e-8 * std::fabs(H));
  }
}

// Stores never sized: the flash cannot evaluate even its first residuals. The stream records
// the model's own refusal, does not count as calculated, and nothing aborts.
TEST_F(NrtlStream, UnsizedStoresAreReportedNotCalculated) {
  std::unique_ptr<StreamOne> s = create("StreamNrtl1Liquid");
  setFeed(*s, P, T, 0.01, feed);
  s->go(Calculatable::sequential, 0);
  EXPECT_EQ(s->nCalculations.value, 0);
  ASSERT_FALSE(s->errors.value.empty());
  EXPECT_TRUE(teststreams::recordedError(*s, "NCOMPONENTS == ParametersNrtl1::size()"))
      << s->errors.value.front();
  EXPECT_FALSE(s->converged());
}

}  // namespace
