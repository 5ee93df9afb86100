// The packed column "HtuNtu": construction and ports, the packing catalogue, the loading
// and flooding correlations, the transfer coefficient, the design rules, and an absorber
// of CO2 from nitrogen into water at 10 bar, rated and designed, with its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "column/FlashDerivatives.h"
#include "orvan/components/ComponentGeneric.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/units/HtuNtu.h"
#include "orvan/units/testing/BadInputs.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ErrorOf.h"
#include "orvan/value/BaseActive.h"

using Orvan::Persistency::Defaults;
using Orvan::Utility::FlashMode;
using testrouting::connect;
using testrouting::enthalpyFlow;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

std::unique_ptr<HtuNtu> column(const Defaults& d = Defaults("C", "column")) {
  std::unique_ptr<Node> node(NodeFactory().create("HtuNtu", d, 0, nullptr, nullptr, nullptr));
  return std::unique_ptr<HtuNtu>(dynamic_cast<HtuNtu*>(node.release()));
}

bool has(const StringVector& list, const std::string& text) {
  return std::find(list.value.begin(), list.value.end(), text) != list.value.end();
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

Phase::MassMolarProperties& phase(Stream& s, const char* tag) {
  return dynamic_cast<Phase::MassMolarProperties&>(s.at(tag));
}

// The seven packing constants as the unit holds them.
std::vector<double> constants(const HtuNtu& c) {
  return {c.ap.toDouble(),  c.epsilon.toDouble(), c.CS.toDouble(), c.CFl.toDouble(),
          c.CP0.toDouble(), c.CL.toDouble(),      c.CG.toDouble()};
}

// Nitrogen, water and CO2; CO2 (index 2) is the dilute component.
class ColumnComponents : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::N2("N2", true));
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::CO2("CO2", true));
  }
  void TearDown() override { components.clear(); }
};

// 0.01 kmol/s of 85 % N2 and 15 % CO2 at 10 bar and 303.15 K under 0.2 kmol/s of water at
// 12 bar and 298.15 K, both ideal two-phase streams.
class Absorber : public ColumnComponents {
protected:
  void SetUp() override {
    ColumnComponents::SetUp();
    build({0.85, 0.0, 0.15});
  }
  // The column and its streams, new, with the gas feed's fractions given.
  void build(const std::vector<double>& gasFractions) {
    c.reset();
    gas = stream("GAS", "StreamIdealLiquidVapor");
    liquid = stream("LIQ", "StreamIdealLiquidVapor");
    vapour = stream("VAP", "StreamIdealLiquidVapor");
    bottom = stream("BOT", "StreamIdealLiquidVapor");
    setState(*gas, 10e5, 303.15, 0.01, gasFractions);
    setState(*liquid, 12e5, 298.15, 0.2, {0.0, 1.0, 0.0});
    c = column();
    c->startID = 2;
    connect(*c, *gas, "in1");
    connect(*c, *liquid, "in2");
    connect(*c, *vapour, "out1");
    connect(*c, *bottom, "out2");
  }
  void TearDown() override {
    c.reset();
    gas.reset();
    liquid.reset();
    vapour.reset();
    bottom.reset();
    ColumnComponents::TearDown();
  }
  // What every complete calculation leaves: the column at the lower feed pressure, the
  // split pairs summing to 1, component balances closed, the liquid at the bottom pressure
  // and the adiabatic energy balance closed up to the flash tolerance.
  void expectClosed() {
    EXPECT_TRUE(c->errors.value.empty()) << c->errors.value.front();
    EXPECT_EQ(c->nCalculations.value, 1);
    EXPECT_DOUBLE_EQ(c->P.toDouble(), 10e5);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_NEAR(c->outSplit[0][i].toDouble() + c->outSplit[1][i].toDouble(), 1.0, 1e-12);
      const double fed =
          total(*gas).ndotcomps[i].toDouble() + total(*liquid).ndotcomps[i].toDouble();
      const double out =
          total(*vapour).ndotcomps[i].toDouble() + total(*bottom).ndotcomps[i].toDouble();
      EXPECT_NEAR(out, fed, 1e-9 * (fed + 1e-6));
    }
    EXPECT_NEAR(bottom->P.toDouble(), liquid->P.toDouble() + c->deltaP.toDouble(), 1e-6);
    EXPECT_DOUBLE_EQ(vapour->P.toDouble(), liquid->P.toDouble());
    EXPECT_DOUBLE_EQ(vapour->T.toDouble(), liquid->T.toDouble());
    const double scale = std::fabs(enthalpyFlow(*gas)) + std::fabs(enthalpyFlow(*liquid));
    EXPECT_LT(std::fabs(c->duty.toDouble()), 1e-7 * scale);
    EXPECT_NEAR(
        enthalpyFlow(*gas) + enthalpyFlow(*liquid) - enthalpyFlow(*vapour) - enthalpyFlow(*bottom),
        c->duty.toDouble(), 1e-7 * scale);
  }
  std::unique_ptr<Stream> gas, liquid, vapour, bottom;
  std::unique_ptr<HtuNtu> c;
};

// What a unit reads from the flashed stream.
std::vector<Value> flashAnswer(Stream& s) {
  std::vector<Value> v = {s.T, total(s).H, phase(s, "Vphase").fraction};
  for (const char* p : {"Vphase", "Lphase"})
    for (std::size_t i = 0; i < 3; ++i) v.push_back(phase(s, p).ndotcomps[i]);
  return v;
}

}  // namespace

TEST(HtuNtuConstruction, RefusedWithoutComponents) {
  components.clear();
  const std::string message = errorOf([] { column(); });
  EXPECT_TRUE(contains(message, "Generic Run-Time error: no components defined")) << message;
}

TEST_F(ColumnComponents, NewUnitAndPorts) {
  // A string option of the same name is no setting: the unit reads none.
  auto c = column(Defaults("C", "column")("packing", std::string("Metallic PallRing 50")));
  EXPECT_EQ(c->type(), "HtuNtu");
  EXPECT_EQ(c->objectiveFunction(), nullptr);
  EXPECT_DOUBLE_EQ(c->D.toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(c->H.toDouble(), 10.0);
  EXPECT_DOUBLE_EQ(c->ap.toDouble(), 260.0);
  EXPECT_DOUBLE_EQ(c->epsilon.toDouble(), 0.68);
  for (const Quantity* q : {&c->CS, &c->uVFl, &c->duty, &c->deltaP, &c->hLS, &c->fractfloodV})
    EXPECT_EQ(q->toDouble(), 0.0) << q->tag();
  EXPECT_FALSE(c->D.input());
  EXPECT_FALSE(c->D.output());
  EXPECT_EQ(c->packing.value, "Ceramic BerlSaddle 25");
  EXPECT_EQ(c->hydraulics_calc.value, "Rating");
  EXPECT_EQ(c->masstransfer_calc.value, "Rating");
  EXPECT_EQ(c->startID.value, 3);
  EXPECT_EQ(c->NITER_load.value, 0);
  EXPECT_EQ(c->NITER_flood.value, 0);
  ASSERT_EQ(c->KVL.size(), 3u);
  ASSERT_EQ(c->outSplit[1].size(), 3u);
  EXPECT_EQ(c->outSplit[0][2].tag(), "outSplit[0][2]");
  EXPECT_EQ(c->outSplit[0][2].toDouble(), 0.5);
  EXPECT_EQ(c->Hcomps[1].toDouble(), 0.0);
  EXPECT_EQ(c->maxNIn.value, 2);
  EXPECT_EQ(c->maxNOut.value, 2);

  struct Case {
    const char* port;
    VertexBase::PortLocation location;
  };
  for (const Case& k :
       {Case{"out1", VertexBase::north}, Case{"out2", VertexBase::south},
        Case{"in1", VertexBase::west}, Case{"in2", VertexBase::west},
        Case{"out3", VertexBase::west}, Case{"OUT1", VertexBase::west}, Case{"", VertexBase::west}})
    EXPECT_EQ(c->locationFromPort(k.port), k.location) << k.port;
}

// An unconnected port ends the calculation after the catalogue: the constants are the
// packing's, the port is named, nothing else changes and the unit is not calculated.
TEST_F(ColumnComponents, CatalogueAppliedAndUnknownNamesRefused) {
  auto c = column();
  auto gas = stream("GAS", "StreamIdealLiquidVapor");
  connect(*c, *gas, "in1");
  c->ap = Value(300.0, "1/m");
  c->packing = std::string("Metallic PallRing 50");
  c->calculate(0);
  const std::vector<double> last = {112.6, 0.951, 2.725, 1.58, 0.763, 1.192, 0.41};
  EXPECT_EQ(constants(*c), last);
  EXPECT_TRUE(has(c->errors, "inlet in2 not connected"));
  EXPECT_EQ(c->nCalculations.value, 0);
  EXPECT_EQ(c->T.toDouble(), 0.0);
  EXPECT_EQ(c->dh.toDouble(), 0.0);

  c->packing = std::string("Ceramic BerlSaddle 25");
  c->calculate(0);
  const std::vector<double> first = {260, 0.68, 2.454, 1.899, 1.329, 1.246, 0.387};
  EXPECT_EQ(constants(*c), first);
  c->packing = std::string("Ceramic RaschigRing 25");
  c->calculate(0);
  EXPECT_EQ(constants(*c), (std::vector<double>{190, 0.68, 2.454, 1.899, 1.329, 1.361, 0.412}));
  EXPECT_EQ(HtuNtu::packings().size(), 8u);

  c->packing = std::string("Metallic PallRing 50");
  c->calculate(0);
  for (const char* name :
       {"ceramic BerlSaddle 25", "Ceramic BerlSaddle 25 ", "Ceramic Berl Saddle 25", ""}) {
    SCOPED_TRACE(name);
    c->packing = std::string(name);
    const std::string message = errorOf([&] { c->calculate(0); });
    EXPECT_TRUE(contains(message, std::string("Model browsing error: Object ") + name +
                                      " not found in model C of type Packing type"))
        << message;
    EXPECT_TRUE(contains(message, "HtuNtu::go")) << message;
    EXPECT_EQ(constants(*c), last);
    EXPECT_EQ(c->nCalculations.value, 0);
  }
}

// The resistance coefficients at the bound of the flow parameter and just above it.
TEST_F(ColumnComponents, ResistanceCoefficientsByFlowParameter) {
  auto c = column();
  c->CS = Value(2.454);
  c->CFl = Value(1.899);
  c->V = Value(1.0, "kmol/s");
  c->rhov = Value(10.0, "kg/m3");
  c->rhol = Value(10.0, "kg/m3");  // LV = L / V exactly
  c->mul = Value(1e-3, "Pa*s");
  c->muv = Value(2e-5, "Pa*s");
  c->uV = Value(0.5, "m/s");
  c->uVzero = Value(50.0, "m/s");
  c->uVFl = Value(1.0, "m/s");
  c->hLFl = Value(0.4);
  const double g = 9.806, ratio = 50.0;
  struct Case {
    double LV, CS, eS, CFl, eFl;
  };
  const Case cases[] = {
      {0.4, 2.454, 0.652, 1.899, 0.388},
      {0.41, 0.695 * 2.454 * std::pow(ratio, 0.1588), 1.446,
       0.6244 * 1.899 * std::pow(ratio, 0.1028), 1.416},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.LV);
    c->L = Value(k.LV, "kmol/s");
    c->calculateLoad_();
    EXPECT_NEAR(c->psiS.toDouble(), g * std::pow(k.LV * std::pow(ratio, 0.4), k.eS) / (k.CS * k.CS),
                1e-12);
    c->calculateFlood_();
    EXPECT_NEAR(c->psiFl.toDouble(),
                g * std::pow(k.LV * std::pow(ratio, 0.2), k.eFl) / (k.CFl * k.CFl), 1e-12);
  }
}

// The loading point of a 1 m column of 25 mm Berl saddles: the fixed point of the
// correlation, strictly inside (0, 100) m/s; the scaled unknown maps any number there.
TEST_F(ColumnComponents, LoadingPointIsTheCorrelationsFixedPoint) {
  auto c = column();
  c->CS = Value(2.454);
  c->V = Value(0.01, "kmol/s");
  c->L = Value(0.2, "kmol/s");
  c->rhov = Value(12.0, "kg/m3");
  c->rhol = Value(998.0, "kg/m3");
  c->mul = Value(9e-4, "Pa*s");
  c->muv = Value(1.7e-5, "Pa*s");
  c->uV = Value(0.05, "m/s");
  c->calculateLoad_();
  EXPECT_TRUE(c->errors.value.empty());
  const double uVS = c->uVS.toDouble();
  EXPECT_GT(uVS, 0.0);
  EXPECT_LT(uVS, 100.0);
  EXPECT_NEAR(c->objectiveLoad().uVScalc(uVS), uVS, 2e-5 * uVS);
  EXPECT_GT(c->NITER_load.value, 0);
  EXPECT_TRUE(c->solverLoad().nonConverged() == false);
  for (double X : {-1e6, -50.0, 0.0, 50.0, 1e6}) {
    const double v = c->objectiveLoad().scaler().x(X);
    EXPECT_GT(v, 0.0) << X;
    EXPECT_LT(v, 100.0) << X;
  }
}

// The transfer coefficient against the Billet-Schultes forms worked out here: m = 0 gives
// the gas-side coefficient alone; the liquid molar mass divides only the liquid side.
TEST_F(ColumnComponents, TransferCoefficient) {
  auto c = column();
  c->T = Value(298.15, "K");
  c->P = Value(10e5, "Pa");
  c->muv = Value(1.7e-5, "Pa*s");
  c->rhov = Value(12.0, "kg/m3");
  c->rhol = Value(998.0, "kg/m3");
  c->ap = Value(260.0, "1/m");
  c->epsilon = Value(0.68);
  c->dh = 4.0 * c->epsilon / c->ap;
  c->hL = Value(0.08);
  c->CG = Value(0.387);
  c->CL = Value(1.246);
  c->ReG = Value(150.0);
  c->uL = Value(0.008, "m/s");
  Value VMW(28.0, "kg/kmol"), LMW(18.0, "kg/kmol"), LMW2(36.0, "kg/kmol"), vB(20.1);
  const ComponentGeneric& co2 = *components[2];
  const double DG = co2.DG(c->T, c->P, VMW, vB).toDouble();
  const double DL = co2.DL(c->T).toDouble();
  const double dh = 4.0 * 0.68 / 260.0;
  const double ScG = 1.7e-5 / 12.0 / DG;
  const double KG = 12.0 * 0.387 / std::sqrt(0.68 - 0.08) * std::sqrt(260.0 / dh) * DG *
                    std::pow(150.0, 0.75) * std::cbrt(ScG) / 28.0;
  const double KL =
      998.0 * 1.246 * std::pow(12.0, 1.0 / 6.0) * std::sqrt(0.008 * DL / (0.08 * dh)) / 18.0;
  Value m0(0.0), m1(1.0);
  EXPECT_NEAR(c->calculateKog_(2, VMW, LMW, vB, m0).toDouble(), KG, 1e-10 * KG);
  const double K1 = c->calculateKog_(2, VMW, LMW, vB, m1).toDouble();
  const double K2 = c->calculateKog_(2, VMW, LMW2, vB, m1).toDouble();
  EXPECT_NEAR(1.0 / K1, 1.0 / KG + 1.0 / KL, 1e-10 / K1);
  EXPECT_NEAR(1.0 / K2, 1.0 / KG + 2.0 / KL, 1e-10 / K2);
  // No free volume: no gas-side resistance.
  c->hL = Value(0.7);
  Value m3(3.0);
  const double KLfull = KL * std::sqrt(0.08 / 0.7);
  EXPECT_NEAR(c->calculateKog_(2, VMW, LMW, vB, m3).toDouble(), KLfull / 3.0, 1e-10 * KLfull);
}

TEST(HtuNtuRules, RequiredSplitsAndDiffusionVolume) {
  struct Case {
    double s0, s1, e0, e1;
  };
  for (const Case& k : {Case{2.0, 1.0, 2.0 / 3.0, 1.0 / 3.0}, Case{0.9, 0.5, 0.9, 0.1},
                        Case{-0.1, 0.3, 0.0, 1.0}}) {
    SCOPED_TRACE(k.s0);
    Value s0(k.s0), s1(k.s1);
    HtuNtu::requiredSplits(s0, s1);
    EXPECT_NEAR(s0.toDouble(), k.e0, 1e-15);
    EXPECT_NEAR(s1.toDouble(), k.e1, 1e-15);
  }
  EXPECT_EQ(HtuNtu::diffusionVolume(0.35), 12.7);
  EXPECT_EQ(HtuNtu::diffusionVolume(0.3), 20.1);
}

// Rating a 0.8 m column with 3 m of packing: the CO2 leaving in the liquid is the
// countercurrent solution for constant flows worked out here from the unit's coefficients.
TEST_F(Absorber, RatingFollowsTheCountercurrentSolution) {
  c->D = Value(0.8, "m");
  c->H = Value(3.0, "m");
  c->calculate(0);
  expectClosed();
  EXPECT_TRUE(c->warnings.value.empty());
  EXPECT_NEAR(c->V.toDouble(), 0.01, 1e-12);
  EXPECT_NEAR(c->L.toDouble(), 0.2, 1e-12);
  EXPECT_GT(c->uVS.toDouble(), c->uV.toDouble() * 0.5);
  EXPECT_GT(c->uVFl.toDouble(), c->uVS.toDouble());
  EXPECT_LT(c->fractfloodV.toDouble(), 1.0);
  EXPECT_NEAR(c->fractfloodV.toDouble(), c->uV.toDouble() / c->uVFl.toDouble(), 1e-12);
  EXPECT_NEAR(c->Ac.toDouble(), 0.16 * M_PI, 1e-12);
  EXPECT_GT(c->deltaP.toDouble(), 0.0);
  EXPECT_GT(c->deltaP.toDouble(), c->deltaP0.toDouble());
  EXPECT_TRUE(c->converged());

  Value m = components[2]->kvli(c->T, c->P);
  EXPECT_DOUBLE_EQ(c->KVL[2].toDouble(), m.toDouble());
  EXPECT_EQ(c->KVL[1].toDouble(), 0.0);  // below startID: never written
  Value VMW = phase(*gas, "Vphase").AMW, LMW = phase(*liquid, "Lphase").AMW, vB(20.1);
  const double Kp =
      c->calculateKog_(2, VMW, LMW, vB, m).toDouble() * c->Ac.toDouble() * c->ae.toDouble() / 0.01;
  const double R = 0.01 / 0.2, S = m.toDouble() * R, y = 0.15;
  const double E = std::exp((S - 1.0) * Kp * 3.0);
  const double xB = R * y * (1.0 - E) / (1.0 - S * E);
  const double absorbed = 0.2 * xB / (0.01 * y);
  EXPECT_GT(absorbed, 0.01);
  EXPECT_NEAR(c->outSplit[1][2].toDouble(), absorbed, 1e-7 * absorbed);
}

// Design of both: the diameter for 70 % of the flooding velocity and the height that
// absorbs 10 % of the CO2; the rating that follows achieves them.
TEST_F(Absorber, DesignOfDiameterAndHeight) {
  c->hydraulics_calc = std::string("Design");
  c->fractfloodV = Value(0.7);
  c->masstransfer_calc = std::string("Design");
  c->outSplit[0][2] = Value(0.9);
  c->outSplit[1][2] = Value(7.0);  // replaced by the complement
  c->calculate(0);
  expectClosed();
  EXPECT_NEAR(c->fractfloodV.toDouble(), 0.7, 1e-6);
  EXPECT_NEAR(
      c->D.toDouble(),
      std::sqrt(4.0 * phase(*gas, "Vphase").vdot.toDouble() / (M_PI * 0.7 * c->uVFl.toDouble())),
      1e-6 * c->D.toDouble());
  EXPECT_GT(c->H.toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(c->H.toDouble(), c->Hcomps[2].toDouble());
  EXPECT_NEAR(c->outSplit[0][2].toDouble(), 0.9, 1e-7);
}

// A split beyond equilibrium (m V / L is about 7.7: at most 13 % can be absorbed) has no
// height: the element keeps its value and the component is named.
TEST_F(Absorber, DesignBeyondEquilibriumNamesTheComponent) {
  c->masstransfer_calc = std::string("Design");
  c->outSplit[0][2] = Value(0.5);
  c->Hcomps[2] = Value(4.0, "m");
  c->D = Value(0.8, "m");
  c->calculate(0);
  EXPECT_EQ(c->errors.value,
            std::vector<std::string>{"packing height not computable for component CO2: "
                                     "outSplit[0][2] = 0.5 must lie in (0, 1) and within the "
                                     "reach of equilibrium"});
  EXPECT_DOUBLE_EQ(c->Hcomps[2].toDouble(), 4.0);
  EXPECT_EQ(c->H.toDouble(), 0.0);
  EXPECT_EQ(c->nCalculations.value, 1);
}

// startID at the number of components: nothing is transferred.
TEST_F(Absorber, StartIdAtTheEndTransfersNothing) {
  c->startID = 3;
  c->D = Value(0.8, "m");
  c->masstransfer_calc = std::string("Design");
  c->KVL[2] = Value(5.0);
  c->calculate(0);
  expectClosed();
  EXPECT_EQ(c->H.toDouble(), 0.0);
  EXPECT_EQ(c->deltaP.toDouble(), 0.0);
  EXPECT_EQ(c->KVL[2].toDouble(), 5.0);
  EXPECT_EQ(c->Hcomps[2].toDouble(), 0.0);
}

TEST_F(Absorber, LowerCaseModesRate) {
  c->hydraulics_calc = std::string("design");
  c->masstransfer_calc = std::string("DESIGN");
  c->D = Value(0.8, "m");
  c->H = Value(3.0, "m");
  c->calculate(0);
  expectClosed();
  EXPECT_DOUBLE_EQ(c->D.toDouble(), 0.8);
  EXPECT_DOUBLE_EQ(c->H.toDouble(), 3.0);
}

// Required splits of a design: one that is not a number is refused before anything is
// computed; beyond 0 and 1 the rule of requiredSplits stands and, where no height follows,
// the error names the split as given. Put right, the design is the same again.
TEST_F(Absorber, DesignSplitsNamed) {
  c->masstransfer_calc = std::string("Design");
  c->D = Value(0.8, "m");
  auto design = [&](double split) {
    c->outSplit[0][2] = Value(split);
    c->outSplit[1][2] = Value(1.0 - split);
    c->calculate(0);
  };
  design(0.9);
  ASSERT_TRUE(c->errors.value.empty());
  const double H = c->H.toDouble();
  struct Case {
    double split;
    std::string error;
  };
  const Case cases[] = {
      {testbad::NaN, "outSplit[0][2] = nan must lie in (-inf, inf)"},
      {testbad::Inf, "outSplit[0][2] = inf must lie in (-inf, inf)"},
      {-0.2,
       "packing height not computable for component CO2: outSplit[0][2] = -0.2 must lie in "
       "(0, 1) and within the reach of equilibrium"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.error);
    design(k.split);
    EXPECT_EQ(c->errors.value, std::vector<std::string>{k.error});
    design(0.9);
    EXPECT_TRUE(c->errors.value.empty()) << testbad::listed(*c);
    EXPECT_NEAR(c->H.toDouble(), H, 1e-9 * H);
  }
}

// A mode word that is neither "Design" nor "Rating" rates, and says so.
TEST_F(Absorber, UnknownModeWordRatesWithAWarning) {
  c->hydraulics_calc = std::string("Sizing");
  c->D = Value(0.8, "m");
  c->H = Value(3.0, "m");
  c->calculate(0);
  EXPECT_TRUE(c->errors.value.empty());
  EXPECT_TRUE(
      has(c->warnings, "hydraulics_calc = \"Sizing\" is neither \"Design\" nor \"Rating\": rated"));
  EXPECT_DOUBLE_EQ(c->D.toDouble(), 0.8);
}

TEST_F(Absorber, TooNarrowAColumnFloods) {
  c->D = Value(0.2, "m");
  c->H = Value(3.0, "m");
  c->calculate(0);
  EXPECT_GT(c->fractfloodV.toDouble(), 1.0);
  EXPECT_TRUE(has(c->warnings, "gas load above the flooding point"));
  EXPECT_EQ(c->nCalculations.value, 1);
}

// Settings that cannot be computed are refused before anything changes: a startID that
// would index past the components throws; a size without meaning is the unit's error,
// recorded, so that a flowsheet solving the unit goes on.
TEST_F(Absorber, RefusedSettings) {
  c->ap = Value(300.0, "1/m");
  struct Case {
    int startID;
    const char* hydraulics;
    double fractfloodV, D, H;
    bool thrown;
    const char* text;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {-1, "Rating", 0.0, 1.0, 10.0, true, "startID -1 outside 0 ... 3"},
      {4, "Rating", 0.0, 1.0, 10.0, true, "startID 4 outside 0 ... 3"},
      {2, "Design", 0.0, 1.0, 10.0, false, "no positive fraction of the flooding velocity"},
      {2, "Design", nan, 1.0, 10.0, false, "no positive fraction of the flooding velocity"},
      {2, "Rating", 0.0, 0.0, 10.0, false, "is no positive diameter"},
      {2, "Rating", 0.0, nan, 10.0, false, "is no positive diameter"},
      {2, "Rating", 0.0, 1.0, -1.0, false, "is no packing height"},
      {2, "Rating", 0.0, 1.0, nan, false, "is no packing height"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.text);
    c->setError("earlier");
    c->startID = k.startID;
    c->hydraulics_calc = std::string(k.hydraulics);
    c->fractfloodV = Value(k.fractfloodV);
    c->D = Value(k.D, "m");
    c->H = Value(k.H, "m");
    const std::string message = errorOf([&] { c->calculate(0); });
    if (k.thrown) {
      EXPECT_TRUE(contains(message, "Generic Run-Time error: ")) << message;
      EXPECT_TRUE(contains(message, k.text)) << message;
      EXPECT_TRUE(has(c->errors, "earlier"));
    } else {
      EXPECT_EQ(message, "no error");
      ASSERT_EQ(c->errors.value.size(), 1u);
      EXPECT_TRUE(contains(c->errors.value[0], k.text)) << c->errors.value[0];
    }
    EXPECT_DOUBLE_EQ(c->ap.toDouble(), 300.0);
    EXPECT_EQ(c->nCalculations.value, 0);
  }
  // Put right, the unit calculates.
  c->startID = 2;
  c->hydraulics_calc = std::string("Rating");
  c->D = Value(0.8, "m");
  c->H = Value(3.0, "m");
  c->calculate(0);
  EXPECT_TRUE(c->errors.value.empty()) << testbad::listed(*c);
  EXPECT_EQ(c->nCalculations.value, 1);
}

// A design's required split stays the user's: calculated again on unchanged feeds, the
// split, the height and the products are those of the first calculation. The gas feed
// carries water beyond its dew point, whose liquid bypasses the packing: the products
// achieve the split all the same.
TEST_F(Absorber, DesignRepeatedKeepsTheRequiredSplit) {
  setState(*gas, 10e5, 303.15, 0.01, {0.80, 0.05, 0.15});
  ASSERT_GT(phase(*gas, "Lphase").ndot.toDouble(), 0.0);
  c->masstransfer_calc = std::string("Design");
  c->D = Value(0.8, "m");
  c->outSplit[0][2] = Value(0.9);
  c->calculate(0);
  ASSERT_TRUE(c->errors.value.empty()) << testbad::listed(*c);
  const double H = c->H.toDouble();
  const double co2 = total(*vapour).ndotcomps[2].toDouble();
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    c->calculate(0);
    EXPECT_EQ(c->outSplit[0][2].toDouble(), 0.9);
    EXPECT_DOUBLE_EQ(c->outSplit[1][2].toDouble(), 0.1);
    EXPECT_NEAR(c->H.toDouble(), H, 1e-12 * H);
    EXPECT_NEAR(total(*vapour).ndotcomps[2].toDouble(), co2, 1e-12 * co2);
  }
  const double fed = total(*gas).ndotcomps[2].toDouble() + total(*liquid).ndotcomps[2].toDouble();
  EXPECT_NEAR(co2 / fed, 0.9, 1e-12);
}

// A feed phase through the packing without a (finite) molar flow: an error naming it.
TEST_F(Absorber, FeedPhasesWithoutFlow) {
  phase(*liquid, "Lphase").ndot = Value(0.0, "kmol/s");
  c->calculate(0);
  EXPECT_TRUE(has(c->errors,
                  "no molar flow through the packing in phase Lphase of the liquid "
                  "feed LIQ"));
  EXPECT_EQ(c->nCalculations.value, 0);
  EXPECT_EQ(c->T.toDouble(), 0.0);

  setState(*liquid, 12e5, 298.15, 0.2, {0.0, 1.0, 0.0});
  phase(*gas, "Vphase").ndot = Value(std::numeric_limits<double>::infinity(), "kmol/s");
  c->calculate(0);
  EXPECT_EQ(c->errors.value,
            std::vector<std::string>{
                "no molar flow through the packing in phase Vphase of the gas feed GAS"});
  EXPECT_EQ(c->nCalculations.value, 0);
}

// A gas feed mostly liquid (even without vapour) or a liquid feed without liquid: the
// warning alone, products from the flashed mixture, the unit not marked calculated.
TEST_F(Absorber, InconsistentFeedsFallBackWithTheWarningAlone) {
  struct Case {
    const char* name;
    std::vector<double> gasX;
    double gasVapour, liquidVapour;    // vapour fractions forced on the feeds; < 0: as flashed
    bool noGasVapour, noLiquidLiquid;  // the phase through the packing without flow
  };
  const Case cases[] = {
      {"gas feed mostly liquid", {0.02, 0.9, 0.08}, 0.4, -1, false, false},
      {"gas feed without vapour", {0.85, 0.0, 0.15}, 0.0, -1, true, false},
      {"liquid feed without liquid", {0.85, 0.0, 0.15}, -1, 1.0, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    if (&k != cases) {  // a fresh absorber for every case
      TearDown();
      SetUp();
    }
    setState(*gas, 10e5, 303.15, 0.01, k.gasX);
    if (k.gasVapour >= 0) gas->phases().front()->fraction = Value(k.gasVapour);
    if (k.liquidVapour >= 0) liquid->phases().front()->fraction = Value(k.liquidVapour);
    if (k.noGasVapour) phase(*gas, "Vphase").ndot = Value(0.0, "kmol/s");
    if (k.noLiquidLiquid) phase(*liquid, "Lphase").ndot = Value(0.0, "kmol/s");
    c->calculate(0);
    EXPECT_EQ(c->warnings.value,
              std::vector<std::string>{"Be careful, vapin->alfa or liqin->alfa inconsistent"});
    EXPECT_TRUE(c->errors.value.empty()) << c->errors.value.front();
    EXPECT_EQ(c->nCalculations.value, 0);
    EXPECT_EQ(vapour->P.toDouble(), 10e5);
    EXPECT_EQ(bottom->P.toDouble(), 10e5);
    for (int i = 0; i < 3; ++i) {
      const double fed =
          total(*gas).ndotcomps[i].toDouble() + total(*liquid).ndotcomps[i].toDouble();
      // The products are the phases of a flashed mixture: balanced to the flash tolerance.
      EXPECT_NEAR(total(*vapour).ndotcomps[i].toDouble() + total(*bottom).ndotcomps[i].toDouble(),
                  fed, 1e-7 * (fed + 1e-6))
          << i;
    }
  }
}

// A stored unit comes back with its settings and results.
TEST_F(Absorber, StoredAndRestored) {
  c->packing = std::string("Plastic PallRing 35");
  c->hydraulics_calc = std::string("Design");
  c->fractfloodV = Value(0.6);
  c->H = Value(2.5, "m");
  c->calculate(0);
  expectClosed();
  MemoryPersistency store;
  const uint32_t id = c->insert(&store);
  std::unique_ptr<Node> node(
      NodeFactory().create("HtuNtu", Defaults(), id, &store, nullptr, nullptr));
  auto* restored = dynamic_cast<HtuNtu*>(node.get());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->packing.value, "Plastic PallRing 35");
  EXPECT_EQ(restored->hydraulics_calc.value, "Design");
  EXPECT_EQ(restored->masstransfer_calc.value, "Rating");
  EXPECT_EQ(restored->startID.value, 2);
  EXPECT_DOUBLE_EQ(restored->D.toDouble(), c->D.toDouble());
  EXPECT_DOUBLE_EQ(restored->uVFl.toDouble(), c->uVFl.toDouble());
  EXPECT_DOUBLE_EQ(restored->outSplit[1][2].toDouble(), c->outSplit[1][2].toDouble());
  EXPECT_EQ(restored->NITER_flood.value, c->NITER_flood.value);
  EXPECT_EQ(restored->ap.toDouble(), 151.1);
}


// A designed height meets the required split in the products, where the split is measured:
// the CO2 of a wet gas feed's condensate bypasses the packing into the liquid product, and
// the packing takes that much less. Dry, just below and well beyond the dew point of water
// (the condensate 0, 7.6e-6 and 4.6e-4 kmol/s, its CO2 0.3 ppm to 280 ppm of the fed).
TEST_F(Absorber, DesignedSplitMetInTheProducts) {
  struct Case {
    double water;         // fraction in the gas feed
    double condensateMin;  // kmol/s of liquid the gas feed carries at least
  };
  const Case cases[] = {{0.0, 0.0}, {0.005, 7e-6}, {0.05, 4e-4}};
  for (const Case& k : cases)
    for (double split : {0.9, 0.95}) {
      SCOPED_TRACE(testing::Message() << "water " << k.water << ", split " << split);
      build({0.85 - k.water, k.water, 0.15});
      ASSERT_GE(phase(*gas, "Lphase").ndot.toDouble(), k.condensateMin);
      c->masstransfer_calc = std::string("Design");
      c->D = Value(0.8, "m");
      c->outSplit[0][2] = Value(split);
      c->calculate(0);
      expectClosed();
      const double fed =
          total(*gas).ndotcomps[2].toDouble() + total(*liquid).ndotcomps[2].toDouble();
      EXPECT_NEAR(total(*vapour).ndotcomps[2].toDouble() / fed, split, 1e-12 * split);
      EXPECT_EQ(c->outSplit[0][2].toDouble(), split);
    }
}

// The transfer and the hydraulics keep their derivatives, against central differences
// (relative step 1e-6, agreement to 1e-5; for the hydraulic limits, whose solves stop
// within their own tolerance, 1e-2 and 1e-2): the coefficient KOG in the temperature and pressure
// (through the diffusivities), the liquid velocity and the gas Reynolds number it reads, the
// CO2 the liquid product takes in the packing height, and the loading and flooding points
// in the liquid flow.
TEST_F(Absorber, TransferDerivativesAgainstCentralDifferences) {
  c->D = Value(0.8, "m");
  c->H = Value(3.0, "m");
  c->calculate(0);
  ASSERT_TRUE(c->errors.value.empty()) << testbad::listed(*c);
  Value m = components[2]->kvli(c->T, c->P);
  Value VMW = phase(*gas, "Vphase").AMW, LMW = phase(*liquid, "Lphase").AMW, vB(20.1);
  auto kog = [&] { return c->calculateKog_(2, VMW, LMW, vB, m); };
  auto absorbed = [&] {
    c->calculate(0);
    return total(*bottom).ndotcomps[2];
  };
  // The hydraulic limits solved again from the same starts.
  const double uVFl = c->uVFl.toDouble(), hLFl = c->hLFl.toDouble();
  auto flood = [&](bool holdUp) {
    c->uVFl = Value(uVFl, "m/s");
    c->hLFl = Value(hLFl);
    c->calculateFlood_();
    return holdUp ? Value(c->hLFl) : Value(c->uVFl);
  };
  struct Row {
    const char* what;
    Quantity* input;
    std::function<Value()> output;
    // Relative step and agreement: the hydraulic solves stop within 1e-5 m/s of their
    // fixed point, as much as a step of 1e-4 of the flow moves it, so their differences
    // take a wide step and are good to some 5e-3.
    double step = 1e-6, agreement = 1e-5;
  };
  const Row rows[] = {{"KOG in T", &c->T, kog},
                      {"KOG in P", &c->P, kog},
                      {"KOG in uL", &c->uL, kog},
                      {"KOG in ReG", &c->ReG, kog},
                      {"absorbed CO2 in H", &c->H, absorbed},
                      {"uVS in L",
                       &c->L,
                       [&] {
                         c->calculateLoad_();
                         return Value(c->uVS);
                       },
                       1e-2, 1e-2},
                      {"uVFl in L", &c->L, [&] { return flood(false); }, 1e-2, 1e-2},
                      {"hLFl in L", &c->L, [&] { return flood(true); }, 1e-2, 1e-2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const double x = r.input->toDouble(), h = r.step * x;
    BaseActive::rollContext(1);
    r.input->value_rw().setActive(0);
    const double ad = r.output().value().der(0);
    r.input->value_rw().setInactive(0);
    r.input->value_rw() = x;
    BaseActive::unRollContext();
    r.input->value_rw() = x + h;
    const double up = r.output().toDouble();
    r.input->value_rw() = x - h;
    const double down = r.output().toDouble();
    r.input->value_rw() = x;
    const double cd = (up - down) / (2.0 * h);
    EXPECT_NE(cd, 0.0);
    EXPECT_NEAR(ad, cd, r.agreement * std::fabs(cd));
  }
}

// The flashes the column solves on streams of its own pass on the derivatives of their
// answer: against central differences of the same flash solved plainly, for a PT and a PH
// flash of a two-phase N2 / water / CO2 mixture, in its specification and in its
// composition.
TEST_F(ColumnComponents, OwnFlashesPassOnTheDerivativesOfTheirAnswers) {
  // The mixture at 298.15 K and 12 bar: 0.1 kmol/s, 10 % N2, 85 % water, 5 % CO2, about 11 %
  // vapour. Each row moves one input by d (an active number of value 0 in the rows with
  // derivatives) before the flash.
  struct Row {
    const char* what;
    FlashMode mode;
    double step;
    std::function<void(Stream&, const Active&)> move;
  };
  auto moveT = [](Stream& s, const Active& d) { s.T = s.T + Value(d, s.T.packedUnit()); };
  auto moveP = [](Stream& s, const Active& d) { s.P = s.P + Value(d, s.P.packedUnit()); };
  auto moveCO2 = [](Stream& s, const Active& d) {
    auto& t = total(s);
    t.x[1] = t.x[1] - Value(d, One.packedUnit());
    t.x[2] = t.x[2] + Value(d, One.packedUnit());
  };
  auto moveH = [](Stream& s, const Active& d) {
    auto& t = total(s);
    t.H = t.H + Value(d, t.H.packedUnit());
  };
  const Row rows[] = {{"PT in T", FlashMode::PT, 0.05, moveT},
                      {"PT in P", FlashMode::PT, 100.0, moveP},
                      {"PT in the CO2 fraction", FlashMode::PT, 1e-5, moveCO2},
                      {"PH in H", FlashMode::PH, 1e3, moveH},
                      {"PH in the CO2 fraction", FlashMode::PH, 1e-5, moveCO2}};
  int checked = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    std::unique_ptr<Stream> s;
    // A new stream each time: the flash starts where a new stream starts.
    auto at = [&](double d, bool active) {
      s = testrouting::stream("S", "StreamIdealLiquidVapor");
      setState(*s, 12e5, 298.15, 0.1, {0.1, 0.85, 0.05});
      if (r.mode == FlashMode::PH) {
        // The enthalpy the PT state has, as the specification.
        s->setFlash(FlashMode::PH);
      }
      Active delta(d);
      if (active) delta.setActive(0);
      r.move(*s, delta);
      htuntu::flashFollowing(*s, r.mode);
      if (active) delta.setInactive(0);
      return flashAnswer(*s);
    };
    BaseActive::rollContext(1);
    const std::vector<Value> ad = at(0.0, true);
    std::vector<double> slopes;
    for (const Value& v : ad) slopes.push_back(v.value().der(0));
    BaseActive::unRollContext();
    const std::vector<Value> up = at(r.step, false), down = at(-r.step, false);
    ASSERT_GT(phase(*s, "Vphase").fraction.toDouble(), 0.01);
    ASSERT_LT(phase(*s, "Vphase").fraction.toDouble(), 0.99);
    for (std::size_t i = 0; i < slopes.size(); ++i) {
      SCOPED_TRACE(i);
      const double cd = (up[i].toDouble() - down[i].toDouble()) / (2.0 * r.step);
      // Agreement to 1e-5, beyond the rounding of the numbers differenced.
      const double rounding = 1e-12 * std::fabs(up[i].toDouble()) / r.step;
      EXPECT_NEAR(slopes[i], cd, 1e-5 * std::fabs(cd) + rounding);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 45);
}
