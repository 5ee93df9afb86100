#pragma once
// The warning of a stream with one fluid phase whose equation-of-state density ended on the
// substitute pressure: no root of the phase's type exists at the stream's P and T, and the
// state solved is the substitute's, right by its own rows but not the equation's. The
// streams with and without an inert solid say it alike.
#include <string>

#include "orvan/value/ValueFwd.h"

namespace Phase {
class Generic;
}

// Empty where the phase has no equation of state, carries no more than minFlow, or its
// density is a root of its own equation at (P, T); else the phase's tag and why not. x of
// the phase sums to sumx.
std::string substituteWarning(Phase::Generic& phase, const Value& P, const Value& T,
                              const Value& sumx, double minFlow);
