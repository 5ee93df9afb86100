#pragma once

#include <string>
#include <typeinfo>

#include "orvan/persistency/Node.h"

[[noreturn]] void throwBadCast(const Node* node, const char* required, const char* function);

// The node as the model class T (a pointer type), or ErrorDynamicCast naming the node's
// type and tag when it is of another class. A null node fails the same way.
template <class T>
T my_cast(Node* node, const char* function) {
  T result = dynamic_cast<T>(node);
  if (result == nullptr) throwBadCast(node, typeid(T).name(), function);
  return result;
}

template <class T>
T my_cast_const(const Node* node, const std::string& function) {
  T result = dynamic_cast<T>(node);
  if (result == nullptr) throwBadCast(node, typeid(T).name(), function.c_str());
  return result;
}
