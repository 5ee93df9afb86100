#pragma once
// Two fluids of the components' test bank, ethanol (0) and water (1), in the global list
// for the duration of a test: enough for phases whose properties come from the models.
#include <gtest/gtest.h>

#include "orvan/components/ListComponents.h"
#include "orvan/components/testing/ScopedComponents.h"
#include "orvan/components/testing/TestFluids.h"

namespace testmodels {

class WithFluids : public testing::Test {
protected:
  orvantesting::ScopedComponents scoped_{new testfluids::ethanol("ethanol"),
                                         testfluids::water("water").release()};
};

}  // namespace testmodels
