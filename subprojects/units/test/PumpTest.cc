// The pump and the electrical drive it shares with the compressor: the current at the
// defaults and at a stated supply, the hydraulic, shaft and electrical powers of liquid
// water worked out here, the compression ratio over the lowest inlet, the energy balance,
// the flags, the empty and unconnected inlets, and the zero supply.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "orvan/persistency/NodeFactory.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/units/Pump.h"
#include "orvan/units/testing/RoutingStreams.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

std::unique_ptr<Pump> pump() {
  std::unique_ptr<Node> node(
      NodeFactory().create("Pump", Defaults("PU", "pump"), 0, nullptr, nullptr, nullptr));
  return std::unique_ptr<Pump>(dynamic_cast<Pump*>(node.release()));
}

const std::vector<double> water = {0.0, 0.0, 1.0, 0.0, 0.0};
constexpr double Mwater = 18.01528;  // kg/kmol

class PumpWater : public testrouting::WithKernelComponents {
protected:
  void SetUp() override {
    WithKernelComponents::SetUp();
    p = pump();
    ASSERT_NE(p, nullptr);
    in = stream("IN", "StreamIdealLiquidVapor");
    out = stream("OUT", "StreamIdealLiquidVapor");
  }
  void TearDown() override {
    p.reset();
    in.reset();
    out.reset();
    WithKernelComponents::TearDown();
  }
  std::unique_ptr<Pump> p;
  std::unique_ptr<Stream> in, out;
};

}  // namespace

// I = P / (sqrt(3) U cos phi): 1 W at 380 V and 0.9, then 10 kW at 400 V and 0.85.
TEST_F(PumpWater, ElectricalCurrent) {
  EXPECT_DOUBLE_EQ(p->cosphi.toDouble(), 0.9);
  EXPECT_DOUBLE_EQ(p->We.toDouble(), 1.0);
  EXPECT_DOUBLE_EQ(p->V.toDouble(), 380.0);
  EXPECT_DOUBLE_EQ(p->i.toDouble(), 0.0);
  EXPECT_TRUE(p->cosphi.input() && p->V.input() && p->i.output());
  p->calculateElectricalConsumption(0);
  EXPECT_NEAR(p->i.toDouble(), 1.0 / (380.0 * 0.9 * std::sqrt(3.0)), 1e-12);
  EXPECT_NEAR(p->i.toDouble(), 0.0016882, 1e-7);
  EXPECT_EQ(p->i.getUnit(), Value(1.0, "A").getUnit());

  p->We = Value(10000.0, "W");
  p->V = Value(400.0, "V");
  p->cosphi = Value(0.85);
  for (int level : {0, 1, 7}) {
    p->calculateElectricalConsumption(level);
    EXPECT_NEAR(p->i.toDouble(), 16.98, 0.005);
  }

  // No supply: the current is kept and the unit says why.
  p->cosphi = Value(0.0);
  p->calculateElectricalConsumption(0);
  EXPECT_NEAR(p->i.toDouble(), 16.98, 0.005);
  ASSERT_FALSE(p->errors.value.empty());
  EXPECT_NE(p->errors.value.back().find("cosphi"), std::string::npos);
}

// Water at 5 bar and 300 K, 5 kg/s, dropped by 2 bar ("DT"): Wf = deltaP mdot / rho with
// the outlet's liquid density, Wm = Wf / 0.9, We = Wm / 0.9, on the first calculation.
TEST_F(PumpWater, PowersOfLiquidWater) {
  EXPECT_EQ(p->type(), "Pump");
  setState(*in, 5e5, 300.0, 5.0 / Mwater, water);
  connect(*p, *in, "in1");
  connect(*p, *out, "out1");
  p->option = std::string("DT");
  p->deltaP = Value(2e5, "Pa");
  p->T = Value(300.0, "K");
  p->calculate(0);
  ASSERT_TRUE(p->errors.value.empty()) << p->errors.value.front();
  const double mdot = total(*in).mdot.toDouble();
  EXPECT_NEAR(mdot, 5.0, 1e-4);
  EXPECT_NEAR(out->P.toDouble(), 3e5, 1e-6);
  const double rho = total(*out).rho.toDouble();
  EXPECT_GT(rho, 900.0);  // a liquid
  EXPECT_LT(rho, 1100.0);
  EXPECT_NEAR(p->rho.toDouble(), rho, 1e-9);
  const double Wf = 2e5 * mdot / rho;  // about 1000 W
  EXPECT_NEAR(p->Wf.toDouble(), Wf, 1e-6 * Wf);
  EXPECT_NEAR(p->Wm.toDouble(), Wf / 0.9, 1e-6 * Wf);
  EXPECT_NEAR(p->We.toDouble(), Wf / 0.81, 1e-6 * Wf);
  EXPECT_NEAR(p->i.toDouble(), Wf / 0.81 / (std::sqrt(3.0) * 380.0 * 0.9), 1e-6);
  // The round figures of 1000 kg/m3: 1000, 1111.1 and 1234.6 W, within the 0.5 % by which
  // the liquid's density differs from it.
  EXPECT_NEAR(p->Wf.toDouble(), 1000.0, 5.0);
  EXPECT_NEAR(p->Wm.toDouble(), 1111.1, 5.6);
  EXPECT_NEAR(p->We.toDouble(), 1234.6, 6.2);
  EXPECT_NEAR(p->cr.toDouble(), 0.6, 1e-12);
  // The energy balance is the drum's duty, not a power of the drive.
  EXPECT_DOUBLE_EQ(p->energyBalance().toDouble(), p->duty.toDouble());
  EXPECT_TRUE(p->etaM.input() && p->etaE.input());
  EXPECT_TRUE(p->rho.output() && p->Wf.output() && p->Wm.output() && p->We.output());
  EXPECT_FALSE(p->We.input());

  // Efficiencies of 1: every power is the fluid power.
  p->etaM = Value(1.0);
  p->etaE = Value(1.0);
  p->calculate(0);
  EXPECT_NEAR(p->Wm.toDouble(), p->Wf.toDouble(), 1e-9);
  EXPECT_NEAR(p->We.toDouble(), p->Wf.toDouble(), 1e-9);
}

// Two flowing inlets at 1 and 1.5 bar raised to 5 bar: "cr" refers to the lower, 5.
TEST_F(PumpWater, CompressionRatioOverLowestInlet) {
  auto in2 = stream("IN2", "StreamIdealLiquidVapor");
  setState(*in, 1e5, 300.0, 0.1, water);
  setState(*in2, 1.5e5, 300.0, 0.1, water);
  connect(*p, *in, "in1");
  connect(*p, *in2, "in2");
  connect(*p, *out, "out1");
  p->P = Value(5e5, "Pa");
  p->T = Value(300.0, "K");
  p->calculate(0);
  ASSERT_TRUE(p->errors.value.empty()) << p->errors.value.front();
  EXPECT_NEAR(p->cr.toDouble(), 5.0, 1e-12);
  EXPECT_NEAR(p->deltaP.toDouble(), -4e5, 1e-6);
  p.reset();
}

// Without flow every power and the current are 0, not 0/0; without an inlet the drum's
// error stands and the powers are untouched.
TEST_F(PumpWater, EmptyAndUnconnectedInlet) {
  auto lone = pump();
  lone->calculate(0);
  ASSERT_FALSE(lone->errors.value.empty());
  EXPECT_EQ(lone->errors.value.front(), "no inlet connected, nothing to do");
  EXPECT_DOUBLE_EQ(lone->Wf.toDouble(), 0.0);
  EXPECT_DOUBLE_EQ(lone->We.toDouble(), 1.0);

  setState(*in, 5e5, 300.0, 0.0, water);
  connect(*p, *in, "in1");
  connect(*p, *out, "out1");
  p->calculate(0);
  EXPECT_TRUE(p->errors.value.empty());
  for (const Quantity* q : {&p->Wf, &p->Wm, &p->We, &p->i}) {
    EXPECT_TRUE(std::isfinite(q->toDouble()));
    EXPECT_DOUBLE_EQ(q->toDouble(), 0.0);
  }
  EXPECT_NEAR(p->deltaPMax.toDouble(), 101325.0, 1e-9);
}
