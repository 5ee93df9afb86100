#pragma once

#include <cstdint>
#include <string>

#include "orvan/persistency/Item.h"

class Persistency;

// An Item with the identity storage needs: an in-memory id, a random UUID and
// creation and update times. Constructed without a parent, it is its own parent.
class Persistent : public Item {
public:
  Persistent(const std::string& tag, const std::string& description, Persistent* parent,
             uint32_t id);
  // Copies and moves carry no UUID: theirs is empty.
  Persistent(const Persistent& other);
  Persistent(Persistent&& other) noexcept;
  Persistent& operator=(const Persistent& other);
  Persistent& operator=(Persistent&& other) noexcept;
  ~Persistent() override {}

  virtual void alloc(uint32_t b) = 0;
  virtual uint32_t rootId() const = 0;
  virtual uint32_t range() const = 0;
  virtual uint32_t getId() = 0;
  virtual uint32_t insert(Persistency* store) const = 0;
  virtual uint32_t update(Persistency* store) const = 0;
  virtual void restore(Persistency* store) = 0;
  virtual void remove(Persistency* store) const = 0;

  uint32_t id() const { return id_; }
  // The parent's id; the own id for a root or an element without parent.
  uint32_t parentId() const;
  std::string uuid() const { return uuid_; }
  double created_at() const { return created_at_; }
  double updated_at() const { return updated_at_; }
  void updated_at(double time) const { updated_at_ = time; }

  // A new random version-4 UUID, lower-case 8-4-4-4-12 text.
  static std::string newUuid();

protected:
  uint32_t id_;
  std::string uuid_;
  double created_at_;
  mutable double updated_at_;
};
