#pragma once
// What the water-steam stream's tests share: a fresh stream over water alone, fed at (P, T0),
// and the fixture that makes water the only component.
#include <gtest/gtest.h>

#include <memory>

#include "KernelGas.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/streams/StreamIapwsLiquidVapor.h"

namespace iapwstesting {

inline std::unique_ptr<StreamIapwsLiquidVapor> water(double P, double T0) {
  std::unique_ptr<Node> node(NodeFactory().create("StreamIapwsLiquidVapor",
                                                  Orvan::Persistency::Defaults("W", "water"), 0,
                                                  nullptr, nullptr, nullptr));
  std::unique_ptr<StreamIapwsLiquidVapor> s(dynamic_cast<StreamIapwsLiquidVapor*>(node.release()));
  if (s) teststreams::setFeed(*s, P, T0, 0.001, {1.0});
  return s;
}

class WaterOnly : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new purecomps::water("H2O"));
  }
  void TearDown() override { components.clear(); }
};

}  // namespace iapwstesting
