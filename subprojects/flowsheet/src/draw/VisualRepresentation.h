#pragma once
// The drawing model of a laid-out flowsheet: unit icons, texts, line styles and one
// orthogonal polyline per stream, in SVG user units. The writers fill one from a Layout,
// write it and drop it.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/bimap.hpp>

struct VisualRepresentation {
  struct Point {
    Point(double x, double y) : x(x), y(y) {}
    double x;
    double y;
  };

  struct Style {
    Style(std::string color, int width) : color(std::move(color)), width(width) {}
    // Boost's 64-bit combining step over the colour's bytes, plus the hash of the width.
    std::uint64_t hash() const;
    // Ordered by hash: styles with equal hashes count as one.
    bool operator<(Style const& other) const { return hash() < other.hash(); }
    std::string color;
    double width;
  };

  struct Icon {
    double x, y, width, height;
    std::string name;  // file name of the icon
    std::string tag;
    int id;
    std::string type;
  };

  struct Edge {
    std::vector<Point> points;  // from the stream's start to its end
    bool backEdge;
    int style;  // number in styles
    std::string tag;
    int id;
    std::string type;
  };

  struct Label {
    double x;  // horizontal centre
    double y;  // base line
    double size;
    std::string text;
  };

  double width = 0.0;  // padding not included
  double height = 0.0;
  std::vector<Edge> edges;
  boost::bimap<int, Style> styles;
  std::vector<Icon> icons;
  std::map<std::string, Label> labels;
};

// Runs of points on one vertical or horizontal line shrink to their two ends and coinciding
// points disappear. A segment that is neither vertical nor horizontal is a programming error.
void straighten(std::vector<VisualRepresentation::Point>& points);

// The polyline as the SVG 1.1 document draws it: its arrow end (the last point, or the first
// of a returning stream) drawn back by the arrow head's length so that the marker fits.
void drawBack(std::vector<VisualRepresentation::Point>& points, bool backEdge, double length);

// Where the SVG Tiny document puts its shared arrow head (translation and rotation in
// degrees) so that its tip lands on the arrow end of the polyline.
struct ArrowPlacement {
  double x, y, angle;
};
ArrowPlacement arrowPlacement(const std::vector<VisualRepresentation::Point>& points, bool backEdge,
                              double length, double halfHeight);
