/*
 * Checks a vertex's connections against its limits, its required inlets and the model tree. Broken
 * limits and missing required inlets throw at once; edges from outside the tree are recorded with
 * setError, and doubtful but usable layouts with setWarning.
 */
#include <string>

#include "orvan/core/Connectivity.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/utility/Error.h"

namespace {
// Whether an edge lies in the id block of the tree; an edge outside it belongs to no
// stream of this model.
bool insideTree(const EdgeBase& edge, const Persistent& root) {
  const uint32_t id = edge.id();
  // Both ends belong to the block: a root with id 10 and range 5 covers 10 to 14.
  return id >= root.id() && id <= root.id() + root.range() - 1;
}
}  // namespace

bool Connectivity::check() {
  if (maxNIn.value != -1 && maxNIn.value < nIn.value)
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "too many inlets connected");
  if (maxNOut.value != -1 && maxNOut.value < nOut.value)
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "too many outlets connected");

  // The string is indexed by position, as inletRequired fills it; 1 is added to name the port, so
  // an R at index 2 reports "in3".
  for (std::size_t i = 0; i < constraints.value.size(); ++i) {
    if (constraints.value[i] != 'R') continue;
    if (!isInletConnected(static_cast<uint32_t>(i)))
      throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(),
                              "required connection " + portInlet(static_cast<int>(i) + 1));
  }

  // A vertex without a root, or one that is itself the root, is not tested against a tree and gets
  // no warnings about unused connections.
  const Persistent* top = root();
  const bool isRoot = top == nullptr || top == static_cast<const Persistent*>(this);
  if (!isRoot) {
    // Every position: numbered ports can put an edge beyond the count.
    for (const EdgeBase* e : inlets)
      if (e && !insideTree(*e, *top))
        setError("inlet " + tag() + " connected to nonexistent stream");
    for (const EdgeBase* e : outlets)
      if (e && !insideTree(*e, *top))
        setError("outlet " + tag() + " connected to nonexistent stream");
    if (maxNIn.value != -1 && nIn.value < maxNIn.value)
      setWarning("only " + std::to_string(nIn.value) + " inlets connected, " +
                 std::to_string(maxNIn.value) + " available");
    if (maxNOut.value != -1 && nOut.value < maxNOut.value)
      setWarning("only " + std::to_string(nOut.value) + " outlets connected, " +
                 std::to_string(maxNOut.value) + " available");
  }

  // One gap is enough for the warning, so the loop stops at the first edge that follows an empty
  // position.
  for (std::size_t i = 1; i < inlets.size(); ++i)
    if (inlets[i] && !inlets[i - 1]) {
      setWarning("connected inlets are not sequential");
      break;
    }
  for (std::size_t i = 1; i < outlets.size(); ++i)
    if (outlets[i] && !outlets[i - 1]) {
      setWarning("connected outlets are not sequential");
      break;
    }

  if (!isRoot) {
    if (maxNIn.value == -1 && nIn.value == 0)
      setWarning("unlimited inlets but there is no inlet connected");
    if (maxNOut.value == -1 && nOut.value == 0)
      setWarning("unlimited outlets but there is no outlet connected");
  }
  // The result is false even after setError, so it does not tell a caller whether errors were
  // recorded.
  return false;
}
