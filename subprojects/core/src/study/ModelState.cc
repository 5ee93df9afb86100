#include "study/ModelState.h"

#include "orvan/persistency/Integer.h"
#include "orvan/persistency/IntegerVector.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/persistency/Object.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/persistency/String.h"
#include "orvan/persistency/StringVector.h"

namespace study {

namespace {

std::vector<double> numbers(const std::vector<Value>& values) {
  std::vector<double> out;
  out.reserve(values.size());
  for (const Value& v : values) out.push_back(v.toDouble());
  return out;
}

// A vector that changed its size since it was taken keeps what it has: its elements no
// longer match the saved ones, and other parts of the model (a flowsheet's assignments
// and their switches) were built to its new size.
void put(std::vector<Value>& values, const std::vector<double>& saved) {
  if (values.size() != saved.size()) return;
  for (std::size_t i = 0; i < saved.size(); ++i) values[i].value_rw() = saved[i];
}

template <class T>
void put(std::vector<T>& values, const std::vector<T>& saved) {
  if (values.size() == saved.size()) values = saved;
}

bool isMessages(const StringVector& list) {
  return list.tag() == "errors" || list.tag() == "warnings";
}

}  // namespace

ModelState::ModelState(Object& model) { take_(model); }

void ModelState::take_(Object& object) {
  for (const auto& [tag, q] : object.elements<Quantity>())
    quantities_.emplace_back(q, q->toDouble());
  for (const auto& [tag, v] : object.elements<QuantityVector>())
    vectors_.emplace_back(v, numbers(v->value));
  for (const auto& [tag, m] : object.elements<QuantityMatrix>())
    matrices_.emplace_back(m, numbers(m->value));
  for (const auto& [tag, i] : object.elements<Integer>()) integers_.emplace_back(i, i->value);
  for (const auto& [tag, v] : object.elements<IntegerVector>())
    integerVectors_.emplace_back(v, v->value);
  for (const auto& [tag, s] : object.elements<String>()) strings_.emplace_back(s, s->value);
  for (const auto& [tag, l] : object.elements<StringVector>()) lists_.emplace_back(l, l->value);
  for (Node& child : object.children()) take_(*my_cast<Object*>(&child, __PRETTY_FUNCTION__));
}

void ModelState::restore(bool keepMessages) const {
  for (const auto& [q, x] : quantities_) q->value_rw() = x;
  for (const auto& [v, x] : vectors_) put(v->value, x);
  for (const auto& [m, x] : matrices_) put(m->value, x);
  for (const auto& [i, x] : integers_) i->value = x;
  for (const auto& [v, x] : integerVectors_) put(v->value, x);
  for (const auto& [s, x] : strings_) s->value = x;
  // The message lists are as long as the messages are; every other list keeps its size.
  for (const auto& [l, x] : lists_) {
    if (!isMessages(*l))
      put(l->value, x);
    else if (!keepMessages)
      l->value = x;
  }
}

}  // namespace study
