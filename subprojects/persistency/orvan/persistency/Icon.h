#pragma once

#include <string>

// The icon of a type or node: file name without extension and the size at which the
// drawings place it.
class Icon {
public:
  Icon(const std::string& name, double width, double height)
      : name_(name), width_(width), height_(height) {}
  const std::string& name() const { return name_; }
  double width() const { return width_; }
  double height() const { return height_; }

private:
  std::string name_;
  double width_;
  double height_;
};
