/*
 * Writes small configuration files and checks what keys read from them, then how the store turns
 * those keys into connection settings, and last that a real server accepts or refuses these
 * settings. The path of the configuration is static state of Key, so the fixture redirects it for
 * each test and puts it back afterwards. Keys also share an open file handle while they live, so a
 * test that changes the file lets its earlier keys go first. The connection tests do not use the
 * fixture and need a running server.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "orvan/persistency/ConfigurationKey.h"
#include "orvan/persistency/PersistencyPostgres.h"
#include "orvan/persistency/testing/TestDatabase.h"
#include "orvan/utility/Error.h"

namespace {

// A configuration file of the test's own; the keys read it while the fixture lives.
class ConfigurationFile : public ::testing::Test {
protected:
  // Only the path is set here, no file is created: a test has to call write before it makes a key,
  // or the key's constructor throws. The process id in the name keeps test processes running side
  // by side out of each other's files.
  void SetUp() override {
    saved_ = Key::path();
    path_ = ::testing::TempDir() + "orvan-key-" + std::to_string(getpid()) + ".conf";
    Key::setPath(path_);
  }
  // A test may have removed the file already; remove then just returns an error, which is ignored.
  // The path must go back because later tests in the same process read it.
  void TearDown() override {
    std::remove(path_.c_str());
    Key::setPath(saved_);
  }
  // Binary mode keeps CRLF and zero bytes as given. The stream closes when the function returns,
  // so a key made next sees the whole content, and trunc leaves nothing of an earlier case.
  void write(const std::string& content) {
    std::ofstream out(path_, std::ios::binary | std::ios::trunc);
    out << content;
  }

  std::string path_;
  std::string saved_;
};

// A null-terminated content cannot carry a zero byte, so that case has a test of its own. For a
// key that does not exist, value is still compared and has to be empty.
struct KeyCase {
  const char* what;
  const char* content;
  const char* key;
  bool exists;
  const char* value;
};

TEST_F(ConfigurationFile, KeysAreFoundAfterTheSettingsLine) {
  // A reader cutting lines at 4095 characters would take the tail for a line of its own.
  const std::string longLine = "[1.1]\n" + std::string(4095, 'x') + "DatabasePort=1\n";
  // The name must start its line and be followed by something that ends it: DatabasePortX does not
  // match DatabasePort, but "DatabasePort 5433" does and has an empty value, as no = follows
  // directly or after blanks. The value is the rest of the line after =, blanks included.
  const KeyCase cases[] = {
      {"blanks around = (the blank after = stays)", "[1.1]\nDatabasePort = 5433\n", "DatabasePort",
       true, " 5433"},
      {"a longer name is another key", "[1.1]\nDatabasePortX=1\nDatabasePort=5433\n",
       "DatabasePort", true, "5433"},
      {"a longer name alone", "[1.1]\nDatabaseHostX=h\n", "DatabaseHost", false, ""},
      {"the name alone", "[1.1]\nDatabasePort\n", "DatabasePort", true, ""},
      {"no = after the name", "[1.1]\nDatabasePort 5433\n", "DatabasePort", true, ""},
      {"an empty value", "[1.1]\nDatabaseHost=\n", "DatabaseHost", true, ""},
      {"before the settings line", "DatabasePort=5433\n[1.1]\n", "DatabasePort", false, ""},
      {"no settings line", "DatabasePort=5433\n", "DatabasePort", false, ""},
      {"words after [1.1]", "[1.1] system settings\nDatabaseHost=db\n", "DatabaseHost", true, "db"},
      {"backslash n is a line feed", "[1.1]\nDatabasePassword=a\\nb\n", "DatabasePassword", true,
       "a\nb"},
      {"CRLF line ends", "[1.1]\r\nDatabaseHost=db\r\n", "DatabaseHost", true, "db"},
      {"the first line wins", "[1.1]\nDatabaseHost=a\nDatabaseHost=b\n", "DatabaseHost", true, "a"},
      {"a second [1.1] is an ordinary line", "[1.1]\n[1.1]\nDatabaseHost=a\n", "DatabaseHost", true,
       "a"},
      {"blanks and tabs after the value stay", "[1.1]\nDatabasePassword=p w \t\n",
       "DatabasePassword", true, "p w \t"},
      {"no line end at the end of the file", "[1.1]\nDatabasePort=1", "DatabasePort", true, "1"},
      {"leading blanks hide the key", "[1.1]\n DatabasePort=1\n", "DatabasePort", false, ""},
      {"names compare case-sensitively", "[1.1]\ndatabaseport=1\n", "DatabasePort", false, ""},
      {"a very long line is one line", longLine.c_str(), "DatabasePort", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(c.content);
    // The key dies at the end of each pass, so the next pass opens the file anew instead of
    // reading on through an old handle.
    Key key(c.key);
    EXPECT_EQ(key.exists(), c.exists);
    EXPECT_EQ(key.value(), c.value);
  }
}

TEST_F(ConfigurationFile, CallsDoNotDependOnEachOther) {
  write("[1.1]\nDatabaseHost=h\nDatabasePort=5\n");
  DatabaseHost host;
  DatabasePort port;
  // The port stands after the host in the file but is read first. The host is then found only if
  // each lookup starts from the beginning rather than where the last one stopped.
  EXPECT_EQ(port.value(), "5");
  EXPECT_EQ(host.value(), "h");
  EXPECT_EQ(port.value(), "5");
  EXPECT_TRUE(host.exists());
}

TEST_F(ConfigurationFile, KeysAliveTogetherShareOneOpenFile) {
  write("[1.1]\nDatabaseHost=h\n");
  {
    DatabaseHost first;
    // On POSIX systems a file removed while open stays readable through its handle.
    std::remove(path_.c_str());
    // The file is gone, but the handle the first key opened serves the second.
    DatabasePort second;
    EXPECT_EQ(first.value(), "h");
    // False because the file has no port line, not because the file was removed: otherwise the
    // constructor would have thrown.
    EXPECT_FALSE(second.exists());
  }
  // The last key closed the file; a new key has to open it again and cannot.
  EXPECT_THROW(DatabaseHost(), ErrorConfiguration);
}

TEST_F(ConfigurationFile, AMissingFileIsAnErrorWithCodeMinus200) {
  std::remove(path_.c_str());
  try {
    DatabaseHost key;
    FAIL() << "no error";
  } catch (ErrorConfiguration& e) {
    EXPECT_EQ(e.code(), -200);
    EXPECT_EQ(e.message(),
              "Error was thrown by function: Key::Key\n"
              "Can not open configuration file: [" +
                  path_ + "]\n");
  }
  // The store built from the configuration reports the same error, and nothing ended
  // the process.
  EXPECT_THROW(PersistencyPostgres(), ErrorConfiguration);
  // The static call fails in the same way with no store built, so the error arises while reading
  // keys, before any connection.
  EXPECT_THROW(PersistencyPostgres::settings(), ErrorConfiguration);
}

// The text is changed in place and also returned, so both are compared. Replacing a by aa in aaa
// gives six letters; searching the inserted text again would never end.
TEST(ConfigurationKey, ReplaceAll) {
  struct {
    const char* text;
    const char* from;
    const char* to;
    const char* result;
  } cases[] = {{"a\\nb\\n", "\\n", "\n", "a\nb\n"},
               {"aaa", "a", "aa", "aaaaaa"},  // resumes after each replacement
               {"abc", "x", "y", "abc"},
               {"", "a", "b", ""},
               {"abab", "ab", "", ""}};
  for (const auto& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(Key::replaceAll(text, c.from, c.to), c.result);
    EXPECT_EQ(text, c.result);
  }
}

TEST_F(ConfigurationFile, ConnectionSettingsComeFromTheKeysPresent) {
  using Settings = PersistencyPostgres::Settings;
  // The expected lists are compared in order: dbname and user first, then password, host and port,
  // whatever the order in the file. An absent key adds no entry, while an empty host adds one with
  // an empty value. Host and port lose their surrounding blanks, but the password keeps them,
  // since a blank may belong to it.
  struct {
    const char* what;
    const char* content;
    Settings expected;
  } cases[] = {
      {"no key", "[1.1]\n", {{"dbname", "persistency"}, {"user", "orvan"}}},
      {"the password only",
       "[1.1]\nDatabasePassword=kx7wq\n",
       {{"dbname", "persistency"}, {"user", "orvan"}, {"password", "kx7wq"}}},
      {"all three, in file order host, port, password",
       "[1.1]\nDatabaseHost=db.local\nDatabasePort=5433\nDatabasePassword=pw\n",
       {{"dbname", "persistency"},
        {"user", "orvan"},
        {"password", "pw"},
        {"host", "db.local"},
        {"port", "5433"}}},
      {"a password with blanks and settings in it stays one value",
       "[1.1]\nDatabasePassword= a b host=127.0.0.2 dbname=x\n",
       {{"dbname", "persistency"},
        {"user", "orvan"},
        {"password", " a b host=127.0.0.2 dbname=x"}}},
      {"blanks around host and port are dropped",
       "[1.1]\nDatabaseHost = 127.0.0.1 \nDatabasePort = 5433\t\n",
       {{"dbname", "persistency"}, {"user", "orvan"}, {"host", "127.0.0.1"}, {"port", "5433"}}},
      {"an empty host",
       "[1.1]\nDatabaseHost=\n",
       {{"dbname", "persistency"}, {"user", "orvan"}, {"host", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write(c.content);
    EXPECT_EQ(PersistencyPostgres::settings(), c.expected);
  }
}

TEST_F(ConfigurationFile, APasswordWithAZeroByteIsRefused) {
  // Built as a std::string because a plain literal would stop at the zero byte. Read as a C
  // string, the password would silently shrink to pw.
  write(std::string("[1.1]\nDatabasePassword=pw") + '\0' + "rest\n");
  try {
    (void)PersistencyPostgres::settings();
    FAIL() << "a password with a zero byte was accepted";
  } catch (const ErrorConfiguration& e) {
    // The error must not reveal the part of the password behind the zero byte.
    EXPECT_EQ(e.message().find("rest"), std::string::npos) << e.message();
  }
}

// Against the server of scripts/postgres.sh.
TEST(ConfigurationConnection, APasswordHoldingSettingsChangesNoOtherSetting) {
  TestDatabase database;  // points the keys at the test configuration
  PersistencyPostgres::Settings settings = PersistencyPostgres::settings();
  // Bound by reference, so the assignment changes the list itself. The configuration has to hold a
  // password; without one nothing is replaced and the test may connect and fail.
  for (auto& [keyword, value] : settings)
    if (keyword == "password") value = "wrong host=127.0.0.2 port=1";
  try {
    PersistencyPostgres store(settings);
    FAIL() << "connected with a wrong password";
  } catch (Error& e) {
    // Refused by the right server for the password, not a failed attempt elsewhere,
    // and the password appears nowhere in the message.
    EXPECT_NE(e.message().find("Postgres database driver Error: "), std::string::npos);
    EXPECT_NE(e.message().find("password authentication failed"), std::string::npos) << e.message();
    EXPECT_EQ(e.message().find("wrong"), std::string::npos) << e.message();
  }
}

TEST(ConfigurationConnection, TheDefaultConstructorConnectsWithTheConfiguration) {
  TestDatabase database;
  PersistencyPostgres store;
  // Connecting must leave no transaction open.
  EXPECT_EQ(store.transaction_depth(), 0);
  EXPECT_GE(store.getId(), 0);
}

}  // namespace
