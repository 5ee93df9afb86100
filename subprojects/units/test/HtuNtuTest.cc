#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/units/HtuNtu.h"
#include "orvan/units/testing/RoutingStreams.h"
#include "orvan/utility/testing/ErrorOf.h"

using Orvan::Persistency::Defaults;
using testrouting::connect;
using testrouting::setState;
using testrouting::stream;
using testrouting::total;

namespace {

std::unique_ptr<HtuNtu> column() {
  std::unique_ptr<Node> node(
      NodeFactory().create("HtuNtu", Defaults("C", "column"), 0, nullptr, nullptr, nullptr));
  return std::unique_ptr<HtuNtu>(dynamic_cast<HtuNtu*>(node.release()));
}

class Absorber : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::N2("N2", true));
    components.addcomp(new purecomps::water("H2O"));
    components.addcomp(new purecomps::CO2("CO2", true));
    gas = stream("GAS", "StreamIdealLiquidVapor");
    liquid = stream("LIQ", "StreamIdealLiquidVapor");
    vapour = stream("VAP", "StreamIdealLiquidVapor");
    bottom = stream("BOT", "StreamIdealLiquidVapor");
    setState(*gas, 10e5, 303.15, 0.01, {0.85, 0.0, 0.15});
    setState(*liquid, 10e5, 298.15, 0.5, {0.0, 1.0, 0.0});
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
    components.clear();
  }
  std::unique_ptr<Stream> gas, liquid, vapour, bottom;
  std::unique_ptr<HtuNtu> c;
};

}  // namespace

TEST_F(Absorber, Explore) {
  c->D = Value(0.3, "m");
  c->H = Value(5.0, "m");
  c->calculate(0);
  for (auto& e : c->errors.value) std::cout << "E " << e << "\n";
  for (auto& e : c->warnings.value) std::cout << "W " << e << "\n";
  for (const char* t : {"T", "P", "V", "L", "rhov", "rhol", "muv", "mul", "uV", "uL", "hL", "uVS",
                        "uVFl", "hLFl", "fractfloodV", "fractloadV", "ae", "deltaP", "duty", "psiS",
                        "psiFl", "uVzero"})
    std::cout << t << " = " << c->Q(t).toDouble() << "\n";
  for (int i = 0; i < 3; ++i)
    std::cout << i << " split " << c->outSplit[0][i].toDouble() << " " << c->outSplit[1][i].toDouble()
              << " KVL " << c->KVL[i].toDouble() << "\n";
  std::cout << "bottom P " << bottom->P.toDouble() << " T " << bottom->T.toDouble() << "\n";
  std::cout << "vap T " << vapour->T.toDouble() << " calc " << c->nCalculations.value << "\n";
}
