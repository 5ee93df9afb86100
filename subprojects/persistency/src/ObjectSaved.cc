/*
 * Keeps a stack of saved quantity values in each object and works it in step over the whole tree.
 * A push adds a level, a pop restores the newest level and drops it, and clear discards the levels
 * without touching current values. Only single quantities take part, not vectors or matrices.
 */
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Log.h"

void Object::push() const {
  ORVAN_LOG(3, "Entered for " << tag() << " with id " << id());
  saved_.emplace_back();
  std::map<std::string, double>& top = saved_.back();
  for (const auto& [tag, quantity] : quantities_) {
    ORVAN_LOG(4, "Saving " << quantity->fullTag() << " = " << quantity->toDouble());
    top[tag] = quantity->toDouble();
  }
  for (const Node& child : children())
    my_cast<Object*>(const_cast<Node*>(&child), __PRETTY_FUNCTION__)->push();
  ORVAN_LOG(4, "Done");
}

void Object::pop() {
  ORVAN_LOG(3, "Entered for " << tag() << " with id " << id());
  if (!saved_.empty()) {
    const std::map<std::string, double>& top = saved_.back();
    for (auto& [tag, quantity] : quantities_) {
      // A quantity registered after the push has no saved number and returns to 0.
      auto it = top.find(tag);
      const double v = it == top.end() ? 0.0 : it->second;
      ORVAN_LOG(4, "Retrieving " << quantity->fullTag() << " = " << v);
      quantity->value_rw() = v;
    }
    for (Node& child : children()) my_cast<Object*>(&child, __PRETTY_FUNCTION__)->pop();
    // Has to come after the loop, because top refers to the element removed here.
    saved_.pop_back();
  }
  ORVAN_LOG(4, "Done");
}

void Object::clear() const {
  ORVAN_LOG(3, "Entered for " << tag() << " with id " << id());
  saved_.clear();
  for (const Node& child : children())
    my_cast<Object*>(const_cast<Node*>(&child), __PRETTY_FUNCTION__)->clear();
  ORVAN_LOG(4, "Done");
}
