/*
 * Swaps a vector of names in as the global component list on construction and restores the earlier
 * list and count on destruction; a component's index is its position in that vector.
 */
#pragma once

#include <string>
#include <vector>

#include "orvan/core/ComponentListInterface.h"
#include "orvan/utility/Error.h"

// A component list of bare names for tests; installs itself for its lifetime and keeps
// NCOMPONENTS equal to its size.
class FakeComponentList : public ComponentListInterface {
public:
  explicit FakeComponentList(std::vector<std::string> names) : names_(std::move(names)) {
    previous_ = installedComponentList();
    previousCount_ = NCOMPONENTS;
    installComponentList(this);
    NCOMPONENTS = static_cast<int>(names_.size());
  }
  // Nested instances must end in reverse order of construction, else the later one reinstalls a
  // list already destroyed.
  ~FakeComponentList() override {
    installComponentList(previous_);
    NCOMPONENTS = previousCount_;
  }
  FakeComponentList(const FakeComponentList&) = delete;
  FakeComponentList& operator=(const FakeComponentList&) = delete;

  int size() const override { return static_cast<int>(names_.size()); }
  int lookup(const std::string& name) const override {
    // The first match wins: with names A, B, A, looking up A gives 0.
    for (std::size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return static_cast<int>(i);
    throw ErrorNoComponent(__PRETTY_FUNCTION__, name);
  }
  // A negative i becomes a huge index, so at() throws std::out_of_range for it too.
  std::string name(int i) const override { return names_.at(static_cast<std::size_t>(i)); }
  void clear() override {
    names_.clear();
    NCOMPONENTS = 0;
  }

private:
  std::vector<std::string> names_;
  ComponentListInterface* previous_ = nullptr;
  int previousCount_ = 0;
};
