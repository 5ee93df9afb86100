#pragma once
// One rule for a state that an enclosing solve (a drum's own Newton solve, a flowsheet's)
// moved past the bounds a stream's own flash keeps its temperature and pressure within.
// Whether a flash found its state is the stream's own verdict, `outcome()`.
#include <string>

class Stream;

namespace outletbounds {

// Empty where the stream's flash temperature and pressure lie within [Tmin, Tmax] and
// [Pmin, Pmax]. Otherwise the stream's own flash judges the state from there: it clips it
// to the bound and refuses it unless its residuals meet their tolerance at the bound; the
// refusal, in the stream's own words, is returned (empty when the bound is a state).
std::string refusedBeyondBounds(Stream& s);

}  // namespace outletbounds
