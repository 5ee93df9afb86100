/*
 * Raises the errors for a negative size and a bad index; neither function returns, so callers need
 * no fallback after the call.
 */
#include "orvan/persistency/TypeVector.h"

#include <string>

#include "orvan/utility/Error.h"

void throwNegativeSize(int64_t size) {
  throw ErrorRunTime("TypeVector::TypeVector",
                     "cannot create a vector of negative size " + std::to_string(size));
}

void throwIndexOutOfRange() {
  throw ErrorRunTime("TypeVector::at", "index is outside range: index larger than vector size");
}
