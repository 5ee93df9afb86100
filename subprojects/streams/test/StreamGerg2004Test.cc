// The GERG-2004 streams, "StreamGerg2004Vapor", "StreamGerg2004Liquid" and
// "StreamGerg2004LiquidVapor", over the 18 GERG-2004 components: created by name, and a
// natural gas flashed PT, which converges as a Soave-Redlich-Kwong stream and leaves the
// GERG-2004 state evaluated at the converged density.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/Gerg2004.h"
#include "orvan/phases/testing/GergComponents.h"
#include "orvan/streams/StreamOne.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseType;
using teststreams::setFeed;
using teststreams::total;

namespace {

class Gerg2004Stream : public testing::Test {
protected:
  Gerg2004Stream() { orvantesting::ScopedComponents::install(testmodels::gergComponents()); }
  orvantesting::ScopedComponents scoped_;

  static std::unique_ptr<Stream> create(const std::string& type) {
    std::unique_ptr<Node> node(
        NodeFactory().create(type, Defaults("S", "gerg"), 0, nullptr, nullptr, nullptr));
    auto* stream = dynamic_cast<Stream*>(node.get());
    if (stream == nullptr) return nullptr;
    node.release();
    return std::unique_ptr<Stream>(stream);
  }
};

TEST_F(Gerg2004Stream, CreatedByName) {
  for (const char* name :
       {"StreamGerg2004Vapor", "StreamGerg2004Liquid", "StreamGerg2004LiquidVapor"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<Stream> s = create(name);
    ASSERT_NE(s, nullptr);
    for (const auto* phase : s->phases()) {
      const auto* generic = dynamic_cast<const Phase::Generic*>(phase);
      ASSERT_NE(generic, nullptr);
      EXPECT_NE(dynamic_cast<const Phase::Gerg2004*>(&generic->model()), nullptr);
    }
  }
}

TEST_F(Gerg2004Stream, NaturalGasFlashedPt) {
  std::unique_ptr<Stream> s = create("StreamGerg2004Vapor");
  ASSERT_NE(s, nullptr);
  std::vector<double> x(18, 0.0);
  x[0] = 0.85, x[1] = 0.05, x[2] = 0.05, x[3] = 0.05;
  const double P = 1e7, T = 300;
  setFeed(*s, P, T, 0.01, x);
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  auto& model = dynamic_cast<Phase::Gerg2004&>(dynamic_cast<Phase::Generic&>(*s->Tphase).model());
  EXPECT_EQ(s->Tphase->phaseType(), PhaseType::vapor);
  // The last prepare saw the converged cubic density: GERG-2004's pressure there lies within
  // a few per cent of the stream's (the two equations differ by that much on the density).
  std::vector<Value> xs;
  for (double xi : x) xs.emplace_back(xi);
  const Vector xv(xs);
  model.prepare(Value(T, "K"), xv);
  const double pGerg = model.calculatePressureEos_(Value(T, "K"), xv, One).toDouble();
  EXPECT_NEAR(pGerg / P, 1.0, 0.05);
  const double v = total(*s).v.toDouble();
  EXPECT_GT(v, 0);
}

}  // namespace
