#include "orvan/core/FlowPatternSpiral.h"

// Nine-by-six spiral; its last column triple ends in "^v^", not "^>^" (the library's own layout).
const std::array<std::string, 6> FlowPatternSpiralRight96Pattern = {
    ">v^>v^>v^", "^v^^v^^v^", "^v^^v^^v^", "^v^^v^^v^", "^v^^v^^v^", "^>^^>^^v^",
};
