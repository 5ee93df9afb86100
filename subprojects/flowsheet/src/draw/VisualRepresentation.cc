// Filling the drawing model from a laid-out graph.
#include "draw/VisualRepresentation.h"

#include <cmath>
#include <cstring>

#include "draw/Layout.h"
#include "orvan/utility/Assert.h"

// Equal styles must give equal hashes, since the style map finds an edge's style by value. The
// colour is mixed in character by character, so order counts, and the width is added at the end.
// Overflow wraps, as unsigned arithmetic defines.
std::uint64_t VisualRepresentation::Style::hash() const {
  constexpr std::uint64_t m = 0xc6a4a7935bd1e995ULL;
  std::uint64_t h = 0;
  for (const char c : color) {
    // Going through signed char gives the same hash whether plain char is signed on the platform
    // or not.
    std::uint64_t k =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<signed char>(c)));
    k *= m;
    k ^= k >> 47;
    k *= m;
    h = (h ^ k) * m + 0xe6546b64ULL;
  }
  std::uint64_t w;
  // 0.0 and -0.0 compare equal but differ in their bits, so both are mapped to 0. NaNs and
  // infinities get fixed values, and other widths use their bit pattern.
  if (width == 0.0)
    w = 0;
  else if (std::isnan(width))
    w = static_cast<std::uint64_t>(-3);
  else if (std::isinf(width))
    w = width > 0 ? ~std::uint64_t{0} : static_cast<std::uint64_t>(-2);
  else
    std::memcpy(&w, &width, sizeof w);
  return h + w;
}

// Removes the middle one of three points on a common horizontal or vertical line. After a removal
// i stays, so the shortened triple is tested again: (0,0), (10,0), (20,0), (20,30) loses (10,0)
// and keeps the corner at (20,0). Two coinciding points count as a vertical segment.
void straighten(std::vector<VisualRepresentation::Point>& points) {
  constexpr double eps = 0.001;
  std::size_t i = 2;
  while (i < points.size()) {
    const auto& a = points[i - 2];
    const auto& b = points[i - 1];
    const auto& c = points[i];
    bool remove;
    if (std::fabs(a.x - b.x) < eps) {
      remove = std::fabs(b.x - c.x) < eps;
    } else {
      if (!(std::fabs(a.y - b.y) < eps))
        assertionFailed("non-orthogonal segment !", __FILE__, __LINE__, __PRETTY_FUNCTION__);
      remove = std::fabs(b.y - c.y) < eps;
    }
    if (remove)
      points.erase(points.begin() + static_cast<std::ptrdiff_t>(i - 1));
    else
      ++i;
  }
}

// Appends to the lists of vr, so it expects an empty one. Each edge is drawn as one path, although
// the graph may split it into a chain of segments through dummies.
void Layout::fillVisualRepresentation(VisualRepresentation& vr, bool png) const {
  const std::size_t n = boost::num_vertices(graph_);
  vr.height = 0.0;
  for (std::size_t v = 0; v < n; ++v)
    if (graph_[v]) vr.height = std::max(vr.height, graph_[v]->y_ + graph_[v]->height());
  vr.width = columnX_.empty() ? 0.0 : columnX_.back() + columnWidth_.back();

  // Vertices where a path begins. Long-edge and label dummies are left out, as they lie in the
  // middle of a chain and are passed while following it.
  std::vector<std::size_t> starts;
  for (std::size_t v = 0; v < n; ++v) {
    const Vertex* vertex = graph_[v];
    if (!vertex) continue;
    if (const auto* unit = dynamic_cast<const NormalVertex*>(vertex)) {
      starts.push_back(v);
      const VertexBase& o = *unit->originalVertex();
      vr.icons.push_back({unit->portCoordinate(VertexBase::west), unit->y_, o.iconWidth(),
                          o.iconHeight(), o.iconName(png), o.tag(), static_cast<int>(o.id()),
                          o.type()});
      vr.labels[o.tag()] = {unit->x_ + unit->width() / 2.0, unit->y_ + unit->height(), textHeight(),
                            o.tag()};
    } else if (const auto* label = dynamic_cast<const EdgeLabelDummy*>(vertex)) {
      // The text's y is its baseline, so one text height is added to put the label below the
      // dummy's top.
      vr.labels[label->label()] = {label->x_ + label->width() / 2.0, label->y_ + textHeight(),
                                   textHeight(), label->label()};
    } else if (dynamic_cast<const SourceVertex*>(vertex) ||
               dynamic_cast<const PortDummy*>(vertex)) {
      starts.push_back(v);
    }
  }

  // The point where a port dummy's edge meets its unit's top or bottom, number i from the left.
  auto portX = [](const PortDummy& port, VertexBase::PortLocation side, std::size_t i) {
    const NormalVertex& owner = *port.owner();
    return owner.portCoordinate(VertexBase::west) + owner.edgeShift(side, i);
  };
  auto sideOf = [](const PortDummy& port) {
    return dynamic_cast<const NorthernPortDummy*>(&port) ? VertexBase::north : VertexBase::south;
  };

  for (const std::size_t s : starts) {
    for (auto [it, end] = boost::out_edges(s, graph_); it != end; ++it) {
      const EdgeData* e = &graph_[*it];
      VisualRepresentation::Edge edge{
          {}, e->data.backEdge, 0, e->data.tag, static_cast<int>(e->data.id), e->data.type};
      const VisualRepresentation::Style style(e->data.svgColor, static_cast<int>(e->data.svgWidth));
      const auto found = vr.styles.right.find(style);
      if (found != vr.styles.right.end()) {
        edge.style = found->second;
      } else {
        // Numbers count up from 0 in order of first use; edges with an equal style share one.
        edge.style = static_cast<int>(vr.styles.size());
        vr.styles.insert({edge.style, style});
      }

      if (const auto* port = dynamic_cast<const PortDummy*>(graph_[s])) {
        const auto side = sideOf(*port);
        const std::size_t count = port->owner()->edgeCount_[side];
        // Leaving edges are numbered from the other end than arriving ones: of 4 edges, index 0
        // takes place 3 here, but place 0 where a path ends at a port.
        const double px = portX(*port, side, count - port->index() - 1);
        edge.points.emplace_back(px, port->owner()->portCoordinate(side));
        edge.points.emplace_back(px, e->sourceY);
      }
      edge.points.emplace_back(e->sourceX, e->sourceY);
      // Adds a horizontal, a vertical and a horizontal stretch after the current point. From (10,
      // 20) with the bend at x = 30 and the target at (50, 60) it adds (30, 20), (30, 60) and (50,
      // 60).
      auto bend = [&](const EdgeData& d) {
        edge.points.emplace_back(d.bendX, d.sourceY);
        edge.points.emplace_back(d.bendX, d.targetY);
        edge.points.emplace_back(d.targetX, d.targetY);
      };
      bend(*e);
      std::size_t t = boost::target(*it, graph_);
      while (graph_[t]) {
        const Vertex& target = *graph_[t];
        if (dynamic_cast<const LongEdgeDummy*>(&target) ||
            dynamic_cast<const EdgeLabelDummy*>(&target)) {
          const auto [next, nextEnd] = boost::out_edges(t, graph_);
          if (next == nextEnd) break;
          // Carries the line across the dummy to its right side, where the next segment starts.
          edge.points.emplace_back(target.x_ + target.width(), target.y_);
          // Moves on with the chain, so a port reached later reads targetY from the last segment
          // and not from the first.
          e = &graph_[*next];
          bend(*e);
          t = boost::target(*next, graph_);
        } else if (const auto* port = dynamic_cast<const PortDummy*>(&target)) {
          const auto side = sideOf(*port);
          const double px = portX(*port, side, port->index());
          edge.points.emplace_back(px, e->targetY);
          edge.points.emplace_back(px, port->owner()->portCoordinate(side));
          break;
        } else {
          break;
        }
      }
      // Bends without a change in height leave repeated or collinear points. Removing them makes
      // the end segments long enough for the arrow heads to be placed by.
      straighten(edge.points);
      vr.edges.push_back(std::move(edge));
    }
  }
}
