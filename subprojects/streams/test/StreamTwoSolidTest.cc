// Streams of two fluids beside an inert solid: the phases of the presets, the fractions of
// the whole stream built from stored phase fractions, the solid passing whole into
// "Sphase" while propane and n-butane flash by Raoult's law (checked against Rachford-Rice
// on the fluid part, worked out here), PA with the user's vapour fraction kept, an
// all-solid stream, and store, restore and clone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "FlashSweep.h"
#include "StreamChecks.h"
#include "KernelGas.h"
#include "TestComponents.h"
#include "TwoFluidTesting.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/Total.h"
#include "orvan/streams/StreamTwoSolid.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::FlashMode;
using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;
using teststreams::idealK;
using teststreams::rachfordRice;
using teststreams::setFeed;

namespace {

template <class S>
std::unique_ptr<S> create(const std::string& type, Defaults d = Defaults("S01", "solid")) {
  return teststreams::createStream<S>(type, d);
}

const Defaults idealPhases = Defaults("S", "s")("embeddedTypePhase[0]", "PhaseIdeal<vapor>")(
    "embeddedTypePhase[1]", "PhaseIdeal<liquid>");

class TwoSolid : public testing::Test {
protected:
  void SetUp() override {
    orvantesting::ScopedComponents::install(
        {new purecomps::propane("C3H8"), new purecomps::butane("C4H10"),
         new teststreams::SimpleComponent({"sand", 60.08, 50000.0, 0.0, true})});
  }
  orvantesting::ScopedComponents scoped_;

  // A quarter of the stream is sand; the fluid is half propane, half n-butane.
  const std::vector<double> z = {0.375, 0.375, 0.25};
  static constexpr double T = 300.0;
  static constexpr double P = 5e5;
};

TEST_F(TwoSolid, PresetBuildsFourPhases) {
  auto s = create<StreamSolidVlT>("StreamIdealLiquidSolidVapor");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->type(), "StreamSolidVlT");
  EXPECT_EQ(s->Tphase->tag(), "Tphase");
  EXPECT_NE(dynamic_cast<Phase::Total*>(s->Tphase), nullptr);
  const std::vector<std::pair<std::string, PhaseType>> children = {
      {"Vphase", PhaseType::vapor}, {"Lphase", PhaseType::liquid}, {"Sphase", PhaseType::solid}};
  ASSERT_EQ(s->phases().size(), 3u);
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(s->phases()[k]->tag(), children[k].first);
    EXPECT_EQ(s->phases()[k]->phaseType(), children[k].second);
    EXPECT_NE(dynamic_cast<Phase::Generic*>(s->phases()[k]), nullptr);
  }
  EXPECT_EQ(s->Vphase->phaseIndex(), PhaseIndex::vapor);
  EXPECT_EQ(s->Lphase->phaseIndex(), PhaseIndex::liquid1);
  EXPECT_EQ(s->Sphase->phaseIndex(), PhaseIndex::solid1);
  EXPECT_EQ(s->embeddedTypePhase[0].value, "PhaseIdeal<vapor>");
  EXPECT_EQ(s->embeddedTypePhase[1].value, "PhaseIdeal<liquid>");
  const std::string path =
      "/StreamTwoSolid[Liquid:PhaseIdeal<liquid>, Vapor:PhaseIdeal<vapor>]:" + s->fullTag();
  const std::string& tag = s->tagof();
  ASSERT_GE(tag.size(), path.size());
  EXPECT_EQ(tag.substr(tag.size() - path.size()), path);
  EXPECT_EQ(s->objectiveFunction(), static_cast<ObjectiveNleAd*>(static_cast<FlashVlT*>(s.get())));

  auto tx = create<StreamSolidVlTx>("StreamSolidVlTx", idealPhases);
  ASSERT_NE(tx, nullptr);
  EXPECT_EQ(tx->type(), "StreamSolidVlTx");
  // By its own name the class gets no phase types; a type without a model is refused.
  EXPECT_THROW(create<StreamSolidVlT>("StreamSolidVlT"), Error);
  EXPECT_THROW(create<StreamSolidVlT>("StreamSolidVlT",
                                      Defaults("S", "s")("embeddedTypePhase[0]", "PhaseTotal")(
                                          "embeddedTypePhase[1]", "PhaseIdeal<liquid>")),
               Error);
}

// Stored fractions (vapour, liquid, solid) give alfa_ of the fluid and fractions of the
// whole stream; no fluid fraction stored at all gives the middle, not 0/0.
TEST_F(TwoSolid, FractionsFromTheStoredPhases) {
  struct Case {
    double v, l, s;
    double alfa, fluid;
  };
  const Case cases[] = {{0.2, 0.3, 0.5, 0.4, 0.5},
                        {0.0, 0.0, 0.5, 0.5, 0.5},
                        {0.0, 0.0, 1.0, 0.5, 0.0},
                        {0.0, 0.6, 0.4, 0.0, 0.6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v + 10 * c.l + 100 * c.s);
    auto s = create<StreamSolidVlT>("StreamIdealLiquidSolidVapor");
    setFeed(*s, P, T, 0.01, z);
    s->Vphase->fraction = Value(c.v);
    s->Lphase->fraction = Value(c.l);
    s->Sphase->fraction = Value(c.s);
    s->initializeNonPersistents();
    EXPECT_NEAR(s->flashAlfa().toDouble(), c.alfa, 1e-15);
    EXPECT_NEAR(s->fluidFraction_.toDouble(), c.fluid, 1e-15);
    EXPECT_NEAR(s->Fraction(PhaseIndex::vapor, false).toDouble(), c.alfa * c.fluid, 1e-15);
    EXPECT_NEAR(s->Fraction(PhaseIndex::liquid1, true).toDouble(), (1 - c.alfa) * c.fluid, 1e-15);
    EXPECT_EQ(s->Fraction(PhaseIndex::solid1, false).toDouble(), c.s);
    EXPECT_EQ(s->Fraction(PhaseIndex::solid1, true).toDouble(), c.s);
  }
  auto s = create<StreamSolidVlT>("StreamIdealLiquidSolidVapor");
  EXPECT_EQ(&s->Fraction(PhaseIndex::liquid2, false), &Zero);
  EXPECT_EQ(&s->Fraction(PhaseIndex::solid2, true), &Zero);
  EXPECT_THROW(s->X(PhaseIndex::liquid2), ErrorBrowsing);
  EXPECT_THROW(s->X(PhaseIndex::solid2), ErrorBrowsing);
  EXPECT_NO_THROW(s->X(PhaseIndex::solid1));
}

// The sand goes whole to "Sphase" (0.25); the fluid (propane and n-butane 0.5 each) splits
// by Raoult's law: vapour alfa 0.75, liquid (1 - alfa) 0.75 of the stream.
TEST_F(TwoSolid, SolidPassesWholeWhileTheFluidFlashes) {
  const std::vector<double> K = idealK(P, T, 2);
  const std::vector<double> zf = {0.5, 0.5};
  const double alfa = rachfordRice(zf, K);
  ASSERT_GT(alfa, 0.05);
  ASSERT_LT(alfa, 0.95);
  for (const char* type : {"StreamIdealLiquidSolidVapor", "StreamSolidVlTx"}) {
    SCOPED_TRACE(type);
    auto s = create<Stream>(type, idealPhases);
    ASSERT_NE(s, nullptr);
    setFeed(*s, P, T, 0.01, z);
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    auto& v = dynamic_cast<Phase::Generic&>(*s->phases()[0]);
    auto& l = dynamic_cast<Phase::Generic&>(*s->phases()[1]);
    auto& sol = dynamic_cast<Phase::Generic&>(*s->phases()[2]);
    EXPECT_NEAR(sol.fraction.toDouble(), 0.25, 1e-12);
    EXPECT_NEAR(sol.x[0].toDouble(), 0.0, 1e-15);
    EXPECT_NEAR(sol.x[2].toDouble(), 1.0, 1e-12);
    EXPECT_NEAR(v.fraction.toDouble(), 0.75 * alfa, 1e-7);
    EXPECT_NEAR(l.fraction.toDouble(), 0.75 * (1.0 - alfa), 1e-7);
    EXPECT_NEAR(v.x[2].toDouble(), 0.0, 1e-15);
    EXPECT_NEAR(l.x[2].toDouble(), 0.0, 1e-15);
    for (std::size_t i = 0; i < 2; ++i) {
      const double x = zf[i] / (1.0 + alfa * (K[i] - 1.0));
      EXPECT_NEAR(l.x[i].toDouble(), x, 1e-7);
      EXPECT_NEAR(v.x[i].toDouble(), K[i] * x, 1e-7);
    }
    EXPECT_DOUBLE_EQ(s->T.toDouble(), T);
  }
}

// Right after prepare_residuals the vapour and liquid fractions add up to the fluid, for any
// alfa_; the sand's 0.25 gives the fluid composition scaled by 1/0.75.
TEST_F(TwoSolid, ResidualsKeepTheFluidBalance) {
  auto s = create<StreamSolidVlTx>("StreamSolidVlTx", idealPhases);
  setFeed(*s, P, T, 0.01, z);
  s->setFlash(FlashMode::PT);
  s->estimate(s->P, s->T);
  for (double a : {-0.3, 0.4, 1.7}) {
    SCOPED_TRACE(a);
    s->flashAlfa() = Value(a);
    s->prepare_residuals();
    EXPECT_NEAR(s->fluidFraction_.toDouble(), 0.75, 1e-15);
    EXPECT_NEAR(s->Sphase->fraction.toDouble(), 0.25, 1e-15);
    EXPECT_NEAR(s->xFluid_[0].toDouble(), 0.375 / 0.75, 1e-15);
    EXPECT_EQ(s->xFluid_[2].toDouble(), 0.0);
    EXPECT_NEAR((s->vaporFraction_ + s->liquidFraction_).toDouble(), 0.75, 1e-15);
    EXPECT_NEAR((s->vaporFractionClipped_ + s->liquidFractionClipped_).toDouble(), 0.75, 1e-15);
  }
  std::vector<Value> r(4, Value(99.0));
  const_cast<std::vector<Value>&>(s->kvalues())[2] = Value(0.125);
  EXPECT_EQ(s->calculateResidualsEquilibrium(r, 0), 4);
  // The solid's residual is its K-value, driving it to 0.
  EXPECT_DOUBLE_EQ(r[3].toDouble(), 0.125);
  auto t = create<StreamSolidVlT>("StreamIdealLiquidSolidVapor");
  setFeed(*t, P, T, 0.01, z);
  t->setFlash(FlashMode::PT);
  t->estimate(t->P, t->T);
  t->prepare_residuals();
  r.assign(4, Value(99.0));
  EXPECT_EQ(t->calculateResidualsEquilibrium(r, 1), 1);
  EXPECT_DOUBLE_EQ(r[0].toDouble(), 99.0);
  EXPECT_DOUBLE_EQ(r[2].toDouble(), 99.0);
}

// PA: the user's vapour fraction 0.3 of the whole stream is kept, the temperature found
// makes 0.3 / 0.75 = 0.4 the Rachford-Rice root of the fluid.
TEST_F(TwoSolid, PaKeepsTheUsersVaporFraction) {
  auto s = create<StreamSolidVlT>("StreamIdealLiquidSolidVapor");
  setFeed(*s, P, T, 0.01, z);
  s->Vphase->fraction = Value(0.3);
  s->flashoption = std::string("PA");
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  EXPECT_EQ(s->Vphase->fraction.toDouble(), 0.3);
  EXPECT_NEAR(s->Lphase->fraction.toDouble(), 0.45, 1e-7);
  EXPECT_NEAR(s->Sphase->fraction.toDouble(), 0.25, 1e-9);
  EXPECT_NEAR(rachfordRice({0.5, 0.5}, idealK(P, s->T.toDouble(), 2)), 0.4, 1e-6);
  EXPECT_EQ(s->flashoption.value, "PA");
}

// "flashoption" read for mode 0, written for a given one; a text naming no mode is refused
// with the stream as it was.
TEST_F(TwoSolid, FlashOptionAndRefusedModes) {
  auto s = create<StreamSolidVlT>("StreamIdealLiquidSolidVapor");
  setFeed(*s, P, T, 0.01, z);
  s->flashoption = std::string("PA");
  s->setFlash(static_cast<FlashMode>(0));
  EXPECT_EQ(s->flashoption.value, "PA");
  EXPECT_EQ(s->flashMode(), FlashMode::PA);
  s->setFlash(FlashMode::SA);
  EXPECT_EQ(s->flashoption.value, "SA");
  s->flashoption = std::string("XY");
  EXPECT_THROW(s->setFlash(static_cast<FlashMode>(0)), ErrorSmartEnum);
  EXPECT_EQ(s->flashoption.value, "XY");
  EXPECT_EQ(s->flashMode(), FlashMode::SA);
}

// Assignment copies values, never the phases themselves.
TEST_F(TwoSolid, AssignmentKeepsTheTargetsPhases) {
  auto a = create<StreamSolidVlT>("StreamIdealLiquidSolidVapor");
  auto b = create<StreamSolidVlT>("StreamIdealLiquidSolidVapor", Defaults("S02", "other"));
  setFeed(*a, P, T, 0.01, z);
  a->go(Calculatable::sequential, 0);
  ASSERT_TRUE(a->errors.value.empty()) << a->errors.value.front();
  Phase::Mass* sphase = b->Sphase;
  static_cast<Stream&>(*b) = static_cast<const Stream&>(*a);
  EXPECT_EQ(b->Sphase, sphase);
  EXPECT_EQ(b->phases()[2], sphase);
  EXPECT_EQ(b->Sphase->fraction.toDouble(), a->Sphase->fraction.toDouble());
  EXPECT_EQ(b->Vphase->fraction.toDouble(), a->Vphase->fraction.toDouble());
  EXPECT_EQ(b->T.toDouble(), T);
}

// No fluid at all: the four fractions are 0 and alfa_ stays where it was through a solve.
TEST_F(TwoSolid, AllSolidStreamKeepsAlfa) {
  auto s = create<StreamSolidVlT>("StreamIdealLiquidSolidVapor");
  setFeed(*s, P, T, 0.01, {0.0, 0.0, 1.0});
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  s->flashAlfa() = Value(0.7);
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  EXPECT_NEAR(s->flashAlfa().toDouble(), 0.7, 1e-12);
  EXPECT_EQ(s->Sphase->fraction.toDouble(), 1.0);
  EXPECT_EQ(s->fluidFraction_.toDouble(), 0.0);
  EXPECT_EQ(s->Vphase->fraction.toDouble(), 0.0);
  EXPECT_EQ(s->Lphase->fraction.toDouble(), 0.0);
}

TEST_F(TwoSolid, RestoreAndClone) {
  auto s = create<StreamSolidVlTx>("StreamSolidVlTx", idealPhases);
  setFeed(*s, P, T, 0.01, z);
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  const double a = s->flashAlfa().toDouble();
  MemoryPersistency store;
  const uint32_t id = s->insert(&store);
  std::unique_ptr<Node> back(
      NodeFactory().create(s->type(), Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<StreamSolidVlTx*>(back.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->Sphase->phaseType(), PhaseType::solid);
  restored->initializeNonPersistents();
  EXPECT_NEAR(restored->flashAlfa().toDouble(), a, 1e-9);
  EXPECT_NEAR(restored->fluidFraction_.toDouble(), 0.75, 1e-12);
  EXPECT_EQ(restored->kvalues()[2].toDouble(), 1e-100);
  restored->go(Calculatable::sequential, 0);
  ASSERT_TRUE(restored->errors.value.empty()) << restored->errors.value.front();
  EXPECT_NEAR(restored->Vphase->fraction.toDouble(), 0.75 * a, 1e-7);

  std::unique_ptr<Node> node = s->clone();
  auto* copy = dynamic_cast<StreamSolidVlTx*>(node.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->id(), 0u);
  EXPECT_NE(copy->Sphase, s->Sphase);
  EXPECT_EQ(copy->Sphase->fraction.toDouble(), s->Sphase->fraction.toDouble());
  EXPECT_EQ(copy->embeddedTypePhase[1].value, "PhaseIdeal<liquid>");
}

}  // namespace

namespace {

// A stream that can carry a solid but is fed none answers as the stream without one: the
// same end, no solid, no error of its own. With the vapour fraction specified the liquid is
// the rest of the fluid, not taken from the split's unknown, which would leave the split's
// tolerance to the solid, a phase of no composition and so of no density.
struct NoSolidPair {
  const char* withSolid;
  const char* without;
  teststreams::Set set;
  // A state at a vapour fraction of 0.3 the flash left a solid of no composition at: the
  // feed, the mode (PA), P and the start's T, and whether the stream without a solid
  // answers it (Soave-Redlich-Kwong's does not: both record an error there).
  std::vector<double> feed;
  const char* mode;
  double P, T;  // Pa, K
  bool answers;
  int states;   // of the sweep
  // The sweep's counts: flashes answered by both (at least), and those only one of them
  // fails (at most; the two flash the fluid through their own judges of the split).
  int answered, onlyWithSolidFails, onlyWithoutFails;
};

class NoSolidFed : public testing::TestWithParam<NoSolidPair> {
protected:
  void SetUp() override { teststreams::install(GetParam().set); }
  void TearDown() override { teststreams::uninstall(GetParam().set); }
  orvantesting::ScopedComponents scoped_;

  // The stream flashed at (P, T) in mode ("PA" with the vapour fraction alfa).
  std::unique_ptr<Stream> flashed(const char* type, const std::vector<double>& feed, double P,
                                  double T, const char* mode, double alfa) {
    auto s = teststreams::createStream<Stream>(type, Defaults("S", "fed no solid"));
    setFeed(*s, P, T, 0.001, feed);
    if (std::string(mode) == "PA")
      dynamic_cast<Phase::Mass&>(s->at("Vphase")).fraction = Value(alfa);
    s->flashoption = std::string(mode);
    std::string thrown;
    EXPECT_TRUE(teststreams::runFlash(*s, thrown)) << thrown;
    return s;
  }
};

// A state where a split met to the tolerance can leave a solid of no composition 5e-12 (CO2,
// CH4, H2O and N2 at 3 bar, the vapour fraction specified 0.3): the stream with a solid
// answers as the one without, its solid exactly 0.
TEST_P(NoSolidFed, StatesAnswerWithoutASolid) {
  const NoSolidPair& p = GetParam();
  const bool pa = std::string(p.mode) == "PA";
  auto a = flashed(p.withSolid, p.feed, p.P, p.T, p.mode, 0.3);
  auto b = flashed(p.without, p.feed, p.P, p.T, p.mode, 0.3);
  // The stream with a solid fails where the one without fails, on the fluid, not its solid.
  EXPECT_EQ(b->errors.value.empty(), p.answers) << teststreams::messages(*b);
  EXPECT_EQ(a->errors.value.empty(), p.answers) << teststreams::messages(*a);
  for (const std::string& e : a->errors.value)
    EXPECT_EQ(e.find("positive density in phase type solid"), std::string::npos) << e;
  if (!p.answers || !a->errors.value.empty() || !b->errors.value.empty()) return;
  auto& solid = dynamic_cast<Phase::Mass&>(a->at("Sphase"));
  EXPECT_EQ(solid.fraction.toDouble(), 0.0);
  if (pa) {
    EXPECT_EQ(teststreams::vapourFraction(*a), 0.3);
    EXPECT_EQ(dynamic_cast<Phase::Mass&>(a->at("Lphase")).fraction.toDouble(), 0.7);
  }
  EXPECT_NEAR(teststreams::vapourFraction(*a), teststreams::vapourFraction(*b), 1e-8);
  EXPECT_EQ(a->P.toDouble(), b->P.toDouble());
  // Both splits meet the flash's tolerance of 1e-8: T agrees to what that leaves.
  EXPECT_NEAR(a->T.toDouble(), b->T.toDouble(), 1e-6);
  EXPECT_NEAR(teststreams::total(*a).v.toDouble() / teststreams::total(*b).v.toDouble(), 1.0, 1e-8);
}

// In PT without a solid fed the fluid's fraction is 1, not the sum of the feed's fractions:
// 0.7, 0.2 and 0.1 add up to 1 - 1.1e-16 in doubles, a crumb the solid must not hold.
TEST_P(NoSolidFed, PtOnAFeedWhoseFractionsAddUpBelowOne) {
  const NoSolidPair& p = GetParam();
  std::vector<double> feed(p.set == teststreams::Set::kernel ? 5 : 3, 0.0);
  feed[0] = 0.7;
  feed[1] = 0.2;
  feed[2] = 0.1;
  ASSERT_LT(feed[0] + feed[1] + feed[2], 1.0);
  const double P = p.set == teststreams::Set::kernel ? 3e5 : 0.5e5;
  auto a = flashed(p.withSolid, feed, P, 350.0, "PT", 0.0);
  auto b = flashed(p.without, feed, P, 350.0, "PT", 0.0);
  ASSERT_TRUE(b->errors.value.empty()) << b->errors.value.front();
  ASSERT_TRUE(a->errors.value.empty()) << a->errors.value.front();
  EXPECT_EQ(dynamic_cast<Phase::Mass&>(a->at("Sphase")).fraction.toDouble(), 0.0);
  EXPECT_NEAR(teststreams::vapourFraction(*a), teststreams::vapourFraction(*b), 1e-8);
  EXPECT_NEAR(teststreams::total(*a).v.toDouble() / teststreams::total(*b).v.toDouble(), 1.0, 1e-8);
}

// States drawn over the range of the flashes, in PT and PA (vapour fractions 0, 0.3, 1): no
// state fails on the solid, every answer of both is the other's, at least so many are
// answered by both and at most so many fail in one of them alone (each judges the fluid's
// split on its own).
TEST_P(NoSolidFed, SweepAnswersAsTheStreamWithoutASolid) {
  const bool kernel = GetParam().set == teststreams::Set::kernel;
  const std::size_t n = kernel ? 5 : 3;
  const double Tlow = kernel ? 200.0 : 290.0, Thigh = kernel ? 550.0 : 400.0;
  const double Plow = kernel ? 1e5 : 0.1e5, Phigh = kernel ? 100e5 : 5e5;
  std::mt19937_64 rng(20261218);
  auto uniform = [&] { return static_cast<double>(rng() >> 11) * 0x1.0p-53; };
  int flashes = 0, answered = 0, solidErrors = 0, onlyWithSolidFails = 0, onlyWithoutFails = 0,
      differ = 0;
  double worstT = 0.0, worstV = 0.0, worstFraction = 0.0;
  for (int state = 0; state < GetParam().states; ++state) {
    std::vector<double> feed(n);
    double sum = 0.0;
    for (double& z : feed) sum += (z = -std::log(1.0 - uniform()));
    for (double& z : feed) z /= sum;
    const double T = Tlow + (Thigh - Tlow) * uniform();
    const double P = Plow * std::pow(Phigh / Plow, uniform());
    const std::vector<std::pair<const char*, double>> modes = {
        {"PT", 0.0}, {"PA", 0.0}, {"PA", 0.3}, {"PA", 1.0}};
    for (const auto& [mode, alfa] : modes) {
      ++flashes;
      auto a = flashed(GetParam().withSolid, feed, P, T, mode, alfa);
      auto b = flashed(GetParam().without, feed, P, T, mode, alfa);
      const bool aFails = !a->errors.value.empty(), bFails = !b->errors.value.empty();
      for (const std::string& e : a->errors.value)
        if (e.find("positive density in phase type solid") != std::string::npos) ++solidErrors;
      if (aFails && !bFails) ++onlyWithSolidFails;
      if (bFails && !aFails) ++onlyWithoutFails;
      if (aFails || bFails) continue;
      ++answered;
      const double dT = std::fabs(a->T.toDouble() - b->T.toDouble());
      const double dV = std::fabs(
          teststreams::total(*a).v.toDouble() / teststreams::total(*b).v.toDouble() - 1.0);
      const double dF =
          std::fabs(teststreams::vapourFraction(*a) - teststreams::vapourFraction(*b));
      worstT = std::max(worstT, dT);
      worstV = std::max(worstV, dV);
      worstFraction = std::max(worstFraction, dF);
      if (!(dT <= 1e-6 && dV <= 1e-8 && dF <= 1e-8 && a->P.toDouble() == b->P.toDouble() &&
            dynamic_cast<Phase::Mass&>(a->at("Sphase")).fraction.toDouble() == 0.0))
        ++differ;
    }
  }
  std::printf(
      "%s: %d flashes, %d answered by both, worst |dT| %g K, |dv/v| %g, |d vapour "
      "fraction| %g\n",
      GetParam().withSolid, flashes, answered, worstT, worstV, worstFraction);
  EXPECT_EQ(flashes, 4 * GetParam().states);
  EXPECT_EQ(solidErrors, 0);
  EXPECT_LE(onlyWithSolidFails, GetParam().onlyWithSolidFails);
  EXPECT_LE(onlyWithoutFails, GetParam().onlyWithoutFails);
  EXPECT_GE(answered, GetParam().answered);
  EXPECT_EQ(differ, 0);
}

INSTANTIATE_TEST_SUITE_P(Pairs, NoSolidFed,
                         testing::Values(NoSolidPair{"StreamIdealLiquidSolidVapor",
                                                     "StreamIdealLiquidVapor",
                                                     teststreams::Set::kernel,
                                                     {0.1168, 0.2511, 0.4091, 0.2230, 0.0},
                                                     "PA",
                                                     3e5,
                                                     350.0,
                                                     true,
                                                     60,
                                                     212,
                                                     1,
                                                     13},
                                         NoSolidPair{"StreamKwongRedlichSoaveLiquidSolidVapor",
                                                     "StreamKwongRedlichSoaveLiquidVapor",
                                                     teststreams::Set::kernel,
                                                     {0.1168, 0.2511, 0.4091, 0.2230, 0.0},
                                                     "PA",
                                                     3e5,
                                                     350.0,
                                                     false,
                                                     15,
                                                     25,
                                                     4,
                                                     10},
                                         NoSolidPair{"StreamNrtl1LiquidSolidVapor",
                                                     "StreamNrtl1LiquidVapor",
                                                     teststreams::Set::activity,
                                                     {0.3, 0.3, 0.4},
                                                     "PA",
                                                     0.5e5,
                                                     350.0,
                                                     true,
                                                     60,
                                                     240,
                                                     0,
                                                     0},
                                         NoSolidPair{"StreamNrtl2LiquidSolidVapor",
                                                     "StreamNrtl2LiquidVapor",
                                                     teststreams::Set::activity,
                                                     {0.3, 0.3, 0.4},
                                                     "PA",
                                                     0.5e5,
                                                     350.0,
                                                     true,
                                                     60,
                                                     240,
                                                     0,
                                                     0}),
                         [](const testing::TestParamInfo<NoSolidPair>& info) {
                           return std::string(info.param.withSolid);
                         });

}  // namespace
