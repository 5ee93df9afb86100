/*
 * Defines the destructor through which Phase::Generic destroys its owned model.
 */
#include "orvan/phases/GenericInterface.h"

Phase::GenericInterface::~GenericInterface() = default;
