/*
 * Keeps two things for a graph vertex: which edge sits on which port, and the running mass and
 * enthalpy balance. Connections live in a two-way map, so attach and detach change one pair and
 * lookups run from either the edge tag or the port name; the side of the icon then follows from
 * the port name. The balance quantities are registered as variables at construction, reset by
 * clearBalance, and compared by checkBalance with what massBalance and energyBalance return.
 * NCOMPONENTS must be set before a vertex is constructed.
 */
#include "orvan/core/VertexBase.h"

#include <ostream>

#include "graph/VertexPorts.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"
#include "orvan/utility/ReplaceFile.h"

VertexBase::VertexBase(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                       Persistent* parent, Persistent* root)
    : Model(std::move(defaults), id, store, parent, root),
      ports_(std::make_unique<VertexPorts>()),
      cmdot("cmdot", "Cumulative mass flow inlet minus outlet", 1.0, "kg/s", nullptr),
      mdotin("mdotin", "inlet mass flow", 1.0, "kg/s", nullptr),
      mdotout("mdotout", "outlet mass flow", 1.0, "kg/s", nullptr),
      cduty("cduty", "Cumulative enthalpy flow inlet minus outlet", 1.0, "W", nullptr) {
  ORVAN_LOG(3, "Entered");
  // Tested before registerBalance_, which sizes mdotcomps by NCOMPONENTS: a count of zero would
  // give a vertex with no component flows.
  if (NCOMPONENTS == 0) throw ErrorRunTime(__PRETTY_FUNCTION__, "no components defined");
  registerBalance_();
  cmdot.setOutput();
  cduty.setOutput();
  readParameters(store);
  ORVAN_LOG(4, "Done");
}

// The copy starts with an empty port map, so it has the balance values and synonyms of the other
// vertex but none of its connections. Because mdotcomps arrives filled, registerBalance_ creates
// no new elements and only registers the copied ones; it throws if NCOMPONENTS has changed in
// between.
VertexBase::VertexBase(const VertexBase& other)
    : Model(other),
      Task(other),
      Calculatable(other),
      synonyms(other.synonyms),
      ports_(std::make_unique<VertexPorts>()),
      cmdot(other.cmdot),
      mdotin(other.mdotin),
      mdotout(other.mdotout),
      mdotcomps(other.mdotcomps),
      cduty(other.cduty) {
  registerBalance_();
}

// Defined here because unique_ptr needs the complete VertexPorts to delete it, and the header only
// forward-declares that class.
VertexBase::~VertexBase() = default;

void VertexBase::registerBalance_() {
  addVariable(cmdot);
  addVariable(mdotin);
  addVariable(mdotout);
  addVariable(cduty);
  addComponentVectorVariable(mdotcomps, "mdotcomps", "mass flow", Value(0.0, "kg/h"));
}

void VertexBase::requireNotAttached(const char* function, const std::string& edge) const {
  if (ports_->left.find(edge) != ports_->left.end())
    throw ErrorConnectivity(function, tag(), "Duplicate connected edge");
}

void VertexBase::requirePortFree(const char* function, const std::string& port) const {
  if (ports_->right.find(port) != ports_->right.end())
    throw ErrorConnectivity(function, tag(), "Port [" + port + "]  already in use");
}

bool VertexBase::isAttached(const std::string& edge) const {
  return ports_->left.find(edge) != ports_->left.end();
}

bool VertexBase::isPortTaken(const std::string& port) const {
  return ports_->right.find(port) != ports_->right.end();
}

std::vector<std::pair<std::string, std::string>> VertexBase::portEntries() const {
  std::vector<std::pair<std::string, std::string>> entries;
  for (const auto& entry : ports_->left) entries.emplace_back(entry.first, entry.second);
  return entries;
}

// Both checks come before the insert, so a throw leaves the map as it was. The port name is taken
// literally: synonyms are not resolved here, translate does that.
void VertexBase::attach(EdgeBase& edge, std::string& port) {
  ORVAN_LOG(3, "Entered to connect " << edge.tag() << " to port = " << port << " of " << tag());
  requireNotAttached(__PRETTY_FUNCTION__, edge.tag());
  // A second edge on a port would be kept out of the map but not out of the caller's view.
  requirePortFree(__PRETTY_FUNCTION__, port);
  ports_->insert(VertexPorts::value_type(edge.tag(), port));
  ORVAN_LOG(4, "Done");
}

// Returns early so that the loop over the ports costs nothing when level 4 is not logged.
void VertexBase::logPorts_(const char* heading) const {
  if (!logs(4)) return;
  ORVAN_LOG(4, heading);
  for (const auto& entry : ports_->left)
    ORVAN_LOG(4, "[" << entry.first << ", " << entry.second << "]");
}

void VertexBase::detach(std::string port) {
  ORVAN_LOG(3, "Entered with " << id() << " and port = " << port);
  logPorts_("Ports before:");
  auto found = ports_->right.find(port);
  if (found == ports_->right.end())
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "Port not connected");
  // Erasing through the port side removes the whole pair, so the edge tag is free to be attached
  // again.
  ports_->right.erase(found);
  logPorts_("Ports after:");
  ORVAN_LOG(4, "Done");
}

// Replaces the name in place with a single lookup: an unknown name is left unchanged, and a
// synonym that points to another synonym is not followed further.
void VertexBase::translate(std::string& port) {
  ORVAN_LOG(3, "Entered with " << id() << " and s = " << port);
  auto found = synonyms.find(port);
  if (found == synonyms.end()) return;
  port = found->second;
  ORVAN_LOG(4, "Translated to = " << port);
}

// The prefix tests are case-sensitive: "inlet" and "output" are refused, "Inlet" is accepted.
// Registering a synonym a second time replaces its port, and the port itself is not checked for
// existence.
void VertexBase::registerSynonym(std::string synonym, std::string port) {
  ORVAN_LOG(3, "Entered with " << id() << " and synonym = " << synonym << " port = " << port);
  if (synonym.compare(0, 2, "in") == 0)
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(),
                            "synonyms are not allowed to start with 'in'");
  if (synonym.compare(0, 3, "out") == 0)
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(),
                            "synonyms are not allowed to start with 'out'");
  synonyms[synonym] = port;
}

// The reference points into the port map, so it is valid only until that pair is detached.
const std::string& VertexBase::edgeFromPort(const std::string& port) const {
  auto found = ports_->right.find(port);
  if (found == ports_->right.end())
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "port not connected");
  return found->second;
}

const std::string& VertexBase::portFromEdge(const std::string& edge) const {
  auto found = ports_->left.find(edge);
  if (found == ports_->left.end())
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "edge not connected");
  return found->second;
}

VertexBase::PortLocation VertexBase::locationFromEdge(std::string edge) const {
  ORVAN_LOG(3, "Entered for " << fullTag() << " with id = " << id() << " for edge " << edge);
  if (logs(4))
    for (const auto& entry : ports_->left)
      ORVAN_LOG(4, "edge[" << entry.first << "] - port[" << entry.second << "]");
  auto found = ports_->left.find(edge);
  if (found == ports_->left.end())
    throw ErrorConnectivity(__PRETTY_FUNCTION__, tag(), "Edge not connected");
  // The edge is resolved to its port first, and the side depends on the port name alone.
  return locationFromPort(found->second);
}

// Only the prefix "out" gives east, as in "out[1]"; every other name, "in[0]" or one without
// either prefix, falls to west.
VertexBase::PortLocation VertexBase::locationFromPort(std::string port) const {
  return port.compare(0, 3, "out") == 0 ? east : west;
}

void VertexBase::clearBalance() {
  cmdot.clear();
  mdotin.clear();
  mdotout.clear();
  for (Quantity& q : mdotcomps) q.clear();
  cduty.clear();
}

// Zero is the net mass flow that checkBalance expects of cmdot when this version answers.
Value VertexBase::massBalance() const {
  ORVAN_LOG(3, "Entered for " << fullTag());
  static const Value none(0.0, "kg/s");  // built once: asked at every balance check
  return none;
}

Value VertexBase::energyBalance() const {
  ORVAN_LOG(3, "Entered for " << fullTag());
  static const Value none(0.0, "W");
  return none;
}

Orvan::Utility::Category VertexBase::category() const { return Orvan::Utility::Category::unit; }

// Renamed over its name, as Model::printSvg: a link planted there is replaced.
void VertexBase::printSvg(const char* fileName, bool, bool raster, int) {
  replaceFile(__PRETTY_FUNCTION__, fileName, [&](std::ostream& out) {
    printSvgXlink(out, iconName(raster), iconWidth(), iconHeight());
  });
}
