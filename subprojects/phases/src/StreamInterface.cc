#include "StreamInterface.h"

StreamInterface::~StreamInterface() = default;
