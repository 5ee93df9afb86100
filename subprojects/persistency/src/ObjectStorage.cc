/*
 * Moves an object's options and variables between memory and a store. The retrieve functions fetch
 * one option from the store if there is one, else from the defaults, and fall back to the caller's
 * default when nothing was set. The remaining functions handle whole variable maps, with integers
 * and texts read apart from quantities, and address the store by the object's id less an offset.
 */
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/Persistency.h"
#include "orvan/persistency/String.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

// Both bounds are exclusive: min 0 and max 10 admit 1 to 9.
int Object::retrieveInteger(const Orvan::Persistency::Defaults& defaults, uint32_t id,
                            Persistency* store, std::string name, int min, int max,
                            int defaultValue) {
  ORVAN_LOG(3, "Parsing integer " << name << " with id " << id << " between " << min << " and "
                                  << max << " default = " << defaultValue);
  int v;
  if (store) {
    v = store->readInteger(static_cast<int>(id), name);
    ORVAN_LOG(4, "value read from persistency = " << v);
  } else {
    v = defaults.si(name);
    ORVAN_LOG(4, "value read from defaults = " << v);
  }
  // Any negative number counts as not given, matching the -1 that Persistency::readInteger starts
  // from. The substituted default goes through the range checks too: with min 0, a default of 0
  // throws.
  if (v < 0) v = defaultValue;
  if (v <= min)
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "Integer parameter " + name + " = " + std::to_string(v) +
                           " must be stricly greater than " + std::to_string(min));
  if (v >= max)
    throw ErrorRunTime(__PRETTY_FUNCTION__,
                       "Integer parameter " + name + " = " + std::to_string(v) +
                           " must be stricly smaller than " + std::to_string(max));
  ORVAN_LOG(4, "Done, value = " << v);
  return v;
}

std::string Object::retrieveString(const Orvan::Persistency::Defaults& defaults, uint32_t id,
                                   Persistency* store, std::string name, std::string defaultValue) {
  ORVAN_LOG(3, "Parsing string " << name << " with id " << id << " default = " << defaultValue);
  std::string t;
  if (store) {
    t = store->readString(static_cast<int>(id), name);
    ORVAN_LOG(4, "value read from persistency = " << t);
  } else {
    t = defaults.ss(name);
    ORVAN_LOG(4, "value read from defaults = " << t);
  }
  // Empty text means not given, so an empty string held in the store is replaced as well.
  if (t.empty()) t = std::move(defaultValue);
  ORVAN_LOG(4, "Done, value = " << t);
  return t;
}

Orvan::Persistency::Defaults Object::defaults() const {
  Orvan::Persistency::Defaults result(tag(), description());
  const Orvan::Persistency::TypeDescriptor& descriptor = NodeFactory().typeDescriptor(type());
  for (const auto& option : descriptor.integerOptions)
    result.addIntegerOption(option.name, I(option.name));
  for (const auto& option : descriptor.stringOptions)
    result.addStringOption(option.name, S(option.name));
  return result;
}

void Object::readParameters(Persistency* store) {
  if (store == nullptr) return;
  // An object with id 105 and offset 100 is read under number 5.
  const int s = static_cast<int>(id_) - offset_;
  store->read(s, integers_);
  store->read(s, integerVectors_);
  store->read(s, strings_);
  store->read(s, stringVectors_);
}

void Object::readVariables(Persistency* store) {
  // Unlike readParameters, which returns quietly without a store, this treats a null store as an
  // error.
  if (store == nullptr)
    throw ErrorRunTime(__PRETTY_FUNCTION__, "variables can only be read from a store");
  const int s = static_cast<int>(id_) - offset_;
  store->read(s, quantities_);
  store->read(s, quantityVectors_);
  store->read(s, quantityMatrices_);
}

// The store must not be null. The function-level try adds this method's name to an Error and
// rethrows the same exception.
void Object::insertStuff(Persistency* store, int offset) const try {
  ORVAN_LOG(4, "Inserting persistent variables for " << fullTag() << " with offset = " << offset);
  store->insert(integers_, offset);
  store->insert(integerVectors_, offset);
  store->insert(quantities_, offset);
  store->insert(quantityVectors_, offset);
  store->insert(quantityMatrices_, offset);
  store->insert(strings_, offset);
  store->insert(stringVectors_, offset);
  ORVAN_LOG(4, "Done with inserting persistent variables for " << fullTag());
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Object::updateStuff(Persistency* store, int offset) const try {
  ORVAN_LOG(4, "Updating persistent variables for " << fullTag() << " with offset = " << offset);
  // Uses the offset passed in, whereas the read functions use the member offset_.
  const int s = static_cast<int>(id_) - offset;
  store->update(s);
  store->update(s, integers_);
  store->update(s, integerVectors_);
  store->update(s, quantities_);
  store->update(s, quantityVectors_);
  store->update(s, quantityMatrices_);
  store->update(s, strings_);
  store->update(s, stringVectors_);
  ORVAN_LOG(4, "Done with updating persistent variables for " << fullTag());
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}
