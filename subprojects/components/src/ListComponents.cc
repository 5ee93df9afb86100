/*
 * Keeps the global list of components and owns them through raw pointers. addcomp gives a
 * component its position as id and enters its name in the index; lookups by name go through that
 * index to the position. Clearing or destroying the list deletes the components.
 */
#include "orvan/components/ListComponents.h"

#include <algorithm>

#include "orvan/components/ComponentGeneric.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"  // the value globals are built before, and outlive, the list

ListComponents components;

ListComponents::ListComponents() : count_(0) {
  NCOMPONENTS = 0;
  installComponentList(this);
}

ListComponents::~ListComponents() {
  // Bounded by the vector's size as well as by NCOMPONENTS, so a counter that is too large cannot
  // run past the end.
  for (int i = 0; i < NCOMPONENTS && i < static_cast<int>(components_.size()); ++i) {
    delete components_[i];
    components_[i] = nullptr;
  }
  NCOMPONENTS = 0;
  uninstallComponentList(this);
}

void ListComponents::addcomp(ComponentGeneric* comp) {
  const char* const signature = __PRETTY_FUNCTION__;
  if (!comp) throw ErrorRunTime(signature, "null component");
  // The same object twice would be deleted twice; another object of a listed name is
  // appended and takes the name over.
  if (std::find(components_.begin(), components_.end(), comp) != components_.end())
    throw ErrorRunTime(signature,
                       "component " + comp->name() + " is already in the component list");
  // The old count is the new position. Adding A, B and a second object named A gives ids 0, 1 and
  // 2: the index then maps A to 2, while names_ reads A;B;A.
  const int i = count_;
  components_.resize(i + 1);
  components_[i] = comp;
  comp->setid(i);
  index_[comp->name()] = i;
  if (names_.empty())
    names_ = comp->name();
  else
    names_ += ";" + comp->name();
  count_ = i + 1;
  NCOMPONENTS = count_;
}

int ListComponents::lookup(const std::string& name) const {
  auto it = index_.find(name);
  if (it == index_.end()) throw ErrorNoComponent(__PRETTY_FUNCTION__, name);
  return it->second;
}

ComponentGeneric* ListComponents::operator[](const std::string& name) const {
  return components_[lookup(name)];
}

// i must be a valid position, from 0 to count_ - 1.
std::string ListComponents::name(int i) const { return components_[i]->name(); }

// Pointers obtained earlier from the list dangle after this. The next addcomp starts again at id
// 0.
void ListComponents::clear() {
  for (int i = 0; i < count_; ++i) {
    if (components_[i]) {
      delete components_[i];
      components_[i] = nullptr;
    }
  }
  count_ = 0;
  NCOMPONENTS = 0;
  components_.clear();
  index_.clear();
  names_.clear();
}
