// The judgement of a preset liquid's PH or PS end reads its components' correlations
// measured once per component and thread on a fine grid along T. A flash answers the same
// whether those measurements are made for it or were made before: the same end, to the bit,
// and the same refusal or warning, in a thread that has measured nothing yet as in one that
// has.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RisingRoot.h"
#include "StreamChecks.h"
#include "WaterAlcohols.h"
#include "orvan/components/ListComponents.h"
#include "orvan/core/Vector.h"
#include "orvan/phases/ActivityNrtl.h"
#include "orvan/phases/ActivityParameters.h"
#include "orvan/utility/Enumerations.h"
#include "orvan/utility/Error.h"

using teststreams::total;

namespace {

std::unique_ptr<Stream> make(const char* type, double P, double T, const std::vector<double>& z) {
  auto s = teststreams::createStream<Stream>(type, Orvan::Persistency::Defaults("S", "bound"));
  teststreams::setFeed(*s, P, T, 0.001, z);
  return s;
}

struct End {
  double T = 0.0;
  std::vector<std::string> errors, warnings;
  bool operator==(const End& o) const {
    return T == o.T && errors == o.errors && warnings == o.warnings;
  }
};

// The PT state at (P, T), then a fresh stream flashed in mode on its H or S from T0.
End flash(const char* type, bool h, double P, double T, double T0, const std::vector<double>& z) {
  auto s = make(type, P, T, z);
  s->go(Calculatable::sequential, 0);
  const double value = (h ? total(*s).H : total(*s).S).toDouble();
  auto f = make(type, P, T0, z);
  (h ? total(*f).H : total(*f).S) = h ? Value(value, "J/kmol") : Value(value, "J/(kmol*K)");
  f->flashoption = std::string(h ? "PH" : "PS");
  f->go(Calculatable::sequential, 0);
  return {f->T.toDouble(), f->errors.value, f->warnings.value};
}

class RisingRootBound : public teststreams::WithKernelComponents {};

// Water, methanol and ethanol with their NRTL pairs.
class RisingRootBoundNrtl : public testing::Test {
protected:
  void SetUp() override { teststreams::installWaterAlcohols(); }
  void TearDown() override {
    orvantesting::ScopedComponents::install({});
    Phase::Activity::ParametersNrtl1::resize();
    Phase::Activity::ParametersNrtl2::resize();
  }
  orvantesting::ScopedComponents scoped_;
};

}  // namespace

// Air's liquid at 9.31 bar: its entropy rises to about 500 K and falls beyond, so the value
// at 450 K is met again where it falls (527.7 K) and on no other rising branch; nitrogen
// with 8 % water at 4.88 bar, whose value at 397.29 K is met rising again at 1431.17 K (an
// error); nearly pure nitrogen at 1.023 bar with an inert solid, met falling at 493.72 K
// from above (a warning). Each flashed in a new thread, then here twice.
TEST_F(RisingRootBound, AFreshThreadAnswersAsAWarmOne) {
  const std::vector<double> air = {0.0, 0.0, 0.0, 0.79, 0.21};
  const std::vector<double> wetNitrogen = {0.0, 0.0, 0.081522682146695266, 0.91847731785330466,
                                           0.0};
  const std::vector<double> nitrogen = {0.0, 1.9570924002010676e-07, 0.0, 0.99999707861564524,
                                        2.7256751147549678e-06};
  struct Case {
    const char* type;
    const std::vector<double>* z;
    double P, T, T0;
  } cases[] = {
      {"StreamLiquid", &air, 9.31e5, 450.0, 455.0},
      {"StreamLiquid", &air, 9.31e5, 450.0, 350.0},
      {"StreamIdealLiquidSolid", &air, 9.31e5, 450.0, 455.0},
      {"StreamLiquid", &wetNitrogen, 488370.02019039949, 397.29251923742322, 497.29251923742322},
      {"StreamIdealLiquidSolid", &nitrogen, 102294.10294732098, 433.34640183931765,
       533.34640183931765},
  };
  int flashes = 0, same = 0, refused = 0, warned = 0;
  for (const Case& c : cases)
    for (const bool h : {true, false}) {
      SCOPED_TRACE(std::string(c.type) + (h ? " PH" : " PS") + " at " + std::to_string(c.T) +
                   " K from " + std::to_string(c.T0) + " K");
      End cold;
      std::thread fresh([&] { cold = flash(c.type, h, c.P, c.T, c.T0, *c.z); });
      fresh.join();
      const End warm = flash(c.type, h, c.P, c.T, c.T0, *c.z);
      const End again = flash(c.type, h, c.P, c.T, c.T0, *c.z);
      ++flashes;
      if (cold == warm && warm == again) ++same;
      EXPECT_EQ(cold.T, warm.T);
      EXPECT_EQ(cold.errors, warm.errors);
      EXPECT_EQ(cold.warnings, warm.warnings);
      refused += cold.errors.empty() ? 0 : 1;
      warned += cold.warnings.empty() ? 0 : 1;
    }
  EXPECT_EQ(flashes, 10);
  EXPECT_EQ(same, 10);
  // Nitrogen with water met on two rising branches in PS; the solid-bearing nitrogen
  // warned in PS where its first end falls.
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(warned, 1);
}

// The NRTL1 excess heat capacity against its bound R (Ca/T^2 + Cb/T^3) over 50-1500 K and
// compositions of the three components, for the tests' pairs and for stiffer ones (B up to
// 2500 K either way, alpha 0.2 to 0.47): the model's own CpE never exceeds it, and at the
// temperature of each sweep's largest |CpE| the bound keeps its order of magnitude (within
// 1e4 times it; about 1.8e3 at most in this sweep).
TEST_F(RisingRootBoundNrtl, ExcessHeatCapacityWithinItsBound) {
  using Phase::Activity::ParametersNrtl1;
  struct Pairs {
    double a01, b01, b10, a02, b02, b20, a12, b12, b21;
  } sets[] = {
      {0.3, -120.0, 350.0, 0.3, 650.0, -60.0, 0.3, 10.0, 10.0},
      {0.47, 2500.0, -800.0, 0.2, -1500.0, 2000.0, 0.35, 900.0, -2500.0},
  };
  const std::vector<std::vector<double>> feeds = {
      {0.6, 0.4, 0.0}, {0.05, 0.95, 0.0}, {0.2, 0.3, 0.5}, {0.98, 0.01, 0.01}, {0.0, 0.3, 0.7}};
  const double R = 8314.462618;
  int points = 0, beyond = 0;
  double loosest = 0.0;
  for (const Pairs& p : sets) {
    ParametersNrtl1::resize();
    ParametersNrtl1::setA(0, 1, p.a01);
    ParametersNrtl1::setB(0, 1, p.b01, p.b10);
    ParametersNrtl1::setA(0, 2, p.a02);
    ParametersNrtl1::setB(0, 2, p.b02, p.b20);
    ParametersNrtl1::setA(1, 2, p.a12);
    ParametersNrtl1::setB(1, 2, p.b12, p.b21);
    for (const auto& x : feeds) {
      double Ca = 0.0, Cb = 0.0;
      ASSERT_TRUE(RisingRoot::nrtl1ExcessBound(x, Ca, Cb));
      double most = 0.0, boundAtMost = 0.0;
      for (double T = 50.0; T <= 1500.0; T *= 1.02) {
        Phase::Activity::Nrtl1 m;
        m.setPhaseType(Orvan::Utility::PhaseType::liquid);
        std::vector<Value> xs;
        for (const double xi : x) xs.emplace_back(xi);
        m.prepare(Value(T, "K"), Vector(xs));
        const double cpE = std::fabs(m.CpE().toDouble());
        const double bound = R * (Ca / (T * T) + Cb / (T * T * T));
        ++points;
        if (cpE > bound * (1.0 + 1e-12) + 1e-9) {
          ++beyond;
          ADD_FAILURE() << "at " << T << " K, x " << x[0] << " " << x[1] << ": |CpE| " << cpE
                        << " above its bound " << bound;
        }
        if (cpE > most) {
          most = cpE;
          boundAtMost = bound;
        }
      }
      if (most > 0.0) loosest = std::max(loosest, boundAtMost / most);
    }
  }
  EXPECT_EQ(points, 2 * 5 * 172);
  EXPECT_EQ(beyond, 0);
  EXPECT_LT(loosest, 1e4);
}

// The preset NRTL1 liquid of water and methanol 60/40 at 1.5 bar, PH and PS of its state at
// 330 K from 335 K and 280 K: the same end in a new thread as here.
TEST_F(RisingRootBoundNrtl, AFreshThreadAnswersAsAWarmOne) {
  const std::vector<double> z = {0.6, 0.4, 0.0};
  int flashes = 0, same = 0, refused = 0;
  for (const double T0 : {335.0, 280.0})
    for (const bool h : {true, false}) {
      SCOPED_TRACE(std::string(h ? "PH" : "PS") + " from " + std::to_string(T0) + " K");
      End cold;
      std::thread fresh([&] { cold = flash("StreamNrtl1Liquid", h, 1.5e5, 330.0, T0, z); });
      fresh.join();
      const End warm = flash("StreamNrtl1Liquid", h, 1.5e5, 330.0, T0, z);
      ++flashes;
      if (cold == warm) ++same;
      EXPECT_NEAR(warm.T, 330.0, 1e-6);
      refused += warm.errors.empty() ? 0 : 1;
    }
  EXPECT_EQ(flashes, 4);
  EXPECT_EQ(same, 4);
  EXPECT_EQ(refused, 0);
}
