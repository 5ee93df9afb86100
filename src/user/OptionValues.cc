#include "user/OptionValues.h"

#include <memory>
#include <set>
#include <vector>

#include "orvan/core/Enumerator.h"
#include "orvan/persistency/Defaults.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Node.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/TypeDescriptor.h"
#include "orvan/user/KernelInformation.h"

using Orvan::Persistency::Defaults;

namespace Orvan::User {

namespace {

// The values the kernel lists for a published string option; null when the option has no
// enumerator the kernel lists (the type then judges the value itself).
std::unique_ptr<std::vector<std::string>> listedValues(const std::string& type,
                                                       const std::string& option) {
  if (!NodeFactory::registered(type)) return nullptr;
  const auto& descriptor = NodeFactory().typeDescriptor(type);
  if (!descriptor.hasStringOption(option)) {
    // A preset ("Test<Membrane12Rtsc>", its base's name and what it fixes) publishes its
    // base's options less those it fixes; a caller's value beats the fixed one, and the
    // base judges it.
    const std::size_t bracket = type.find('<');
    if (bracket == std::string::npos || bracket == 0) return nullptr;
    return listedValues(type.substr(0, bracket), option);
  }
  const std::string& name = descriptor.stringOption(option).enumerator;
  if (name.empty()) return nullptr;
  int error = 0;
  const Orvan::Core::Enumerator* e = enumerator(name, error);
  if (e == nullptr) return nullptr;
  auto values = std::make_unique<std::vector<std::string>>();
  for (const auto* o = e->options_cbegin(); o != e->options_cend(); ++o)
    values->push_back(o->name());
  return values;
}

std::string quotedList(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& v : values) text += (text.empty() ? "\"" : ", \"") + v + "\"";
  return text;
}

// The variable of kind V a part holds under an option's name, if it does: the option's
// value as the part took it.
template <class V>
const V* variable(const Node& node, const std::string& name) {
  const auto* object = dynamic_cast<const Object*>(&node);
  if (!object) return nullptr;
  for (const auto& [tag, v] : object->elements<V>())
    if (tag == name) return v;
  return nullptr;
}
const String* stringVariable(const Node& node, const std::string& name) {
  return variable<String>(node, name);
}
const Integer* integerVariable(const Node& node, const std::string& name) {
  return variable<Integer>(node, name);
}

const Node* childTagged(const Node& node, const std::string& tag) {
  for (const Node& child : node.children())
    if (child.tag() == tag) return &child;
  return nullptr;
}

void collectPublished(const Node& node, std::set<std::string>& integers,
                      std::set<std::string>& strings) {
  if (NodeFactory::registered(node.type())) {
    const auto& descriptor = NodeFactory().typeDescriptor(node.type());
    for (const auto& option : descriptor.integerOptions) integers.insert(option.name);
    for (const auto& option : descriptor.stringOptions) strings.insert(option.name);
  }
  for (const Node& child : node.children()) collectPublished(child, integers, strings);
}

struct Judge {
  const Node* root;
  const Defaults& options;
  const std::set<std::string>& unpublishedIntegers;
  const std::set<std::string>& unpublishedStrings;
  std::string why;

  void refuse(const std::string& text) { why += (why.empty() ? "" : "; ") + text; }

  // Walks the built tree and, where it has one, the tree built without the unpublished
  // options, part by part (matched by tag); part names the node by its path below the root.
  void walk(const Node& node, const Node* reference, const std::string& part) {
    for (const auto& [name, value] : options.mss()) {
      const String* held = stringVariable(node, name);
      // Judged where the part took the value: its builder may give it one of its own.
      if (!held || held->value != value) continue;
      if (const auto values = listedValues(node.type(), name)) {
        bool listed = false;
        for (const std::string& v : *values) listed = listed || v == value;
        if (!listed)
          refuse("string option \"" + name + "\" = \"" + value + "\" is not a value " + part +
                 " (" + node.type() + ") takes: " + quotedList(*values));
        continue;
      }
      if (!unpublishedStrings.count(name) || !reference) continue;
      const String* fixed = stringVariable(*reference, name);
      if (fixed && fixed->value != value)
        refuse("string option \"" + name + "\" = \"" + value + "\" is not a value " + part + " (" +
               node.type() + ") takes: it takes only \"" + fixed->value +
               "\", which it is built with");
    }
    for (const auto& [name, value] : options.msi()) {
      const Integer* held = integerVariable(node, name);
      if (!unpublishedIntegers.count(name) || !held || held->value != value || !reference) continue;
      const Integer* fixed = integerVariable(*reference, name);
      if (fixed && fixed->value != value)
        refuse("integer option \"" + name + "\" = " + std::to_string(value) + " is not a value " +
               part + " (" + node.type() + ") takes: it takes only " +
               std::to_string(fixed->value) + ", which it is built with");
    }
    for (const Node& child : node.children())
      walk(child, reference ? childTagged(*reference, child.tag()) : nullptr,
           &node == root ? child.tag() : part + "." + child.tag());
  }
};

// The descriptor a type's options are published in: a preset's base's, whose options the
// caller may give too.
const Orvan::Persistency::TypeDescriptor* publishing(const std::string& type) {
  if (!NodeFactory::registered(type)) return nullptr;
  return &NodeFactory().typeDescriptor(type);
}

// Every part of the tree (by path below the root) holding a variable called name, with the
// value it holds.
void holders(const Node& node, const std::string& part, const std::string& name,
             std::vector<std::string>& found) {
  if (const String* s = stringVariable(node, name))
    found.push_back(part + " (" + node.type() + ") \"" + s->value + "\"");
  else if (const Integer* i = integerVariable(node, name))
    found.push_back(part + " (" + node.type() + ") " + std::to_string(i->value));
  for (const Node& child : node.children())
    holders(child, part.empty() ? child.tag() : part + "." + child.tag(), name, found);
}

}  // namespace

std::string refusedAtBuild(const std::string& type, const Defaults& options) {
  const auto* descriptor = publishing(type);
  if (!descriptor) return {};
  auto published = [&](const std::string& name, bool integer) {
    if (integer ? descriptor->hasIntegerOption(name) : descriptor->hasStringOption(name))
      return true;
    // A preset publishes its base's options but those it fixes.
    const std::size_t bracket = type.find('<');
    if (bracket == std::string::npos || bracket == 0) return false;
    const auto* base = publishing(type.substr(0, bracket));
    return base && (integer ? base->hasIntegerOption(name) : base->hasStringOption(name));
  };
  Defaults own(options.tag(), options.description());
  std::vector<std::string> partsRead;
  for (const auto& [name, value] : options.msi())
    published(name, true) ? (void)own(name, value) : partsRead.push_back(name);
  for (const auto& [name, value] : options.mss())
    published(name, false) ? (void)own(name, value) : partsRead.push_back(name);
  if (partsRead.empty()) return {};
  std::unique_ptr<Node> reference;
  try {
    reference.reset(NodeFactory().create(type, own, 0, nullptr, nullptr, nullptr));
  } catch (...) {
    return {};  // the type does not build without them either: not the caller's options
  }
  std::string why;
  for (const std::string& name : partsRead) {
    std::vector<std::string> found;
    holders(*reference, "", name, found);
    std::string list;
    for (const std::string& f : found) list += (list.empty() ? "" : ", ") + f;
    why += (why.empty() ? "" : "; ") + std::string("the option \"") + name + "\" given to " + type +
           " takes a value its parts cannot: " +
           (found.empty() ? std::string("no part reads it when it is not given")
                          : "without it they are built with " + list);
  }
  return why;
}

std::string refusedByType(const std::string& type, const Defaults& options) {
  std::string why;
  for (const auto& [name, value] : options.mss()) {
    const auto values = listedValues(type, name);
    if (!values) continue;
    bool listed = false;
    for (const std::string& v : *values) listed = listed || v == value;
    if (!listed)
      why += (why.empty() ? "" : "; ") + std::string("string option \"") + name + "\" = \"" +
             value + "\" is not a value " + type + " takes: " + quotedList(*values);
  }
  return why;
}

std::string refusedByParts(const std::string& type, const Node& root, const Defaults& options) {
  std::set<std::string> integers, strings;
  collectPublished(root, integers, strings);
  std::set<std::string> unpublishedIntegers, unpublishedStrings;
  Defaults published(options.tag(), options.description());
  for (const auto& [name, value] : options.msi())
    integers.count(name) ? (void)published(name, value) : (void)unpublishedIntegers.insert(name);
  for (const auto& [name, value] : options.mss())
    strings.count(name) ? (void)published(name, value) : (void)unpublishedStrings.insert(name);
  // The parts as their builders make them when the case gives no unpublished option.
  std::unique_ptr<Node> reference;
  if (!unpublishedIntegers.empty() || !unpublishedStrings.empty())
    reference.reset(NodeFactory().create(type, published, 0, nullptr, nullptr, nullptr));
  Judge judge{&root, options, unpublishedIntegers, unpublishedStrings, {}};
  judge.walk(root, reference.get(), type);
  return judge.why;
}

}  // namespace Orvan::User
