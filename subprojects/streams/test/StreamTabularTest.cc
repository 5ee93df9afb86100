// Tabular two-fluid streams: the default and the caller's phase types, the table "kVL",
// a flash with K = (4, 1.5, 0.2) over z = (0.3, 0.3, 0.4) against its Rachford-Rice root
// worked out here, K-values fixed between estimates, refused table entries, clone and restore.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/Generic.h"
#include "orvan/streams/StreamTabular.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::FlashMode;
using Orvan::Utility::PhaseType;
using teststreams::setFeed;

namespace {

// Returns null when the factory's object is not an S; the object is then destroyed with node.
template <class S>
std::unique_ptr<S> create(const std::string& type, Defaults d = Defaults("S", "tabular")) {
  std::unique_ptr<Node> node(NodeFactory().create(type, d, 0, nullptr, nullptr, nullptr));
  auto* stream = dynamic_cast<S*>(node.get());
  if (stream == nullptr) return nullptr;
  // Ownership is given up only after the cast has succeeded, so the object has one owner on either
  // path.
  node.release();
  return std::unique_ptr<S>(stream);
}

class TabularStream : public testing::Test {
protected:
  // The order of these calls fixes the index of each component in z, K, x and kVL: 0 methane, 1
  // propane, 2 butane.
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("C4H10"));
  }
  void TearDown() override { components.clear(); }

  // Writes the table only; the K-values a flash works with change when fillkvl or estimate copies
  // them. K must not be longer than kVL, which has one entry per component.
  static void setTable(Tabular& s, const std::vector<double>& K) {
    for (std::size_t i = 0; i < K.size(); ++i) s.kVL[i] = Value(K[i]);
  }

  // With these numbers the feed does split: the sum of z K is 1.73 and the sum of z / K is 2.275,
  // both above 1, so the vapour fraction lies between 0 and 1.
  const std::vector<double> z = {0.3, 0.3, 0.4};
  const std::vector<double> K = {4.0, 1.5, 0.2};
  // The root of 0.9 / (1 + 3a) + 0.15 / (1 + 0.5a) - 0.32 / (1 - 0.8a) = 0, by bisection.
  static constexpr double alfa = 0.4546607164795683;
  // Each entry is z / (1 + alfa (K - 1)), for the first 0.3 / (1 + 3 * 0.45466) = 0.12690.
  const std::vector<double> x = {0.12690451155531393, 0.2444329662229286, 0.6286625222217573};
  // The flash's Newton solve stops at a Rachford-Rice residual of about 2e-6 here.
  static constexpr double tol = 5e-6;
};

TEST_F(TabularStream, DefaultAndGivenPhaseTypes) {
  struct Case {
    const char* type;
    Defaults options;
    PhaseType first, second;
  };
  const Case cases[] = {
      {"StreamTabularLiquidVapor", Defaults("S", "t"), PhaseType::vapor, PhaseType::liquid},
      {"StreamTabularLiquidLiquid", Defaults("S", "t"), PhaseType::liquid, PhaseType::liquid},
      // The caller's option is never replaced by the class's default.
      {"StreamTabularLiquidLiquid", Defaults("S", "t")("embeddedTypePhase[0]", "PhaseIdeal<vapor>"),
       PhaseType::vapor, PhaseType::liquid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto s = create<StreamVl>(c.type, c.options);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->type(), c.type);
    EXPECT_EQ(s->Vphase->phaseType(), c.first);
    EXPECT_EQ(s->Lphase->phaseType(), c.second);
    // The stream is held as a StreamVl for its two phases, so the table is reached by a cast
    // across to Tabular.
    auto* table = dynamic_cast<Tabular*>(s.get());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->kVL.size(), 3u);
    for (int i = 0; i < 3; ++i) {
      const Quantity& k = table->kVL[static_cast<std::size_t>(i)];
      EXPECT_EQ(k.tag(), "kVL[" + std::to_string(i) + "]");
      EXPECT_EQ(k.description(), "Component volatility of " + components[i]->name());
      EXPECT_DOUBLE_EQ(k.toDouble(), 1.0);
      EXPECT_TRUE(k.unit() == 0);
    }
  }
}

// The split depends on the table and z only: the same at 250 K and 400 K.
TEST_F(TabularStream, FlashFollowsTheTable) {
  for (double T : {250.0, 400.0}) {
    SCOPED_TRACE(T);
    auto s = create<StreamTabularLiquidVapor>("StreamTabularLiquidVapor");
    setTable(*s, K);
    setFeed(*s, 1e5, T, 0.01, z);
    s->go(Calculatable::sequential, 0);
    // The text after the assertion is evaluated only when it fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_NEAR(s->Vphase->fraction.toDouble(), alfa, tol);
    EXPECT_NEAR(s->Lphase->fraction.toDouble(), 1.0 - alfa, tol);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_NEAR(s->LphaseGeneric->x[i].toDouble(), x[i], tol);
      // The vapour's composition follows from the liquid's by y = K x, for methane 4 * 0.12690 =
      // 0.50762.
      EXPECT_NEAR(s->VphaseGeneric->x[i].toDouble(), K[i] * x[i], tol);
    }
    EXPECT_DOUBLE_EQ(s->T.toDouble(), T);
  }
}

TEST_F(TabularStream, KvaluesStayFixedBetweenEstimates) {
  auto s = create<StreamTabularLiquidLiquid>("StreamTabularLiquidLiquid");
  setTable(*s, K);
  s->fillkvl(Value(1e5, "Pa"), Value(300.0, "K"), true);
  const std::vector<Value> first = s->kvalues();
  // The table is the same at both calls while pressure and temperature differ, so equal K-values
  // show that neither enters them.
  s->fillkvl(Value(3e6, "Pa"), Value(500.0, "K"), false);
  for (std::size_t i = 0; i < 3; ++i)
    EXPECT_DOUBLE_EQ(s->kvalues()[i].toDouble(), first[i].toDouble());
  setFeed(*s, 1e5, 300.0, 0.01, z);
  s->setFlash(FlashMode::PT);
  s->estimate(s->P, s->T);
  // The table changes after the estimate: prepare_residuals must go on with the K-values copied
  // there, or the equations would change in the middle of a solve. Only the next estimate takes up
  // the 2.0.
  setTable(*s, {2.0, 2.0, 2.0});
  s->prepare_residuals();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(s->kvalues()[i].toDouble(), K[i]);
  s->estimate(s->P, s->T);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(s->kvalues()[i].toDouble(), 2.0);
}

// A bad entry is refused with its name before anything is copied; 0 is a valid volatility.
TEST_F(TabularStream, BadEntriesAreRefusedWithTheKvaluesUnchanged) {
  auto s = create<StreamTabularLiquidVapor>("StreamTabularLiquidVapor");
  setTable(*s, K);
  s->fillkvl(Value(1e5, "Pa"), Value(300.0, "K"), true);
  // NaN compares false with everything, so a test for negative entries alone would let it through.
  const double bad[] = {-1.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()};
  for (double b : bad) {
    SCOPED_TRACE(b);
    // The bad entry stands last behind two good ones that differ from K. A loop that copied while
    // it checked would leave 5.0 in the first two K-values, which the comparison with K below
    // would show.
    setTable(*s, {5.0, 5.0, b});
    try {
      s->fillkvl(Value(1e5, "Pa"), Value(300.0, "K"), true);
      ADD_FAILURE() << "accepted";
    } catch (Error& e) {
      EXPECT_NE(e.message().find("kVL[2]"), std::string::npos) << e.message();
    }
    for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(s->kvalues()[i].toDouble(), K[i]);
  }
  // The table still holds the last bad entry here, so all three values are set again.
  setTable(*s, {4.0, 0.0, 0.2});
  EXPECT_NO_THROW(s->fillkvl(Value(1e5, "Pa"), Value(300.0, "K"), true));
  EXPECT_DOUBLE_EQ(s->kvalues()[1].toDouble(), 0.0);
}

// Constant K-values fix no vapour fraction of their own: PA and SA are refused before the
// stream or its flash change.
TEST_F(TabularStream, VaporFractionModesAreRefused) {
  auto s = create<StreamTabularLiquidVapor>("StreamTabularLiquidVapor");
  setFeed(*s, 1e5, 300.0, 0.01, z);
  for (FlashMode fm : {FlashMode::PA, FlashMode::SA}) {
    EXPECT_THROW(s->setFlash(fm), Error);
    // The option still reads "PT" after each refusal, so the second mode is tried on an unchanged
    // stream.
    EXPECT_EQ(s->flashoption.value, "PT");
  }
}

// The clone part gives the first phase a type other than the class's default, so that the copy's
// phase type shows which of the two it was built with.
TEST_F(TabularStream, CloneAndRestoreKeepTheTable) {
  auto s = create<StreamTabularLiquidLiquid>(
      "StreamTabularLiquidLiquid", Defaults("S", "t")("embeddedTypePhase[0]", "PhaseIdeal<vapor>"));
  setTable(*s, K);
  // Filling the K-values makes them differ from 1 in the source; the copy's 1.0 below then shows
  // that the table is cloned and the working K-values are not.
  s->fillkvl(Value(1e5, "Pa"), Value(300.0, "K"), true);
  std::unique_ptr<Node> node = s->clone();
  auto* copy = dynamic_cast<StreamTabularLiquidLiquid*>(node.get());
  ASSERT_NE(copy, nullptr);
  // No options are published for the type: the copy has the default phase types.
  EXPECT_EQ(copy->Vphase->phaseType(), PhaseType::liquid);
  EXPECT_EQ(copy->id(), 0u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(copy->kVL[i].toDouble(), K[i]);
    EXPECT_DOUBLE_EQ(copy->kvalues()[i].toDouble(), 1.0);
  }

  auto lv = create<StreamTabularLiquidVapor>("StreamTabularLiquidVapor");
  setTable(*lv, K);
  setFeed(*lv, 1e5, 300.0, 0.01, z);
  lv->go(Calculatable::sequential, 0);
  ASSERT_TRUE(lv->errors.value.empty()) << lv->errors.value.front();
  MemoryPersistency store;
  // Stored after the flash, so the record holds the vapour fraction as well as the table.
  const uint32_t id = lv->insert(&store);
  std::unique_ptr<Node> back(
      NodeFactory().create(lv->type(), Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<StreamTabularLiquidVapor*>(back.get());
  ASSERT_NE(restored, nullptr);
  // Called before the restored stream is used, to set up what the store does not hold.
  restored->initializeNonPersistents();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(restored->kVL[i].toDouble(), K[i]);
  EXPECT_NEAR(restored->flashAlfa().toDouble(), alfa, tol);
  // The estimate copies the restored table into the K-values, so the flash after it reaches the
  // same split from the stored volatilities.
  restored->estimate(restored->P, restored->T);
  restored->go(Calculatable::sequential, 0);
  ASSERT_TRUE(restored->errors.value.empty()) << restored->errors.value.front();
  EXPECT_NEAR(restored->Vphase->fraction.toDouble(), alfa, tol);
}

}  // namespace
