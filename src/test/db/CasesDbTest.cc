#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "KernelDb.h"
#include "orvan/core/Enumerator.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/user/Handle.h"
#include "orvan/user/KernelInformation.h"
#include "orvan/utility/Diagnostic.h"
#include "user/Case.h"
#include "user/Cases.h"

using Orvan::User::Case;
using Orvan::User::Handle;

namespace {

class CasesDb : public KernelDb {
protected:
  Handle create(const std::string& type = "KernelProbeCase", const std::string& tag = "probe",
                const std::map<std::string, std::string>& options = {}) {
    int error = 1;
    Handle h = Orvan::User::createCase(type, tag, "a probe case", options, {}, error);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(h.isValid());
    return h;
  }

  double stored(const Handle& h, const std::string& path) {
    Case c(Handle(h.id()));
    int error = 1;
    const double value = c.get(path, error);
    EXPECT_EQ(error, 0) << path;
    return value;
  }
};

bool isInvalidHandle(const Handle& h) {
  return h.id() == -1 && h.toString() == "invalid" && h.type().empty() && h.tag().empty() &&
         h.created_at() == 0 && h.modified_at() == 0;
}

}  // namespace

TEST_F(CasesDb, CreationStoresTheModelAfterItsSetUp) {
  testing::internal::CaptureStdout();
  const Handle h = create("KernelProbeCase", "probe", {{"mode", "fast"}});
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(h.type(), "KernelProbeCase");
  EXPECT_EQ(h.tag(), "probe");
  EXPECT_EQ(h.description(), "a probe case");
  EXPECT_GT(h.created_at(), 0);
  // The root and its part, with their variables.
  EXPECT_EQ(database_.count("N"), 2);
  const Handle read(h.id());
  EXPECT_EQ(read.toString(), h.toString());
  Case opened(read);
  ASSERT_TRUE(opened.isValid());
  int error = 1;
  EXPECT_EQ(opened.getString("mode", error), "fast");
  EXPECT_DOUBLE_EQ(opened.get("B", error), 5.0);  // the set-up's value
  EXPECT_DOUBLE_EQ(opened.get("A", error), 1.0);
  EXPECT_DOUBLE_EQ(opened.get("PART.flow", error), 3.0);
  EXPECT_EQ(error, 0);
}

// Quantities from a descriptor are set before the set-up, which has the last word; a
// preset creates its base type with its fixed option.
TEST_F(CasesDb, DescriptorQuantitiesAndPresets) {
  int error = 1;
  testing::internal::CaptureStdout();
  const Handle h = Orvan::User::createCase(
      R"({"type":"KernelProbeCase<loud>","tag":"x","quantities":{"A":2,"B":7}})", error);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(error, 0);
  EXPECT_EQ(h.type(), "KernelProbeCase");
  EXPECT_EQ(h.tag(), "x");
  EXPECT_DOUBLE_EQ(stored(h, "A"), 2.0);
  EXPECT_DOUBLE_EQ(stored(h, "B"), 5.0);
  Case c(Handle(h.id()));
  EXPECT_EQ(c.getString("mode", error), "loud");
  // A caller's value of a fixed option wins.
  testing::internal::CaptureStdout();
  const Handle mine = create("KernelProbeCase<loud>", "mine", {{"mode", "quiet"}});
  testing::internal::GetCapturedStdout();
  Case m(Handle(mine.id()));
  EXPECT_EQ(m.getString("mode", error), "quiet");
}

// Every refusal gives the invalid handle and stores nothing.
TEST_F(CasesDb, RefusedCreationsStoreNothing) {
  struct Row {
    const char* what;
    const char* type;
    const char* options;  // the options JSON of the four-text variant
    int code;
    const char* message;
  };
  const Row rows[] = {
      {"unregistered type", "NoSuchType", "", -93, "type NoSuchType not found"},
      {"not instantiable", "KernelProbePart", "", -93, "not instantiable"},
      {"a unit", "Mixer", "", -93, "not instantiable"},
      {"empty type", "", "", -93, "not found"},
      {"JSON that does not parse", "KernelProbeCase", "{\"stringOptions\":", -92,
       "Failed to parse Case descriptor"},
      {"a root that is no object", "KernelProbeCase", "[1,2]", -92, "not a JSON object"},
      {"an array section", "KernelProbeCase", "{\"quantities\":[1]}", -92, "array"},
      {"a text for an integer", "KernelProbeCase", "{\"integerOptions\":{\"n\":\"x\"}}", -92,
       "Invalid Case descriptor"},
      {"an unknown quantity", "KernelProbeCase", "{\"quantities\":{\"GM.A\":2}}", -93, "GM"},
      {"a bad tag", "KernelProbeCase", "{\"tag\":\"1/x\"}", -93, "tag"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    int error = 0;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Handle h = Orvan::User::createCase(r.type, "refused", "", r.options, error);
    const std::string message = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, r.code);
    EXPECT_TRUE(isInvalidHandle(h));
    EXPECT_NE(message.find(r.message), std::string::npos) << message;
    EXPECT_EQ(database_.rowsEverywhere(), 0);
  }
}

// A tag or description longer than the case database keeps (50 and 255 characters, counted
// as characters, not bytes) is refused by name with its length and the limit when it is
// given, by every way of giving it, before anything is stored; at the limit it is kept.
TEST_F(CasesDb, TextsTooLongToKeepAreRefusedByName) {
  std::string e50;
  for (int i = 0; i < 50; ++i) e50 += "\xc3\xa9";  // é, 2 bytes each
  const std::string t51(51, 't'), d256(256, 'd');
  struct Row {
    std::string tag, description;
    const char* said;  // empty: kept
  };
  const Row rows[] = {
      {t51, "", "the tag \"ttt"},
      {t51.substr(0, 50), "", ""},
      {e50, "", ""},
      {e50 + "x", "", "has 51 characters, more than the 50 a case's tag takes"},
      {"t", d256,
       "the description has 256 characters, more than the 255 a case's description takes"},
      {"t", d256.substr(0, 255), ""},
  };
  const Handle source = create();
  Case opened(Handle(source.id()));
  ASSERT_TRUE(opened.isValid());
  int refused = 0, kept = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.tag.substr(0, 8) + " " + std::to_string(r.description.size()));
    const bool refuse = *r.said != '\0';
    // The four ways to give a case its texts: three creations and a copy.
    for (int way = 0; way < 4; ++way) {
      SCOPED_TRACE(way);
      const int rowsBefore = database_.rowsEverywhere();
      int error = 1;
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      const Handle h =
          way == 0 ? Orvan::User::createCase("KernelProbeCase", r.tag, r.description, {}, {}, error)
          : way == 1 ? Orvan::User::createCase("KernelProbeCase", r.tag, r.description, "", error)
          : way == 2 ? Orvan::User::createCase(R"({"type":"KernelProbeCase","tag":")" + r.tag +
                                                   R"(","description":")" + r.description + R"("})",
                                               error)
                     : Orvan::User::duplicate(Handle(source.id()), r.tag, r.description, error);
      const std::string message = testing::internal::GetCapturedStderr();
      testing::internal::GetCapturedStdout();
      if (refuse) {
        EXPECT_EQ(error, -92) << message;
        EXPECT_TRUE(isInvalidHandle(h));
        EXPECT_NE(message.find(r.said), std::string::npos) << message;
        EXPECT_EQ(database_.rowsEverywhere(), rowsBefore);
        refused += error == -92;
      } else {
        EXPECT_EQ(error, 0) << message;
        EXPECT_EQ(Handle(h.id()).tag(), r.tag);
        EXPECT_EQ(Handle(h.id()).description(), r.description);
        kept += error == 0;
      }
    }
    // Renaming an opened case: -83, its texts in memory and in the store as they were.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int tagged = opened.setTag(r.tag.c_str());
    const int described = opened.setDescription(r.description.c_str());
    const std::string message = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    const bool longTag = r.tag.size() > 50 && r.tag != e50;
    EXPECT_EQ(tagged, longTag ? -83 : 0) << message;
    EXPECT_EQ(described, r.description.size() > 255 ? -83 : 0) << message;
    if (refuse) {
      EXPECT_NE(message.find(r.said), std::string::npos) << message;
    }
    const Handle stored(source.id());
    EXPECT_EQ(stored.tag(), opened.model()->tag());
    EXPECT_EQ(stored.description(), opened.model()->description());
    if (longTag) {
      EXPECT_NE(stored.tag(), r.tag);
    }
  }
  EXPECT_EQ(refused, 12);
  EXPECT_EQ(kept, 12);
}

TEST_F(CasesDb, TheOptionsVariantDrawsTheNewCase) {
  const auto here = std::filesystem::current_path();
  const auto directory =
      std::filesystem::temp_directory_path() / ("orvan-kernel-svg-" + std::to_string(getpid()));
  std::filesystem::create_directories(directory);
  std::filesystem::current_path(directory);
  int error = 1;
  testing::internal::CaptureStdout();
  const Handle h = Orvan::User::createCase("KernelProbeCase", "drawn", "", "", error);
  const std::string log = testing::internal::GetCapturedStdout();
  std::filesystem::current_path(here);
  EXPECT_EQ(error, 0);
  EXPECT_NE(log.find("Dumping all flowheet objects as tiny SVGs"), std::string::npos) << log;

  // The drawings of a membrane testbed refer to no file: the project ships no icons, and a
  // browser shows a missing one as an empty box. Each names its icon instead.
  std::filesystem::current_path(directory);
  testing::internal::CaptureStdout();
  const Handle bed = Orvan::User::createCase("Test2<Membrane22Rtsc>", "drawn", "", "", error);
  testing::internal::GetCapturedStdout();
  std::filesystem::current_path(here);
  ASSERT_EQ(error, 0);
  int drawings = 0, named = 0;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    if (entry.path().extension() != ".svg") continue;
    std::ifstream in(entry.path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ++drawings;
    EXPECT_EQ(text.find("<image"), std::string::npos) << entry.path();
    EXPECT_EQ(text.find("href=\"/"), std::string::npos) << entry.path();
    EXPECT_EQ(text.find(".png\" "), std::string::npos) << entry.path();
    if (text.find(">Membrane22</text>") != std::string::npos) ++named;
  }
  EXPECT_GT(drawings, 10);
  EXPECT_EQ(named, 2);  // the module alone and in the testbed's drawing
  std::filesystem::remove_all(directory);
}

TEST_F(CasesDb, DuplicationStoresAnIndependentCopy) {
  testing::internal::CaptureStdout();
  const Handle source = create();
  int error = 1;
  const Handle copy = Orvan::User::duplicate(source, "copy", "copied case", error);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(error, 0);
  EXPECT_NE(copy.id(), source.id());
  EXPECT_NE(copy.toString(), source.toString());
  EXPECT_TRUE(copy.isValid());
  EXPECT_EQ(copy.type(), "KernelProbeCase");
  EXPECT_EQ(copy.tag(), "copy");
  EXPECT_EQ(copy.description(), "copied case");
  EXPECT_EQ(copy.created_at(), 0);
  EXPECT_EQ(copy.modified_at(), 0);
  EXPECT_EQ(Handle(source.id()).tag(), "probe");
  EXPECT_EQ(Handle(copy.id()).tag(), "copy");
  EXPECT_EQ(Handle(copy.id()).toString(), copy.toString());
  EXPECT_DOUBLE_EQ(stored(copy, "B"), 5.0);
  EXPECT_EQ(database_.count("N"), 4);

  // Refusals store nothing.
  for (const Handle& h : {Handle(), Handle(-1, "invalid", "", "", "", 0, 0)}) {
    testing::internal::CaptureStderr();
    Orvan::User::duplicate(h, "copy", "", error);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(error, -93);
  }
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const Handle bad = Orvan::User::duplicate(source, "1/bad", "", error);
  const std::string message = testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(error, -93);
  EXPECT_TRUE(isInvalidHandle(bad));
  EXPECT_NE(message.find("Called from function: Orvan::User::duplicate"), std::string::npos)
      << message;
  EXPECT_EQ(database_.count("N"), 4);
}

TEST_F(CasesDb, RemovalTakesWholeCasesOnly) {
  testing::internal::CaptureStdout();
  const Handle first = create("KernelProbeCase", "first");
  const Handle second = create("KernelProbeCase", "second");
  testing::internal::GetCapturedStdout();
  const int rows = database_.rowsEverywhere();

  // Refused, nothing deleted: an invalid handle (Handle() is case 0) names no case, as for
  // duplicate; a part inside a case and a handle whose case was replaced by another under
  // the same id are the caller's mistake.
  const Handle part(second.id() + 1);
  ASSERT_TRUE(part.isValid());
  ASSERT_EQ(part.type(), "KernelProbePart");
  const Handle stale(second.id(), "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9", "KernelProbeCase",
                     "second", "", 0, 0);
  struct Refusal {
    Handle handle;
    int code;
  };
  for (const Refusal& r : {Refusal{Handle(), -93}, Refusal{part, -92}, Refusal{stale, -92}}) {
    const Handle& h = r.handle;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Orvan::User::remove(h), r.code);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Orvan::User::remove"),
              std::string::npos);
    EXPECT_EQ(database_.rowsEverywhere(), rows);
  }

  EXPECT_EQ(Orvan::User::remove(second), 0);
  EXPECT_EQ(database_.count("N"), 2);
  EXPECT_EQ(Handle(first.id()).tag(), "first");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Handle(second.id()).isValid());
  EXPECT_EQ(Orvan::User::remove(second), -93);  // gone: the store finds no row
  testing::internal::GetCapturedStderr();
}

TEST_F(CasesDb, PurgeEmptiesEveryTable) {
  testing::internal::CaptureStdout();
  create();
  create();
  EXPECT_GT(database_.rowsEverywhere(), 0);
  EXPECT_EQ(Orvan::User::purge(), 0);
  EXPECT_EQ(database_.rowsEverywhere(), 0);
  EXPECT_EQ(Orvan::User::purge(), 0);
  testing::internal::GetCapturedStdout();
}

// The progress lines of a creation by the global verbosity: none at -1, the level-1 lines
// at 0, the level-2 lines as well from 1 on.
TEST_F(CasesDb, CreationLinesFollowTheGlobalVerbosity) {
  const std::vector<std::string> first = {"Creating a new model ", "Instantiate flowsheet",
                                          "Creation complete", "Saving to persistent storage",
                                          "Saved to persistent storage"};
  const std::vector<std::string> second = {"Set user inputs", "Set up inputs and cuts"};
  const int before = verbosityGlobal;
  for (int level : {-1, 0, 1}) {
    SCOPED_TRACE(level);
    verbosityGlobal = level;
    int error = 1;
    testing::internal::CaptureStdout();
    Orvan::User::createCase("KernelProbeCase", "logged", "", {}, {}, error);
    const std::string log = testing::internal::GetCapturedStdout();
    verbosityGlobal = before;
    EXPECT_EQ(error, 0);
    for (const std::string& line : first)
      EXPECT_EQ(log.find(line) != std::string::npos, level >= 0) << line << "\n" << log;
    for (const std::string& line : second)
      EXPECT_EQ(log.find(line) != std::string::npos, level >= 1) << line << "\n" << log;
  }
  EXPECT_EQ(verbosityGlobal, before);
}

// An option that neither the type nor any part it builds reads would be dropped without a
// word and the case built from its defaults. It is refused as bad input, naming the option
// and the options there are, and nothing is stored; an option of a part (the stages of a
// plant's membrane module) is the case's own.
TEST_F(CasesDb, OptionsTheCaseDoesNotHaveAreRefused) {
  struct Row {
    const char* type;
    const char* options;
    int code;
    std::vector<std::string> said;  // pieces of the message on standard error
  };
  const Row rows[] = {
      {"Tovrin2010Fig7aCounterflow",
       R"({"integerOptions":{"stage":4}})",
       -92,
       {"integer option \"stage\" is not an option of Tovrin2010Fig7aCounterflow",
        "its integer options: stages;", "typeX"}},
      {"Test2<Membrane22Rtsc>",
       R"({"integerOptions":{"stagez":3}})",
       -92,
       {"integer option \"stagez\" is not an option of Test2<Membrane22Rtsc>",
        "its integer options: none;", "typeT)"}},
      // The right name of the wrong kind is read by nobody either.
      {"Tovrin2010Fig7aCounterflow",
       R"({"integerOptions":{"typeX":3}})",
       -92,
       {"integer option \"typeX\" is not an option of Tovrin2010Fig7aCounterflow"}},
      {"Test<Membrane12Rtsc>",
       R"({"stringOptions":{"typeV":"Membrane12Cstr"}})",
       -92,
       {"string option \"typeV\" is not an option of Test<Membrane12Rtsc>"}},
      {"KernelProbeCase",
       R"({"stringOptions":{"mode":"x","mood":"y"}})",
       -92,
       {"string option \"mood\"", "its string options: mode"}},
      // A variable of that name that the option did not set is no option either.
      {"Test2<Membrane22Rtsc>",
       R"({"integerOptions":{"NITER":5}})",
       -92,
       {"integer option \"NITER\" is not an option of Test2<Membrane22Rtsc>"}},
      // A value no part takes: the compressor train of a plant reads "typeT" (its stage
      // type) without publishing it, and takes only the stage it is built with; a testbed
      // takes the membranes its enumerator lists.
      {"Yelmask2010Fig2",
       R"({"stringOptions":{"typeT":"Membrane12Cstr"}})",
       -92,
       {R"(string option "typeT" = "Membrane12Cstr" is not a value COMPR )"
        R"((MultiCompressorIntercooled2) takes: it takes only "CompressionStage")"}},
      {"Pelgo2010Fig6b",
       R"({"stringOptions":{"typeT":"Membrane12Cstr"}})",
       -92,
       {R"(is not a value C1 (MultiCompressorIntercooled3) takes: it takes only "CompressionStage")",
        "C2 (MultiCompressorIntercooled3)"}},
      {"Tovrin2010Fig7a",
       R"({"stringOptions":{"typeT":"Membrane12Cstr"}})",
       -92,
       {R"(is not a value C2 (MultiCompressorIntercooled3) takes)"}},
      {"Test2",
       R"({"stringOptions":{"typeT":"Membrane12Cstr"}})",
       -92,
       {R"(string option "typeT" = "Membrane12Cstr" is not a value Test2 takes: "Membrane22Rtsc", )"}},
      {"Tovrin2010Fig7aCounterflow",
       R"({"stringOptions":{"typeX":"Membrane12Cstr"}})",
       -92,
       {R"(string option "typeX" = "Membrane12Cstr" is not a value Tovrin2010Fig7aCounterflow takes)"}},
      // A value that makes a part's build fail: the build's reason, then the parts that read
      // the option and what they are built with.
      {"Test<MembraneMulti12<Membrane12Rtsc>>",
       R"({"stringOptions":{"typeV":"Test"}})",
       -92,
       {R"(the stage type typeV = "Test" is a flowsheet; the stages must be membrane units)",
        R"(the option "typeV" given to Test<MembraneMulti12<Membrane12Rtsc>> takes a value its )"
        R"(parts cannot: without it they are built with GM (MembraneMulti12) "Membrane12Rtsc")"}},
      // Options the type's parts read are accepted, and so is the value a part is built with.
      {"Yelmask2010Fig2", R"({"stringOptions":{"typeT":"CompressionStage"}})", 0, {}},
      {"Tovrin2010Fig7aCounterflow", R"({"integerOptions":{"stages":4}})", 0, {}},
      {"Test<MembraneMulti12<Membrane12Rtsc>>",
       R"({"integerOptions":{"stages":3},"stringOptions":{"typeV":"Membrane12Cstr"}})",
       0,
       {}},
      {"Test2<MembraneMulti22LinearCounterflow>", R"({"integerOptions":{"stages":2}})", 0, {}},
      // Read by a part that does not publish it: the sweep plant's divider.
      {"Tovrin2010Fig7b", R"({"integerOptions":{"nOutlets":2}})", 0, {}},
  };
  int refused = 0;
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.type) + " " + r.options);
    const int before = database_.rowsEverywhere();
    int error = 1;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const Handle h = Orvan::User::createCase(r.type, "options", "", r.options, error);
    const std::string message = testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, r.code) << message;
    for (const std::string& piece : r.said)
      EXPECT_NE(message.find(piece), std::string::npos) << message;
    if (r.code != 0) {
      ++refused;
      EXPECT_TRUE(isInvalidHandle(h));
      EXPECT_EQ(database_.rowsEverywhere(), before);
    } else {
      EXPECT_TRUE(h.isValid());
    }
  }
  EXPECT_EQ(refused, 12);
  // The stages given reach the module: four stages, no fifth.
  int error = 1;
  testing::internal::CaptureStdout();
  const Handle h = Orvan::User::createCase("Tovrin2010Fig7aCounterflow", "four", "",
                                           R"({"integerOptions":{"stages":4}})", error);
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(error, 0);
  Case c(Handle(h.id()));
  EXPECT_EQ(c.getInteger("GM.stages", error), 4);
}

// Every registered case type takes every option it publishes at its published default: the
// check refuses no option a user finds listed.
TEST_F(CasesDb, EveryPublishedOptionOfEveryCaseTypeIsTaken) {
  int types = 0, options = 0, taken = 0;
  for (const auto& d : NodeFactory::types()) {
    if (!d.instantiable || d.name.rfind("KernelProbe", 0) == 0) continue;
    ++types;
    for (const auto& o : d.integerOptions) {
      ++options;
      int error = 1;
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      Orvan::User::createCase(d.name, "published", "", {}, {{o.name, o.value}}, error);
      const std::string message = testing::internal::GetCapturedStderr();
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(error, 0) << d.name << " " << o.name << "\n" << message;
      if (error == 0) ++taken;
    }
    for (const auto& o : d.stringOptions) {
      ++options;
      int error = 1;
      testing::internal::CaptureStdout();
      testing::internal::CaptureStderr();
      Orvan::User::createCase(d.name, "published", "", {{o.name, o.value}}, {}, error);
      const std::string message = testing::internal::GetCapturedStderr();
      testing::internal::GetCapturedStdout();
      EXPECT_EQ(error, 0) << d.name << " " << o.name << "\n" << message;
      if (error == 0) ++taken;
    }
  }
  EXPECT_GT(types, 20);
  EXPECT_EQ(taken, options);
  std::cout << types << " case types, " << options << " published options\n";
}

// The sweep around a type option that lands in a part that cannot take it: every case type,
// given every type option its tree reads ("typeT", "typeU", "typeV", "typeX") at every
// membrane type the kernel lists and at three other registered types. Each is refused at
// creation with -92, or the case is created and its calculation throws nothing (the
// calculation may record errors; it never fails a cast).
TEST_F(CasesDb, DISABLED_EveryTypeOptionValueIsRefusedOrCalculates) {
  std::vector<std::string> values = {"CompressionStage", "Mixer", "StreamVapor"};
  int error = 0;
  for (const auto& e : Orvan::User::listEnumerators(error))
    for (const auto* o = e.options_cbegin(); o != e.options_cend(); ++o)
      values.push_back(o->name());
  int tried = 0, refused = 0, created = 0, calculated = 0;
  for (const auto& d : NodeFactory::types()) {
    if (!d.instantiable || d.name.rfind("KernelProbe", 0) == 0) continue;
    for (const char* name : {"typeT", "typeU", "typeV", "typeX"}) {
      for (const std::string& value : values) {
        SCOPED_TRACE(d.name + " " + name + " = " + value);
        ++tried;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const Handle h = Orvan::User::createCase(d.name, "sweep", "", {{name, value}}, {}, error);
        int code = 1;
        if (error == 0) {
          Case c{Handle(h.id())};
          code = c.calculateSync();
        }
        const std::string message = testing::internal::GetCapturedStderr();
        testing::internal::GetCapturedStdout();
        if (error == -92) {
          ++refused;
          continue;
        }
        EXPECT_EQ(error, 0) << message;
        if (error != 0) continue;
        ++created;
        EXPECT_EQ(code, 0) << message;
        EXPECT_EQ(message.find("Dynamic cast"), std::string::npos) << message;
        calculated += code == 0;
      }
    }
  }
  std::cout << tried << " tried, " << refused << " refused, " << created << " created, "
            << calculated << " calculated\n";
  EXPECT_EQ(tried, 1440);  // 24 case types, 4 options, 15 values
  EXPECT_EQ(refused, 1310);
  EXPECT_EQ(created, 130);
  EXPECT_EQ(calculated, created);
}
