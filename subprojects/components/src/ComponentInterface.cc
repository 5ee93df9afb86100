/*
 * Gives the component interface its destructor, defined out of line here.
 */
#include "orvan/components/ComponentInterface.h"

ComponentInterface::~ComponentInterface() = default;
