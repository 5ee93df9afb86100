#pragma once
// The total phase "Tphase" of a stream with molar balances and properties: the stream's
// overall amounts and composition, with properties combined from the stream's phases,
// weighted by their phase fractions. Units also keep PhaseTotal objects as scratch phases;
// those have no stream, and the combining operations refuse to run on them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "orvan/phases/MassMolarProperties.h"
#include "orvan/phases/Total.h"
#include "orvan/value/Value.h"

class PhaseTotal : public Phase::MassMolarProperties, public Phase::Total {
public:
  PhaseTotal(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
             Persistent* parent, Persistent* root);
  // A copy has the source's tag, options and variable values, but no parent, no store and
  // no stream.
  PhaseTotal(const PhaseTotal& other);
  PhaseTotal(PhaseTotal&& other);
  PhaseTotal& operator=(const PhaseTotal& other);
  ~PhaseTotal() override;

  const std::string& type() const override { return type_; }
  std::unique_ptr<Node> clone() const override;
  // Only checks that components are defined.
  void initializeNonPersistents() override;
  Phase::Mass& operator=(const Phase::Mass& other) override;
  Phase::Mass& operator=(Phase::Mass&& other) override;

  // Molar volumes of the stream's phases add: 1 / sum(beta_k / rho_k(P, T)).
  const Value& calculate_rho(const Value& P, const Value& T) const override;
  // sum(beta_k * H_k) of the phases' stored values; T only for the log line.
  const Value& calculate_H(const Value& P, const Value& T) const override;
  const Value& calculate_Cp(const Value& P, const Value& T) const override;
  // No entropy of mixing between the phases.
  const Value& calculate_S(const Value& P, const Value& T) const override;
  // Fixed answers: 1e10 Pa, 1e10 Pa*s, 1e10 W/(m*K), 0 N/m, and fugacity 1.
  const Value& calculate_P(const Value& rho, const Value& T) const override;
  Value mu(const Value& P, const Value& T) const override;
  Value kappa(const Value& P, const Value& T) const override;
  Value sigma(const Value& P, const Value& T) const override;
  const Value& fugacity(int i) const override;

  static constexpr std::string_view typeName = "PhaseTotal";
  static const std::string type_;

private:
  mutable Value H_;
  mutable Value Cp_;
  mutable Value S_;
  mutable Value vmol_;
  mutable Value rhomol_;
};
