#pragma once
// The phase of a two-phase stream that a state does not hold (fraction 0). Away from
// saturation it has no state of its own at the stream's P and T (a metastable root, or none
// beyond its spinodal): its properties read zero, with the zero density as the mark, never
// a placeholder or an earlier state's numbers. Where the vapour fraction is specified (PA,
// SA) at 0 or 1 it is about to form: its saturated state, which the flash solved for, is
// its properties. A phase stored with the mark starts its density unknown on its own branch
// when restored, not from the zero.
#include <string>

#include "orvan/value/ValueFwd.h"

namespace Phase {
class Generic;
class MassMolarProperties;
}  // namespace Phase

namespace absentphase {

// Zero, not NaN, so that sums, reports and stored files still read numbers: a phase that
// holds nothing reads the same after mixing.
void clearProperties(Phase::MassMolarProperties& phase);

// Clears the properties of the phase where its fraction is not positive.
void clearIfAbsent(Phase::Generic& phase);

// The properties of the incipient phase at (P, T) where its fraction is not positive; the
// model's refusal in its own words, else empty.
std::string incipientProperties(Phase::Generic& phase, const Value& P, const Value& T);

// Where the phase's model has a density unknown and the stored density is the mark (zero),
// the unknown starts on the phase's own branch at (P, T) and its stored composition. Where
// P or T is no state, it stays: the flash records that itself.
void startDensity(Phase::Generic& phase, const Value& P, const Value& T);

}  // namespace absentphase
