#pragma once

#include <string>

// The qualified function name inside a compiler signature text (__PRETTY_FUNCTION__),
// e.g. "virtual void Stream::update()" gives "Stream::update". A null text gives "".
std::string shorten(const char* signature);
