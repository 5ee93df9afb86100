#pragma once

#include <array>
#include <string>

#include "orvan/core/FlowPatternAscii.h"

// Row texts of the two spiral patterns; built at load time.
extern const std::array<std::string, 6> FlowPatternSpiralRight66Pattern;
extern const std::array<std::string, 6> FlowPatternSpiralRight96Pattern;

// Flow snakes up and down the columns, left to right.
class FlowPatternSpiralRight66 : public FlowPatternAscii<6, 6> {
public:
  FlowPatternSpiralRight66();
};

class FlowPatternSpiralRight96 : public FlowPatternAscii<9, 6> {
public:
  FlowPatternSpiralRight96();
};
