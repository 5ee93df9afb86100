#ifndef ORVAN_NODEFACTORY_H
#define ORVAN_NODEFACTORY_H

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/Icon.h"
#include "orvan/persistency/TypeDescriptor.h"

class Node;
class Persistent;
class Persistency;

// Process-wide registry of creatable types: creators, preset options, published
// descriptors and icons by type name. The tables live on the heap, created by the
// first NodeFactoryInitializer and freed by the last, so registration works from any
// static initialiser. NodeFactory objects carry no state: create a temporary and call.
class NodeFactory {
public:
  using Creator = Node* (*)(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*,
                            Persistent*);

  // Registers class T (which has the creatable constructor) under `type`.
  template <class T>
  static void registerType(const std::string& type, const std::string& description,
                           const std::string& category, bool instantiable,
                           const std::vector<Orvan::Persistency::IntegerOption>& integerOptions,
                           const std::vector<Orvan::Persistency::StringOption>& stringOptions,
                           const std::vector<Orvan::Persistency::QuantityOption>& quantities,
                           const std::string& icon = "", double width = 100,
                           double height = 100) {
    registerCreator(&createObject<T>, type, description, category, instantiable,
                    integerOptions, stringOptions, quantities, icon, width, height);
  }

  // A preset: `alias` creates `base` with the options of `fixed` added where the
  // caller gave none. Either everything is recorded or, on an error, nothing.
  void registerAlias(const std::string& base, const std::string& alias,
                     const std::string& description, Orvan::Persistency::Defaults fixed,
                     const std::string& icon = "", double width = 100, double height = 100);

  // A new object of the registered type, owned by the caller.
  Node* create(const std::string& type, Orvan::Persistency::Defaults options, uint32_t id,
               Persistency* store, Persistent* parent, Persistent* root);

  const Orvan::Persistency::TypeDescriptor& typeDescriptor(const std::string& name) const;
  const Icon& icon(const std::string& name) const;
  // Every descriptor's JSON, one per line, to standard output.
  void dump() const;
  // Forgets the types registered after start-up (creators and presets) and all icons.
  void clear();

  // Every descriptor in registration order.
  static const std::vector<Orvan::Persistency::TypeDescriptor>& types();
  static bool registered(const std::string& type);
  // Records the number of types registered so far as built in (library start-up).
  static void setBuiltin();
  static int builtin();

  template <class T>
  static Node* createObject(Orvan::Persistency::Defaults defaults, uint32_t id,
                            Persistency* store, Persistent* parent, Persistent* root) {
    std::unique_ptr<T> object(new T(std::move(defaults), id, store, parent, root));
    if (store) {
      object->readVariables(store);
      object->readParameters(store);
    }
    return object.release();
  }

private:
  friend class NodeFactoryInitializer;

  static void registerCreator(Creator creator, const std::string& type,
                              const std::string& description, const std::string& category,
                              bool instantiable,
                              const std::vector<Orvan::Persistency::IntegerOption>& integerOptions,
                              const std::vector<Orvan::Persistency::StringOption>& stringOptions,
                              const std::vector<Orvan::Persistency::QuantityOption>& quantities,
                              const std::string& icon, double width, double height);

  static std::map<std::string, Creator>* creators_;
  static std::map<std::string, Orvan::Persistency::Defaults>* defaults_;
  static std::vector<Orvan::Persistency::TypeDescriptor>* types_;
  static std::map<std::string, Icon>* icons_;
  static int* builtin_;
};

// Nifty counter: one per translation unit that includes this header. The first one
// constructed creates the registry tables, the last one destroyed frees them.
class NodeFactoryInitializer {
public:
  NodeFactoryInitializer();
  ~NodeFactoryInitializer();
  NodeFactoryInitializer(const NodeFactoryInitializer&) = delete;
  NodeFactoryInitializer& operator=(const NodeFactoryInitializer&) = delete;
};

static NodeFactoryInitializer nodeFactoryInitializer;

#endif
