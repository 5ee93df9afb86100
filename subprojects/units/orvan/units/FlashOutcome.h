#pragma once
// How units and flowsheets read a stream flash they did not run themselves: one judge of
// whether the flash found its state, and one rule for a state that an enclosing solve (a
// drum's own Newton solve, a flowsheet's) moved past the bounds a stream's own flash keeps
// its temperature and pressure within.
#include <string>

class Stream;

namespace flashoutcome {

// Whether the stream's own flash, just solved with this code, found its state: the code,
// the residuals and the refusals it records (a bound it was clipped to, a specification
// met twice) all agree.
bool flashed(Stream& s, int code);

// Empty where the stream's flash temperature and pressure lie within [Tmin, Tmax] and
// [Pmin, Pmax]. Otherwise the stream's own flash judges the state from there: it clips it
// to the bound and refuses it unless its residuals meet their tolerance at the bound; the
// refusal, in the stream's own words, is returned (empty when the bound is a state).
std::string refusedBeyondBounds(Stream& s);

}  // namespace flashoutcome
