/*
 * Tests the Orvan::User functions that describe the kernel: error texts, identity, locales,
 * enumerators, node types and the global verbosity. They work on two process-wide stores, the
 * kernelImplementation descriptor and the NodeFactory registry. The fixture restores the parts of
 * the descriptor that the tests change, but registered types stay for the rest of the process, so
 * tests register a type only if it is not there yet and take list sizes from the registry. The
 * error variable is usually preset to a non-zero value, so that reading 0 afterwards proves the
 * call wrote it.
 */
#include <gtest/gtest.h>
#include <json/json.h>

#include <memory>
#include <string>
#include <vector>

#include "orvan/core/Enumerator.h"
#include "orvan/core/Registrar.h"
#include "orvan/persistency/Node.h"
#include "orvan/persistency/NodeFactory.h"
#include "orvan/user/ErrorCode.h"
#include "orvan/user/KernelImplementation.h"
#include "orvan/user/KernelInformation.h"
#include "orvan/user/ListingJson.h"
#include "orvan/utility/Diagnostic.h"
#include "orvan/utility/Option.h"

namespace User = Orvan::User;
using Orvan::Core::Enumerator;
using Orvan::Persistency::Defaults;
using Orvan::Persistency::IntegerOption;
using Orvan::Persistency::QuantityOption;
using Orvan::Persistency::StringOption;
using Orvan::Utility::Option;

namespace {

Json::Value parse(const std::string& text) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  // EXPECT, because the ASSERT macros return without a value and do not compile in a function that
  // returns one. After a failed parse the caller goes on with whatever root holds.
  EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << text << "\n"
                                                                                     << errors;
  return root;
}

// Puts the global descriptor's growing lists back after each test.
class KernelInformation : public testing::Test {
protected:
  // Full copies, since the tests clear and extend these vectors in place. A test that changes
  // another member of the descriptor must put it back itself.
  void SetUp() override {
    locales_ = kernelImplementation.supportedLocales;
    locale_ = kernelImplementation.locale;
    enumerators_ = kernelImplementation.enumerators;
    verbosity_ = verbosityGlobal;
  }
  // Also runs when an ASSERT has ended the test body early. The assignments may replace the
  // vectors' storage, so no pointer to an enumerator may be kept from one test to the next.
  void TearDown() override {
    kernelImplementation.supportedLocales = locales_;
    kernelImplementation.locale = locale_;
    kernelImplementation.enumerators = enumerators_;
    verbosityGlobal = verbosity_;
  }

private:
  std::vector<std::string> locales_;
  std::string locale_;
  std::vector<Enumerator> enumerators_;
  int verbosity_ = 0;
};

// A type registered only to appear in the listings.
class ListedNode : public Node {
public:
  ListedNode(Defaults defaults, uint32_t id, Persistency* store, Persistent* parent,
             Persistent* root)
      : Node(std::move(defaults), id, store, parent, root) {}
};

// Filled member by member: the unit-converting constructor lives above this layer.
QuantityOption quantityOption(const std::string& fulltag, const std::string& description,
                              double value, const std::string& unit) {
  // Members not assigned here keep what the default construction of QuantityOption gives them.
  QuantityOption q;
  q.fulltag = fulltag;
  q.description = description;
  q.value = value;
  q.unit = unit;
  return q;
}

Enumerator enumeratorOf(const std::string& name, const std::string& description,
                        std::vector<Option> options) {
  Enumerator e(name, description);
  // The order of the arguments is kept, so options[0] in the JSON is the first option passed.
  for (const Option& o : options) e.addOption(o);
  return e;
}

}  // namespace

TEST(ErrorMessage, TextOfEveryCode) {
  struct Case {
    int code;
    const char* text;
  };
  // -90 and -94 lie just outside the range -91 to -93, which shows where it ends. Texts are not
  // unique: -91 and -82 both read "communication problem", so a text can not be mapped back to its
  // code.
  const Case cases[] = {
      {0, "success"},
      {-91, "communication problem"},
      {-92, "supplied argument is not valid"},
      {-93, "server-side error while performing the operation"},
      {-90, "unknown error"},
      {-94, "unknown error"},
      {1, "unknown error"},
      // Every code the library returns has its one text here, the case's and the command
      // line's too.
      {-1, "incorrect command line parameters"},
      {-81, "case object is not in a valid state"},
      {-82, "communication problem"},
      {-83, "supplied argument is not valid"},
      {-84, "server-side error while performing the operation"},
      {-85, "export file or folder can not be written"},
      {-86, "unknown error"},
      {-200, "can not open configuration file"},
  };
  for (const Case& c : cases) EXPECT_EQ(User::errorMessage(c.code), c.text) << c.code;
  EXPECT_EQ(User::ERROR_ARGUMENT, -92);
  EXPECT_EQ(User::ERROR_SERVER, -93);
}

TEST_F(KernelInformation, IdentityOfTheDescriptor) {
  EXPECT_EQ(User::name(), "TestKernel");
  EXPECT_EQ(User::description(), "Kernel of the user-API tests");
  EXPECT_EQ(User::license(), "Licence of the test kernel");
  EXPECT_EQ(User::version(), "01.02.03");
  EXPECT_EQ(User::defaultType(), "NoSuchType");
  EXPECT_EQ(User::uuid(), "0f1e2d3c-4b5a-4978-8695-a4b3c2d1e0f9");
  int error = 7;
  EXPECT_EQ(User::apiVersion(error), "0.1");
  EXPECT_EQ(error, 0);
  EXPECT_FALSE(kernelImplementation.valid);
  EXPECT_TRUE(kernelImplementation.handleMap.empty());
  // The accessors hand out the members themselves.
  EXPECT_EQ(&User::name(), &kernelImplementation.name);
}

TEST_F(KernelInformation, ConstructionEntersOneBannerProduct) {
  std::vector<Registrar::Product>& list = *Registrar::productList_;
  // Copied before the construction below, which appends to the very list that the reference names.
  const std::vector<Registrar::Product> saved = list;
  {
    User::KernelImplementation k("Name", "desc", "licence line", "v", "type", "uuid");
    EXPECT_EQ(k.apiVersion, "0.1");  // whatever the arguments
    EXPECT_EQ(k.locale, "");
    EXPECT_TRUE(k.supportedLocales.empty());
    EXPECT_TRUE(k.enumerators.empty());
    // ASSERT, because back() on an empty list is undefined.
    ASSERT_EQ(list.size(), saved.size() + 1);
    EXPECT_EQ(list.back().name, "Name");
    EXPECT_EQ(list.back().text, "licence line");
    EXPECT_EQ(list.back().order, 20);
  }
  // Writes through the reference and so removes the "Name" entry from the process-wide list, which
  // the fixture does not restore.
  list = saved;
  // The test program's own descriptor entered itself at load time.
  bool found = false;
  // Searches the whole list, because the position of an entry made at load time depends on the
  // order in which static objects of different source files are initialised.
  for (const Registrar::Product& p : list)
    found |= p.name == "TestKernel" && p.text == "Licence of the test kernel" && p.order == 20;
  EXPECT_TRUE(found);
}

TEST_F(KernelInformation, LocaleSelection) {
  // Starts without locales, so that "en" is first refused and then, once added, accepted.
  kernelImplementation.supportedLocales.clear();
  EXPECT_EQ(User::setLocale("en"), -92);
  EXPECT_EQ(kernelImplementation.locale, "");
  User::addLocale("en");
  EXPECT_EQ(User::setLocale("en"), 0);
  EXPECT_EQ(kernelImplementation.locale, "en");
  struct Case {
    const char* locale;
    int result;
  };
  User::addLocale("eng");
  User::addLocale("de");
  User::addLocale("de");  // duplicates are kept
  // Being in the list is not enough: "eng" was added above and is still refused, while the
  // two-letter "en" and "de" are accepted. "EN" shows that case counts.
  const Case cases[] = {{"EN", -92}, {"eng", -92}, {"e", -92}, {"", -92},
                        {"fr", -92}, {"de", 0},    {"en", 0}};
  for (const Case& c : cases) {
    // A marker that no case selects: after a refused call it must still be there, so a failure
    // leaves the earlier choice alone.
    kernelImplementation.locale = "xx";
    EXPECT_EQ(User::setLocale(c.locale), c.result) << c.locale;
    EXPECT_EQ(kernelImplementation.locale, c.result == 0 ? c.locale : "xx") << c.locale;
  }
  int error = 5;
  // The list keeps the order of addition and includes "eng", although it can not be selected.
  const std::vector<std::string> expected{"en", "eng", "de", "de"};
  EXPECT_EQ(User::supportedLocales(error), expected);
  EXPECT_EQ(error, 0);
}

TEST_F(KernelInformation, EnumeratorListAndLookup) {
  kernelImplementation.enumerators.clear();
  int error = 5;
  EXPECT_EQ(User::jsonListEnumerators(error), "{\"enumerators\":[]}");
  EXPECT_EQ(error, 0);

  const Enumerator a = enumeratorOf("MembraneType", "membrane kinds",
                                    {Option("flat", "flat sheet"), Option("hollow", "fibres")});
  const Enumerator b = enumeratorOf("Empty", "", {});
  User::addEnumerator(a);
  User::addEnumerator(b);
  // The expected text is put together from each enumerator's own json(), so this checks the
  // wrapper, the comma and the order; the escaping has its own test.
  EXPECT_EQ(User::jsonListEnumerators(error),
            "{\"enumerators\":[" + a.json() + "," + b.json() + "]}");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(User::listEnumerators(error).size(), 2u);

  // A copy is kept: the original may go away.
  {
    Enumerator temporary = enumeratorOf("MembraneType", "second of the name", {});
    User::addEnumerator(temporary);
  }
  error = 5;
  const Enumerator* found = User::enumerator("MembraneType", error);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(found->description(), "membrane kinds");  // the first of the name
  EXPECT_EQ(found->options_size(), 2u);
  // The pointer leads into the descriptor's vector. Adding an enumerator can move the elements, so
  // found is not used after the addition below.
  EXPECT_EQ(found, &kernelImplementation.enumerators[0]);

  // A failed lookup reports through the null pointer and -92 only and writes nothing to standard
  // error, unlike typeDescriptor, which prints a message.
  testing::internal::CaptureStderr();
  EXPECT_EQ(User::enumerator("membranetype", error), nullptr);
  EXPECT_EQ(error, -92);
  EXPECT_EQ(User::enumerator("", error), nullptr);
  EXPECT_EQ(error, -92);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

  // The empty name is no special case: it failed above because no entry had it, and it is found as
  // soon as one does.
  User::addEnumerator(enumeratorOf("", "nameless", {}));
  EXPECT_NE(User::enumerator("", error), nullptr);
  EXPECT_EQ(error, 0);
}

TEST_F(KernelInformation, EnumeratorListIsEscaped) {
  kernelImplementation.enumerators.clear();
  // A quote, a backslash and a line feed are spread over the names and descriptions of both the
  // enumerator and its option, so each of the four texts needs escaping.
  User::addEnumerator(enumeratorOf("Quote\"d", "back\\slash", {Option("a\"b", "line\nfeed")}));
  int error = 5;
  const Json::Value root = parse(User::jsonListEnumerators(error));
  ASSERT_EQ(root["enumerators"].size(), 1u);
  const Json::Value& e = root["enumerators"][0];
  EXPECT_EQ(e["name"].asString(), "Quote\"d");
  EXPECT_EQ(e["description"].asString(), "back\\slash");
  EXPECT_EQ(e["options"][0]["name"].asString(), "a\"b");
  EXPECT_EQ(e["options"][0]["description"].asString(), "line\nfeed");
}

TEST_F(KernelInformation, TypeListFollowsTheRegistry) {
  int error = 5;
  // May already hold types that other tests registered, hence the comparison with the registry
  // instead of a fixed count.
  const std::string before = User::jsonListTypes(error);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(parse(before)["types"].size(), NodeFactory::types().size());
  EXPECT_EQ(&User::listTypes(error), &NodeFactory::types());  // the registry's own list
  EXPECT_EQ(error, 0);
  if (NodeFactory::types().empty()) {
    EXPECT_EQ(before, "{\"types\":[]}");
  }

  if (!NodeFactory::registered("ListedA")) {
    NodeFactory::registerType<ListedNode>(
        "ListedA", "first listed type", "unit", true,
        {IntegerOption("stages", "number of stages", 2, 1, 10)},
        {StringOption("model", "flow model", "counter", "FlowModel")},
        {quantityOption("M.T", "temperature", 298.15, "K")}, "", 100, 80);
    NodeFactory::registerType<ListedNode>("ListedB", "second listed type", "option", false, {}, {},
                                          {}, "listed-icon");
  }
  const std::string after = User::jsonListTypes(error);
  EXPECT_EQ(error, 0);
  // A copy, not a reference: the parsed root is a temporary that is gone after this statement.
  const Json::Value types = parse(after)["types"];
  ASSERT_EQ(types.size(), NodeFactory::types().size());
  std::string expected = "{\"types\":[";
  // Only elements after the first get a comma in front, so two types give "a,b" and an empty
  // registry gives nothing between the brackets.
  for (std::size_t i = 0; i < NodeFactory::types().size(); ++i)
    expected += (i ? "," : "") + NodeFactory::types()[i].json();
  EXPECT_EQ(after, expected + "]}");  // the published layout, texts without special characters
  // Counting from the end relies on ListedA and ListedB being the last two registrations; a type
  // registered after them would shift both indexes.
  const Json::Value& a = types[types.size() - 2];
  EXPECT_EQ(a["name"].asString(), "ListedA");
  // The icon of ListedA comes from its third argument, "unit", and that of ListedB from its last,
  // "listed-icon", not from its third, "option". Both get ".svg" appended.
  EXPECT_EQ(a["icon"].asString(), "unit.svg");
  EXPECT_TRUE(a["instantiable"].asBool());
  EXPECT_EQ(a["integerOptions"][0]["max"].asInt(), 10);
  EXPECT_EQ(a["quantities"][0]["value"].asDouble(), 298.15);
  EXPECT_EQ(types[types.size() - 1]["icon"].asString(), "listed-icon.svg");
}

TEST_F(KernelInformation, TypeListIsEscaped) {
  if (!NodeFactory::registered("Quoted\"Type"))
    NodeFactory::registerType<ListedNode>("Quoted\"Type", "says \"hi\"\n", "unit", true,
                                          {IntegerOption("n\"", "d\\", 1, 0, 2)},
                                          {StringOption("s", "d", "v\",\"x\":\"y", "E")},
                                          {quantityOption("Q\"", "q", 1.0, "")}, "icon\"");
  int error = 5;
  const Json::Value types = parse(User::jsonListTypes(error))["types"];
  const Json::Value* quoted = nullptr;
  // Found by name, since its position depends on which tests ran before. The pointer stays valid
  // because types lives to the end of the test.
  for (const Json::Value& t : types)
    if (t["name"].asString() == "Quoted\"Type") quoted = &t;
  ASSERT_NE(quoted, nullptr);
  EXPECT_EQ((*quoted)["description"].asString(), "says \"hi\"\n");
  EXPECT_EQ((*quoted)["icon"].asString(), "icon\".svg");
  EXPECT_EQ((*quoted)["integerOptions"][0]["name"].asString(), "n\"");
  EXPECT_EQ((*quoted)["stringOptions"][0]["value"].asString(), "v\",\"x\":\"y");
  // Unescaped, the value v","x":"y would close its string early and add a member "x", making five
  // members instead of four.
  EXPECT_EQ((*quoted)["stringOptions"][0].size(), 4u);
  EXPECT_EQ((*quoted)["quantities"][0]["fulltag"].asString(), "Q\"");

  const Json::Value one = parse(User::jsonTypeDescriptor("Quoted\"Type", error));
  EXPECT_EQ(error, 0);
  EXPECT_EQ(one["name"].asString(), "Quoted\"Type");
}

TEST_F(KernelInformation, OneTypeDescriptor) {
  if (!NodeFactory::registered("ListedC"))
    NodeFactory::registerType<ListedNode>("ListedC", "third", "stream", true, {}, {}, {});
  int error = 5;
  const Orvan::Persistency::TypeDescriptor* d = User::typeDescriptor("ListedC", error);
  EXPECT_EQ(error, 0);
  ASSERT_NE(d, nullptr);
  // The same address comes from a temporary NodeFactory, so the descriptor belongs to the shared
  // registry and not to a factory object.
  EXPECT_EQ(d, &NodeFactory().typeDescriptor("ListedC"));
  error = 5;
  EXPECT_EQ(User::jsonTypeDescriptor("ListedC", error), d->json());
  EXPECT_EQ(error, 0);

  testing::internal::CaptureStderr();
  error = 5;
  // An unknown type is reported in three ways at once: a null pointer, -92 and a message on
  // standard error that names the type and the function.
  EXPECT_EQ(User::typeDescriptor("Unregistered", error), nullptr);
  EXPECT_EQ(error, -92);
  std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find("type Unregistered not found"), std::string::npos) << message;
  EXPECT_NE(message.find("Called from function: Orvan::User::typeDescriptor\n"), std::string::npos)
      << message;

  testing::internal::CaptureStderr();
  error = 5;
  // Even on failure the result is a valid JSON object, so a caller can parse it before looking at
  // the error code.
  EXPECT_EQ(User::jsonTypeDescriptor("Unregistered", error), "{}");
  EXPECT_EQ(error, -92);
  message = testing::internal::GetCapturedStderr();
  // One message, one trail.
  EXPECT_EQ(message.find("Error was thrown by function: "),
            message.rfind("Error was thrown by function: "));
  // Needed beside the check above: with no message at all, find and rfind would both return npos
  // and compare equal.
  EXPECT_NE(message.find("Error was thrown by function: "), std::string::npos);
}

TEST_F(KernelInformation, GlobalVerbosityTakesAnyLevel) {
  // Negative and very large levels are stored unchanged, with no clamping; TearDown puts the
  // earlier value back.
  for (int level : {-5, 0, 2, 1000}) {
    User::setVerbosityGlobal(level);
    EXPECT_EQ(verbosityGlobal, level);
  }
}
