// Tearing the task graph on paper: strong components, the count of elementary cycles
// through every unit and stream, and the choice of the stream to cut in each component.
// The task graph itself is never edited; the chosen streams go to the cut hook.
#include <algorithm>
#include <climits>
#include <iostream>
#include <sstream>
#include <vector>

#include <boost/graph/strong_components.hpp>

#include "orvan/core/EdgeBase.h"
#include "orvan/core/VertexBase.h"
#include "orvan/flowsheet/TaskGraph.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

namespace {

// A count that stops at the largest int instead of wrapping.
void bump(int& weight) {
  if (weight < INT_MAX) ++weight;
}

// Gives each vertex the number of its component, from 0 to count - 1. An empty graph returns an
// empty list and a count of 0.
std::vector<int> components(const AdjacencyList& g, int& count) {
  std::vector<int> component(boost::num_vertices(g), 0);
  count = boost::num_vertices(g) == 0
              ? 0
              : static_cast<int>(boost::strong_components(
                    g, boost::make_iterator_property_map(component.begin(),
                                                         boost::get(boost::vertex_index, g))));
  return component;
}

// The first out-edge of a that leads to b.
GraphEdge firstEdge(const AdjacencyList& g, GraphVertex a, GraphVertex b) {
  // Parallel streams between the same two units are not told apart: the first one collects the
  // counts of them all.
  for (auto [it, end] = boost::out_edges(a, g); it != end; ++it)
    if (boost::target(*it, g) == b) return *it;
  throw ErrorRunTime("GraphEdge firstEdge(const AdjacencyList&, GraphVertex, GraphVertex)",
                     "no edge between consecutive vertices of a cycle");
}

// A copy sharing the vertex and edge objects, edges in the same list order.
void copyGraph(const AdjacencyList& from, AdjacencyList& to) {
  // Vertices are added in index order, so with an empty target each keeps its number and the edges
  // can be added by the same indices. Weights written through the copy show in the original, as
  // the objects are shared.
  for (GraphVertex v = 0; v < boost::num_vertices(from); ++v) boost::add_vertex(from[v], to);
  for (auto [it, end] = boost::edges(from); it != end; ++it)
    boost::add_edge(boost::source(*it, from), boost::target(*it, from), from[*it], to);
}

}  // namespace

// Only logs the partition; nothing is kept for makeDag_, which computes it again.
void TaskGraph::findStrongComponents() {
  ORVAN_LOG(3, "Entered");
  int n = 0;
  const std::vector<int> component = components(adjacencyList_, n);
  ORVAN_LOG(4, "Total number of strong components: " << n);
  ORVAN_LOG(4, "Vertex partitioning in strong components");
  for (int c = 0; c < n; ++c) {
    std::ostringstream ids;
    int k = 0;
    for (GraphVertex v = 0; v < component.size(); ++v)
      if (component[v] == c) {
        ids << adjacencyList_[v]->id() << " ";
        ++k;
      }
    ORVAN_LOG(4, "Component " << c << " = [" << ids.str() << "] " << k);
  }
  ORVAN_LOG(4, "Edges partitioning in strong components");
  for (int c = 0; c < n; ++c) {
    std::ostringstream ids;
    int k = 0;
    // An edge counts for a component only if both its ends lie in it, so edges between components
    // appear in no list.
    for (auto [it, end] = boost::edges(adjacencyList_); it != end; ++it)
      if (component[boost::source(*it, adjacencyList_)] == c &&
          component[boost::target(*it, adjacencyList_)] == c) {
        ids << adjacencyList_[*it]->id() << " ";
        ++k;
      }
    ORVAN_LOG(4, "Component " << c << " = [" << ids.str() << "] " << k);
  }
  ORVAN_LOG(4, "Done");
}

void TaskGraph::makeDag(std::vector<EdgeBase*>& cuts) { makeDag_(adjacencyList_, cuts); }

// For each component with a cycle: copy it out, count its cycles, cut the suggested stream in the
// copy and recurse on what is left. One cut may not break every cycle; each recursion has one edge
// fewer, so it comes to an end. The chosen edges are appended to cuts, and g stays as it was.
void TaskGraph::makeDag_(const AdjacencyList& g, std::vector<EdgeBase*>& cuts) {
  ORVAN_LOG(3, "Entered");
  const std::size_t n = boost::num_vertices(g);
  int count = 0;
  const std::vector<int> component = components(g, count);
  ORVAN_LOG(4, "Total number of strong components: " << count);
  // As many components as vertices means that each vertex is alone and no cycle joins two units.
  if (static_cast<std::size_t>(count) == n) return;
  ORVAN_LOG(4, "Vertex partitioning in strong components");
  for (int c = 0; c < count; ++c) {
    std::ostringstream members;
    int k = 0;
    for (GraphVertex v = 0; v < n; ++v)
      if (component[v] == c) {
        members << v << " ";
        ++k;
      }
    ORVAN_LOG(4, "Component " << c << " = [" << members.str() << "] " << k);
    if (k < 2) continue;
    ORVAN_LOG(4, "Component is non trivial.");
    AdjacencyList h;
    copyGraph(g, h);
    // Downwards, because removing a vertex renumbers those above it while component[] still uses
    // the old numbers. Of four vertices with 1 and 2 in the component, 3 goes first, then 0, and
    // the two left become 0 and 1.
    for (GraphVertex j = n; j-- > 0;) {
      if (component[j] == c) continue;
      ORVAN_LOG(4, "Removing vertex: " << j);
      // The edges must go first: remove_vertex expects a vertex without any.
      boost::clear_vertex(j, h);
      boost::remove_vertex(j, h);
    }
    std::cout << std::endl;
    if (logs(4)) {
      std::ostringstream vertices;
      for (GraphVertex m = 0; m < boost::num_vertices(h); ++m) {
        vertices << m << "  in: ";
        for (auto [it, end] = boost::in_edges(m, h); it != end; ++it)
          vertices << "(" << boost::source(*it, h) << "," << m << ") ";
        vertices << "  out: ";
        for (auto [it, end] = boost::out_edges(m, h); it != end; ++it)
          vertices << "(" << m << "," << boost::target(*it, h) << ") ";
        vertices << "\n";
      }
      ORVAN_LOG(4, "Vertex list:" << vertices.str());
      std::ostringstream edges;
      for (auto [it, end] = boost::edges(h); it != end; ++it)
        edges << " (" << boost::source(*it, h) << "," << boost::target(*it, h) << ")";
      ORVAN_LOG(4, "Edge list:" << edges.str());
    }
    // Sets the weights that suggestCut compares, so it has to come first.
    findCycles_(h);
    const GraphEdge e = suggestCut(h);
    // Read before remove_edge, after which the descriptor e no longer refers to an edge.
    EdgeBase* chosen = h[e];
    ORVAN_LOG(4, "Select edge " << chosen->id());
    cuts.push_back(chosen);
    ORVAN_LOG(4, "Remove edge " << chosen->id());
    boost::remove_edge(e, h);
    ORVAN_LOG(4, "Recurse");
    makeDag_(h, cuts);
  }
  ORVAN_LOG(4, "Done");
}

void TaskGraph::findCycles() { findCycles_(adjacencyList_); }

// Tarjan's backtracking count of elementary cycles. Each start vertex yields only the cycles in
// which it has the lowest index, so none is counted from two starts. The weights are reset first
// and live in the shared objects, so each call replaces the earlier counts of the units and
// streams in g.
void TaskGraph::findCycles_(const AdjacencyList& g) {
  ORVAN_LOG(3, "Entered");
  const std::size_t n = boost::num_vertices(g);
  mark_.assign(n, false);
  markedstack_.clear();
  pointstack_.clear();
  cyclesFound_ = 0;
  cycleCapLogged_ = false;
  for (GraphVertex v = 0; v < n; ++v) g[v]->weight = 0;
  for (auto [it, end] = boost::edges(g); it != end; ++it) g[*it]->weight = 0;
  VertexIterator vi = boost::vertices(g).first;
  for (GraphVertex s = 0; s < n; ++s, ++vi) {
    ORVAN_LOG(3, "Now looking at cycles starting from vertex " << s << " = " << g[s]->id());
    backTrack_(g, vi, s);
    // Vertices that led to no cycle from this start are still marked; the next start must be able
    // to enter them.
    while (!markedstack_.empty()) {
      mark_[markedstack_.back()] = false;
      markedstack_.pop_back();
    }
  }
  ORVAN_LOG(1, "Vertex weights:");
  for (GraphVertex v = 0; v < n; ++v)
    ORVAN_LOG(1, "weight[" << g[v]->id() << "] = " << g[v]->weight);
}

// Extends the path in pointstack_ by v and returns whether a cycle back to the start was closed
// through it. markedstack_ remembers the order of marking so that marks can be undone back to v.
bool TaskGraph::backTrack_(const AdjacencyList& g, VertexIterator s, GraphVertex v) {
  const GraphVertex start = *s;
  ORVAN_LOG(3, "Entered with start = " << start << " = " << g[start]->id()
                                       << " and current vertex = " << v << " = " << g[v]->id());
  pointstack_.push_back(v);
  mark_[v] = true;
  markedstack_.push_back(v);
  bool f = false;
  for (auto [it, end] = boost::out_edges(v, g); it != end; ++it) {
    // The number of cycles can grow exponentially with the graph. At the cap every level leaves
    // its loop but still unwinds its stacks below.
    if (cyclesFound_ >= cycleCap) {
      if (!cycleCapLogged_) {
        ORVAN_LOG(1,
                  "Stopped counting cycles at " << cycleCap << ": the weights cover those found");
        cycleCapLogged_ = true;
      }
      break;
    }
    const GraphVertex w = boost::target(*it, g);
    // Cycles through a lower vertex were counted when that vertex was the start.
    if (w < start) continue;
    if (w == start) {
      // The path is now a whole cycle: for 0, 1, 2 back to 0 the three vertices gain one each,
      // then the edges 0-1 and 1-2 from consecutive pairs, then the closing edge 2-0.
      for (GraphVertex p : pointstack_) bump(g[p]->weight);
      auto a = pointstack_.begin();
      for (auto b = std::next(a); b != pointstack_.end(); ++a, ++b)
        bump(g[firstEdge(g, *a, *b)]->weight);
      bump(g[firstEdge(g, v, start)]->weight);
      ++cyclesFound_;
      f = true;
    } else if (!mark_[w]) {
      // A marked vertex is skipped, being either on the path or a known dead end for it.
      if (backTrack_(g, s, w)) f = true;
    }
  }
  // After a cycle, v and all marked since are released, as another path may close a different
  // cycle through them. Without one, v stays marked, which spares walking the same dead end again.
  if (f) {
    while (!markedstack_.empty() && markedstack_.back() != v) {
      mark_[markedstack_.back()] = false;
      markedstack_.pop_back();
    }
    mark_[v] = false;
    if (!markedstack_.empty()) markedstack_.pop_back();
  }
  pointstack_.pop_back();
  return f;
}

// Ranks each vertex by the mean weight of its in-edges minus that of its out-edges, then picks the
// heaviest edge that runs from a lower to a higher rank. For the cycles 0-1-0 and 0-1-2-0 the
// ranks are -1, 1 and 0; only the edge 0-1, of weight 2, qualifies, and cutting it breaks both.
GraphEdge TaskGraph::suggestCut(const AdjacencyList& g) {
  ORVAN_LOG(3, "Entered");
  const std::size_t n = boost::num_vertices(g);
  ORVAN_LOG(4, "Graph has " << n << " vertexes and " << boost::num_edges(g) << " edges");
  std::vector<float> order(n);
  for (GraphVertex v = 0; v < n; ++v) {
    if (boost::in_degree(v, g) == 0) {
      order[v] = 100.0f;
    } else if (boost::out_degree(v, g) == 0) {
      order[v] = -100.0f;
    } else {
      float in = 0.0f, out = 0.0f;
      for (auto [it, end] = boost::in_edges(v, g); it != end; ++it)
        in += static_cast<float>(g[*it]->weight);
      for (auto [it, end] = boost::out_edges(v, g); it != end; ++it)
        out += static_cast<float>(g[*it]->weight);
      order[v] = in / static_cast<float>(boost::in_degree(v, g)) -
                 out / static_cast<float>(boost::out_degree(v, g));
    }
    ORVAN_LOG(4, "vertexordering[" << g[v]->id() << "] = " << order[v]);
  }
  std::vector<GraphEdge> candidates;
  for (auto [it, end] = boost::edges(g); it != end; ++it) {
    const GraphVertex u = boost::source(*it, g);
    const GraphVertex w = boost::target(*it, g);
    // On equal ranks the edge to the lower index qualifies, so every cycle of two or more vertices
    // holds a candidate. In the plain ring 0-1-2-0 all ranks are 0 and the edge 2-0 is taken.
    if (order[w] > order[u] || (order[w] == order[u] && w < u)) candidates.push_back(*it);
  }
  if (candidates.empty())
    throw ErrorRunTime("GraphEdge TaskGraph::suggestCut(const AdjacencyList&)", "no edge to cut");
  // Stable, so among the heaviest the latest in the edge list is chosen.
  std::stable_sort(
      candidates.begin(), candidates.end(),
      [&g](const GraphEdge& a, const GraphEdge& b) { return g[a]->weight < g[b]->weight; });
  return candidates.back();
}

// Hands the streams to addCut by tag, the last chosen first, and leaves the list empty.
void TaskGraph::addCuts(std::vector<EdgeBase*>& cuts) {
  ORVAN_LOG(3, "Entered, now cutting " << cuts.size() << " streams");
  while (!cuts.empty()) {
    EdgeBase* edge = cuts.back();
    // A chosen edge leaves the copy before the next count, so its weight is still the one it was
    // chosen by.
    ORVAN_LOG(4, "Cutting stream: " << edge->tag() << " with weight = " << edge->weight);
    addCut(edge->tag());
    cuts.pop_back();
  }
}
