#pragma once

#include <string>

#include "orvan/persistency/Node.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/testing/ErrorOf.h"

// Registers the plain Node under the type name "Node", so trees of plain nodes can be
// created by type and restored from a store.
inline void registerNodeType() {
  if (!NodeFactory::registered("Node"))
    NodeFactory::registerType<Node>("Node", "plain node", "option", true, {}, {}, {});
}

// A new root of plain nodes.
inline Node makeRoot(const std::string& tag, const std::string& description = "") {
  return Node(Orvan::Persistency::Defaults(tag, description), 0, nullptr, nullptr, nullptr);
}
