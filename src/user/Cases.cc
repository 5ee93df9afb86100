#include "user/Cases.h"

#include <iostream>
#include <memory>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "orvan/core/Model.h"
#include "orvan/core/OrvanInitializer.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/String.h"
#include "orvan/user/ApiFailure.h"
#include "orvan/user/CaseDescriptor.h"
#include "orvan/user/ErrorCode.h"
#include "orvan/user/GivenTexts.h"
#include "orvan/utility/Error.h"
#include "orvan/value/Value.h"
#include "user/ApiLog.h"
#include "user/OptionValues.h"

using Orvan::Persistency::Defaults;
using Orvan::User::Handle;

namespace {

Handle invalidHandle() { return Handle(-1, "invalid", "", "", "", 0, 0); }

std::string printed(const Defaults& options) {
  std::ostringstream out;
  options.print_(out);
  return out.str();
}

// A descriptor read from JSON; -92 with the message on standard error when the text does
// not parse or has the wrong shape, before anything is created.
bool readDescriptor(Orvan::User::CaseDescriptor& descriptor, const std::string& json,
                    const char* function, int& error) {
  try {
    descriptor.set(json);
    return true;
  } catch (...) {
    error = Orvan::User::apiFailure(function, Orvan::User::ERROR_ARGUMENT);
    return false;
  }
}

// The option names of a built tree: those its own type and every part it built publish.
// A case hands its options on to every part it builds, so an option of a part (the stages
// of a plant's membrane module) is as much the case's own as one of its root. A part may
// also read an option it does not publish (a divider's "nOutlets"); it keeps such an option
// as a variable of the same name, so the values of the tree's integer and text variables
// are gathered too.
struct OptionNames {
  std::set<std::string> integers;
  std::set<std::string> strings;
  std::set<std::pair<std::string, int>> integerValues;
  std::set<std::pair<std::string, std::string>> stringValues;
};

void collectOptionNames(const Node& node, OptionNames& names) {
  if (NodeFactory::registered(node.type())) {
    const auto& descriptor = NodeFactory().typeDescriptor(node.type());
    for (const auto& option : descriptor.integerOptions) names.integers.insert(option.name);
    for (const auto& option : descriptor.stringOptions) names.strings.insert(option.name);
  }
  if (const auto* object = dynamic_cast<const Object*>(&node)) {
    for (const auto& [tag, variable] : object->elements<Integer>())
      names.integerValues.emplace(tag, variable->value);
    for (const auto& [tag, variable] : object->elements<String>())
      names.stringValues.emplace(tag, variable->value);
  }
  for (const Node& child : node.children()) collectOptionNames(child, names);
}

std::string joined(const std::set<std::string>& names) {
  if (names.empty()) return "none";
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// Why the caller's options do not fit the built tree, empty when they do: an option no
// part reads would otherwise be dropped without a word, and the case built from its
// defaults (a misspelt "stage" gives the default number of stages).
std::string unknownOptions(const std::string& type, const Node& root, const Defaults& options) {
  OptionNames names;
  collectOptionNames(root, names);
  std::string why;
  // Published, or read by a part that holds the value given under the option's name.
  auto check = [&](const std::string& name, bool known, const char* kind) {
    if (known) return;
    if (!why.empty()) why += "; ";
    why += std::string(kind) + " option \"" + name + "\" is not an option of " + type;
  };
  for (const auto& [name, value] : options.msi())
    check(name, names.integers.count(name) || names.integerValues.count({name, value}), "integer");
  for (const auto& [name, value] : options.mss())
    check(name, names.strings.count(name) || names.stringValues.count({name, value}), "string");
  if (why.empty()) return why;
  return why + " (its integer options: " + joined(names.integers) +
         "; its string options: " + joined(names.strings) + ")";
}

// A tag or description the case database cannot keep: its message on standard error and
// the caller's -92, before anything is built or stored.
bool refuseUnstorableTexts(const std::string& tag, const std::string& description,
                           const char* function, int& error) {
  const std::string why = Orvan::User::unstorableTexts(tag, description);
  if (why.empty()) return false;
  std::cerr << ErrorRunTime(function, why).message() << '\n';
  error = Orvan::User::ERROR_ARGUMENT;
  return true;
}

// Before initializeKernel() no kernel type is registered and no component listed: every
// type would read as "not found", which sends the caller looking for a misspelling.
void requireInitialised(const char* function) {
  if (initializationCounter == 0)
    throw ErrorRunTime(function, "the kernel is not initialised: call initializeKernel() first");
}

}  // namespace

Handle createCase_(const std::string& type, const Defaults& options,
                   const std::map<std::string, double>& quantities, int& error, bool drawings) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    requireInitialised(function);
    if (refuseUnstorableTexts(options.tag(), options.description(), function, error))
      return invalidHandle();
    ORVAN_API_LOG(1, "Instantiate flowsheet");
    // A type published as not instantiable is a part of other models (the engine of a
    // plant, a unit): refused before anything is built or stored.
    if (!NodeFactory().typeDescriptor(type).instantiable)
      throw ErrorRunTime(function, "type " + type + " is not instantiable as a case");
    // Options the case cannot take are the caller's mistake: -92, nothing stored.
    auto refuse = [&](const std::string& why) {
      if (why.empty()) return false;
      std::cerr << ErrorRunTime(function, why).message() << '\n';
      error = Orvan::User::ERROR_ARGUMENT;
      return true;
    };
    if (refuse(Orvan::User::refusedByType(type, options))) return invalidHandle();
    std::unique_ptr<Node> node;
    try {
      node.reset(NodeFactory().create(type, options, 0, nullptr, nullptr, nullptr));
    } catch (Error& e) {
      // A build that an option of a part made fail is the caller's argument, not the
      // server's fault: the build's message, then the parts that read the options.
      const std::string parts = Orvan::User::refusedAtBuild(type, options);
      if (parts.empty()) throw;
      e.append(function);
      std::cerr << e.message();
      refuse(parts);
      return invalidHandle();
    }
    Model* model = my_cast<Model*>(node.get(), function);
    if (refuse(unknownOptions(type, *model, options))) return invalidHandle();
    if (refuse(Orvan::User::refusedByParts(type, *model, options))) return invalidHandle();

    ORVAN_API_LOG(2, "Set user inputs");
    for (const auto& [path, value] : quantities) model->Q(path).value_rw() = value;

    ORVAN_API_LOG(2, "Set up inputs and cuts");
    model->setup();
    ORVAN_API_LOG(1, "Creation complete");
    model->reportMessages();

    ORVAN_API_LOG(1, "Saving to persistent storage");
    PersistencyPostgres store;
    const int id = static_cast<int>(model->insert(&store));
    ORVAN_API_LOG(1, "Saved to persistent storage");

    if (drawings) {
      ORVAN_API_LOG(1, "Dumping all flowheet objects as tiny SVGs");
      std::vector<std::string> names;
      model->printSvgAll(".", true, true, id, names);
    }
    Handle handle(id, model->uuid(), model->type(), model->tag(), model->description(),
                  model->created_at(), model->updated_at());
    error = Orvan::User::ERROR_OK;
    return handle;
  } catch (...) {
    error = Orvan::User::apiFailure(function, Orvan::User::ERROR_SERVER);
    return invalidHandle();
  }
}

namespace Orvan::User {

Handle createCase(const std::string& type, const std::string& tag, const std::string& description,
                  const std::map<std::string, std::string>& stringOptions,
                  const std::map<std::string, int>& integerOptions, int& error) {
  Defaults options(tag, description);
  for (const auto& [name, value] : stringOptions) options(name, value);
  for (const auto& [name, value] : integerOptions) options(name, value);
  ORVAN_API_LOG(1, "Creating a new model " << type << ", " << printed(options));
  return createCase_(type, options, {}, error, false);
}

Handle createCase(const std::string& json, int& error) {
  CaseDescriptor descriptor("", "", "");
  if (!readDescriptor(descriptor, json, __PRETTY_FUNCTION__, error)) return invalidHandle();
  ORVAN_API_LOG(1, "Creating a new model " << printed(descriptor));
  return createCase_(descriptor.type(), descriptor, descriptor.msq(), error, false);
}

Handle createCase(const std::string& type, const std::string& tag, const std::string& description,
                  const std::string& options, int& error) {
  CaseDescriptor descriptor(type, tag, description);
  if (!readDescriptor(descriptor, options, __PRETTY_FUNCTION__, error)) return invalidHandle();
  ORVAN_API_LOG(1, "Creating a new model " << printed(descriptor));
  return createCase_(descriptor.type(), descriptor, descriptor.msq(), error, true);
}

Handle duplicate(Handle handle, const std::string& tag, const std::string& description,
                 int& error) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    const int id = handle.id();
    requireInitialised(function);
    if (!handle.isValid())
      throw ErrorRunTime(function, "the handle of case " + std::to_string(id) + " is not valid");
    if (refuseUnstorableTexts(tag, description, function, error)) return invalidHandle();
    ORVAN_API_LOG(1, "Retrieving " << id << " from persistent storage database");
    PersistencyPostgres store;
    if ((error = refuseNonCase(handle, store, function)) != ERROR_OK) return invalidHandle();
    std::unique_ptr<Node> node(NodeFactory().create(
        handle.type(), Defaults("", ""), static_cast<uint32_t>(id), &store, nullptr, nullptr));
    Model* model = my_cast<Model*>(node.get(), function);
    model->setTag(tag);
    model->setDescription(description);
    ORVAN_API_LOG(1, "Inserting new object into persistent storage database");
    const int copy = static_cast<int>(model->insert(&store));
    ORVAN_API_LOG(1, "Saved to persistent storage");
    Handle result(copy, model->uuid(), model->type(), model->tag(), model->description(), 0, 0);
    error = ERROR_OK;
    return result;
  } catch (...) {
    error = apiFailure(function, ERROR_SERVER);
    return invalidHandle();
  }
}

int remove(Handle handle) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    const int id = handle.id();
    // A handle that names no stored case: the code duplicate gives for it, and remove for a
    // case that went since its handle was read.
    if (!handle.isValid())
      throw ErrorRunTime(function, "the handle of case " + std::to_string(id) + " is not valid");
    PersistencyPostgres store;
    // A part of a case or a replaced case is the caller's mistake: its message, -92,
    // nothing deleted.
    if (const int refused = refuseNonCase(handle, store, function); refused != ERROR_OK)
      return refused;
    store.removeObject(id);
    return ERROR_OK;
  } catch (...) {
    return apiFailure(function, ERROR_SERVER);
  }
}

std::string notACase(const Handle& handle, PersistencyPostgres& store, double& updated) {
  const int id = handle.id();
  std::string uuid, tag, description, type;
  int parent = -1, root = -1;
  double created = 0;
  store.retrieveObject(id, uuid, tag, description, type, parent, root, created, updated);
  if (root != id)
    return "object " + std::to_string(id) + " is not a case but a part of case " +
           std::to_string(root);
  if (uuid != handle.toString())
    return "case " + std::to_string(id) + " is no longer " + handle.toString();
  return {};
}

int refuseNonCase(const Handle& handle, PersistencyPostgres& store, const char* function) {
  double updated = 0;
  const std::string why = notACase(handle, store, updated);
  if (why.empty()) return ERROR_OK;
  std::cerr << ErrorRunTime(function, why).message() << '\n';
  return ERROR_ARGUMENT;
}

int purge() {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_API_LOG(1, "Clean up persistent storage database");
    PersistencyPostgres store;
    store.purgeAll();
    return ERROR_OK;
  } catch (...) {
    return apiFailure(function, ERROR_SERVER);
  }
}

}  // namespace Orvan::User
