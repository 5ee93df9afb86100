/*
 * Small helpers for the routes: full-precision text of a Value, and a precondition check that
 * throws with the caller's signature.
 */
#include "orvan/components/RouteSupport.h"

#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"

std::string fullText(const Value& v) { return v.value().printFull(); }

void requirePositive(double x, const char* signature, const char* condition) {
  if (!(x > 0.0))  // NaN is refused too
    throw ErrorRunTime(signature, std::string("precondition violated: ") + condition);
}
