#pragma once
// A plain box for the layout and drawing tests that build layered graphs by hand.
#include <cstddef>
#include <string>

#include "../src/draw/Layout.h"

namespace testflowsheet {

// A box of a given size; edges attach at its top corners.
class Box : public Layout::Vertex {
public:
  Box(double width, double height) : width_(width), height_(height) {}
  double width() const override { return width_; }
  double height() const override { return height_; }
  double portCoordinate(VertexBase::PortLocation l) const override {
    return l == VertexBase::west ? x_ : x_ + width_;
  }
  double edgeShift(VertexBase::PortLocation, std::size_t) const override { return 0.0; }
  std::string tag() const override { return "Box"; }

private:
  double width_;
  double height_;
};

}  // namespace testflowsheet
