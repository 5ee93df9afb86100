#pragma once
// A distillation column built as a flowsheet: the enrichment section "ENRICH" (feedStage
// stages) above the feed and the stripping section "STRIP" (stages - feedStage) below it,
// the adiabatic feed flash "FFLASH", the partial condenser "COND" with the divider "SPLIT"
// of its condensate into reflux "R" and liquid distillate "D", the reboiler "REB" and the
// mixers "M1" (feed vapour + stripping vapour) and "M2" (feed liquid + enrichment liquid).
// One feed "F" ("in1", "feed"), three products "DV" ("out1", "vdistillate"), "D" ("out2",
// "ldistillate") and "B" ("out3", "bottom"). Optional tray ratings "ratings[i]" of the types
// embeddedTypeRatings[i] rate the sections named by ratingTarget[i].
//
// Options: "stages" (> 1) and "feedStage" (0 < feedStage < stages) have no defaults here, so a
// column created without them is refused; both counts and "nRatings" are refused above the
// largest port number before anything is built, a negative "stages" given too (it would read
// as absent). "typeU" (vapour-liquid stream type, default
// "StreamIdealLiquidVapor") names the feed and the flash stages, "typeW" (default
// "StreamLiquid") the liquid streams; both are added to the options every child receives.
//
// Specifications: "condenserOption" "RR" (reflux ratio given) or "DF" (distillate to feed
// ratio), "reboilerOption" "BR" (boilup ratio) or "QN" (duty); set-up refuses any other text,
// the duty and bottoms specifications included, which the estimates cannot honour. go
// refuses "RR" or "BR" not positive, "DF" outside (0, 1), "QN", "consenserDeltaP" or
// "columnDeltaP" not finite and "P1" not positive, each as an error on the column naming the
// input, before any pass. Before
// each pass the column lays the pressure profile, on its first sequential pass estimates the
// whole column by constant molar overflow (CMO) from pseudo-flashes of the feed, and passes
// the specifications to the units; its ten CMO relations enter the sequential assembly after
// the three torn streams "EL", "BV", "R"; after each pass it gathers its duties, profiles and
// ratings. The duties "Q1" and "QN" are those of the condenser and reboiler drums, the heat
// taken out: a heated reboiler's is negative, and F h_F - Q1 - QN is what the products carry.
// Every direct step of the sequential solution is limited to a relative change of
// 0.1, for a new and for a restored column alike. Solved by its passes alone
// (go(sequential)), the column runs at most the larger of sequential() and
// setMinSequential passes and converges to the column of the Newton solve; columns of 4 to
// 20 stages take 12 to 215 passes.
//
// Files: column/Column.cc (structure, set-up, estimates, equations, results, balances).
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <vector>

#include "orvan/flowsheet/FlowSheet.h"
#include "orvan/persistency/Integer.h"
#include "orvan/persistency/Quantity.h"
#include "orvan/persistency/String.h"

class RatingColumn;

class Column : public FlowSheet {
public:
  static constexpr std::string_view typeName = "Column";
  static const std::string type_;

  Column(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
         Persistent* root);
  ~Column() override;

  // Refuses a reflux, boilup, distillate ratio, duty or pressure that is not a number in
  // its range, naming it on the column's errors, before the flowsheet's passes. After a
  // simultaneous solve that recorded no error, records one for every component balance
  // and for the energy balance that the products do not close to 1e-9 relative.
  void go(Calculatable::SolutionMode mode, int level) override;
  // Pressure profile; CMO estimates on the first sequential pass of a pristine column; the
  // specifications of split, stages and reboiler. The stages are adiabatic ("PH", duty 0)
  // but in the passes that only start a Newton solve, where they take the CMO vapour
  // fractions ("PA").
  void pre(Calculatable::SolutionMode mode, int level) override;
  // Section properties, duties, the profiles "T", "V", "L", "BRs", the ratings.
  void post(Calculatable::SolutionMode mode, int level) override;
  // The ten CMO relations, then a reset of the condenser, reboiler and stages that failed.
  void makeUserEquations(std::list<Assignment*>::iterator& it) override;
  int sequential() override { return 10; }
  void setup() override;
  const std::string& type() const override { return type_; }
  // The distillates are drawn north, the bottom product south, everything else west.
  PortLocation locationFromPort(std::string port) const override;

  int stages_ = 0;
  int strippingStages_ = 0;
  int enrichmentStages_ = 0;

  Quantity Q1;
  Quantity RR;
  Quantity DF;
  Quantity QN;
  Quantity BR;
  Quantity BF;
  Quantity BRs;
  Quantity P1;
  Quantity consenserDeltaP;
  Quantity columnDeltaP;
  std::vector<Quantity> T;
  std::vector<Quantity> V;
  std::vector<Quantity> L;
  Quantity Ve;
  Quantity Le;
  Quantity Vs;
  Quantity Ls;
  Quantity alfa;
  Quantity beta;
  Quantity gamma;
  Quantity delta;

  String condenserOption;
  String reboilerOption;
  String typeU;
  String typeW;
  std::vector<String> embeddedTypeRatings;
  Integer stages;
  Integer feedStage;
  Integer nRatings;
  std::vector<RatingColumn*> ratings;
  std::vector<String> ratingTarget;

private:
  // The units and streams of a new column.
  void build_(const Orvan::Persistency::Defaults& options);
  // The 0.1 limit of a direct step, on the column and both sections.
  void limitSteps_(const char* function);
  // The constant-molar-overflow ratios and the torn streams from the feed.
  void estimate_(const char* function);
  void estimateSections_(const char* function);
  // The balances of feed, duties and products, each an error where it is not closed.
  void checkBalances_();
  // ErrorBrowsing unless the text is one of the two accepted.
  void checkOption_(const char* function, const String& option, const char* first,
                    const char* second) const;
};
