#include "orvan/utility/Diagnostic.h"

std::int32_t verbosityGlobal = 0;

Diagnostic::~Diagnostic() = default;
