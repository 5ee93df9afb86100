// Constants, names and the kinds' own operations.
#include <gtest/gtest.h>

#include <array>

#include "orvan/components/ComponentBase.h"
#include "orvan/components/FormulaParser.h"
#include "orvan/components/testing/TestFluids.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace {

Value K(double t) { return Value(t, "K"); }
Value Pa(double p) { return Value(p, "Pa"); }

// The full constants of a component, with one of them replaced for a failure case.
ComponentBase constants(double zc = 0.24, double rhoc = 276, double diffvol = 0) {
  // The helper's parameters are not in the constructor's order: rhoc comes fourth there, diffvol
  // fifth without a unit, and zc ninth. constants(0.24, 999) therefore changes only rhoc, and the
  // defaults give a set that the constructor accepts.
  return ComponentBase(Value(46.069, "kg/kmol"), Value(6.137e6, "Pa"), Value(514, "K"),
                       Value(rhoc, "kg/m3"), Value(diffvol), Value(0.0626, "m3/kmol"),
                       Value(-2.3495e8, "J/kmol"), Value(-1.6785e8, "J/kmol"), Value(zc),
                       Value(0.643));
}

TEST(ComponentBaseTest, DefaultsFromTheMolarMass) {
  ComponentBase c(Value(58.44, "kg/kmol"));
  EXPECT_DOUBLE_EQ(c.MW().toDouble(), 58.44);
  EXPECT_DOUBLE_EQ(c.Pc().toDouble(), 1.5e8);
  EXPECT_DOUBLE_EQ(c.Tc().toDouble(), 2000);
  EXPECT_DOUBLE_EQ(c.Zc().toDouble(), 0.3);
  EXPECT_DOUBLE_EQ(c.omega().toDouble(), 0.1);
  EXPECT_EQ(c.diffvol().toDouble(), 0.0);
  EXPECT_NEAR(c.vb().toDouble(), 0.0498864, 5e-8);
  EXPECT_NEAR(c.Vc().toDouble(), 0.0332576, 5e-8);
  EXPECT_NEAR(c.rhoc().toDouble(), 30.0683 * 58.44, 5e-5 * 58.44);
  EXPECT_EQ(c.dh0().toDouble(), 0.0);
  EXPECT_EQ(c.dg0().toDouble(), 0.0);
  EXPECT_NO_THROW(c.vb().checkuom("m3/kmol"));
  EXPECT_NO_THROW(c.dh0().checkuom("J/kmol"));
  // The number is the valid one from above; the unit alone, kg instead of kg/kmol, makes the
  // constructor throw.
  EXPECT_THROW(ComponentBase(Value(58.44, "kg")), ErrorUnit);
}

TEST(ComponentBaseTest, FullConstantsCheckTheirUnits) {
  ComponentBase c = constants();
  EXPECT_DOUBLE_EQ(c.Tc().toDouble(), 514);
  EXPECT_DOUBLE_EQ(c.Zc().toDouble(), 0.24);
  EXPECT_DOUBLE_EQ(c.omega().toDouble(), 0.643);
  // Vc follows from zc, Tc and Pc only.
  EXPECT_DOUBLE_EQ(c.Vc().toDouble(), 0.24 * 8314.4 * 514 / 6.137e6);
  // Vc stays at 0.24 * 8314.4 * 514 / 6.137e6 = 0.16713 whatever density is given, so the
  // constructor accepts an rhoc that does not agree with Vc.
  EXPECT_DOUBLE_EQ(constants(0.24, 999).Vc().toDouble(), c.Vc().toDouble());
  // Each of these two calls has one wrong unit, first the pressure in K and then the molar mass in
  // kg, so the error can come from that argument only.
  EXPECT_THROW(ComponentBase(Value(46.069, "kg/kmol"), Value(6.137e6, "K"), Value(514, "K"),
                             Value(276, "kg/m3"), Value(0.0), Value(0.0626, "m3/kmol"),
                             Value(0, "J/kmol"), Value(0, "J/kmol"), Value(0.24), Value(0.6)),
               ErrorUnit);
  EXPECT_THROW(ComponentBase(Value(46.069, "kg"), Value(6.137e6, "Pa"), Value(514, "K"),
                             Value(276, "kg/m3"), Value(0.0), Value(0.0626, "m3/kmol"),
                             Value(0, "J/kmol"), Value(0, "J/kmol"), Value(0.24), Value(0.6)),
               ErrorUnit);
  EXPECT_NO_THROW(constants(0.24, 276, 0.0));
  // The largest density tried that still passes; the bound itself, 1e34, is refused in the death
  // test below.
  EXPECT_NO_THROW(constants(0.24, 9.9e33));
}

// A value out of range ends the process instead of throwing, so a caller cannot catch it the way
// it catches ErrorUnit. Both bounds are strict: 0.0 and 1e34 fail although they only touch the
// limit. The patterns are regular expressions, hence the escaped parentheses.
TEST(ComponentBaseDeathTest, OutOfRangeConstantsStopTheProcess) {
  EXPECT_DEATH(constants(0.0), "zc.toDouble\\(\\) > 0.0");
  EXPECT_DEATH(constants(0.24, 1e34), "rhoc.toDouble\\(\\) < 1E34");
}

TEST(ComponentGenericTest, NamesMustBeTags) {
  EXPECT_NO_THROW(testfluids::ethanol(""));
  // A leading digit, a slash and a leading blank are refused, whereas the empty name above and the
  // hyphen and digit of "Ethanol-1" below are accepted.
  for (const char* bad : {"2ethanol", "eth/anol", " ethanol"}) {
    SCOPED_TRACE(bad);
    try {
      testfluids::ethanol c(bad);
      ADD_FAILURE() << "accepted";
    } catch (ErrorInvalidCharacter& e) {
      EXPECT_NE(e.message().find("ComponentGeneric::ComponentGeneric"), std::string::npos);
      EXPECT_NE(e.message().find("Field NAME"), std::string::npos);
      EXPECT_NE(e.message().find(std::string("\"") + bad + "\""), std::string::npos);
    }
  }
  testfluids::ethanol c("Ethanol-1");
  EXPECT_EQ(c.name(), "Ethanol-1");
  // A component has the id -1 until it is added to the component list, which numbers its entries
  // from 0.
  EXPECT_EQ(c.id(), -1);
}

TEST(ComponentGenericTest, NameIsCheckedBeforeTheConstantsAndTheseBeforeDhvl0) {
  const DipprData d = testfluids::ethanolData(ParameterHenry(0), Value(1, "J/kmol"));
  EXPECT_THROW(ComponentDippr("1x", d), ErrorInvalidCharacter);
  // The fields of d are passed one by one so that the molar mass can be given in kg while the rest
  // stays as it is. The name is valid here, so the unit error gets its turn.
  EXPECT_THROW(ComponentDippr("x", Value(1, "kg"), d.Pc, d.Tc, d.rhoc, d.diffvol, d.vb, d.dh0,
                              d.dg0, d.dhvl0, d.zc, d.omega, d.antoine, d.cpig, d.dnldip, d.kldip,
                              d.kvdip, d.muldip, d.muvdip, d.sigdip, d.henry),
               ErrorUnit);
}

TEST(ComponentGenericTest, KindsAnswerTheirQuestions) {
  testfluids::ethanol plain("ethanol");
  testfluids::ethanol zeroPair("ethanol", ParameterHenry(std::make_pair(0.0, 0.0)));
  auto w = testfluids::water("H2O");
  // The casts give the braced list a single element type; without them the ethanol and water
  // pointers differ and the loop does not compile.
  for (const ComponentGeneric* c : {static_cast<const ComponentGeneric*>(&plain),
                                    static_cast<const ComponentGeneric*>(&zeroPair),
                                    static_cast<const ComponentGeneric*>(w.get())}) {
    SCOPED_TRACE(c->name());
    EXPECT_FALSE(c->isSolid());
    EXPECT_FALSE(c->isGas());
    // Without Henry data K is the vapour pressure over P.
    EXPECT_DOUBLE_EQ(c->kvli(K(330), Pa(2e5)).toDouble(),
                     c->psat(K(330), nullptr, nullptr).toDouble() / 2e5);
    // The qualified call bypasses virtual dispatch, so the generic form is compared with whatever
    // override the kind has. A Henry pair of two zeros counts as no Henry data, which is why
    // zeroPair belongs in this loop.
    EXPECT_DOUBLE_EQ(c->ComponentGeneric::kvli(K(330), Pa(2e5)).toDouble(),
                     c->kvli(K(330), Pa(2e5)).toDouble());
  }
  // The virtual route bases hold the member's own sets and point at the member.
  EXPECT_EQ(plain.RouteHeatVaporDippr::host(), static_cast<ComponentInterface*>(&plain));
  EXPECT_EQ(plain.RouteVolumeLiquidDippr::host(), static_cast<ComponentInterface*>(&plain));
  EXPECT_EQ(plain.RouteHeatVaporDippr::parameters()[2], 1662.8);
  EXPECT_EQ(plain.RouteVolumeLiquidDippr::parameters()[3], 0.23178);
}

// Log lines are written when the object's verbosity plus verbosityGlobal reaches 7
// (entry) and 8 (branch, held-route kind) or 10 (pressure, fixed-route kind).
TEST(ComponentGenericTest, KvliLogLines) {
  const int saved = verbosityGlobal;
  // With 2 here, an object verbosity of 4 sums to 6 and prints nothing, 5 reaches 7 and prints the
  // entry line, and 7 reaches 9, which adds the branch line for water but stays below the 10 that
  // ethanol's next line needs.
  verbosityGlobal = 2;
  testfluids::ethanol e("ethanol");
  auto w = testfluids::water("H2O");
  struct {
    const ComponentGeneric* c;
    int verbosity;
    std::vector<std::string> lines;
  } cases[] = {
      {&e, 4, {}},
      {&e, 7, {"ComponentDippr::kvli *** Entered"}},
      {w.get(), 4, {}},
      {w.get(), 5, {"ComponentPdippr::kvli *** Entered for H2O"}},
      {w.get(),
       7,
       {"ComponentPdippr::kvli *** Entered for H2O",
        "ComponentPdippr::kvli **** Non-Henry; T = 330 K"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.verbosity);
    // The table holds pointers to const, but the objects themselves are not const, so casting the
    // const away to set the verbosity is well defined.
    const_cast<ComponentGeneric*>(c.c)->setVerbosity(c.verbosity);
    testing::internal::CaptureStdout();
    c.c->kvli(K(330), Pa(1e5));
    std::string out = testing::internal::GetCapturedStdout();
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(out, expected);
  }
  // The generic form writes its own line from verbosity 5 on.
  e.setVerbosity(4);
  testing::internal::CaptureStdout();
  e.ComponentGeneric::kvli(K(330), Pa(1e5));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  e.setVerbosity(5);
  testing::internal::CaptureStdout();
  e.ComponentGeneric::kvli(K(330), Pa(1e5));
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "ComponentGeneric::kvli *** Entered for ethanol\n");
  // The global outlives this test, so leaving it at 2 would add log lines to tests that run later
  // in the same process.
  verbosityGlobal = saved;
}

TEST(FormulaParserValueTest, ChnoIntoValues) {
  std::array<Value, 4> out;
  FormulaParser("C6H5OH").chno(out);
  EXPECT_EQ(out[0].toDouble(), 6);
  EXPECT_EQ(out[1].toDouble(), 6);
  EXPECT_EQ(out[2].toDouble(), 0);
  EXPECT_EQ(out[3].toDouble(), 1);
  // The output slots keep their units when written: a plain count cannot go into the first slot,
  // which is in K, so the call throws.
  std::array<Value, 4> withUnits{Value(1, "K"), Value(0.0), Value(0.0), Value(0.0)};
  EXPECT_THROW(FormulaParser("C6H6").chno(withUnits), ErrorUnit);
}

}  // namespace
