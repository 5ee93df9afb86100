// Columns, bands and edge lines: every edge is drawn orthogonally, a horizontal line from its
// start to a vertical segment in the gap between two columns, the segment, and a horizontal
// line to its end. The segments sharing a gap are ordered into bands so that they neither
// overlap nor cross more than needed; the order comes from a greedy cycle breaker.
#include <algorithm>
#include <cmath>
#include <iterator>

#include <boost/graph/topological_sort.hpp>

#include "draw/Layout.h"
#include "orvan/utility/Assert.h"

namespace {

// One end of a vertical segment: its height and the side of the vertex it meets there (east:
// its horizontal line runs to the left, west: to the right).
struct End {
  double y;
  VertexBase::PortLocation location;
};

// The vertical part of an edge with its ends sorted by height. When horizontal is set, both ends
// have the same height and there is nothing to order.
struct Segment {
  End top;
  End bottom;
  bool horizontal;
};

// Top is the end with the smaller y, whichever way the edge points: a source at 40 and a target at
// 10 make the target the top.
Segment segmentOf(const Layout::EdgeData& e) {
  const End source{e.sourceY, e.sourceLocation};
  const End target{e.targetY, e.targetLocation};
  if (e.sourceY < e.targetY) return {source, target, false};
  return {target, source, e.sourceY == e.targetY};
}

bool runsLeft(const End& end) { return end.location == VertexBase::east; }

// An end exactly level with an end of s does not count as inside; such contacts are handled by the
// proximity test.
bool strictlyInside(double y, const Segment& s) { return s.top.y < y && y < s.bottom.y; }

}  // namespace

// The steps depend on each other: the heights come first because the bands are chosen by comparing
// them, the bands before the columns because a gap widens with its bands, and the columns before
// the bends, which are placed between them. The y_ of the vertices must be known on entry.
void Layout::calculateEdgeLines() {
  for (auto [it, end] = boost::edges(graph_); it != end; ++it) {
    EdgeData& e = graph_[*it];
    const Vertex& u = *graph_[boost::source(*it, graph_)];
    const Vertex& v = *graph_[boost::target(*it, graph_)];
    // Edges leaving the source or entering the sink are horizontal.
    if (dynamic_cast<const SourceVertex*>(&u)) {
      e.sourceY = e.targetY = v.y_ + v.edgeShift(e.targetLocation, e.targetPosition);
    } else if (dynamic_cast<const SinkVertex*>(&v)) {
      e.sourceY = e.targetY = u.y_ + u.edgeShift(e.sourceLocation, e.sourcePosition);
    } else {
      e.sourceY = u.y_ + u.edgeShift(e.sourceLocation, e.sourcePosition);
      e.targetY = v.y_ + v.edgeShift(e.targetLocation, e.targetPosition);
    }
  }
  assignBands();
  makeColumns();
  // Kept free on both sides of a gap, so that an arrow head fits between a column and the nearest
  // segment.
  const double margin = arrowHeadMargin_ + arrowHeadLength_;
  for (auto [it, end] = boost::edges(graph_); it != end; ++it) {
    EdgeData& e = graph_[*it];
    const Vertex& u = *graph_[boost::source(*it, graph_)];
    const Vertex& v = *graph_[boost::target(*it, graph_)];
    e.sourceX = u.portCoordinate(e.sourceLocation);
    e.targetX = v.portCoordinate(e.targetLocation);
    const std::size_t l = u.layer_;
    // The gap left of layer i runs from the right of column i - 1 to the left of column i.
    const std::size_t i = e.sourceLocation == VertexBase::west ? l : l + 1;
    // An edge that starts on the west side bends in the gap left of its own column, so it can
    // reach its target only from that gap, and there must be a column further left.
    if (e.sourceLocation == VertexBase::west) {
      ORVAN_ASSERT(e.targetLocation == VertexBase::west);
      ORVAN_ASSERT(l > 0);
    }
    // The outer gaps have a column on one side only, so their far border is found from the gap
    // width.
    const double left = i == 0 ? -gap_(0) : columnX_[i - 1] + columnWidth_[i - 1];
    const double right = i < columnX_.size() ? columnX_[i] : left + gap_(i);
    const double b = left + margin;
    const double w = right - margin - b;
    const double c = static_cast<double>(bandCount_[i]);
    // Centers the segment in its band. With b = 110, w = 40 and two bands, the segments stand at
    // 120 and 140. The band count is at least 1 even in an empty gap, so the division holds.
    e.bendX = b + (static_cast<double>(e.band) + 0.5) * w / c;
  }
}

double Layout::gap_(std::size_t i) const {
  return std::max(minimumColumnSpacing_,
                  static_cast<double>(bandCount_[i]) * spacingVerticalSegments_ +
                      2.0 * (arrowHeadLength_ + arrowHeadMargin_));
}

// A column is as wide as its widest vertex, and narrower ones are centered in it: a vertex of
// width 40 in a column of 60 is moved 10 to the right. The first column starts at 0.
void Layout::makeColumns() {
  const std::size_t n = layers_.size();
  columnWidth_.assign(n, 0.0);
  columnX_.assign(n, 0.0);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t v : layers_[i])
      columnWidth_[i] = std::max(columnWidth_[i], graph_[v]->width());
  for (std::size_t i = 1; i < n; ++i) columnX_[i] = columnX_[i - 1] + columnWidth_[i - 1] + gap_(i);
  for (std::size_t i = 0; i < n; ++i)
    for (std::size_t v : layers_[i])
      graph_[v]->x_ = columnX_[i] + (columnWidth_[i] - graph_[v]->width()) / 2.0;
}

void Layout::assignBands() {
  const std::size_t n = layers_.size();
  // One gap more than there are layers: one before the first column, one after the last and those
  // in between.
  bandCount_.assign(n + 1, 0);
  for (auto [it, end] = boost::edges(graph_); it != end; ++it) {
    graph_[*it].marked = false;
    graph_[*it].band = 0;
  }
  for (std::size_t i = 0; i <= n; ++i) {
    bandCount_[i] = 1;
    std::vector<Edge> segments;
    // An edge from an east port to a west port in the next layer is met twice, once from each end.
    // The mark keeps it from getting two segments, and since it is not reset between gaps, an edge
    // belongs to the first gap that collects it.
    auto collect = [&](const Edge& e) {
      if (graph_[e].marked) return;
      graph_[e].marked = true;
      segments.push_back(e);
    };
    if (i > 0)
      for (std::size_t v : layers_[i - 1])
        for (auto [it, end] = boost::out_edges(v, graph_); it != end; ++it)
          if (graph_[*it].sourceLocation == VertexBase::east) collect(*it);
    if (i < n)
      for (std::size_t v : layers_[i])
        for (auto [it, end] = boost::in_edges(v, graph_); it != end; ++it)
          if (graph_[*it].targetLocation == VertexBase::west) collect(*it);
    if (segments.empty()) continue;

    BandGraph bands;
    // Vertices are added in the order of segments, so the positions p and q serve as vertex
    // numbers below. An edge from p to q in this graph means that p belongs to the left of q, and
    // its weight is the cost of ignoring that.
    for (const Edge& e : segments) boost::add_vertex(e, bands);
    for (std::size_t p = 0; p < segments.size(); ++p) {
      const Segment sp = segmentOf(graph_[segments[p]]);
      // Without constraints, a horizontal edge stays in band 0.
      if (sp.horizontal) continue;
      for (std::size_t q = p + 1; q < segments.size(); ++q) {
        const Segment sq = segmentOf(graph_[segments[q]]);
        if (sq.horizontal) continue;

        // Ends close to each other: the one arriving from the left (p's end east, q's west)
        // keeps its segment left, or the two would run into each other.
        const std::pair<const End*, const End*> pairs[] = {{&sp.top, &sq.top},
                                                           {&sp.bottom, &sq.bottom},
                                                           {&sp.top, &sq.bottom},
                                                           {&sp.bottom, &sq.top}};
        int close = 0, agree = 0;
        for (const auto& [a, b] : pairs)
          if (std::fabs(a->y - b->y) < PROXIMITY_TOLERANCE) {
            ++close;
            if (a->location == VertexBase::east && b->location == VertexBase::west) ++agree;
          }
        // One direction is recorded when the close pairs agree on it. If some want p on the left
        // and others do not, neither order avoids the contact and no edge is added.
        if (close > 0 && agree == close)
          boost::add_edge(p, q, CONFLICT_PENALTY, bands);
        else if (close > 0 && agree == 0)
          boost::add_edge(q, p, CONFLICT_PENALTY, bands);

        // Crossings: an end inside the other segment's span crosses it in one order.
        bool pRight = false, pLeft = false;
        // The flags name the side on which p would cause a crossing. If q spans 10 to 50 and p has
        // an end at 30 running left, p would cross q from the right, so pRight is set and the edge
        // p to q asks for p on the left.
        for (const End* end : {&sp.top, &sp.bottom})
          if (strictlyInside(end->y, sq)) (runsLeft(*end) ? pRight : pLeft) = true;
        for (const End* end : {&sq.top, &sq.bottom})
          if (strictlyInside(end->y, sp)) (runsLeft(*end) ? pLeft : pRight) = true;
        if (pRight && !pLeft) {
          boost::add_edge(p, q, 1, bands);
        } else if (pLeft && !pRight) {
          boost::add_edge(q, p, 1, bands);
        } else if (sp.top.y <= sq.bottom.y && sq.top.y <= sp.bottom.y) {
          // Overlapping without a preference: different bands, either order.
          boost::add_edge(p, q, 0, bands);
          // The pair of opposite edges is a cycle on purpose: the breaker turns one of them round,
          // and the remaining direction forces different bands. With weight 0 they do not
          // influence which vertex is taken first.
          boost::add_edge(q, p, 0, bands);
        }
      }
    }
    // Has to come before the bands are numbered, because a topological sort fails on a graph with
    // a cycle.
    CycleBreaker breaker(bands);
    breaker.breakCycles();
    bandCount_[i] = static_cast<std::size_t>(assignBands(bands));
  }
}

// Gives each segment the smallest band to the right of all its predecessors and returns the number
// of bands. With edges a to b, b to c and a to c, the bands are 0, 1 and 2, and the result is 3.
int Layout::assignBands(const BandGraph& graph) {
  const std::size_t n = boost::num_vertices(graph);
  if (n == 0) return 0;
  for (std::size_t v = 0; v < n; ++v) graph_[graph[v]].band = 0;
  std::vector<std::size_t> finished;
  boost::topological_sort(graph, std::back_inserter(finished));
  std::size_t largest = 0;
  // Boost writes the vertices in reverse topological order, so walking backwards makes a band
  // final before it is passed on.
  for (auto it = finished.rbegin(); it != finished.rend(); ++it)
    for (auto [e, end] = boost::out_edges(*it, graph); e != end; ++e) {
      const std::size_t t = boost::target(*e, graph);
      auto& band = graph_[graph[t]].band;
      band = std::max(band, graph_[graph[*it]].band + 1);
    }
  for (std::size_t v = 0; v < n; ++v) largest = std::max(largest, graph_[graph[v]].band);
  return static_cast<int>(largest + 1);
}

// ---- the cycle breaker ----

Layout::CycleBreaker::CycleBreaker(BandGraph& graph)
    : graph_(graph),
      candidateOf_(boost::num_vertices(graph), candidates_.end()),
      order_(boost::num_vertices(graph), 0),
      inWeight_(boost::num_vertices(graph), 0),
      outWeight_(boost::num_vertices(graph), 0),
      removed_(boost::num_vertices(graph), false) {
  // Sorts the vertices by weight, not by number of edges: one whose incoming or outgoing weight is
  // zero cannot cost anything at that end of the order. The rest are candidates, keyed by outgoing
  // minus incoming weight.
  for (std::size_t v = 0; v < boost::num_vertices(graph_); ++v) {
    for (auto [it, end] = boost::out_edges(v, graph_); it != end; ++it)
      outWeight_[v] += graph_[*it];
    for (auto [it, end] = boost::in_edges(v, graph_); it != end; ++it) inWeight_[v] += graph_[*it];
    if (boost::in_degree(v, graph_) == 0) {
      (outWeight_[v] != 0 ? sources_ : sinks_).push_back(v);
    } else if (outWeight_[v] == 0) {
      sinks_.push_back(v);
    } else if (inWeight_[v] != 0) {
      candidateOf_[v] = candidates_.emplace(outWeight_[v] - inWeight_[v], v);
    } else {
      sources_.push_back(v);
    }
  }
}

// Fills an order from both ends, sinks from the right and sources from the left, and otherwise
// takes the candidate that gains most on the left. With a to b of weight 1 and b to a of weight 3,
// b has key 2 and goes first, a becomes a sink, and the cheaper edge is turned round.
void Layout::CycleBreaker::breakCycles() {
  const std::size_t n = boost::num_vertices(graph_);
  int right = static_cast<int>(n) - 1;
  int left = 0;
  auto place = [&](std::size_t v, int position) {
    order_[v] = position;
    removed_[v] = true;
    update(v);
  };
  for (;;) {
    while (!sinks_.empty()) {
      const std::size_t v = sinks_.front();
      sinks_.pop_front();
      place(v, right--);
    }
    while (!sources_.empty()) {
      const std::size_t v = sources_.front();
      sources_.pop_front();
      place(v, left++);
    }
    if (!candidates_.empty()) {
      // The largest key, and of equal keys the one filed last.
      auto last = std::prev(candidates_.end());
      const std::size_t v = last->second;
      candidates_.erase(last);
      candidateOf_[v] = candidates_.end();
      place(v, left++);
    } else if (sinks_.empty() && sources_.empty()) {
      break;
    }
  }
  // Collected first, since removing edges during the walk would disturb the iteration.
  std::vector<BandGraph::edge_descriptor> against;
  for (auto [it, end] = boost::edges(graph_); it != end; ++it)
    if (order_[boost::target(*it, graph_)] < order_[boost::source(*it, graph_)])
      against.push_back(*it);
  for (const auto& e : against) {
    const std::size_t u = boost::source(e, graph_);
    const std::size_t v = boost::target(e, graph_);
    // The ends were read beforehand because the descriptor is no longer valid after this. The
    // reversed edge needs no weight: from here on only its direction matters.
    boost::remove_edge(e, graph_);
    boost::add_edge(v, u, 0, graph_);
  }
}

// Takes the weights of a placed vertex away from its neighbors. A neighbor with a weight of zero
// is already waiting among the sources or sinks, and the tests skip it so that it is not queued
// twice.
void Layout::CycleBreaker::update(std::size_t v) {
  for (auto [it, end] = boost::in_edges(v, graph_); it != end; ++it) {
    const int c = graph_[*it];
    const std::size_t u = boost::source(*it, graph_);
    if (c > 0 && outWeight_[u] > 0 && inWeight_[u] > 0 && !removed_[u]) {
      outWeight_[u] -= c;
      reinsert(u);
    }
  }
  for (auto [it, end] = boost::out_edges(v, graph_); it != end; ++it) {
    const int c = graph_[*it];
    const std::size_t w = boost::target(*it, graph_);
    if (c > 0 && outWeight_[w] > 0 && inWeight_[w] > 0 && !removed_[w]) {
      inWeight_[w] -= c;
      reinsert(w);
    }
  }
}

void Layout::CycleBreaker::reinsert(std::size_t u) {
  // The key has changed, so the old entry must go first; otherwise the vertex would be filed twice
  // and could be placed twice.
  if (candidateOf_[u] != candidates_.end()) {
    candidates_.erase(candidateOf_[u]);
    candidateOf_[u] = candidates_.end();
  }
  if (outWeight_[u] != 0 && inWeight_[u] != 0)
    candidateOf_[u] = candidates_.emplace(outWeight_[u] - inWeight_[u], u);
  else if (inWeight_[u] == 0)
    sources_.push_back(u);
  else
    sinks_.push_back(u);
}
