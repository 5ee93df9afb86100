// Every catalogue member: built, put into the component list and asked every property;
// what its name and its Henry switch change and what they leave alone; the routes of the
// DIPPR members; the enthalpy of vaporisation where the vapour pressure vanishes.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "PurecompsMembers.h"
#include "orvan/components/FormulaParser.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/RouteHeatVaporDippr.h"
#include "orvan/components/RouteVolumeLiquidDippr.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

namespace {

using purecompstest::allMembers;
using purecompstest::Member;

Value K(double t) { return Value(t, "K"); }
Value Pa(double p) { return Value(p, "Pa"); }

// Every property a component answers, each as the numbers it returns (out-parameters
// included), at T and P.
struct Property {
  const char* name;
  std::function<std::vector<double>(const ComponentGeneric&, const Value&, const Value&)> ask;
};

std::vector<Property> everyProperty() {
  using C = const ComponentGeneric&;
  using V = const Value&;
  auto one = [](const Value& v) { return std::vector<double>{v.toDouble()}; };
  return {
      {"MW", [=](C c, V, V) { return one(c.MW()); }},
      {"Pc", [=](C c, V, V) { return one(c.Pc()); }},
      {"Tc", [=](C c, V, V) { return one(c.Tc()); }},
      {"Vc", [=](C c, V, V) { return one(c.Vc()); }},
      {"Zc", [=](C c, V, V) { return one(c.Zc()); }},
      {"omega", [=](C c, V, V) { return one(c.omega()); }},
      {"diffvol", [=](C c, V, V) { return one(c.diffvol()); }},
      {"vb", [=](C c, V, V) { return one(c.vb()); }},
      {"dh0", [=](C c, V, V) { return one(c.dh0()); }},
      {"dg0", [=](C c, V, V) { return one(c.dg0()); }},
      {"psat",
       [](C c, V T, V) {
         double d1 = 0, d2 = 0;
         double p = c.psat(T, &d1, &d2).toDouble();
         return std::vector<double>{p, d1, d2};
       }},
      {"dhvl",
       [](C c, V T, V) {
         double d = 0;
         double h = c.dhvl(T, &d).toDouble();
         return std::vector<double>{h, d};
       }},
      {"hv", [=](C c, V T, V P) { return one(c.hv(T, P)); }},
      {"sv", [=](C c, V T, V P) { return one(c.sv(T, P)); }},
      {"cpv", [=](C c, V T, V P) { return one(c.cpv(T, P)); }},
      {"gv", [=](C c, V T, V P) { return one(c.gv(T, P)); }},
      {"hl", [=](C c, V T, V P) { return one(c.hl(T, P)); }},
      {"sl", [=](C c, V T, V P) { return one(c.sl(T, P)); }},
      {"cpl", [=](C c, V T, V P) { return one(c.cpl(T, P)); }},
      {"hs", [=](C c, V T, V P) { return one(c.hs(T, P)); }},
      {"ss", [=](C c, V T, V P) { return one(c.ss(T, P)); }},
      {"cps", [=](C c, V T, V P) { return one(c.cps(T, P)); }},
      {"gs", [=](C c, V T, V P) { return one(c.gs(T, P)); }},
      {"muv", [=](C c, V T, V P) { return one(c.muv(T, P)); }},
      {"mul", [=](C c, V T, V) { return one(c.mul(T)); }},
      {"kv", [=](C c, V T, V P) { return one(c.kv(T, P)); }},
      {"kl", [=](C c, V T, V) { return one(c.kl(T)); }},
      {"sigma", [=](C c, V T, V) { return one(c.sigma(T)); }},
      {"DL", [=](C c, V T, V) { return one(c.DL(T)); }},
      {"DG in N2",
       [=](C c, V T, V P) { return one(c.DG(T, P, Value(28.0134, "kg/kmol"), Value(17.9))); }},
      {"rhov",
       [](C c, V T, V P) {
         double dT = 0, dP = 0;
         double r = c.rhov(T, P, &dT, &dP).toDouble();
         return std::vector<double>{r, dT, dP};
       }},
      {"p",
       [](C c, V T, V) {
         double d1 = 0, d2 = 0;
         double p = c.p(0.04, T.toDouble(), &d1, &d2);
         return std::vector<double>{p, d1, d2};
       }},
      {"rhol",
       [](C c, V T, V P) {
         double d = 0;
         double r = c.rhol(T, P, &d).toDouble();
         return std::vector<double>{r, d};
       }},
      {"rhos",
       [](C c, V T, V P) {
         double d = 0;
         double r = c.rhos(T, P, &d).toDouble();
         return std::vector<double>{r, d};
       }},
      {"kvli", [=](C c, V T, V P) { return one(c.kvli(T, P)); }},
  };
}

// A name that passes the tag rule: the label without its "+".
std::string tagOf(const std::string& label) {
  std::string n;
  for (char ch : label)
    if (ch != '+') n += ch;
  return n;
}

class CatalogueMembers : public testing::Test {
protected:
  // Empties the component list before the test and after it.
  orvantesting::ScopedComponents scoped_;
};

TEST_F(CatalogueMembers, EveryMemberAnswersEveryPropertyAt298K1bar) {
  const std::vector<Member> members = allMembers();
  for (const Member& m : members) components.addcomp(m.make(tagOf(m.label)).release());
  ASSERT_EQ(components.size(), static_cast<int>(members.size()));
  ASSERT_EQ(NCOMPONENTS, static_cast<int>(members.size()));

  const Value T = K(298.15), P = Pa(1e5);
  for (int i = 0; i < components.size(); ++i) {
    const ComponentGeneric& c = *components[i];
    EXPECT_EQ(c.id(), i);
    EXPECT_EQ(c.name(), tagOf(members[i].label));
    for (const Property& p : everyProperty()) {
      try {
        for (double x : p.ask(c, T, P))
          EXPECT_TRUE(std::isfinite(x)) << c.name() << " " << p.name << " = " << x;
      } catch (Error& e) {
        ADD_FAILURE() << c.name() << " " << p.name << ": " << e.message();
      }
    }
  }
}

TEST_F(CatalogueMembers, KernelStartUpListAndItsGases) {
  components.addcomp(new purecomps::CO2("CO2", true));
  components.addcomp(new purecomps::methane("CH4"));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::O2("O2", true));
  EXPECT_EQ(components.compnames(), "CO2;CH4;H2O;N2;O2");
  const std::vector<bool> gas = {true, false, false, true, true};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(components[i]->id(), i);
    EXPECT_EQ(components[i]->isGas(), gas[i]) << components[i]->name();
    EXPECT_FALSE(components[i]->isSolid());
  }
}

// Numbers that must not depend on the name: constants and properties across temperatures.
std::vector<double> fingerprint(const ComponentGeneric& c) {
  std::vector<double> f;
  for (const Property& p : everyProperty()) {
    if (std::string(p.name) == "kvli") continue;
    for (double t : {60.0, 150.0, 298.15, 500.0}) {
      for (double x : p.ask(c, K(t), Pa(2e5))) f.push_back(x);
    }
  }
  return f;
}

TEST_F(CatalogueMembers, TheNameChangesNoNumber) {
  for (const Member& m : allMembers()) {
    auto a = m.make("A");
    auto b = m.make("B");
    auto empty = m.make("");  // the empty name passes the tag rule
    EXPECT_EQ(a->name(), "A");
    EXPECT_EQ(empty->name(), "");
    EXPECT_EQ(fingerprint(*a), fingerprint(*b)) << m.label;
    EXPECT_EQ(fingerprint(*a), fingerprint(*empty)) << m.label;
    EXPECT_EQ(a->kvli(K(300), Pa(1e5)).toDouble(), b->kvli(K(300), Pa(1e5)).toDouble());
    EXPECT_EQ(a->isGas(), b->isGas());
  }
}

TEST_F(CatalogueMembers, NamesThatAreNoTagsAreRefused) {
  for (const Member& m : allMembers()) {
    EXPECT_THROW(m.make("2x"), ErrorInvalidCharacter) << m.label;
    EXPECT_THROW(m.make("a/b"), ErrorInvalidCharacter) << m.label;
  }
}

// The Henry switch changes the gas flag and the K-value and nothing else; NO2 has no Henry
// data, so for it the switch changes nothing at all.
TEST_F(CatalogueMembers, HenrySwitchChangesOnlyTheKValue) {
  struct Gas {
    const char* name;
    std::function<std::unique_ptr<ComponentGeneric>(bool)> make;
    bool hasHenry;
  };
  using namespace purecomps;
  const std::vector<Gas> gases = {
      {"O2", [](bool h) { return std::make_unique<O2>("O2", h); }, true},
      {"N2", [](bool h) { return std::make_unique<N2>("N2", h); }, true},
      {"NO2", [](bool h) { return std::make_unique<NO2>("NO2", h); }, false},
      {"CO", [](bool h) { return std::make_unique<CO>("CO", h); }, true},
      {"CO2", [](bool h) { return std::make_unique<CO2>("CO2", h); }, true},
      {"H2", [](bool h) { return std::make_unique<H2>("H2", h); }, true},
  };
  for (const Gas& g : gases) {
    SCOPED_TRACE(g.name);
    auto with = g.make(true), without = g.make(false);
    EXPECT_EQ(with->isGas(), g.hasHenry);
    EXPECT_FALSE(without->isGas());
    EXPECT_EQ(fingerprint(*with), fingerprint(*without));
    for (double t : {150.0, 298.15, 350.0}) {
      const Value T = K(t), P = Pa(1e5);
      const double psatOverP = without->psat(T, nullptr, nullptr).toDouble() / 1e5;
      EXPECT_DOUBLE_EQ(without->kvli(T, P).toDouble(), psatOverP);
      if (g.hasHenry)
        EXPECT_NE(with->kvli(T, P).toDouble(), psatOverP);
      else
        EXPECT_DOUBLE_EQ(with->kvli(T, P).toDouble(), psatOverP);
    }
  }
}

TEST_F(CatalogueMembers, MolarMassesAndCriticalDensitiesAreTheWrittenOnes) {
  struct Expect {
    std::unique_ptr<ComponentGeneric> c;
    const char* formula;  // nullptr: literal molar mass
    double mw;
    double rhoc;
  };
  using namespace purecomps;
  std::vector<Expect> cases;
  cases.push_back({std::make_unique<water>("w"), "H2O", 0, 322.001937520331});
  cases.push_back({std::make_unique<methane>("CH4"), "CH4", 0, 162.705882352941});
  cases.push_back({std::make_unique<ibutane>("i"), "C4H10", 0, 224.414671814672});
  cases.push_back({std::make_unique<butane>("b"), nullptr, 58.1234, 227.934901960784});
  cases.push_back({std::make_unique<nbutylene>("n"), nullptr, 56.1075, 232.811203319502});
  cases.push_back({std::make_unique<H2>("h", true), "H2", 0, 31.4259435359409});
  for (const Expect& e : cases) {
    SCOPED_TRACE(e.c->name());
    const double mw = e.formula ? FormulaParser(e.formula).mw() : e.mw;
    EXPECT_EQ(e.c->MW().toDouble(), mw);
    const auto& base = dynamic_cast<const ComponentBase&>(*e.c);
    EXPECT_EQ(base.rhoc().toDouble(), e.rhoc);
  }
  // The stored literal, not the quotient it was written from.
  EXPECT_NE(162.705882352941, 16.0428 / 0.0986);
}

// The ideal-gas heat route and the liquid-density route of a DIPPR member hold the
// member's own sets and read the member's constants.
TEST_F(CatalogueMembers, RouteBasesHoldTheSetsAndPointAtTheMember) {
  purecomps::methane m("CH4");
  const auto& heat = static_cast<const RouteHeatVaporDippr&>(m);
  const auto& liquid = static_cast<const RouteVolumeLiquidDippr&>(m);
  const std::vector<double> cpig = {33298, 79933, 2086.9, 41602, 991.96, 50, 1500};
  const std::vector<double> dnldip = {2.9214, 0.28976, 190.56, 0.28881, 0, 90.69, 190.56};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(heat.parameters()[i], cpig[i]);
    EXPECT_EQ(liquid.parameters()[i], dnldip[i]);
  }
  const ComponentInterface* self = &m;
  EXPECT_EQ(heat.host(), self);
  EXPECT_EQ(liquid.host(), self);
  EXPECT_DOUBLE_EQ(m.hv(K(298.15), P0).toDouble(), -7.452e7);

  for (const Member& mem : allMembers()) {
    auto c = mem.make("x");
    if (const auto* d = dynamic_cast<const ComponentDippr*>(c.get())) {
      const ComponentInterface* host = d;
      EXPECT_EQ(static_cast<const RouteHeatVaporDippr&>(*d).host(), host) << mem.label;
      EXPECT_EQ(static_cast<const RouteVolumeLiquidDippr&>(*d).host(), host) << mem.label;
      EXPECT_DOUBLE_EQ(c->hv(K(298.15), P0).toDouble(), c->dh0().toDouble()) << mem.label;
    }
  }
}

// dhvl0 is a molar enthalpy (J/kmol): below the vapour-pressure set the Clapeyron heat is
// dhvl0 + a*T exactly, so where the vapour pressure drops below 1e-100 Pa and dhvl falls
// back to dhvl0 it must not jump by more than a*T, a few per cent. Read per kg and
// multiplied by the molar mass it would jump by that molar mass.
TEST_F(CatalogueMembers, VaporisationHeatIsContinuousWhereThePressureVanishes) {
  for (const Member& mem : allMembers()) {
    auto c = mem.make("x");
    double lo = 0.01, hi = 200.0;
    // The non-volatile kinds have no vapour pressure at any temperature: nothing vanishes.
    if (c->psat(K(1000.0), nullptr, nullptr).toDouble() == 0.0) continue;
    ASSERT_LT(c->psat(K(lo), nullptr, nullptr).toDouble(), 1e-100) << mem.label;
    ASSERT_GT(c->psat(K(hi), nullptr, nullptr).toDouble(), 1e-100) << mem.label;
    for (int i = 0; i < 60; ++i) {
      const double mid = 0.5 * (lo + hi);
      (c->psat(K(mid), nullptr, nullptr).toDouble() < 1e-100 ? lo : hi) = mid;
    }
    const double below = c->dhvl(K(lo), nullptr).toDouble();
    const double above = c->dhvl(K(hi), nullptr).toDouble();
    EXPECT_NEAR(above, below, 0.05 * below) << mem.label << " at " << lo << " K";
  }
}

}  // namespace
