#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/Icon.h"
#include "orvan/persistency/TypeDescriptor.h"

class Node;
class Persistent;
class Persistency;

namespace Orvan {
namespace Persistency {

// What a registered class publishes besides its name, written with designated
// initialisers so that every field reads with its name at the registration (every member
// has a default, so fields left out are no warning):
//   {.description = "Multi-stream mixer", .category = "unit", .icon = "Mixer", .width = 73}
struct Registration {
  std::string description{};
  std::string category{};  // "phase", "stream", "unit", "flowsheet" or "option"
  bool instantiable = false;
  std::vector<IntegerOption> integerOptions{};
  std::vector<StringOption> stringOptions{};
  std::vector<QuantityOption> quantities{};
  std::string icon{};  // empty: the category's icon
  double width = 100;
  double height = 100;
};

// A preset of a registered class: the options it fixes where the caller gives none.
struct Preset {
  std::string description{};
  Defaults fixed{};
  std::string icon{};  // empty: the base type's icon
  double width = 100;
  double height = 100;
};

}  // namespace Persistency
}  // namespace Orvan

// Process-wide registry of creatable types: creators, preset options, published
// descriptors and icons by type name. A module registers its types in one registry file,
// one registerClass / registerPreset per type in the published order; once that list
// grows past a screen, the file calls one registration function per source folder. The tables live
// on the heap, created by the first NodeFactoryInitializer and freed by the last, so registration
// works from any static initialiser. NodeFactory objects carry no state: create a temporary and
// call.
class NodeFactory {
public:
  using Creator = Node* (*)(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*,
                            Persistent*);

  // Registers class T (which has the creatable constructor) under its compile-time name
  // T::typeName. The name is a constant of the class, never its `type_` string, which
  // another unit's static initialiser could read before it is constructed.
  template <class T>
  static void registerClass(const Orvan::Persistency::Registration& r) {
    registerCreator(&createObject<T>, std::string(T::typeName), r.description, r.category,
                    r.instantiable, r.integerOptions, r.stringOptions, r.quantities, r.icon,
                    r.width, r.height);
  }

  // The preset `name` of the registered class T (see registerAlias).
  template <class T>
  static void registerPreset(const std::string& name, const Orvan::Persistency::Preset& p) {
    NodeFactory().registerAlias(std::string(T::typeName), name, p.description, p.fixed, p.icon,
                                p.width, p.height);
  }

  // The positional form of registerClass, under an explicit name.
  template <class T>
  static void registerType(const std::string& type, const std::string& description,
                           const std::string& category, bool instantiable,
                           const std::vector<Orvan::Persistency::IntegerOption>& integerOptions,
                           const std::vector<Orvan::Persistency::StringOption>& stringOptions,
                           const std::vector<Orvan::Persistency::QuantityOption>& quantities,
                           const std::string& icon = "", double width = 100, double height = 100) {
    registerCreator(&createObject<T>, type, description, category, instantiable, integerOptions,
                    stringOptions, quantities, icon, width, height);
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
  static Node* createObject(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                            Persistent* parent, Persistent* root) {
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
