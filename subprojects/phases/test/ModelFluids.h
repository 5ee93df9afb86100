#pragma once
// Two fluids of the components' test bank, ethanol (0) and water (1), in the global list
// for the duration of a test: enough for phases whose properties come from the models.
#include <gtest/gtest.h>

#include "../../components/test/TestFluids.h"
#include "orvan/components/ListComponents.h"

namespace testmodels {

class WithFluids : public testing::Test {
protected:
  void SetUp() override {
    components.clear();
    components.addcomp(new testfluids::ethanol("ethanol"));
    components.addcomp(testfluids::water("water").release());
  }
  void TearDown() override { components.clear(); }
};

}  // namespace testmodels
