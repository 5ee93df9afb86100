// The phase a two-phase stream's state does not hold ("StreamIdealLiquidVapor" and the cubic
// pairs, over the kernel's components): after PT, PH and PS, also from a state of the other
// phase, and after a store and restore, its properties read zero, the zero density its mark,
// never a new stream's placeholders or the last state's numbers; a restored equation of
// state starts the absent liquid's density on its branch, not from the zero. PA of the
// ideal stream at a vapour fraction of 0 or 1 gives the incipient phase its saturated state.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/Generic.h"
#include "orvan/phases/PhaseEosInterface.h"
#include "orvan/streams/StreamTwo.h"

using Orvan::Persistency::Defaults;
using teststreams::setFeed;
using teststreams::total;

namespace {

// CO2, CH4, H2O, N2, O2.
const std::vector<double> water = {0, 0, 1, 0, 0};

// A one-phase state and the phase absent from it.
struct OnePhase {
  const char* type;
  const std::vector<double>* z;
  double P, T;  // Pa, K
  double alfa;
  double other;  // K: a state of the other phase at P, the start of PH and PS
};

class AbsentPhase : public teststreams::WithKernelComponents {
protected:
  static std::unique_ptr<Stream> flashed(const char* type, const char* mode, double P, double T,
                                         const std::vector<double>& z) {
    auto s = teststreams::createStream<Stream>(type, Defaults("S", "absent"));
    setFeed(*s, P, T, 0.01, z);
    s->flashoption = std::string(mode);
    s->go(Calculatable::sequential, 0);
    return s;
  }
  static Phase::Generic& phase(Stream& s, bool vapour) {
    return dynamic_cast<Phase::Generic&>(*s.phases()[vapour ? 0 : 1]);
  }
  // The phase absent at the vapour fraction alfa holds nothing and reads zero.
  static void expectCleared(Stream& s, double alfa) {
    Phase::Generic& absent = phase(s, alfa == 0.0);
    EXPECT_EQ(absent.fraction.toDouble(), 0.0);
    EXPECT_EQ(absent.ndot.toDouble(), 0.0);
    for (const Quantity* q : {&absent.rho, &absent.v, &absent.vdot, &absent.H, &absent.h, &absent.S,
                              &absent.s, &absent.g, &absent.Cp, &absent.cp})
      EXPECT_EQ(q->toDouble(), 0.0) << q->tag();
  }
  // The stream written to the store and created again from it, initialised as a loaded
  // case's streams are.
  static std::unique_ptr<Stream> restored(MemoryPersistency& store, Stream& s) {
    const uint32_t id = s.insert(&store);
    std::unique_ptr<Node> back(
        NodeFactory().create(s.type(), Defaults(), id, &store, nullptr, nullptr));
    auto* stream = dynamic_cast<Stream*>(back.get());
    if (stream == nullptr) return nullptr;
    back.release();
    stream->initializeNonPersistents();
    return std::unique_ptr<Stream>(stream);
  }
  // PT; PH and PS from a stream that held the other phase alone before (neither its numbers
  // stay nor a new stream's); the PT state stored, restored and calculated again.
  static void expectAbsentCleared(const OnePhase& c) {
    SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.P) + " Pa " + std::to_string(c.T) +
                 " K");
    auto pt = flashed(c.type, "PT", c.P, c.T, *c.z);
    ASSERT_TRUE(pt->errors.value.empty()) << pt->errors.value.front();
    ASSERT_EQ(phase(*pt, true).fraction.toDouble(), c.alfa);
    expectCleared(*pt, c.alfa);
    const double v = total(*pt).v.toDouble();
    for (const char* mode : {"PH", "PS"}) {
      SCOPED_TRACE(mode);
      auto s = flashed(c.type, "PT", c.P, c.other, *c.z);
      ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
      total(*s).H = total(*pt).H;
      total(*s).S = total(*pt).S;
      s->flashoption = std::string(mode);
      s->go(Calculatable::sequential, 0);
      ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
      EXPECT_NEAR(s->T.toDouble(), c.T, 1e-6 * c.T);
      EXPECT_EQ(phase(*s, true).fraction.toDouble(), c.alfa);
      expectCleared(*s, c.alfa);
    }
    MemoryPersistency store;
    auto back = restored(store, *pt);
    ASSERT_NE(back, nullptr);
    // An absent liquid of an equation of state starts dense, on its own branch.
    auto* eos = dynamic_cast<Phase::EosInterface*>(&phase(*back, false).model());
    if (c.alfa == 1.0 && eos != nullptr) {
      EXPECT_GE(eos->beta_.toDouble(), eos->betalm());
    }
    back->go(Calculatable::sequential, 0);
    ASSERT_TRUE(back->errors.value.empty()) << back->errors.value.front();
    EXPECT_NEAR(back->T.toDouble(), c.T, 1e-9 * c.T);
    EXPECT_EQ(phase(*back, true).fraction.toDouble(), c.alfa);
    EXPECT_NEAR(total(*back).v.toDouble(), v, 1e-9 * v);
    expectCleared(*back, c.alfa);
  }
};

TEST_F(AbsentPhase, HoldsNoPlaceholders) {
  const OnePhase cases[] = {
      {"StreamIdealLiquidVapor", &water, 1e5, 300.0, 0.0, 450.0},
      {"StreamIdealLiquidVapor", &water, 1e5, 450.0, 1.0, 300.0},
      {"StreamKwongRedlichSoaveLiquidVapor", &water, 1e5, 300.0, 0.0, 450.0},
      {"StreamKwongRedlichSoaveLiquidVapor", &water, 1e5, 450.0, 1.0, 300.0},
      {"StreamPengRobinsonLiquidVapor", &water, 1e5, 300.0, 0.0, 450.0},
      {"StreamPengRobinsonLiquidVapor", &water, 1e5, 450.0, 1.0, 300.0},
      {"StreamKwongRedlichSoaveLiquidSolidVapor", &water, 1e5, 300.0, 0.0, 450.0},
      {"StreamKwongRedlichSoaveLiquidSolidVapor", &water, 1e5, 450.0, 1.0, 300.0},
  };
  for (const OnePhase& c : cases) expectAbsentCleared(c);
}

// PA of water at 1 bar: at a vapour fraction of 0 the vapour about to form is the ideal gas
// at the boiling point, at 1 the liquid about to form is the liquid stream's; their
// enthalpies differ by the heat of vaporisation there.
TEST_F(AbsentPhase, IncipientPhaseOfASpecifiedFractionIsSaturated) {
  const double P = 1e5;
  for (const double alfa : {0.0, 1.0}) {
    SCOPED_TRACE(alfa);
    auto s = teststreams::createStream<Stream>("StreamIdealLiquidVapor", Defaults("S", "pa"));
    setFeed(*s, P, 360.0, 0.01, water);
    phase(*s, true).fraction = Value(alfa);
    s->flashoption = std::string("PA");
    s->go(Calculatable::sequential, 0);
    ASSERT_TRUE(s->errors.value.empty()) << s->errors.value.front();
    const double T = s->T.toDouble();
    EXPECT_NEAR(teststreams::idealK(P, T)[2], 1.0, 1e-9);
    const auto& vapour = phase(*s, true);
    const auto& liquid = phase(*s, false);
    EXPECT_NEAR(vapour.v.toDouble(), 8314.462618 * T / P, 1e-4 * 8314.462618 * T / P);
    EXPECT_NEAR(vapour.H.toDouble(), teststreams::vaporEnthalpy(P, T, water), 1e-6 * 5e7);
    auto liquidAlone = flashed("StreamIdealLiquidVapor", "PT", P, T - 1e-3, water);
    ASSERT_EQ(phase(*liquidAlone, true).fraction.toDouble(), 0.0);
    const auto& reference = phase(*liquidAlone, false);
    EXPECT_NEAR(liquid.v.toDouble(), reference.v.toDouble(), 1e-5 * reference.v.toDouble());
    const double dhvl = components[2]->dhvl(Value(T, "K"), nullptr).toDouble();
    EXPECT_NEAR(vapour.H.toDouble() - liquid.H.toDouble(), dhvl, 1e-3 * dhvl);
  }
}

}  // namespace

namespace {

// The sweep run by hand (--gtest_also_run_disabled_tests): water and the kernel's feed over
// 280-600 K x 10 kPa-5 MPa (or as ORVAN_ABSENT_SWEEP="nTxnP" asks), PT, then PH and PS from
// 5 K off on the PT state's H and S. Counts the one-phase successes, the errors, which must
// be none, the one-phase successes whose absent phase holds any number but zero, which must
// be none, and the PH and PS successes that end off the PT state (T beyond 1e-4 K or the
// vapour fraction beyond 1e-6), which must be none.
TEST_F(AbsentPhase, DISABLED_Sweep) {
  int nT = 17, nP = 12;
  if (const char* grid = std::getenv("ORVAN_ABSENT_SWEEP")) std::sscanf(grid, "%dx%d", &nT, &nP);
  const char* types[] = {"StreamIdealLiquidVapor", "StreamKwongRedlichSoaveLiquidVapor",
                         "StreamPengRobinsonLiquidVapor"};
  const std::vector<double>* feeds[] = {&water, &teststreams::kernelFeed};
  for (const char* type : types)
    for (const std::vector<double>* z : feeds) {
      int onePhase = 0, split = 0, errors = 0, placeholders = 0, off = 0;
      std::string first;
      const auto judge = [&](Stream& s) {
        if (!s.errors.value.empty()) {
          ++errors;
          return;
        }
        const double alfa = phase(s, true).fraction.toDouble();
        if (alfa != 0.0 && alfa != 1.0) {
          ++split;
          return;
        }
        ++onePhase;
        Phase::Generic& absent = phase(s, alfa == 0.0);
        for (const Quantity* q : {&absent.rho, &absent.v, &absent.vdot, &absent.H, &absent.h,
                                  &absent.S, &absent.s, &absent.g, &absent.Cp, &absent.cp})
          if (q->toDouble() != 0.0) {
            ++placeholders;
            break;
          }
      };
      for (int iT = 0; iT < nT; ++iT) {
        const double T = 280.0 + 320.0 * iT / (nT - 1);
        for (int iP = 0; iP < nP; ++iP) {
          const double P = 1e4 * std::pow(500.0, iP / (nP - 1.0));
          auto pt = flashed(type, "PT", P, T, *z);
          judge(*pt);
          if (!pt->errors.value.empty()) continue;
          for (const char* mode : {"PH", "PS"}) {
            auto s = flashed(type, "PT", P, T + 5.0, *z);
            total(*s).H = total(*pt).H;
            total(*s).S = total(*pt).S;
            s->flashoption = std::string(mode);
            s->go(Calculatable::sequential, 0);
            judge(*s);
            if (!s->errors.value.empty()) continue;
            const double a = phase(*s, true).fraction.toDouble();
            const double back = phase(*pt, true).fraction.toDouble();
            if (std::fabs(s->T.toDouble() - T) <= 1e-4 && std::fabs(a - back) <= 1e-6) continue;
            ++off;
            if (first.empty())
              first = std::string(mode) + " at " + teststreams::number(P) + " Pa, " +
                      teststreams::number(T) + " K: " + teststreams::number(s->T.toDouble()) +
                      " K, vapour fraction " + teststreams::number(a) + " against " +
                      teststreams::number(back);
          }
        }
      }
      std::printf("%s, %s: %d one phase, %d split, %d errors, %d with placeholders, %d off\n", type,
                  z == &water ? "water" : "kernel feed", onePhase, split, errors, placeholders,
                  off);
      EXPECT_EQ(placeholders, 0);
      EXPECT_EQ(off, 0) << first;
      // Every state and both its round trips answer; the kernel's feed splits at some.
      EXPECT_EQ(errors, 0);
      EXPECT_EQ(onePhase + split, 3 * nT * nP);
      if (z == &teststreams::kernelFeed) {
        EXPECT_GT(split, 0);
      }
    }
}

}  // namespace
