// The vertex kinds of the layered graph with their boxes and edge ends, the text metrics and
// the settings of a Layout.
#include <algorithm>

#include "draw/Layout.h"
#include "orvan/utility/Assert.h"

// ---- units ----

double Layout::NormalVertex::width() const {
  // At the default text height a tag of ten bytes takes 0.75 * 15 * 10 = 112.5, which widens the
  // box around a narrower icon.
  return std::max(layout_->approxTextWidth(vertex_->tag()), vertex_->iconWidth());
}

double Layout::NormalVertex::height() const {
  // Room below the icon for the arrow heads of the edges that enter from below.
  double h = vertex_->iconHeight() + layout_->textHeight();
  // The count is zero until assignEdgePositions() has run, and it stays when the edges are moved
  // to port dummies, so the room remains reserved. With the defaults it is 16 + 5 = 21.
  if (edgeCount_[VertexBase::south] != 0)
    h += layout_->arrowHeadLength() + layout_->arrowHeadMargin();
  return h;
}

double Layout::NormalVertex::portCoordinate(VertexBase::PortLocation location) const {
  // The icon is centred in a box that may be wider for the tag.
  const double margin = (width() - vertex_->iconWidth()) / 2.0;
  switch (location) {
    case VertexBase::north: return y_;
    // The bottom side is the icon's lower edge, not that of the box, which reaches further down.
    case VertexBase::south: return y_ + vertex_->iconHeight();
    // Edges meet the icon and not the box: with a width of 100 and an icon of 60 the margin is 20,
    // so the ends lie at x_ + 20 and x_ + 80.
    case VertexBase::west: return x_ + margin;
    default: return x_ + width() - margin;
  }
}

double Layout::NormalVertex::edgeShift(VertexBase::PortLocation location, std::size_t index) const {
  // The ends on one side at the middles of equal parts of the icon's side.
  const double s = (location == VertexBase::north || location == VertexBase::south)
                       ? vertex_->iconWidth()
                       : vertex_->iconHeight();
  // The count is the divisor, so the side must have at least one numbered end. Three ends on a
  // side of 60 lie at 10, 30 and 50.
  const double n = static_cast<double>(edgeCount_[location]);
  return (s / n) / 2.0 + static_cast<double>(index) * s / n;
}

std::string Layout::NormalVertex::tag() const { return "NormalVertex[" + vertex_->tag() + "]"; }

// ---- terminals ----

double Layout::TerminalVertex::portCoordinate(VertexBase::PortLocation location) const {
  ORVAN_ASSERT(location == VertexBase::east || location == VertexBase::west);
  // A terminal has no width, so both of its sides share one x.
  return x_;
}

double Layout::TerminalVertex::edgeShift(VertexBase::PortLocation, std::size_t) const {
  // A terminal has no height to divide among its ends, so callers have to treat it apart.
  assertionFailed("edgeShift shouldn't be called on a TerminalVertex", __FILE__, __LINE__,
                  __PRETTY_FUNCTION__);
}

// ---- dummies ----

double Layout::LongEdgeDummy::portCoordinate(VertexBase::PortLocation location) const {
  ORVAN_ASSERT(location == VertexBase::east || location == VertexBase::west);
  return x_;
}

double Layout::LongEdgeDummy::edgeShift(VertexBase::PortLocation location, std::size_t pos) const {
  ORVAN_ASSERT(location == VertexBase::east || location == VertexBase::west);
  // Each dummy carries at most one edge per side, so the only valid number is 0.
  ORVAN_ASSERT(pos == 0);
  return 0.0;
}

double Layout::EdgeLabelDummy::width() const { return layout_->approxTextWidth(label_); }

double Layout::EdgeLabelDummy::height() const { return layout_->textHeight(); }

double Layout::EdgeLabelDummy::portCoordinate(VertexBase::PortLocation location) const {
  ORVAN_ASSERT(location == VertexBase::east || location == VertexBase::west);
  return location == VertexBase::west ? x_ : x_ + width();
}

double Layout::EdgeLabelDummy::edgeShift(VertexBase::PortLocation location, std::size_t pos) const {
  ORVAN_ASSERT(location == VertexBase::east || location == VertexBase::west);
  // insertEdgeLabels() gives a label one edge on each side, both at the label's y_.
  ORVAN_ASSERT(pos == 0);
  return 0.0;
}

double Layout::PortDummy::portCoordinate(VertexBase::PortLocation location) const {
  ORVAN_ASSERT(location == VertexBase::east || location == VertexBase::west);
  // The dummy is as wide as its owner's whole box, so its edges end at the box's sides without the
  // icon's margin.
  return location == VertexBase::west ? x_ : x_ + width();
}

double Layout::PortDummy::edgeShift(VertexBase::PortLocation location, std::size_t pos) const {
  ORVAN_ASSERT(location == VertexBase::east || location == VertexBase::west);
  ORVAN_ASSERT(pos == 0);
  return 0.0;
}

// Asks the unit itself, since the owner's own tag() would add the "NormalVertex[...]" wrapping.
std::string Layout::PortDummy::ownerTag_() const { return owner_->originalVertex()->tag(); }

// ---- metrics and settings ----

double Layout::approxTextWidth(std::string text) const {
  // One byte counts 11.25 at the default height, so a two-byte UTF-8 character takes 22.5.
  return APPROX_FONT_WIDTH_TO_HEIGHT_RATIO * textHeight_ * static_cast<double>(text.size());
}

void Layout::setTextHeight(double te) {
  ORVAN_ASSERT(te > 0.0);
  // Boxes ask the layout for this at each call, so vertices already built follow a change, but
  // coordinates already computed do not.
  textHeight_ = te;
}

void Layout::setArrowHeadLength(double ahl) {
  ORVAN_ASSERT(ahl > 0.0);
  arrowHeadLength_ = ahl;
}

void Layout::setArrowHeadHeight(double ahh) {
  ORVAN_ASSERT(ahh > 0.0);
  arrowHeadHeight_ = ahh;
}

void Layout::setVerticalMinimumVertexSeparation(double vmvs) {
  ORVAN_ASSERT(vmvs > 0.0);
  verticalMinimumVertexSeparation_ = vmvs;
}

void Layout::setArrowHeadMargin(double ahm) {
  ORVAN_ASSERT(ahm > 0.0);
  arrowHeadMargin_ = ahm;
}

void Layout::setMinimumColumnSpacing(double mcs) {
  ORVAN_ASSERT(mcs > 0.0);
  minimumColumnSpacing_ = mcs;
}

void Layout::setSpacingVerticalSegments(double svs) {
  ORVAN_ASSERT(svs > 0.0);
  spacingVerticalSegments_ = svs;
}

void Layout::setPadding(double p) {
  ORVAN_ASSERT(p > 0.0);
  padding_ = p;
}

bool Layout::addBackEdge(const std::string& tag) {
  // Before run() each stream is one edge, so marking it is enough: the flag is copied when the
  // edge is split. Afterwards only one of its pieces would be marked.
  for (auto [it, end] = boost::edges(graph_); it != end; ++it) {
    auto& data = graph_[*it].data;
    if (data.tag == tag) {
      data.backEdge = true;
      return true;
    }
  }
  return false;
}
