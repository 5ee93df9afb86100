#pragma once
// Numbers without the derivatives an earlier solve left on them, as a new case's numbers are.
// A number is written only in the form of the current derivative context (dense slots or
// sparse pairs): a Newton solve reads a number that none of its evaluations writes (the
// composition an outlet without flow keeps, the set-points of a unit fed nothing, an input
// set by hand after a solve wrote it) with whatever derivatives it holds, and those an
// earlier solve left lie in directions that now belong to other unknowns.
#include "orvan/value/ValueFwd.h"

class Node;

namespace numbersasnew {

// v without derivatives in either form. Inside a derivative context an unknown of the solve
// being evaluated keeps its seed.
void dropDerivatives(Value& v);

// The same for every number of the node: its quantities, its vectors and matrices of
// quantities, a stream's flash temperature, pressure and set-points (outside any context
// only), the streams a unit holds outside the tree and, with children, everything inside the
// node.
void dropDerivatives(Node& node, bool withChildren = true);

}  // namespace numbersasnew
