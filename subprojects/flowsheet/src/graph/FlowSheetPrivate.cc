/*
 * Keeps the task graph, the vertices' port attachments, the streams' stored end strings and the
 * maps of external connections in step with each other. Streams are wired either one at a time as
 * the sheet is edited or all at once from the stored strings when it is restored. During a
 * calculation, states are copied from the external inlets to the internal source streams and from
 * the internal sink streams to the external outlets. Tears are marked on both streams and
 * registered with the sequential assembly. The children belong to the flowsheet itself; what is
 * held here are pointers and tags.
 */
#include "graph/FlowSheetPrivate.h"

#include "orvan/core/EdgeBase.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/Mass.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Assert.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

// Runs while the flowsheet is still being constructed. The solver may be bound to its objective
// base because base classes are complete before the member that holds this object.
FlowSheet::Private::Private(FlowSheet* q)
    : q_(q),
      taskGraph_(std::make_unique<TaskGraph>()),
      solver_(0, static_cast<ObjectiveNleAdFlowsheet&>(*q)) {}

// The graph goes with its unique_ptr; the objective functions in objectives_ are bare pointers and
// are not deleted.
FlowSheet::Private::~Private() = default;

void FlowSheet::Private::build() {
  static const char* const function = "void FlowSheet::Private::build()";
  ORVAN_LOG(3, "Entered");
  ORVAN_LOG(4, "Restoring Vertexes");
  // All vertices go in before any edge, since a stream may come earlier among the children than
  // the units it joins.
  for (Node& child : q_->children()) {
    ORVAN_LOG(4, "Looking at " << child.tag() << " of type " << child.type());
    if (auto* vertex = dynamic_cast<VertexBase*>(&child)) {
      ORVAN_LOG(4, "Restoring vertex " << child.tag());
      taskGraph_->addVertex(vertex);
      ORVAN_LOG(4, "Restored " << child.tag());
    }
  }
  ORVAN_LOG(4, "Connecting Edges");
  for (Node& child : q_->children()) {
    ORVAN_LOG(4, "Looking at " << child.tag() << " of type " << child.type());
    auto* edge = dynamic_cast<EdgeBase*>(&child);
    if (edge == nullptr) continue;
    const std::string fromTAG = edge->fromTAG.value;
    const std::string toTAG = edge->toTAG.value;
    ORVAN_LOG(4, "Connecting edge " << child.tag());
    ORVAN_LOG(4, "fromTAG = " << fromTAG << " fromPort = " << edge->fromPort.value);
    ORVAN_LOG(4, "toTAG = " << toTAG << " toPort = " << edge->toPort.value);
    taskGraph_->addEdge(fromTAG, toTAG, edge);
    // A copy, so that swapping the prefix below does not alter the stored port. No translate() is
    // needed as in postMakeEdge_: the stored name is already the resolved one.
    std::string p = edge->fromPort.value;
    my_cast<VertexBase*>(&q_->at(fromTAG), function)->attach(*edge, p);
    if (fromTAG == "source") {
      ORVAN_LOG(4, "Setting as input stream");
      const std::size_t at = p.find("out");
      if (at == std::string::npos)
        throw ErrorConnectivity(function, q_->tag(), "the from port does not contain out");
      // Source port "out2" is external inlet "in2", the same mapping as in addStream().
      p.replace(at, 3, "in");
      q_->setInputConnection(p, child.tag());
    }
    // Independent of the source test above, so a stream from source to sink is registered on both
    // sides.
    std::string p2 = edge->toPort.value;
    my_cast<VertexBase*>(&q_->at(toTAG), function)->attach(*edge, p2);
    if (toTAG == "sink") {
      ORVAN_LOG(4, "Setting as output stream");
      const std::size_t at = p2.find("in");
      if (at == std::string::npos)
        throw ErrorConnectivity(function, q_->tag(), "the to port does not contain in");
      p2.replace(at, 2, "out");
      q_->setOutputConnection(p2, child.tag());
    }
    ORVAN_LOG(4, "Connected " << child.tag());
  }
  ORVAN_LOG(4, "build complete");
}

// Works on whichever of the two port maps it is given, and throws if the port already has a
// stream.
void FlowSheet::Private::checkConnection_(std::map<std::string, std::string>& connections,
                                          std::string port) {
  if (connections.count(port))
    throw ErrorRunTime(
        "void FlowSheet::Private::checkConnection_(std::map<std::string, "
        "std::string>&, std::string)",
        "port " + port + " already connected");
}

// Port and stream must both be unused, which keeps inputconnections_ and inputstreams_ one to one.
// A second stream on a port, or a second port for a stream, would overwrite one map and leave a
// stale entry in the other.
void FlowSheet::Private::checkInputConnection_(std::string port, std::string tag) {
  static const char* const function =
      "void FlowSheet::Private::checkInputConnection_(std::string, std::string)";
  checkConnection_(inputconnections_, port);
  if (inputstreams_.count(tag))
    throw ErrorRunTime(function, "stream " + tag + " already connected");
  // Reads the stored end string, so the stream must have been through postMakeEdge_ or come from
  // the store before it is registered.
  auto* edge = dynamic_cast<EdgeBase*>(&q_->at(tag));
  if (edge == nullptr || edge->fromTAG.value != "source")
    throw ErrorRunTime(function, "stream " + tag + " is not coming from source");
}

// The outlet side of the same rule: one stream per port, one port per stream, and the stream must
// end at "sink".
void FlowSheet::Private::checkOutputConnection_(std::string port, std::string tag) {
  static const char* const function =
      "void FlowSheet::Private::checkOutputConnection_(std::string, std::string)";
  checkConnection_(outputconnections_, port);
  if (outputstreams_.count(tag))
    throw ErrorRunTime(function, "stream " + tag + " already connected");
  auto* edge = dynamic_cast<EdgeBase*>(&q_->at(tag));
  if (edge == nullptr || edge->toTAG.value != "sink")
    throw ErrorRunTime(function, "stream " + tag + " is not going to sink");
}

// Order matters for recovery: graph edge first, then both attachments, then the end strings. If a
// step throws, the strings are still unwritten and the work done so far stays in place;
// addStream() clears it with undoEdge_.
void FlowSheet::Private::postMakeEdge_(Node& stream, const std::string& from, std::string& fromPort,
                                       const std::string& to, std::string& toPort) {
  static const char* const function =
      "void FlowSheet::Private::postMakeEdge_(Node&, const std::string&, std::string&, const "
      "std::string&, std::string&)";
  ORVAN_LOG(3, "Entered for stream " << stream.tag() << " from " << from << ":" << fromPort
                                     << " to " << to << ":" << toPort);
  EdgeBase* edge = my_cast<EdgeBase*>(&stream, function);
  taskGraph_->addEdge(from, to, edge);
  VertexBase* f = my_cast<VertexBase*>(&q_->at(from), function);
  // May rewrite the port name, which is why the port is a reference and the attachment and the
  // stored string both use the result.
  f->translate(fromPort);
  f->attach(*edge, fromPort);
  VertexBase* t = my_cast<VertexBase*>(&q_->at(to), function);
  t->translate(toPort);
  t->attach(*edge, toPort);
  // These four strings are what build() reads to wire the stream again after a restore.
  edge->fromTAG = from;
  edge->toTAG = to;
  edge->fromPort = fromPort;
  edge->toPort = toPort;
  ORVAN_LOG(4, "from vertex " << f->tag() << " with id " << f->id());
  ORVAN_LOG(4, "Done");
}

// Has to cope with a stream that was wired only in part, so it asks the graph and each vertex what
// they hold instead of trusting the stream's end strings, which may not have been written.
void FlowSheet::Private::undoEdge_(const std::string& tag) {
  if (taskGraph_->hasEdge(tag)) taskGraph_->removeEdge(tag);
  for (Node& child : q_->children())
    if (auto* vertex = dynamic_cast<VertexBase*>(&child))
      if (vertex->isAttached(tag)) vertex->detach(vertex->portFromEdge(tag));
  // Last, because the stream must not be deleted while the graph or a vertex still refers to it.
  q_->prune(tag);
}

namespace {
// The stream takes the state it was given as the start of a pressure-enthalpy flash.
void restartPH(Stream& s) {
  s.setFlash(Orvan::Utility::FlashMode::PH);
  s.estimate(s.P, s.T);
  s.estimateFlash();
}

// A stream across the sheet's boundary copied into its counterpart, which then starts a
// pressure-enthalpy flash from it. A stream of one phase copied into a stream of several
// finds only its own phase there: the others keep whatever they held and the phases would
// add up to more than the total. All of it goes into the matching phase, with the copied
// state's properties; the others hold none of it, at the total's composition.
void copyAcross(Stream& to, const Stream& from) {
  // Both ends get the plain copy and the flash restart; what follows only corrects a one-phase
  // state inside a stream of several phases.
  to = from;
  restartPH(to);
  // Nothing to correct if the source has several phases, if the target has only one, or if the
  // target lacks the source's phase.
  if (from.nphases() != 1 || to.nphases() <= 1 || to.findPhaseIndex(from.phaseIndex(0)) < 0) return;
  to.setphase(from.phaseIndex(0));
  to.calculateXnoFlash(to.representation());
  // Read after the recalculation above, and used to choose between the calculated phase fractions
  // and fixed ones.
  const bool flowing = to.Tphase->totalFlow().toDouble() > 0.0;
  const Phase::Mass* matched = to.findPhase(from.phaseIndex(0));
  const std::vector<Quantity>& total = to.Tphase->fracs();
  for (Phase::Mass* phase : to.phases()) {
    if (phase == nullptr) continue;
    // Without flow the balance gives each phase an equal share of nothing; the matching phase
    // holds the copied state all the same. Left so, the others kept no composition and the
    // properties of whatever they held last, and the matching one those of the gas that
    // flowed last.
    if (!flowing) phase->fraction = phase == matched ? One : Zero;
    // With two phases and no flow the equal shares would be 0.5 and 0.5; set to 1 and 0, only the
    // matching phase gets here and has its properties calculated at the stream's pressure and
    // temperature.
    if (phase->fraction.toDouble() > 0.0) {
      phase->calculateProperties(to.P, to.T, true);
      continue;
    }
    // A reference to the phase's own fractions, so the loop changes the phase itself. The index
    // stops at the shorter of the two vectors.
    std::vector<Quantity>& fracs = phase->fracs();
    for (std::size_t i = 0; i < fracs.size() && i < total.size(); ++i) fracs[i] = total[i];
  }
}
}  // namespace

// Runs over the registered inlets in the order of the port strings, so "in10" comes before "in2".
// That does no harm, because the external index is taken from each name and not from the position.
void FlowSheet::Private::copyInlets() {
  static const char* const function = "void FlowSheet::Private::copyInlets()";
  if (inputconnections_.empty()) throw ErrorRunTime(function, "no inlets connected");
  ORVAN_LOG(4, "Copying inlet streams");
  for (const auto& [port, tag] : inputconnections_) {
    // Zero-based: port "in1" is external inlet 0.
    const int i = q_->inletIdFromPort(port);
    Stream* internal = my_cast<Stream*>(&q_->at(tag), function);
    if (q_->isInletConnected(static_cast<uint32_t>(i))) {
      Stream* external = my_cast<Stream*>(&q_->inlet(static_cast<uint32_t>(i)), function);
      ORVAN_LOG(4, "Now copying external stream " << external->fullTag() << " to internal stream "
                                                  << internal->fullTag());
      copyAcross(*internal, *external);
    } else if (internal->cutsource.value.empty()) {
      q_->setWarning("source stream " + tag +
                     " is not connected to any external inlet stream nor is it a cut stream");
    }
  }
}

// The same walk in the opposite direction: the internal stream is the origin and the external one
// is overwritten.
void FlowSheet::Private::copyOutlets() {
  static const char* const function = "void FlowSheet::Private::copyOutlets()";
  if (outputconnections_.empty()) throw ErrorRunTime(function, "no outlets connected");
  ORVAN_LOG(4, "Copying outlet streams");
  for (const auto& [port, tag] : outputconnections_) {
    const int i = q_->outletIdFromPort(port);
    Stream* internal = my_cast<Stream*>(&q_->at(tag), function);
    if (q_->isOutletConnected(static_cast<uint32_t>(i))) {
      Stream* external = my_cast<Stream*>(&q_->outlet(static_cast<uint32_t>(i)), function);
      ORVAN_LOG(4, "Now copying internal stream " << internal->fullTag() << " to external stream "
                                                  << external->fullTag());
      copyAcross(*external, *internal);
    } else if (internal->cutdest.value.empty()) {
      q_->setWarning("destination stream " + tag +
                     " is not connected to any external outlet stream nor is it a cut stream");
    }
  }
}

// sin is the copy that feeds the downstream unit, sout the original. Only the copy's mark is
// written here: addCut() sets cutdest on the original beforehand, and after a restore it is
// expected from the store.
void FlowSheet::Private::addCut_(std::string sin, std::string sout) {
  static const char* const function = "void FlowSheet::Private::addCut_(std::string, std::string)";
  ORVAN_LOG(3, "Adding sin = " << sin << " sout = " << sout);
  Stream* in = my_cast<Stream*>(&q_->at(sin), function);
  Stream* out = my_cast<Stream*>(&q_->at(sout), function);
  // Qualified because FlowSheet::addCut(std::string) hides the base class's function of the same
  // name. The tear is filed under the original's tag.
  q_->SequentialAssembly::addCut(sout, in, out);
  in->cutsource = sout;
}

// Takes the pair in the same order as addCut_: the copy first, then the original.
void FlowSheet::Private::removeCut_(std::string sin, std::string sout) {
  static const char* const function =
      "void FlowSheet::Private::removeCut_(std::string, std::string)";
  Stream* in = my_cast<Stream*>(&q_->at(sin), function);
  Stream* out = my_cast<Stream*>(&q_->at(sout), function);
  ORVAN_LOG(3, "Removing sin = " << sin << " sout = " << sout);
  ORVAN_LOG(4, "sout[cutdest] = " << out->cutdest.value);
  ORVAN_LOG(4, "sin[cutsource] = " << in->cutsource.value);
  // Both marks must point at each other, so a pair that does not belong together is refused before
  // either mark is cleared.
  if (out->cutdest.value != sin || in->cutsource.value != sout)
    throw ErrorRunTime(function, "stream " + sout + " is not torn into " + sin);
  out->cutdest = std::string();
  in->cutsource = std::string();
  q_->SequentialAssembly::removeCut(sout);
  ORVAN_LOG(4, "Done");
}

// o must not be null and must outlive its entry here, since only the pointer is kept. The list and
// the count grow together, and topologyChanged_() empties both.
void FlowSheet::Private::include(ObjectiveNleAd* o) {
  ORVAN_LOG(3, "Entered for " << o->tagof());
  objectives_.push_back(o);
  static_cast<ObjectiveNleAd&>(*q_).addObjectiveFunction(*o);
  ++nObjectives_;
}

// Switches existing entries only; enableAssignment starts with size 0, and on an empty vector this
// does nothing.
void FlowSheet::Private::disableAssignments() {
  ORVAN_LOG(3, "Entered for " << q_->fullTag());
  for (int& e : q_->enableAssignment.value) e = 0;
}

// Sets each existing entry to 1, whatever it was before, so a mixed pattern of switches is not
// brought back after disableAssignments().
void FlowSheet::Private::enableAssignments() {
  ORVAN_LOG(3, "Entered for " << q_->fullTag());
  for (int& e : q_->enableAssignment.value) e = 1;
}
