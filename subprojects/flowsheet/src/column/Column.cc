#include "orvan/flowsheet/Column.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "graph/FlowSheetPrivate.h"
#include "orvan/core/ComponentListInterface.h"
#include "orvan/core/Connectivity.h"
#include "orvan/flowsheet/ColumnSection.h"
#include "orvan/flowsheet/RatingColumn.h"
#include "orvan/persistency/MyCast.h"
#include "orvan/phases/MassMolarProperties.h"
#include "orvan/streams/Stream.h"
#include "orvan/units/InputCheck.h"
#include "orvan/utility/Error.h"
#include "orvan/utility/Log.h"

const std::string Column::type_{Column::typeName};

namespace {

const char* const constructorName =
    "Column::Column(Orvan::Persistency::Defaults, uint32_t, Persistency*, Persistent*, "
    "Persistent*)";

std::string indexed(const std::string& name, std::size_t i) {
  return name + "[" + std::to_string(i) + "]";
}

// A plain number as the log lines print it.
std::string plainText(double x) {
  std::ostringstream out;
  out << x;
  return out.str();
}

std::string valueText(const Value& v) {
  std::ostringstream out;
  v.print_(out);
  return out.str();
}

// An estimate: the stream at its T, P and composition with the given flow. A torn copy keeps
// its enthalpy through its own flash (it carries it across the cut), and the copies seeded
// from the other phase of the pseudo-flash (the reflux from its vapour, the boil-up and the
// stripping vapours from its liquid) would keep that phase's enthalpy: a vapour with a
// liquid's enthalpy, which the first pass flashes to a few kelvin. So the copy's enthalpy
// is that of its own phase at the estimated state.
void seed(Stream& s, const Value& flow, const char* function) {
  s.Q("Tphase.ndot") = flow;
  s.flashoption = std::string("PT");
  s.flowoption = std::string("Nx");
  s.calculate(0);
  if (!s.cutsource.value.empty())
    my_cast<Phase::MassMolarProperties*>(s.Tphase, function)->calculateProperties(s.P, s.T, true);
}

}  // namespace

Column::Column(Orvan::Persistency::Defaults defaults, uint32_t id, Persistency* store,
               Persistent* parent, Persistent* root)
    : Model(defaults, id, store, parent, root),
      VertexBase(defaults, id, store, parent, root),
      FlowSheet(defaults, id, store, parent, root),
      Q1("Q1", "Condenser heat duty", 0.0, "W", nullptr),
      RR("RR", "Molar reflux ratio", 2.0, "", nullptr),
      DF("DF", "Molar distillate to feed ratio", 0.5, "", nullptr),
      QN("QN", "Reboiler heat duty", 0.0, "W", nullptr),
      BR("BR", "Solids-free molar boilup ratio", 2.0, "", nullptr),
      BF("BF", "Molar bottoms to feed ratio", 0.5, "", nullptr),
      BRs("BRs", "Molar boilup ratio with solids", 2.0, "", nullptr),
      P1("P1", "Condenser pressure", p0, "Pa", nullptr),
      consenserDeltaP("consenserDeltaP", "Condenser pressure drop", 0.0, "Pa", nullptr),
      columnDeltaP("columnDeltaP", "Column pressure drop", 0.0, "Pa", nullptr),
      Ve("Ve", "Ratio of Vapor in Enrichment section according to CMO hypothesis to feed", 0.5, "",
         nullptr),
      Le("Le", "Ratio of Liquid in Enrichment section according to CMO hypothesis to feed", 0.5, "",
         nullptr),
      Vs("Vs", "Ratio of Vapor in Stripping section according to CMO hypothesis to feed", 0.5, "",
         nullptr),
      Ls("Ls", "Ratio of Liquid in Stripping section according to CMO hypothesis to feed", 0.5, "",
         nullptr),
      alfa("alfa", "vapor fraction in feed", 0.5, "", nullptr),
      beta("beta", "solids1 fraction in feed", 0.5, "", nullptr),
      gamma("gamma", "condensate split fraction", 0.5, "", nullptr),
      delta("delta", "reboiler vapor fraction", 0.5, "", nullptr),
      condenserOption("condenserOption", "Column condenser calculation option", "RR", nullptr),
      reboilerOption("reboilerOption", "Column reboiler calculation option", "BR", nullptr),
      typeU("typeU", "the type of the vapor and condensate stream", "", nullptr),
      typeW("typeW", "the type of the condensate stream", "", nullptr),
      stages("stages", "total number of stages", 0, nullptr),
      feedStage("feedStage", "position of the feed stage", 0, nullptr),
      nRatings("nRatings", "Number of RatingHeat subobjects", 0, nullptr) {
  try {
    ORVAN_LOG(
        3, "Entered with " << id << " and options = " << [&] {
          std::ostringstream out;
          defaults.print_(out);
          return out.str();
        }());
    // Counts above the largest port number are refused before any vector or child exists.
    const int largest = Connectivity::maxPortNumber + 1;
    // Without the options: the smallest column, one stage per section, as published. A
    // negative count given would read as absent and build that column without a word.
    if (!store && defaults.siCheck("stages") && defaults.si("stages") < 0)
      throw ErrorRunTime(constructorName, "stages = " + std::to_string(defaults.si("stages")) +
                                              " must lie in [2, " + std::to_string(largest - 1) +
                                              "]");
    stages = retrieveInteger(defaults, id, store, "stages", 1, largest, 2);
    stages_ = stages.value;
    feedStage = retrieveInteger(defaults, id, store, "feedStage", 0, stages.value, 1);
    enrichmentStages_ = feedStage.value;
    strippingStages_ = stages.value - feedStage.value;
    if (strippingStages_ <= 0) throw ErrorRunTime(constructorName, "strippingStages_ > 0");
    nRatings = retrieveInteger(defaults, id, store, "nRatings", -1, largest, 0);
    typeU = retrieveString(defaults, id, store, "typeU", "StreamIdealLiquidVapor");
    typeW = retrieveString(defaults, id, store, "typeW", "StreamLiquid");

    // Every child receives the stream types, the defaults where the caller gave none.
    Orvan::Persistency::Defaults options = defaults;
    options("typeU", "StreamIdealLiquidVapor")("typeW", "StreamLiquid");

    for (Quantity* q : {&Q1, &RR, &DF, &P1, &QN, &BR, &BRs, &BF, &consenserDeltaP, &columnDeltaP,
                        &Ve, &Le, &Vs, &Ls, &alfa, &beta, &gamma, &delta})
      addVariable(*q);
    const auto profile = static_cast<uint32_t>(stages_ + 2);
    addVectorVariable(T, "T", "Temperature profile", profile, Value(t0, "K"));
    addVectorVariable(V, "V", "Vapor flow profile", profile, Value(0.0, "kmol/s"));
    addVectorVariable(L, "L", "Liquid flow profile", profile, Value(0.0, "kmol/s"));
    for (String* s : {&condenserOption, &reboilerOption, &typeU, &typeW}) addVariable(*s);
    addVariable(stages);
    addVariable(feedStage);
    const auto count = static_cast<uint32_t>(nRatings.value);
    addVectorVariable(embeddedTypeRatings, "embeddedTypeRatings", "type of the embedded rating",
                      count, " ");
    addVariable(nRatings);
    addVectorVariable(ratingTarget, "ratingTarget", "Target of each RatingColumn subobject", count,
                      "");

    if (store) {
      readParameters(store);
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        const std::string key = indexed("ratingTarget", i);
        S(key) = defaults.ss(key);
      }
      build_(options);
    }
    // Set after the streams: every external stream added raises the flowsheet's limits.
    maxNIn = 1;
    maxNOut = 3;
    inletRequired(0);
    registerSynonym("feed", "in1");
    registerSynonym("vdistillate", "out1");
    registerSynonym("ldistillate", "out2");
    registerSynonym("bottom", "out3");
    limitSteps_(constructorName);

    ORVAN_LOG(4, "Now allocating " << nRatings.value << " RatingColumn subobject");
    addSubObjects<RatingColumn>(-1, options, store, nRatings.value, "embeddedTypeRatings",
                                "RatingColumn", "ratings", "embedded RatingColumn", ratings);
    for (std::size_t i = 0; i < ratings.size(); ++i)
      ratings[i]->section = my_cast<ColumnSection*>(&at(ratingTarget[i].value), constructorName);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(constructorName);
    throw;
  }
}

void Column::build_(const Orvan::Persistency::Defaults& options) {
  const std::string stage = "FlashDegasser<" + options.ss("typeU") + ">";
  const std::string& liquid = typeW.value;
  const std::string& feed = typeU.value;
  const std::string vapor = "StreamVapor";

  ORVAN_LOG(3, "Define unit operations");
  auto section = [&](const char* tag, const char* description, int n) {
    Orvan::Persistency::Defaults d = options.relay(tag, description);
    d("nStage", n)("typeT", stage)("typeU", options.ss("typeW"))("typeV", vapor);
    addUnit("ColumnSection", d);
  };
  section("ENRICH", "Enrichment section", feedStage.value);
  section("STRIP", "Stripping section", stages.value - feedStage.value);
  addUnit(stage, options.relay("FFLASH", "Feed Flash"));
  addUnit(stage, options.relay("REB", "Reboiler"));
  addUnit(stage, options.relay("COND", "Partial Condenser"));
  addUnit("Divider", options.relay("SPLIT", "Condensate split"));
  addUnit("Mixer", options.relay("M1", "Vapor feed Mixer"));
  addUnit("Mixer", options.relay("M2", "Liquid feed Mixer"));

  ORVAN_LOG(3, "Define stream objects and connect");
  struct Link {
    const char* tag;
    const char* description;
    const std::string& type;
    const char* from;
    const char* fromPort;
    const char* to;
    const char* toPort;
  };
  const Link links[] = {
      {"FV", "Vapor Feed", vapor, "FFLASH", "out1", "M1", "in2"},
      {"FL", "Liquid Feed", liquid, "FFLASH", "out2", "M2", "in1"},
      {"DL", "Liquid Condensate", liquid, "COND", "out2", "SPLIT", "in"},
      {"EV", "Vapor from Enrichment Section", vapor, "ENRICH", "out1", "COND", "in1"},
      {"EL", "Liquid from Enrichment Section", liquid, "ENRICH", "out2", "M2", "in2"},
      {"EF", "Vapor Feed to Enrichment Section", vapor, "M1", "out", "ENRICH", "in1"},
      {"R", "Reflux Liquid Feed to Enrichment Section", liquid, "SPLIT", "out1", "ENRICH", "in2"},
      {"SV", "Vapor from Stripping Section", vapor, "STRIP", "out1", "M1", "in1"},
      {"SL", "Liquid from Stripping Section", liquid, "STRIP", "out2", "REB", "in1"},
      {"SF", "Liquid Feed to Stripping Section", liquid, "M2", "out", "STRIP", "in2"},
      {"BV", "Boilup Vapor Feed to Stripping Section", vapor, "REB", "out1", "STRIP", "in1"},
      {"F", "Feed", feed, "source", "out", "FFLASH", "in"},
      {"DV", "Vapor Distillate", vapor, "COND", "out1", "sink", "in"},
      {"D", "Liquid Distillate Product", liquid, "SPLIT", "out2", "sink", "in"},
      {"B", "Bottom Product", liquid, "REB", "out2", "sink", "in"},
  };
  for (const Link& l : links) {
    if (std::string(l.tag) == "F") ORVAN_LOG(4, "Setting input streams");
    if (std::string(l.tag) == "DV") ORVAN_LOG(4, "Setting output streams");
    addStream(l.type, options.relay(l.tag, l.description), l.from, l.fromPort, l.to, l.toPort);
  }
}

Column::~Column() {
  ORVAN_LOG(3, "Entered with " << id());
  ORVAN_LOG(4, "Done");
}

void Column::limitSteps_(const char* function) {
  setMaxChange(0.1);
  my_cast<SequentialAssembly*>(&at("STRIP"), function)->setMaxChange(0.1);
  my_cast<SequentialAssembly*>(&at("ENRICH"), function)->setMaxChange(0.1);
}

VertexBase::PortLocation Column::locationFromPort(std::string port) const {
  if (port == "out1" || port == "out2") return north;
  if (port == "out3") return south;
  return west;
}

void Column::checkOption_(const char* function, const String& option, const char* first,
                          const char* second) const {
  if (option.value != first && option.value != second)
    throw ErrorBrowsing(function, tag(), type(), option.tag(), option.value);
}

void Column::setup() {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << tag());
    // The estimates honour only these; a column with another specification could be set up
    // but never calculated, so it is refused before anything changes.
    checkOption_(function, condenserOption, "RR", "DF");
    checkOption_(function, reboilerOption, "BR", "QN");
    ORVAN_LOG(4, "Calling flowsheet::setup to initialize any subflowsheet");
    FlowSheet::setup();
    limitSteps_(function);
    S("COND.option") = "PA";
    Q("COND.alfa").set(0.0, "");
    S("FFLASH.option") = "PH";
    Q("FFLASH.duty").set(0.0, "W");
    Q("REB.deltaP").set(0.0, "Pa");
    ORVAN_LOG(4, "Defining cut streams");
    for (const char* s : {"EL", "BV", "R"}) addCut(s);
    ORVAN_LOG(4, "Making selected outputs visible in GUI");
    for (std::size_t i = 0; i < T.size(); ++i) {
      T[i].setOutput();
      V[i].setOutput();
      L[i].setOutput();
    }
    if (condenserOption.value == "RR") {
      RR.setInput();
      Q1.setOutput();
      DF.setOutput();
    } else {
      DF.setInput();
      Q1.setOutput();
      RR.setOutput();
    }
    if (reboilerOption.value == "QN") {
      QN.setInput();
      BR.setOutput();
      BF.setOutput();
      S("REB.option") = "DH";
    } else {
      BR.setInput();
      QN.setOutput();
      BF.setOutput();
      S("REB.option") = "DA";
    }
    BRs.setOutput();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void Column::go(Calculatable::SolutionMode mode, int level) {
  // The specifications are checked before any pass: a reflux or boilup that is not a
  // positive number gives no column and leaves the sections unusable for the next run.
  resetErrors();
  InputCheck check(*this);
  if (condenserOption.value == "RR") check(RR, inputcheck::positive);
  if (condenserOption.value == "DF") check(DF, inputcheck::Range{0.0, 1.0, false, false});
  if (reboilerOption.value == "BR") check(BR, inputcheck::positive);
  if (reboilerOption.value == "QN") check(QN, inputcheck::finite);
  check(P1, inputcheck::positive);
  check(consenserDeltaP, inputcheck::finite);
  check(columnDeltaP, inputcheck::finite);
  if (!check.ok()) return;
  FlowSheet::go(mode, level);
  // The simultaneous solve has the last word on the column; where it records no error the
  // products must account for the feed and the duties, whatever the solver's verdict.
  const bool simultaneous = mode == Calculatable::simultaneous ||
                            (mode == Calculatable::automatic && supportsSimultaneous());
  if (simultaneous && errors.value.empty()) checkBalances_();
}

void Column::checkBalances_() try {
  const char* function = __PRETTY_FUNCTION__;
  auto total = [&](const char* tag) -> const Phase::MassMolarProperties& {
    return *my_cast<Phase::MassMolarProperties*>(&at(std::string(tag) + ":Tphase"), function);
  };
  const char* const products[] = {"DV", "D", "B"};
  const Phase::MassMolarProperties& feed = total("F");
  const double F = feed.ndot.toDouble();
  // A NaN anywhere fails the comparisons and so counts as not closed.
  const double tolerance = 1e-9;
  ComponentListInterface& list = componentList(function);
  for (int j = 0; j < NCOMPONENTS; ++j) {
    const auto k = static_cast<std::size_t>(j);
    double miss = feed.ndotcomps[k].toDouble();
    for (const char* p : products) miss -= total(p).ndotcomps[k].toDouble();
    if (!(std::fabs(miss) <= tolerance * std::fabs(F)))
      setError("component balance not closed: the products of " + list.name(j) +
               " miss the feed by " + plainText(miss) + " kmol/s");
  }
  // Condenser and reboiler duties are, as every flash drum's, the heat taken out.
  const double in = F * feed.H.toDouble();
  double miss = in - Q1.toDouble() - QN.toDouble();
  double scale = std::fabs(in) + std::fabs(Q1.toDouble()) + std::fabs(QN.toDouble());
  for (const char* p : products) {
    const double out = total(p).ndot.toDouble() * total(p).H.toDouble();
    miss -= out;
    scale += std::fabs(out);
  }
  if (!(std::fabs(miss) <= tolerance * scale))
    setError("energy balance not closed: the products miss the feed less the duties by " +
             plainText(miss) + " W");
} catch (Error& e) {
  e.append(__PRETTY_FUNCTION__);
  throw;
}

void Column::pre(Calculatable::SolutionMode mode, int) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    const int N = stages.value;
    const int NF = feedStage.value;
    auto* enrich = my_cast<ColumnSection*>(&at("ENRICH"), function);
    auto* strip = my_cast<ColumnSection*>(&at("STRIP"), function);
    const Value step = columnDeltaP / static_cast<double>(N - 1);
    Q("COND.P") = P1;
    enrich->setPressureProfile(P1 + consenserDeltaP, step);
    Q("FFLASH.P") = (P1 + consenserDeltaP) +
                    static_cast<double>(NF) * columnDeltaP / static_cast<double>(N - 1);
    strip->setPressureProfile(Q("FFLASH.P"), step);

    if (mode == Calculatable::sequential && isPristine()) estimate_(function);

    ORVAN_LOG(4, "Ve = " << valueText(Ve));
    ORVAN_LOG(4, "Le = " << valueText(Le));
    ORVAN_LOG(4, "Vs = " << valueText(Vs));
    ORVAN_LOG(4, "Ls = " << valueText(Ls));
    ORVAN_LOG(4, "BF  = " << valueText(BF));
    ORVAN_LOG(4, "DF  = " << valueText(DF));
    ORVAN_LOG(4, "alfa = " << valueText(alfa));
    ORVAN_LOG(4, "beta = " << valueText(beta));
    ORVAN_LOG(4, "gamma = " << valueText(gamma));
    ORVAN_LOG(4, "delta = " << valueText(delta));

    if (condenserOption.value == "RR")
      at("SPLIT").Q("outSplit", 0) = gamma;
    else if (condenserOption.value != "DF")
      throw ErrorBrowsing(function, tag(), type(), "condenserOption", condenserOption.value);

    // The column's own few passes that only start a Newton solve hold every stage at the
    // constant-molar-overflow vapour fractions: in them the whole column reaches the smooth
    // profile of that approximation, from which the Newton solve mostly converges. Everywhere
    // else every stage is an adiabatic equilibrium stage, as in the Newton solve: passes that
    // are the solution converge to the column the Newton solve meets, where stages held at
    // the fractions would converge to the approximation (a duty on every stage, distillate
    // and bottoms at DF and BF of the feed). So do the many passes of a retry (or of a limit
    // raised above the column's own): held, they would give the failed solve the same
    // approximation again, which can lie far from the column (a vapour feed at low ratios:
    // distillate 0.625 of the feed against the column's 0.695).
    const bool overflowStages = mode == Calculatable::sequential && d_->prePass_ &&
                                d_->minSequential_ <= sequential();
    const Value enrichAlfa = Ve / (Ve + Le);
    const Value stripAlfa = Vs / (Vs + Ls);
    for (auto [section, a] : {std::pair{enrich, &enrichAlfa}, std::pair{strip, &stripAlfa}})
      for (int k = 0; k < section->nStage.value; ++k) {
        Object& stage = section->at(section->stagename(k));
        if (overflowStages) {
          stage.S("option") = "PA";
          stage.Q("alfa") = *a;
        } else {
          stage.S("option") = "PH";
          stage.Q("duty").set(0.0, "W");
        }
      }

    if (reboilerOption.value == "QN")
      Q("REB.duty") = QN;
    else if (reboilerOption.value == "BR")
      Q("REB.alfa") = delta;
    else
      throw ErrorBrowsing(function, tag(), type(), "reboilerOption", reboilerOption.value);
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void Column::estimate_(const char* function) {
  Model* flash = my_cast<Model*>(&at("FFLASH"), function);
  FlashBase* feed = my_cast<FlashBase*>(&at("F"), function);
  flash->calculate(0);
  alfa = Q("FFLASH.alfa");
  beta = feed->Fraction(Orvan::Utility::PhaseIndex::solid1, false);

  const Value D = RR + BR + One;
  Ve = (alfa * (RR + One) + (One - beta) * BR * RR + (One - beta) * BR) / D;
  Le = ((One - beta) * BR * RR + alfa * RR) / D;
  Vs = -((beta - One) * BR * RR + (beta - One) * BR + alfa * BR) / D;
  Ls = -(((beta - One) * BR - One) * RR + alfa * (BR + One) - BR - One) / D;
  BF = -(-RR - beta * BR + alfa - One) / D;
  DF = ((One - beta) * BR + alfa) / D;
  gamma = RR / (One + RR);
  delta = Vs / Ls;

  my_cast<Model*>(&at("ENRICH"), function)->setCalculated();
  my_cast<Model*>(&at("STRIP"), function)->setCalculated();

  const Value F = Q("F.Tphase.ndot");
  Stream* fv = my_cast<Stream*>(&at("FV"), function);
  Stream* fl = my_cast<Stream*>(&at("FL"), function);
  // The enrichment liquid is the overflow Le F; with the feed's liquid it makes SF.
  const struct {
    const char* target;
    Stream* source;
    Value flow;
  } around[] = {{"EF", fv, F * Ve}, {"SF", fl, F * Ls}, {"ELbis", fl, F * Le}};
  for (const auto& r : around) {
    Stream* target = my_cast<Stream*>(&at(r.target), function);
    *target = *r.source;
    seed(*target, r.flow, function);
  }

  // The pseudo-flashes move the feed flash off its adiabatic setting: it goes back to it
  // whichever way the estimates end.
  try {
    estimateSections_(function);
  } catch (Error&) {
    S("FFLASH.option") = "PH";
    Q("FFLASH.duty").set(0.0, "W");
    throw;
  }
  S("FFLASH.option") = "PH";
  Q("FFLASH.duty").set(0.0, "W");
  flash->calculate(0);
}

void Column::estimateSections_(const char* function) {
  Model* flash = my_cast<Model*>(&at("FFLASH"), function);
  FlashBase* feed = my_cast<FlashBase*>(&at("F"), function);
  Stream* fv = my_cast<Stream*>(&at("FV"), function);
  Stream* fl = my_cast<Stream*>(&at("FL"), function);
  auto* enrich = my_cast<MultiStage*>(&at("ENRICH"), function);
  auto* strip = my_cast<MultiStage*>(&at("STRIP"), function);
  const Value F = Q("F.Tphase.ndot");
  const int NF = feedStage.value;
  const int NS = strippingStages_;
  auto flashAt = [&](double a) {
    Q("FFLASH.alfa").set(a, "");
    flash->calculate(0);
  };
  // A range with an end that is not a number fails the comparison too.
  auto checkRange = [&](double low, double high, const char* section) {
    if (!(high > low))
      throw ErrorRunTime(function, std::string("empty pseudo vapor fraction range [") +
                                       plainText(low) + " - " + plainText(high) + "] in section " +
                                       section);
    ORVAN_LOG(4, "pseudoVaporFraction = [" << plainText(low) << " - " << plainText(high) << "]");
  };
  const double df = DF.toDouble();
  const double dl = delta.toDouble();

  S("FFLASH.option") = "PA";
  double low = std::isnan(dl) ? df : std::min(dl, df);
  double high = 1.0 - feed->Fraction(Orvan::Utility::PhaseIndex::solid1, false).toDouble();
  checkRange(low, high, "ENRICH");
  flashAt(low);
  Stream* reflux = my_cast<Stream*>(&at("Rbis"), function);
  reflux->T = fv->T;
  reflux->P = P1 + consenserDeltaP;
  reflux->at("Tphase") = fv->at("Tphase");
  seed(*reflux, F * Le, function);
  for (int k = 1; k < NF; ++k) {
    ORVAN_LOG(4, "Initializing stage " << k << " in the enrichment section");
    flashAt(static_cast<double>(k) / NF * (high - low) + low);
    Stream* cut = my_cast<Stream*>(&enrich->at(enrich->cutstreamname(0, k)), function);
    cut->T = fv->T;
    cut->at("Tphase") = fv->at("Tphase");
    seed(*cut, F * Ve, function);
  }

  low = 0.0;
  high = std::min(0.99, std::isnan(dl) ? df : std::max(dl, df));
  checkRange(low, high, "STRIP");
  for (int k = 1; k < NS; ++k) {
    ORVAN_LOG(4, "Initializing stage " << k << " in the stripping section");
    flashAt(static_cast<double>(k) / NS * high);
    Stream* cut = my_cast<Stream*>(&strip->at(strip->cutstreamname(0, k)), function);
    cut->T = fl->T;
    cut->at("Tphase") = fl->at("Tphase");
    seed(*cut, F * Vs, function);
  }
  flashAt(high);
  Stream* boilup = my_cast<Stream*>(&at("BVbis"), function);
  boilup->T = fl->T;
  boilup->P = P1 + consenserDeltaP + columnDeltaP;
  boilup->at("Tphase") = fl->at("Tphase");
  seed(*boilup, F * Vs, function);
}

void Column::makeUserEquations(std::list<Assignment*>::iterator& it) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << tag());
    using Orvan::Utility::ScalingMode;
    auto assign = [&](Value& lhs, const Value& rhs, const char* tag, const char* description) {
      makeAssignment(it, lhs, rhs, tag, description, 0, ScalingMode::noscaling, 0.0, 1.0, One);
    };
    assign(alfa, Q("FFLASH.alfa"), "vapor fraction in feed", "Q(\"FFLASH.alfa\")");
    assign(beta,
           my_cast<FlashBase*>(&at("F"), function)
               ->Fraction(Orvan::Utility::PhaseIndex::solid1, false),
           "solid1 fraction in feed",
           "my_cast<FlashBase *>(&at(\"F\"), CURRENT_FUNCTION)->Fraction(Orvan::Utility::"
           "PhaseIndex::solid1)");
    const Value D = RR + BR + One;
    assign(Ve, (alfa * (RR + One) + (One - beta) * BR * RR + (One - beta) * BR) / D,
           "Ratio of Vapor in Enrichment section according to CMO hypothesis to feed",
           "(alfa * (RR + One) + (One - beta) * BR * RR + (One - beta) * BR) / (RR + BR + One)");
    assign(Le, ((One - beta) * BR * RR + alfa * RR) / D,
           "Ratio of Liquid in Enrichment section according to CMO hypothesis to feed",
           "((One - beta) * BR * RR + alfa * RR) / (RR + BR + One)");
    assign(Vs, -((beta - One) * BR * RR + (beta - One) * BR + alfa * BR) / D,
           "Ratio of Vapor in Stripping section according to CMO hypothesis to feed",
           "-((beta - One) * BR * RR + (beta - One) * BR + alfa * BR) / (RR + BR + One)");
    assign(Ls, -(((beta - One) * BR - One) * RR + alfa * (BR + One) - BR - One) / D,
           "Ratio of Liquid in Stripping section according to CMO hypothesis to feedStage",
           "-(((beta - One) * BR - One) * RR + alfa * (BR + One) - BR - One) / (RR + BR + One)");
    assign(BF, -(-RR - beta * BR + alfa - One) / D, "Molar bottoms to feed ratio",
           "-(-RR - beta * BR + alfa - One) / (RR + BR + One)");
    assign(DF, ((One - beta) * BR + alfa) / D, "Molar distillate to feed ratio",
           "((One - beta) * BR + alfa) / (RR + BR + One)");
    assign(gamma, RR / (One + RR), "condensate split fraction", "RR / (One + RR)");
    assign(delta, Vs / Ls, "reboiler vapor fraction", "Vs / Ls");

    auto failed = [](Model* m) { return !m->errors.value.empty(); };
    if (Model* cond = my_cast<Model*>(&at("COND"), function); failed(cond)) cond->setPristine();
    if (Model* reb = my_cast<Model*>(&at("REB"), function); failed(reb)) {
      ORVAN_LOG(4, "Resetting REB");
      reb->setPristine();
      Q("REB.T") = Value(500.0, "K");
      Q("SL.T") = Value(500.0, "K");
    }
    auto* enrich = my_cast<MultiStage*>(&at("ENRICH"), function);
    for (int i = 0; i < feedStage.value; ++i)
      if (Model* s = my_cast<Model*>(&enrich->at(enrich->stagename(i)), function); failed(s))
        s->setPristine();
    auto* strip = my_cast<MultiStage*>(&at("STRIP"), function);
    for (int i = 0; i < stages.value - feedStage.value; ++i)
      if (Model* s = my_cast<Model*>(&strip->at(strip->stagename(i)), function); failed(s))
        s->setPristine();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}

void Column::post(Calculatable::SolutionMode, int) {
  const char* function = __PRETTY_FUNCTION__;
  try {
    ORVAN_LOG(3, "Entered for " << fullTag());
    my_cast<ColumnSection*>(&at("ENRICH"), function)->calculateProperties();
    my_cast<ColumnSection*>(&at("STRIP"), function)->calculateProperties();
    Q1 = Q("COND.duty");
    QN = Q("REB.duty");
    const auto N = static_cast<std::size_t>(stages.value);
    T[0] = Q("COND.T");
    V[0] = Q("DV.Tphase.ndot");
    L[0] = Q("DL.Tphase.ndot");
    std::size_t index = 1;
    const std::pair<const char*, int> sections[] = {{"ENRICH", feedStage.value},
                                                    {"STRIP", strippingStages_}};
    for (const auto& [tag, n] : sections) {
      auto* section = my_cast<MultiStage*>(&at(tag), function);
      for (int i = 0; i < n; ++i, ++index) {
        T[index] = section->Q(section->stagename(i) + ".T");
        V[index] = section->Q(section->streamname(0, i) + ".Tphase.ndot");
        L[index] = section->Q(section->streamname(1, i) + ".Tphase.ndot");
      }
    }
    T[N + 1] = Q("REB.T");
    V[N + 1] = Q("BV.Tphase.ndot");
    L[N + 1] = Q("B.Tphase.ndot");
    BRs = Q("BV.Tphase.ndot") / Q("B.Tphase.ndot");
    for (RatingColumn* r : ratings) r->calculate(0);
    setCalculated();
    ORVAN_LOG(4, "Done");
  } catch (Error& e) {
    e.append(function);
    throw;
  }
}
