#pragma once
// The topology of one flowsheet: units, nested flowsheets and the two terminators are the
// vertices, streams the edges of a directed multigraph. The graph only refers to these
// objects (they belong to the flowsheet's node tree) and indexes them by tag.
//
// Container choices that callers rely on: vertices are numbered 0, 1, ... in the order of
// addVertex and never removed; the out-edges of a vertex are ordered by target index and the
// in-edges by source index, parallel edges in the order of addition; the graph-wide edge
// list keeps the order of addition, a re-added edge goes to its end; removing an edge leaves
// every other edge descriptor valid.
//
// Edits refuse unknown tags and duplicates with an Error before anything changes. Every edit
// calls changed_(), through which the task graph forgets a schedule made on the old topology.
//
// Files: graph/Graph.cc (editing, copy, acyclicity), graph/GraphPrint.cc (dump, DOT file,
// traversal traces and their visitors).
#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>

#include <boost/graph/adjacency_list.hpp>

#include "orvan/utility/Diagnostic.h"

class VertexBase;
class EdgeBase;

using AdjacencyList =
    boost::adjacency_list<boost::multisetS, boost::vecS, boost::bidirectionalS, VertexBase*,
                          EdgeBase*, boost::no_property, boost::listS>;
// The same multigraph under the name the drawing uses.
using FlowGraph = AdjacencyList;
using GraphVertex = boost::graph_traits<AdjacencyList>::vertex_descriptor;
using GraphEdge = boost::graph_traits<AdjacencyList>::edge_descriptor;
using VertexIterator = boost::graph_traits<AdjacencyList>::vertex_iterator;

class Graph : public virtual Diagnostic {
public:
  Graph();
  // Shares the vertex and edge objects; same vertex indexes and edge-list order. The
  // verbosity is not copied.
  Graph(const Graph& other);
  Graph& operator=(const Graph&) = delete;
  virtual ~Graph();

  // Refuses a tag that is already a vertex ("Duplicate vertex tag").
  void addVertex(VertexBase* vertex);
  // Refuses an edge tag in use ("Duplicate edge tag") and a vertex tag that is not in the
  // graph (ErrorConnectivity), before anything changes.
  void addEdge(const std::string& from, const std::string& to, EdgeBase* edge);
  // The edge with that tag; ErrorBrowsing when there is none.
  void removeEdge(const std::string& tag);
  // Every edge from the vertex tagged from to the vertex tagged to (parallel ones included).
  // Unknown vertex tags: ErrorConnectivity; no such edge: ErrorBrowsing "from->to".
  void removeEdge(const std::string& from, const std::string& to);
  // The edge with that tag, replaced by one in the other direction (last in the edge list).
  void revertEdge(std::string tag);
  // True when no directed cycle exists; an empty graph is acyclic.
  bool isDag() const;

  std::uint64_t nodes() const;
  std::uint64_t arcs() const;
  std::ostream& printGraph(std::ostream& out) const;
  // Writes a new file and renames it over fileName, so a link there is replaced, not
  // followed; ErrorRunTime "can not write to <file>" when that fails. Ids are written as the
  // persistent id minus offset in 32-bit unsigned arithmetic.
  void printDot(const char* fileName, int offset) const;

  // Traces of the searches on standard output, headed and ended on out.
  void printDfsPath(std::ostream& out) const;
  void printBfsPath(std::ostream& out) const;
  void printAllVertexes() const;
  void printAllEdges() const;

  const AdjacencyList& adjacencyList() const { return adjacencyList_; }
  bool hasVertex(const std::string& tag) const { return vertexMap_.count(tag) != 0; }
  bool hasEdge(const std::string& tag) const { return edgeMap_.count(tag) != 0; }
  GraphVertex vertex(const std::string& tag) const;

protected:
  // Called after every successful edit; nothing here.
  virtual void changed_() {}

  std::map<std::string, GraphVertex> vertexMap_;
  std::map<std::string, GraphEdge> edgeMap_;
  AdjacencyList adjacencyList_;

private:
  GraphVertex lookup_(const char* function, const std::string& tag) const;
};
