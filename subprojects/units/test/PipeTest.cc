// The pipe: its geometry, the single-phase pressure drop of a liquid and a vapour worked out
// here (Reynolds number, Colebrook-White friction factor, Darcy-Weisbach drop, elevation),
// the warning above one tenth of the inlet pressure, the two-phase models on a propane and
// n-butane inlet, the Beggs-Brill correlation step by step, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/butane.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/propane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/core/NumericFunctions.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/TypeDescriptor.h"
#include "orvan/persistency/testing/MemoryPersistency.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/units/BeggsBrill.h"
#include "orvan/units/Pipe.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using Orvan::Persistency::TypeDescriptor;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;

namespace {

// The bore area is formed from this as pi di^2 / 4. For the 40 mm bore that is 1.2566e-3 m2, the
// figure the geometry test expects from the pipe.
constexpr double pi = 3.141592653589793;
// Must equal the constant the pipe uses. The elevation drops are compared to 1e-9 relative, so
// even 9.80665 here, off by 7e-5 relative, would fail them.
constexpr double g = 9.806;
// The text has to match the pipe's warning character for character, because has() compares whole
// strings and not parts of them.
const std::string tenthWarning =
    "Pressure drop greater than one tenth of inlet pressure, consider using a MultiStage of Pipe "
    "units instead";

// Builds the pipe through the factory under its registered type name, the same way a stored model
// is recreated. The factory returns a plain Node, so ownership passes through release() and the
// cast into a pointer of the concrete type.
std::unique_ptr<Pipe> pipe(const std::string& tag = "PIPE") {
  std::unique_ptr<Node> node(
      NodeFactory().create("Pipe", Defaults(tag, "pipe"), 0, nullptr, nullptr, nullptr));
  return std::unique_ptr<Pipe>(dynamic_cast<Pipe*>(node.release()));
}

bool has(const StringVector& list, const std::string& text) {
  for (const std::string& s : list.value)
    if (s == text) return true;
  return false;
}

// Colebrook-White, iterated to convergence: 1/sqrt(f) = -2 log10(ed/3.7 + 2.51/(Re sqrt(f))).
double colebrook(double Re, double ed) {
  // Working in x = 1/sqrt(f) turns the term 2.51/(Re sqrt(f)) into 2.51 x / Re, so each pass is a
  // plain substitution. The start value 8 corresponds to f = 1/64, about 0.0156. Re must be
  // positive.
  double x = 8.0;  // 1 / sqrt(f)
  for (int i = 0; i < 200; ++i) x = -2.0 * std::log10(ed / 3.7 + 2.51 * x / Re);
  return 1.0 / (x * x);
}

// The cast is to a reference, so a phase of another kind throws std::bad_cast instead of giving a
// null to check. The result refers into the stream and must not be kept beyond it.
const Phase::MassMolarProperties& phase(Stream& s, const char* name) {
  return dynamic_cast<const Phase::MassMolarProperties&>(s.at(name));
}

// Viscosity is evaluated at the stream's own pressure and temperature, so a test has to set the
// inlet state before asking for it.
double mu(Stream& s, const char* name) { return phase(s, name).mu(s.P, s.T).toDouble(); }

}  // namespace

// Checks preCalculate() alone, without streams. The expected numbers follow from the default
// dimensions: a 50 mm outer diameter less two 5 mm walls leaves the 40 mm bore.
TEST(PipeGeometry, DerivedFromTheInputs) {
  // The component list is global and survives from one test to the next, so it is emptied before
  // the test adds its own component and again at the end.
  components.clear();
  components.addcomp(new purecomps::water("H2O"));
  std::unique_ptr<Pipe> p = pipe();
  EXPECT_EQ(p->type(), "Pipe");
  p->preCalculate();
  EXPECT_NEAR(p->di.toDouble(), 0.04, 1e-15);
  EXPECT_NEAR(p->At.toDouble(), 1.2566370614359172e-3, 1e-18);
  // The default rise is zero, which gives an angle of exactly 0, so no tolerance is needed.
  EXPECT_EQ(p->theta.toDouble(), 0.0);
  // Relative roughness is the absolute roughness over the bore: 0.0457 mm / 40 mm = 1.1425e-3.
  EXPECT_NEAR(p->ed.toDouble(), 1.1425e-3, 1e-15);
  // The volume is bore area times the default length of 10 m: 1.2566e-3 m2 x 10 m.
  EXPECT_NEAR(p->V.toDouble(), 1.2566370614359171e-2, 1e-17);
  // Twice in a row: it reads only the inputs.
  p->preCalculate();
  EXPECT_NEAR(p->V.toDouble(), 1.2566370614359171e-2, 1e-17);

  p->L = Value(100.0, "m");
  for (double h : {10.0, -10.0}) {
    p->h = Value(h, "m");
    p->preCalculate();
    // The angle is atan(h / L), here atan(0.1) = 0.09967 rad. It is odd in h, so copysign serves
    // both the rise and the fall.
    EXPECT_NEAR(p->theta.toDouble(), std::copysign(0.09966865249116204, h), 1e-15);
  }

  p->setup();
  for (Quantity* q : {&p->de, &p->s, &p->L, &p->h}) EXPECT_TRUE(q->input()) << q->tag();
  for (Quantity* q : {&p->di, &p->At, &p->theta, &p->ed, &p->V}) EXPECT_TRUE(q->output());
  EXPECT_FALSE(p->eps.input());
  EXPECT_FALSE(p->eps.output());
  // The concentrated velocity heads carry both flags, unlike the dimensions above, which are
  // checked as inputs, and the derived geometry, checked as outputs.
  EXPECT_TRUE(p->vhConcentrated.input());
  EXPECT_TRUE(p->vhConcentrated.output());
  EXPECT_FALSE(p->deltaPMax.output());  // the flash drum's flags are left alone
  EXPECT_EQ(p->tpfm.value, "beggs-brill");
  p.reset();
  components.clear();
}

TEST(PipeGeometry, Registered) {
  const TypeDescriptor& d = NodeFactory().typeDescriptor("Pipe");
  EXPECT_EQ(d.description, "Pipe model with liquid flow");
  EXPECT_EQ(d.category, "unit");
  EXPECT_EQ(d.icon, "Pipe");
  const Icon& icon = NodeFactory().icon("Pipe");
  EXPECT_EQ(icon.width(), 99.995331);
  EXPECT_EQ(icon.height(), 30.000134);
}

namespace {

// Water as an ideal liquid at 5 bar and 300 K through the default pipe (40 mm bore).
class WaterPipe : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::water("H2O"));
    in = stream("IN", "StreamLiquid");
    out = stream("OUT", "StreamLiquid");
    setState(*in, 5e5, 300.0, 0.05, {1.0});  // about 0.9 kg/s
    // A fatal failure in SetUp makes googletest skip the test body but still run TearDown, where
    // resetting the pipe that was not yet created does no harm.
    ASSERT_TRUE(in->errors.value.empty());
    p = pipe();
    connect(*p, *in, "in1");
    connect(*p, *out, "out1");
  }
  // Releases the pipe before the streams connected to it, and the component list last.
  void TearDown() override {
    p.reset();
    in.reset();
    out.reset();
    components.clear();
  }
  std::unique_ptr<Stream> in, out;
  std::unique_ptr<Pipe> p;
};

}  // namespace

// Recomputes the drop from the inlet's density, mass flow and viscosity alone, then compares each
// intermediate result of the pipe, so a failure shows which step went astray.
TEST_F(WaterPipe, HorizontalDropWorkedByHand) {
  // Starts from a configuration other than the one expected afterwards, so the later check for
  // "DH" shows that calculate() sets it itself.
  p->option = std::string("PT");
  p->L = Value(100.0, "m");
  p->calculate(0);
  ASSERT_TRUE(p->errors.value.empty()) << p->errors.value.front();
  const auto& t = phase(*in, "Tphase");
  const double di = 0.04, At = pi * di * di / 4.0, rho = t.rho.toDouble();
  const double mdot = t.mdot.toDouble(), v = mdot / rho / At;
  const double Re = rho * v * di / mu(*in, "Tphase");
  // Uses the converged local solution, not the library's frictionFactor(), which keeps the
  // expected value independent. The price is the wider tolerance of 0.1 % on f and on the drop.
  const double f = colebrook(Re, 0.0457e-3 / di);
  const double dp = f * 100.0 / di * rho * v * v / 2.0;
  // Guards the premise of the hand calculation: in laminar flow the Colebrook-White value would be
  // the wrong reference.
  EXPECT_GT(Re, 1e4);  // turbulent: Colebrook applies
  EXPECT_NEAR(p->v.toDouble(), v, 1e-12 * v);
  EXPECT_NEAR(p->Re.toDouble(), Re, 1e-10 * Re);
  EXPECT_NEAR(p->f.toDouble(), f, 1e-3 * f);  // one Newton step on Colebrook
  EXPECT_NEAR(p->deltaP.toDouble(), dp, 1e-3 * dp);
  // The drop is exactly the Darcy-Weisbach form of the pipe's own friction factor.
  const double own = p->f.toDouble() * 100.0 / di * rho * v * v / 2.0;
  EXPECT_NEAR(p->deltaPfrictional.toDouble(), own, 1e-12 * own);
  EXPECT_EQ(p->deltaPgravitational.toDouble(), 0.0);
  // Residence time is length over velocity, L / v, with L = 100 m.
  EXPECT_NEAR(p->tau.toDouble(), 100.0 / v, 1e-12 * 100.0 / v);
  // E is the velocity head per unit mass, v^2 / 2. Multiplied by the density it becomes a
  // pressure, the form the later tests use.
  EXPECT_NEAR(p->E.toDouble(), v * v / 2.0, 1e-12);
  // A liquid inlet fills the pipe completely, so the holdup is exactly 1. The methane test below
  // has the opposite end, exactly 0.
  EXPECT_EQ(p->hL.toDouble(), 1.0);
  EXPECT_EQ(p->option.value, "DH");
  EXPECT_NEAR(out->P.toDouble(), 5e5 - p->deltaP.toDouble(), 1e-6);
  EXPECT_FALSE(has(p->warnings, tenthWarning));
}

TEST_F(WaterPipe, DescendingGainsPressureAndConcentratedLossesAdd) {
  p->L = Value(100.0, "m");
  p->h = Value(-10.0, "m");
  p->vhConcentrated = Value(2.0);
  p->calculate(0);
  ASSERT_TRUE(p->errors.value.empty());
  const double rho = phase(*in, "Tphase").rho.toDouble();
  // A fall gives h = -10 m and thus a negative elevation drop g h rho, which is a gain in
  // pressure.
  EXPECT_NEAR(p->deltaPgravitational.toDouble(), -g * 10.0 * rho, 1e-9 * g * 10.0 * rho);
  // Friction counts in velocity heads: the 2 concentrated ones add to the distributed f L / di,
  // and the sum is multiplied by E rho. With L / di = 2500 the distributed part is f x 2500.
  const double fr = (2.0 + p->f.toDouble() * 100.0 / 0.04) * p->E.toDouble() * rho;
  EXPECT_NEAR(p->deltaPfrictional.toDouble(), fr, 1e-12 * fr);
  // The gain from the fall outweighs friction plus the concentrated losses, so the total drop is
  // negative and the outlet ends above the 5 bar inlet.
  EXPECT_LT(p->deltaP.toDouble(), 0.0);
  EXPECT_GT(out->P.toDouble(), 5e5);
}

TEST_F(WaterPipe, WarnsOnlyStrictlyAboveOneTenth) {
  // This first run supplies the pressure per velocity head and the distributed heads. Neither
  // depends on the concentrated heads, so both stay valid when those are changed below.
  p->calculate(0);
  const double perHead = p->E.toDouble() * p->rho.toDouble();
  const double vhD = p->vhDistributed.toDouble();
  for (double factor : {1.0 - 1e-6, 1.0 + 1e-6}) {
    SCOPED_TRACE(factor);
    // Solves (concentrated + distributed) x perHead = factor x 5e4 Pa for the concentrated heads.
    // One tenth of 5 bar is 50000 Pa, so the two runs land at 49999.95 Pa and 50000.05 Pa.
    p->vhConcentrated = Value(factor * 5e4 / perHead - vhD);
    p->calculate(0);
    EXPECT_EQ(has(p->warnings, tenthWarning), factor > 1.0);
  }
  // Also when the engine clips the drop; "deltaP" keeps the computed value.
  p->vhConcentrated = Value(20.0 * 5e4 / perHead);
  p->calculate(0);
  EXPECT_TRUE(has(p->warnings, tenthWarning));
  EXPECT_GT(p->deltaP.toDouble(), 5e5);
  EXPECT_NEAR(out->P.toDouble(), 0.1 * 5e5, 1e-6);
}

TEST_F(WaterPipe, NoFlowLeavesOnlyElevation) {
  // A run with flow comes first so that there is a residence time to keep. Without flow L / v has
  // no value, and the earlier result must stay as it was.
  p->calculate(0);
  const double tau = p->tau.toDouble();
  setState(*in, 5e5, 300.0, 0.0, {1.0});
  p->h = Value(1.0, "m");
  p->calculate(0);
  for (Quantity* q : {&p->v, &p->E, &p->Re, &p->f}) EXPECT_EQ(q->toDouble(), 0.0) << q->tag();
  EXPECT_EQ(p->tau.toDouble(), tau);
  // With h = 1 m and no velocity, the drop is just the weight of the column, g x 1 m x rho.
  EXPECT_NEAR(p->deltaP.toDouble(), g * p->rho.toDouble(), 1e-9);
  EXPECT_TRUE(has(p->warnings, "Empty inlet stream"));
}

// Covers refusals that are recorded in the error list and not thrown, and shows that they leave
// earlier results alone.
TEST_F(WaterPipe, RefusesGeometryAndCountsInlets) {
  struct Case {
    const char* what;
    double de, s, L;
  };
  // The third case has a wall of 25 mm on a 50 mm pipe, which closes the bore. The upper limit in
  // its message is half the outer diameter, and it is excluded.
  const Case cases[] = {{"L = 0 m must lie in (0, inf)", 50, 5, 0},
                        {"L = -1 m must lie in (0, inf)", 50, 5, -1},
                        {"s = 0.025 m must lie in [0, 0.025)", 50, 25, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    p->de = Value(c.de, "mm");
    p->s = Value(c.s, "mm");
    p->L = Value(c.L, "m");
    p->option = std::string("PT");
    // An arbitrary marker value. That it is still 7 Pa afterwards, with the option still "PT",
    // shows the refusal comes before results are written.
    p->deltaP = Value(7.0, "Pa");
    EXPECT_EQ(errorOf([&] { p->calculate(0); }), "no error");
    // Compares the whole list, so an error left over from the previous case would fail the check
    // as surely as a missing one.
    EXPECT_EQ(p->errors.value, std::vector<std::string>{c.what});
    EXPECT_EQ(p->option.value, "PT");
    EXPECT_EQ(p->deltaP.toDouble(), 7.0);
  }
  // A single-phase inlet never reads the two-phase model name.
  std::unique_ptr<Pipe> q = pipe("Q");
  // This spelling is refused on a two-phase inlet, as the homogeneous test shows, so passing here
  // proves that the name is not looked up for a liquid.
  q->tpfm = std::string("Homogeneous");
  connect(*q, *in, "in1");
  connect(*q, *out, "out1");
  EXPECT_EQ(errorOf([&] { q->calculate(0); }), "no error");

  std::unique_ptr<Pipe> none = pipe("NONE");
  connect(*none, *out, "out1");
  none->calculate(0);
  EXPECT_TRUE(has(none->errors, "no inlet connected, nothing to do"));
  // The counter stays at 0, so a refused run does not count as a calculation.
  EXPECT_EQ(none->nCalculations.value, 0);

  // A second inlet is refused too. The test asks only that there is some error and does not fix
  // its wording.
  std::unique_ptr<Stream> second = stream("IN2", "StreamLiquid");
  setState(*second, 5e5, 300.0, 0.05, {1.0});
  std::unique_ptr<Pipe> two = pipe("TWO");
  connect(*two, *in, "in1");
  connect(*two, *second, "in2");
  connect(*two, *out, "out1");
  two->calculate(0);
  EXPECT_FALSE(two->errors.value.empty());
  EXPECT_EQ(two->nCalculations.value, 0);
}

// The vapour counterpart of the horizontal water case: the same single-phase friction applies, and
// only the holdup differs.
TEST(PipeVapour, MethaneHasNoHoldupAndTheSameDrop) {
  components.clear();
  components.addcomp(new purecomps::methane("CH4"));
  std::unique_ptr<Stream> in = stream("IN", "StreamVapor");
  std::unique_ptr<Stream> out = stream("OUT", "StreamVapor");
  setState(*in, 20e5, 300.0, 0.005, {1.0});
  std::unique_ptr<Pipe> p = pipe();
  connect(*p, *in, "in1");
  connect(*p, *out, "out1");
  p->calculate(0);
  ASSERT_TRUE(p->errors.value.empty());
  const auto& t = phase(*in, "Tphase");
  const double di = 0.04, At = pi * di * di / 4.0;
  // Equivalent to rho v di / mu, because v = mdot / (rho At) cancels the density.
  const double Re = t.mdot.toDouble() * di / mu(*in, "Tphase") / At;
  EXPECT_NEAR(p->Re.toDouble(), Re, 1e-10 * Re);
  EXPECT_NEAR(p->f.toDouble(), colebrook(Re, 0.0457e-3 / di), 1e-3 * p->f.toDouble());
  EXPECT_EQ(p->hL.toDouble(), 0.0);
  EXPECT_NEAR(p->rho.toDouble(), t.rho.toDouble(), 1e-12);
  p.reset();
  components.clear();
}

namespace {

// Propane and n-butane, 50/50, ideal liquid and vapour at 5 bar: two phases in the pipe.
class TwoPhasePipe : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::propane("C3H8"));
    components.addcomp(new purecomps::butane("C4H10"));
    in = stream("IN", "StreamIdealLiquidVapor");
    out = stream("OUT", "StreamIdealLiquidVapor");
    p = pipe();
    connect(*p, *in, "in1");
    connect(*p, *out, "out1");
  }
  void TearDown() override {
    p.reset();
    in.reset();
    out.reset();
    components.clear();
  }
  // A failed assertion here leaves only this helper, and the calling test goes on with the stream
  // as it is.
  void feed(double T, double flow = 0.01) {
    setState(*in, 5e5, T, flow, {0.5, 0.5});
    ASSERT_TRUE(in->errors.value.empty());
  }
  // The liquid's share of the volume flow at the inlet, before any slip. "Tphase" holds both
  // phases together, so the liquid is found by subtracting the vapour. It needs a flowing stream,
  // since zero flow would divide zero by zero.
  double lambda() {
    const double qV = in->Q("Vphase.vdot").toDouble();
    const double qL = in->Q("Tphase.vdot").toDouble() - qV;
    return qL / (qL + qV);
  }
  std::unique_ptr<Stream> in, out;
  std::unique_ptr<Pipe> p;
};

}  // namespace

// In this model both phases move at one velocity, so the holdup equals the inlet liquid fraction
// and the mixture is treated as a single fluid.
TEST_F(TwoPhasePipe, HomogeneousMixture) {
  feed(300.0);
  const double lam = lambda();
  ASSERT_GT(lam, 0.0);
  ASSERT_LT(lam, 1.0);
  p->tpfm = std::string("homogeneous");
  p->calculate(0);
  ASSERT_TRUE(p->errors.value.empty()) << p->errors.value.front();
  const double rho = in->Q("Tphase.rho").toDouble(), di = 0.04;
  const double v = in->Q("Tphase.vdot").toDouble() / (pi * di * di / 4.0);
  // The mixture viscosity weights each phase by its share of the volume flow.
  const double muM = (1.0 - lam) * mu(*in, "Vphase") + lam * mu(*in, "Lphase");
  const double Re = rho * v * di / muM;
  EXPECT_NEAR(p->hL.toDouble(), lam, 1e-12);
  EXPECT_NEAR(p->Re.toDouble(), Re, 1e-10 * Re);
  // Compares with the library's own frictionFactor(), so the tolerance can be far tighter than
  // against the converged Colebrook value.
  EXPECT_NEAR(p->f.toDouble(), frictionFactor(Value(Re), Value(0.0457e-3 / di)).toDouble(), 1e-9);
  const double dp = p->f.toDouble() * 10.0 / di * rho * v * v / 2.0;
  EXPECT_NEAR(p->deltaP.toDouble(), dp, 1e-9 * dp);
  EXPECT_EQ(p->option.value, "DH");

  p->tpfm = std::string("Homogeneous");
  p->deltaP = Value(7.0, "Pa");
  // An unknown model name arrives through errorOf(), whereas a bad geometry yields "no error"
  // there and fills the error list. The marker in deltaP shows that the name is resolved before
  // results are written.
  const std::string message = errorOf([&] { p->calculate(0); });
  EXPECT_NE(message.find("Object Homogeneous not found in model PIPE of type two phase flow model"),
            std::string::npos)
      << message;
  EXPECT_EQ(p->deltaP.toDouble(), 7.0);
}

// The model is not set here, so this runs on the default "beggs-brill". It rebuilds the
// dimensionless groups from the inlet and feeds them to the correlation's functions, which checks
// how the pipe wires them together.
TEST_F(TwoPhasePipe, BeggsBrillFollowsTheCorrelation) {
  feed(300.0);
  const double lam = lambda();
  // From 1 % liquid upwards the full correlation applies. Below that the pipe takes the gas
  // shortcut tested next, and these expectations would not hold.
  ASSERT_GE(lam, 0.01);
  p->calculate(0);
  ASSERT_TRUE(p->errors.value.empty()) << p->errors.value.front();
  const double di = 0.04, At = pi * di * di / 4.0;
  const double v = in->Q("Tphase.vdot").toDouble() / At;
  const double qL = lam * in->Q("Tphase.vdot").toDouble();
  // The liquid density comes from differences, total minus vapour mass flow over the liquid volume
  // flow, in step with how lambda() finds the liquid.
  const double rhoL = (in->Q("Tphase.mdot").toDouble() - in->Q("Vphase.mdot").toDouble()) / qL;
  const double sigma = phase(*in, "Lphase").sigma(in->P, in->T).toDouble();
  const double vSL = qL / At;
  const double NLv = std::pow(std::pow(vSL, 4) * rhoL / (g * sigma), 0.25);
  const double Fr = v * v / (g * di);
  const BeggsBrill::Holdup h = BeggsBrill::holdup(Value(lam), Value(Fr), Value(NLv), Value(0.0));
  EXPECT_NEAR(p->hL.toDouble(), h.hL.toDouble(), 1e-9);
  EXPECT_GE(p->hL.toDouble(), lam);
  const double rho = in->Q("Tphase.rho").toDouble();
  const double muM = (1.0 - lam) * mu(*in, "Vphase") + lam * mu(*in, "Lphase");
  // Reynolds number and reported density use the no-slip mixture. The holdup enters the friction
  // only through the exponent S.
  const double Re = rho * v * di / muM;
  EXPECT_NEAR(p->Re.toDouble(), Re, 1e-10 * Re);
  const double fns = frictionFactor(Value(Re), Value(0.0457e-3 / di)).toDouble();
  const double y = lam / (h.hL.toDouble() * h.hL.toDouble());
  const double S = BeggsBrill::frictionExponent(Value(y)).toDouble();
  EXPECT_NEAR(p->f.toDouble(), fns * std::exp(S), 1e-9 * fns);
  EXPECT_NEAR(p->rho.toDouble(), rho, 1e-12 * rho);
}

TEST_F(TwoPhasePipe, BeggsBrillGasShortcutBelowOnePercentLiquid) {
  // Mostly vapour: the liquid takes well under 1 % of the volume.
  double T = 300.0;
  // Warms the feed in steps of 0.5 K until a little liquid is left. The limit 0.009 keeps clear of
  // the 1 % switch, and if no step fits, the assertions after the loop stop the test.
  for (; T < 330.0; T += 0.5) {
    feed(T);
    if (lambda() > 0.0 && lambda() < 0.009) break;
  }
  const double lam = lambda();
  ASSERT_GT(lam, 0.0);
  ASSERT_LT(lam, 0.01);
  p->calculate(0);
  ASSERT_TRUE(p->errors.value.empty());
  EXPECT_NEAR(p->hL.toDouble(), lam, 1e-15);
  // In the shortcut the pipe reports the vapour density, not that of the mixture.
  EXPECT_NEAR(p->rho.toDouble(), in->Q("Vphase.rho").toDouble(), 1e-12);
  const double di = 0.04, At = pi * di * di / 4.0;
  // The total mass flow is used, liquid included, but with the viscosity of the vapour alone.
  const double Re = in->Q("Tphase.mdot").toDouble() * di / mu(*in, "Vphase") / At;
  EXPECT_NEAR(p->Re.toDouble(), Re, 1e-10 * Re);
}

// Checks the boundaries first and then the choice between them. At a liquid fraction of 0.1 they
// lie in the usual order, L1 = 5.66 below L2 = 194.6; at 0.01 they have crossed, 90.2 above 73.5.
TEST(BeggsBrillCorrelation, FlowPatternMap) {
  const Value l1 = BeggsBrill::boundaryL1(Value(0.1)), l2 = BeggsBrill::boundaryL2(Value(0.1));
  EXPECT_NEAR(l1.toDouble(), 5.659334378916217, 1e-12);
  EXPECT_NEAR(l2.toDouble(), 194.5883627552875, 1e-10);
  const Value m1 = BeggsBrill::boundaryL1(Value(0.01)), m2 = BeggsBrill::boundaryL2(Value(0.01));
  EXPECT_NEAR(m1.toDouble(), 90.23605531228846, 1e-10);
  EXPECT_NEAR(m2.toDouble(), 73.53077950339272, 1e-10);
  using BeggsBrill::FlowPattern;
  struct Case {
    const Value *L1, *L2;
    double Fr;
    FlowPattern pattern;
  };
  // Where the boundaries cross, Fr = 80 lies below L1 and above L2, and segregated has to win. Fr
  // exactly on L1 is no longer segregated, but not yet distributed either, although it is above
  // L2.
  const Case cases[] = {{&l1, &l2, 1.0, FlowPattern::segregated},
                        {&l1, &l2, 10.0, FlowPattern::intermittent},
                        {&l1, &l2, 200.0, FlowPattern::distributed},
                        {&m1, &m2, 80.0, FlowPattern::segregated},
                        {&m1, &m2, 100.0, FlowPattern::distributed},
                        {&m1, &m2, m1.toDouble(), FlowPattern::intermittent}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Fr);
    EXPECT_EQ(BeggsBrill::flowPattern(Value(c.Fr), *c.L1, *c.L2), c.pattern);
  }
  EXPECT_EQ(BeggsBrill::name(FlowPattern::intermittent), "intermittent");
}

TEST(BeggsBrillCorrelation, HoldupAndInclination) {
  // Horizontal: psi 1, the holdup is the horizontal one.
  const BeggsBrill::Holdup h = BeggsBrill::holdup(Value(0.1), Value(0.01), Value(1.0), Value(0.0));
  EXPECT_EQ(h.pattern, BeggsBrill::FlowPattern::segregated);
  // By hand: 0.98 x 0.1^0.4846 / 0.01^0.0868 = 0.98 x 0.3276 / 0.6705 = 0.4789. Fr = 0.01 is far
  // below L1 = 5.66, which selects the segregated coefficients.
  EXPECT_NEAR(h.hL0.toDouble(), 0.478879312155977, 1e-13);
  EXPECT_EQ(h.psi.toDouble(), 1.0);
  EXPECT_EQ(h.hL.toDouble(), h.hL0.toDouble());
  // A descending distributed flow takes the descending coefficient, not 0.
  const double lam = 0.3, Fr = 300.0, NLv = 2.0, theta = -0.1;
  const BeggsBrill::Holdup d = BeggsBrill::holdup(Value(lam), Value(Fr), Value(NLv), Value(theta));
  EXPECT_EQ(d.pattern, BeggsBrill::FlowPattern::distributed);
  const double Ci =
      std::max(0.0, (1.0 - lam) * std::log(4.7 * std::pow(NLv, 0.1244) /
                                           (std::pow(lam, 0.3692) * std::pow(Fr, 0.5056))));
  EXPECT_NEAR(d.Ci.toDouble(), Ci, 1e-12);
  const double s = std::sin(1.8 * theta);
  EXPECT_NEAR(d.psi.toDouble(), 1.0 + Ci * (s - s * s * s / 3.0), 1e-12);
  // A large Froude number makes the descending coefficient negative: raised to 0.
  const BeggsBrill::Holdup n = BeggsBrill::holdup(Value(0.3), Value(1e4), Value(0.1), Value(-0.1));
  // Unclamped the coefficient would be 0.7 ln(3.53 / 67.5), about -2.07. Times the negative angle
  // term it would push psi to about 1.37, a downhill run holding more liquid than a level one.
  EXPECT_EQ(n.Ci.toDouble(), 0.0);
  EXPECT_EQ(n.psi.toDouble(), 1.0);
}

TEST(BeggsBrillCorrelation, FrictionExponent) {
  struct Case {
    // At y = 1.1 the bridging form gives ln(2.2 x 1.1 - 1.2) = ln 1.22 = 0.1989. At 1.2 the
    // general form already applies, 0.3655, where the bridge would give ln 1.44 = 0.3646. At 1 the
    // numerator ln y is zero.
    double y, S;
  } const cases[] = {{1.1, 0.19885085874516553}, {1.2, 0.3654729085335929}, {1.0, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_NEAR(BeggsBrill::frictionExponent(Value(c.y)).toDouble(), c.S, 1e-14);
  }
  // A holdup clamped to 0 takes the limit S = 0 rather than dividing by it.
  EXPECT_EQ(BeggsBrill::frictionExponent(Value(0.5), Value(0.0)).toDouble(), 0.0);
}

TEST_F(TwoPhasePipe, DescendingBeggsBrillAndNoFlow) {
  feed(300.0);
  p->L = Value(100.0, "m");
  p->h = Value(-10.0, "m");
  p->calculate(0);
  ASSERT_TRUE(p->errors.value.empty());
  const double lam = lambda(), di = 0.04, At = pi * di * di / 4.0;
  const double v = in->Q("Tphase.vdot").toDouble() / At;
  const double qL = lam * in->Q("Tphase.vdot").toDouble();
  const double rhoL = (in->Q("Tphase.mdot").toDouble() - in->Q("Vphase.mdot").toDouble()) / qL;
  const double sigma = phase(*in, "Lphase").sigma(in->P, in->T).toDouble();
  const double NLv = std::pow(std::pow(qL / At, 4) * rhoL / (g * sigma), 0.25);
  const double Fr = v * v / (g * di);
  // A fall of 10 m over 100 m, the same angle the pipe derives from h / L.
  const double theta = -std::atan(0.1);
  const BeggsBrill::Holdup h = BeggsBrill::holdup(Value(lam), Value(Fr), Value(NLv), Value(theta));
  const double Ci =
      std::max(0.0, (1.0 - lam) * std::log(4.7 * std::pow(NLv, 0.1244) /
                                           (std::pow(lam, 0.3692) * std::pow(Fr, 0.5056))));
  EXPECT_NEAR(h.Ci.toDouble(), Ci, 1e-12);
  EXPECT_NEAR(p->hL.toDouble(), h.hL.toDouble(), 1e-12);
  // The elevation term weighs the pipe's content with its holdup (the slip density).
  const double rhoV = in->Q("Vphase.rho").toDouble(), hL0 = h.hL.toDouble();
  const double rho = rhoL * hL0 + rhoV * (1.0 - hL0);
  EXPECT_NEAR(p->deltaPgravitational.toDouble(), -g * 10.0 * rho, 1e-9 * g * 10.0 * rho);

  // Without flow the two-phase fractions are not formed: holdup and residence time stay.
  const double hL = p->hL.toDouble(), tau = p->tau.toDouble();
  setState(*in, 5e5, 300.0, 0.0, {0.5, 0.5});
  p->calculate(0);
  for (Quantity* q : {&p->v, &p->E, &p->Re, &p->f}) EXPECT_EQ(q->toDouble(), 0.0) << q->tag();
  EXPECT_EQ(p->hL.toDouble(), hL);
  EXPECT_EQ(p->tau.toDouble(), tau);
  // The fractions would be zero over zero without flow, so a NaN reaching the elevation term would
  // show up here.
  EXPECT_TRUE(std::isfinite(p->deltaP.toDouble()));
  EXPECT_EQ(p->deltaPfrictional.toDouble(), 0.0);
}

namespace {

// The Beggs-Brill method worked through by hand from its published equations (Beggs and
// Brill 1973; Brill and Mukherjee, Multiphase Flow in Wells, 1999, ch. 4): flow pattern,
// holdup with its inclination correction, the two-phase friction factor on the no-slip
// mixture, and the elevation term on the slip density rhoL hL + rhoV (1 - hL).
struct ByHand {
  double hL, f, deltaPfrictional, deltaPgravitational;
};

// Takes SI values and runs in the order pattern, holdup, friction, drops, as each step needs the
// one before. lam must lie between 0 and 1, and v, L and sigma must not be zero. Only the
// smooth-to-rough pipe friction factor is borrowed from the library.
ByHand beggsBrillByHand(double lam, double v, double di, double L, double h, double rhoNs,
                        double rhoL, double rhoV, double sigma, double muM, double ed) {
  const double Fr = v * v / (g * di), vSL = lam * v;
  // The same liquid velocity number as in the tests above, with the velocity taken outside the
  // fourth root.
  const double NLv = vSL * std::pow(rhoL / (g * sigma), 0.25);
  const double X = std::log(lam);
  // For lam = 0.1, X = -2.3026 and the exponent is 1.733, which gives L1 = 5.659, the value the
  // flow pattern test expects.
  const double L1 = std::exp(-4.62 - 3.757 * X - 0.481 * X * X - 0.0207 * X * X * X);
  const double L2 = std::exp(1.061 - 4.602 * X - 1.609 * X * X - 0.179 * std::pow(X, 3) +
                             0.000635 * std::pow(X, 5));
  const double theta = std::atan(h / L);
  double a, b, c, Ci;
  if (Fr < L1) {  // segregated
    a = 0.98, b = 0.4846, c = 0.0868;
    Ci = (1 - lam) *
         std::log(0.011 * std::pow(NLv, 3.539) / (std::pow(lam, 3.768) * std::pow(Fr, 1.614)));
  } else if (Fr > L2) {  // distributed
    a = 1.065, b = 0.5824, c = 0.0609;
    // Uphill distributed flow gets no inclination correction, so its holdup stays the horizontal
    // one.
    Ci = 0;
  } else {  // intermittent
    a = 0.845, b = 0.5351, c = 0.0173;
    Ci = (1 - lam) *
         std::log(2.96 * std::pow(lam, 0.305) * std::pow(Fr, 0.0978) / std::pow(NLv, 0.4473));
  }
  // Downhill, one coefficient replaces that of the pattern found above, while a, b and c of the
  // pattern stay in force.
  if (theta < 0)
    Ci = (1 - lam) *
         std::log(4.7 * std::pow(NLv, 0.1244) / (std::pow(lam, 0.3692) * std::pow(Fr, 0.5056)));
  // The horizontal holdup may not fall below the inlet liquid fraction, since the liquid does not
  // outrun the gas in a level pipe.
  const double hL0 = std::max(lam, a * std::pow(lam, b) / std::pow(Fr, c));
  const double s18 = std::sin(1.8 * theta);
  // A negative coefficient counts as 0, and the corrected holdup is kept within 0 and 1. For a
  // rise of 10 m in 100 m the angle term is about 0.1766, so Ci = 1 would raise the holdup by 17.7
  // %.
  const double hL =
      std::clamp(hL0 * (1 + std::max(0.0, Ci) * (s18 - s18 * s18 * s18 / 3)), 0.0, 1.0);
  const double y = lam / (hL * hL), ly = std::log(y);
  // The general form has a denominator that vanishes near y = 1.017, so the open interval from 1
  // to 1.2 uses the logarithm of a straight line instead.
  const double S = (1 < y && y < 1.2)
                       ? std::log(2.2 * y - 1.2)
                       : ly / (-0.0523 + 3.182 * ly - 0.8725 * ly * ly + 0.01853 * std::pow(ly, 4));
  const double fns = frictionFactor(Value(rhoNs * v * di / muM), Value(ed)).toDouble();
  const double f = fns * std::exp(S);
  // Friction takes the no-slip density, elevation the slip density. Using one for both would
  // misstate the column's weight.
  return {hL, f, f * L / di * rhoNs * v * v / 2, g * h * (rhoL * hL + rhoV * (1 - hL))};
}

}  // namespace

// One uphill and one downhill run of 100 m at a rise or fall of 10 m, against the method by
// hand. Here the elevation term is 9654 Pa uphill and -5133 Pa downhill; the no-slip
// density would give 1882 Pa either way, five times too low uphill.
TEST_F(TwoPhasePipe, BeggsBrillUphillAndDownhillByHand) {
  // A tenth of the default flow at the same state keeps the liquid fraction but cuts the Froude
  // number a hundredfold, so the phases slip strongly.
  feed(300.0, 0.001);
  const double lam = lambda(), di = 0.04, At = pi * di * di / 4.0, L = 100.0;
  const double v = in->Q("Tphase.vdot").toDouble() / At;
  const double rhoNs = in->Q("Tphase.rho").toDouble(), rhoV = in->Q("Vphase.rho").toDouble();
  const double qL = lam * in->Q("Tphase.vdot").toDouble();
  const double rhoL = (in->Q("Tphase.mdot").toDouble() - in->Q("Vphase.mdot").toDouble()) / qL;
  const double sigma = phase(*in, "Lphase").sigma(in->P, in->T).toDouble();
  const double muM = (1.0 - lam) * mu(*in, "Vphase") + lam * mu(*in, "Lphase");
  for (double h : {10.0, -10.0}) {
    SCOPED_TRACE(h);
    p->L = Value(L, "m");
    p->h = Value(h, "m");
    p->calculate(0);
    ASSERT_TRUE(p->errors.value.empty()) << p->errors.value.front();
    const ByHand r =
        beggsBrillByHand(lam, v, di, L, h, rhoNs, rhoL, rhoV, sigma, muM, 0.0457e-3 / di);
    EXPECT_NEAR(p->hL.toDouble(), r.hL, 1e-9 * r.hL);
    EXPECT_NEAR(p->f.toDouble(), r.f, 1e-9 * r.f);
    EXPECT_NEAR(p->deltaPfrictional.toDouble(), r.deltaPfrictional, 1e-9 * r.deltaPfrictional);
    EXPECT_NEAR(p->deltaPgravitational.toDouble(), r.deltaPgravitational,
                1e-9 * std::fabs(r.deltaPgravitational));
    // The tolerance scales with the friction drop because that stays positive, while the sum can
    // turn negative downhill.
    EXPECT_NEAR(p->deltaP.toDouble(), r.deltaPfrictional + r.deltaPgravitational,
                1e-9 * r.deltaPfrictional);
    // The holdup exceeds the input liquid fraction: the column weighs more than the no-slip
    // mixture would.
    EXPECT_GT(std::fabs(p->deltaPgravitational.toDouble()), g * std::fabs(h) * rhoNs * 1.5);
  }
}

// Stored after a calculation and restored: the geometry, the model name and the configuration
// the calculation set.
TEST_F(WaterPipe, RestoredWithItsGeometryAndModel) {
  // Set to "PT" so that finding "DH" after the restore proves that the value stored is the one the
  // calculation left.
  p->option = std::string("PT");
  p->L = Value(250.0, "m");
  p->h = Value(3.0, "m");
  p->eps = Value(0.1, "mm");
  p->vhConcentrated = Value(1.5);
  p->tpfm = std::string("homogeneous");
  p->calculate(0);
  MemoryPersistency store;
  const uint32_t id = p->insert(&store);
  // Recreated from the id with empty defaults, so the values checked below do not come from the
  // original's tag or settings. The store is declared before the node and therefore outlives it.
  std::unique_ptr<Node> node(
      NodeFactory().create("Pipe", Defaults(), id, &store, nullptr, nullptr));
  auto* r = dynamic_cast<Pipe*>(node.get());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->option.value, "DH");
  EXPECT_EQ(r->tpfm.value, "homogeneous");
  EXPECT_DOUBLE_EQ(r->L.toDouble(), 250.0);
  EXPECT_DOUBLE_EQ(r->h.toDouble(), 3.0);
  // Entered as 0.1 mm and read back in SI units, 1e-4 m.
  EXPECT_DOUBLE_EQ(r->eps.toDouble(), 1e-4);
  EXPECT_DOUBLE_EQ(r->vhConcentrated.toDouble(), 1.5);
  // The computed drop comes back without another calculate() on the restored pipe.
  EXPECT_DOUBLE_EQ(r->deltaP.toDouble(), p->deltaP.toDouble());
  EXPECT_DOUBLE_EQ(r->theta.toDouble(), p->theta.toDouble());
}
