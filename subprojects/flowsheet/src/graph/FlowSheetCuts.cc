// Torn streams: tearing a stream, joining it again, and registering the stored tears.
#include "graph/FlowSheetPrivate.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/streams/Stream.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

namespace {
// Never returns null: an unknown tag and a child of another type each throw with their own
// message. The stream still belongs to the child tree.
Stream* childStream(FlowSheet& f, const std::string& tag, const char* function) {
  if (!f.existsChild(tag))
    throw ErrorRunTime(function, "stream " + tag + " is not a child of " + f.tag());
  Stream* s = dynamic_cast<Stream*>(f.child(tag));
  if (s == nullptr) throw ErrorRunTime(function, tag + " is not a stream");
  return s;
}
}  // namespace

// Tears stream s from U1 to U2 in two. The original then runs from U1 to "sink", and a copy named
// with "bis" runs from "source" to U2; "S1" gives "S1bis". The graph, the port attachments and the
// stored end strings must all tell the same story afterwards, because build() restores a sheet
// from those strings.
void FlowSheet::addCut(std::string s) {
  static const char* const function = "void FlowSheet::addCut(std::string)";
  ORVAN_LOG(3, "Entered for " << tag() << " with s = " << s);
  // Everything is checked before anything changes.
  Stream* S = childStream(*this, s, function);
  const std::string copyTag = s + "bis";
  // A stream that already starts at the source or ends at the sink has no second unit to be
  // separated from.
  if (S->fromTAG.value == "source")
    throw ErrorRunTime(function, "stream " + s + " comes from source");
  if (S->toTAG.value == "sink") throw ErrorRunTime(function, "stream " + s + " goes to sink");
  if (!S->cutdest.value.empty()) throw ErrorRunTime(function, "stream " + s + " is torn already");
  if (!S->cutsource.value.empty()) throw ErrorRunTime(function, "stream " + s + " is a torn copy");
  if (existsChild(copyTag))
    throw ErrorRunTime(function, "stream " + s + ": tag " + copyTag + " is taken");
  const std::string U1 = S->fromTAG.value;
  const std::string U2 = S->toTAG.value;
  // Looked up here so that a tag that is no vertex throws while the sheet is still unchanged.
  VertexBase* u2 = my_cast<VertexBase*>(&at(U2), function);
  VertexBase* source = my_cast<VertexBase*>(&at("source"), function);
  VertexBase* sink = my_cast<VertexBase*>(&at("sink"), function);

  ORVAN_LOG(4, "Calculating " << S->tag());
  // Comes before the assignment to the copy, so that the copy starts from the calculated state.
  S->calculate(0);
  S->unSetInput();
  ORVAN_LOG(4, "Adding cut " << S->tag());
  ORVAN_LOG(4, "stream->fromTAG = " << U1);
  ORVAN_LOG(4, "stream->toTAG = " << U2);
  const std::string description = S->description().empty() ? "cut" : S->description() + " cut";
  Stream* T =
      my_cast<Stream*>(addChild(S->type(), S->defaults().relay(copyTag, description)), function);
  *T = *S;
  // Set after the assignment above, so the copy cannot pick up this mark. removeCut_ later demands
  // it together with the copy's cutsource.
  S->cutdest = copyTag;

  ORVAN_LOG(4, "Adding edge source -> " << U2);
  d_->taskGraph_->addEdge("source", U2, T);
  // A plain "out" is passed in and the variable is stored as the copy's fromPort below, so the
  // port name is taken as attach() leaves it.
  std::string sourcePort = "out";
  source->attach(*T, sourcePort);
  std::string p2 = S->toPort.value;
  // U2's port has to be freed from the original before the copy can take the same one.
  u2->detach(p2);
  u2->attach(*T, p2);
  std::string sinkPort = "in";
  sink->attach(*S, sinkPort);
  ORVAN_LOG(4, "Removing edge " << U1 << " -> " << U2);
  // Edges are removed by stream tag, so the old edge must go before the same stream is added again
  // towards the sink.
  d_->taskGraph_->removeEdge(s);
  T->fromTAG = std::string("source");
  T->toTAG = U2;
  T->fromPort = sourcePort;
  T->toPort = p2;
  S->toTAG = std::string("sink");
  S->toPort = sinkPort;
  d_->taskGraph_->addEdge(U1, "sink", S);
  d_->addCut_(copyTag, s);
  topologyChanged_();
}

// Undoes addCut(): the original is led back to the unit the copy was feeding, and the copy is
// deleted. The joined stream keeps the original's state.
void FlowSheet::removeCut(std::string s) {
  static const char* const function = "void FlowSheet::removeCut(std::string)";
  ORVAN_LOG(3, "Entered for " << tag() << " with s = " << s);
  Stream* S = childStream(*this, s, function);
  const std::string copyTag = s + "bis";
  // Both marks have to agree, here and on the copy below, before anything is touched.
  if (S->cutdest.value != copyTag || !existsChild(copyTag))
    throw ErrorRunTime(function, "stream " + s + " is not torn");
  Stream* T = childStream(*this, copyTag, function);
  if (T->cutsource.value != s) throw ErrorRunTime(function, "stream " + s + " is not torn");
  VertexBase* u1 = my_cast<VertexBase*>(&at(S->fromTAG.value), function);
  VertexBase* u2 = my_cast<VertexBase*>(&at(T->toTAG.value), function);
  VertexBase* source = my_cast<VertexBase*>(&at("source"), function);
  VertexBase* sink = my_cast<VertexBase*>(&at("sink"), function);

  // Goes first because it checks the marks once more and may throw while the graph and ports are
  // still whole.
  d_->removeCut_(copyTag, s);
  ORVAN_LOG(4, "Removing edge " << S->fromTAG.value << "-> sink");
  d_->taskGraph_->removeEdge(s);
  ORVAN_LOG(4, "Detaching port " << S->fromPort.value << " in " << S->fromTAG.value);
  // All four attachments are released, U1's included, because postMakeEdge_ attaches the original
  // afresh at both ends.
  u1->detach(S->fromPort.value);
  ORVAN_LOG(4, "Detaching port " << S->toPort.value << " in sink");
  sink->detach(S->toPort.value);
  ORVAN_LOG(4, "Removing edge source -> " << T->toTAG.value);
  d_->taskGraph_->removeEdge(copyTag);
  ORVAN_LOG(4, "Detaching port " << T->fromPort.value << " in source");
  source->detach(T->fromPort.value);
  ORVAN_LOG(4, "Detaching port " << T->toPort.value << " in " << T->toTAG.value);
  u2->detach(T->toPort.value);
  // The copy's end strings are read out before it is pruned, and the ports must be modifiable
  // because postMakeEdge_ writes the resolved names back.
  std::string fromPort = S->fromPort.value;
  std::string toPort = T->toPort.value;
  const std::string U1 = S->fromTAG.value;
  const std::string U2 = T->toTAG.value;
  d_->postMakeEdge_(*S, U1, fromPort, U2, toPort);
  // Only now is the copy free of edges and ports, so it can be deleted.
  prune(copyTag);
  topologyChanged_();
  ORVAN_LOG(4, "Done");
}

// build() restores edges and ports but no tears, so this has to run on a restored flowsheet to
// register them with the sequential assembly.
void FlowSheet::restoreCuts() {
  ORVAN_LOG(3, "Entered");
  for (Node& child : children()) {
    if (auto* stream = dynamic_cast<Stream*>(&child)) {
      // Only the copy of a torn stream carries cutsource, so each tear is registered once, through
      // its copy.
      if (stream->cutsource.value.empty()) continue;
      ORVAN_LOG(4, "Restoring cut(" << child.tag() << ", " << stream->cutsource.value << ")");
      d_->addCut_(child.tag(), stream->cutsource.value);
      ORVAN_LOG(4, "Estimating cut");
      stream->setFlash(
          Orvan::Utility::from_string<Orvan::Utility::FlashMode>(stream->flashoption.value));
      stream->estimate(stream->P, stream->T);
    } else if (auto* nested = dynamic_cast<FlowSheet*>(&child)) {
      // Nested flowsheets register their own tears in their own assembly.
      nested->restoreCuts();
    }
  }
  topologyChanged_();
}
