#pragma once
// Moved to the testing target orvan_units_testing; kept for includes not yet changed.
#include "orvan/units/testing/RoutingStreams.h"
