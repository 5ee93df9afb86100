#pragma once

#include <string>

class Persistent;

// A named element: tag, description and the persistent object it belongs to (not
// owned; null for a variable not yet registered; a tree root is its own parent).
class Item {
public:
  // The tag is checked with the strict rule (no "." or ":"), the description with the
  // description rule; ErrorInvalidCharacter on a bad text.
  Item(const std::string& tag, const std::string& description, Persistent* parent);
  Item(const Item& other);  // the copy has no parent
  Item(Item&& other) noexcept;
  Item& operator=(const Item& other);  // keeps this item's parent
  Item& operator=(Item&& other) noexcept;
  virtual ~Item() {}

  virtual const std::string& type() const = 0;

  const std::string& tag() const { return tag_; }
  const std::string& description() const { return description_; }
  // Tags from the root down, joined by separator_.
  std::string fullTag() const;
  // The lenient rule: "." and ":" are admitted here.
  void setTag(const std::string& tag);
  void setDescription(const std::string& description);
  void setWideTag(const std::wstring& tag);
  void setWideDescription(const std::wstring& description);

  Persistent* parent() const { return parent_; }
  void setParent(Persistent* parent) { parent_ = parent; }

  bool operator==(const Item& other) const;
  bool operator!=(const Item& other) const { return !(*this == other); }

  static const char separator_;

protected:
  // Whether the parent pointer designates this very item (a root).
  bool ownParent() const;

  std::string tag_;
  std::string description_;
  Persistent* parent_;
};
