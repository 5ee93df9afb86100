/*
 * Keeps a directed graph as a Boost adjacency list whose vertices and edges carry raw pointers to
 * objects the graph neither copies nor deletes. Two maps beside it lead from a tag to its vertex
 * or edge descriptor, so each edit has to change list and map together. Edits check their tags
 * before they touch either and end with changed_, which tells a derived graph that the topology
 * moved. Vertices are numbered from 0 in the order they were added, and the loops over indexes
 * rely on that.
 */
#include "orvan/flowsheet/Graph.h"

#include <vector>

#include <boost/graph/depth_first_search.hpp>

#include "orvan/core/EdgeBase.h"
#include "orvan/core/VertexBase.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

namespace {

// Records whether a depth-first search meets a back edge anywhere.
class BackEdgeFinder : public boost::default_dfs_visitor {
public:
  explicit BackEdgeFinder(bool& found) : found_(found) {}
  void back_edge(GraphEdge, const AdjacencyList&) { found_ = true; }

private:
  // Boost passes visitors by value: a flag kept as a plain member would be set in a copy and lost,
  // while the reference reaches the caller's variable.
  bool& found_;
};

}  // namespace

Graph::Graph() = default;

// The copy shares the vertex and edge objects with other and repeats its vertex numbering, so
// endpoints read from other fit the new list unchanged.
Graph::Graph(const Graph& other) : Diagnostic() {
  for (GraphVertex v = 0; v < boost::num_vertices(other.adjacencyList_); ++v)
    boost::add_vertex(other.adjacencyList_[v], adjacencyList_);
  for (auto [it, end] = boost::edges(other.adjacencyList_); it != end; ++it)
    boost::add_edge(boost::source(*it, other.adjacencyList_),
                    boost::target(*it, other.adjacencyList_), other.adjacencyList_[*it],
                    adjacencyList_);
  for (GraphVertex v = 0; v < boost::num_vertices(adjacencyList_); ++v)
    vertexMap_[adjacencyList_[v]->tag()] = v;
  // Descriptors are taken from the new list, since those of other refer to edges stored there.
  for (auto [it, end] = boost::edges(adjacencyList_); it != end; ++it)
    edgeMap_[adjacencyList_[*it]->tag()] = *it;
}

Graph::~Graph() = default;

GraphVertex Graph::lookup_(const char* function, const std::string& tag) const {
  auto it = vertexMap_.find(tag);
  if (it == vertexMap_.end()) throw ErrorConnectivity(function, tag, "unknown vertex tag");
  return it->second;
}

GraphVertex Graph::vertex(const std::string& tag) const {
  return lookup_(__PRETTY_FUNCTION__, tag);
}

void Graph::addVertex(VertexBase* vertex) {
  static const char* const function = "void Graph::addVertex(VertexBase*)";
  const std::string& tag = vertex->tag();
  if (vertexMap_.count(tag)) throw ErrorConnectivity(function, tag, "Duplicate vertex tag");
  const GraphVertex v = boost::add_vertex(vertex, adjacencyList_);
  vertexMap_[tag] = v;
  changed_();
}

void Graph::addEdge(const std::string& from, const std::string& to, EdgeBase* edge) {
  static const char* const function =
      "void Graph::addEdge(const std::string&, const std::string&, EdgeBase*)";
  const std::string& tag = edge->tag();
  if (edgeMap_.count(tag)) throw ErrorConnectivity(function, tag, "Duplicate edge tag");
  // Both ends are resolved before the edge is added, so an unknown tag leaves the graph as it was.
  const GraphVertex t = lookup_(function, to);
  const GraphVertex f = lookup_(function, from);
  const GraphEdge e = boost::add_edge(f, t, edge, adjacencyList_).first;
  edgeMap_[tag] = e;
  changed_();
}

void Graph::removeEdge(const std::string& tag) {
  static const char* const function = "void Graph::removeEdge(const std::string&)";
  ORVAN_LOG(3, "Entered for " << tag);
  auto it = edgeMap_.find(tag);
  if (it == edgeMap_.end()) throw ErrorBrowsing(function, "", "Graph", tag);
  ORVAN_LOG(4, "About to remove edge " << tag << ": nodes = " << nodes() << ", arcs = " << arcs());
  boost::remove_edge(it->second, adjacencyList_);
  edgeMap_.erase(it);
  ORVAN_LOG(4, "Done: nodes = " << nodes() << ", arcs = " << arcs());
  changed_();
}

void Graph::removeEdge(const std::string& from, const std::string& to) {
  static const char* const function =
      "void Graph::removeEdge(const std::string&, const std::string&)";
  ORVAN_LOG(3, "Entered for " << from << " -> " << to);
  const GraphVertex t = lookup_(function, to);
  const GraphVertex f = lookup_(function, from);
  std::vector<GraphEdge> found;
  for (auto [it, end] = boost::out_edges(f, adjacencyList_); it != end; ++it)
    if (boost::target(*it, adjacencyList_) == t) found.push_back(*it);
  if (found.empty()) throw ErrorBrowsing(function, "", "Graph", from + "->" + to);
  // Parallel edges all go, because the two-vertex remove_edge below drops every edge from f to t
  // at once. The map entries are erased first, while the descriptors can still give the tags.
  for (const GraphEdge& e : found) {
    ORVAN_LOG(4, "About to remove edge " << adjacencyList_[e]->tag() << ": nodes = " << nodes()
                                         << ", arcs = " << arcs());
    edgeMap_.erase(adjacencyList_[e]->tag());
  }
  boost::remove_edge(f, t, adjacencyList_);
  ORVAN_LOG(4, "Done: nodes = " << nodes() << ", arcs = " << arcs());
  changed_();
}

// Turns a -> b into b -> a under the same tag and with the same edge object, whose own fields stay
// as they are.
void Graph::revertEdge(std::string tag) {
  static const char* const function = "void Graph::revertEdge(std::string)";
  auto it = edgeMap_.find(tag);
  if (it == edgeMap_.end()) throw ErrorBrowsing(function, "", "Graph", tag);
  const GraphEdge old = it->second;
  // The ends and the object are read out first because remove_edge invalidates the descriptor.
  const GraphVertex s = boost::source(old, adjacencyList_);
  const GraphVertex t = boost::target(old, adjacencyList_);
  EdgeBase* edge = adjacencyList_[old];
  boost::remove_edge(old, adjacencyList_);
  it->second = boost::add_edge(t, s, edge, adjacencyList_).first;
  changed_();
}

// A self-loop counts as a back edge too, and the search covers every component, not just what one
// vertex reaches.
bool Graph::isDag() const {
  bool backEdge = false;
  if (boost::num_vertices(adjacencyList_) == 0) return true;
  boost::depth_first_search(adjacencyList_, boost::visitor(BackEdgeFinder(backEdge)));
  return !backEdge;
}

std::uint64_t Graph::nodes() const { return boost::num_vertices(adjacencyList_); }

std::uint64_t Graph::arcs() const { return boost::num_edges(adjacencyList_); }
