// The storage side of Node: writing a tree to a store, updating, removing and
// restoring it.

#include <cstdint>
#include <string>

#include "orvan/persistency/Node.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Persistency.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/TextUtilities.h"

using Orvan::Persistency::Defaults;

uint32_t Node::insert(Persistency* store) const try {
  // The block is allocated inside the transaction, so a store can make allocation
  // and insertion one atomic step.
  Persistency::Transaction transaction(*store);
  const int start = store->getId();
  // The rows may be gathered and written table by table at the end; a failure on the
  // way rolls the transaction back, which drops them.
  store->beginTreeWrite();
  insert(store, static_cast<int>(static_cast<int64_t>(id_) - start));
  store->endTreeWrite();
  transaction.commit();
  return static_cast<uint32_t>(start);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Node::insert(Persistency* store, int offset) const try {
  ORVAN_LOG(3, "Entered for " << fullTag() << " with id = " << id_);
  Persistency::Transaction transaction(*store);
  const int stored = store->insertObject(*this, offset);
  if (static_cast<int64_t>(id_) - stored != offset)
    throw ErrorRunTime(__PRETTY_FUNCTION__, "the store wrote the node under id " +
                                                std::to_string(stored) + " instead of " +
                                                std::to_string(static_cast<int64_t>(id_) - offset));
  offset_ = offset;
  insertStuff(store, offset);
  ORVAN_LOG(4, "Inserting children for " << fullTag() << " with offset = " << offset_);
  for (const auto& entry : children_) {
    const Node& c = *entry.second;
    ORVAN_LOG(4, "Inserting " << c.fullTag() << " of type " << c.type());
    c.insert(store, offset);
    ORVAN_LOG(4, "Done with " << c.fullTag());
  }
  ORVAN_LOG(4, "Done with inserting children " << fullTag());
  transaction.commit();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

uint32_t Node::update(Persistency* store) const {
  update(store, offset_);
  return static_cast<uint32_t>(static_cast<int64_t>(id_) - offset_);
}

void Node::update(Persistency* store, int) const try {
  Persistency::Transaction transaction(*store);
  // The rows may be gathered and written table by table at the end, as for an insert.
  store->beginTreeWrite();
  updateStuff(store, offset_);
  for (const auto& entry : children_) entry.second->update(store);
  store->endTreeWrite();
  transaction.commit();
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Node::remove(Persistency* store) const {
  store->removeObject(static_cast<int>(static_cast<int64_t>(id_) - offset_));
}

void Node::restore(Persistency* store) try {
  readVariables(store);
  for (auto& entry : children_) entry.second->restore(store);
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Node::restoreFrom(Persistency& store, uint32_t storedId) {
  // Reported as the restoring constructor, which is what its callers call.
  static const char* const function =
      "Node::Node(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, Persistent*)";
  try {
    const int id = static_cast<int>(storedId);
    std::string uuid, tag, description, type;
    int parent = -1, root = -1;
    double created = 0.0, updated = 0.0;
    store.retrieveObject(id, uuid, tag, description, type, parent, root, created, updated);
    // A row is checked as the texts of a new node would be; a store that leaves the
    // outputs alone for a missing row leaves the type empty.
    if (type.empty())
      throw ErrorRunTime(function, "node " + std::to_string(storedId) + " not found in the store");
    if (!valid_tag(tag)) throw ErrorInvalidCharacter(function, "tag", tag);
    if (!valid_description(description))
      throw ErrorInvalidCharacter(function, "description", description);
    if (!valid_tag(type)) throw ErrorInvalidCharacter(function, "type", type);
    tag_ = tag;
    description_ = description;
    typeText_ = type;

    const int64_t range = store.retrieveRange(id);
    if (range < 1)
      throw ErrorRunTime(function, "node " + std::to_string(storedId) + " has no stored range");
    storedEnd_ = static_cast<int64_t>(storedId) + range;
    // The block must lie inside the parent's block (which also ends any cycle).
    const Node* parentNode = parent_ == this ? nullptr : dynamic_cast<const Node*>(parent_);
    if (parentNode && parentNode->restored_ && storedEnd_ > parentNode->storedEnd_)
      throw ErrorRunTime(function, "node " + std::to_string(storedId) +
                                       " reaches beyond its parent's stored block");

    // The next free id in the parent's block (a root's provisional maxId_ wraps to 0).
    id_ = parent_ == this ? getId() : parent_->getId();
    maxId_ = id_;
    offset_ = static_cast<int>(static_cast<int64_t>(id_) - storedId);

    Persistency::Children children;
    store.retrieveChildren(id, children);
    for (const auto& [childId, childType] : children) {
      if (childId <= id || childId >= storedEnd_)
        throw ErrorRunTime(function, "child " + std::to_string(childId) + " of node " +
                                         std::to_string(storedId) +
                                         " lies outside the node's stored block");
      addChild(childType, static_cast<uint32_t>(childId), &store);
    }
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

Node* Node::addChild(std::string type, uint32_t id, Persistency* store) {
  std::unique_ptr<Node> node(NodeFactory().create(type, Defaults(), id, store, this, root_));
  return addChild(std::move(node));
}
