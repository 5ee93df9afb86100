#pragma once

#include "orvan/utility/Error.h"

// A type the registry cannot create or register.
class ErrorObjectFactory : public Error {
public:
  ErrorObjectFactory(const char* function, Text type);
  ErrorObjectFactory(const char* function, Text detail, Text heading);
};
