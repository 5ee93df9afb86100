// The SVG writers of a laid-out flowsheet: SVG 1.1 with a style sheet, arrow-head markers and
// reusable edge paths, and SVG 1.1 Tiny with presentation attributes only. Numbers are written
// in the stream's default format; nothing sets a format of its own.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <sstream>

#include "draw/Layout.h"
#include "draw/VisualRepresentation.h"
#include "orvan/utility/Assert.h"

namespace {

constexpr const char* svgNamespace = "http://www.w3.org/2000/svg";
constexpr const char* xlinkNamespace = "http://www.w3.org/1999/xlink";

// Label texts: the characters that would end or open markup.
struct Text {
  // Held by reference: wrap a string that outlives the whole output expression, as in `out <<
  // Text{L.text}`.
  const std::string& s;
};
// Quotation marks pass unchanged, so this is for element content and not for attribute values.
std::ostream& operator<<(std::ostream& out, Text t) {
  for (const char c : t.s) {
    switch (c) {
      case '&': out << "&amp;"; break;
      case '<': out << "&lt;"; break;
      case '>': out << "&gt;"; break;
      default: out << c;
    }
  }
  return out;
}

// Attribute values: type names such as "FlashDegasser<X>" would otherwise make the document
// ill-formed, and a quotation mark would end the attribute.
struct Attr {
  const std::string& s;
};
// Apostrophes pass unchanged, which is enough because the writers put attribute values in double
// quotes.
std::ostream& operator<<(std::ostream& out, Attr a) {
  for (const char c : a.s) {
    switch (c) {
      case '&': out << "&amp;"; break;
      case '<': out << "&lt;"; break;
      case '>': out << "&gt;"; break;
      case '"': out << "&quot;"; break;
      default: out << c;
    }
  }
  return out;
}

// A tag without a label yields the shared empty label, so callers can write a text element without
// testing. The static object also keeps the returned reference valid after the call.
const VisualRepresentation::Label& labelOf(const VisualRepresentation& vr, const std::string& tag) {
  static const VisualRepresentation::Label none{0.0, 0.0, 0.0, ""};
  const auto it = vr.labels.find(tag);
  return it == vr.labels.end() ? none : it->second;
}

// Style numbers come from fillVisualRepresentation, which enters each number into the map before
// an edge carries it. A number that is not in the map therefore fails the assertion instead of
// drawing with a default.
const VisualRepresentation::Style& styleOf(const VisualRepresentation& vr, int number) {
  const auto p = vr.styles.left.find(number);
  ORVAN_ASSERT(p != vr.styles.left.end());
  return p->second;
}

// The view box starts at -p, so layout coordinates are written unshifted and still get a margin of
// p on each side. With p = 10 and a drawing of 200 by 100 this gives width 220, height 120 and
// viewBox "-10 -10 220 120". It also closes the svg start tag, so other attributes must be written
// before the call.
void sizeAndViewBox(std::ostream& out, const VisualRepresentation& vr, double p) {
  out << " width=\"" << 2 * p + vr.width << "\" height=\"" << 2 * p + vr.height << "\" viewBox=\""
      << -p << " " << -p << " " << 2 * p + vr.width << " " << 2 * p + vr.height << "\" >\n";
}

// Covers exactly the view box, margin included, and has to come before the edges and icons because
// SVG paints in document order.
void background(std::ostream& out, const VisualRepresentation& vr, double p, const char* fill) {
  out << "  <rect fill=\"" << fill << "\" stroke=\"none\" x=\"" << -p << "\" y=\"" << -p
      << "\" width=\"" << 2 * p + vr.width << "\" height=\"" << 2 * p + vr.height << "\" />\n";
}

// The icon's name written in its box, the icon file named in data-icon: the project ships no
// icon files, and an image referring to one is drawn as an empty box. A page that serves the
// icons can put them in from data-icon.
void image(std::ostream& out, const VisualRepresentation::Icon& icon) {
  const std::string& file = icon.name;
  // Without a dot, rfind returns npos and substr keeps the whole name. A name such as ".svg"
  // becomes empty, which is why the character count below is at least 1 and the division stays
  // defined.
  const std::string name = file.substr(0, file.rfind('.'));
  // As wide as the box allows at about 0.6 of the font size per character, and no taller
  // than a third of the box.
  const double characters = static_cast<double>(std::max<std::size_t>(name.size(), 1));
  // In a box 60 wide and 30 high, a name of 4 characters could be 22.5 by width but is held to 10
  // by height; one of 10 characters gets 54 / 6 = 9. The lower bound of 1 keeps the size positive
  // for tiny boxes or very long names.
  const double size =
      std::max(1.0, std::min(icon.height / 3.0, 0.9 * icon.width / (0.6 * characters)));
  // The y of an SVG text is its baseline, so a third of the font size is added to make the letters
  // look centred in the box.
  out << "    <text x=\"" << icon.x + icon.width / 2 << "\" y=\""
      << icon.y + icon.height / 2 + size / 3
      << "\" text-anchor=\"middle\" fill=\"gray\" font-size=\"" << size << "\" data-icon=\""
      << Attr{file} << "\">" << Text{name} << "</text>\n";
}

// Leaves the group open; the caller writes the closing tag after the shapes and labels that belong
// to the id.
void groupStart(std::ostream& out, int id, const std::string& type) {
  out << "  <g data-id=\"" << id << "\" data-type=\"" << Attr{type} << "\">\n";
}

}  // namespace

// Two coordinates closer than this are one: the lines are straightened with the same
// tolerance, and rounding in the placement leaves such differences.
constexpr double same = 0.001;

// Shortens the line at its arrow end so that a head attached by its base has its tip on the
// original end point. With F = 16, a last segment from x = 100 to x = 140 ends at 124 and the head
// fills the rest. A segment of length 10 gives up only 9, so the tip lies 7 past the end. The
// vector is changed in place.
void drawBack(std::vector<VisualRepresentation::Point>& points, bool backEdge, double F) {
  if (points.size() < 2) return;
  // A back edge carries its head at the first point, other edges at the last; Q is the neighbour
  // that gives the direction.
  auto& P = backEdge ? points.front() : points.back();
  const auto& Q = backEdge ? points[1] : points[points.size() - 2];
  // A last segment shorter than the arrow is not drawn back past its other end, which would
  // turn the arrow around; the head then reaches a little further.
  auto by = [F](double length) { return std::min(F, std::max(0.0, length - 1.0)); };
  // Segments are horizontal or vertical, so a noticeable difference in y means a vertical one.
  // Each case moves P towards Q.
  if (std::fabs(P.y - Q.y) >= same)
    P.y += Q.y > P.y ? by(Q.y - P.y) : -by(P.y - Q.y);
  else if (backEdge)
    P.x += Q.x > P.x ? by(Q.x - P.x) : -by(P.x - Q.x);
  else
    P.x += P.x > Q.x ? -by(P.x - Q.x) : by(Q.x - P.x);
}

// Gives the translation and rotation that put the tip of the #arrow shape on the end point P.
// Unrotated, that shape points right with its tip at (16, 6), so F has to be its length and D half
// its height. At 90 degrees the tip turns to (-6, 16), and moving by (P.x + D, P.y - F) brings it
// back to P. At least two points are required.
ArrowPlacement arrowPlacement(const std::vector<VisualRepresentation::Point>& points, bool backEdge,
                              double F, double D) {
  // The head of a back edge points from the second point to the first, so a second point lying
  // below means an arrow pointing up, 270 degrees.
  if (backEdge) {
    const auto& P = points[0];
    const auto& Q = points[1];
    if (Q.y - P.y >= same) return {P.x - D, P.y + F, 270};
    if (P.y - Q.y >= same) return {P.x + D, P.y - F, 90};
    if (Q.x > P.x) return {P.x + F, P.y + D, 180};
    return {P.x - F, P.y - D, 0};
  }
  const auto& P = points.back();
  const auto& Q = points[points.size() - 2];
  if (P.y - Q.y >= same) return {P.x + D, P.y - F, 90};
  if (Q.y - P.y >= same) return {P.x - D, P.y + F, 270};
  if (P.x > Q.x) return {P.x - F, P.y - D, 0};
  return {P.x + F, P.y + D, 180};
}

// Writes the edge paths once in defs and refers to them by index from the groups, so both loops
// over vr.edges must see the same order. Edges come before icons, and within a group each pad
// comes before what it surrounds, because later elements cover earlier ones.
void Layout::printSvg(std::ostream& out, bool png) const {
  ORVAN_ASSERT(run_);
  VisualRepresentation vr;
  fillVisualRepresentation(vr, png);
  if (debugMode_)
    for (std::size_t l = 0; l < layers_.size(); ++l) {
      std::cout << "Layer " << l << std::endl;
      for (std::size_t i = 0; i < layers_[l].size(); ++i)
        std::cout << "  Vertex " << i << ": " << graph_[layers_[l][i]]->tag() << std::endl;
    }
  const double p = padding_;
  const double F = arrowHeadLength();
  const double A = arrowHeadHeight();

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
         "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n";
  out << "<svg version=\"1.1\" xmlns=\"" << svgNamespace << "\" xmlns:xlink=\"" << xlinkNamespace
      << "\"";
  sizeAndViewBox(out, vr, p);

  out << "  <style type=\"text/css\">\n";
  // The pad is a wider line in the background colour under each edge. It interrupts the edges
  // drawn before it, so that crossings read as one line passing over the other. Debug mode makes
  // it gray to show it.
  out << "  .edge-pad {\n    fill: none;\n    stroke-width: 4;\n    stroke: "
      << (debugMode_ ? "gray" : "white") << ";\n  }\n";
  out << "  .edge {\n    fill: none;\n  }\n";
  // The marker sits at the start for back edges, the same end that drawBack shortens.
  out << "  .backward {\n    marker-start: url(#arrowhead-backward);\n  }\n";
  out << "  .forward {\n    marker-end: url(#arrowhead-forward);\n  }\n";
  out << "  .icon-border {\n    stroke: black;\n    stroke-width: 0.5;\n    fill: none;\n  }\n";
  out << "  .label {\n    text-anchor: middle;\n    fill: black;\n    font-size: 15;\n  }\n";
  // The same text thickened by the dilate filter, laid under the label so that lines behind it do
  // not run into the letters.
  out << "  .label-pad {\n    filter: url(#dilate);\n    text-anchor: middle;\n    fill: "
      << (debugMode_ ? "gray" : "white") << ";\n    font-size: 15;\n  }\n";
  for (const auto& [number, style] : vr.styles.left)
    out << "  .style" << number << " {\n    stroke: " << Attr{style.color}
        << ";\n    stroke-width: " << style.width << ";\n  }\n";
  out << "  </style>\n";

  out << "  <defs>\n";
  // With refX at 0 the base of the head sits on the path's end and the tip reaches F beyond it,
  // which makes up for what drawBack removed. userSpaceOnUse keeps the head the same size for any
  // stroke width.
  out << "    <marker id=\"arrowhead-forward\" markerUnits=\"userSpaceOnUse\" refY=\"" << A / 2
      << "\" refX=\"0\" markerWidth=\"" << F << "\" markerHeight=\"" << A
      << "\" orient=\"auto\">\n";
  out << "      <path stroke-width=\"0\" fill=\"black\" d=\"M 0 0 L 0 " << A << " L " << F << " "
      << A / 2 << " Z\" />\n";
  out << "    </marker>\n";
  // Mirror image of the forward head: the tip is at x = 0 and the base at x = F. The literal 16
  // and 12 go together with F and A; at F = 16 the base lies on the path's start and the tip
  // points away from the line.
  out << "    <marker id=\"arrowhead-backward\" markerUnits=\"userSpaceOnUse\" refY=\"" << A / 2
      << "\" refX=\"16\" markerWidth=\"16\" markerHeight=\"12\" orient=\"auto\">\n";
  out << "      <path stroke-width=\"0\" fill=\"black\" d=\"M " << F << " 0 " << F << " " << A
      << " 0 " << A / 2 << " Z\" />\n";
  out << "    </marker>\n";
  out << "    <filter id=\"dilate\">\n";
  out << "      <feMorphology operator=\"dilate\" in=\"SourceGraphic\" radius=\"2\" />\n";
  out << "    </filter>\n";
  for (std::size_t k = 0; k < vr.edges.size(); ++k) {
    // A copy, because drawBack moves an end point and the model should keep the true ends.
    std::vector<VisualRepresentation::Point> points = vr.edges[k].points;
    drawBack(points, vr.edges[k].backEdge, F);
    out << "    <path id=\"edge" << k << "\" d=\"";
    for (std::size_t i = 0; i < points.size(); ++i)
      out << (i == 0 ? "M " : " L ") << points[i].x << " " << points[i].y;
    out << "\" />\n";
  }
  out << "  </defs>\n";

  if (debugMode_) {
    background(out, vr, p, "#e1ffff");
    out << "  <rect fill=\"#b2ffff\" stroke=\"none\" x=\"0\" y=\"0\" width=\"" << vr.width
        << "\" height=\"" << vr.height << "\" />\n";
    // A small cross marks the layout origin, the corner where the padding ends.
    out << "  <path stroke=\"black\" d=\"M " << p / 2 << " 0 L " << -p / 2 << " 0\"/>\n";
    out << "  <path stroke=\"black\" d=\"M 0 " << p / 2 << " L 0 " << -p / 2 << "\"/>\n";
  } else {
    background(out, vr, p, "transparent");
  }

  // The pad must be written first, or it would cover the label.
  auto texts = [&out](const VisualRepresentation::Label& L) {
    out << "    <text class=\"label-pad\" x=\"" << L.x << "\" y=\"" << L.y << "\">" << Text{L.text}
        << "</text>\n";
    out << "    <text class=\"label\" x=\"" << L.x << "\" y=\"" << L.y << "\">" << Text{L.text}
        << "</text>\n";
  };
  for (std::size_t k = 0; k < vr.edges.size(); ++k) {
    const auto& e = vr.edges[k];
    // Called only for its assertion: the class name written below needs a matching rule in the
    // style sheet.
    styleOf(vr, e.style);
    groupStart(out, e.id, e.type);
    out << "    <use class=\"edge-pad\" xlink:href=\"#edge" << k << "\" />\n";
    out << "    <use class=\"" << (e.backEdge ? "backward " : "forward ") << "edge style" << e.style
        << "\" xlink:href=\"#edge" << k << "\" />\n";
    texts(labelOf(vr, e.tag));
    out << "  </g>\n";
  }
  for (const auto& icon : vr.icons) {
    groupStart(out, icon.id, icon.type);
    out << "    <rect class=\"icon-border\" x=\"" << icon.x << "\" y=\"" << icon.y << "\" width=\""
        << icon.width << "\" height=\"" << icon.height << "\" />\n";
    image(out, icon);
    texts(labelOf(vr, icon.tag));
    out << "  </g>\n";
  }
  if (debugMode_)
    for (std::size_t i = 0; i < layers_.size(); ++i)
      out << "  <rect fill=\"none\" stroke=\"red\" x=\"" << columnX_[i] << "\" y=\"0\" width=\""
          << columnWidth_[i] << "\" height=\"" << vr.height << "\" />\n";
  out << "</svg>" << std::endl;
}

// SVG applies the rightmost transform first, so the shape turns about its own origin and is then
// moved. arrowPlacement computes its offsets for this order.
std::string Layout::arrow(double x, double y, double angle) const {
  std::ostringstream s;
  s << "    <use xlink:href=\"#arrow\" transform=\"translate(" << x << " " << y << ")";
  if (angle != 0) s << " rotate(" << angle << " 0.0 0.0)";
  s << "\" />\n";
  return s.str();
}

// Without markers, each head is a separate use of one shape, placed by arrowPlacement. The lines
// therefore keep their full length and the head lies over their last stretch, tip on the end
// point.
void Layout::printSvgTiny(std::ostream& out, bool png) const {
  ORVAN_ASSERT(run_);
  VisualRepresentation vr;
  fillVisualRepresentation(vr, png);
  const double p = padding_;
  const double F = arrowHeadLength();
  const double D = arrowHeadHeight() / 2;

  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1 Tiny//EN\" "
         "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11-tiny.dtd\">\n";
  out << "<svg version=\"1.1\" baseProfile=\"tiny\" xmlns=\"" << svgNamespace << "\" xmlns:xlink=\""
      << xlinkNamespace << "\"";
  sizeAndViewBox(out, vr, p);
  out << "  <defs>\n";
  // The base runs along x = 0 and the tip is at (16, 6); the offsets in arrowPlacement depend on
  // this position and direction.
  out << "    <path id=\"arrow\" stroke-width=\"0\" d=\"M 0 0 L 0 12 L 16 6 Z\" />\n";
  out << "  </defs>\n";
  background(out, vr, p, "transparent");

  auto text = [&out](const VisualRepresentation::Label& L) {
    out << "    <text text-anchor=\"middle\" fill=\"black\" font-size=\"15\" x=\"" << L.x
        << "\" y=\"" << L.y << "\">" << Text{L.text} << "</text>\n";
  };
  for (std::size_t k = 0; k < vr.edges.size(); ++k) {
    const auto& e = vr.edges[k];
    const auto& style = styleOf(vr, e.style);
    groupStart(out, e.id, e.type);
    out << "    <path id=\"a" << k << "\" fill=\"none\" stroke=\"" << Attr{style.color}
        << "\" stroke-width=\"" << style.width << "\" d=\"M ";
    // The "M " is already written with the attribute, so the first point gets no command: (0, 5)
    // and (20, 5) become "M 0 5 L 20 5 ".
    for (std::size_t i = 0; i < e.points.size(); ++i)
      out << (i == 0 ? "" : "L ") << e.points[i].x << " " << e.points[i].y << " ";
    out << "\" />\n";
    // The direction of the head is taken from two neighbouring points, so a shorter path gets
    // none.
    if (e.points.size() >= 2) {
      const ArrowPlacement a = arrowPlacement(e.points, e.backEdge, F, D);
      out << arrow(a.x, a.y, a.angle);
    }
    text(labelOf(vr, e.tag));
    out << "  </g>\n";
  }
  for (std::size_t j = 0; j < vr.icons.size(); ++j) {
    const auto& icon = vr.icons[j];
    groupStart(out, icon.id, icon.type);
    // Icon ids continue after the edge ids to stay unique in the document: with 3 edges, a0 to a2
    // are paths and the first icon is a3.
    out << "    <rect id=\"a" << vr.edges.size() + j
        << "\" stroke=\"black\" stroke-width=\"0.5\" fill=\"none\" x=\"" << icon.x << "\" y=\""
        << icon.y << "\" width=\"" << icon.width << "\" height=\"" << icon.height << "\" />\n";
    image(out, icon);
    text(labelOf(vr, icon.tag));
    out << "  </g>\n";
  }
  out << "</svg>" << std::endl;
}
