#pragma once
// A pure component as the rest of the system sees it: ten constants and eight property
// routes under one name and one index in the global component list.
//
// Every interface is a virtual base, so it exists once per component object; a component
// kind derives from ComponentGeneric, from ComponentBase (the constants) and from concrete
// route classes that implement the interfaces (see ComponentDippr.h for the fluid kinds).
// Route operations are const: components are immutable once built.
#include <string>

#include "orvan/components/ComponentInterface.h"
#include "orvan/components/RouteHeatLiquid.h"
#include "orvan/components/RouteHeatSolid.h"
#include "orvan/components/RouteHeatVapor.h"
#include "orvan/components/RouteSaturation.h"
#include "orvan/components/RouteTransport.h"
#include "orvan/components/RouteVolumeLiquid.h"
#include "orvan/components/RouteVolumeSolid.h"
#include "orvan/components/RouteVolumeVapor.h"
#include "orvan/utility/Diagnostic.h"

class ComponentGeneric : public virtual Diagnostic,
                         public virtual ComponentInterface,
                         public virtual RouteSaturation,
                         public virtual RouteHeatVapor,
                         public virtual RouteHeatLiquid,
                         public virtual RouteHeatSolid,
                         public virtual RouteTransport,
                         public virtual RouteVolumeVapor,
                         public virtual RouteVolumeLiquid,
                         public virtual RouteVolumeSolid {
public:
  // The name must be a valid tag (ErrorInvalidCharacter for field "NAME" otherwise).
  explicit ComponentGeneric(std::string name);
  ~ComponentGeneric() override;

  const std::string& name() const { return name_; }
  // Position in the global list, -1 until the list assigns it.
  int id() const { return id_; }
  void setid(int id) { id_ = id; }

  // Vapour-liquid distribution ratio y/x of the pure component, dimensionless;
  // psat(T)/P unless a kind knows better.
  virtual Value kvli(const Value& T, const Value& P) const;
  // Exists only as a solid (flash estimates skip kvli for it).
  virtual bool isSolid() const = 0;
  // A gas dissolved in the liquid by Henry's law.
  virtual bool isGas() const { return false; }

private:
  std::string name_;
  int id_;
};
