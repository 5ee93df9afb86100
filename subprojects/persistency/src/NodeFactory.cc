/*
 * Maps type names to creator functions and keeps the preset options, descriptor and icon of a type
 * beside them. The registries are static and shared by all factory objects, and they exist as long
 * as some NodeFactoryInitializer does. Types come in through registerCreator(), or through
 * registerAlias(), which reuses a base type's creator with some options fixed. create() then looks
 * up the name, merges the presets into the caller's options and calls the creator, which for a
 * stored root also brings in its subtree. setBuiltin() marks the types that clear() must spare.
 */
#include "orvan/persistency/NodeFactory.h"

#include <algorithm>
#include <iostream>

#include "orvan/persistency/Persistency.h"
#include "orvan/utility/Error.h"

using Orvan::Persistency::Defaults;
using Orvan::Persistency::IntegerOption;
using Orvan::Persistency::QuantityOption;
using Orvan::Persistency::StringOption;
using Orvan::Persistency::TypeDescriptor;

// Zero-initialised before any dynamic initialisation, so the counter below can rely on it.
std::map<std::string, NodeFactory::Creator>* NodeFactory::creators_ = nullptr;
std::map<std::string, Defaults>* NodeFactory::defaults_ = nullptr;
std::vector<TypeDescriptor>* NodeFactory::types_ = nullptr;
std::map<std::string, Icon>* NodeFactory::icons_ = nullptr;
int* NodeFactory::builtin_ = nullptr;

namespace {
int initializerCount = 0;

// registerCreator() refuses other categories, so a new one has to be added here first.
bool knownCategory(const std::string& category) {
  return category == "phase" || category == "stream" || category == "unit" ||
         category == "flowsheet" || category == "option";
}
}  // namespace

// The first initializer allocates the registries and later ones just count, so types can be
// registered during static initialisation whatever the order of the source files.
NodeFactoryInitializer::NodeFactoryInitializer() {
  if (initializerCount++ == 0) {
    NodeFactory::creators_ = new std::map<std::string, NodeFactory::Creator>;
    NodeFactory::defaults_ = new std::map<std::string, Defaults>;
    NodeFactory::types_ = new std::vector<TypeDescriptor>;
    NodeFactory::icons_ = new std::map<std::string, Icon>;
    NodeFactory::builtin_ = new int(0);
  }
}

// The last initializer to go frees the registries, so static objects destroyed earlier can still
// use them.
NodeFactoryInitializer::~NodeFactoryInitializer() {
  if (--initializerCount == 0) {
    delete NodeFactory::creators_;
    delete NodeFactory::defaults_;
    delete NodeFactory::types_;
    delete NodeFactory::icons_;
    delete NodeFactory::builtin_;
    NodeFactory::creators_ = nullptr;
    NodeFactory::defaults_ = nullptr;
    NodeFactory::types_ = nullptr;
    NodeFactory::icons_ = nullptr;
    NodeFactory::builtin_ = nullptr;
  }
}

void NodeFactory::registerCreator(Creator creator, const std::string& type,
                                  const std::string& description, const std::string& category,
                                  bool instantiable,
                                  const std::vector<IntegerOption>& integerOptions,
                                  const std::vector<StringOption>& stringOptions,
                                  const std::vector<QuantityOption>& quantities,
                                  const std::string& icon, double width, double height) {
  // Every registration reports under the name callers have always seen, whichever of
  // registerType and registerClass they used.
  static const char* const function = "static void NodeFactory::registerType()";
  // Both checks come before the first change, so a refused type leaves no trace in the registries.
  if (creators_->count(type)) throw ErrorObjectFactory(function, type.c_str());
  if (!knownCategory(category)) throw ErrorObjectFactory(function, category.c_str());
  // The category doubles as the icon name: category "unit" with an empty icon gives the icon
  // "unit".
  const std::string iconName = icon.empty() ? category : icon;
  types_->emplace_back(type, description, category, instantiable, integerOptions, stringOptions,
                       quantities, iconName);
  (*creators_)[type] = creator;
  (*defaults_)[type] = Defaults();
  icons_->emplace(type, Icon(iconName, width, height));
}

// An alias keeps the base's category, creator and open options. If the base offers integer options
// n and m and fixed sets n to 3, the alias lists just m, and create() supplies n = 3.
void NodeFactory::registerAlias(const std::string& base, const std::string& alias,
                                const std::string& description, Defaults fixed,
                                const std::string& icon, double width, double height) try {
  if (creators_->count(alias))
    throw ErrorObjectFactory(__PRETTY_FUNCTION__,
                             ("type " + alias + " already registered").c_str());
  auto creator = creators_->find(base);
  if (creator == creators_->end())
    throw ErrorObjectFactory(__PRETTY_FUNCTION__, ("base type " + base + " not found").c_str());
  // Build the descriptor before recording anything, so a refused preset leaves the
  // registry as it was (a creator without a descriptor would upset clear()).
  TypeDescriptor derived = typeDescriptor(base);
  const std::string iconName = icon.empty() ? derived.icon : icon;
  for (const auto& option : fixed.msi()) {
    auto& list = derived.integerOptions;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const IntegerOption& o) { return o.name == option.first; });
    if (it == list.end())
      throw ErrorRunTime(__PRETTY_FUNCTION__,
                         ("integer option " + option.first + " unsupported by base type").c_str());
    // A fixed option is no longer offered as a choice of the alias.
    list.erase(it);
  }
  for (const auto& option : fixed.mss()) {
    auto& list = derived.stringOptions;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const StringOption& o) { return o.name == option.first; });
    if (it == list.end())
      throw ErrorRunTime(__PRETTY_FUNCTION__,
                         ("string option " + option.first + " unsupported by base type").c_str());
    list.erase(it);
  }
  derived.name = alias;
  derived.description = description;
  derived.icon = iconName;
  types_->push_back(std::move(derived));
  (*creators_)[alias] = creator->second;
  (*defaults_)[alias] = std::move(fixed);
  icons_->emplace(alias, Icon(iconName, width, height));
} catch (Error& e) {
  // The error is caught by reference, so the added function name travels on with the rethrown
  // object.
  e.append(__PRETTY_FUNCTION__);
  throw;
}

// Returns a raw pointer that the caller has to own; Node::addChild() puts it into a unique_ptr at
// once.
Node* NodeFactory::create(const std::string& type, Defaults options, uint32_t id,
                          Persistency* store, Persistent* parent, Persistent* root) {
  auto creator = creators_->find(type);
  if (creator == creators_->end())
    throw ErrorObjectFactory(__PRETTY_FUNCTION__, ("type " + type + " not found").c_str());
  auto preset = defaults_->find(type);
  if (preset != defaults_->end()) {
    // The caller's options win: adding never replaces an existing value.
    for (const auto& [name, value] : preset->second.msi()) options.addIntegerOption(name, value);
    for (const auto& [name, value] : preset->second.mss()) options.addStringOption(name, value);
  }
  // A root restored from a store: its whole block may be read at once.
  if (store && !parent) {
    // The guard lives until the creator returns, and thus while the restoring constructor reads
    // the subtree. Children come through create() with a parent, so they do not open a second
    // read.
    Persistency::TreeRead read(*store, static_cast<int>(id));
    return creator->second(std::move(options), id, store, parent, root);
  }
  return creator->second(std::move(options), id, store, parent, root);
}

// The reference points into the types_ vector, so a later registration can invalidate it. Copy the
// descriptor to keep it.
const TypeDescriptor& NodeFactory::typeDescriptor(const std::string& name) const {
  // The latest registration of a name is the live one (a name may come back after clear).
  for (auto it = types_->rbegin(); it != types_->rend(); ++it)
    if (it->name == name) return *it;
  throw ErrorObjectFactory(__PRETTY_FUNCTION__, ("type " + name + " not found").c_str());
}

const Icon& NodeFactory::icon(const std::string& name) const {
  auto it = icons_->find(name);
  if (it == icons_->end())
    throw ErrorObjectFactory(__PRETTY_FUNCTION__, ("icon for type " + name + " not found").c_str());
  return it->second;
}

void NodeFactory::dump() const {
  for (const auto& descriptor : *types_) std::cout << descriptor.json() << std::endl;
}

// Descriptors stay in types_, so types() still lists removed names; registered() tells whether a
// type can be created. If setBuiltin() was never called the count is 0 and all creators go.
void NodeFactory::clear() {
  // Every descriptor after the built-in ones belongs to an added type. Walking the
  // descriptors (rather than indexing them by the number of creators) stays right when
  // types were cleared and registered again.
  for (size_t i = static_cast<size_t>(std::max(*builtin_, 0)); i < types_->size(); ++i) {
    creators_->erase((*types_)[i].name);
    defaults_->erase((*types_)[i].name);
  }
  icons_->clear();
}

const std::vector<TypeDescriptor>& NodeFactory::types() { return *types_; }

bool NodeFactory::registered(const std::string& type) { return creators_->count(type) != 0; }

// Call this after the last built-in type and before other registrations: clear() uses the number
// of creators as an index into types_, which works while both have grown in step.
void NodeFactory::setBuiltin() { *builtin_ = static_cast<int>(creators_->size()); }

int NodeFactory::builtin() { return *builtin_; }
