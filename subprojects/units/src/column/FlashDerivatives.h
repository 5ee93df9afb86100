#pragma once
// A flash a unit solves on a stream of its own, with the derivatives of its answer.
//
// Inside a sheet's Newton evaluation the stream's own solve works apart from the context
// around it: it holds its specification as plain numbers and leaves its unknowns without
// the derivatives of what it was given (pressure, temperature or enthalpy, composition).
// The implicit function's derivatives of its answer (ImplicitSolution.h) are written into
// its unknowns and the stream's state is derived from them once more, so that everything a
// unit reads from the stream carries them too. The numbers stay those of the solve.
#include "orvan/utility/Enumerations.h"

class Stream;

namespace htuntu {

// s.setFlash(mode), s.calculate(0), then, where a context of derivatives is active, the
// derivatives of the answer: PT and PH flashes. Where the flash's Jacobian in its own
// unknowns is singular or not finite its unknowns keep the plain answer.
void flashFollowing(Stream& s, Orvan::Utility::FlashMode mode);

}  // namespace htuntu
