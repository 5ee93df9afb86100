/*
 * Defines the interface's destructor out of line, in this one unit.
 */
#include "ObjectiveNleInterface.h"

ObjectiveNleInterface::~ObjectiveNleInterface() = default;
