/*
 * Strips derivatives from values that are to count as plain new numbers. The overload for a node
 * walks its quantities, vectors and matrices, the streams it holds and, on request, its children,
 * and leaves the decision on each value to the overload for a value.
 */
#include "orvan/units/NumbersAsNew.h"

#include "orvan/persistency/Object.h"
#include "orvan/persistency/QuantityMatrix.h"
#include "orvan/persistency/QuantityVector.h"
#include "orvan/streams/FlashBase.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/HeldStreams.h"
#include "orvan/value/BaseActive.h"
#include "orvan/value/Value.h"

namespace numbersasnew {

void dropDerivatives(Value& v) {
  // Within a context an active value keeps its derivatives, as the evaluation in progress works
  // with them.
  if (BaseActive::context() > 0 && v.value().isGenericActive()) return;
  FlashBase::dropDerivatives(v);
}

void dropDerivatives(Node& node, bool withChildren) {
  if (auto* object = dynamic_cast<Object*>(&node)) {
    for (Quantity& q : object->quantities()) dropDerivatives(q);
    for (const auto& entry : object->elements<QuantityVector>())
      for (Value& v : entry.second->value) dropDerivatives(v);
    for (const auto& entry : object->elements<QuantityMatrix>())
      for (Value& v : entry.second->value) dropDerivatives(v);
  }
  // A flash's temperature and pressure are its solve's unknowns inside a context.
  if (auto* flash = dynamic_cast<FlashBase*>(&node); flash != nullptr && BaseActive::context() == 0)
    flash->dropDerivatives();
  if (auto* holder = dynamic_cast<HeldStreams*>(&node))
    for (Stream* held : holder->heldStreams())
      if (held != nullptr) dropDerivatives(*held, true);
  if (withChildren)
    for (Node& child : node.children()) dropDerivatives(child, true);
}

}  // namespace numbersasnew
