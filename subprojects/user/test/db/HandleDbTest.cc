#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "orvan/persistency/Node.h"
#include "orvan/persistency/testing/TestDatabase.h"
#include "orvan/user/Handle.h"

using Orvan::Persistency::Defaults;
using Orvan::User::Handle;

namespace {

// A stored root as a case would have one: a node with its type name.
class CaseRoot : public Node {
public:
  explicit CaseRoot(Defaults defaults) : Node(std::move(defaults), 0, nullptr, nullptr, nullptr) {
    typeText_ = "UserTestCase";
  }
};

// Handles open the store with its default connection; PGOPTIONS points that connection
// at the test's private tables.
class HandleDb : public testing::Test {
protected:
  void SetUp() override {
    const char* previous = std::getenv("PGOPTIONS");
    hadOptions_ = previous != nullptr;
    if (previous) options_ = previous;
    setenv("PGOPTIONS", ("-c search_path=" + database_.schema()).c_str(), 1);
    store_ = database_.store();
  }
  void TearDown() override {
    if (hadOptions_)
      setenv("PGOPTIONS", options_.c_str(), 1);
    else
      unsetenv("PGOPTIONS");
  }

  TestDatabase database_;
  std::unique_ptr<PersistencyPostgres> store_;

private:
  bool hadOptions_ = false;
  std::string options_;
};

}  // namespace

TEST_F(HandleDb, ReadsAStoredRootByIdAndByUuid) {
  CaseRoot other(Defaults("Other", "stored first"));
  other.insert(store_.get());
  CaseRoot root(Defaults("Plant", "Biogas plant, stage 2"));
  const int id = static_cast<int>(root.insert(store_.get()));
  ASSERT_GT(id, 0);  // behind the first tree

  const Handle byId(id);
  EXPECT_TRUE(byId.isValid());
  EXPECT_EQ(byId.id(), id);
  EXPECT_EQ(byId.toString(), root.uuid());
  EXPECT_EQ(byId.type(), "UserTestCase");
  EXPECT_EQ(byId.tag(), "Plant");
  EXPECT_EQ(byId.description(), "Biogas plant, stage 2");
  // Stored with microsecond resolution.
  EXPECT_NEAR(byId.created_at(), root.created_at(), 1e-3);
  EXPECT_NEAR(byId.modified_at(), root.updated_at(), 1e-3);
  EXPECT_GE(byId.modified_at(), byId.created_at() - 1e-3);

  const Handle byUuid(root.uuid());
  EXPECT_TRUE(byUuid.isValid());
  EXPECT_EQ(byUuid.id(), id);
  EXPECT_EQ(byUuid.toString(), root.uuid());
  EXPECT_EQ(byUuid.tag(), "Plant");
  EXPECT_EQ(byUuid.type(), "UserTestCase");
  EXPECT_EQ(byUuid.created_at(), byId.created_at());

  EXPECT_EQ(Handle(static_cast<int>(other.insert(store_.get()))).tag(), "Other");
}

TEST_F(HandleDb, AnIdThatNamesNothingIsInvalid) {
  CaseRoot root(Defaults("Only", "the only case"));
  const int id = static_cast<int>(root.insert(store_.get()));
  testing::internal::CaptureStderr();
  const Handle h(id + 1000);
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(h.isValid());
  EXPECT_EQ(h.toString(), "invalid");
  EXPECT_EQ(h.id(), id + 1000);
  EXPECT_EQ(h.tag(), "");
  EXPECT_EQ(h.type(), "");
  EXPECT_EQ(h.description(), "");
  EXPECT_EQ(h.created_at(), 0);
  EXPECT_EQ(h.modified_at(), 0);
  // The message names the id that names nothing.
  EXPECT_NE(message.find("no case " + std::to_string(id + 1000) + "\n"), std::string::npos)
      << message;
  EXPECT_NE(message.find("Called from function: Orvan::User::Handle::Handle\n"), std::string::npos)
      << message;
  // So does a negative id, which no case has.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Handle(-3).isValid());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no case -3\n"), std::string::npos);
}

// A uuid that names no case gives the invalid handle of a failed creation, id -1: id 0 is
// the first stored case's, which a script reading Handle_id would take for the one it named.
TEST_F(HandleDb, AnUnknownUuidIsInvalid) {
  CaseRoot first(Defaults("First", "stored at id 0"));
  ASSERT_EQ(first.insert(store_.get()), 0u);
  for (const char* uuid : {"0f1e2d3c-4b5a-4978-8695-000000000000", "not-a-uuid", ""}) {
    SCOPED_TRACE(uuid);
    testing::internal::CaptureStderr();
    const Handle h{std::string(uuid)};
    const std::string message = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(h.isValid());
    EXPECT_EQ(h.id(), -1);
    EXPECT_EQ(h.toString(), "invalid");
    EXPECT_EQ(h.tag(), "");
    EXPECT_NE(message.find("Called from function: Orvan::User::Handle::Handle"), std::string::npos);
  }
}

TEST_F(HandleDb, AHandleOutlivesItsCase) {
  CaseRoot root(Defaults("Gone", "removed later"));
  const int id = static_cast<int>(root.insert(store_.get()));
  const Handle h(id);
  ASSERT_TRUE(h.isValid());
  store_->removeObject(id);
  EXPECT_TRUE(h.isValid());
  EXPECT_EQ(h.tag(), "Gone");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(Handle(id).isValid());
  testing::internal::GetCapturedStderr();
}
