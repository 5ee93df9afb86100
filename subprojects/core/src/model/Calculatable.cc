/*
 * Defines the destructor of Calculatable out of line, with default behaviour.
 */
#include "orvan/core/Calculatable.h"

Calculatable::~Calculatable() = default;
