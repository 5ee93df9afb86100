#pragma once

#include "orvan/utility/Error.h"

// Bounds that a scaling mode cannot work with.
class ErrorScaler : public Error {
public:
    ErrorScaler(const char* function, Text detail);
};
