/*
 * Defines the destructor out of line, giving the class one home unit.
 */
#include "Calculatable.h"

Calculatable::~Calculatable() = default;
