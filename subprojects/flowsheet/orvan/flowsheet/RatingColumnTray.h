#pragma once
// A column tray rating with the geometry of a single-pass cross-flow tray: a circle of
// diameter "Dc" with two equal downcomers, each the circular segment behind a straight
// weir of length "lw". calculateGeometry() derives the areas, the weir angle, the liquid
// path and the relative free area of holes on an equilateral triangular pitch, and adds a
// warning for every geometric input outside the usual design range (strict bounds: a value
// on a bound is in range). It never throws of its own and guards nothing: a weir longer
// than the diameter gives non-finite geometry with only the weir-length warning, and a
// concrete rating must refuse to rate such a tray.
//
// Abstract, like its base; the concrete rating calls calculateGeometry() first in every
// calculation. Warnings accumulate over calls until the model's messages are reset.
#include <cstdint>

#include "orvan/persistency/Quantity.h"
#include "orvan/flowsheet/RatingColumn.h"

class RatingColumnTray : public RatingColumn {
public:
  RatingColumnTray(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                   Persistent* parent, Persistent* root);
  ~RatingColumnTray() override;

  // "Ac", "theta", "Ad", "Aac", "lL", "phi", "Ah" from "Dc", "lw", "d" and "p", then the
  // range warnings in a fixed order.
  void calculateGeometry();

  Quantity H;
  Quantity lw;
  Quantity hw;
  Quantity hcl;
  Quantity d;
  Quantity p;
  Quantity theta;
  Quantity Ad;
  Quantity Ah;
  Quantity Aac;
  Quantity lL;
  Quantity phi;
};
