#pragma once

#include <map>
#include <vector>

#include "orvan/utility/Error.h"

// Creator of a new T (owned by the caller), returned as the result type B.
template <typename B, typename T>
B createObject() {
  return new T;
}

template <typename Signature, typename Key>
class ObjectFactory0;

// A registry of argument-free creators by name.
template <typename B, typename U>
class ObjectFactory0<B(), U> {
public:
  using Creator = B (*)();

  // Enters T's creator under name; a name registered twice is refused, since the second
  // class would silently shadow the first.
  template <typename T>
  bool Register(const U& name) {
    if (creators_.count(name)) throw ErrorObjectFactory(__PRETTY_FUNCTION__, name);
    creators_.emplace(name, &createObject<B, T>);
    return true;
  }

  // A new object of the class registered under name, owned by the caller.
  B create(const U& name) const {
    auto it = creators_.find(name);
    if (it == creators_.end()) throw ErrorObjectFactory(__PRETTY_FUNCTION__, name);
    return it->second();
  }

  bool registered(const U& name) const { return creators_.count(name) != 0; }
  std::size_t size() const { return creators_.size(); }

  std::vector<U> names() const {
    std::vector<U> result;
    result.reserve(creators_.size());
    for (const auto& entry : creators_) result.push_back(entry.first);
    return result;
  }

private:
  std::map<U, Creator> creators_;
};
