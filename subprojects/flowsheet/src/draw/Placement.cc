// Vertical placement within the columns: four block placements after Brandes and Koepf
// (towards the top or the bottom, aligned to the left or the right neighbour layer), for
// boxes of different heights whose edges attach at different heights; the narrowest wins.
#include <algorithm>
#include <cmath>
#include <limits>

#include "draw/Layout.h"

namespace {

// As a shift_ it means that no limit on the class was found, and such a shift is not applied.
constexpr double infinity = std::numeric_limits<double>::infinity();
// Marks a block that placeBlock has not reached yet. NaN compares unequal even to itself, so it
// has to be tested with isnan.
constexpr double unplaced = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// The four runs share the working fields of the vertices (root_, align_, sink_, shift_, y_), and
// each overwrites the one before. Only yCandidate_ keeps a result per run, so combinePlacements
// must come last.
void Layout::brandesKoepf() {
  brandesKoepf(up, left);
  brandesKoepf(up, right);
  brandesKoepf(down, left);
  brandesKoepf(down, right);
  combinePlacements();
}

void Layout::combinePlacements() {
  const std::size_t n = boost::num_vertices(graph_);
  if (n == 0) return;

  // The extent of a placement is its largest top coordinate, not its lowest bottom.
  std::array<double, 4> extent{};
  for (std::size_t k = 0; k < 4; ++k)
    for (std::size_t v = 0; v < n; ++v) extent[k] = std::max(extent[k], graph_[v]->yCandidate_[k]);
  // Ties go to the lower index because the comparison is strict: extents of 120, 100, 100 and 110
  // choose candidate 1.
  std::size_t chosen = 0;
  for (std::size_t k = 1; k < 4; ++k)
    if (extent[k] < extent[chosen]) chosen = k;

  if (!averageLayout_) {
    for (std::size_t v = 0; v < n; ++v) graph_[v]->y_ = graph_[v]->yCandidate_[chosen];
    return;
  }
  const double e = extent[chosen];
  double smallest = infinity;
  for (std::size_t v = 0; v < n; ++v) {
    auto& c = graph_[v]->yCandidate_;
    // Candidates 2 and 3 are moved so that their largest top coordinate equals the chosen one's.
    // With e = 100 and an extent of 130, every vertex moves by -30.
    c[2] += e - extent[2];
    c[3] += e - extent[3];
    // The mean of the two middle values ignores the outliers: 10, 40, 20, 30 gives 25. Sorting
    // happens in place, so afterwards the index no longer tells which run a candidate came from.
    std::sort(c.begin(), c.end());
    graph_[v]->y_ = (c[1] + c[2]) / 2.0;
    smallest = std::min(smallest, graph_[v]->y_);
  }
  // Averaging can leave the topmost vertex away from zero, so the whole drawing is moved to start
  // at y = 0.
  for (std::size_t v = 0; v < n; ++v) graph_[v]->y_ -= smallest;
}

// Computes one candidate: b chooses whether blocks are packed from the top or the bottom, h which
// neighbour layer the vertices align with. The steps depend on each other: conflicts limit the
// alignment, alignment forms the blocks, the offsets inside blocks are needed to place them, and
// class shifts need the placed blocks.
void Layout::brandesKoepf(VBias b, HBias h) {
  const std::size_t n = boost::num_vertices(graph_);
  // markConflicts only sets marks, so those of the previous run are cleared first.
  for (auto [it, end] = boost::edges(graph_); it != end; ++it) graph_[*it].marked = false;
  markConflicts();
  // A block is a ring linked by align_, in which the last member points back to the root. A vertex
  // on its own is a ring of one.
  for (std::size_t v = 0; v < n; ++v) graph_[v]->root_ = graph_[v]->align_ = v;
  alignment(b, h);
  for (std::size_t v = 0; v < n; ++v)
    if (graph_[v]->root_ == v) calculateShiftsRelativeToRoot(v, h);
  for (std::size_t v = 0; v < n; ++v) {
    graph_[v]->sink_ = v;
    graph_[v]->shift_ = infinity;
    graph_[v]->y_ = unplaced;
  }
  for (std::size_t v = 0; v < n; ++v) initSink(v, b);
  for (std::size_t v = 0; v < n; ++v)
    if (graph_[v]->root_ == v) placeBlock(v, b);
  for (std::size_t v = 0; v < n; ++v) calculateShift(v, b);
  for (std::size_t r = 0; r < n; ++r) {
    if (graph_[r]->root_ != r) continue;
    // Blocks with the same sink form a class and move together by the shift stored at that sink.
    const double shift = graph_[graph_[r]->sink_]->shift_;
    if (std::isfinite(shift)) graph_[r]->y_ += shift;
  }
  // Turns block positions into vertex positions in place. This works in any order because a root
  // has offset 0, so its own visit leaves the y_ that the other members read unchanged.
  for (std::size_t v = 0; v < n; ++v)
    graph_[v]->y_ = graph_[graph_[v]->root_]->y_ + graph_[v]->shiftRelativeToRoot_;
  // Packing from the bottom puts the vertices at negative y: a single one of height 40 lands at
  // -40. Moving by the smallest value brings the top back to 0.
  if (b == down && n > 0) {
    double smallest = 0.0;
    for (std::size_t v = 0; v < n; ++v) smallest = std::min(smallest, graph_[v]->y_);
    for (std::size_t v = 0; v < n; ++v) graph_[v]->y_ -= smallest;
  }
  for (std::size_t v = 0; v < n; ++v) graph_[v]->yCandidate_[2 * b + h] = graph_[v]->y_;
}

// True when v is a dummy with an edge from another dummy, that is, when it continues a long edge.
bool Layout::incidentToInnerSegment(std::size_t v) const {
  auto isInner = [this](std::size_t w) {
    return dynamic_cast<const LongEdgeDummy*>(graph_[w]) ||
           dynamic_cast<const EdgeLabelDummy*>(graph_[w]);
  };
  if (!isInner(v)) return false;
  for (auto [it, end] = boost::in_edges(v, graph_); it != end; ++it)
    if (isInner(boost::source(*it, graph_))) return true;
  return false;
}

// Requires an incoming edge, since the iterator is dereferenced untested. markConflicts calls it
// only after incidentToInnerSegment has found one.
std::size_t Layout::upperNeighbour(std::size_t v) const {
  return boost::source(*boost::in_edges(v, graph_).first, graph_);
}

// Splits each layer into runs that end at a vertex with an inner segment or at the layer's end.
// Edges into a run should start between k0 and k1, the positions of the inner segments on either
// side. If the segment ending a run starts at position 3, an edge into that run from position 5
// crosses it and is marked.
void Layout::markConflicts() {
  // Type-1 conflicts: an edge of a long chain of dummies wins over the edges it crosses.
  for (std::size_t i = 2; i < layers_.size(); ++i) {
    const auto& layer = layers_[i];
    long long k0 = 0;
    std::size_t l = 0;
    for (std::size_t l1 = 0; l1 < layer.size(); ++l1) {
      const std::size_t v = layer[l1];
      const bool inner = incidentToInnerSegment(v);
      if (l1 + 1 != layer.size() && !inner) continue;
      // The last run has no inner segment below it, so the limit is the last position of the
      // previous layer. Signed arithmetic makes it -1, not a huge number, when that layer is
      // empty.
      const long long k1 = inner ? static_cast<long long>(graph_[upperNeighbour(v)]->position_)
                                 : static_cast<long long>(layers_[i - 1].size()) - 1;
      for (std::size_t p = l; p <= l1; ++p) {
        const std::size_t w = layer[p];
        for (auto [it, end] = boost::in_edges(w, graph_); it != end; ++it) {
          // Edges within the same layer are exempt, as their source position belongs to this layer
          // and cannot be compared with k0 and k1.
          const Vertex& u = *graph_[boost::source(*it, graph_)];
          const long long k = static_cast<long long>(u.position_);
          // k + 1 < k0: the edge from just above k0 is left unmarked.
          if ((k + 1 < k0 || k > k1) && u.layer_ != i) graph_[*it].marked = true;
        }
      }
      l = l1 + 1;
      k0 = k1;
    }
  }
}

// Joins vertices of neighbouring layers into blocks along their median edges. The first and last
// layers never take part: with 6 layers, left handles 2, 3, 4 against the layer before, and right
// handles 3, 2, 1 against the layer after. Fewer than 4 layers leave each vertex as its own block.
void Layout::alignment(VBias b, HBias h) {
  const std::size_t count = layers_.size();
  if (count < 4) return;
  std::vector<std::size_t> order;
  if (h == left)
    for (std::size_t i = 2; i + 2 <= count; ++i) order.push_back(i);
  else
    for (std::size_t i = count - 3; i >= 1; --i) order.push_back(i);

  for (const std::size_t i : order) {
    const auto& layer = layers_[i];
    const std::size_t neighbour = h == left ? i - 1 : i + 1;
    // Position of the last neighbour aligned with in this layer. Later ones must lie strictly
    // beyond it, so alignments do not cross and no neighbour gets two followers.
    long long r = b == up ? -1 : static_cast<long long>(layers_[neighbour].size());
    for (std::size_t step = 0; step < layer.size(); ++step) {
      const std::size_t v = b == up ? layer[step] : layer[layer.size() - 1 - step];
      std::vector<Edge> neighbours;
      // Only edges leaving on the east and arriving on the west can be drawn as one horizontal
      // line.
      auto consider = [&](const Edge& e) {
        if (graph_[e].sourceLocation == VertexBase::east &&
            graph_[e].targetLocation == VertexBase::west)
          neighbours.push_back(e);
      };
      if (h == left)
        for (auto [it, end] = boost::in_edges(v, graph_); it != end; ++it) consider(*it);
      else
        for (auto [it, end] = boost::out_edges(v, graph_); it != end; ++it) consider(*it);
      const std::size_t d = neighbours.size();
      if (d == 0) continue;
      // Counted from 1 in the order the graph lists the edges: 3 edges give only the second, 4
      // give the second and third. Working from the bottom, the later one is tried first.
      std::vector<std::size_t> medians{(d + 1) / 2, (d + 2) / 2};  // floor and ceil of (d+1)/2
      if (medians[0] == medians[1]) medians.pop_back();
      if (b == down) std::reverse(medians.begin(), medians.end());
      for (const std::size_t m : medians) {
        // An alignment with the first median already changed align_, so the second is not tried.
        if (graph_[v]->align_ != v) break;
        const Edge& e = neighbours[m - 1];
        const std::size_t u = h == left ? boost::source(e, graph_) : boost::target(e, graph_);
        const long long pos = static_cast<long long>(graph_[u]->position_);
        if (!graph_[e].marked && (b == up ? pos > r : pos < r)) {
          // Appends v to the ring of u: u now points to v, and v points back to the root. The edge
          // is kept at u, where calculateShiftsRelativeToRoot looks for it when stepping to the
          // next member.
          graph_[u]->align_ = v;
          graph_[u]->alignEdge_ = e;
          graph_[v]->root_ = graph_[u]->root_;
          graph_[v]->align_ = graph_[v]->root_;
          r = pos;
        }
      }
    }
  }
}

// Gives each member its offset from the root's top. If the edge attaches 30 below the top of p and
// 10 below the top of n, n lies 20 lower than p.
void Layout::calculateShiftsRelativeToRoot(std::size_t root, HBias h) {
  // The aligning edges of a block come out exactly horizontal.
  graph_[root]->shiftRelativeToRoot_ = 0.0;
  std::size_t p = root;
  for (std::size_t n = graph_[p]->align_; n != root; p = n, n = graph_[p]->align_) {
    const Edge e = graph_[p]->alignEdge_;
    const EdgeData& data = graph_[e];
    double a, c;
    // Aligned to the left, p is the source of the edge; aligned to the right, the ring runs
    // against the edges and p is the target.
    if (h == left) {
      a = graph_[p]->edgeShift(data.sourceLocation, data.sourcePosition);
      c = graph_[n]->edgeShift(data.targetLocation, data.targetPosition);
    } else {
      a = graph_[p]->edgeShift(data.targetLocation, data.targetPosition);
      c = graph_[n]->edgeShift(data.sourceLocation, data.sourcePosition);
    }
    graph_[n]->shiftRelativeToRoot_ = graph_[p]->shiftRelativeToRoot_ + a - c;
  }
}

// Follows the neighbour above, or below for down, from block root to block root, and takes over
// the sink found at the end. A vertex without such a neighbour keeps itself, the value set
// beforehand.
void Layout::initSink(std::size_t v, VBias b) {
  const bool neighbour = b == up ? hasAbove_(v) : hasBelow_(v);
  if (!neighbour) return;
  const std::size_t r = graph_[b == up ? above_(v) : below_(v)]->root_;
  initSink(r, b);
  graph_[v]->sink_ = graph_[r]->sink_;
}

// Places a block as close to the starting edge as all its members allow, first placing the blocks
// they rest on. A block already placed returns at once, so each is computed once however many
// depend on it.
void Layout::placeBlock(std::size_t v, VBias b) {
  if (!std::isnan(graph_[v]->y_)) return;
  const double delta = verticalMinimumVertexSeparation_;
  double& y = graph_[v]->y_;
  y = 0.0;
  std::size_t w = v;
  do {
    const Vertex& W = *graph_[w];
    if (b == up) {
      if (!hasAbove_(w)) {
        // Without a neighbour above, the member's own top may not lie above 0; y is the root's
        // position, hence the negated offset.
        y = std::max(y, -W.shiftRelativeToRoot_);
      } else {
        const Vertex& p = *graph_[above_(w)];
        const std::size_t u = p.root_;
        placeBlock(u, up);
        // The member must clear the bottom of its neighbour by delta. With the neighbour at 0,
        // height 40, delta 10 and a member offset of 5, the root goes to 45 at least, which puts
        // the member at 50.
        y = std::max(y, graph_[u]->y_ + p.shiftRelativeToRoot_ + p.height() -
                            W.shiftRelativeToRoot_ + delta);
      }
    } else {
      if (!hasBelow_(w)) {
        // The mirrored case: the bottom of the member may not lie below 0.
        y = std::min(y, -W.shiftRelativeToRoot_ - W.height());
      } else {
        const Vertex& s = *graph_[below_(w)];
        const std::size_t u = s.root_;
        placeBlock(u, down);
        y = std::min(y, graph_[u]->y_ + s.shiftRelativeToRoot_ - W.height() -
                            W.shiftRelativeToRoot_ - delta);
      }
    }
    w = W.align_;
  } while (w != v);
}

// Looks for places where this block touches one of another class, and records at that class's sink
// how far it can move. Needs all blocks placed; brandesKoepf applies the shifts afterwards.
void Layout::calculateShift(std::size_t v, VBias b) {
  if (graph_[v]->root_ != v) return;
  const double delta = verticalMinimumVertexSeparation_;
  const std::size_t sink = graph_[v]->sink_;
  std::size_t w = v;
  do {
    const Vertex& W = *graph_[w];
    if (b == up && hasAbove_(w)) {
      const Vertex& p = *graph_[above_(w)];
      const Vertex& u = *graph_[p.root_];
      if (u.sink_ != sink) {
        // The free space beyond delta: a top at 100 under a bottom at 40 with delta 10 leaves 50.
        // The minimum is kept because the tightest spot limits the whole class.
        const double s = (graph_[v]->y_ + W.shiftRelativeToRoot_) -
                         (u.y_ + p.shiftRelativeToRoot_ + p.height() + delta);
        double& shift = graph_[u.sink_]->shift_;
        shift = std::min(shift, s);
      }
    } else if (b == down && hasBelow_(w)) {
      // Taken with the larger value from +inf, so the bottom placements keep their blocks
      // where block placement put them.
      const Vertex& s = *graph_[below_(w)];
      const Vertex& u = *graph_[s.root_];
      if (u.sink_ != sink) {
        const double gap = (graph_[v]->y_ + W.shiftRelativeToRoot_ + W.height() + delta) -
                           (u.y_ + s.shiftRelativeToRoot_);
        double& shift = graph_[u.sink_]->shift_;
        shift = std::max(shift, gap);
      }
    }
    w = W.align_;
  } while (w != v);
}
