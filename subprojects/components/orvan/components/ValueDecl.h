#pragma once
// Moved to value as ValueFwd.h; kept for includes not yet changed.
#include "orvan/value/ValueFwd.h"
