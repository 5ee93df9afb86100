// Two-fluid streams: construction through the registry, the Raoult flash of propane and
// n-butane checked against a Rachford-Rice solution worked out here in doubles, its bubble
// and dew limits, PH and PA flashes, the refused modes, the residual layout of each flash
// class, the kernel gas with water condensing, a specification that carries another solve's
// derivatives, and store, restore and clone.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "TwoFluidTesting.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/benzene.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/ethane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/nhexane.h"
#include "orvan/components/purecomps/noctane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/core/Vector.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/StreamTwo.h"
#include "orvan/utility/Error.h"
#include "orvan/value/BaseActive.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::FlashMode;
using Orvan::Utility::PhaseIndex;
using teststreams::idealK;
using teststreams::rachfordRice;
using teststreams::setFeed;
using teststreams::total;

namespace {

template <class S>
std::unique_ptr<S> create(const std::string& type, Defaults d = Defaults("S01", "two")) {
  return teststreams::createStream<S>(type, d);
}

double psat(int i, double T) { return idealK(1.0, T)[static_cast<std::size_t>(i)]; }

class PropaneButane : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("C4H10"));
  }
  void TearDown() override { components.clear(); }

  const std::vector<double> z = {0.5, 0.5};
  static constexpr double T = 300.0;
  static constexpr double P = 5e5;
};

TEST_F(PropaneButane, PresetsBuildThePhasesInTheirOrder) {
  auto s = create<StreamVlT>("StreamIdealLiquidVapor");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->type(), "StreamVlT");
  ASSERT_EQ(s->phases().size(), 2u);
  EXPECT_EQ(s->phases()[0], s->Vphase);
  EXPECT_EQ(s->phases()[1], s->Lphase);
  EXPECT_EQ(s->Vphase->phaseIndex(), PhaseIndex::vapor);
  EXPECT_EQ(s->Lphase->phaseIndex(), PhaseIndex::liquid1);
  EXPECT_EQ(s->Vphase->tag(), "Vphase");
  EXPECT_EQ(s->Lphase->tag(), "Lphase");
  EXPECT_EQ(s->Tphase->tag(), "Tphase");
  EXPECT_EQ(s->objectiveFunction(), static_cast<ObjectiveNleAd*>(static_cast<FlashVlT*>(s.get())));
  const std::string path =
      "/StreamTwo[Liquid:PhaseIdeal<liquid>, Vapor:PhaseIdeal<vapor>]:" + s->fullTag();
  const std::string& tag = s->tagof();
  ASSERT_GE(tag.size(), path.size());
  EXPECT_EQ(tag.substr(tag.size() - path.size()), path);

  // The liquid-liquid class names its first liquid "Vphase" all the same.
  auto ll = create<StreamLlTx>("StreamLlTx",
                               Defaults("L", "ll")("embeddedTypePhase[0]", "PhaseIdeal<liquid>")(
                                   "embeddedTypePhase[1]", "PhaseIdeal<liquid>"));
  ASSERT_NE(ll, nullptr);
  EXPECT_EQ(ll->Vphase->phaseIndex(), PhaseIndex::liquid1);
  EXPECT_EQ(ll->Lphase->phaseIndex(), PhaseIndex::liquid2);
  EXPECT_EQ(ll->Vphase->description(), "Vapor phase");
  EXPECT_FALSE(ll->isIdeal());
}

TEST_F(PropaneButane, PhaseTypesThatCannotCarryTheSplitAreRefused) {
  // By its own name a class gets no options: the phase type " " is unknown.
  EXPECT_THROW(create<StreamVlT>("StreamVlT"), Error);
  const std::vector<std::pair<std::string, std::string>> bad = {
      {"PhaseIdeal<vapor>", "PhaseIdeal<vapor>"},  // two vapours
      {"PhaseTotal", "PhaseIdeal<liquid>"},        // no model
      {"PhaseIdeal<vapor>", "PhaseNoSuchType"},
  };
  for (const auto& [first, second] : bad) {
    SCOPED_TRACE(first + " " + second);
    EXPECT_THROW(create<StreamVlT>("StreamVlT", Defaults("S", "s")("embeddedTypePhase[0]", first)(
                                                    "embeddedTypePhase[1]", second)),
                 Error);
  }
}

TEST_F(PropaneButane, CompileTimeKindsOfFlash) {
  static_assert(!StreamVl::solvesKvalues && !StreamVlT::solvesKvalues);
  static_assert(StreamVlTx::solvesKvalues && StreamLlTx::solvesKvalues);
  static_assert(!StreamVlTx::isLiquidLiquid && StreamLlTx::isLiquidLiquid);
  EXPECT_EQ(StreamVl::type_, "StreamVl");
  EXPECT_EQ(StreamLlTx::type_, "StreamLlTx");
}

// Raoult's law at 300 K and 5 bar: K = (Psat / P), about (2.0, 0.52) with the catalogue's
// correlations; the vapour fraction and both compositions follow Rachford-Rice.
TEST_F(PropaneButane, RaoultFlashMatchesRachfordRice) {
  const std::vector<double> K = idealK(P, T);
  ASSERT_GT(K[0], 1.0);
  ASSERT_LT(K[1], 1.0);
  const double alfa = rachfordRice(z, K);
  ASSERT_GT(alfa, 0.05);
  ASSERT_LT(alfa, 0.95);
  for (const char* type : {"StreamIdealLiquidVapor", "StreamVlTx"}) {
    SCOPED_TRACE(type);
    Defaults d("S", "raoult");
    if (std::string(type) == "StreamVlTx")
      d = d("embeddedTypePhase[0]", "PhaseIdeal<vapor>")("embeddedTypePhase[1]",
                                                         "PhaseIdeal<liquid>");
    auto s = create<Stream>(type, d);
    ASSERT_NE(s, nullptr);
    setFeed(*s, P, T, 0.01, z);
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    auto& v = dynamic_cast<Phase::Generic&>(*s->phases()[0]);
    auto& l = dynamic_cast<Phase::Generic&>(*s->phases()[1]);
    EXPECT_NEAR(v.fraction.toDouble(), alfa, 1e-7);
    EXPECT_NEAR(l.fraction.toDouble(), 1.0 - alfa, 1e-7);
    for (std::size_t i = 0; i < 2; ++i) {
      const double x = z[i] / (1.0 + alfa * (K[i] - 1.0));
      EXPECT_NEAR(l.x[i].toDouble(), x, 1e-7);
      EXPECT_NEAR(v.x[i].toDouble(), K[i] * x, 1e-7);
    }
    EXPECT_DOUBLE_EQ(s->T.toDouble(), T);
  }
}

// At the bubble pressure sum z_i Psat_i the vapour fraction is 0, at the dew pressure
// 1 / sum (z_i / Psat_i) it is 1; beyond them the stream is one phase of the feed's
// composition.
TEST_F(PropaneButane, BubbleAndDewLimits) {
  const double bubble = z[0] * psat(0, T) + z[1] * psat(1, T);
  const double dew = 1.0 / (z[0] / psat(0, T) + z[1] / psat(1, T));
  struct Limit {
    double P;
    double alfa;
  };
  const Limit limits[] = {{bubble, 0.0}, {dew, 1.0}, {1.2 * bubble, 0.0}, {0.8 * dew, 1.0}};
  for (const Limit& c : limits) {
    SCOPED_TRACE(c.P);
    auto s = create<StreamVlT>("StreamIdealLiquidVapor");
    setFeed(*s, c.P, T, 0.01, z);
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_NEAR(s->Vphase->fraction.toDouble(), c.alfa, 1e-6);
    Phase::Generic& present = c.alfa > 0.5 ? *s->VphaseGeneric : *s->LphaseGeneric;
    for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(present.x[i].toDouble(), z[i], 1e-6);
  }
}

// The heavy liquid of a decanter, 3.89 bar and 298.15 K, with a trace of nitrogen (K about
// 22650): the PT flash's split passes beyond the nitrogen's pole, where a K turned into 1 at
// every other evaluation would stall the flash for 500 iterations at a residual of 0.36. It
// is liquid, nitrogen dissolved.
TEST(HeavyLiquid, PtFlashWithATraceOfAVolatileGasConverges) {
  components.clear();
  components.addcomp(new purecomps::nhexane("C6H14"));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::benzene("C6H6"));
  components.addcomp(new purecomps::noctane("C8H18"));
  components.addcomp(new purecomps::N2("N2", true));
  const std::vector<double> z = {0.52070045739357929, 0.32696575470255784, 0.10871028823402899,
                                 0.04360714420596673, 1.6355463867202552e-05};
  auto s = create<StreamVlT>("StreamIdealLiquidVapor");
  setFeed(*s, 3.89e5, 298.15, 0.019850659487473058, z);
  s->go(Calculatable::sequential, 0);
  EXPECT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  EXPECT_EQ(s->nCalculations.value, 1);
  EXPECT_LT(s->NITER_NLEFlash.value, 50);
  EXPECT_EQ(s->Vphase->fraction.toDouble(), 0.0);
  components.clear();
}

// PH at the enthalpy of the 300 K state, started 15 K off, comes back to 300 K.
TEST_F(PropaneButane, PhFlashReturnsTheTemperatureOfItsEnthalpy) {
  auto reference = create<StreamVlT>("StreamIdealLiquidVapor");
  setFeed(*reference, P, T, 0.01, z);
  reference->go(Calculatable::sequential, 0);
  ASSERT_TRUE(reference->errors.value.empty());
  const double H = total(*reference).H.toDouble();

  auto s = create<StreamVlT>("StreamIdealLiquidVapor");
  setFeed(*s, P, T - 15.0, 0.01, z);
  total(*s).H = Value(H, "J/kmol");
  s->flashoption = std::string("PH");
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  EXPECT_NEAR(s->T.toDouble(), T, 1e-4);
  EXPECT_NEAR(s->Vphase->fraction.toDouble(), reference->Vphase->fraction.toDouble(), 1e-6);
}

// PA with 2 bar and 0.3: the set points are stored, the solved temperature splits the feed
// 0.3 / 0.7 with the ideal K-values at that temperature.
TEST_F(PropaneButane, PaFlashFindsTheTemperatureOfTheVapourFraction) {
  auto s = create<StreamVlT>("StreamIdealLiquidVapor");
  setFeed(*s, 2e5, 260.0, 0.01, z);
  s->Vphase->fraction = Value(0.3);
  s->setFlash(FlashMode::PA);
  EXPECT_EQ(s->flashoption.value, "PA");
  EXPECT_DOUBLE_EQ(s->Pset().toDouble(), 2e5);
  EXPECT_DOUBLE_EQ(s->alfaset().toDouble(), 0.3);
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  EXPECT_NEAR(s->Vphase->fraction.toDouble(), 0.3, 1e-12);  // the specification stays
  EXPECT_NEAR(s->Lphase->fraction.toDouble(), 0.7, 1e-7);
  EXPECT_NEAR(rachfordRice(z, idealK(2e5, s->T.toDouble())), 0.3, 1e-6);
  EXPECT_DOUBLE_EQ(s->P.toDouble(), 2e5);
}

// A mode the flash class cannot solve is refused before anything is written.
TEST_F(PropaneButane, RefusedModesChangeNothing) {
  auto vl =
      create<StreamVl>("StreamVl", Defaults("S", "s")("embeddedTypePhase[0]", "PhaseIdeal<vapor>")(
                                       "embeddedTypePhase[1]", "PhaseIdeal<liquid>"));
  auto ll = create<StreamLlTx>("StreamLlTx",
                               Defaults("L", "s")("embeddedTypePhase[0]", "PhaseIdeal<liquid>")(
                                   "embeddedTypePhase[1]", "PhaseIdeal<liquid>"));
  auto vlt = create<StreamVlT>("StreamIdealLiquidVapor");
  struct Refusal {
    Stream* s;
    FlashMode fm;
  };
  const Refusal refusals[] = {{vl.get(), FlashMode::PA},
                              {vl.get(), FlashMode::SA},
                              {ll.get(), FlashMode::PH},
                              {ll.get(), FlashMode::PA},
                              {ll.get(), FlashMode::RT}};
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(Orvan::Utility::to_string(r.fm));
    r.s->setFlash(FlashMode::PT);
    const double Pset = r.s->Pset().toDouble();
    EXPECT_THROW(r.s->setFlash(r.fm), ErrorSmartEnum);
    EXPECT_EQ(r.s->flashoption.value, "PT");
    EXPECT_EQ(r.s->flashMode(), FlashMode::PT);
    EXPECT_EQ(r.s->Pset().toDouble(), Pset);
  }
  // A vapour fraction with a unit is refused by its unit, with the previous mode kept.
  vlt->setFlash(FlashMode::PT);
  vlt->Vphase->fraction = Value(0.3);
  EXPECT_THROW(vlt->setFlash_(FlashMode::PA, Value(300.0, "K"), Value(0.3), false), Error);
  EXPECT_EQ(vlt->flashMode(), FlashMode::PT);
}

// The equilibrium block: 1 residual where the K-values are given, N + 1 where they are
// solved; an ideal fugacity flash at K = kvli has zero equilibrium residuals, and phases of
// the ideal model in the non-ideal branch give the same residuals as the ideal branch.
TEST_F(PropaneButane, ResidualLayoutOfEachFlashClass) {
  const Defaults d = Defaults("S", "s")("embeddedTypePhase[0]", "PhaseIdeal<vapor>")(
      "embeddedTypePhase[1]", "PhaseIdeal<liquid>");
  auto vl = create<StreamVl>("StreamVl", d);
  auto vlt = create<StreamVlT>("StreamVlT", d);
  auto vltx = create<StreamVlTx>("StreamVlTx", d);
  for (Stream* s : {static_cast<Stream*>(vl.get()), static_cast<Stream*>(vlt.get()),
                    static_cast<Stream*>(vltx.get())}) {
    setFeed(*s, P, T, 0.01, z);
    s->initializeNonPersistents();
    s->setFlash(FlashMode::PT);
    s->estimate(s->P, s->T);
  }
  std::vector<Value> r(8, Value(7.0));
  vl->prepare_residuals();
  EXPECT_EQ(vl->calculateResidualsEquilibrium(r, 2), 1);
  EXPECT_EQ(r[3].toDouble(), 7.0);
  vlt->prepare_residuals();
  EXPECT_EQ(vlt->calculateResidualsEquilibrium(r, 2), 1);
  EXPECT_EQ(r[3].toDouble(), 7.0);

  vltx->setIdeal(true);
  const std::vector<double> K = idealK(P, T);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(vltx->kvalues()[i].toDouble(), K[i], 1e-12);
  vltx->prepare_residuals();
  ASSERT_EQ(vltx->calculateResidualsEquilibrium(r, 2), 3);
  EXPECT_NEAR(r[3].toDouble(), 0.0, 1e-12);
  EXPECT_NEAR(r[4].toDouble(), 0.0, 1e-12);
  vltx->setIdeal(false);
  std::vector<Value> q(8, Value(7.0));
  vltx->prepare_residuals();
  ASSERT_EQ(vltx->calculateResidualsEquilibrium(q, 2), 3);
  for (std::size_t i = 2; i < 5; ++i) EXPECT_NEAR(q[i].toDouble(), r[i].toDouble(), 1e-10);
  // The flash's own count: T, P, alfa and two K-values.
  EXPECT_EQ(vltx->solver()->size(), 5);
}

// Write-back by mode: compositions always; the vapour fraction except where it is the
// specification (PA, SA); T and P where the mode solves them.
TEST_F(PropaneButane, WriteBackByMode) {
  struct Row {
    FlashMode fm;
    bool vapourFraction, T, P;
  };
  const Row rows[] = {{FlashMode::PT, true, false, false}, {FlashMode::PA, false, true, false},
                      {FlashMode::PH, true, true, false},  {FlashMode::RH, true, true, true},
                      {FlashMode::RT, true, false, true},  {FlashMode::PS, true, true, false},
                      {FlashMode::SA, false, true, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(Orvan::Utility::to_string(row.fm));
    auto s = create<StreamVlT>("StreamIdealLiquidVapor");
    setFeed(*s, P, T, 0.01, z);
    s->Vphase->fraction = Value(0.3);
    total(*s).H = Value(-1e7, "J/kmol");
    total(*s).S = Value(1e4, "J/(kmol*K)");
    total(*s).v = Value(2.0, "m3/kmol");
    s->setFlash(row.fm);
    s->estimate(s->P, s->T);
    s->flashAlfa() = Value(0.6);
    s->prepare_residuals();
    const_cast<Value&>(s->Temperature()) = Value(310.0, "K");
    const_cast<Value&>(s->Pressure()) = Value(4e5, "Pa");
    s->updateFlash();
    EXPECT_DOUBLE_EQ(s->Vphase->fraction.toDouble(), row.vapourFraction ? 0.6 : 0.3);
    EXPECT_DOUBLE_EQ(s->Lphase->fraction.toDouble(), 0.4);
    EXPECT_DOUBLE_EQ(s->T.toDouble(), row.T ? 310.0 : T);
    EXPECT_DOUBLE_EQ(s->P.toDouble(), row.P ? 4e5 : P);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_DOUBLE_EQ(s->VphaseGeneric->x[i].toDouble(), s->y()[i].toDouble());
      EXPECT_DOUBLE_EQ(s->LphaseGeneric->x[i].toDouble(), s->x()[i].toDouble());
    }
  }
}

// The ideal flag comes back also when the ideal solve fails.
TEST_F(PropaneButane, IdealFlagRestoredWhenThePreSolveFails) {
  const Defaults d = Defaults("S", "s")("embeddedTypePhase[0]", "PhaseIdeal<vapor>")(
      "embeddedTypePhase[1]", "PhaseIdeal<liquid>");
  auto s = create<StreamVlTx>("StreamVlTx", d);
  setFeed(*s, P, T, 0.01, z);
  s->setFlash(FlashMode::PT);
  s->estimate(s->P, s->T);
  // A mode no residual knows: the solve cannot evaluate its first residual.
  s->setFlash_(static_cast<FlashMode>(99), s->P, s->T, false);
  try {
    s->precompute_isIdeal();
  } catch (Error&) {
  }
  EXPECT_FALSE(s->isIdeal());
}

// The fugacity flash solves the ideal flash once before its own, and only it; the flag
// it sets for that is cleared again.
TEST_F(PropaneButane, IdealPreSolveOnlyForTheFugacityFlash) {
  const Defaults d = Defaults("S", "s")("embeddedTypePhase[0]", "PhaseIdeal<vapor>")(
      "embeddedTypePhase[1]", "PhaseIdeal<liquid>");
  auto vltx = create<StreamVlTx>("StreamVlTx", d);
  setFeed(*vltx, P, T, 0.01, z);
  vltx->setFlash(FlashMode::PT);
  vltx->estimate(vltx->P, vltx->T);
  vltx->precompute_isIdeal();
  EXPECT_FALSE(vltx->isIdeal());
  EXPECT_GT(vltx->niter(), 0);
  EXPECT_NEAR(vltx->flashAlfa().toDouble(), rachfordRice(z, idealK(P, T)), 1e-6);

  auto vlt = create<StreamVlT>("StreamIdealLiquidVapor");
  setFeed(*vlt, P, T, 0.01, z);
  vlt->setFlash(FlashMode::PT);
  vlt->estimate(vlt->P, vlt->T);
  vlt->precompute_isIdeal();
  EXPECT_TRUE(vlt->isIdeal());
  EXPECT_EQ(vlt->niter(), 0);
}

// Store and restore keep options, phases and the split; a restored "Vphase" fraction is
// the flash's start alfa for every flash class; a clone is free-standing and equal.
TEST_F(PropaneButane, StoreRestoreAndClone) {
  auto s = create<StreamVlT>("StreamIdealLiquidVapor");
  setFeed(*s, P, T, 0.01, z);
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty());
  MemoryPersistency store;
  const uint32_t id = s->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create(s->type(), Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<StreamVlT*>(node.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->embeddedTypePhase[0].value, "PhaseIdeal<vapor>");
  EXPECT_EQ(restored->embeddedTypePhase[1].value, "PhaseIdeal<liquid>");
  EXPECT_NEAR(restored->Vphase->fraction.toDouble(), s->Vphase->fraction.toDouble(), 1e-12);
  EXPECT_NEAR(restored->LphaseGeneric->x[0].toDouble(), s->LphaseGeneric->x[0].toDouble(), 1e-12);
  restored->initializeNonPersistents();
  EXPECT_NEAR(restored->flashAlfa().toDouble(), s->Vphase->fraction.toDouble(), 1e-12);

  std::unique_ptr<Node> copy = s->clone();
  auto* c = dynamic_cast<StreamVlT*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->id(), 0u);
  EXPECT_NE(c->Vphase, s->Vphase);
  EXPECT_DOUBLE_EQ(c->Vphase->fraction.toDouble(), s->Vphase->fraction.toDouble());
  c->Vphase->fraction = Value(0.9);
  EXPECT_NE(s->Vphase->fraction.toDouble(), 0.9);

  const Defaults d = Defaults("S", "s")("embeddedTypePhase[0]", "PhaseIdeal<vapor>")(
      "embeddedTypePhase[1]", "PhaseIdeal<liquid>");
  const Defaults dl = Defaults("S", "s")("embeddedTypePhase[0]", "PhaseIdeal<liquid>")(
      "embeddedTypePhase[1]", "PhaseIdeal<liquid>");
  for (const char* type : {"StreamVl", "StreamVlT", "StreamVlTx", "StreamLlTx"}) {
    SCOPED_TRACE(type);
    auto t = create<Stream>(type, std::string(type) == "StreamLlTx" ? dl : d);
    ASSERT_NE(t, nullptr);
    setFeed(*t, P, T, 0.01, z);
    t->phases()[0]->fraction = Value(0.25);
    MemoryPersistency st;
    const uint32_t tid = t->insert(&st);
    std::unique_ptr<Node> back(NodeFactory().create(type, Defaults(), tid, &st, nullptr, nullptr));
    auto* r = dynamic_cast<Stream*>(back.get());
    ASSERT_NE(r, nullptr);
    r->initializeNonPersistents();
    EXPECT_NEAR(r->Fraction(r->phases()[0]->phaseIndex(), false).toDouble(), 0.25, 1e-12);
  }
}

// The liquid-liquid flash corrects its equilibrium residuals when one liquid cannot exist:
// with K = (4, 2) and z = (0.5, 0.5), zk = 0.5/4 + 0.5/2 = 0.375 < 1 and kz = 3, so residual
// i becomes ln K_i + y_i ln 0.375 (both ideal liquids: ln phi1 = ln phi2). The vapour-liquid
// fugacity flash keeps ln K_i.
TEST_F(PropaneButane, LiquidLiquidCorrectionForAVanishedLiquid) {
  FlashLlTx::resetKllEstimates();
  EXPECT_EQ(FlashLlTx::kllEstimate(1), 1.0);
  FlashLlTx::setKllEstimate(0, 3.0);
  FlashLlTx::setKllEstimate(0, 4.0);
  FlashLlTx::setKllEstimate(1, 2.0);
  EXPECT_EQ(FlashLlTx::kllEstimate(0), 4.0);
  const Defaults d = Defaults("S", "s")("embeddedTypePhase[0]", "PhaseIdeal<liquid>")(
      "embeddedTypePhase[1]", "PhaseIdeal<liquid>");
  auto ll = create<StreamLlTx>("StreamLlTx", d);
  setFeed(*ll, P, T, 0.01, z);
  ll->setFlash(FlashMode::PT);
  ll->estimate(ll->P, ll->T);
  FlashLlTx::resetKllEstimates();
  EXPECT_NEAR(ll->alfamin(), 1.0 / 3.0, 1e-12);
  EXPECT_NEAR(ll->flashAlfa().toDouble(), 2.0 / 3.0, 1e-12);
  ll->prepare_residuals();
  EXPECT_NEAR(ll->zk().toDouble(), 0.375, 1e-12);
  EXPECT_NEAR(ll->kz().toDouble(), 3.0, 1e-12);
  std::vector<Value> r(3, Zero);
  ASSERT_EQ(ll->calculateResidualsEquilibrium(r, 0), 3);
  const double K[] = {4.0, 2.0};
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_NEAR(r[i + 1].toDouble(), std::log(K[i]) + ll->y()[i].toDouble() * std::log(0.375),
                1e-12);
  // Only the vapour-liquid residual's corrections apply to the fugacity flash.
  auto vltx = create<StreamVlTx>("StreamVlTx", d);
  setFeed(*vltx, P, T, 0.01, z);
  vltx->setFlash(FlashMode::PT);
  vltx->estimate(vltx->P, vltx->T);
  for (std::size_t i = 0; i < 2; ++i) const_cast<Value&>(vltx->kvalues()[i]) = Value(K[i]);
  vltx->prepare_residuals();
  ASSERT_EQ(vltx->calculateResidualsEquilibrium(r, 0), 3);
  for (std::size_t i = 0; i < 2; ++i) EXPECT_NEAR(r[i + 1].toDouble(), std::log(K[i]), 1e-12);
  // The Rachford-Rice residual of this vapour-only feed at alfa = 1 is zero.
  vltx->flashAlfa() = One;
  vltx->prepare_residuals();
  vltx->calculateResidualsEquilibrium(r, 0);
  EXPECT_NEAR(r[0].toDouble(), 0.0, 1e-12);
}

class MethaneEthane : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::methane("CH4"));
    components.addcomp(new purecomps::ethane("C2H6"));
  }
  void TearDown() override { components.clear(); }
};

// Peng-Robinson vapour and liquid at 200 K and 10 bar: the solved K-values equalise the
// phases' fugacities (ln K_i + ln phiV_i - ln phiL_i = 0, recomputed here from the models),
// the split keeps the balance, methane goes to the vapour, ethane to the liquid.
TEST_F(MethaneEthane, CubicFlashEqualisesFugacities) {
  auto s = create<StreamVlTx>("StreamPengRobinsonLiquidVapor");
  ASSERT_NE(s, nullptr);
  const std::vector<double> z = {0.3, 0.7};
  const double P = 1e6, T = 200.0;
  setFeed(*s, P, T, 0.01, z);
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  const double a = s->Vphase->fraction.toDouble();
  EXPECT_GT(a, 0.01);
  EXPECT_LT(a, 0.99);
  std::vector<Value> y, x;
  for (std::size_t i = 0; i < 2; ++i) {
    y.push_back(s->VphaseGeneric->x[i]);
    x.push_back(s->LphaseGeneric->x[i]);
    EXPECT_NEAR(a * y[i].toDouble() + (1.0 - a) * x[i].toDouble(), z[i], 1e-8);
  }
  EXPECT_GT(y[0].toDouble(), x[0].toDouble());
  const Value Pv(P, "Pa"), Tv(T, "K");
  auto& vm = s->VphaseGeneric->model();
  auto& lm = s->LphaseGeneric->model();
  vm.prepare(Tv, Vector(y));
  lm.prepare(Tv, Vector(x));
  vm.preparefugacity(Pv, Tv, Vector(y), y[0] + y[1]);
  lm.preparefugacity(Pv, Tv, Vector(x), x[0] + x[1]);
  for (int i = 0; i < 2; ++i) {
    const double lnK = std::log(y[static_cast<std::size_t>(i)].toDouble() /
                                x[static_cast<std::size_t>(i)].toDouble());
    EXPECT_NEAR(lnK + vm.fugacity(i).toDouble() - lm.fugacity(i).toDouble(), 0.0, 1e-6) << i;
  }
  // Restored, it starts from the stored split and its K-values from the phases' fugacities.
  MemoryPersistency store;
  const uint32_t id = s->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create(s->type(), Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<StreamVlTx*>(node.get());
  ASSERT_NE(restored, nullptr);
  restored->initializeNonPersistents();
  EXPECT_NEAR(restored->flashAlfa().toDouble(), a, 1e-12);
  for (std::size_t i = 0; i < 2; ++i)
    EXPECT_NEAR(restored->kvalues()[i].toDouble(), y[i].toDouble() / x[i].toDouble(),
                1e-5 * y[i].toDouble() / x[i].toDouble());
  restored->go(Calculatable::sequential, 0);
  ASSERT_TRUE(restored->errors.value.empty()) << restored->errors.value.front();
  EXPECT_NEAR(restored->Vphase->fraction.toDouble(), a, 1e-7);

  // A new one, never calculated, initialises from its empty phases without failing.
  auto fresh = create<StreamVlTx>("StreamPengRobinsonLiquidVapor");
  setFeed(*fresh, P, T, 0.01, z);
  EXPECT_NO_THROW(fresh->initializeNonPersistents());
  fresh->go(Calculatable::sequential, 0);
  ASSERT_TRUE(fresh->errors.value.empty()) << fresh->errors.value.front();
  EXPECT_NEAR(fresh->Vphase->fraction.toDouble(), a, 1e-7);
}

class KernelTwoPhase : public teststreams::WithKernelComponents {};

// The kernel gas at 6.5 bar and 300 K: water condenses. The solved split meets
// y_i = K_i x_i with the ideal K-values and the component balance z = a y + (1 - a) x.
TEST_F(KernelTwoPhase, WaterCondensesFromTheKernelGas) {
  auto s = create<StreamVlT>("StreamIdealLiquidVapor");
  ASSERT_NE(s, nullptr);
  const double P = 6.5e5, T = 300.0;
  setFeed(*s, P, T, 0.001);
  s->go(Calculatable::sequential, 0);
  ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  const double a = s->Vphase->fraction.toDouble();
  EXPECT_GT(a, 0.9);
  EXPECT_LT(a, 1.0);
  const std::vector<double> K = idealK(P, T);
  EXPECT_NEAR(a, rachfordRice(teststreams::kernelFeed, K), 1e-7);
  for (std::size_t i = 0; i < K.size(); ++i) {
    SCOPED_TRACE(i);
    const double y = s->VphaseGeneric->x[i].toDouble();
    const double x = s->LphaseGeneric->x[i].toDouble();
    EXPECT_NEAR(y, K[i] * x, 1e-7 * std::max(1.0, K[i]));
    EXPECT_NEAR(a * y + (1.0 - a) * x, teststreams::kernelFeed[i], 1e-8);
  }
}

// The liquid-ring pump's ring after its mixer: water with some air at 1 atm, asked for the
// mixer's enthalpy from the state of the step before. The enthalpy arrives from other
// units' results with derivatives left from their solves; one along the direction this
// flash gives to T made its Jacobian say that the specification moved with T, and the PH
// flash crawled 0.002 K an iteration the wrong way to its iteration limit. The flash takes
// its specification as a number: the same state with and without the stray derivative.
TEST_F(KernelTwoPhase, ASpecificationIsANumberToTheFlash) {
  const double P = 101325.0, T0 = 281.09124460622371, H = -282742960.35705155;
  const std::vector<double> before = {0.0, 0.0, 0.98973462834306425, 0.008106980757636632,
                                      0.0021583908992991912};
  const std::vector<double> now = {0.0, 0.0, 0.98469736045064693, 0.012086437468483705,
                                   0.0032162020808693902};
  // The state without the stray derivative is the reference of the one with it.
  double Tplain = 0.0, alfaPlain = 0.0;
  for (const double stray : {0.0, 2.79e7}) {
    SCOPED_TRACE(stray);
    auto s = create<StreamVlT>("StreamIdealLiquidVapor");
    setFeed(*s, P, T0, 0.01, before);
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    for (std::size_t i = 0; i < now.size(); ++i) total(*s).x[i] = Value(now[i]);
    // Inside an evaluation of four directions, the first of which moves the enthalpy.
    BaseActive::rollContext(4);
    Active h(H);
    h.setDer(0, stray);
    total(*s).H = Value(h, Value(1.0, "J/kmol").packedUnit());
    s->flashoption = std::string("PH");
    s->go(Calculatable::sequential, 0);
    BaseActive::unRollContext();
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    EXPECT_NEAR(total(*s).H.toDouble(), H, 1e-7 * std::fabs(H));
    const double a = s->Vphase->fraction.toDouble();
    // Two phases: water with a little vapour above the step before's temperature.
    EXPECT_GT(a, 0.0);
    EXPECT_LT(a, 1.0);
    EXPECT_GT(s->T.toDouble(), T0);
    if (stray == 0.0) {
      Tplain = s->T.toDouble();
      alfaPlain = a;
    } else {
      EXPECT_NEAR(s->T.toDouble(), Tplain, 1e-6);
      EXPECT_NEAR(a, alfaPlain, 1e-9);
    }
  }
}

}  // namespace
