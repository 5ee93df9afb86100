#pragma once
// Forward declaration of Value for headers that only name it.
template <class valuetype> class GenericActive;
template <class valuetype> class GenericValue;
using Value = GenericValue<GenericActive<double>>;
