// Construction, set-up, the building calls and the external connections of a flowsheet.
#include "orvan/flowsheet/FlowSheet.h"

#include <cstdlib>
#include <ostream>

#include "graph/FlowSheetPrivate.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

// Base classes come up first, then d_, whose solver is bound to this object. A new flowsheet gets
// its two terminators here; a restored one is rebuilt from its stored children by build().
FlowSheet::FlowSheet(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                     Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      SequentialAssembly(),
      ObjectiveNleAdFlowsheet("FlowSheet"),
      Connectivity(defaults, id, store, parent, root),
      d_(std::make_unique<Private>(this)),
      enableAssignment("enableAssignment", "Enable Assignment", 0, 0, nullptr),
      NITER("NITER", "Number of iterations for flowsheet cuts convergence", -1, nullptr),
      seqTol("seqTol", "Tolerance for sequential modular mode", 1e-6, "", nullptr),
      seqErr("seqErr", "Current error for sequential modular mode", 1e-6, "", nullptr) {
  ORVAN_LOG(3, "Entered for " << id << " with nAssignments = " << enableAssignment.size());
  maxNIn = 0;
  maxNOut = 0;
  addVariable(enableAssignment);
  addVariable(NITER);
  addVariable(seqTol);
  addVariable(seqErr);
  // The restoring branch makes no terminators: build() looks up "source" and "sink" among the
  // children already there, and a second pair would clash with them.
  if (store) {
    readParameters(store);
    ORVAN_LOG(4, "Build from persistent storage");
    // The stored limits already count the external connections that build() registers
    // again; starting from 0 keeps a restored flowsheet's limits from growing at every
    // restore.
    maxNIn = 0;
    maxNOut = 0;
    // Must follow the two resets above, since each external connection registered in build() adds
    // one to maxNIn or maxNOut.
    d_->build();
  } else {
    ORVAN_LOG(3,
              "Define dummy unit operations to get inlet and outlet streams to and from flowsheet");
    addUnit("Terminator", defaults.relay("source", "Source of all feed streams to the graph"));
    addUnit("Terminator", defaults.relay("sink", "Destination for all streams exiting the graph"));
  }
  appendtagof(fullTag());
  ORVAN_LOG(4, "Done");
}

FlowSheet::~FlowSheet() {
  ORVAN_LOG(3, "Entered");
  ORVAN_LOG(4, "Done");
}

int FlowSheet::minSequential() const { return d_->minSequential_; }

void FlowSheet::setMinSequential(int n) { d_->minSequential_ = n; }

// The solver is a member of d_, so the pointer is valid only as long as this flowsheet lives and
// must not be deleted by the caller.
SolverNleInterface* FlowSheet::solver() { return &d_->solver_; }

const TaskGraph& FlowSheet::taskGraph() const { return *d_->taskGraph_; }

// Called after every edit of units, streams or cuts. It only discards derived state and leaves the
// graph and the children as they are, so calling it repeatedly does no harm.
void FlowSheet::topologyChanged_() {
  // The assignments point into streams that a cut edit may delete, and the unknowns of the
  // simultaneous system into units that were not there: both are made again.
  purgeAss();
  xp_.clear();
  tags_.clear();
  scaler_.clear();
  residuals.clear();
  setupDone_ = false;
  // The list holds bare pointers, so clearing it forgets the objective functions without deleting
  // them. The count is reset along with it.
  d_->objectives_.clear();
  d_->nObjectives_ = 0;
  d_->nEquations_ = 0;
  // An enclosing flowsheet took over this one's unknowns: its system is made again too.
  auto* up = dynamic_cast<FlowSheet*>(parent());
  // The recursion climbs while the parent is itself a flowsheet and stops at the first that is
  // not. The test against this keeps a sheet that is its own parent from recursing forever.
  if (up != nullptr && up != this) up->topologyChanged_();
}

// Only direct children are visited; a nested flowsheet is a Model too and passes the call on to
// its own children. The first Error ends the loop, so children before the failing one stay set up.
// Each enclosing sheet appends its own line to the same error, which then reads as a call path.
void FlowSheet::setup() {
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    for (Node& child : children()) {
      if (auto* model = dynamic_cast<Model*>(&child)) {
        ORVAN_LOG(4, "Invoking setup() of sub-model: " << child.tag());
        model->setup();
      }
    }
  } catch (Error& e) {
    e.append("virtual void FlowSheet::setup()");
    throw;
  }
}

// Works like setup(): models among the direct children are handled in child order, nested sheets
// recurse, and an Error gains one line per level on its way out.
void FlowSheet::initializeNonPersistents() {
  try {
    ORVAN_LOG(3, "Entered for " << tag());
    for (Node& child : children()) {
      if (auto* model = dynamic_cast<Model*>(&child)) {
        ORVAN_LOG(4, "About to estimate object " << child.tag());
        model->initializeNonPersistents();
      }
    }
  } catch (Error& e) {
    e.append("virtual void FlowSheet::initializeNonPersistents()");
    throw;
  }
}

// Makes the child first and then enters it as a vertex in the task graph. The child tree owns the
// unit; the graph is given only a pointer to it.
void FlowSheet::addUnit(const std::string& type, Orvan::Persistency::Defaults defaults) {
  static const char* const function =
      "void FlowSheet::addUnit(const std::string&, Orvan::Persistency::Defaults)";
  ORVAN_LOG(3, "Making " << defaults.tag());
  // Copied now because defaults is moved from on the next line, while the tag is still logged at
  // the end.
  const std::string tag = defaults.tag();
  Node* child = addChild(type, std::move(defaults));
  VertexBase* vertex = nullptr;
  try {
    vertex = my_cast<VertexBase*>(child, function);
    d_->taskGraph_->addVertex(vertex);
  } catch (Error&) {
    // A child that is no vertex, or whose tag the graph refuses, is not kept half-added.
    prune(child->tag());
    // Rethrows the error that was caught, after the child has been pruned, so the caller may try
    // again with the same tag.
    throw;
  }
  topologyChanged_();
  ORVAN_LOG(4, "Done " << tag);
}

// The stream becomes a child, is wired by postMakeEdge_, and is then registered as an external
// connection if it touches a terminator. A stream from "source" to "sink" passes through both
// blocks and is registered as an inlet and as an outlet.
void FlowSheet::addStream(const std::string& type, Orvan::Persistency::Defaults defaults,
                          const std::string& fromTag, const std::string& fromPort,
                          const std::string& toTag, const std::string& toPort) {
  static const char* const function =
      "void FlowSheet::addStream(const std::string&, Orvan::Persistency::Defaults, const "
      "std::string&, const std::string&, const std::string&, const std::string&)";
  const std::string tag = defaults.tag();
  ORVAN_LOG(3, "Making " << tag);
  // Refused before the child is made, so nothing has to be undone.
  if (fromTag == toTag) throw ErrorConnectivity(function, this->tag(), "can not attach to self");
  Node* stream = addChild(type, std::move(defaults));
  // Local copies, because postMakeEdge_ writes back the port names the vertices resolved. The
  // blocks below need those resolved names, not the ones the caller passed.
  std::string p = fromPort;
  std::string q = toPort;
  try {
    d_->postMakeEdge_(*stream, fromTag, p, toTag, q);
  } catch (Error&) {
    // An unknown vertex or a refused port: the stream goes again with what it had made.
    d_->undoEdge_(tag);
    throw;
  }
  // Comes once the stream is fully wired, so a refused stream leaves the existing simultaneous
  // system untouched.
  topologyChanged_();
  if (fromTag == "source") {
    ORVAN_LOG(4, "Setting as input stream");
    // An outlet of the source terminator is an inlet of the flowsheet seen from outside, so the
    // prefix is swapped: "out3" becomes external port "in3".
    const std::size_t at = p.find("out");
    if (at == std::string::npos)
      throw ErrorConnectivity(function, this->tag(), "the from port does not contain out");
    p.replace(at, 3, "in");
    setInputConnection(p, tag);
  }
  if (toTag == "sink") {
    ORVAN_LOG(4, "Setting as output stream");
    // The mirror case: inlet "in2" of the sink becomes external port "out2".
    const std::size_t at = q.find("in");
    if (at == std::string::npos)
      throw ErrorConnectivity(function, this->tag(), "the to port does not contain in");
    q.replace(at, 2, "out");
    setOutputConnection(q, tag);
  }
  ORVAN_LOG(4, "Added " << tag);
}

// The stream must already carry "source" as its fromTAG, because the check reads it. That check
// throws before either map is written, so the two maps stay inverses of each other: port to stream
// and stream to port.
void FlowSheet::setInputConnection(std::string port, std::string tag) {
  ORVAN_LOG(4, "Connecting internal stream [" << tag << "] to external inlet port " << port);
  d_->checkInputConnection_(port, tag);
  d_->inputconnections_[port] = tag;
  d_->inputstreams_[tag] = port;
  maxNIn = maxNIn.value + 1;
}

// Same order as for inlets: check, both maps, then the limit. The stream's toTAG must already be
// "sink".
void FlowSheet::setOutputConnection(std::string port, std::string tag) {
  ORVAN_LOG(4, "Connecting internal stream [" << tag << "] to external outlet port " << port);
  d_->checkOutputConnection_(port, tag);
  d_->outputconnections_[port] = tag;
  d_->outputstreams_[tag] = port;
  maxNOut = maxNOut.value + 1;
}

// The index counts from 0 and the ports from 1, so i = 0 looks up port 1. The returned reference
// points into the map and stays valid while that entry exists.
const std::string& FlowSheet::inletTag(unsigned i) const {
  static const char* const function = "const std::string& FlowSheet::inletTag(unsigned) const";
  if (i >= d_->inputconnections_.size())
    throw ErrorConnectivity(function, tag(), "index is out of range");
  // Passing the range check does not prove that the port exists: with ports 1 and 3 connected the
  // size is 2, so i = 1 gets this far and finds no port 2.
  auto connection = d_->inputconnections_.find(portInlet(static_cast<int>(i) + 1));
  // External inlets numbered with a gap: say which port is missing instead of aborting.
  if (connection == d_->inputconnections_.end())
    throw ErrorConnectivity(function, tag(),
                            "no inlet connected at " + portInlet(static_cast<int>(i) + 1));
  return connection->second;
}

// Numbered like inletTag(): i = 0 means outlet port 1, and a gap in the numbering throws.
const std::string& FlowSheet::outletTag(unsigned i) const {
  static const char* const function = "const std::string& FlowSheet::outletTag(unsigned) const";
  if (i >= d_->outputconnections_.size())
    throw ErrorConnectivity(function, tag(), "index is out of range");
  auto connection = d_->outputconnections_.find(portOutlet(static_cast<int>(i) + 1));
  if (connection == d_->outputconnections_.end())
    throw ErrorConnectivity(function, tag(),
                            "no outlet connected at " + portOutlet(static_cast<int>(i) + 1));
  return connection->second;
}

// Inverse of inletTag(): it finds the stream's port and turns it into an index from 0, so a stream
// at "in3" gives 2. A stream that is not an external inlet throws; isInletConnection() asks the
// same without throwing.
int FlowSheet::inletConnection(const std::string& stream) const {
  auto it = d_->inputstreams_.find(stream);
  if (it == d_->inputstreams_.end())
    throw ErrorConnectivity("int FlowSheet::inletConnection(const std::string&) const", tag(),
                            "the supplied tag does not correspond to an inlet stream");
  return inletIdFromPort(it->second);
}

// Inverse of outletTag(), so a stream at "out1" gives 0.
int FlowSheet::outletConnection(const std::string& stream) const {
  auto it = d_->outputstreams_.find(stream);
  if (it == d_->outputstreams_.end())
    throw ErrorConnectivity("int FlowSheet::outletConnection(const std::string&) const", tag(),
                            "the supplied tag does not correspond to an outlet stream");
  return outletIdFromPort(it->second);
}

bool FlowSheet::isInletConnection(const std::string& stream) const {
  return d_->inputstreams_.count(stream) != 0;
}

bool FlowSheet::isOutletConnection(const std::string& stream) const {
  return d_->outputstreams_.count(stream) != 0;
}

namespace {
// The number after the prefix as strtol reads it (blanks and a sign accepted, no digits
// give 0), minus one.
int portId(const char* function, const std::string& vertex, const std::string& port,
           const std::string& prefix) {
  // A port shorter than the prefix also fails the comparison, and the second test refuses the bare
  // prefix, which has no number.
  if (port.compare(0, prefix.size(), prefix) != 0 || port == prefix)
    throw ErrorConnectivity(function, vertex, "port name is invalid");
  const long n = std::strtol(port.c_str() + prefix.size(), nullptr, 10);
  // Ports count from 1, so "in0" gives -1 and is refused, as is "inx", which strtol reads as 0.
  // The upper bound keeps the cast to int exact.
  if (n - 1 < 0 || n - 1 > 2147483647L)
    throw ErrorConnectivity(function, vertex, "port id is invalid");
  return static_cast<int>(n - 1);
}
}  // namespace

int FlowSheet::inletIdFromPort(const std::string& port) const {
  return portId("int FlowSheet::inletIdFromPort(const std::string&) const", tag(), port, "in");
}

int FlowSheet::outletIdFromPort(const std::string& port) const {
  return portId("int FlowSheet::outletIdFromPort(const std::string&) const", tag(), port, "out");
}

bool FlowSheet::isDag() const { return d_->taskGraph_->isDag(); }

void FlowSheet::printDot(const char* fileName, int offset) const {
  d_->taskGraph_->printDot(fileName, offset);
}

std::ostream& FlowSheet::printGraph(std::ostream& out) const {
  return d_->taskGraph_->printGraph(out);
}
