/*
 * Defines the stream interface's destructor out of line, in one place.
 */
#include "orvan/phases/StreamInterface.h"

StreamInterface::~StreamInterface() = default;
