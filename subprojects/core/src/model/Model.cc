/*
 * Gives every model its calculation count and its lists of errors and warnings, and walks the tree
 * of child models to reset or collect them. Messages are recorded on the model where they arise;
 * reportMessages then copies them upwards, adding the path of tags on the way, and resetErrors
 * empties the whole subtree before a new round. The remaining functions create component vectors,
 * one element per component of the installed list, and support the creation and ordering of
 * numbered sub-objects. The recursive walks cast each child to Model, so the children are expected
 * to be models.
 */
#include "orvan/core/Model.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <tuple>

#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/Connectivity.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

namespace {
// Model's own lines are one level quieter than the usual ones; recorded errors and
// warnings are logged whatever the verbosity.
constexpr int quieter = -1;
constexpr int always = 9;

// The message as it reaches the parent: " @ " and the child's tag appended, or the
// child's tag put in front of the path the message already carries.
std::string relayed(std::string message, const std::string& tag) {
  // The path grows from the inside out: "too hot" from child T1 becomes "too hot @ T1", and one
  // level up, from child F, "too hot @ F:T1". The insert position is two past the "@", to step
  // over the blank.
  const auto at = message.find('@');
  if (at == std::string::npos)
    message += " @ " + tag;
  else if (at + 2 > message.size())  // "@" last: no blank to step over
    message += " " + tag;
  else
    message.insert(at + 2, tag + ":");
  return message;
}

// A child tag split for ordering: the text before its last "[n]" and n, so that
// "reactions[2]" comes before "reactions[10]". A tag without a trailing number in brackets
// sorts by its text, ahead of the numbered tags with the same text.
struct TagOrder {
  std::string head;
  bool numbered = false;
  unsigned long number = 0;

  explicit TagOrder(const std::string& tag) : head(tag) {
    const auto open = tag.rfind('[');
    // At least one character must stand between the brackets, so "R[]" stays unnumbered and sorts
    // by its full text.
    if (open == std::string::npos || tag.size() < open + 3 || tag.back() != ']') return;
    const char* first = tag.data() + open + 1;
    const char* last = tag.data() + tag.size() - 1;
    const auto [stop, error] = std::from_chars(first, last, number);
    // The digits must fill the brackets: "R[2a]" parses a 2 but stops before the end and is
    // treated as plain text, as is a number too large for unsigned long.
    if (error != std::errc() || stop != last) return;
    head = tag.substr(0, open);
    numbered = true;
  }
  bool operator<(const TagOrder& other) const {
    return std::tie(head, numbered, number) < std::tie(other.head, other.numbered, other.number);
  }
};
}  // namespace

Model::Model(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
             Persistent* parent, Persistent* root)
    : Object(std::move(defaults), id, store, parent, root),
      nCalculations("nCalculations", "Number of times the model has been calculated", 0, nullptr),
      errors("errors", "Errors from the last computation", 0, "", nullptr),
      warnings("warnings", "Warnings from the last computation", 0, "", nullptr) {
  addVariable(nCalculations);
  addVariable(errors);
  addVariable(warnings);
}

Model::Model(const Model& other)
    : Object(other),
      runTime(other.runTime),
      nCalculations(other.nCalculations),
      errors(other.errors),
      warnings(other.warnings) {
  // The copied quantities are new objects belonging to this instance, so they are registered here
  // again.
  addVariable(nCalculations);
  addVariable(errors);
  addVariable(warnings);
}

// Copies values only; the members were registered when this object was constructed and stay so.
Model& Model::operator=(const Model& other) {
  if (this == &other) return *this;
  Object::operator=(other);
  runTime = other.runTime;
  nCalculations = other.nCalculations;
  errors = other.errors;
  warnings = other.warnings;
  return *this;
}

Model::~Model() = default;

// The component name is looked up in the installed list, so this throws when no list is installed.
const Value& Model::Q_(const std::string& tag, const std::string& component) const {
  return Object::Q(tag, componentList(__PRETTY_FUNCTION__).lookup(component));
}

const Value& Model::Q_(const std::string& tag, int i, const std::string& component) const {
  return Object::Q(tag, i, componentList(__PRETTY_FUNCTION__).lookup(component));
}

void Model::setPristine() {
  ORVAN_LOG_ADJ(3, quieter, "Now setting pristine for block " << fullTag());
  nCalculations = 0;
}

void Model::setPristineRecursive() {
  ORVAN_LOG_ADJ(
      3, quieter,
      "Now setting pristine for block " << fullTag() << " and for all its contained objects");
  setPristine();
  for (Node& child : children())
    my_cast<Model*>(&child, __PRETTY_FUNCTION__)->setPristineRecursive();
}

// An empty message is dropped, so callers may pass on a text that is only filled when something
// went wrong.
void Model::setError(std::string message) {
  if (!message.empty()) reportError(std::move(message));
}

void Model::setWarning(std::string message) {
  if (!message.empty()) reportWarning(std::move(message));
}

// Records on this model only; the parent sees the message when its reportMessages runs.
void Model::reportError(std::string message) {
  ORVAN_LOG_ADJ(4, always, "===== Logging error " << message << " in " << fullTag());
  errors.value.push_back(std::move(message));
}

void Model::reportWarning(std::string message) {
  ORVAN_LOG_ADJ(2, always, "===== Logging warning " << message << " in " << fullTag());
  warnings.value.push_back(std::move(message));
}

// Copies the messages of all descendants into this model. The children keep theirs, so a second
// call without resetErrors in between would add everything again.
void Model::reportMessages() {
  ORVAN_LOG_ADJ(3, quieter, "Entered for " << fullTag());
  for (Node& node : children()) {
    Model* child = my_cast<Model*>(&node, __PRETTY_FUNCTION__);
    // The child collects from its own children first, so the loops below already find the messages
    // of deeper levels in its lists.
    child->reportMessages();
    for (const std::string& m : child->errors.value) reportError(relayed(m, child->tag()));
    for (const std::string& m : child->warnings.value) reportWarning(relayed(m, child->tag()));
  }
  ORVAN_LOG_ADJ(
      4, quieter,
      "errors = " << errors.size() << " warnings = " << warnings.size() << " for " << fullTag());
}

void Model::resetErrors() {
  ORVAN_LOG_ADJ(3, quieter, "Now resetting errors for block " << fullTag());
  errors.value.clear();
  warnings.value.clear();
  for (Node& child : children()) my_cast<Model*>(&child, __PRETTY_FUNCTION__)->resetErrors();
  ORVAN_LOG_ADJ(
      4, quieter,
      "errors = " << errors.size() << " warnings = " << warnings.size() << " for " << fullTag());
}

void Model::unSetInput() {
  for (Quantity& q : quantities()) q.unSetInput();
  for (Node& child : children()) my_cast<Model*>(&child, __PRETTY_FUNCTION__)->unSetInput();
}

// Fills an empty vector with one element per component, or accepts one that already has that size,
// as in a copied object, and registers the elements either way. With three components and the tag
// "x" it makes x[0], x[1] and x[2]. Any other size throws.
void Model::addComponentVectorVariable(std::vector<Quantity>& vector, const std::string& tag,
                                       const std::string& description, Value initial) {
  // A negative count is treated as zero, as the cast to an unsigned type would otherwise give a
  // huge size.
  const auto n = static_cast<std::size_t>(NCOMPONENTS > 0 ? NCOMPONENTS : 0);
  if (vector.size() != n) {
    if (!vector.empty())
      throw ErrorRunTime(__PRETTY_FUNCTION__, "vector " + tag + " already holds " +
                                                  std::to_string(vector.size()) +
                                                  " elements instead of 0 or " + std::to_string(n));
    ComponentListInterface& list = componentList(__PRETTY_FUNCTION__);
    vector.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
      vector.emplace_back(tag + "[" + std::to_string(i) + "]",
                          description + " of " + list.name(static_cast<int>(i)), initial, this);
  }
  // Registration waits until the vector has its full size, since growth could move the elements.
  for (Quantity& element : vector) addVariable(element);
}

void Model::subObjectsLog_(const char* function, int level, int adjust, const std::string& text) {
  if (logs(level, adjust + 1)) writeLogLine(function, level, text);
}

// A count equal to the limit is still accepted.
void Model::subObjectsCount_(const char* function, int count, const std::string& typeKey) {
  if (count > Connectivity::maxPortNumber)
    throw ErrorRunTime(function, "count " + std::to_string(count) + " of sub-Objects of type " +
                                     typeKey + " above the limit of " +
                                     std::to_string(Connectivity::maxPortNumber));
}

// Matches by prefix, so the key "Reaction" also finds a child of type "Reaction<X>". The pointers
// refer to nodes that the child collection holds.
std::vector<Node*> Model::subObjectsStored_(const std::string& typeKey) {
  std::vector<Node*> found;
  for (Node& child : children())
    if (child.type().compare(0, typeKey.size(), typeKey) == 0) found.push_back(&child);
  // Children are kept by tag text, where "R[10]" comes before "R[2]"; the vector index
  // must follow the number.
  std::stable_sort(found.begin(), found.end(), [](const Node* a, const Node* b) {
    // "R[2]" and "R[10]" share the head "R" and compare as 2 and 10, which puts R[2] first.
    return TagOrder(a->tag()) < TagOrder(b->tag());
  });
  return found;
}

// Does not return: it prints the mismatch to standard output and then throws the same facts.
void Model::subObjectsInconsistent_(const char* function, const std::string& typeKey,
                                    std::size_t matched, int count) {
  std::cout << "inconsistency while adding sub-Objects of type " << typeKey << ", i = " << matched
            << " count = " << count << std::endl;
  throw ErrorRunTime(function, "inconsistency while adding sub-Objects of type " + typeKey +
                                   ": found " + std::to_string(matched) + " for count " +
                                   std::to_string(count));
}

// Creates the child with index k. For k = 2, option key "typeR" and tag prefix "R", the type is
// read from the option "typeR[2]" and the child gets the tag "R[2]". An empty type throws before
// anything is added.
Node* Model::subObjectNew_(const char* function, int adjust,
                           const Orvan::Persistency::Defaults& defaults, int k,
                           const std::string& optionKey, const std::string& typeKey,
                           const std::string& tagPrefix, const std::string& description) {
  const std::string suffix = "[" + std::to_string(k) + "]";
  const std::string& type = defaults.ss(optionKey + suffix);
  const std::string tag = tagPrefix + suffix;
  if (type.empty())
    throw ErrorRunTime(("Model::addSubObjects<" + typeKey + ">").c_str(),
                       "type unspecified for " + tag);
  subObjectsLog_(function, 4, adjust, "allocating a " + type + " with tag = " + tag);
  return addChild(type, defaults.relay(tag, description));
}
