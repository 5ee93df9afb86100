// Which models carry a density unknown for the stream's flash, and its bounds per phase type.
#include <gtest/gtest.h>

#include <vector>

#include "ModelFluids.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/DensityUnknown.h"
#include "orvan/phases/IapwsInterface.h"
#include "orvan/phases/Ideal.h"

namespace {

using Orvan::Utility::PhaseType;

// The ideal model with the IAPWS-95 unknown, as the water model shows it to the streams.
class WaterLike : public Phase::Ideal, public Phase::IapwsInterface {
public:
  void estimate(const Value&, const Value&, PhaseType type) override {
    delta_ = Value(type == PhaseType::liquid ? 3.0 : 0.01);
  }
};

using DensityUnknownOf = testmodels::WithFluids;

TEST_F(DensityUnknownOf, AModelThatAnswersItsDensityHasNone) {
  Phase::Ideal ideal;
  EXPECT_EQ(Phase::densityUnknown(ideal), nullptr);
}

TEST_F(DensityUnknownOf, TheWaterModelsReducedDensity) {
  WaterLike water;
  Phase::DensityUnknown* density = Phase::densityUnknown(water);
  ASSERT_NE(density, nullptr);
  EXPECT_EQ(&density->unknown(), &water.delta_);
  EXPECT_EQ(density->lowerBound(PhaseType::liquid), 1.0);
  EXPECT_EQ(density->upperBound(PhaseType::liquid), 4.0);
  EXPECT_EQ(density->lowerBound(PhaseType::vapor), 0.0);
  EXPECT_EQ(density->upperBound(PhaseType::vapor), 1.0);
  std::vector<Value> x = {Value(0.0), Value(1.0)};
  density->estimateUnknown(Value(1e5, "Pa"), Value(300, "K"), Vector(x), PhaseType::liquid);
  EXPECT_EQ(water.delta_.toDouble(), 3.0);
}

}  // namespace
