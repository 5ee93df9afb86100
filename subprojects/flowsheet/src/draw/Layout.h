#pragma once
// The layered drawing of a flowsheet. A Layout is built from a flowsheet's graph (units as
// VertexBase*, streams as EdgeBase*) and works on a graph of its own, the layered graph,
// whose vertices are boxes of the Vertex family (units, the terminals and auxiliary dummies)
// and whose edges carry an EdgeData record. run() lays it out once:
//   - every stream gets a label vertex, every vertex a layer by longest path from the
//     source (layers are columns, left to right), the sink a last layer of its own;
//   - edges spanning several layers become chains of long-edge dummies, edge ends on the top
//     and bottom of a unit become port dummies above and below it, edges entering a vertex
//     from the right or leaving it to the left become dummies in the vertex's own layer;
//   - every vertex gets its y within its column by the block placement of Brandes and Koepf,
//     adapted to boxes of different heights whose edges attach at different heights.
// Crossings are not reduced: the order within a layer is the depth-first finish order.
// Geometry is in SVG user units, x to the right, y downward; a box's top-left corner is
// (x_, y_).
//
// The flowsheet graph must be acyclic: the caller reverses its torn recycles first and marks
// them with addBackEdge. A cycle left makes run() throw ErrorRunTime.
//
// The layout only refers to the flowsheet's units (they must outlive it); it owns the vertex
// objects of its layered graph.
//
// The steps of run() are public so that each can be checked on a hand-made layered graph;
// callers construct, configure, run() and print.
//
// Files: draw/LayoutModel.cc (vertex kinds, metrics, settings), draw/Layering.cc (layers and
// dummies), draw/Placement.cc (vertical placement), draw/EdgeLines.cc (columns, bands of the
// vertical segments, edge lines, the cycle breaker), draw/VisualRepresentation.cc (the
// drawing model), draw/LayoutSvg.cc (the SVG writers).
#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <boost/graph/adjacency_list.hpp>

#include "orvan/core/VertexBase.h"
#include "orvan/flowsheet/Graph.h"

struct VisualRepresentation;

class Layout {
public:
  static constexpr double APPROX_FONT_WIDTH_TO_HEIGHT_RATIO = 0.75;
  static constexpr int CONFLICT_PENALTY = 10;
  static constexpr double PROXIMITY_TOLERANCE = 5.0;

  enum VBias { up = 0, down = 1 };
  enum HBias { left = 0, right = 1 };

  struct EdgeData {
    // What the edge shows; copied onto every piece when an edge is split.
    struct Data {
      bool backEdge = false;  // drawn as a returning stream
      std::string type;       // type name of the stream object
      std::string tag;
      std::string svgColor;
      double svgWidth = 0.0;
      std::uint32_t id = 0;  // persistent id of the stream
    };
    bool marked = false;             // conflict mark of the placement, later band marks
    std::size_t sourcePosition = 0;  // number of the end among the ends on its side
    std::size_t targetPosition = 0;
    std::size_t band = 0;
    VertexBase::PortLocation sourceLocation = VertexBase::east;
    VertexBase::PortLocation targetLocation = VertexBase::west;
    double sourceX = 0.0;
    double sourceY = 0.0;
    double bendX = 0.0;
    double targetX = 0.0;
    double targetY = 0.0;
    Data data;
  };

  class Vertex;
  // Vectors for the vertices and the per-vertex edge lists (a vertex is its index), a list
  // for the edge set: edges are visited in the order they were added.
  using LayeredGraph = boost::adjacency_list<boost::vecS, boost::vecS, boost::bidirectionalS,
                                             Vertex*, EdgeData, boost::no_property, boost::listS>;
  using Edge = boost::graph_traits<LayeredGraph>::edge_descriptor;

  class Vertex {
  public:
    Vertex() = default;
    Vertex(const Vertex&) = delete;
    Vertex& operator=(const Vertex&) = delete;
    virtual ~Vertex() = default;
    virtual double width() const = 0;
    virtual double height() const = 0;
    // The coordinate of a side: its y for north and south, its x for east and west.
    virtual double portCoordinate(VertexBase::PortLocation location) const = 0;
    // How far along the side the end numbered index lies, from the top of an east or west
    // side, from the left of a north or south side.
    virtual double edgeShift(VertexBase::PortLocation location, std::size_t index) const = 0;
    // The name in the debug listing.
    virtual std::string tag() const = 0;

    double x_ = 0.0;
    double y_ = 0.0;
    std::array<double, 4> yCandidate_{};
    double shift_ = 0.0;
    double shiftRelativeToRoot_ = 0.0;
    std::size_t layer_ = 0;
    std::size_t position_ = 0;
    std::array<std::size_t, 4> edgeCount_{};  // by VertexBase::PortLocation
    std::size_t align_ = 0;
    std::size_t root_ = 0;
    std::size_t sink_ = 0;
    Edge alignEdge_{};
  };

  class NormalVertex : public Vertex {
  public:
    NormalVertex(VertexBase const* vertex, Layout const* layout)
        : vertex_(vertex), layout_(layout) {}
    VertexBase const* originalVertex() const { return vertex_; }
    double width() const override;
    double height() const override;
    double portCoordinate(VertexBase::PortLocation location) const override;
    double edgeShift(VertexBase::PortLocation location, std::size_t index) const override;
    std::string tag() const override;

  private:
    VertexBase const* vertex_;
    Layout const* layout_;
  };

  class TerminalVertex : public Vertex {
  public:
    double width() const override { return 0.0; }
    double height() const override { return 0.0; }
    double portCoordinate(VertexBase::PortLocation location) const override;
    double edgeShift(VertexBase::PortLocation location, std::size_t index) const override;
  };
  class SourceVertex : public TerminalVertex {
  public:
    std::string tag() const override { return "SourceVertex"; }
  };
  class SinkVertex : public TerminalVertex {
  public:
    std::string tag() const override { return "SinkVertex"; }
  };

  class DummyVertex : public Vertex {};

  class LongEdgeDummy : public DummyVertex {
  public:
    explicit LongEdgeDummy(EdgeData const& edge) : tag_(edge.data.tag) {}
    double width() const override { return 0.0; }
    double height() const override { return 0.0; }
    double portCoordinate(VertexBase::PortLocation location) const override;
    double edgeShift(VertexBase::PortLocation location, std::size_t index) const override;
    std::string tag() const override { return "LongEdgeDummy[" + tag_ + "]"; }

  private:
    std::string tag_;
  };

  class EdgeLabelDummy : public DummyVertex {
  public:
    EdgeLabelDummy(EdgeData const& edge, Layout const* layout)
        : label_(edge.data.tag), id_(edge.data.id), layout_(layout) {}
    std::uint32_t id() const { return id_; }
    const std::string& label() const { return label_; }
    double width() const override;
    double height() const override;
    double portCoordinate(VertexBase::PortLocation location) const override;
    double edgeShift(VertexBase::PortLocation location, std::size_t index) const override;
    std::string tag() const override { return "EdgeLabelDummy[" + label_ + "]"; }

  private:
    std::string label_;
    std::uint32_t id_;
    Layout const* layout_;
  };

  class PortDummy : public DummyVertex {
  public:
    PortDummy(NormalVertex const* owner, std::size_t index) : owner_(owner), index_(index) {}
    NormalVertex const* owner() const { return owner_; }
    std::size_t index() const { return index_; }
    double width() const override { return owner_->width(); }
    double height() const override { return 0.0; }
    double portCoordinate(VertexBase::PortLocation location) const override;
    double edgeShift(VertexBase::PortLocation location, std::size_t index) const override;

  protected:
    // The owner's unit tag.
    std::string ownerTag_() const;

  private:
    NormalVertex const* owner_;
    std::size_t index_;
  };
  class NorthernPortDummy : public PortDummy {
  public:
    using PortDummy::PortDummy;
    std::string tag() const override { return "NorthernPortDummy[" + ownerTag_() + "]"; }
  };
  class SouthernPortDummy : public PortDummy {
  public:
    using PortDummy::PortDummy;
    std::string tag() const override { return "SouthernPortDummy[" + ownerTag_() + "]"; }
  };

  // The graph of the vertical segments of one gap between columns: a vertex per segment
  // holding its edge, an edge s -> t asking for s left of t, weighted by what that is worth.
  using BandGraph =
      boost::adjacency_list<boost::listS, boost::vecS, boost::bidirectionalS, Edge, int>;

  // A greedy ordering of a band graph (after Eades, Lin and Smyth) that reverses the edges
  // running against the order, leaving the graph acyclic.
  class CycleBreaker {
  public:
    explicit CycleBreaker(BandGraph& graph);
    void breakCycles();
    void reinsert(std::size_t u);
    void update(std::size_t v);
    const std::vector<int>& order() const { return order_; }

  private:
    BandGraph& graph_;
    std::list<std::size_t> sources_;
    std::list<std::size_t> sinks_;
    std::multimap<int, std::size_t> candidates_;
    std::vector<std::multimap<int, std::size_t>::iterator> candidateOf_;
    std::vector<int> order_;
    std::vector<int> inWeight_;
    std::vector<int> outWeight_;
    std::vector<bool> removed_;
  };

  // One vertex per flowsheet vertex (same indexes), one edge per stream; nothing laid out.
  // Every stream must be attached to both of its units (ErrorConnectivity otherwise).
  // sourceTags names, for a stream, the tag under which its source unit knows it, where
  // that differs (a recycle joined again for drawing leaves from where its torn copy went).
  explicit Layout(const FlowGraph& flowGraph,
                  const std::map<std::string, std::string>& sourceTags = {});
  Layout(const Layout&) = delete;
  Layout& operator=(const Layout&) = delete;
  ~Layout();

  // ---- settings ----
  // The double setters accept positive values only: anything else is a programming error.
  void setOffset(int offset) { offset_ = offset; }
  void setAverageLayout(bool average) { averageLayout_ = average; }
  void setDebugMode(bool debug) { debugMode_ = debug; }
  void setTextHeight(double te);
  void setArrowHeadLength(double ahl);
  void setArrowHeadHeight(double ahh);
  void setVerticalMinimumVertexSeparation(double vmvs);
  void setArrowHeadMargin(double ahm);
  void setMinimumColumnSpacing(double mcs);
  void setSpacingVerticalSegments(double svs);
  void setPadding(double p);
  // Marks the first edge (in edge-list order) with that tag as a returning edge; false when
  // no edge has it.
  bool addBackEdge(const std::string& tag);

  int offset() const { return offset_; }
  bool hasRun() const { return run_; }
  bool averageLayout() const { return averageLayout_; }
  bool debugMode() const { return debugMode_; }
  double verticalMinimumVertexSeparation() const { return verticalMinimumVertexSeparation_; }
  double minimumColumnSpacing() const { return minimumColumnSpacing_; }
  double spacingVerticalSegments() const { return spacingVerticalSegments_; }
  double padding() const { return padding_; }

  // ---- metrics ----
  // Counts bytes, not characters.
  double approxTextWidth(std::string text) const;
  double textHeight() const { return textHeight_; }
  double arrowHeadLength() const { return arrowHeadLength_; }
  double arrowHeadHeight() const { return arrowHeadHeight_; }
  double arrowHeadMargin() const { return arrowHeadMargin_; }

  // ---- the layout ----
  // Lays the graph out, once. A cycle left in the graph: ErrorRunTime.
  void run();

  const LayeredGraph& graph() const { return graph_; }
  const std::vector<std::vector<std::size_t>>& layers() const { return layers_; }
  Vertex& vertex(std::size_t v) const { return *graph_[v]; }

  // ---- steps of run(), in order ----
  void insertEdgeLabels();
  void makeLayers();
  void makeProperLayering();
  void assignEdgePositions();
  void preprocessPortSides();
  void brandesKoepf();
  // Columns, bands of the vertical segments and the orthogonal line of every edge.
  void calculateEdgeLines();

  // ---- edge lines ----
  void assignBands();
  // The bands of one gap, its graph made acyclic; the number of bands.
  int assignBands(const BandGraph& graph);
  void makeColumns();
  const std::vector<std::size_t>& bandCount() const { return bandCount_; }
  const std::vector<double>& columnX() const { return columnX_; }
  const std::vector<double>& columnWidth() const { return columnWidth_; }

  // ---- drawing ----
  // Fills an empty drawing model; png chooses the raster icons.
  void fillVisualRepresentation(VisualRepresentation& vr, bool png) const;
  void printSvg(std::ostream& out, bool png) const;
  void printSvgTiny(std::ostream& out, bool png) const;
  // The line placing the shared arrow head of the tiny document.
  std::string arrow(double x, double y, double angle) const;

  // ---- vertical placement ----
  void brandesKoepf(VBias v, HBias h);
  // Chooses the narrowest of the four placements, or averages them, into y_.
  void combinePlacements();
  void markConflicts();
  bool incidentToInnerSegment(std::size_t v) const;
  std::size_t upperNeighbour(std::size_t v) const;
  void alignment(VBias v, HBias h);
  void calculateShiftsRelativeToRoot(std::size_t root, HBias h);
  void initSink(std::size_t v, VBias b);
  void placeBlock(std::size_t root, VBias b);
  void calculateShift(std::size_t v, VBias b);

  // ---- building blocks, also for hand-made layered graphs ----
  // Takes ownership; returns the new vertex's index.
  std::size_t addVertex(Vertex* vertex);
  Edge addEdge(std::size_t u, std::size_t v, const EdgeData& data);
  // Sets layer_ and position_ from layers.
  void setLayers(std::vector<std::vector<std::size_t>> layers);

private:
  // The neighbours of a vertex within its layer.
  bool hasAbove_(std::size_t v) const { return graph_[v]->position_ > 0; }
  bool hasBelow_(std::size_t v) const {
    return graph_[v]->position_ + 1 < layers_[graph_[v]->layer_].size();
  }
  std::size_t above_(std::size_t v) const {
    return layers_[graph_[v]->layer_][graph_[v]->position_ - 1];
  }
  std::size_t below_(std::size_t v) const {
    return layers_[graph_[v]->layer_][graph_[v]->position_ + 1];
  }

  // The width of the gap left of layer i (i = number of layers: right of the last one).
  double gap_(std::size_t i) const;

  LayeredGraph graph_;
  std::vector<std::vector<std::size_t>> layers_;
  std::vector<std::size_t> bandCount_;
  std::vector<double> columnX_;
  std::vector<double> columnWidth_;

  int offset_ = 0;
  bool run_ = false;
  bool averageLayout_ = true;
  double textHeight_ = 15.0;
  double arrowHeadLength_ = 16.0;
  double arrowHeadHeight_ = 12.0;
  double verticalMinimumVertexSeparation_ = 20.0;
  double arrowHeadMargin_ = 5.0;
  double minimumColumnSpacing_ = 50.0;
  double spacingVerticalSegments_ = 20.0;
  double padding_ = 0.0;  // a value setPadding refuses: the writer's caller sets it
  bool debugMode_ = false;
};
