/*
 * Keeps a tree in which a node owns its children, keyed by tag, and covers a block of ids: its own
 * id_ comes first, maxId_ ends the block, and the children's blocks lie inside. A new id comes
 * from getId(), which widens the block and passes the growth up through alloc(), while shift()
 * moves later siblings along. Children point back through parent_ and root_, so adopting and
 * assigning them both set these two again. Lookup by id uses the blocks to skip whole subtrees,
 * whereas lookup by path follows the tags.
 */
#include "orvan/persistency/Node.h"

#include <ostream>
#include <utility>

#include "orvan/persistency/NodeFactory.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/JsonString.h"

using Orvan::Persistency::Defaults;

namespace {
const uint32_t noId = 4294967295u;  // provisional id of a node being restored
}

// With a store, id names the stored node to read and is not kept: the node starts with empty texts
// and noId, and restoreFrom() fills in the texts and takes a fresh id. Without a root argument the
// node is its own root.
Node::Node(Defaults defaults, uint32_t id, Persistency* store, Persistent* parent, Persistent* root)
    : Persistent(store ? std::string() : defaults.tag(),
                 store ? std::string() : defaults.description(), parent, store ? noId : id),
      maxId_(store ? noId : id),
      root_(root ? root : this),
      typeText_("Node"),
      restored_(store != nullptr) {
  if (store) restoreFrom(*store, id);
}

// A copied root becomes the root of its copy; the copy of an inner node has no root until
// addChild() adopts it. The children are cloned one by one, and offset_ is not taken over.
Node::Node(const Node& other)
    : Diagnostic(),
      Persistent(other),
      maxId_(other.maxId_),
      root_(other.root_ == &other ? this : nullptr),
      typeText_(other.type()),
      icon_(other.icon_ ? std::make_unique<Icon>(*other.icon_) : nullptr) {
  for (const auto& entry : other.children_) addChild(*entry.second);
}

Node::Node(Node&& other)
    : Diagnostic(),
      Persistent(std::move(other)),
      maxId_(other.maxId_),
      root_(other.root_ == &other ? this : other.root_),
      typeText_(other.type()),
      offset_(other.offset_),
      icon_(std::move(other.icon_)) {
  // Adopting the children again, rather than keeping the swapped map, makes their parent_ and
  // root_ point into the new tree.
  Children taken;
  taken.swap(other.children_);
  for (auto& entry : taken) addChild(std::move(entry.second));
  other.maxId_ = 0;
  other.root_ = nullptr;
  other.offset_ = 0;
}

Node::~Node() {}

uint32_t Node::rootId() const { return root_ ? root_->id() : id_; }

// Block size, including ids no longer in use: id_ 4 and maxId_ 6 give 3.
uint32_t Node::range() const {
  ORVAN_ASSERT(1 + maxId_ >= id_);
  return maxId_ + 1 - id_;
}

// The new id is the one just after the node's block, so later nodes must make room. In a root 0
// with leaves A = 1 and B = 2, A.getId() returns 2, B moves to 3 and the root's block ends at 3.
uint32_t Node::getId() {
  ++maxId_;
  if (parent_ != nullptr && parent_ != this) parent_->alloc(id_);
  return maxId_;
}

// The child with id b has grown by one id: siblings numbered after it move up, the child itself
// does not, and the ancestors are told in turn.
void Node::alloc(uint32_t b) {
  ++maxId_;
  for (auto& entry : children_)
    if (entry.second->id_ > b) entry.second->shift();
  if (parent_ != nullptr && parent_ != this) parent_->alloc(id_);
}

void Node::shift() {
  ++id_;
  ++maxId_;
  // Once cleared, restoreFrom() no longer holds children restored below this node to its
  // storedEnd_.
  restored_ = false;
  for (auto& entry : children_) entry.second->shift();
}

void Node::setRoot(Persistent* root) {
  root_ = root;
  for (auto& entry : children_) entry.second->setRoot(root);
}

void Node::insertStuff(Persistency*, int) const {}
void Node::updateStuff(Persistency*, int) const {}
void Node::readVariables(Persistency*) {}
void Node::readParameters(Persistency*) {}

// A derived class needs its own version, or addChild(const Node&) would cut its copy down to a
// plain Node.
std::unique_ptr<Node> Node::clone() const { return std::make_unique<Node>(*this); }

Node* Node::addChild(std::string type, Defaults defaults) {
  const char* const function = __PRETTY_FUNCTION__;
  const std::string tag = defaults.tag();
  if (existsChild(tag)) throw ErrorRunTime(function, "duplicate tag: " + tag);
  // Taken after the duplicate check, because getId() already renumbers the tree.
  const uint32_t id = getId();
  std::unique_ptr<Node> node(
      NodeFactory().create(type, std::move(defaults), id, nullptr, this, root_));
  // The map key is the tag the finished node carries, so that one is checked as well.
  if (existsChild(node->tag())) throw ErrorRunTime(function, "duplicate tag: " + node->tag());
  Node* result = node.get();
  children_.emplace(result->tag(), std::move(node));
  return result;
}

// No id is allocated here; the copy constructor relies on this to leave the numbering alone.
Node* Node::addChild(const Node& node) {
  if (existsChild(node.tag()))
    throw ErrorRunTime("Node::addChild copy", "duplicate tag: " + node.tag());
  std::unique_ptr<Node> copy = node.clone();
  copy->parent_ = this;
  copy->setRoot(root_);
  Node* result = copy.get();
  children_.emplace(node.tag(), std::move(copy));
  return result;
}

Node* Node::addChild(std::unique_ptr<Node> node) {
  if (existsChild(node->tag()))
    throw ErrorRunTime("Node::addChild move", "duplicate tag: " + node->tag());
  node->parent_ = this;
  node->setRoot(root_);
  Node* result = node.get();
  children_.emplace(result->tag(), std::move(node));
  return result;
}

// An unknown oldTag is ignored. Equal tags need their own branch, as the sibling check would find
// the child itself.
void Node::renameChild(const std::string& oldTag, const std::string& newTag) {
  auto it = children_.find(oldTag);
  if (it == children_.end()) return;
  if (newTag == oldTag) {
    it->second->setTag(newTag);
    return;
  }
  // Renaming onto a sibling's tag would destroy that sibling: refuse instead.
  if (existsChild(newTag)) throw ErrorRunTime("Node::renameChild", "duplicate tag: " + newTag);
  // Comes before the map is touched: if the new tag is refused, the child stays under its old key.
  it->second->setTag(newTag);
  std::unique_ptr<Node> node = std::move(it->second);
  children_.erase(it);
  children_.emplace(newTag, std::move(node));
}

// Hands ownership to the caller. The remaining ids are not closed up, so a block can have gaps.
std::unique_ptr<Node> Node::prune(const std::string& tag) {
  auto it = children_.find(tag);
  if (it == children_.end()) throw ErrorRunTime("Node::prune", "error removing child");
  std::unique_ptr<Node> node = std::move(it->second);
  children_.erase(it);
  return node;
}

Node* Node::child(const std::string& tag) const {
  auto it = children_.find(tag);
  if (it == children_.end()) throw ErrorRunTime("Node::child", "non-existant tag " + tag);
  return it->second.get();
}

// Resolves one tag per call: "a:b:c" becomes at("a")->at("b:c").
Node* Node::at(const std::string& path) {
  const auto separator = path.find(separator_);
  if (separator == std::string::npos) return child(path);
  return at(path.substr(0, separator))->at(path.substr(separator + 1));
}

const Node* Node::at(const std::string& path) const { return const_cast<Node*>(this)->at(path); }

bool Node::exists(uint32_t id) const {
  if (id == id_) return true;
  for (const auto& entry : children_) {
    const Node& c = *entry.second;
    // The lower bound is tested first, since the unsigned difference would wrap for a smaller id.
    // The recursion is still needed because an id inside the block may be a gap.
    if (c.id_ <= id && id - c.id_ < c.range() && c.exists(id)) return true;
  }
  return false;
}

// Walks down one level per round. With child blocks 1..3 and 4..5, id 5 skips the first (5 - 1 is
// not below 3) and enters the second.
Node* Node::search(uint32_t id) {
  Node* node = this;
  while (id != node->id_) {
    Node* next = nullptr;
    for (auto& entry : node->children_) {
      Node* c = entry.second.get();
      if (c->id_ <= id && id - c->id_ < c->range()) {
        next = c;
        break;
      }
    }
    if (next == nullptr) throw ErrorRunTime("Node::search", "id not found");
    node = next;
  }
  return node;
}

// Counts existing nodes below this one, so gaps make it smaller than range() - 1.
uint32_t Node::descendants() const {
  uint32_t count = static_cast<uint32_t>(children_.size());
  for (const auto& entry : children_) count += entry.second->descendants();
  return count;
}

// A non-zero begin gives the first child, zero the end position.
Node::Iterator::Iterator(Node* node, int begin)
    : it_(begin ? node->children_.begin() : node->children_.end()) {}

Node::ConstIterator::ConstIterator(const Node* node, int begin)
    : it_(begin ? node->children_.begin() : node->children_.end()) {}

// Copies values into the existing tree: children are matched by tag, those without a counterpart
// stay as they are, and none are added. This node's block and root are kept.
Node& Node::operator=(const Node& other) {
  if (this == &other) return *this;
  Persistent::operator=(other);
  typeText_ = other.type();
  icon_ = other.icon_ ? std::make_unique<Icon>(*other.icon_) : nullptr;
  for (auto& entry : children_) {
    auto counterpart = other.children_.find(entry.first);
    if (counterpart == other.children_.end()) continue;
    *entry.second = *counterpart->second;  // virtual: each class copies its own values
    entry.second->parent_ = this;
    entry.second->setRoot(root_);
  }
  return *this;
}

Node& Node::operator=(Node&& other) {
  if (this == &other) return *this;
  const bool otherRoot = other.root_ == &other;
  Persistent::operator=(std::move(other));
  maxId_ = other.maxId_;
  root_ = otherRoot ? this : other.root_;
  typeText_ = other.type();
  offset_ = other.offset_;
  icon_ = std::move(other.icon_);
  for (auto& entry : children_) {
    auto counterpart = other.children_.find(entry.first);
    if (counterpart == other.children_.end()) continue;
    *entry.second = std::move(*counterpart->second);
    // The assignment may have brought along the source's parent and root, so both are set back to
    // this tree.
    entry.second->parent_ = this;
    entry.second->setRoot(root_);
  }
  other.maxId_ = 0;
  other.root_ = nullptr;
  other.offset_ = 0;
  // Drops the source's children, including those that had no counterpart here.
  other.children_.clear();
  return *this;
}

// Ids, offsets and icons do not count, so trees numbered differently can be equal.
bool Node::operator==(const Node& other) const {
  if (!Item::operator==(other)) return false;
  const Persistent* root = root_ ? root_ : this;
  const Persistent* otherRoot = other.root_ ? other.root_ : &other;
  if (root->tag() != otherRoot->tag()) return false;
  if (children_.size() != other.children_.size()) return false;
  for (const auto& entry : children_) {
    auto counterpart = other.children_.find(entry.first);
    if (counterpart == other.children_.end() || *entry.second != *counterpart->second) return false;
  }
  return true;
}

void Node::setIcon(const std::string& name, double width, double height) {
  icon_ = std::make_unique<Icon>(name, width, height);
}

// Without an icon of its own the node uses the one registered for its type. That pointer refers to
// the factory's static map and is invalid after NodeFactory::clear().
const Icon* Node::icon() const {
  if (icon_) return icon_.get();
  return &NodeFactory().icon(type());
}

std::string Node::iconName(bool raster) const {
  return icon()->name() + (raster ? ".png" : ".svg");
}

double Node::iconWidth() const { return icon()->width(); }

double Node::iconHeight() const { return icon()->height(); }

std::ostream& Node::printJson(std::ostream& out, int level) const {
  ORVAN_ASSERT(level >= 0);
  const std::string indent(2 * level, ' ');
  out << "{" << std::endl;
  // Escaped, as in Object::printJson, so that the dump is JSON whatever the texts hold.
  out << indent << "  \"fullTag\": " << Orvan::Utility::jsonString(fullTag()) << "," << std::endl;
  out << indent << "  \"type\": " << Orvan::Utility::jsonString(type()) << "," << std::endl;
  out << indent << "  \"id\": " << id_ << "," << std::endl;
  out << indent << "  \"parent\": " << parentId();
  if (!children_.empty()) {
    out << "," << std::endl;
    out << indent << "  \"children\": {" << std::endl;
    bool first = true;
    for (const auto& entry : children_) {
      if (!first) out << "," << std::endl;
      first = false;
      out << indent << "    " << Orvan::Utility::jsonString(entry.first) << ": ";
      // Two levels deeper, because the child sits inside the "children" object: from level 0 its
      // closing brace is indented by 4.
      entry.second->printJson(out, level + 2);
    }
    out << std::endl << indent << "  } ";
  }
  out << std::endl << indent << "}";
  return out;
}

std::ostream& operator<<(std::ostream& out, const Node& node) { return node.printJson(out, 0); }
