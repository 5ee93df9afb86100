#pragma once

#include <cstdint>

#include "orvan/core/Calculatable.h"
#include "orvan/core/Model.h"
#include "orvan/core/Precedence.h"
#include "orvan/persistency/String.h"

// The edge role of a flowsheet graph: every material stream is one. It records, as stored
// variables, the vertices and ports at its two ends and, for a stream the flowsheet has
// cut, the partner stream; the flowsheet writes them, the edge only keeps them.
class EdgeBase : public virtual Model, public Precedence, public Calculatable {
public:
  // Model, the virtual base, is built by the most derived class (a stream).
  EdgeBase(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
           Persistent* parent, Persistent* root);
  ~EdgeBase() override;

  Orvan::Utility::Category category() const override;
  virtual const char* svgColor() const;
  virtual double svgWidth() const;

  // Sets the edge's lock like Precedence::set; a lock found set already (the deadlock
  // line is printed) is also recorded as an error on this edge, so that an ordering
  // fault of a pass reaches the case's messages. Returns true on such a deadlock.
  bool set();

  String fromTAG;
  String toTAG;
  String fromPort;
  String toPort;
  String cutsource;
  String cutdest;
};
