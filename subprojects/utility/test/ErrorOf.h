#pragma once
// Moved to the testing target orvan_utility_testing; kept for includes not yet changed.
#include "include/orvan/utility/testing/ErrorOf.h"
