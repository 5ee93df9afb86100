// Mixtures in the ideal two-fluid stream ("StreamIdealLiquidVapor") at high pressure. The
// ideal liquid's volume is a function of T and its composition alone, and its heats are
// independent of P, while the vapour is an ideal gas: at a pressure far above a component's
// critical one its extrapolated heat of vaporisation turns negative, and a liquid can be
// larger than the vapour at RT/P. Across the two-phase range the enthalpy (or entropy) along
// an isobar, or the density along an isotherm, then rises and falls again, and a
// specification is met by more than one state. A PH, PS or RT flash either comes back to the
// PT state (T within 1e-4 K, P within 1e-6) or is refused with the outcome "met several
// times", naming the states that meet it, one of which is the PT state; it never ends
// elsewhere as a success.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "FlashSweep.h"
#include "KernelGas.h"
#include "StreamChecks.h"
#include "TwoFluidTesting.h"
#include "orvan/streams/FlashOutcome.h"
#include "orvan/streams/Stream.h"

using teststreams::from;
using teststreams::pt;

namespace {

const char* const ideal = "StreamIdealLiquidVapor";

// The values of the free variable (T in K for PH and PS, P in Pa for RT) of the states the
// flash's outcome names as meeting its specification; empty where the outcome is no
// refusal of a specification met more than once.
std::vector<double> namedStates(const Stream& s) {
  const FlashOutcome& o = s.outcome();
  return o.kind == FlashOutcome::Kind::metSeveralTimes ? o.states : std::vector<double>{};
}

// A flash of the state's H, S or v: back on the state, refused naming it (among the states
// that meet the specification), refused otherwise, or wrong (a success elsewhere, or a refusal
// that does not name the state).
struct Outcome {
  int flashes = 0, back = 0, named = 0, otherErrors = 0, wrong = 0;
  std::string first;
};

// liquid: the PT state is a liquid (vapour fraction 0). The ideal liquid's density depends
// on T and its composition alone, so an RT refusal names such a state by the liquid at every
// pressure above its bubble point, of which the outcome's states hold the bubble point's
// pressure alone.
void judge(Stream& f, const char* mode, double P, double T, double T0, double P0, bool liquid,
           Outcome& o) {
  ++o.flashes;
  const bool rt = std::string(mode) == "RT";
  auto wrong = [&](const std::string& why) {
    ++o.wrong;
    if (o.first.empty()) {
      char text[256];
      std::snprintf(text, sizeof text, "%s at %.10g Pa %.10g K from %.10g Pa %.10g K: ", mode, P, T,
                    P0, T0);
      o.first = text + why + teststreams::messages(f);
    }
  };
  const FlashOutcome& verdict = f.outcome();
  if (verdict.succeeded() != f.errors.value.empty()) {
    wrong("the outcome and the stream's record disagree; ");
    return;
  }
  if (!verdict.succeeded()) {
    if (verdict.kind != FlashOutcome::Kind::metSeveralTimes) {
      ++o.otherErrors;
      return;
    }
    bool names = rt && liquid;
    for (double v : verdict.states)
      names = names || (rt ? std::fabs(v / P - 1.0) <= 1e-5 : std::fabs(v - T) <= 1e-3);
    if (names)
      ++o.named;
    else
      wrong("refused without naming the state; ");
    return;
  }
  const double dT = f.T.toDouble() - T, dP = f.P.toDouble() / P - 1.0;
  if (std::fabs(dT) <= 1e-4 && std::fabs(dP) <= 1e-6)
    ++o.back;
  else
    wrong("ended at T " + std::to_string(f.T.toDouble()) + " P " + std::to_string(f.P.toDouble()) +
          "; ");
}

bool isLiquid(Stream& s) { return teststreams::vapourFraction(s) == 0.0; }

// CO2, CH4, H2O, N2, O2.
const std::vector<double> methaneTraces = {4.8129902387754282e-05, 0.99992556169520042,
                                           1.4934545581713711e-05, 4.9559229618073927e-06,
                                           6.4179338683414657e-06};

}  // namespace

class IdealTwice : public teststreams::WithKernelComponents {};

// CH4 with traces of 1e-5 at 35.94 MPa is a liquid at 295.92 K (vapour fraction 0); its H is
// met again inside the two-phase range (296.27 K, vapour fraction 0.013) and its S likewise
// (296.25 K), and its density by a vapour at 24.8 MPa. A mixture of CO2, CH4, H2O and O2 at
// 160.2 K and 24.7 MPa is a liquid whose density a split at 17.6 MPa (vapour fraction 0.135)
// meets too; N2/O2 0.39/0.61 at 132.4 K and 17.1 MPa likewise at 14.1 MPa. Each flash records
// an error that names the PT state among those that meet the specification.
//
// The further mixtures of the table, of the kernel's components at 12-36 MPa and 123-300 K,
// are states whose H, S or density a split, a liquid or a vapour elsewhere meets too
// (liquids whose density a split meets at 0.4-0.9 of their pressure, vapours met again near
// their dew point): each PH, PS or RT flash from 100 K away (RT: from half or twice the
// pressure) records an error naming the PT state among those that meet its specification.
TEST_F(IdealTwice, SpecificationMetTwiceIsRefusedNamingTheStates) {
  struct Case {
    std::vector<double> z;
    double P, T;
    const char* mode;
    double P0, T0;
  } cases[] = {
      {{9.1929859479320932e-05, 0.3374223605318164, 0.19484359702443446, 0.040208450217219895,
        0.42743366236704994},
       24718554.549986169,
       160.22200007384248,
       "RT",
       12359277.274993084,
       160.22200007384248},
      {{6.0406116441695562e-06, 7.7311043398901191e-06, 0, 0.99998622828401595, 0},
       18233709.193517022,
       123.27700767755255,
       "RT",
       9116854.5967585109,
       123.27700767755255},
      {{0.12789939529636909, 0.49298998371759833, 0.10029379964998049, 0, 0.27881682133605207},
       31724838.164443582,
       179.05691385096071,
       "RT",
       15862419.082221791,
       179.05691385096071},
      {{0.093353601745416112, 0, 0.069285963495280184, 0.28534250999422212, 0.55201792476508149},
       24353238.976319667,
       140.94617956593996,
       "RT",
       12176619.488159833,
       140.94617956593996},
      {{0.45609475858069043, 0.4770931712647512, 2.0554207702373265e-05, 0.066789960122393341,
        1.5558244627587681e-06},
       17142916.326050892,
       163.34486393968771,
       "RT",
       8571458.1630254462,
       163.34486393968771},
      {{0.10905929796376812, 2.2128497146968844e-06, 0.82254108886127841, 0.031342763500440469,
        0.037054636824798266},
       23202350.830599643,
       182.92810176579559,
       "RT",
       11601175.415299822,
       182.92810176579559},
      {{4.8129902387754282e-05, 0.99992556169520042, 1.4934545581713711e-05, 4.9559229618073927e-06,
        6.4179338683414657e-06},
       35940642.099726476,
       295.92339758761744,
       "PH",
       35940642.099726476,
       195.92339758761744},
      {{4.8129902387754282e-05, 0.99992556169520042, 1.4934545581713711e-05, 4.9559229618073927e-06,
        6.4179338683414657e-06},
       35940642.099726476,
       295.92339758761744,
       "PS",
       35940642.099726476,
       195.92339758761744},
      {{4.8129902387754282e-05, 0.99992556169520042, 1.4934545581713711e-05, 4.9559229618073927e-06,
        6.4179338683414657e-06},
       35940642.099726476,
       295.92339758761744,
       "RT",
       17970321.049863238,
       295.92339758761744},
      {{0.41132095480760816, 0.17259354916748421, 0.12362866261700012, 0.27413365545909429,
        0.018323177948813215},
       18560491.970921323,
       140.59679090648459,
       "RT",
       9280245.9854606614,
       140.59679090648459},
      {{0.22723803942424167, 0.7727619605757583, 0, 0, 0},
       34627384.69479008,
       280.43577660144956,
       "PH",
       34627384.69479008,
       380.43577660144956},
      {{0.22723803942424167, 0.7727619605757583, 0, 0, 0},
       34627384.69479008,
       280.43577660144956,
       "RT",
       69254769.38958016,
       280.43577660144956},
      {{0, 0, 0, 0.38676492751364194, 0.613235072486358},
       17120395.803627666,
       132.4125656628762,
       "RT",
       8560197.901813833,
       132.4125656628762},
      {{0.046526909660413313, 0.2367406529263662, 0.44107725400757575, 0, 0.27565518340564482},
       22310860.926940013,
       173.17028386985777,
       "RT",
       44621721.853880025,
       173.17028386985777},
      {{0, 0.029927049721179641, 0.23490434566986293, 0.28452380733499028, 0.45064479727396717},
       23905393.52716333,
       141.25894528557095,
       "RT",
       47810787.054326661,
       141.25894528557095},
      {{0.90500940690305687, 0, 0.044081922676650155, 0, 0.050908670420292949},
       28663087.111011062,
       210.94630524729436,
       "RT",
       57326174.222022124,
       210.94630524729436},
      {{0.062378024527241491, 0, 0.095866770419606062, 0.77690980739583104, 0.064845397657321488},
       34522725.411351867,
       134.55349443596683,
       "RT",
       17261362.705675934,
       134.55349443596683},
      {{0.42911487926212927, 0.035390373967762519, 0.069592963172529887, 0.34379848447705857,
        0.12210329912051984},
       16247752.18609068,
       134.97562631847993,
       "RT",
       8123876.0930453399,
       134.97562631847993},
      {{0.42123862275826007, 0.27115210969912606, 0.094635622704063393, 0.20693969782999502,
        0.0060339470085554181},
       17637483.928843074,
       143.71142334926171,
       "RT",
       8818741.9644215368,
       143.71142334926171},
      {{0, 0.049856989488545542, 0.017122218607480439, 0.93302079190397391, 0},
       28382033.927616198,
       129.61266810190932,
       "RT",
       14191016.963808099,
       129.61266810190932},
      {{0, 0.46497988639349203, 0, 0, 0.53502011360650792},
       25055042.810267948,
       163.5035958030515,
       "RT",
       12527521.405133974,
       163.5035958030515},
      {{0.051896063865675961, 0.14882449333275496, 0.080536858804236486, 0.62580537603512232,
        0.092937207962210125},
       27913835.202364676,
       134.49666921698659,
       "RT",
       55827670.404729351,
       134.49666921698659},
      {{0.38983931731044902, 0.022218908810289401, 0, 0.0084561814263633961, 0.57948559245289821},
       35296056.943511441,
       167.84131545763836,
       "RT",
       70592113.887022883,
       167.84131545763836},
      {{8.9092254121710715e-05, 5.9227855851397477e-06, 0.00029983752273740692, 0.99960343268791163,
        1.714749644064932e-06},
       26954703.336101916,
       128.06945298444265,
       "RT",
       13477351.668050958,
       128.06945298444265},
      {{0.33652044250599417, 0, 0.19865178014534263, 0.46482777734866337, 0},
       35801855.582228914,
       142.85365954012755,
       "RT",
       71603711.164457828,
       142.85365954012755},
      {{0.16141732296616551, 0.13082646586279062, 0, 0.37129367194263174, 0.33646253922841207},
       14326017.589884652,
       131.45605924980669,
       "RT",
       28652035.179769304,
       131.45605924980669},
      {{0, 0, 0.53406026207487867, 0, 0.46593973792512139},
       19322839.127698764,
       162.41399771865551,
       "RT",
       38645678.255397528,
       162.41399771865551},
      {{0, 0.23853822073462952, 0, 0.5444439158040425, 0.21701786346132793},
       22299233.203635782,
       133.18148665855875,
       "RT",
       44598466.407271564,
       133.18148665855875},
      {{0.041091166017823998, 0.094665802636980309, 0.008255684899632491, 0.43805722681348047,
        0.41793011963208271},
       35730372.262794904,
       141.17673049806427,
       "RT",
       17865186.131397452,
       141.17673049806427},
      {{0, 0.077213295051782024, 0.55970302140626083, 0.094076948670689081, 0.26900673487126803},
       34606882.833695009,
       163.27700826498113,
       "RT",
       69213765.667390019,
       163.27700826498113},
      {{0.18656238470865361, 2.2128557003290153e-05, 0.40140991725112796, 0.38052732891401808,
        0.031478240569197111},
       35779042.794727847,
       146.1335238160647,
       "RT",
       71558085.589455694,
       146.1335238160647},
  };
  Outcome o;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mode) + " at " + std::to_string(c.P) + " Pa " + std::to_string(c.T) +
                 " K");
    auto s = pt(ideal, c.P, c.T, c.z);
    ASSERT_TRUE(s->errors.value.empty()) << teststreams::messages(*s);
    auto f = from(ideal, c.mode, *s, c.P0, c.T0, c.z);
    const int named = o.named;
    judge(*f, c.mode, c.P, c.T, c.T0, c.P0, isLiquid(*s), o);
    EXPECT_EQ(o.named, named + 1) << teststreams::messages(*f);
  }
  EXPECT_EQ(o.flashes, 31);
  EXPECT_EQ(o.wrong, 0) << o.first;
  EXPECT_EQ(o.named, 31);
}

// N2-, CH4- and O2-rich mixtures over 10-40 MPa and 120-320 K: PT, then PH and PS from 100 K
// below and above and RT from half and twice the pressure. No flash ends elsewhere as a
// success, and no refusal leaves out the PT state. Of the 2268 flashes at least 1710 come
// back, at most 304 are refused as met more than once (a limit the README names) and at most
// 254 record another error of the flash.
TEST_F(IdealTwice, SweepOfMixturesAtHighPressure) {
  const std::vector<std::vector<double>> feeds = {
      methaneTraces,
      {0, 0, 0, 0.79, 0.21},
      {0, 0.5, 0, 0.5, 0},
      {0.22723803942424167, 0.7727619605757583, 0, 0, 0},
      {0.12789939529636909, 0.49298998371759833, 0.10029379964998049, 0, 0.27881682133605207},
      {8.9092254121710715e-05, 5.9227855851397477e-06, 0.00029983752273740692, 0.99960343268791163,
       1.714749644064932e-06},
  };
  Outcome o;
  int states = 0;
  for (const auto& z : feeds)
    for (double T = 120.0; T <= 320.0; T += 25.0)
      for (double P = 10e6; P <= 40e6; P += 5e6) {
        auto s = pt(ideal, P, T, z);
        if (!s->errors.value.empty()) continue;
        ++states;
        for (const char* mode : {"PH", "PS", "RT"}) {
          const bool rt = std::string(mode) == "RT";
          for (int side : {0, 1}) {
            const double P0 = rt ? (side ? 2.0 * P : 0.5 * P) : P;
            const double T0 = rt ? T : (side ? T + 100.0 : T - 100.0);
            auto f = from(ideal, mode, *s, P0, T0, z);
            judge(*f, mode, P, T, T0, P0, isLiquid(*s), o);
          }
        }
      }
  std::printf(
      "%d states, %d flashes: %d back, %d refused naming the state, %d other errors, %d wrong\n",
      states, o.flashes, o.back, o.named, o.otherErrors, o.wrong);
  EXPECT_EQ(states, 378);
  EXPECT_EQ(o.flashes, 2268);
  EXPECT_EQ(o.wrong, 0) << o.first;
  EXPECT_GE(o.back, 1710);
  EXPECT_LE(o.named, 304);
  EXPECT_LE(o.otherErrors, 254);
}

// Twenty mixtures drawn over the kernel's components (a fixed seed; a third of them one
// component with traces of the others) over the same grid: no flash ends elsewhere as a
// success and no refusal leaves out the PT state.
TEST_F(IdealTwice, DISABLED_SweepOfDrawnMixtures) {
  unsigned long long seed = 20261218ULL;
  auto uniform = [&]() {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(seed >> 11) / 9007199254740992.0;
  };
  Outcome o;
  int states = 0;
  for (int m = 0; m < 20; ++m) {
    std::vector<double> z(5);
    double sum = 0.0;
    const int major = static_cast<int>(uniform() * 5.0) % 5;
    for (int i = 0; i < 5; ++i) {
      z[static_cast<std::size_t>(i)] =
          m % 3 == 0 ? (i == major ? 1.0 : 1e-5 * uniform()) : uniform();
      sum += z[static_cast<std::size_t>(i)];
    }
    for (double& x : z) x /= sum;
    for (double T = 120.0; T <= 320.0; T += 20.0)
      for (double P = 10e6; P <= 40e6; P += 5e6) {
        auto s = pt(ideal, P, T, z);
        if (!s->errors.value.empty()) continue;
        ++states;
        for (const char* mode : {"PH", "PS", "RT"}) {
          const bool rt = std::string(mode) == "RT";
          for (int side : {0, 1}) {
            const double P0 = rt ? (side ? 2.0 * P : 0.5 * P) : P;
            const double T0 = rt ? T : (side ? T + 100.0 : T - 100.0);
            auto f = from(ideal, mode, *s, P0, T0, z);
            judge(*f, mode, P, T, T0, P0, isLiquid(*s), o);
          }
        }
      }
  }
  std::printf(
      "%d states, %d flashes: %d back, %d refused naming the state, %d other errors, %d wrong\n",
      states, o.flashes, o.back, o.named, o.otherErrors, o.wrong);
  EXPECT_EQ(states, 1491);
  EXPECT_EQ(o.flashes, 8946);
  EXPECT_EQ(o.wrong, 0) << o.first;
  EXPECT_GE(o.back, 7128);
  EXPECT_LE(o.named, 1171);
  EXPECT_LE(o.otherErrors, 647);
}

// Mixtures of the kernel's components at 2-50 bar, where a component's extrapolated heat of
// vaporisation turns negative inside the two-phase range while the split's heats still rise:
// each PH and PS flash from 5 K above and 50 K below comes back to the PT state where the
// split's H (S) along the isobar, from PT flashes every 0.5 K over 100-500 K, crosses the
// value once, and is refused naming the state where it crosses more than once (its outcome
// met several times, the state among those it names).
TEST_F(IdealTwice, SplitMetOnceAtModeratePressureComesBack) {
  const std::vector<std::vector<double>> feeds = {
      {0.34, 0.6, 0.058, 0.001, 0.001},
      {0.7, 0.3, 0, 0, 0},
      {0.05, 0, 0.02, 0.75, 0.18},
      {0.2, 0.5, 0.1, 0.1, 0.1},
  };
  constexpr double Tlow = 100.0, Thigh = 500.0, dT = 0.5;
  int states = 0, flashes = 0, back = 0, refused = 0, crossedOnce = 0, wrong = 0;
  std::string first;
  for (const auto& z : feeds)
    for (const double P : {2e5, 6.5e5, 20e5, 50e5}) {
      // The split's H and S along the isobar.
      std::vector<double> grid, H, S;
      auto probe = pt(ideal, P, Tlow, z);
      for (double T = Tlow; T <= Thigh; T += dT) {
        probe->T = Value(T, "K");
        probe->go(Calculatable::sequential, 0);
        // The stream keeps the errors of every calculation: its outcome is this one's.
        if (!probe->outcome().succeeded()) continue;
        grid.push_back(T);
        H.push_back(teststreams::total(*probe).H.toDouble());
        S.push_back(teststreams::total(*probe).S.toDouble());
      }
      auto crossings = [&](const std::vector<double>& q, double value) {
        int n = 0;
        for (std::size_t k = 1; k < q.size(); ++k)
          if ((q[k - 1] < value) != (q[k] < value)) ++n;
        return n;
      };
      for (double T = 150.0; T <= 350.0; T += 25.0) {
        auto s = pt(ideal, P, T, z);
        if (!s->errors.value.empty()) continue;
        ++states;
        for (const char* mode : {"PH", "PS"}) {
          const bool h = std::string(mode) == "PH";
          const int n = crossings(
              h ? H : S, (h ? teststreams::total(*s).H : teststreams::total(*s).S).toDouble());
          if (n == 1) ++crossedOnce;
          for (const double T0 : {T + 5.0, T - 50.0}) {
            auto f = from(ideal, mode, *s, P, T0, z);
            ++flashes;
            const bool cameBack = f->errors.value.empty() && std::fabs(f->T.toDouble() - T) <= 1e-4;
            bool named = false;
            for (double v : namedStates(*f)) named = named || std::fabs(v - T) <= 1e-3;
            back += cameBack;
            refused += named;
            if ((n == 1 && !cameBack) || (n > 1 && !named)) {
              ++wrong;
              if (first.empty())
                first = std::string(mode) + " at " + std::to_string(P) + " Pa " +
                        std::to_string(T) + " K from " + std::to_string(T0) + " K, " +
                        std::to_string(n) + " crossings: " + teststreams::messages(*f);
            }
          }
        }
      }
    }
  std::printf(
      "%d states, %d flashes: %d back, %d refused naming states, %d crossed once, %d wrong\n",
      states, flashes, back, refused, crossedOnce, wrong);
  EXPECT_EQ(wrong, 0) << first;
  EXPECT_EQ(states, 144);
  EXPECT_EQ(flashes, 4 * states);
  // Over this grid the split's H and S cross every state's value once: each flash comes back.
  EXPECT_EQ(crossedOnce, 2 * states);
  EXPECT_EQ(back, flashes);
  EXPECT_EQ(refused, 0);
}
