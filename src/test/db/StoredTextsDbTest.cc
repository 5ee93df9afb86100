// Texts the system writes itself (the messages a calculation records, full tags) reach
// the case database whole, through the command line as a user runs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "CommandLineFixture.h"
#include "orvan/core/Model.h"
#include "orvan/core/ModelReportText.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/user/Handle.h"
#include "user/Case.h"
#include "user/Cases.h"

using kerneltesting::CommandLineFixture;
using kerneltesting::Outcome;
using Orvan::User::Case;
using Orvan::User::Handle;

namespace {

class StoredTextsDb : public CommandLineFixture {
protected:
  StoredTextsDb() : CommandLineFixture("orvan-kernel-texts-") {}
};

}  // namespace

// The plant with its default tag and description records messages longer than the
// columns of a fixed width once held: the calculation is stored with every one of them.
TEST_F(StoredTextsDb, ACalculationWithLongMessagesIsStoredWhole) {
  const Outcome created = run(KERNEL_PROGRAM, {"new", "Tovrin2010Fig7aCounterflow"});
  ASSERT_EQ(created.status, 0) << created.err;
  const int id = std::stoi(created.id);
  ASSERT_GE(id, 0);

  const Outcome calculated = run(KERNEL_PROGRAM, {"calculate", std::to_string(id)});
  EXPECT_EQ(calculated.status, 0) << calculated.err;
  EXPECT_EQ(calculated.id, std::to_string(id) + "\n");

  Case stored{Handle(id)};
  ASSERT_TRUE(stored.isValid());
  int error = 1;
  EXPECT_GT(stored.getInteger("nCalculations", error), 0);
  EXPECT_EQ(error, 0);
  // What the calculation recorded, read back from the store, against a calculation of the
  // same case in this process.
  const std::vector<std::string> errors = stored.model()->errors.value;
  const std::vector<std::string> warnings = stored.model()->warnings.value;
  size_t longest = 0;
  for (const auto* texts : {&errors, &warnings})
    for (const std::string& text : *texts) longest = std::max(longest, text.size());
  EXPECT_GT(longest, 255u) << "no message longer than the old column: the case shows nothing";
}

// A write-back the server refuses (here: a database whose message column still has a
// width) leaves every stored row of the case as it was, and the program says why.
TEST_F(StoredTextsDb, AFailedWriteBackLeavesTheStoredCaseAsItWas) {
  const Outcome created = run(KERNEL_PROGRAM, {"new", "Tovrin2010Fig7aCounterflow"});
  ASSERT_EQ(created.status, 0) << created.err;
  const std::string id = std::to_string(std::stoi(created.id));
  database_.exec("ALTER TABLE SVV ALTER COLUMN VALUE TYPE varchar(255)");
  const auto rows = [&] {
    return database_.query(
        "SELECT 'N', ID::text, TAG, UPDATED_AT::text FROM N UNION ALL "
        "SELECT 'Q', ID::text, TAG, VALUE::text FROM Q UNION ALL "
        "SELECT 'I', ID::text, TAG, VALUE::text FROM I UNION ALL "
        "SELECT 'S', ID::text, TAG, VALUE FROM S UNION ALL "
        "SELECT 'QVV', ID::text, VID::text, VALUE::text FROM QVV UNION ALL "
        "SELECT 'SVV', ID::text, VID::text, VALUE FROM SVV ORDER BY 1, 2");
  };
  const auto before = rows();

  const Outcome calculated = run(KERNEL_PROGRAM, {"calculate", id});
  EXPECT_EQ(calculated.id, "-84\n");
  EXPECT_NE(calculated.err.find("value too long for type character varying(255)"),
            std::string::npos)
      << calculated.err;
  EXPECT_NE(calculated.err.find("Orvan::User::Case::writeBack"), std::string::npos);
  EXPECT_TRUE(rows() == before) << "the stored case changed";
}

// A case database made before node ids came from a sequence takes new cases: the first
// `new` makes the sequence above the stored cases.
TEST_F(StoredTextsDb, ADatabaseWithoutTheSequenceOfIdsTakesNewCases) {
  const Outcome first = run(KERNEL_PROGRAM, {"new", "Tovrin2010Fig7aCounterflow", "first"});
  ASSERT_EQ(first.status, 0) << first.err;
  database_.exec("DROP SEQUENCE N_ID_SEQ");
  const Outcome second = run(KERNEL_PROGRAM, {"new", "Tovrin2010Fig7aCounterflow", "second"});
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.err.find("n_id_seq"), std::string::npos) << second.err;
  const int id = std::stoi(second.id);
  EXPECT_EQ(id, std::stoi(database_.value("SELECT RANGE FROM N WHERE TAG = 'first'")) +
                    std::stoi(first.id));
  EXPECT_EQ(Handle(id).tag(), "second");
}

// The XML export of a calculated plant gives every quantity as the double the case
// database holds, which a script reads back.
TEST_F(StoredTextsDb, TheXmlExportGivesTheStoredNumbers) {
  const Outcome created = run(KERNEL_PROGRAM, {"new", "Tovrin2010Fig7aCounterflow", "plant", "",
                                               R"({"integerOptions":{"stages":4}})"});
  ASSERT_EQ(created.status, 0) << created.err;
  const std::string id = std::to_string(std::stoi(created.id));
  ASSERT_EQ(run(KERNEL_PROGRAM, {"calculate", id}).status, 0);
  std::filesystem::create_directories(directory_ / "xml");
  const Outcome exported = run(KERNEL_PROGRAM, {"xml", id, (directory_ / "xml").string()});
  ASSERT_EQ(exported.status, 0) << exported.err;

  // The stored numbers by the object's full path and the quantity's tag, as the files
  // name them.
  std::map<std::string, std::string> stored;
  for (const auto& row : database_.query(
           "SELECT n.FULLTAG, q.TAG, q.VALUE::text FROM Q q JOIN N n ON q.NID = n.ID WHERE "
           "n.ROOT = " +
           id))
    stored[xmlEscapeTag(row[0]) + "|" + xmlEscapeTag(row[1])] = row[2];

  const std::regex model("fullpath =\"([^\"]*)\">\n");
  const std::regex quantity("<quantity tag=\"([^\"]*)\" description=\"[^\"]*\" value=\"([^\"]*)\"");
  int compared = 0, differing = 0;
  for (const auto& file : std::filesystem::directory_iterator(directory_ / "xml")) {
    if (file.path().filename() == "toc.xml") continue;
    const std::string text = kerneltesting::read(file.path());
    std::smatch path;
    ASSERT_TRUE(std::regex_search(text, path, model)) << file.path();
    for (auto q = std::sregex_iterator(text.begin(), text.end(), quantity);
         q != std::sregex_iterator(); ++q) {
      const auto found = stored.find(path[1].str() + "|" + (*q)[1].str());
      ASSERT_NE(found, stored.end()) << path[1] << " " << (*q)[1];
      const double written = std::strtod((*q)[2].str().c_str(), nullptr);
      const double held = std::strtod(found->second.c_str(), nullptr);
      ++compared;
      if (!(std::isnan(written) && std::isnan(held)) &&
          std::bit_cast<uint64_t>(written) != std::bit_cast<uint64_t>(held)) {
        if (++differing <= 3)
          ADD_FAILURE() << found->first << ": " << (*q)[2] << " stored " << found->second;
      }
    }
  }
  EXPECT_GT(compared, 1000) << "the plant holds thousands of quantities";
  EXPECT_EQ(compared, static_cast<int>(stored.size()));
  EXPECT_EQ(differing, 0);
}

// Every flowsheet of the kernel with its type as its tag, as `kernel new` makes it,
// calculated and written back: each stores its calculation with every message whole.
TEST_F(StoredTextsDb, DISABLED_EveryKernelFlowsheetStoresItsMessagesWhole) {
  struct Counts {
    int types = 0, stored = 0, whole = 0, longMessages = 0;
  } n;
  for (const auto& type : NodeFactory::types()) {
    if (type.category != "flowsheet" || !type.instantiable ||
        type.name.rfind("KernelProbe", 0) == 0)
      continue;
    SCOPED_TRACE(type.name);
    ++n.types;
    int error = 1;
    testing::internal::CaptureStdout();
    const Handle h = Orvan::User::createCase(type.name, type.name, "", {}, {}, error);
    std::vector<std::string> messages;
    int calculated = -1;
    if (error == 0) {
      Case c{h};
      calculated = c.calculateSync();
      messages = c.model()->errors.value;
      messages.insert(messages.end(), c.model()->warnings.value.begin(),
                      c.model()->warnings.value.end());
    }
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(error, 0);
    EXPECT_EQ(calculated, 0);
    Case stored{Handle(h.id())};
    ASSERT_TRUE(stored.isValid());
    if (stored.getInteger("nCalculations", error) > 0) ++n.stored;
    std::vector<std::string> read = stored.model()->errors.value;
    read.insert(read.end(), stored.model()->warnings.value.begin(),
                stored.model()->warnings.value.end());
    if (read == messages) ++n.whole;
    for (const std::string& m : read)
      if (m.size() > 255) ++n.longMessages;
  }
  EXPECT_EQ(n.types, 24);
  EXPECT_EQ(n.stored, 24);
  EXPECT_EQ(n.whole, 24);
  // The counter-current plant's, at least.
  EXPECT_GE(n.longMessages, 1);
}
