#pragma once

#include "orvan/utility/Error.h"

// A port or vertex of a flowsheet graph that cannot be connected as asked.
class ErrorConnectivity : public Error {
public:
  ErrorConnectivity(const char* function, Text vertex, Text text);
  ErrorConnectivity(const char* function, Text vertex, Text type, Text port);
};
