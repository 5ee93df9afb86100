/*
 * Checks a recorder that is given variables to watch, takes a snapshot of their values at each
 * store(), and prints the rows either moment by moment or as a table with one line per variable.
 * Variables are marked by a path from a model, where a colon leads to a child model and a dot to a
 * variable. Marks must be complete before the first row is stored, and clear() opens them again. A
 * mark lives no longer than the model holding its variable, while stored rows outlive both.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "TestModel.h"
#include "orvan/core/Recorder.h"
#include "orvan/core/testing/FakeComponentList.h"

using Orvan::Persistency::Defaults;

namespace {

std::string listing(const Recorder& r) {
  std::ostringstream out;
  out << r;
  return out.str();
}

std::string table(const Recorder& r) {
  std::ostringstream out;
  r.printCsv(out);
  return out.str();
}

// A flowsheet FS with a stream S1 whose total phase is the child Tphase.
struct Sheet {
  // Owns the whole tree. s1 and tphase point into it and dangle once fs is reset.
  std::unique_ptr<TestModel> fs;
  TestModel* s1;
  TestModel* tphase;
  Sheet() {
    // Comes first because addChild() below asks for the type by its name.
    registerTestModel();
    fs = std::make_unique<TestModel>(Defaults("FS"), 0, nullptr, nullptr, nullptr);
    s1 = dynamic_cast<TestModel*>(fs->addChild("TestModel", Defaults("S1")));
    tphase = dynamic_cast<TestModel*>(s1->addChild("TestModel", Defaults("Tphase")));
  }
};

TEST(Recorder, WorkedExampleListingAndTable) {
  Sheet s;
  Recorder r("N");
  r.markVariable(*s.fs, "S1.T");
  r.markVariable(*s.fs, "S1.P");
  r.store(0);
  // The first row already holds 300 and 100000. Changing the model now may affect only rows stored
  // later, which shows that store() keeps values and not references.
  s.s1->T = Value(310.0, "K");
  s.s1->P = Value(2e5, "Pa");
  r.store(1);
  EXPECT_EQ(listing(r),
            "********* Recorder N\n"
            "********* Recorded values @ moment = 0\n"
            "S1.T = 300\n"
            "S1.P = 100000\n"
            "********* Recorded values @ moment = 1\n"
            "S1.T = 310\n"
            "S1.P = 200000\n");
  EXPECT_EQ(table(r),
            "Variable name; 0; 1\n"
            "S1.T; 300; 310\n"
            "S1.P; 100000; 200000\n");
}

TEST(Recorder, WithoutMarksOrWithoutRows) {
  Recorder r("empty");
  EXPECT_EQ(r.name(), "empty");
  // A row without marks still records its moment, and a moment need not be a whole number.
  r.store(3);
  r.store(4.5);
  EXPECT_EQ(listing(r),
            "********* Recorder empty\n"
            "********* Recorded values @ moment = 3\n"
            "********* Recorded values @ moment = 4.5\n");
  EXPECT_EQ(table(r), "Variable name; 3; 4.5\n");
  Sheet s;
  Recorder q("q");
  q.markVariable(*s.fs, "T");
  EXPECT_EQ(listing(q), "********* Recorder q\n");
  EXPECT_EQ(table(q), "Variable name\nT\n");
}

TEST(Recorder, MarkStreamMarksTemperaturePressureFlowAndFractions) {
  FakeComponentList list({"CO2", "methane"});
  Sheet s;
  Recorder r("R");
  r.markStream(*s.fs, "S1");
  r.store(0);
  // Temperature, pressure and flow, plus one fraction for each of the two components: 3 + 2 = 5.
  EXPECT_EQ(r.marks(), 5u);
  EXPECT_EQ(table(r),
            "Variable name; 0\n"
            "S1.T; 300\n"
            "S1.P; 100000\n"
            "S1:Tphase.ndot; 1\n"
            "S1:Tphase.x[0]; 0\n"
            "S1:Tphase.x[1]; 0\n");
}

TEST(Recorder, PathThatDoesNotResolveMarksNothing) {
  Sheet s;
  Recorder r("R");
  // errorOf() gives the text "no error" when nothing was thrown, so any other text means that the
  // path was refused.
  EXPECT_NE(errorOf([&] { r.markStream(*s.fs, "S2"); }), "no error");
  EXPECT_EQ(r.marks(), 0u);
  r.markVariable(*s.fs, "S1.T");
  EXPECT_NE(errorOf([&] { r.markStream(*s.fs, "S1:Tphase"); }).find("non-existant tag"),
            std::string::npos);
  // S1:Tphase has T and P, not a Tphase child: the first two marks stay.
  EXPECT_EQ(r.marks(), 3u);
}

TEST(Recorder, ClearDropsRowsAndRecordingGoesOn) {
  Sheet s;
  Recorder r("R");
  r.markVariable(*s.fs, "T");
  r.store(0);
  r.clear();
  EXPECT_EQ(listing(r), "********* Recorder R\n");
  // Only the rows are gone; the mark stays, so the next store() fills the same variable.
  EXPECT_EQ(r.marks(), 1u);
  r.store(7);
  EXPECT_EQ(table(r), "Variable name; 7\nT; 300\n");
}

TEST(Recorder, MarksAfterRowsAreRefused) {
  Sheet s;
  Recorder r("R");
  r.markVariable(*s.fs, "T");
  r.store(0);
  // A variable added now would have no value for the row at moment 0, so the table would have a
  // gap. After clear() there are no rows and marking works again.
  EXPECT_NE(errorOf([&] { r.markVariable(*s.fs, "P"); }).find("rows already stored"),
            std::string::npos);
  EXPECT_EQ(r.marks(), 1u);
  r.clear();
  r.markVariable(*s.fs, "P");
  EXPECT_EQ(r.marks(), 2u);
}

TEST(Recorder, MarksGoWithTheModelThatHoldsThem) {
  Sheet s;
  Recorder r("R");
  r.markVariable(*s.fs, "T");
  r.markVariable(*s.fs, "S1:Tphase.ndot");
  r.store(1);
  TestModel other = makeModel("other");  // an unrelated model going away changes nothing
  { TestModel gone = makeModel("gone"); }
  EXPECT_EQ(r.marks(), 2u);
  s.fs.reset();  // destroys FS, S1 and Tphase
  // One mark belonged to FS and the other to its grandchild Tphase, so both levels must report
  // their end to the recorder.
  EXPECT_EQ(r.marks(), 0u);
  // Rows stay and print their moments; storing reads no freed variable.
  r.store(2);
  EXPECT_EQ(listing(r),
            "********* Recorder R\n"
            "********* Recorded values @ moment = 1\n"
            "********* Recorded values @ moment = 2\n");
}

TEST(Recorder, GlobalRecordersExist) {
  EXPECT_EQ(recorderSequential.name(), "Sequential iterations");
  EXPECT_EQ(recorderSimultaneous.name(), "Simultaneous iterations");
}

}  // namespace
