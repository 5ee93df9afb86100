// The graph's text dump, its DOT file and the traces of its searches.
#include <iostream>
#include <ostream>
#include <string>

#include <boost/graph/breadth_first_search.hpp>
#include <boost/graph/depth_first_search.hpp>

#include "orvan/core/EdgeBase.h"
#include "orvan/core/VertexBase.h"
#include "orvan/flowsheet/Graph.h"
#include "orvan/utility/ReplaceFile.h"

namespace {

// std::endl flushes each line, so a trace shows how far a search came even if the program stops in
// the middle of it.
void line(const std::string& text) { std::cout << text << std::endl; }

const std::string& vtag(GraphVertex v, const AdjacencyList& g) { return g[v]->tag(); }
const std::string& etag(GraphEdge e, const AdjacencyList& g) { return g[e]->tag(); }

// Traces a depth-first search event by event. Boost initializes all vertices before the first
// start_vertex, which then comes once for each root of the search forest.
class print_visitor : public boost::default_dfs_visitor {
public:
  void initialize_vertex(GraphVertex v, const AdjacencyList& g) const {
    line("  initializing " + vtag(v, g));
  }
  void start_vertex(GraphVertex v, const AdjacencyList& g) const {
    line("  starting " + vtag(v, g));
  }
  void discover_vertex(GraphVertex v, const AdjacencyList& g) const {
    line("  discovering " + vtag(v, g));
  }
  void examine_edge(GraphEdge e, const AdjacencyList& g) const {
    line("    examining " + etag(e, g));
  }
  void tree_edge(GraphEdge e, const AdjacencyList& g) const { line("    treeing " + etag(e, g)); }
  // The target is still open on the current path, so this line in a trace means a cycle.
  void back_edge(GraphEdge e, const AdjacencyList& g) const {
    line("    backedging " + etag(e, g));
  }
  // The target is already finished; forward and cross edges get the same word because Boost
  // reports both through this one call.
  void forward_or_cross_edge(GraphEdge e, const AdjacencyList& g) const {
    line("    forwardedging " + etag(e, g));
  }
  void finish_vertex(GraphVertex v, const AdjacencyList& g) const {
    line("  finishing " + vtag(v, g));
  }
};

class bfs_print_visitor : public boost::default_bfs_visitor {
public:
  void initialize_vertex(GraphVertex v, const AdjacencyList& g) const {
    line("  initializing " + vtag(v, g));
  }
  void discover_vertex(GraphVertex v, const AdjacencyList& g) const {
    line("  discovering " + vtag(v, g));
  }
  void examine_vertex(GraphVertex v, const AdjacencyList& g) const {
    // Reported when the vertex leaves the queue, while discovering is reported when it enters.
    line("  EXAMINING AND EXECUTING " + vtag(v, g));
  }
  void examine_edge(GraphEdge e, const AdjacencyList& g) const {
    line("    examining " + etag(e, g));
  }
  void tree_edge(GraphEdge e, const AdjacencyList& g) const { line("    treeing " + etag(e, g)); }
  void non_tree_edge(GraphEdge e, const AdjacencyList& g) const {
    line("    non treeing " + etag(e, g));
  }
  void gray_edge(GraphEdge e, const AdjacencyList& g) const { line("    graying " + etag(e, g)); }
  void finish_vertex(GraphVertex v, const AdjacencyList& g) const {
    line("  finishing " + vtag(v, g));
  }
};

// The banner above an object's dump; a tag of 48 characters or more gets no slashes beside it.
void banner(const std::string& tag) {
  const std::string rule(51, '/');
  // The comparison comes first because 48 - tag.size() is unsigned and would wrap for a longer
  // tag. A tag of 6 characters gives k = 21, and 21 + 2 + 6 + 1 + 21 is the 51 of the rule; an odd
  // length rounds down and leaves the line one short.
  const int k = tag.size() < 48 ? static_cast<int>((48 - tag.size()) / 2) : 0;
  const std::string side(static_cast<std::size_t>(k), '/');
  std::cout << rule << '\n' << side << "  " << tag << " " << side << '\n' << rule << std::endl;
}

// discover_vertex comes once for each vertex, so each object is dumped once, in search order and
// not in index order.
class printAllVertexes_visitor : public boost::default_dfs_visitor {
public:
  void discover_vertex(GraphVertex v, const AdjacencyList& g) const {
    banner(vtag(v, g));
    std::cout << static_cast<const Node&>(*g[v]);
  }
};

class printAllEdges_visitor : public boost::default_dfs_visitor {
public:
  // A directed search examines each edge once, from its source, so edges that close a cycle or
  // lead to a finished vertex are dumped as well.
  void examine_edge(GraphEdge e, const AdjacencyList& g) const {
    banner(etag(e, g));
    std::cout << static_cast<const Node&>(*g[e]);
  }
};

}  // namespace

// Each edge shows up three times. An edge E from A to B reads E(A -> ) under B, E(-> B) under A
// and E(A,B) in the edge list.
std::ostream& Graph::printGraph(std::ostream& out) const {
  const AdjacencyList& g = adjacencyList_;
  out << "Vertex list:" << std::endl;
  for (GraphVertex v = 0; v < boost::num_vertices(g); ++v) {
    out << v << " " << g[v]->fullTag() << "<" << g[v]->type() << ">" << std::endl;
    out << "  in: ";
    for (auto [it, end] = boost::in_edges(v, g); it != end; ++it)
      out << g[*it]->fullTag() << "(" << g[boost::source(*it, g)]->fullTag() << " -> "
          << ") ";
    out << std::endl;
    out << "  out: ";
    for (auto [it, end] = boost::out_edges(v, g); it != end; ++it)
      out << g[*it]->fullTag() << "("
          << "-> " << g[boost::target(*it, g)]->fullTag() << ") ";
    out << std::endl;
  }
  out << std::endl;
  out << "Edge list:" << std::endl;
  for (auto [it, end] = boost::edges(g); it != end; ++it)
    out << "  " << g[*it]->fullTag() << "(" << g[boost::source(*it, g)]->fullTag() << ","
        << g[boost::target(*it, g)]->fullTag() << ")" << std::endl;
  out << std::endl;
  return out;
}

void Graph::printDot(const char* fileName, int offset) const {
  const AdjacencyList& g = adjacencyList_;
  // Ids relative to a base id wrap in 32 bits, as the stored ids do.
  auto id = [offset](const Persistent& p) {
    // With offset 100 an id of 105 becomes 5; with offset 5 an id of 3 becomes 4294967294.
    return static_cast<std::uint32_t>(p.id() - static_cast<std::uint32_t>(offset));
  };
  // A null fileName is handed on as an empty name, because a std::string can't be built from a
  // null pointer.
  replaceFile("void Graph::printDot(const char*, int) const", fileName ? fileName : "",
              [&](std::ostream& out) {
                out << "digraph Q {\n";
                out << "  rankdir = LR;\n";
                for (GraphVertex v = 0; v < boost::num_vertices(g); ++v)
                  out << "  \"" << g[v]->tag() << "\" [URL=\"" << id(*g[v]) << "\"];\n";
                for (auto [it, end] = boost::edges(g); it != end; ++it)
                  out << "  \"" << g[boost::source(*it, g)]->tag() << "\" -> \""
                      << g[boost::target(*it, g)]->tag() << "\"[label=\"" << g[*it]->tag()
                      << "\", URL=\"" << id(*g[*it]) << "\"];\n";
                out << "}\n";
              });
}

// Every component is searched, so vertices out of reach of the source appear here, unlike in
// printBfsPath.
void Graph::printDfsPath(std::ostream& out) const {
  out << std::endl << "DFS SOLUTION PATH:" << std::endl;
  if (boost::num_vertices(adjacencyList_) > 0)
    boost::depth_first_search(adjacencyList_, boost::visitor(print_visitor()));
  out << std::endl;
}

void Graph::printBfsPath(std::ostream& out) const {
  out << std::endl << "BFS SOLUTION PATH:" << std::endl;
  // The search needs a start: without a vertex tagged source only the heading and blank lines are
  // written. Vertices that can't be reached from it are initialized but never discovered.
  auto it = vertexMap_.find("source");
  if (it != vertexMap_.end())
    boost::breadth_first_search(adjacencyList_, it->second, boost::visitor(bfs_print_visitor()));
  out << std::endl;
}

void Graph::printAllVertexes() const {
  if (boost::num_vertices(adjacencyList_) > 0)
    boost::depth_first_search(adjacencyList_, boost::visitor(printAllVertexes_visitor()));
  std::cout << std::endl;
}

void Graph::printAllEdges() const {
  if (boost::num_vertices(adjacencyList_) > 0)
    boost::depth_first_search(adjacencyList_, boost::visitor(printAllEdges_visitor()));
  std::cout << std::endl;
}
