/*
 * Describes a stream between two vertices by the tags and ports of its ends, and adds error
 * reporting to the lock it inherits from Precedence.
 */
#include "orvan/core/EdgeBase.h"

#include <string>

#include "orvan/utility/Log.h"

// The default ports "out" and "in" are the words for which Connectivity::attach picks the next
// port by count. Empty cut tags mean that the stream counts in the balance.
EdgeBase::EdgeBase(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root)
    : Model(std::move(defaults), id, store, parent, root),
      fromTAG("fromTAG", "Tag of source Vertex", "source", nullptr),
      toTAG("toTAG", "Tag of destination Vertex", "sink", nullptr),
      fromPort("fromPort", "Tag of port description for source", "out", nullptr),
      toPort("toPort", "Tag of port description for destination", "in", nullptr),
      cutsource("cutsource", "TAG of source of cut stream", "", nullptr),
      cutdest("cutdest", "TAG of dest of cut stream", "", nullptr) {
  ORVAN_LOG(3, "Entered");
  addVariable(fromTAG);
  addVariable(toTAG);
  addVariable(fromPort);
  addVariable(toPort);
  addVariable(cutsource);
  addVariable(cutdest);
  readParameters(store);
  ORVAN_LOG(4, "Done");
}

EdgeBase::~EdgeBase() = default;

Orvan::Utility::Category EdgeBase::category() const { return Orvan::Utility::Category::stream; }

const char* EdgeBase::svgColor() const { return "blue"; }

double EdgeBase::svgWidth() const { return 2.0; }

// Returns true when the lock was already set, and then also records the error on this edge.
bool EdgeBase::set() {
  const bool deadlock = Precedence::set();
  if (deadlock) setError("deadlock on lock " + std::to_string(lock));
  return deadlock;
}
