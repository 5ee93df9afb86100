#pragma once
// What the two solid kinds share beyond their bases.
#include "orvan/value/Value.h"

namespace solidkinds {
// The distribution ratio of a component that never evaporates: small enough to keep it
// out of every vapour, large enough for the logarithm the ideal model takes of it.
inline Value tinyKvli() { return Value(1e-20); }
}  // namespace solidkinds
