#pragma once

#include "orvan/utility/Error.h"

// A path, child or option of a model that does not exist.
class ErrorBrowsing : public Error {
public:
  ErrorBrowsing(const char* function, Text model, Text type, Text object);
  // number is accepted for the callers' convenience and takes no part in the message.
  ErrorBrowsing(const char* function, Text model, Text type, Text item, int number);
  ErrorBrowsing(const char* function, Text model, Text type, Text string, Text option);
};
