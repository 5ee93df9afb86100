#pragma once
// The twenty built-in reactions of fixed chemistry. Each constructor only sets the key component
// and the molar coefficients (the mass-based ones follow); the calculation is ReactionYield's, and
// in the eight equilibrium classes the condition is ReactionEquilibrium's. Components are found by
// their exact names in the global list: "C", "CO", "CO2", "H2", "H2O", "CH4", "C2H6", "C3H8",
// "CH4O", "C6H6O", "N2", "NH3", "NO2", "O2". The key component is looked up first, then the terms
// in order; the first missing name is refused with ErrorNoComponent and nothing is built.
//
// A fixed-conversion class that has an equilibrium twin inherits ReactionYield virtually, as
// ReactionEquilibrium does, so that the twin holds one set of reaction variables shared by both of
// its bases. The twin keeps its base's chemistry exactly. Restoring from a store builds the
// chemistry again; the creator then reads the stored values over it.
#include <cstdint>
#include <string>
#include <string_view>

#include "orvan/persistency/Quantity.h"
#include "orvan/units/ReactionEquilibrium.h"
#include "orvan/units/ReactionOxidationHydrocarbon.h"
#include "orvan/units/ReactionYield.h"

// CO2 + H2 -> CO + H2O, key CO2.
class ReactionWaterGasShift : public virtual ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionWaterGasShift";
  static const std::string type_;

  ReactionWaterGasShift(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                        Persistent* parent, Persistent* root);
  ~ReactionWaterGasShift() override;

  const std::string& type() const override { return type_; }
};

// The water-gas shift at equilibrium, with its own correlation for K.
class ReactionWaterGasShiftEquilibrium : public ReactionWaterGasShift, public ReactionEquilibrium {
public:
  static constexpr std::string_view typeName = "ReactionWaterGasShiftEquilibrium";
  static const std::string type_;

  ReactionWaterGasShiftEquilibrium(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root);
  ~ReactionWaterGasShiftEquilibrium() override;

  const std::string& type() const override { return type_; }
  // K = 10^-q(ln Teq), q a fifth-degree polynomial; Kgibbs := 1. A Teq at or below 0 K is refused
  // with ErrorRunTime, so a solver rejects that trial point.
  void calculateKSollwert() override;

  // Only calculateKSollwert writes it; stored and reported with the other variables.
  Quantity Kgibbs;
};

// CH4 + 2 O2 -> CO2 + 2 H2O at equilibrium; a caller's "x" and "y" win over 1
// and 4.
class ReactionOxidationEquilibriumCH4 : public ReactionOxidationHydrocarbon,
                                        public ReactionEquilibrium {
public:
  static constexpr std::string_view typeName = "ReactionOxidationEquilibriumCH4";
  static const std::string type_;

  ReactionOxidationEquilibriumCH4(Orvan::Persistency::Defaults defaults, uint32_t id,
                                  Persistency* store, Persistent* parent, Persistent* root);
  ~ReactionOxidationEquilibriumCH4() override;

  const std::string& type() const override { return type_; }
};

// CO + 0.5 O2 -> CO2, key CO.
class ReactionOxidationCO : public ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionOxidationCO";
  static const std::string type_;

  ReactionOxidationCO(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                      Persistent* parent, Persistent* root);
  ~ReactionOxidationCO() override;

  const std::string& type() const override { return type_; }
};

// C + H2O -> CO + H2, key C.
class ReactionWaterGasC : public ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionWaterGasC";
  static const std::string type_;

  ReactionWaterGasC(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                    Persistent* parent, Persistent* root);
  ~ReactionWaterGasC() override;

  const std::string& type() const override { return type_; }
};

// CH4 + H2O -> CO + 3 H2, key CH4.
class ReactionReformingCH4 : public virtual ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionReformingCH4";
  static const std::string type_;

  ReactionReformingCH4(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                       Persistent* parent, Persistent* root);
  ~ReactionReformingCH4() override;

  const std::string& type() const override { return type_; }
};

class ReactionReformingEquilibriumCH4 : public ReactionReformingCH4, public ReactionEquilibrium {
public:
  static constexpr std::string_view typeName = "ReactionReformingEquilibriumCH4";
  static const std::string type_;

  ReactionReformingEquilibriumCH4(Orvan::Persistency::Defaults defaults, uint32_t id,
                                  Persistency* store, Persistent* parent, Persistent* root);
  ~ReactionReformingEquilibriumCH4() override;

  const std::string& type() const override { return type_; }
};

// C2H6 + 2 H2O -> 2 CO + 5 H2, key C2H6.
class ReactionReformingC2H6 : public virtual ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionReformingC2H6";
  static const std::string type_;

  ReactionReformingC2H6(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                        Persistent* parent, Persistent* root);
  ~ReactionReformingC2H6() override;

  const std::string& type() const override { return type_; }
};

class ReactionReformingEquilibriumC2H6 : public ReactionReformingC2H6, public ReactionEquilibrium {
public:
  static constexpr std::string_view typeName = "ReactionReformingEquilibriumC2H6";
  static const std::string type_;

  ReactionReformingEquilibriumC2H6(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root);
  ~ReactionReformingEquilibriumC2H6() override;

  const std::string& type() const override { return type_; }
};

// C3H8 + 3 H2O -> 3 CO + 7 H2, key C3H8.
class ReactionReformingC3H8 : public virtual ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionReformingC3H8";
  static const std::string type_;

  ReactionReformingC3H8(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                        Persistent* parent, Persistent* root);
  ~ReactionReformingC3H8() override;

  const std::string& type() const override { return type_; }
};

class ReactionReformingEquilibriumC3H8 : public ReactionReformingC3H8, public ReactionEquilibrium {
public:
  static constexpr std::string_view typeName = "ReactionReformingEquilibriumC3H8";
  static const std::string type_;

  ReactionReformingEquilibriumC3H8(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root);
  ~ReactionReformingEquilibriumC3H8() override;

  const std::string& type() const override { return type_; }
};

// CH4O + 1.5 O2 -> CO2 + 2 H2O, key CH4O.
class ReactionOxidationMeOH : public ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionOxidationMeOH";
  static const std::string type_;

  ReactionOxidationMeOH(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                        Persistent* parent, Persistent* root);
  ~ReactionOxidationMeOH() override;

  const std::string& type() const override { return type_; }
};

// CH4O + H2O -> CO2 + 3 H2, key CH4O.
class ReactionReformingMeOH : public virtual ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionReformingMeOH";
  static const std::string type_;

  ReactionReformingMeOH(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                        Persistent* parent, Persistent* root);
  ~ReactionReformingMeOH() override;

  const std::string& type() const override { return type_; }
};

class ReactionReformingEquilibriumMeOH : public ReactionReformingMeOH, public ReactionEquilibrium {
public:
  static constexpr std::string_view typeName = "ReactionReformingEquilibriumMeOH";
  static const std::string type_;

  ReactionReformingEquilibriumMeOH(Orvan::Persistency::Defaults defaults, uint32_t id,
                                   Persistency* store, Persistent* parent, Persistent* root);
  ~ReactionReformingEquilibriumMeOH() override;

  const std::string& type() const override { return type_; }
};

// NH3 -> 0.5 N2 + 1.5 H2, key NH3: a positive rate decomposes ammonia.
class ReactionSynthesisNH3 : public virtual ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionSynthesisNH3";
  static const std::string type_;

  ReactionSynthesisNH3(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                       Persistent* parent, Persistent* root);
  ~ReactionSynthesisNH3() override;

  const std::string& type() const override { return type_; }
};

class ReactionSynthesisEquilibriumNH3 : public ReactionSynthesisNH3, public ReactionEquilibrium {
public:
  static constexpr std::string_view typeName = "ReactionSynthesisEquilibriumNH3";
  static const std::string type_;

  ReactionSynthesisEquilibriumNH3(Orvan::Persistency::Defaults defaults, uint32_t id,
                                  Persistency* store, Persistent* parent, Persistent* root);
  ~ReactionSynthesisEquilibriumNH3() override;

  const std::string& type() const override { return type_; }
};

// 0.5 N2 + O2 -> NO2, key N2 (coefficient -0.5).
class ReactionOxidationN2 : public virtual ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionOxidationN2";
  static const std::string type_;

  ReactionOxidationN2(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                      Persistent* parent, Persistent* root);
  ~ReactionOxidationN2() override;

  const std::string& type() const override { return type_; }
};

class ReactionOxidationEquilibriumN2 : public ReactionOxidationN2, public ReactionEquilibrium {
public:
  static constexpr std::string_view typeName = "ReactionOxidationEquilibriumN2";
  static const std::string type_;

  ReactionOxidationEquilibriumN2(Orvan::Persistency::Defaults defaults, uint32_t id,
                                 Persistency* store, Persistent* parent, Persistent* root);
  ~ReactionOxidationEquilibriumN2() override;

  const std::string& type() const override { return type_; }
};

// NH3 + 0.75 O2 -> 0.5 N2 + 1.5 H2O, key NH3.
class ReactionOxidationNH3 : public ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionOxidationNH3";
  static const std::string type_;

  ReactionOxidationNH3(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                       Persistent* parent, Persistent* root);
  ~ReactionOxidationNH3() override;

  const std::string& type() const override { return type_; }
};

// C6H6O + 7 O2 -> 6 CO2 + 3 H2O, key C6H6O.
class ReactionOxidationPhenol : public ReactionYield {
public:
  static constexpr std::string_view typeName = "ReactionOxidationPhenol";
  static const std::string type_;

  ReactionOxidationPhenol(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
                          Persistent* parent, Persistent* root);
  ~ReactionOxidationPhenol() override;

  const std::string& type() const override { return type_; }
};
