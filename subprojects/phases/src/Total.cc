/*
 * Hands out the linked stream, or throws in the caller's name while stream_ is null.
 */
#include "orvan/phases/Total.h"

#include "orvan/utility/Error.h"

StreamInterface& Phase::Total::stream(const char* function) const {
  if (stream_ == nullptr) throw ErrorRunTime(function, "total phase not linked to a stream");
  return *stream_;
}
