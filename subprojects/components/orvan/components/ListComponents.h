#pragma once
// The process-wide list of pure components. A component's position is its index in every
// per-component vector; NCOMPONENTS always equals the list's size. The list owns its
// components and installs itself as the core module's component list, so that lower
// layers can count and name components without seeing this module.
#include <map>
#include <string>
#include <vector>

#include "orvan/core/ComponentListInterface.h"

class ComponentGeneric;

class ListComponents : public ComponentListInterface {
public:
  ListComponents();
  ~ListComponents() override;
  ListComponents(const ListComponents&) = delete;
  ListComponents& operator=(const ListComponents&) = delete;

  // Appends the component, takes ownership and sets its id. A name already in the list
  // then maps to the new index and stands twice in compnames(). A null component or one
  // the list already holds is refused with an Error (it would be deleted twice); the
  // component then stays with the caller.
  void addcomp(ComponentGeneric* comp);

  // Index of the named component; ErrorNoComponent when the list does not hold it.
  int lookup(const std::string& name) const override;
  // No index check: the caller stays within [0, size()).
  ComponentGeneric* operator[](int i) const { return components_[i]; }
  ComponentGeneric* operator[](const std::string& name) const;
  bool exists(const std::string& name) const { return index_.count(name) != 0; }
  int size() const override { return count_; }
  std::string name(int i) const override;
  // Names in insertion order joined by ";".
  const std::string& compnames() const { return names_; }
  // Deletes every component; the list starts again at index 0.
  void clear() override;

private:
  int count_;
  std::map<std::string, int> index_;
  std::vector<ComponentGeneric*> components_;
  std::string names_;
};

// The one component list of the process.
extern ListComponents components;
