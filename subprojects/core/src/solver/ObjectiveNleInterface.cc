/*
 * Gives the objective interface its destructor, defaulted outside the class body.
 */
#include "orvan/core/ObjectiveNleInterface.h"

ObjectiveNleInterface::~ObjectiveNleInterface() = default;
