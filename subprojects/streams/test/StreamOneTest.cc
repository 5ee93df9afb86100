// The single-phase streams the membrane kernel's flowsheets are made of, "StreamVapor" and
// "StreamLiquid", created by name over the kernel's five components and flashed PT and PH;
// every result is checked against ideal-mixture values formed here from the component
// data alone. Also their construction rules, refusals, copies and restore.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/StreamOne.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::PhaseIndex;
using Orvan::Utility::PhaseType;
using teststreams::kernelFeed;
using teststreams::setFeed;
using teststreams::total;

namespace {

constexpr double Pfeed = 6.5e5;
constexpr double Tfeed = 333.15;
constexpr double ndotFeed = 0.001;
constexpr double Rgas = 8314.4;

// Ideal-mixture values of the kernel feed in one phase type, from the component routes:
// vapour P = rho R T, liquid 1/rho = sum x_i / rhol_i; H = sum x_i h_i;
// S = sum x_i (s_i - R ln x_i).
struct Ideal {
  double v, H, S;
};

Ideal idealMixture(bool vapor, double P, double T) {
  const Value Tv(T, "K"), Pv(P, "Pa");
  Ideal r{vapor ? Rgas * T / P : 0.0, 0.0, 0.0};
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const double x = kernelFeed[static_cast<std::size_t>(i)];
    const ComponentGeneric& c = *components[i];
    if (!vapor) r.v += x / c.rhol(Tv, Pv, nullptr).toDouble();
    r.H += x * (vapor ? c.hv(Tv, Pv) : c.hl(Tv, Pv)).toDouble();
    r.S += x * ((vapor ? c.sv(Tv, Pv) : c.sl(Tv, Pv)).toDouble() - Rgas * std::log(x));
  }
  return r;
}

std::unique_ptr<StreamOne> create(const std::string& type, const Defaults& options) {
  std::unique_ptr<Node> node(NodeFactory().create(type, options, 0, nullptr, nullptr, nullptr));
  auto* stream = dynamic_cast<StreamOne*>(node.get());
  if (stream == nullptr) return nullptr;
  node.release();
  return std::unique_ptr<StreamOne>(stream);
}

// Every quantity, scalar and vector element, by tag.
void expectSameQuantities(const Object& a, const Object& b) {
  const auto& qa = a.elements<Quantity>();
  const auto& qb = b.elements<Quantity>();
  ASSERT_EQ(qa.size(), qb.size());
  for (const auto& [tag, q] : qa) {
    ASSERT_TRUE(qb.count(tag)) << tag;
    EXPECT_EQ(q->toDouble(), qb.at(tag)->toDouble()) << tag;
  }
}

struct Preset {
  const char* name;
  const char* phaseType;
  PhaseType type;
  PhaseIndex index;
};

const Preset presets[] = {
    {"StreamVapor", "PhaseIdeal<vapor>", PhaseType::vapor, PhaseIndex::vapor},
    {"StreamLiquid", "PhaseIdeal<liquid>", PhaseType::liquid, PhaseIndex::liquid1},
};

class StreamOneKernel : public teststreams::WithKernelComponents,
                        public testing::WithParamInterface<Preset> {};

// The feed flashed PT keeps its state; amounts and properties are the ideal mixture's.
// Tolerances: 1e-12 relative for what is summed directly, 1e-9 for the properties.
TEST_P(StreamOneKernel, PtFlashGivesTheIdealMixture) {
  const Preset& p = GetParam();
  std::unique_ptr<StreamOne> s = create(p.name, Defaults("FEED", "feed"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->type(), "StreamOne");
  EXPECT_EQ(s->embeddedTypePhase.value, p.phaseType);
  ASSERT_EQ(s->phases().size(), 1u);
  EXPECT_EQ(s->phases()[0], s->Tphase);
  EXPECT_EQ(s->Tphase->phaseType(), p.type);
  EXPECT_EQ(s->Tphase->phaseIndex(), p.index);
  EXPECT_EQ(s->numberOfPhases(p.type), 1);

  setFeed(*s, Pfeed, Tfeed, ndotFeed);
  s->go(Calculatable::sequential, 0);
  EXPECT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  EXPECT_EQ(s->nCalculations.value, 1);
  EXPECT_DOUBLE_EQ(s->T.toDouble(), Tfeed);
  EXPECT_DOUBLE_EQ(s->P.toDouble(), Pfeed);

  const Phase::MassMolarProperties& t = total(*s);
  const double M = teststreams::molarMass();
  EXPECT_NEAR(t.AMW.toDouble(), M, 1e-12 * M);
  EXPECT_NEAR(t.mdot.toDouble(), ndotFeed * M, 1e-12 * M);
  for (int i = 0; i < NCOMPONENTS; ++i) {
    const double x = kernelFeed[static_cast<std::size_t>(i)];
    const double mw = components[i]->MW().toDouble();
    EXPECT_NEAR(t.w[static_cast<std::size_t>(i)].toDouble(), x * mw / M, 1e-12) << i;
    EXPECT_NEAR(t.mdotcomps[static_cast<std::size_t>(i)].toDouble(), ndotFeed * x * mw, 1e-15) << i;
  }
  const Ideal ideal = idealMixture(p.type == PhaseType::vapor, Pfeed, Tfeed);
  EXPECT_NEAR(t.v.toDouble(), ideal.v, 1e-9 * ideal.v);
  EXPECT_NEAR(t.rho.toDouble(), M / ideal.v, 1e-9 * M / ideal.v);
  EXPECT_NEAR(t.H.toDouble(), ideal.H, 1e-9 * std::fabs(ideal.H));
  EXPECT_NEAR(t.h.toDouble(), ideal.H / M, 1e-9 * std::fabs(ideal.H / M));
  EXPECT_NEAR(t.S.toDouble(), ideal.S, 1e-9 * std::fabs(ideal.S));
  // What the flash sees agrees with the stored phase.
  EXPECT_NEAR(s->calculateTotalH().toDouble(), ideal.H, 1e-9 * std::fabs(ideal.H));
  EXPECT_NEAR(s->calculateTotalRho().toDouble(), 1.0 / ideal.v, 1e-9 / ideal.v);
  EXPECT_EQ(s->Fraction(p.index, false).toDouble(), 1.0);
}

// PH: the enthalpy of the ideal mixture at 350 K, started from 333.15 K, is found at
// 350 K. The solver stops at relative residuals of 1e-8, so T within 1e-4 K.
TEST_P(StreamOneKernel, PhFlashFindsTheTemperatureOfTheEnthalpy) {
  const Preset& p = GetParam();
  std::unique_ptr<StreamOne> s = create(p.name, Defaults("FEED", "feed"));
  ASSERT_NE(s, nullptr);
  setFeed(*s, Pfeed, Tfeed, ndotFeed);
  const Ideal target = idealMixture(p.type == PhaseType::vapor, Pfeed, 350.0);
  total(*s).H = Value(target.H, "J/kmol");
  s->flashoption = std::string("PH");
  s->go(Calculatable::sequential, 0);
  EXPECT_TRUE(s->errors.value.empty()) << s->errors.value.front();
  EXPECT_GT(s->NITER_NLEFlash.value, 0);
  EXPECT_NEAR(s->T.toDouble(), 350.0, 1e-4);
  EXPECT_DOUBLE_EQ(s->P.toDouble(), Pfeed);
  const Phase::MassMolarProperties& t = total(*s);
  EXPECT_NEAR(t.H.toDouble(), target.H, 1e-7 * std::fabs(target.H));
  EXPECT_NEAR(t.v.toDouble(), target.v, 1e-6 * target.v);
  EXPECT_NEAR(t.S.toDouble(), target.S, 1e-6 * std::fabs(target.S));
  EXPECT_NEAR(t.mdot.toDouble(), ndotFeed * teststreams::molarMass(), 1e-15);
}

// The flash of a single ideal phase has the unknowns T and P only; Sumx is the sum of the
// phase's fractions as the last residual evaluation found them.
TEST_P(StreamOneKernel, FlashSystemOfOneIdealPhase) {
  const Preset& p = GetParam();
  std::unique_ptr<StreamOne> s = create(p.name, Defaults("F", "feed"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->objectiveFunction(), static_cast<ObjectiveNleAd*>(s.get()));
  EXPECT_EQ(s->size(), 2u);
  EXPECT_EQ(s->tagof(), std::string("single phase Flash objective function/StreamOne[") +
                            (p.type == PhaseType::vapor ? "vapor" : "liquid") + ":" + p.phaseType +
                            "]:F");
  setFeed(*s, Pfeed, Tfeed, ndotFeed, {0.3, 0.3, 0.2, 0.1, 0.05});
  s->setFlash(Orvan::Utility::FlashMode::PT);
  std::vector<Value> residuals(2);
  s->calculateResiduals(residuals, 0);
  EXPECT_NEAR(s->Sumx(p.index).toDouble(), 0.95, 1e-15);
  std::vector<Value> more(3, Value(7.0));
  EXPECT_EQ(s->calculateResidualsEquilibrium(more, 1), 0);
  EXPECT_EQ(more[1].toDouble(), 7.0);
}

INSTANTIATE_TEST_SUITE_P(Presets, StreamOneKernel, testing::ValuesIn(presets),
                         [](const testing::TestParamInfo<Preset>& info) {
                           return std::string(info.param.name);
                         });

class StreamOneRules : public teststreams::WithKernelComponents {};

// A phase type without a model is refused when the stream is built, naming the type; the
// bare class name without its option names no phase type at all.
TEST_F(StreamOneRules, RefusesPhaseTypesWithoutModel) {
  struct Case {
    const char* embedded;
    const char* says;
  } cases[] = {
      {"PhaseTotal", "phase type PhaseTotal has no thermodynamic model"},
      {"PhaseSimple<vapor>", "representation() == Xphase->representation()"},
      {"PhaseNoSuchThing", "type PhaseNoSuchThing not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.embedded);
    const std::string message = errorOf([&] {
      StreamOne s(Defaults("S", "")("embeddedTypePhase", c.embedded), 0, nullptr, nullptr, nullptr);
    });
    EXPECT_NE(message.find(c.says), std::string::npos) << message;
  }
  const std::string bare = errorOf([] { create("StreamOne", Defaults("S", "")); });
  EXPECT_NE(bare.find("type   not found"), std::string::npos) << bare;
}

// A preset fills in its phase type only where the caller gave none.
TEST_F(StreamOneRules, CallersPhaseTypeBeatsThePreset) {
  std::unique_ptr<StreamOne> s =
      create("StreamVapor", Defaults("S", "")("embeddedTypePhase", "PhaseIdeal<liquid>"));
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->embeddedTypePhase.value, "PhaseIdeal<liquid>");
  EXPECT_EQ(s->Tphase->phaseType(), PhaseType::liquid);
  std::unique_ptr<StreamOne> direct =
      create("StreamOne", Defaults("D", "")("embeddedTypePhase", "PhaseIdeal<solid>"));
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->Tphase->phaseType(), PhaseType::solid);
}

// A clone is detached, of the same class and options, with the source's values, and
// calculates on its own.
TEST_F(StreamOneRules, CloneCarriesOptionsAndValues) {
  std::unique_ptr<StreamOne> s = create("StreamLiquid", Defaults("FEED", "feed"));
  ASSERT_NE(s, nullptr);
  setFeed(*s, Pfeed, Tfeed, ndotFeed);
  s->go(Calculatable::sequential, 0);
  std::unique_ptr<Node> node = s->clone();
  auto* copy = dynamic_cast<StreamOne*>(node.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->id(), 0u);
  EXPECT_EQ(copy->tag(), "FEED");
  EXPECT_EQ(copy->embeddedTypePhase.value, "PhaseIdeal<liquid>");
  EXPECT_NE(copy->Tphase, s->Tphase);
  EXPECT_EQ(copy->Tphase->phaseType(), PhaseType::liquid);
  // Copies take the quantities; counters and iteration numbers start afresh.
  expectSameQuantities(*copy, *s);
  expectSameQuantities(*copy->Tphase, *s->Tphase);
  EXPECT_TRUE(copy->isPristine());
  // The copy's own phase and flash: changing it leaves the source alone.
  copy->T = Value(340.0, "K");
  copy->go(Calculatable::sequential, 0);
  EXPECT_DOUBLE_EQ(s->T.toDouble(), Tfeed);
  EXPECT_NEAR(total(*copy).H.toDouble(), idealMixture(false, Pfeed, 340.0).H,
              1e-9 * std::fabs(idealMixture(false, Pfeed, 340.0).H));
}

// Stored and restored by its type name, a stream comes back the same: class, phase type,
// options and every value; and it calculates as the original does.
TEST_F(StreamOneRules, RestoredThroughTheStoreIsTheSameStream) {
  for (const Preset& p : presets) {
    SCOPED_TRACE(p.name);
    std::unique_ptr<StreamOne> s = create(p.name, Defaults("FEED", "feed"));
    ASSERT_NE(s, nullptr);
    setFeed(*s, Pfeed, Tfeed, ndotFeed);
    s->go(Calculatable::sequential, 0);
    MemoryPersistency store;
    const uint32_t id = s->insert(&store);
    std::unique_ptr<Node> node(
        NodeFactory().create(s->type(), Defaults(), id, &store, nullptr, nullptr));
    auto* restored = dynamic_cast<StreamOne*>(node.get());
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->tag(), "FEED");
    EXPECT_EQ(restored->embeddedTypePhase.value, p.phaseType);
    EXPECT_EQ(restored->Tphase->phaseType(), p.type);
    EXPECT_EQ(restored->Tphase->phaseIndex(), p.index);
    ASSERT_EQ(restored->phases().size(), 1u);
    EXPECT_EQ(restored->phases()[0], restored->Tphase);
    EXPECT_EQ(restored->Tphase->children().size(), 0u);
    EXPECT_TRUE(static_cast<const Object&>(*restored) == static_cast<const Object&>(*s));

    restored->initializeNonPersistents();
    restored->T = Value(340.0, "K");
    s->T = Value(340.0, "K");
    restored->go(Calculatable::sequential, 0);
    s->go(Calculatable::sequential, 0);
    EXPECT_TRUE(restored->errors.value.empty()) << restored->errors.value.front();
    EXPECT_DOUBLE_EQ(total(*restored).H.toDouble(), total(*s).H.toDouble());
    EXPECT_DOUBLE_EQ(total(*restored).v.toDouble(), total(*s).v.toDouble());
  }
}

}  // namespace

namespace {

class LiquidRules : public teststreams::WithKernelComponents {
protected:
  static std::unique_ptr<Stream> make(const char* type) {
    std::unique_ptr<Node> node(
        NodeFactory().create(type, Defaults("L", "liquid"), 0, nullptr, nullptr, nullptr));
    auto* s = dynamic_cast<Stream*>(node.get());
    if (s != nullptr) node.release();
    return std::unique_ptr<Stream>(s);
  }
};

// The density of these liquids does not follow the pressure, so RT has no answer: an error
// that says so, not a success at an arbitrary pressure (water at 200 K and 1 kPa at
// 56.2 MPa, in the ideal two-phase stream at 284 K and 1.03 bar at 1318 Pa).
TEST_F(LiquidRules, RtOnAnIncompressibleLiquidIsRefused) {
  const std::vector<double> water = {0, 0, 1, 0, 0};
  struct Case {
    const char* type;
    double P, T;
  } cases[] = {{"StreamLiquid", 1e3, 200}, {"StreamIdealLiquidVapor", 1.03e5, 284}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    auto pt = make(c.type);
    ASSERT_NE(pt, nullptr);
    teststreams::setFeed(*pt, c.P, c.T, 0.01, water);
    pt->go(Calculatable::sequential, 0);
    ASSERT_TRUE(pt->errors.value.empty()) << pt->errors.value.front();
    for (double factor : {1.0, 0.999}) {
      auto s = make(c.type);
      teststreams::setFeed(*s, c.P, c.T, 0.01, water);
      const double v = teststreams::total(*pt).v.toDouble() * factor;
      teststreams::total(*s).v = Value(v, "m3/kmol");
      s->flashoption = std::string("RT");
      s->go(Calculatable::sequential, 0);
      EXPECT_EQ(s->nCalculations.value, 0);
      EXPECT_TRUE(teststreams::recordedError(*s, "incompressible")) << s->errors.value.size();
      EXPECT_EQ(teststreams::total(*s).v.toDouble(), v);
    }
  }
}

// A state a model refuses inside go() (water alone above its critical temperature in a
// liquid with no density there) is recorded in the stream's errors, never thrown.
TEST_F(LiquidRules, ModelErrorInsideGoIsRecorded) {
  for (const char* type : {"StreamLiquid"}) {
    SCOPED_TRACE(type);
    auto s = make(type);
    ASSERT_NE(s, nullptr);
    teststreams::setFeed(*s, 2.3085e7, 789.47, 0.01, {0, 0, 1, 0, 0});
    EXPECT_NO_THROW(s->go(Calculatable::sequential, 0));
    EXPECT_EQ(s->nCalculations.value, 0);
    EXPECT_FALSE(s->errors.value.empty());
  }
}

}  // namespace
