// The phase with properties: the property variables at (P, T), the volume flow after every
// conversion, enthalpy and entropy when phases are mixed or removed, and the Prandtl number.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "TestComponents.h"
#include "TestPhases.h"
#include "orvan/components/ListComponents.h"
#include "orvan/utility/Enumerations.h"

namespace {

using Orvan::Utility::MassBalanceMode;
using testphases::errorOf;
using testphases::setAll;
using testphases::TestMolar;
using testphases::TestProperties;

class PropertiesPhase : public testphases::WithComponents {
protected:
  void SetUp() override { testphases::setComponents({2, 4, 10}); }

  // 1 kmol/s of equal moles: AMW 16/3 kg/kmol, 16/3 kg/s.
  static void equimolar(TestProperties& p, double ndot = 1.0) {
    // AMW and mdot come out of the conversion, AMW as (2 + 4 + 10) / 3 = 16/3. ndot and x have to
    // be set before calculateX, which reads both. A zero ndot still gives this AMW.
    p.ndot = Value(ndot, "kmol/s");
    p.setEquimolar(MassBalanceMode::Nx);
    p.calculateX(MassBalanceMode::Nx);
  }

  const Value P{1e5, "Pa"};
  const Value T{300, "K"};
};

TEST_F(PropertiesPhase, NewPhase) {
  TestProperties p;
  struct Case {
    const Quantity& q;
    const char* tag;
    double value;
    const char* unit;
  };
  // Traced from the initial state: 10000 kg/h over 1000 kg/m3 is 10 m3/h, and 18 kg/kmol over 1000
  // kg/m3 is 0.018 m3/kmol.
  const Case cases[] = {
      {p.vdot, "vdot", 10, "m3/h"},
      {p.v, "v", 0.018, "m3/kmol"},
      {p.rho, "rho", 1000, "kg/m3"},
      {p.h, "h", 18, "J/kg"},
      {p.H, "H", 1, "J/kmol"},
      {p.cp, "cp", 4186.8, "J/kg/K"},
      {p.Cp, "Cp", 232.60000000000002, "J/kmol/K"},
      {p.s, "s", 0, "J/kg/K"},
      {p.S, "S", 0, "J/kmol/K"},
      {p.g, "g", 0, "J/kg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(c.q.tag(), c.tag);
    EXPECT_DOUBLE_EQ(c.q.toDouble(), Value(c.value, c.unit).toDouble());
    EXPECT_TRUE(testphases::in(c.q, c.unit));
    // Q has to hand out the member itself, so that writing through the tag changes the phase;
    // comparing addresses rules out a copy.
    EXPECT_EQ(&p.Q(c.tag), static_cast<const Value*>(&c.q));
  }
  EXPECT_EQ(p.Cp.description(), "Specific Heat by moles");
}

TEST_F(PropertiesPhase, CalculateProperties) {
  // Model: 2 kmol/m3, 1000 J/kmol, 10 J/kmol/K, Cp 30 J/kmol/K, at 300 K.
  struct Case {
    const char* name;
    bool writeH;
    double amw;  // 0: keep the 16/3 of the equimolar phase
    double rho, v, vdot, H, h, S, s, g, Cp, cp;
    std::vector<std::string> calls;
  };
  const double amw = 16.0 / 3;
  // First row: rho = 2 * 16/3 = 10.667, v = 1/2, vdot = mdot / rho = (16/3) / (32/3) = 0.5, h =
  // 1000 / (16/3) = 187.5, s = 10 / (16/3) = 1.875 and g = h - T * s = 187.5 - 562.5 = -375. In
  // the second row h is 1 / (16/3) = 0.1875, and g changes with it.
  const Case cases[] = {
      {"writeH",
       true,
       0,
       2 * amw,
       0.5,
       0.5,
       1000,
       187.5,
       10,
       1.875,
       187.5 - 300 * 1.875,
       30,
       30 / amw,
       {"rho", "H", "S", "Cp"}},
      // The stored enthalpy (1 J/kmol of a new phase) stays and "h" follows it.
      {"enthalpy held",
       false,
       0,
       2 * amw,
       0.5,
       0.5,
       1,
       1 / amw,
       10,
       1.875,
       1 / amw - 300 * 1.875,
       30,
       30 / amw,
       {"rho", "S", "Cp"}},
      // A negative molecular weight: "h" and "s" are cleared; "cp" is computed regardless.
      {"AMW not positive",
       true,
       -2,
       -4,
       0.5,
       16.0 / 3 / -4,
       1000,
       0,
       10,
       0,
       0,
       30,
       -15,
       {"rho", "H", "S", "Cp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProperties p;
    equimolar(p);
    // Only AMW is replaced; mdot stays at 16/3 kg/s. With -2 kg/kmol, rho is 2 * -2 = -4, vdot is
    // (16/3) / -4, cp is 30 / -2 = -15 and g is 0 - 300 * 0 = 0.
    if (c.amw != 0) p.AMW = Value(c.amw, "kg/kmol");
    p.calculateProperties(P, T, c.writeH);
    const double tolerance = 1e-12;
    EXPECT_NEAR(p.rho.toDouble(), c.rho, tolerance);
    EXPECT_NEAR(p.v.toDouble(), c.v, tolerance);
    EXPECT_NEAR(p.vdot.toDouble(), c.vdot, tolerance);
    EXPECT_NEAR(p.H.toDouble(), c.H, tolerance);
    EXPECT_NEAR(p.h.toDouble(), c.h, tolerance);
    EXPECT_NEAR(p.S.toDouble(), c.S, tolerance);
    EXPECT_NEAR(p.s.toDouble(), c.s, tolerance);
    EXPECT_NEAR(p.g.toDouble(), c.g, tolerance);
    EXPECT_NEAR(p.Cp.toDouble(), c.Cp, tolerance);
    EXPECT_NEAR(p.cp.toDouble(), c.cp, tolerance);
    // The recorded calls fix the number and order of the requests to the model; with writeH false
    // the enthalpy is not asked for at all.
    EXPECT_EQ(p.calls, c.calls);
    EXPECT_TRUE(testphases::in(p.g, "J/kg"));
    EXPECT_TRUE(testphases::in(p.v, "m3/kmol"));
  }
}

TEST_F(PropertiesPhase, ZeroDivisorsLeaveNothingNonFinite) {
  // A zero density leaves the molar volume as it was and clears the volume flow; a zero
  // molecular weight clears "h" and "s" and leaves "cp"; a warning tells of the density.
  struct Case {
    const char* name;
    double rhoMolar;     // kmol/m3
    double amw;          // kg/kmol
    double v, vdot, cp;  // expected; NaN: as before
  };
  // NaN compares unequal even to itself, so the marker is detected with isnan and swapped for the
  // value saved before the call.
  const double before = NAN;
  const Case cases[] = {
      {"zero density", 0, 16.0 / 3, before, 0, 30 / (16.0 / 3)},
      {"zero molecular weight", 2, 0, before, 0, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProperties p;
    equimolar(p);
    // Both assignments have to follow equimolar, whose conversion sets AMW. Either zero makes the
    // mass density zero, but with a model density of 2 kmol/m3 the molar volume is still 1/2.
    p.AMW = Value(c.amw, "kg/kmol");
    p.rhoMolar = Value(c.rhoMolar, "kmol/m3");
    const double vBefore = p.v.toDouble();
    const double cpBefore = p.cp.toDouble();
    p.calculateProperties(P, T, true);
    // The second run meets the same zero and must not add a second warning.
    p.calculateProperties(P, T, true);
    EXPECT_EQ(p.rho.toDouble(), 0.0);
    EXPECT_EQ(p.v.toDouble(), std::isnan(c.v) ? vBefore : c.v);
    EXPECT_EQ(p.vdot.toDouble(), c.vdot);
    EXPECT_DOUBLE_EQ(p.cp.toDouble(), std::isnan(c.cp) ? cpBefore : c.cp);
    if (c.amw == 0) {
      EXPECT_EQ(p.h.toDouble(), 0.0);
      EXPECT_EQ(p.s.toDouble(), 0.0);
    }
    for (const Quantity& q : p.quantities()) EXPECT_TRUE(std::isfinite(q.toDouble())) << q.tag();
    ASSERT_EQ(p.warnings.value.size(), 1u);
    EXPECT_NE(p.warnings.value[0].find("zero density"), std::string::npos);
  }
}

TEST_F(PropertiesPhase, AModelDensityInAnotherUnitIsRefused) {
  TestProperties p;
  // Changes the unit and leaves the number alone, so nothing but the unit check can notice that
  // the model answers with the wrong quantity.
  p.rhoMolar.forceUnit(Value(1.0, "kg/m3").unit());  // a model answering in mass density
  const std::string message = errorOf([&] { p.calculateProperties(P, T, true); });
  EXPECT_NE(message.find("destination already has incompatible units"), std::string::npos)
      << message;
  EXPECT_NE(message.find("Called from function: Phase::MassMolarProperties::calculateProperties"),
            std::string::npos);
}

TEST_F(PropertiesPhase, EveryConversionRefreshesTheVolumeFlow) {
  // mdot / rho with the density last stored; cleared when that is zero.
  struct Case {
    MassBalanceMode mode;
    std::function<void(TestProperties&)> given;
    double mdot;
  };
  // Nx gives 3 * 16/3 = 16 kg/s, N gives 2 + 4 + 10 = 16 and M gives 1 + 2 + 5 = 8. For Nw, the
  // fractions 2/16, 4/16 and 10/16 left by equimolar lead back to AMW 16/3.
  const Case cases[] = {
      {MassBalanceMode::Nx, [](TestProperties& p) { p.ndot = Value(3, "kmol/s"); }, 16},
      {MassBalanceMode::Mx, [](TestProperties& p) { p.mdot = Value(8, "kg/s"); }, 8},
      {MassBalanceMode::Nw, [](TestProperties& p) { p.ndot = Value(1, "kmol/s"); }, 16.0 / 3},
      {MassBalanceMode::Mw, [](TestProperties& p) { p.mdot = Value(4, "kg/s"); }, 4},
      {MassBalanceMode::N,
       [](TestProperties& p) {
         setAll(p.ndotcomps, {1, 1, 1}, "kmol/s");
       },
       16},
      {MassBalanceMode::M,
       [](TestProperties& p) {
         setAll(p.mdotcomps, {1, 2, 5}, "kg/s");
       },
       8},
  };
  for (const Case& c : cases) {
    for (double rho : {800.0, 0.0}) {
      SCOPED_TRACE(std::string(Orvan::Utility::to_string(c.mode)) + " rho " + std::to_string(rho));
      TestProperties p;
      equimolar(p);
      // Set between equimolar and the conversion, because the conversion reads the stored density.
      // For 16 kg/s, 800 kg/m3 gives 0.02 m3/s; a zero density has to give zero instead of a
      // division by zero.
      p.rho = Value(rho, "kg/m3");
      c.given(p);
      p.calculateX(c.mode);
      EXPECT_NEAR(p.mdot.toDouble(), c.mdot, 1e-14);
      EXPECT_NEAR(p.vdot.toDouble(), rho > 0 ? c.mdot / rho : 0.0, 1e-15);
      EXPECT_TRUE(testphases::in(p.vdot, "m3/s"));
    }
  }
}

TEST_F(PropertiesPhase, NewPhaseBalancedByMass) {
  // 10000 kg/h at the initial 1000 kg/m3: 10 m3/h.
  TestProperties p;
  // The volume flow depends on mdot and rho alone, so the initial AMW of 18, which does not match
  // these components, has no effect on it.
  p.calculateX(MassBalanceMode::Mw);
  EXPECT_NEAR(p.vdot.toDouble() * 3600, 10.0, 1e-12);
  p.rho = Value(0, "kg/m3");
  p.calculateX(MassBalanceMode::Mw);
  EXPECT_EQ(p.vdot.toDouble(), 0.0);
}

TEST_F(PropertiesPhase, MixingAndRemoval) {
  struct Case {
    const char* name;
    bool add;
    double ndotA, HA, ndotB, HB;  // kmol/s, J/kmol
    double H;                     // after
  };
  // Adding weights by molar flow: (3 * 1000 + 1 * 5000) / 4 = 2000. Removing reverses that: (3 *
  // 2000 - 1 * 1000) / (3 - 1) = 2500. When nothing is left, or more is removed than there is, the
  // result is zero.
  const Case cases[] = {
      {"equal flows", true, 1, 1000, 1, 3000, 2000},
      {"weighted", true, 3, 1000, 1, 5000, 2000},
      {"into nothing, nothing", true, 0, 1000, 0, 3000, 0},
      {"remove part", false, 3, 2000, 1, 1000, 2500},
      {"remove all", false, 1, 2000, 1, 1000, 0},
      {"remove more", false, 1, 2000, 2, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestProperties a("a");
    TestProperties b("b");
    equimolar(a, c.ndotA);
    equimolar(b, c.ndotB);
    a.H = Value(c.HA, "J/kmol");
    b.H = Value(c.HB, "J/kmol");
    // Entropy is set to a hundredth of the enthalpy, so the same weights must give a hundredth of
    // the expected H.
    a.S = Value(c.HA / 100, "J/kmol/K");
    b.S = Value(c.HB / 100, "J/kmol/K");
    if (c.add)
      a += b;
    else
      a -= b;
    EXPECT_NEAR(a.H.toDouble(), c.H, 1e-12);
    EXPECT_NEAR(a.S.toDouble(), c.H / 100, 1e-12);
    const double amw = a.AMW.toDouble();
    EXPECT_NEAR(a.h.toDouble(), amw > 0 ? c.H / amw : 0.0, 1e-12);
    EXPECT_NEAR(a.s.toDouble(), amw > 0 ? c.H / 100 / amw : 0.0, 1e-12);
    EXPECT_TRUE(std::isfinite(a.h.toDouble()));
    EXPECT_TRUE(testphases::in(a.h, "J/kg"));
  }
}

TEST_F(PropertiesPhase, MixingWithAPhaseWithoutProperties) {
  TestProperties a;
  equimolar(a);
  a.H = Value(1000, "J/kmol");
  // H / AMW would be 187.5, so a recomputed h could not pass for this 7. Mixing moves AMW to (16/3
  // + 2) / 2 = 11/3, yet H and h stay, since b has no enthalpy to mix in.
  a.h = Value(7, "J/kg");
  TestMolar b;
  setAll(b.ndotcomps, {1, 0, 0}, "kmol/s");
  b.calculateX(MassBalanceMode::N);
  a += b;
  EXPECT_DOUBLE_EQ(a.ndot.toDouble(), 2.0);
  EXPECT_EQ(a.H.toDouble(), 1000.0);
  EXPECT_EQ(a.h.toDouble(), 7.0);
  a -= b;
  EXPECT_DOUBLE_EQ(a.ndot.toDouble(), 1.0);
  EXPECT_EQ(a.H.toDouble(), 1000.0);
  EXPECT_EQ(a.h.toDouble(), 7.0);
}

TEST_F(PropertiesPhase, Scaling) {
  TestProperties p;
  equimolar(p);
  p.calculateProperties(P, T, true);
  const double vdot = p.vdot.toDouble();
  const double h = p.h.toDouble();
  p *= Value(2.0);
  EXPECT_DOUBLE_EQ(p.vdot.toDouble(), 2 * vdot);
  EXPECT_DOUBLE_EQ(p.ndot.toDouble(), 2.0);
  // mdot and rho both end at 32/3 for different reasons: the flow is 16/3 doubled, while the
  // density is 2 * 16/3 before and after. Values per mass, mole or volume must not take the
  // factor.
  EXPECT_DOUBLE_EQ(p.mdot.toDouble(), 32.0 / 3);
  EXPECT_DOUBLE_EQ(p.rho.toDouble(), 32.0 / 3);
  EXPECT_EQ(p.H.toDouble(), 1000.0);
  EXPECT_EQ(p.h.toDouble(), h);
}

TEST_F(PropertiesPhase, PrandtlNumber) {
  // Water-like: Cp 75000 J/kmol/K, 0.001 Pa*s, 0.6 W/(m*K), 18 kg/kmol.
  TestProperties p;
  // Cpmolar is what the model answers, whereas AMW belongs to the phase and has to be set before
  // the call. Cp * mu / (kappa * AMW) = 75000 * 0.001 / (0.6 * 18) = 75 / 10.8 = 6.944.
  p.Cpmolar = Value(75000, "J/kmol/K");
  p.AMW = Value(18, "kg/kmol");
  const Value pr = p.prandtl(P, T);
  EXPECT_NEAR(pr.toDouble(), 6.944444444444445, 1e-12);
  EXPECT_TRUE(pr.unit() == dimensionlessUnit);
  // The extra parentheses keep the commas of the braced list from splitting the macro's arguments.
  EXPECT_EQ(p.calls, (std::vector<std::string>{"kappa", "mu", "Cp"}));
}

}  // namespace

namespace {

TEST_F(PropertiesPhase, LogLines) {
  // With the verbosity at 4 the density lines ask the model twice more.
  TestProperties p;
  equimolar(p);
  p.setVerbosity(4);
  testing::internal::CaptureStdout();
  p.calculateX(MassBalanceMode::Nx);
  p.calculateProperties(P, T, false);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Phase::MassMolar::calculateX *** Entered with Nx\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("Phase::MassMolarProperties::calculateNx_ **** vdot = "), std::string::npos);
  EXPECT_NE(out.find("Phase::MassMolarProperties::calculateProperties *** Entered with writeH = "
                     "false\n"),
            std::string::npos);
  EXPECT_NE(out.find("Phase::MassMolarProperties::calculateProperties **** new rho = 2 "),
            std::string::npos);
  // The conversion asks the model for nothing, and H is absent because writeH is false. The
  // verbosity changes how often the model is called: three density requests here, one when it is
  // 0.
  EXPECT_EQ(p.calls, (std::vector<std::string>{"rho", "rho", "rho", "S", "Cp"}));
  p.setVerbosity(0);
  // Calls from the first half would otherwise stay in the list and break the last comparison.
  p.calls.clear();
  testing::internal::CaptureStdout();
  p.calculateProperties(P, T, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(p.calls, (std::vector<std::string>{"rho", "H", "S", "Cp"}));
}

}  // namespace
