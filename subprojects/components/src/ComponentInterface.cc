#include "ComponentInterface.h"

ComponentInterface::~ComponentInterface() = default;
