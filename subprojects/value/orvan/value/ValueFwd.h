#pragma once
// The declaration of Value for headers that only name it (references, pointers, return
// types of declared functions); the definition is in Value.h.
template <class valuetype>
class GenericActive;
template <class valuetype>
class GenericValue;
using Value = GenericValue<GenericActive<double>>;
