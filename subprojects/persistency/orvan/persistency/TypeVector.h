#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "orvan/persistency/Type.h"

// Out of line, so the template carries no error headers.
[[noreturn]] void throwNegativeSize(int64_t size);
[[noreturn]] void throwIndexOutOfRange();

// A named vector variable. Negative sizes are refused with an Error.
template <class T>
class TypeVector : public Type<std::vector<T>> {
public:
  TypeVector(const std::string& tag, const std::string& description, int64_t size, const T& value,
             Persistent* parent)
      : Type<std::vector<T>>(tag, description, std::vector<T>(checkedSize(size), value), parent) {}

  // Moves leave the source without parent and without elements.
  TypeVector(TypeVector&& other) noexcept : Type<std::vector<T>>(std::move(other)) {
    other.value.clear();
    other.setParent(nullptr);
  }
  TypeVector(const TypeVector& other) = default;
  TypeVector& operator=(const TypeVector& other) = default;
  TypeVector& operator=(TypeVector&& other) noexcept {
    if (this == &other) return *this;
    Item::operator=(std::move(other));
    this->value = std::move(other.value);
    other.value.clear();
    other.setParent(nullptr);
    return *this;
  }

  // "[", the elements each in double quotes separated by ", ", "]".
  std::ostream& print(std::ostream& out) const override {
    out << "[";
    for (size_t i = 0; i < this->value.size(); ++i) {
      if (i) out << ", ";
      out << '"';
      if constexpr (requires(const T& x) { x.print_(out); })
        this->value[i].print_(out);  // the printed form of a Value
      else
        out << this->value[i];
      out << '"';
    }
    return out << "]";
  }

  // New elements are value-initialised: 0, empty texts, default Values.
  virtual void resize(size_t n) { this->value.resize(n); }

  // Element i; ErrorRunTime "TypeVector::at" outside the vector.
  const T& at(int64_t i) const {
    if (i < 0 || static_cast<uint64_t>(i) >= this->value.size()) throwIndexOutOfRange();
    return this->value[static_cast<size_t>(i)];
  }
  T& at(int64_t i) { return const_cast<T&>(static_cast<const TypeVector&>(*this).at(i)); }

  size_t size() const { return this->value.size(); }

protected:
  static size_t checkedSize(int64_t size) {
    if (size < 0) throwNegativeSize(size);
    return static_cast<size_t>(size);
  }
};
