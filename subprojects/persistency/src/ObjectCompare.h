#pragma once

#include <map>
#include <string>

// Equality of two variable maps of one kind: the same tags, and under each tag variables
// with equal item parts and equal values. Instantiated for the seven variable kinds.
template <class T>
bool compare(const std::map<std::string, T*>& a, const std::map<std::string, T*>& b);
