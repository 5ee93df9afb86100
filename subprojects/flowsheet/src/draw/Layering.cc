// The layered graph: construction from a flowsheet graph, label vertices, longest-path
// layers, long-edge dummies, edge-end numbers and the dummies of the top, bottom and
// backward edge ends; and run(), which performs the whole layout.
#include <algorithm>
#include <iterator>

#include <boost/graph/topological_sort.hpp>

#include "draw/Layout.h"
#include "orvan/core/EdgeBase.h"
#include "orvan/utility/Error.h"

// Turns a flowsheet graph into columns of vertices whose edges mostly lead from one column to the
// next. The constructor copies units and streams one for one; run() then applies its steps in a
// fixed order, each rewriting graph_ and building on what the earlier ones left there. An edge is
// split by adding its pieces and removing the original, with the stream's data copied onto every
// piece. layers_ lists each column from top to bottom, while layer_ and position_ in a vertex say
// the same from its side, so the two must change together.
Layout::Layout(const FlowGraph& flowGraph, const std::map<std::string, std::string>& sourceTags) {
  // The vertices are owned through raw pointers in the graph: release them if a stream
  // turns out not to be attached.
  try {
    // Unit i has to become vertex i, because the edge loop below uses the flowsheet's vertex
    // numbers in this graph. Skipping or reordering a unit here would attach streams to the wrong
    // boxes.
    for (auto [it, end] = boost::vertices(flowGraph); it != end; ++it) {
      const VertexBase* unit = flowGraph[*it];
      if (unit->tag() == "source")
        addVertex(new SourceVertex);
      else if (unit->tag() == "sink")
        addVertex(new SinkVertex);
      else
        addVertex(new NormalVertex(unit, this));
    }
    for (auto [it, end] = boost::edges(flowGraph); it != end; ++it) {
      const EdgeBase* stream = flowGraph[*it];
      const auto u = boost::source(*it, flowGraph);
      const auto v = boost::target(*it, flowGraph);
      EdgeData e;
      // Only the lookup at the source unit uses the alias; the target unit is asked for the
      // stream's own tag, which is also the tag the edge keeps.
      const auto alias = sourceTags.find(stream->tag());
      e.sourceLocation =
          flowGraph[u]->locationFromEdge(alias == sourceTags.end() ? stream->tag() : alias->second);
      e.targetLocation = flowGraph[v]->locationFromEdge(stream->tag());
      e.data.backEdge = false;
      e.data.type = stream->type();
      e.data.tag = stream->tag();
      e.data.svgColor = stream->svgColor();
      e.data.svgWidth = stream->svgWidth();
      e.data.id = stream->id();
      addEdge(u, v, e);
    }
  } catch (Error& e) {
    // The destructor does not run for an object whose constructor threw, so the vertices added so
    // far are deleted here.
    for (auto [it, end] = boost::vertices(graph_); it != end; ++it) delete graph_[*it];
    e.append(__PRETTY_FUNCTION__);
    throw;
  } catch (...) {
    for (auto [it, end] = boost::vertices(graph_); it != end; ++it) delete graph_[*it];
    throw;
  }
}

Layout::~Layout() {
  for (auto [it, end] = boost::vertices(graph_); it != end; ++it) delete graph_[*it];
}

// vecS numbers vertices in the order they are added, so indexes already held in layers_ or in
// local variables stay valid when dummies are added.
std::size_t Layout::addVertex(Vertex* vertex) { return boost::add_vertex(vertex, graph_); }

// The flag in the returned pair can be dropped: with vecS edge lists parallel edges are allowed,
// so two streams between the same two units give two edges.
Layout::Edge Layout::addEdge(std::size_t u, std::size_t v, const EdgeData& data) {
  return boost::add_edge(u, v, data, graph_).first;
}

// A vertex that is not listed keeps its old layer_ and position_, so a hand-made layering should
// name each vertex exactly once.
void Layout::setLayers(std::vector<std::vector<std::size_t>> layers) {
  layers_ = std::move(layers);
  for (std::size_t l = 0; l < layers_.size(); ++l)
    for (std::size_t p = 0; p < layers_[l].size(); ++p) {
      graph_[layers_[l][p]]->layer_ = l;
      graph_[layers_[l][p]]->position_ = p;
    }
}

void Layout::run() try {
  // Set before the steps, so hasRun() is also true after a run that threw. A second run would put
  // labels on the pieces and dummies of the first.
  run_ = true;
  try {
    // Labels come first so that the layering gives them columns of their own. Edge ends are
    // numbered only once the long edges are split, and the port step relies on those numbers.
    insertEdgeLabels();
    makeLayers();
    makeProperLayering();
    assignEdgePositions();
    preprocessPortSides();
    brandesKoepf();
    calculateEdgeLines();
  } catch (boost::not_a_dag&) {
    // Only a recycle that was not reversed before drawing gets here.
    throw ErrorRunTime(__PRETTY_FUNCTION__, "the flowsheet graph is cyclic");
  }
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Layout::insertEdgeLabels() {
  // The edges are collected first because the loop adds and removes edges, which would disturb a
  // running iteration. The descriptors stay usable, as the edge set is a list.
  std::vector<Edge> edges;
  for (auto [it, end] = boost::edges(graph_); it != end; ++it) edges.push_back(*it);
  for (const Edge& e : edges) {
    const auto u = boost::source(e, graph_);
    const auto v = boost::target(e, graph_);
    const EdgeData old = graph_[e];
    const std::size_t w = addVertex(new EdgeLabelDummy(old, this));
    // The first piece keeps the source end and the second the target end: an edge from north to
    // west becomes north to west and then east to west. Both pieces carry the same tag and
    // backEdge flag, so addBackEdge(), which marks a single edge, has to be called before this
    // step.
    EdgeData in = old;
    in.targetLocation = VertexBase::west;
    addEdge(u, w, in);
    EdgeData out = old;
    out.sourceLocation = VertexBase::east;
    addEdge(w, v, out);
    boost::remove_edge(e, graph_);
  }
}

void Layout::makeLayers() {
  const std::size_t n = boost::num_vertices(graph_);
  std::size_t sink = n;  // none
  for (std::size_t v = 0; v < n; ++v) {
    // Every layer is reset, so the second call from makeProperLayering() does not depend on the
    // first. Starting at 1 keeps column 0 for the source, even when a unit has no edges.
    graph_[v]->layer_ = dynamic_cast<SourceVertex*>(graph_[v]) ? 0 : 1;
    if (dynamic_cast<SinkVertex*>(graph_[v])) sink = v;
  }
  std::vector<std::size_t> finished;
  finished.reserve(n);
  // The sort writes each vertex after all its successors, so the loop below reads the result
  // backwards to meet sources first. It throws boost::not_a_dag on a cycle, which run()
  // translates.
  boost::topological_sort(graph_, std::back_inserter(finished));

  std::size_t g = 0;
  for (auto it = finished.rbegin(); it != finished.rend(); ++it) {
    const std::size_t u = *it;
    for (auto [e, end] = boost::out_edges(u, graph_); e != end; ++e) {
      const std::size_t v = boost::target(*e, graph_);
      // A vertex is final when its turn comes, since all its predecessors have been visited. With
      // source -> label -> A and A -> label -> sink the layers are 0, 1, 2, 3, and g ends at 3, so
      // the sink gets 4 and there are 5 layers.
      graph_[v]->layer_ = std::max(graph_[v]->layer_, graph_[u]->layer_ + 1);
      if (!dynamic_cast<SinkVertex*>(graph_[v])) g = std::max(g, graph_[v]->layer_);
    }
  }
  std::size_t count = g + 2;
  if (sink != n) {
    graph_[sink]->layer_ = g + 1;
  } else {
    // Without a sink there is no last layer to keep for it; a vertex without edges may
    // still stand beyond g.
    count = g + 1;
    // For example, a lone unit without edges leaves g at 0 but stands in layer 1, so two layers
    // are needed.
    for (std::size_t v = 0; v < n; ++v) count = std::max(count, graph_[v]->layer_ + 1);
  }
  layers_.assign(count, {});
  for (std::size_t v : finished) {
    auto& layer = layers_[graph_[v]->layer_];
    graph_[v]->position_ = layer.size();
    layer.push_back(v);
  }
}

void Layout::makeProperLayering() {
  std::vector<Edge> edges;
  for (auto [it, end] = boost::edges(graph_); it != end; ++it) edges.push_back(*it);
  for (const Edge& e : edges) {
    const std::size_t u = boost::source(e, graph_);
    const std::size_t v = boost::target(e, graph_);
    // Layering puts every target to the right of its source; anything else is left alone
    // rather than counted as a huge span.
    if (graph_[v]->layer_ <= graph_[u]->layer_ + 1) continue;
    // An edge spanning s layers needs s - 1 dummies: from layer 1 to layer 4, s is 3, and two
    // dummies and three pieces result.
    const std::size_t s = graph_[v]->layer_ - graph_[u]->layer_;
    Edge chosen = e;
    if (dynamic_cast<EdgeLabelDummy*>(graph_[u]) && dynamic_cast<SinkVertex*>(graph_[v])) {
      // The chain goes in front of the label, so that the label ends up next to the sink.
      auto [in, inEnd] = boost::in_edges(u, graph_);
      // The label's incoming edge spans one layer and was added before the outgoing one, so this
      // loop has already passed it and may remove it. With the label in layer 3 and the sink in 6,
      // two dummies go before the label, which then moves to layer 5.
      if (in != inEnd) chosen = *in;
    }
    const std::size_t a = boost::source(chosen, graph_);
    const std::size_t b = boost::target(chosen, graph_);
    const EdgeData old = graph_[chosen];
    std::size_t previous = a;
    for (std::size_t i = 1; i < s; ++i) {
      const std::size_t d = addVertex(new LongEdgeDummy(old));
      EdgeData piece = old;
      piece.sourceLocation = i == 1 ? old.sourceLocation : VertexBase::east;
      piece.targetLocation = VertexBase::west;
      addEdge(previous, d, piece);
      previous = d;
    }
    EdgeData last = old;
    last.sourceLocation = VertexBase::east;
    last.targetLocation = old.targetLocation;
    addEdge(previous, b, last);
    boost::remove_edge(chosen, graph_);
  }
  // The new dummies have no layer yet and labels may have moved, so all layers are computed again.
  makeLayers();
}

void Layout::assignEdgePositions() {
  for (auto [it, end] = boost::vertices(graph_); it != end; ++it) graph_[*it]->edgeCount_ = {};
  for (auto [it, end] = boost::edges(graph_); it != end; ++it) {
    EdgeData& e = graph_[*it];
    // The count before the increment is the end's number, and the final count is the size of the
    // side. Inlets and outlets on one side share the count: three ends get 0, 1 and 2.
    e.sourcePosition = graph_[boost::source(*it, graph_)]->edgeCount_[e.sourceLocation]++;
    e.targetPosition = graph_[boost::target(*it, graph_)]->edgeCount_[e.targetLocation]++;
  }
}

void Layout::preprocessPortSides() {
  // Going left to right, an edge's source end is rerouted with its own layer before its target end
  // is looked at, so the source read from an edge may already be a dummy.
  for (std::size_t l = 0; l < layers_.size(); ++l) {
    std::vector<std::size_t> order;
    for (const std::size_t b : std::vector<std::size_t>(layers_[l])) {
      std::vector<std::size_t> above;
      std::vector<std::size_t> below;
      auto dummy = [&](Vertex* vertex, std::vector<std::size_t>& queue) {
        const std::size_t d = addVertex(vertex);
        vertex->layer_ = l;
        queue.push_back(d);
        return d;
      };
      // All ends are sorted by side before any edge is changed, because the replacements also end
      // on this vertex and would otherwise be collected again.
      std::vector<Edge> northIn, southIn, eastIn, northOut, southOut, westOut;
      for (auto [it, end] = boost::in_edges(b, graph_); it != end; ++it) {
        switch (graph_[*it].targetLocation) {
          case VertexBase::north: northIn.push_back(*it); break;
          case VertexBase::south: southIn.push_back(*it); break;
          case VertexBase::east: eastIn.push_back(*it); break;
          default: break;
        }
      }
      for (auto [it, end] = boost::out_edges(b, graph_); it != end; ++it) {
        switch (graph_[*it].sourceLocation) {
          case VertexBase::north: northOut.push_back(*it); break;
          case VertexBase::south: southOut.push_back(*it); break;
          case VertexBase::west: westOut.push_back(*it); break;
          default: break;
        }
      }

      // Edges entering from the right come in above the vertex.
      for (const Edge& e : eastIn) {
        const EdgeData old = graph_[e];
        const std::size_t u = boost::source(e, graph_);
        Vertex* v = new LongEdgeDummy(old);
        // Edge ends are not numbered again after this step, so a new dummy's counts and positions
        // are set by hand. The end at the unit keeps its number.
        v->edgeCount_[VertexBase::east] = v->edgeCount_[VertexBase::west] = 1;
        const std::size_t d = dummy(v, above);
        EdgeData in = old;
        in.targetLocation = VertexBase::west;
        in.targetPosition = 0;
        addEdge(u, d, in);
        EdgeData out = old;
        // This piece stays within the column, joining the right sides of dummy and vertex.
        out.sourceLocation = out.targetLocation = VertexBase::east;
        out.sourcePosition = 0;
        addEdge(d, b, out);
        boost::remove_edge(e, graph_);
      }

      // One port dummy per pair of top (bottom) inlet and outlet.
      auto ports = [&](std::vector<Edge>& ins, std::vector<Edge>& outs, bool north) {
        if (ins.empty() && outs.empty()) return;
        const auto* owner = dynamic_cast<const NormalVertex*>(graph_[b]);
        if (!owner)
          throw ErrorRunTime(__PRETTY_FUNCTION__,
                             "an edge ends on the top or bottom of " + graph_[b]->tag());
        // With two inlets and one outlet, dummy 0 carries an inlet and the outlet, and dummy 1
        // only an inlet.
        for (std::size_t i = 0; i < std::max(ins.size(), outs.size()); ++i) {
          Vertex* v = north ? static_cast<Vertex*>(new NorthernPortDummy(owner, i))
                            : static_cast<Vertex*>(new SouthernPortDummy(owner, i));
          const std::size_t d = dummy(v, north ? above : below);
          if (i < ins.size()) {
            const Edge e = ins[i];
            EdgeData in = graph_[e];
            in.targetLocation = VertexBase::west;
            in.targetPosition = 0;
            addEdge(boost::source(e, graph_), d, in);
            v->edgeCount_[VertexBase::west] = 1;
            boost::remove_edge(e, graph_);
          }
          if (i < outs.size()) {
            const Edge e = outs[i];
            EdgeData out = graph_[e];
            out.sourceLocation = VertexBase::east;
            out.sourcePosition = 0;
            addEdge(d, boost::target(e, graph_), out);
            v->edgeCount_[VertexBase::east] = 1;
            boost::remove_edge(e, graph_);
          }
        }
      };
      ports(northIn, northOut, true);
      ports(southIn, southOut, false);

      // Edges leaving to the left go out below the vertex.
      for (const Edge& e : westOut) {
        const EdgeData old = graph_[e];
        const std::size_t w = boost::target(e, graph_);
        Vertex* v = new LongEdgeDummy(old);
        v->edgeCount_[VertexBase::east] = v->edgeCount_[VertexBase::west] = 1;
        const std::size_t d = dummy(v, below);
        EdgeData in = old;
        in.sourceLocation = in.targetLocation = VertexBase::west;
        in.targetPosition = 0;
        addEdge(b, d, in);
        EdgeData out = old;
        out.sourceLocation = VertexBase::east;
        out.sourcePosition = 0;
        addEdge(d, w, out);
        boost::remove_edge(e, graph_);
      }

      // From top to bottom the column gets the dummies of edges entering from the right, the top
      // ports, the vertex, the bottom ports and the dummies of edges leaving to the left. Ports
      // thus lie nearest to their unit.
      order.insert(order.end(), above.begin(), above.end());
      order.push_back(b);
      order.insert(order.end(), below.begin(), below.end());
    }
    layers_[l] = std::move(order);
    for (std::size_t p = 0; p < layers_[l].size(); ++p) graph_[layers_[l][p]]->position_ = p;
  }
}
