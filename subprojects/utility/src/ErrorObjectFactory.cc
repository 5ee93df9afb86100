/*
 * Words object factory errors, for an unsupported type or with a heading and detail chosen by the
 * caller.
 */
#include "orvan/utility/ErrorObjectFactory.h"

ErrorObjectFactory::ErrorObjectFactory(const char* function, Text type) : Error(function) {
  addLine({"Object factory error: ", "Unsupported type: ", type.view()});
}

ErrorObjectFactory::ErrorObjectFactory(const char* function, Text detail, Text heading)
    : Error(function) {
  addLine({"Object factory error: ", heading.view(), ": ", detail.view()});
}
