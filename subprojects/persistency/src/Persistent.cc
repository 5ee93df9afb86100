/*
 * Builds, copies and moves the elements of a tree in which a root is its own parent. The
 * constructors and assignments restore that rule for this object when the source reports itself as
 * a root, so a root made from another one does not point back at it. Moves also clear the source's
 * id and parent link.
 */
#include "orvan/persistency/Persistent.h"

#include <ctime>
#include <utility>

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid_io.hpp>

namespace {
double now() { return static_cast<double>(std::time(nullptr)); }
}  // namespace

std::string Persistent::newUuid() {
  // A fresh generator for every element; it draws from the operating system's random
  // source (getrandom), so no generator state is shared or needs seeding here.
  boost::uuids::random_generator generator;
  return boost::uuids::to_string(generator());
}

Persistent::Persistent(const std::string& tag, const std::string& description, Persistent* parent,
                       uint32_t id)
    : Item(tag, description, parent),
      id_(id),
      uuid_(newUuid()),
      created_at_(now()),
      updated_at_(0.0) {
  // Without a given parent the element becomes a root, so parent_ is not null after this
  // constructor.
  if (parent_ == nullptr) parent_ = this;
}

Persistent::Persistent(const Persistent& other)
    : Item(other), id_(other.id_), created_at_(now()), updated_at_(0.0) {
  if (other.ownParent()) parent_ = this;
}

Persistent::Persistent(Persistent&& other) noexcept
    : Item(std::move(other)),
      id_(other.id_),
      created_at_(other.created_at_),
      updated_at_(other.updated_at_) {
  if (other.ownParent()) parent_ = this;
  other.id_ = 0;
  other.parent_ = nullptr;
  other.created_at_ = 0.0;
  other.updated_at_ = 0.0;
}

Persistent& Persistent::operator=(const Persistent& other) {
  if (other.ownParent()) parent_ = this;
  return *this;
}

Persistent& Persistent::operator=(Persistent&& other) noexcept {
  if (this == &other) return *this;
  // Read before the base assignment gets other as an rvalue, so the answer describes the source as
  // it was.
  const bool root = other.ownParent();
  Item::operator=(std::move(other));
  if (root) parent_ = this;
  other.id_ = 0;
  other.parent_ = nullptr;
  return *this;
}

// A null parent_, as a move leaves behind, is handled like a root: the moved-from object answers
// with its own id, 0.
uint32_t Persistent::parentId() const {
  if (parent_ == nullptr || ownParent()) return id_;
  return parent_->id();
}
