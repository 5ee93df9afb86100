#include "orvan/core/FlowPatternSpiral.h"

// Six-by-six spiral: three columns up, down, up, twice over (the library's own layout).
const std::array<std::string, 6> FlowPatternSpiralRight66Pattern = {
    ">v^>v^", "^v^^v^", "^v^^v^", "^v^^v^", "^v^^v^", "^>^^>^",
};
