#pragma once

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/Icon.h"
#include "orvan/persistency/Persistent.h"
#include "orvan/utility/Diagnostic.h"

class Persistency;

// A persistent tree node owning its children by tag. A tree is numbered in pre-order:
// every subtree owns the ids id_ .. maxId_, so a whole tree is one contiguous block
// in memory and in the store.
class Node : public Persistent, public virtual Diagnostic {
  using Children = std::map<std::string, std::unique_ptr<Node>>;

public:
  // Without a store a new node; with one, the node restores itself and its subtree
  // from the stored row `id` (the Defaults then carry nothing used).
  Node(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
       Persistent* root);
  Node(const Node& other);
  Node(Node&& other);
  ~Node() override;

  const std::string& type() const override { return typeText_; }
  void alloc(uint32_t b) override;
  uint32_t rootId() const override;
  uint32_t range() const override;
  uint32_t getId() override;
  // Stores the subtree as a new block; returns this node's stored id.
  uint32_t insert(Persistency* store) const override;
  // Rewrites the stored subtree under each node's own offset; returns the stored id.
  uint32_t update(Persistency* store) const override;
  // Re-reads the variables of the subtree.
  void restore(Persistency* store) override;
  // Deletes the stored subtree.
  void remove(Persistency* store) const override;
  // Hooks through which objects store and read their variables; nothing here.
  virtual void insertStuff(Persistency* store, int offset) const;
  virtual void updateStuff(Persistency* store, int offset) const;
  virtual std::unique_ptr<Node> clone() const;
  // Copies values into a tree of the same shape, by tag; identities stay.
  virtual Node& operator=(const Node& other);
  virtual Node& operator=(Node&& other);
  virtual std::ostream& printJson(std::ostream& out, int level) const;
  virtual void readVariables(Persistency* store);
  virtual void readParameters(Persistency* store);

  // Stores this node and its subtree with the given offset (stored id = id - offset).
  void insert(Persistency* store, int offset) const;
  // As update(store); each node uses its own offset, the int is not used.
  void update(Persistency* store, int) const;

  // A new child of a registered type, tagged by the Defaults' tag.
  Node* addChild(std::string type, Orvan::Persistency::Defaults defaults);
  // A clone of `node`, keeping its ids.
  Node* addChild(const Node& node);
  // Adopts `node`, keeping its ids; destroyed when its tag is taken.
  Node* addChild(std::unique_ptr<Node> node);
  // Restores the stored child `id` of the given type.
  Node* addChild(std::string type, uint32_t id, Persistency* store);
  // Moves a child to a new tag; refused when another child holds that tag.
  void renameChild(const std::string& oldTag, const std::string& newTag);
  // Detaches a child; its ids stay a gap in this block.
  std::unique_ptr<Node> prune(const std::string& tag);

  bool existsChild(std::string tag) const { return children_.count(tag) != 0; }
  Node* child(const std::string& tag) const;
  // Child tags joined by ":".
  Node* at(const std::string& path);
  const Node* at(const std::string& path) const;
  bool exists(uint32_t id) const;
  Node* search(uint32_t id);
  uint32_t descendants() const;

  class Iterator {
  public:
    Iterator(Node* node, int begin);
    Iterator& operator++() {
      ++it_;
      return *this;
    }
    Node& operator*() const { return *it_->second; }
    Node* operator->() const { return it_->second.get(); }
    bool operator!=(const Iterator& other) const { return it_ != other.it_; }

  private:
    Children::iterator it_;
  };
  class ConstIterator {
  public:
    ConstIterator(const Node* node, int begin);
    ConstIterator& operator++() {
      ++it_;
      return *this;
    }
    const Node& operator*() const { return *it_->second; }
    const Node* operator->() const { return it_->second.get(); }
    bool operator!=(const ConstIterator& other) const { return it_ != other.it_; }

  private:
    Children::const_iterator it_;
  };
  class Range {
  public:
    explicit Range(Node* node) : node_(node) {}
    Iterator begin() const { return Iterator(node_, 1); }
    Iterator end() const { return Iterator(node_, 0); }
    uint32_t size() const { return static_cast<uint32_t>(node_->children_.size()); }

  private:
    Node* node_;
  };
  class ConstRange {
  public:
    explicit ConstRange(const Node* node) : node_(node) {}
    ConstIterator begin() const { return ConstIterator(node_, 1); }
    ConstIterator end() const { return ConstIterator(node_, 0); }
    uint32_t size() const { return static_cast<uint32_t>(node_->children_.size()); }

  private:
    const Node* node_;
  };
  Range children() { return Range(this); }
  ConstRange children() const { return ConstRange(this); }

  Persistent* root() const { return root_; }
  void setRoot(Persistent* root);
  // Moves the subtree's ids up by one; it no longer counts as restored.
  void shift();
  bool isRestored() const { return restored_; }
  // In-memory id minus stored id; set by insert and by restoring.
  int offset() const { return offset_; }
  uint32_t maxId() const { return maxId_; }

  void setIcon(const std::string& name, double width, double height);
  bool hasIcon() const { return icon_ != nullptr; }
  // The own icon, else the one registered for the type.
  const Icon* icon() const;
  std::string iconName(bool raster) const;
  double iconWidth() const;
  double iconHeight() const;

  bool operator==(const Node& other) const;
  bool operator!=(const Node& other) const { return !(*this == other); }

protected:
  // Reads the stored row `storedId` and re-creates the stored children.
  void restoreFrom(Persistency& store, uint32_t storedId);

  uint32_t maxId_;
  Persistent* root_;
  std::string typeText_;
  mutable int offset_ = 0;
  bool restored_ = false;
  std::unique_ptr<Icon> icon_;
  Children children_;
  // One past the last stored id of this node's block, while the tree is restored;
  // children must lie inside it.
  int64_t storedEnd_ = 0;
};

std::ostream& operator<<(std::ostream& out, const Node& node);
