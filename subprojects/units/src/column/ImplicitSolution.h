#pragma once
// The derivatives of a small system solved apart from the calculation around it.
//
// A unit that solves equations of its own on plain numbers (a flash of a stream it holds,
// a hydraulic limit) inside a sheet's Newton evaluation gets an answer x without the
// derivatives of what the equations were given. Evaluated with the derivatives of the
// context around it, the residuals r(x, p) at the solution are 0 in value and dr/dp in
// their derivatives, and the solution's derivatives are dx/dp = -(dr/dx)^-1 dr/dp, the
// implicit function's. dr/dx is taken by seeding the unknowns in directions after those
// of the context around, so that the given values' own derivatives do not count as slopes
// in the unknowns.
#include <functional>
#include <vector>

#include "orvan/value/Value.h"

namespace htuntu {

// The residuals at the unknowns given (with whatever derivatives they carry), written
// into the vector, one per unknown.
using Residuals = std::function<void(const std::vector<Active>&, std::vector<Value>&)>;

// The solution x (plain numbers, r(x) about 0) with the derivatives of the context around;
// empty where no context is active, or where dr/dx is singular or not finite.
std::vector<Active> implicitSolution(const std::vector<double>& x, const Residuals& residuals);

}  // namespace htuntu
