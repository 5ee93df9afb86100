/*
 * Throws the error for a failed node cast, reporting a null node as "null" without dereferencing
 * it.
 */
#include "orvan/persistency/MyCast.h"

#include "orvan/utility/Error.h"

void throwBadCast(const Node* node, const char* required, const char* function) {
  if (node == nullptr) throw ErrorDynamicCast(function, "null", required, "");
  throw ErrorDynamicCast(function, node->type(), required, node->tag());
}
