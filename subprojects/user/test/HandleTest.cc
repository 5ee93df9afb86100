/*
 * Checks Handle as a value: what its constructors store, which uuid texts isValid accepts, how
 * operator< orders, and that copies own their fields. All tests but the last build handles from
 * given fields or from none, so they need no database. The last one points the configuration path
 * at a missing file, so that both lookups fail, and checks the handles and messages that result.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "orvan/persistency/ConfigurationKey.h"
#include "orvan/user/Handle.h"

using Orvan::User::Handle;

namespace {
const std::string lower = "7f4c2a19-5e03-4d6b-8a27-c1f09b5e3d48";
const std::string upper = "7F4C2A19-5E03-4D6B-8A27-C1F09B5E3D48";

Handle withUuid(const std::string& uuid, int id = 1) {
  return Handle(id, uuid, "T", "t", "d", 0, 0);
}
}  // namespace

TEST(Handle, EmptyHandle) {
  const Handle h;
  // An id of 0 does not mark a handle as empty, since 0 can belong to a stored case; isValid() is
  // the test to use, and it fails here because "invalid" is not 36 characters long.
  EXPECT_EQ(h.id(), 0);
  EXPECT_EQ(h.toString(), "invalid");
  EXPECT_EQ(h.type(), "");
  EXPECT_EQ(h.tag(), "");
  EXPECT_EQ(h.description(), "");
  EXPECT_EQ(h.created_at(), 0);
  EXPECT_EQ(h.modified_at(), 0);
  EXPECT_FALSE(h.isValid());
}

TEST(Handle, FromFields) {
  const Handle h(42, lower, "Test2<Membrane22Rtsc>", "case", "a case", 1.5e9, 1.6e9);
  EXPECT_EQ(h.id(), 42);
  EXPECT_EQ(h.toString(), lower);
  EXPECT_EQ(h.type(), "Test2<Membrane22Rtsc>");
  EXPECT_EQ(h.tag(), "case");
  EXPECT_EQ(h.description(), "a case");
  EXPECT_EQ(h.created_at(), 1.5e9);
  EXPECT_EQ(h.modified_at(), 1.6e9);
  EXPECT_TRUE(h.isValid());
}

TEST(Handle, UuidValidity) {
  struct Case {
    std::string uuid;
    bool valid;
  };
  // A text must have 36 characters, dashes at indexes 8, 13, 18 and 23, and lower-case hexadecimal
  // digits elsewhere. In the row with the moved dash, index 23 holds "c", so the check stops
  // there.
  const Case cases[] = {
      {lower, true},
      {upper, false},                                   // upper-case hexadecimal
      {"7f4c2a19-5e03-4d6b-8A27-c1f09b5e3d48", false},  // one upper-case letter
      {"00000000-0000-0000-0000-000000000000", true},   // version digits not inspected
      {"abcdefab-cdef-abcd-efab-cdefabcdefab", true},
      {"7f4c2a195e034d6b8a27c1f09b5e3d48abcd", false},   // 36 characters, no dashes
      {"7f4c2a19-5e03-4d6b-8a27-c1f09b5e3d4", false},    // 35
      {"7f4c2a19-5e03-4d6b-8a27-c1f09b5e3d481", false},  // 37
      {"7f4c2a19-5e03-4d6b-8a27c-1f09b5e3d48", false},   // dash moved
      {"7f4c2a19-5e03-4d6b-8a27-c1f09b5e3d4g", false},   // g is no digit
      {"7f4c2a19 5e03-4d6b-8a27-c1f09b5e3d48", false},
      {"7f4c2a19-5e03-4d6b-8a27-c1f09b5e3d-8", false},  // dash in a digit place
      {"invalid", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(withUuid(c.uuid).isValid(), c.valid) << c.uuid;
}

TEST(Handle, OrderedByUuidTextNotById) {
  // The ids run against the texts: by uuid the order is a, ab, b, while by id it would be ab, b,
  // a.
  const Handle a = withUuid("a", 9), b = withUuid("b", 1), ab = withUuid("ab", 0);
  EXPECT_TRUE(a < b);
  EXPECT_FALSE(b < a);
  EXPECT_TRUE(a < ab);  // the shorter first on a common prefix
  EXPECT_TRUE(ab < b);
  EXPECT_FALSE(a < a);
  // The ids are 0 and -1, but both texts are "invalid", so neither handle comes before the other.
  const Handle i1, i2(-1, "invalid", "", "", "", 0, 0);
  EXPECT_FALSE(i1 < i2);
  EXPECT_FALSE(i2 < i1);
  // So a map keyed by handle holds one entry per uuid.
  std::map<Handle, int> map;
  map[i1] = 1;
  map[i2] = 2;
  map[withUuid(lower, 3)] = 3;
  map[withUuid(lower, 4)] = 4;
  // Each second assignment found the first one's key and replaced its value. Invalid handles thus
  // share a single entry, whatever their ids.
  EXPECT_EQ(map.size(), 2u);
}

TEST(Handle, CopiesAreIndependent) {
  const Handle original(5, lower, "T", "t", "d", 1, 2);
  Handle copy(original);
  // Assignment writes into the fields the copy already owns; if the two handles shared them, the
  // original would change here too.
  copy = Handle(6, upper, "U", "u", "e", 3, 4);
  EXPECT_EQ(original.id(), 5);
  EXPECT_EQ(original.toString(), lower);
  EXPECT_EQ(original.tag(), "t");
  EXPECT_EQ(copy.id(), 6);
  EXPECT_EQ(copy.tag(), "u");
  Handle assigned;
  assigned = original;
  EXPECT_EQ(assigned.toString(), lower);
  EXPECT_EQ(assigned.modified_at(), 2);
  assigned = assigned;  // self-assignment keeps everything
  EXPECT_EQ(assigned.description(), "d");
}

// Without a configuration file the database cannot be reached: an invalid handle and a
// message, no exception.
TEST(Handle, UnreachableDatabaseGivesAnInvalidHandle) {
  // The path is shared by the whole process, so it is saved here and put back before the checks,
  // or later tests would read the missing file.
  const std::string saved = Key::path();
  Key::setPath("/nonexistent/orvan-user-test.conf");
  testing::internal::CaptureStderr();
  const Handle byId(17);
  const std::string byIdMessage = testing::internal::GetCapturedStderr();
  testing::internal::CaptureStderr();
  const Handle byUuid(lower);
  const std::string byUuidMessage = testing::internal::GetCapturedStderr();
  Key::setPath(saved);

  // The constructor by id stores the id before the lookup and keeps it on failure; the one by uuid
  // sets -1, so that a failed lookup can't be taken for case 0.
  EXPECT_EQ(byId.id(), 17);
  EXPECT_EQ(byId.toString(), "invalid");
  EXPECT_EQ(byId.tag(), "");
  EXPECT_FALSE(byId.isValid());
  EXPECT_EQ(byUuid.id(), -1);
  EXPECT_EQ(byUuid.toString(), "invalid");
  EXPECT_FALSE(byUuid.isValid());
  for (const std::string& message : {byIdMessage, byUuidMessage}) {
    EXPECT_NE(message.find("Error was thrown by function: "), std::string::npos) << message;
    // The message holds only the qualified name, without parameters, so one expected text fits
    // both constructors.
    EXPECT_NE(message.find("Called from function: Orvan::User::Handle::Handle\n"),
              std::string::npos)
        << message;
  }
}
