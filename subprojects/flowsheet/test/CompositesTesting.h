#pragma once
// Shared by the tests of the composite units: creation by registered name, a copy restored
// from a memory store, and component lists with hydrogen and carbon monoxide.
#include <memory>
#include <string>
#include <vector>

#include "FlowsheetTesting.h"
#include "orvan/components/ListComponents.h"
#include "orvan/components/purecomps/CO.h"
#include "orvan/components/purecomps/CO2.h"
#include "orvan/components/purecomps/H2.h"
#include "orvan/components/purecomps/N2.h"
#include "orvan/components/purecomps/O2.h"
#include "orvan/components/purecomps/methane.h"
#include "orvan/components/purecomps/water.h"
#include "orvan/persistency/testing/MemoryPersistency.h"

namespace testcomposites {

template <class T>
std::unique_ptr<T> create(const Orvan::Persistency::Defaults& options) {
  std::unique_ptr<Node> node(
      NodeFactory().create(std::string(T::typeName), options, 0, nullptr, nullptr, nullptr));
  return std::unique_ptr<T>(dynamic_cast<T*>(node.release()));
}

// The object stored in store and created again from it, its cuts registered.
template <class T>
std::unique_ptr<T> restore(const T& original, MemoryPersistency& store) {
  const uint32_t id = original.insert(&store);
  std::unique_ptr<Node> node(NodeFactory().create(
      std::string(T::typeName), Orvan::Persistency::Defaults(), id, &store, nullptr, nullptr));
  auto back = std::unique_ptr<T>(dynamic_cast<T*>(node.release()));
  back->restoreCuts();
  return back;
}

// H2, H2O, N2, O2, CH4, CO, CO2.
inline void syngasComponents() {
  components.clear();
  components.addcomp(new purecomps::H2("H2", true));
  components.addcomp(new purecomps::water("H2O"));
  components.addcomp(new purecomps::N2("N2", true));
  components.addcomp(new purecomps::O2("O2", true));
  components.addcomp(new purecomps::methane("CH4"));
  components.addcomp(new purecomps::CO("CO", true));
  components.addcomp(new purecomps::CO2("CO2", true));
}

inline bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

}  // namespace testcomposites
