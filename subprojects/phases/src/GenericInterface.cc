#include "GenericInterface.h"

Phase::GenericInterface::~GenericInterface() = default;
