/*
 * Builds small MBS files in memory with the writer, opens them whole or with chosen words altered,
 * and checks the values or error texts the reader gives back. The patched header words are the
 * version at 0, the type hash at 4, the type-table pointer at 8 and the string-table pointer at
 * 12. A record's address in the writer is also its address in the written bytes, so a view over
 * the reader is moved there with setAddress and then read. The lifetime tests give one reader
 * several byte sources and check which bytes its views still use.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>

#include "MbsTestTypes.h"

using namespace mbstest;

namespace {

// A valid file with `tail` appended after everything the writer laid out.
Bytes fileWithTail(const Bytes& tail) {
  // A writer with no records still lays out a loadable file. Bytes after the last laid-out part do
  // not disturb loading, so a test can put raw bytes at an address it can work out from the file
  // size.
  Bytes b = newWriter()->toBytes();
  b.insert(b.end(), tail.begin(), tail.end());
  return b;
}

}  // namespace

TEST(MbsReaderValues, BigEndianReadsAndBytesOutsideTheFileReadAsZero) {
  const Bytes b = fileWithTail({0x3F, 0x80, 0x00, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xFE, 0x12, 0x34});
  auto r = open(b);
  const auto n = static_cast<std::int32_t>(b.size());
  // The 11 appended bytes end the file: a float at tail, one bool byte at tail + 4, the four bytes
  // of -2 at tail + 5 and the pair 12 34 at n - 2.
  const std::int32_t tail = n - 11;

  struct IntCase {
    const char* what;
    std::int32_t address;
    std::int32_t expected;
  };
  // A read that straddles an edge of the file takes the bytes that exist and fills the others with
  // zero. At n - 2 the bytes are 12 34 00 00, giving 0x12340000; at -1 the missing byte is the
  // highest one, so bytes 0..2 fill the lower 24 bits.
  for (const IntCase& c : std::vector<IntCase>{
           {"float bits as an integer", tail, 0x3F800000},
           {"negative number", tail + 5, -2},
           {"last two bytes 12 34", n - 2, 0x12340000},
           {"entirely past the end", n, 0},
           {"far past the end", 0x7FFFFFF0, 0},
           {"address -1 wraps onto bytes 0..2", -1, 0x00000000 | (b[0] << 16) | (b[1] << 8) | b[2]},
           {"version at 0", 0, 1},
       })
    EXPECT_EQ(r->readInt(c.address), c.expected) << c.what;

  // The same four bytes that read as the integer 0x3F800000 are the single-precision form of 1.0,
  // so the float read must decode the bits and not convert the integer.
  EXPECT_EQ(r->readFloat(tail), 1.0);
  EXPECT_TRUE(r->readBool(tail + 4)) << "0x02 is true";
  // The bool read looks at one byte: tail + 2 holds 00, although a nonzero byte follows two places
  // later.
  EXPECT_FALSE(r->readBool(tail + 2));
  EXPECT_FALSE(r->readBool(n)) << "past the end";
  EXPECT_FALSE(r->readBool(-1));
  EXPECT_EQ(r->readFloat(n + 100), 0.0);
}

TEST(MbsReaderValues, FloatsWidenExactlyFromSinglePrecision) {
  auto w = newWriter();
  TestPoint p(w);
  p.allocateNew();
  p.setX(0.1);
  p.setY(-1e30);
  w->setRoot(p);
  auto r = open(w->toBytes());
  auto root = r->getRoot().as<TestPoint>();
  ASSERT_TRUE(root);
  // The setter takes a double but the file stores four bytes, so 0.1 comes back as 0.1f widened to
  // double, which is not equal to the double 0.1. Comparing with the plain literal would fail.
  EXPECT_EQ(root->getX(), static_cast<double>(0.1f));
  EXPECT_EQ(root->getY(), static_cast<double>(-1e30f));
}

TEST(MbsReaderHeader, VersionIsCheckedBeforeTheHashAndErrorsNameTheFile) {
  const Bytes good = newWriter()->toBytes();
  struct Case {
    const char* what;
    Bytes bytes;
    const char* error;
  };
  // The first case breaks both header words, and the version error must be the one reported, which
  // fixes the order of the checks. An empty file has no version to match and fails in the same way
  // as version 0.
  const std::vector<Case> cases = {
      {"version 2 and a wrong hash", patched(patched(good, 0, 2), 4, 7), "Can't read mbs. Wrong version."},
      {"version 0", patched(good, 0, 0), "Can't read mbs. Wrong version."},
      {"empty file", Bytes{}, "Can't read mbs. Wrong version."},
      {"version 1 and another hash", patched(good, 4, 0x12345678), "Can't read mbs. Wrong typedef info."},
  };
  for (const Case& c : cases) {
    // A new reader for each case keeps a failed load from affecting the next one. The error is
    // caught by hand because both its text and its file() are compared; the text here does not
    // contain the name.
    auto r = MbsReader::create(testSet(), false, true);
    try {
      r->readData(c.bytes, "assets/data/game.mbs");
      ADD_FAILURE() << c.what << ": nothing thrown";
    } catch (const MbsError& e) {
      EXPECT_STREQ(e.what(), c.error) << c.what;
      EXPECT_EQ(e.file(), "assets/data/game.mbs") << c.what;
    }
  }
}

// A file cut short keeps a header that passes, but its string table (written last) is gone: the
// file is refused, naming it, instead of its records reading as zeros.
TEST(MbsReaderHeader, AFileCutShortIsRefusedNamingTheFile) {
  auto w = newWriter();
  TestPoint p(w);
  p.allocateNew();
  p.setX(2);
  w->setRoot(p);
  w->addString("kept");
  const Bytes whole = w->toBytes();
  // The word at 12 points to the string table, which begins with its four-byte count. A cut at
  // table removes the count entirely, and a cut at table + 3 leaves three of its four bytes.
  const std::int32_t table = intAt(whole, 12);
  // Cut in the header's root, at the table, or inside the table's count.
  for (std::size_t size : {std::size_t{24}, static_cast<std::size_t>(table), static_cast<std::size_t>(table) + 3}) {
    SCOPED_TRACE(size);
    // Each size must be a real cut; with a size equal to the whole file the load would rightly
    // succeed.
    ASSERT_LT(size, whole.size());
    auto r = MbsReader::create(testSet(), false, false);
    try {
      r->readData(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)), "assets/data/game.mbs");
      ADD_FAILURE() << "accepted";
    } catch (const MbsError& e) {
      EXPECT_EQ(e.file(), "assets/data/game.mbs");
      EXPECT_NE(std::string(e.what()).find("assets/data/game.mbs"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("cut short"), std::string::npos) << e.what();
    }
  }
  // The uncut bytes load through the same settings, so the refusals above come from the cut alone.
  auto r = MbsReader::create(testSet(), false, false);
  r->readData(whole, "assets/data/game.mbs");
  EXPECT_EQ(r->getRoot().as<TestPoint>()->getX(), 2);
}

TEST(MbsReaderHeader, StoredTypeTableIsNotConsultedWhenTheModeIsOff) {
  // None of these values is a usable table address: 0 means no table, -5 lies before the file and
  // 0x7FFFFFFF far past it. With stored types off the reader must load anyway, take its types from
  // testSet() and leave the subtype map null.
  for (std::int32_t pointer : {0, -5, 0x7FFFFFFF}) {
    auto w = newWriter();
    w->setRoot(std::int32_t{42});
    auto r = open(patched(w->toBytes(), 8, pointer));
    EXPECT_EQ(r->getRoot().asInt(), 42) << pointer;
    EXPECT_EQ(r->getTypeTable().size(), testSet()->getTypes().size());
    EXPECT_EQ(r->getSubTypeMap(), nullptr);
  }
}

TEST(MbsReaderStrings, EagerAndLazyTablesGiveTheSameTextsInPlace) {
  auto w = newWriter();
  TestSample s(w);
  s.allocateNew();
  s.setLabel("héllo");
  s.setNote("héllo");  // the same entry
  w->setRoot(s);
  TestSample other(w);
  other.allocateNew();
  other.setLabel("");
  other.setNote("second");
  // The bytes are held through a shared pointer, so the reader uses this very buffer and the test
  // can compare text pointers with its bounds.
  const auto bytes = std::make_shared<const Bytes>(w->toBytes());

  for (bool eager : {true, false}) {
    // create takes the stored-types flag before the eager flag, while the open helper takes eager
    // first and stored second. Swapping them compiles without complaint, as both are bool.
    auto r = MbsReader::create(testSet(), false, eager);
    r->readData(bytes, "s.mbs");
    TestSample v(r);
    // A view over a reader has no record until it is moved to one; the address the writer gave the
    // record is valid in the file as well.
    v.setAddress(s.getAddress());
    EXPECT_EQ(v.getLabel(), "héllo");
    EXPECT_EQ(v.getNote(), v.getLabel());
    // Comparing data() checks identity, not just equal characters: both fields hold the index of
    // one entry and must yield the same pointer.
    EXPECT_EQ(v.getLabel().data(), v.getNote().data()) << "one entry, one text";
    // The text is a view of the file's own bytes, not a copy.
    const auto* p = reinterpret_cast<const std::uint8_t*>(v.getLabel().data());
    EXPECT_TRUE(p >= bytes->data() && p < bytes->data() + bytes->size());
    v.setAddress(other.getAddress());
    EXPECT_EQ(v.getLabel(), "") << "an empty entry reads as the empty string";
    EXPECT_EQ(v.getNote(), "second");
  }
}

TEST(MbsReaderStrings, BrokenEntryFailsAtLoadWhenEagerAndOnlyOnItsReadWhenLazy) {
  auto w = newWriter();
  TestSample s(w);
  s.allocateNew();
  s.setLabel("good");
  s.setNote("bad");
  w->setRoot(s);
  Bytes b = w->toBytes();
  const std::int32_t table = intAt(b, 12);
  // The table is a count followed by one address per entry, so table + 4 leads to "good" and table
  // + 8 to "bad". Each entry starts with its length, which is why patching the word at second
  // changes the length of "bad".
  const std::int32_t second = intAt(b, table + 8);

  struct Case {
    const char* what;
    Bytes bytes;
  };
  const std::vector<Case> broken = {
      {"length runs past the end", patched(b, second, 1000)},
      {"negative length", patched(b, second, -1)},
      {"entry address past the end", patched(b, table + 8, static_cast<std::int32_t>(b.size()) + 10)},
      {"entry address negative", patched(b, table + 8, -4)},
  };
  for (const Case& c : broken) {
    // Eager mode decodes the entries while loading, so open itself throws. The message counts
    // entries from zero, making "bad" string 1.
    const std::string eager = errorOf([&] { open(c.bytes, true, false, "data/x.mbs"); });
    EXPECT_NE(eager.find("data/x.mbs"), std::string::npos) << c.what << ": " << eager;
    EXPECT_NE(eager.find("string 1"), std::string::npos) << c.what << ": " << eager;

    // Lazy mode loads the same bytes without complaint. The sound label still reads, and the
    // error, still naming the file, comes when the broken note is asked for.
    auto lazy = open(c.bytes, false, false, "data/x.mbs");
    TestSample v(lazy);
    v.setAddress(s.getAddress());
    EXPECT_EQ(v.getLabel(), "good") << c.what;
    EXPECT_NE(errorOf([&] { v.getNote(); }).find("data/x.mbs"), std::string::npos) << c.what;
  }
}

TEST(MbsReaderStrings, CountsAndIndicesOutsideTheTableAreRefused) {
  auto w = newWriter();
  TestSample s(w);
  s.allocateNew();
  s.setLabel("only");
  w->setRoot(s);
  const Bytes b = w->toBytes();
  const std::int32_t table = intAt(b, 12);

  // The count is checked at load in both modes, since even a lazy reader needs the table's bounds.
  // At four bytes per address, 1 << 30 entries need 1 << 32 bytes, which wraps to 0 in 32 bits, so
  // the check must not multiply in 32-bit arithmetic. A count equal to the file size asks for four
  // times the file.
  for (std::int32_t count : {-1, 1 << 30, static_cast<std::int32_t>(b.size())}) {
    for (bool eager : {true, false}) {
      const std::string e = errorOf([&] { open(patched(b, table, count), eager, false, "c.mbs"); });
      EXPECT_NE(e.find("c.mbs"), std::string::npos) << count << " " << e;
      EXPECT_NE(e.find("string table"), std::string::npos) << e;
    }
  }
  // A string-table pointer past the end is a file cut short, not a file without strings.
  const std::string past = errorOf([&] { open(patched(b, 12, static_cast<std::int32_t>(b.size()) + 100), true, false, "c.mbs"); });
  EXPECT_NE(past.find("c.mbs"), std::string::npos) << past;
  EXPECT_NE(past.find("cut short"), std::string::npos) << past;
  // The label field stores an index into the string table. With one entry, 0 is the valid index, 1
  // is the first one past the end and -1 tests the lower bound; the refusal comes at the read, not
  // at the load.
  for (std::int32_t index : {1, -1, 0}) {
    auto r2 = open(patched(b, s.getAddress() + TestSample::label->getAddress(), index), false);
    TestSample v2(r2);
    v2.setAddress(s.getAddress());
    if (index == 0) {
      EXPECT_EQ(v2.getLabel(), "only");
    } else {
      EXPECT_NE(errorOf([&] { v2.getLabel(); }).find("outside its string table"), std::string::npos) << index;
    }
  }
}

TEST(MbsReaderCanRead, MessagesAndTheLastFailingCheckWins) {
  const Bytes good = newWriter()->toBytes();
  const Bytes withTypes = [] {
    auto w = newWriter();
    w->writeTypeTable();
    return w->toBytes();
  }();
  struct Case {
    const char* what;
    Bytes bytes;
    bool stored;
    std::optional<std::string> expected;
  };
  // Unlike readData, canRead returns its message instead of throwing, and a later failure replaces
  // an earlier one. With version -7 and a wrong hash it reports the type table, where readData
  // would report the version. The eight-byte case has a matching version and hash, so the missing
  // rest of the header is what remains to report.
  const std::vector<Case> cases = {
      {"valid", good, false, std::nullopt},
      {"valid with type information", withTypes, true, std::nullopt},
      {"10 zero bytes", Bytes(10, 0), false, "Mismatched typetable"},
      {"short but version and hash right", Bytes(good.begin(), good.begin() + 8), false, "Missing header"},
      {"version 3", patched(good, 0, 3), false, "Mismatched version -- 3"},
      {"version -7 and a wrong hash", patched(patched(good, 0, -7), 4, 1), false, "Mismatched typetable"},
      {"stored mode without a table", good, true, "Missing required type information"},
  };
  for (const Case& c : cases) {
    auto r = MbsReader::create(testSet(), c.stored, true);
    EXPECT_EQ(r->canRead(&c.bytes), c.expected) << c.what;
  }
  auto r = MbsReader::create(testSet(), false, true);
  // A null pointer gives a missing header, unlike the ten zero bytes above, whose hash is read and
  // found wrong.
  EXPECT_EQ(r->canRead(nullptr), std::optional<std::string>("Missing header"));
}

TEST(MbsReaderCanRead, LeavesTheReaderWithoutABuffer) {
  auto w = newWriter();
  w->setRoot(std::int32_t{5});
  auto r = open(w->toBytes());
  EXPECT_EQ(r->readInt(0), 1);
  const Bytes other = newWriter()->toBytes();
  // Even a successful check leaves the reader empty: address 0 read as version 1 before it and
  // reads as 0 after it. A caller must load with readData again before reading on.
  EXPECT_EQ(r->canRead(&other), std::nullopt);
  EXPECT_EQ(r->readInt(0), 0);
  EXPECT_FALSE(r->readBool(0));
}

TEST(MbsReaderCanRead, FileChecksReadOnlyTheHeader) {
  const std::string dir = ::testing::TempDir();
  const std::string full = dir + "/mbs_canread_full.mbs";
  const std::string shortFile = dir + "/mbs_canread_short.mbs";
  {
    Bytes b = newWriter()->toBytes();
    // Each stream is a temporary that is closed at the end of its statement, so the bytes are on
    // disk before the reader opens the files.
    std::ofstream(full, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    // Six bytes hold the full version but only two of the four hash bytes, so the version passes
    // and the hash does not.
    std::ofstream(shortFile, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), 6);
  }
  auto r = MbsReader::create(testSet(), false, true);
  EXPECT_EQ(r->canReadFile(full), std::nullopt);
  EXPECT_EQ(r->canReadFile(shortFile), std::optional<std::string>("Mismatched typetable"));
  EXPECT_EQ(r->canReadFile(dir + "/mbs_no_such_file.mbs"),
            std::optional<std::string>("Can't open " + dir + "/mbs_no_such_file.mbs"));
  std::remove(full.c_str());
  std::remove(shortFile.c_str());
}

TEST(MbsReaderWrites, EveryWriteMemberThrowsAndChangesNothing) {
  auto w = newWriter();
  TestSample s(w);
  s.allocateNew();
  s.setCount(9);
  w->setRoot(s);
  // Reader and test share this buffer, so a write that slipped through would show up in the
  // comparison after the loop.
  const auto bytes = std::make_shared<const Bytes>(w->toBytes());
  auto r = MbsReader::create(testSet(), false, true);
  r->readData(bytes);
  TestSample v(r);
  v.setAddress(s.getAddress());
  TestPoint p(r);

  // The expected texts differ by where a call is refused: raw writes and field setters, record
  // allocation, list creation, and a dynamic value whose type must be known before it can be
  // written.
  const std::string write = "Can't write on an MBS reader";
  const std::string alloc = "Can't allocate on an MBS reader";
  const std::string listAlloc = "Can't allocate new objects when reading";
  const std::string noType = "Must override getMbsType in MbsObject subclasses";
  struct Case {
    const char* what;
    std::function<void()> call;
    std::string error;
  };
  MbsIntList ints(r);
  // The write at -100 must give the same error as the one at 0, so the refusal does not depend on
  // the address. The list view in writeDynamic fails on its missing type instead of reaching the
  // write refusal.
  const std::vector<Case> cases = {
      {"writeInt", [&] { r->writeInt(0, 1); }, write},
      {"writeInt outside", [&] { r->writeInt(-100, 0); }, write},
      {"writeBool", [&] { r->writeBool(0, true); }, write},
      {"writeFloat", [&] { r->writeFloat(3, 1.5); }, write},
      {"writeString", [&] { r->writeString(0, "x"); }, write},
      {"writeTypecode", [&] { r->writeTypecode(0, MbsTypes::INTEGER); }, write},
      {"allocate", [&] { r->allocate(0); }, alloc},
      {"setter", [&] { v.setCount(1); }, write},
      {"dynamic setter", [&] { v.setExtra(MbsDynamic(true)); }, write},
      {"record allocateNew", [&] { p.allocateNew(); }, alloc},
      {"create of a list field", [&] { v.createPoints(2); }, listAlloc},
      {"typed list write", [&] { ints.writeInt(3); }, write},
      {"writeDynamic of a list view",
       [&] { MbsDynamicHelper::writeDynamic(*r, 0, std::shared_ptr<MbsListBase>(std::make_shared<MbsIntList>(r))); },
       noType},
      {"writeDynamic of none", [&] { MbsDynamicHelper::writeDynamic(*r, 0, MbsDynamic()); }, write},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << c.what;
  // Writing the file out again from the untouched writer gives the reference bytes.
  EXPECT_EQ(*bytes, w->toBytes());
  EXPECT_EQ(v.getCount(), 9);
  EXPECT_TRUE(r->isReader());
  EXPECT_FALSE(r->isWriter());
}

TEST(MbsReaderRoot, EachCallMakesANewViewAtTheSameAddress) {
  auto w = newWriter();
  TestPoint p(w);
  p.allocateNew();
  // The second allocation moves the view to a new record, so the root is not the first record in
  // the file and a reader that assumed that would fail.
  p.allocateNew();
  w->setRoot(p);
  auto r = open(w->toBytes());
  auto a = r->getRoot().as<TestPoint>();
  auto b = r->getRoot().as<TestPoint>();
  ASSERT_TRUE(a && b);
  EXPECT_NE(a.get(), b.get());
  EXPECT_EQ(a->getAddress(), p.getAddress());
  EXPECT_EQ(b->getAddress(), p.getAddress());
}

TEST(MbsReaderLifetime, ViewsKeepTheFileAliveAfterTheirReaderIsDropped) {
  auto w = newWriter();
  MbsStringList strings(w);
  strings.allocateNew(2);
  strings.writeString("kept");
  strings.writeString("alive");
  w->setRootList(&strings);
  std::shared_ptr<MbsListBase> list;
  {
    auto r = open(w->toBytes());
    // The reader and the bytes it was opened from leave scope after this line; the list alone must
    // keep alive what its strings are read from.
    list = r->getRoot().asList();
  }
  auto* s = dynamic_cast<MbsStringList*>(list.get());
  ASSERT_TRUE(s);
  ASSERT_EQ(s->length(), 2);
  // Each read moves the list on by one element, so the order of these two calls matters.
  EXPECT_EQ(s->readString(), "kept");
  EXPECT_EQ(s->readString(), "alive");
}

// A view keeps reading the bytes it was moved over when its reader takes another file, or checks
// a header in between; moved again, it reads the reader's file of the moment.
TEST(MbsReaderLifetime, ViewsMovedBeforeTheReaderTakesOtherBytesStayOnTheirOwn) {
  auto fileWithCount = [](std::int32_t count) {
    auto w = newWriter();
    TestSample s(w);
    s.allocateNew();
    s.setCount(count);
    w->setRoot(s);
    return std::make_pair(w->toBytes(), s.getAddress());
  };
  const auto [first, at] = fileWithCount(1);
  const auto [second, same] = fileWithCount(2);
  // Both files must hold the record at one address, so that a changed count can come only from the
  // change of bytes.
  ASSERT_EQ(at, same);

  auto r = MbsReader::create(testSet(), false, true);
  r->readData(std::make_shared<const Bytes>(first), "first.mbs");
  TestSample v(r);
  v.setAddress(at);
  ASSERT_EQ(v.getCount(), 1);

  r->readData(std::make_shared<const Bytes>(second), "second.mbs");
  EXPECT_EQ(v.getCount(), 1) << "the first file's bytes are kept for the view";
  // Moving the view to the address it already has is not a no-op: it also picks up the reader's
  // present buffer, so the count goes from 1 to 2.
  v.setAddress(at);
  EXPECT_EQ(v.getCount(), 2);

  // The first 24 bytes are enough for the header check to pass. The check drops the reader's
  // buffer, but the view holds on to the second file until it is moved again.
  const Bytes header(second.begin(), second.begin() + 24);
  ASSERT_EQ(r->canRead(&header), std::nullopt);
  EXPECT_EQ(v.getCount(), 2);
  v.setAddress(at);
  EXPECT_EQ(v.getCount(), 0) << "a reader without a buffer reads zeros";
}

// A reader given a mapped file holds the mapping: views read it after the caller let go of it and
// the file was removed; a reader given no file at all fails as one given an empty file.
TEST(MbsReaderLifetime, AMappedFileStaysWithTheReader) {
  auto w = newWriter();
  TestSample s(w);
  s.allocateNew();
  s.setCount(7);
  w->setRoot(s);
  const Bytes bytes = w->toBytes();
  const std::string path = ::testing::TempDir() + "mapped-" + std::to_string(::getpid()) + ".mbs";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  auto mapped = platform::FileBytes::open(path);
  // Without this the test could pass on a copy in memory and say nothing about mappings.
  ASSERT_TRUE(mapped && mapped->isMapped());
  auto r = MbsReader::create(testSet(), false, true);
  // The pointer is moved in, so the test keeps no share of the mapping. The file name is then
  // removed before the first field is read.
  r->readData(std::move(mapped), "mapped.mbs");
  std::remove(path.c_str());
  TestSample v(r);
  v.setAddress(s.getAddress());
  EXPECT_EQ(v.getCount(), 7);

  // Null and zero-length input must both end in the ordinary version error.
  for (auto none : {std::shared_ptr<const platform::FileBytes>(),
                    std::make_shared<const platform::FileBytes>(Bytes{})}) {
    auto empty = MbsReader::create(testSet(), false, true);
    EXPECT_EQ(errorOf([&] { empty->readData(none, "none.mbs"); }), "Can't read mbs. Wrong version.");
  }
}

// Field getters, string lists and dynamic values all read a string through the entry's one
// decoded text, in either mode; a lazy entry that fails to decode keeps failing and does not
// spoil the entries around it.
TEST(MbsReaderStrings, EveryWayToAStringSharesTheEntrysOneText) {
  auto w = newWriter();
  TestSample s(w);
  s.allocateNew();
  s.setLabel("shared");
  s.setNote("broken");
  s.setExtra(MbsDynamic("shared"));
  auto& values = s.createValues(1);
  values.writeObject(MbsDynamic("shared"));
  w->setRoot(s);
  Bytes b = w->toBytes();
  const std::int32_t table = intAt(b, 12);
  const std::int32_t broken = intAt(b, table + 8);
  // The patch further down relies on "broken" being entry 1. "shared" was added first and takes
  // entry 0, which the label, the dynamic field and the list element all use.
  ASSERT_EQ(intAt(b, s.getAddress() + TestSample::note->getAddress()), 1) << "the second entry";

  for (bool eager : {true, false}) {
    SCOPED_TRACE(eager ? "eager" : "lazy");
    auto r = open(b, eager);
    TestSample v(r);
    v.setAddress(s.getAddress());
    const std::string_view first = v.getLabel();
    EXPECT_EQ(first, "shared");
    // Each route must return the very pointer the label gave: the raw read at the field's address,
    // the dynamic field and the dynamic list element.
    EXPECT_EQ(r->readString(s.getAddress() + TestSample::label->getAddress()).data(), first.data());
    EXPECT_EQ(v.getExtra().asString().data(), first.data());
    EXPECT_EQ(v.getValues().readObject().asString().data(), first.data());
    EXPECT_EQ(v.getNote(), "broken");
  }

  auto lazy = open(patched(b, broken, 1 << 20), false, false, "s.mbs");
  TestSample v(lazy);
  v.setAddress(s.getAddress());
  // The second attempt checks that a failed decode is not remembered as a finished text.
  for (int attempt = 0; attempt < 2; ++attempt)
    EXPECT_NE(errorOf([&] { v.getNote(); }).find("string 1"), std::string::npos) << "attempt " << attempt;
  EXPECT_EQ(v.getLabel(), "shared");
}

// A reader whose tables are gone (a header check in between, or a load that failed) refuses
// strings and typecodes instead of answering from tables it no longer has.
TEST(MbsReaderStrings, AReaderWithoutTablesRefusesStringsAndTypecodes) {
  auto w = newWriter();
  TestSample s(w);
  s.allocateNew();
  s.setLabel("label");
  s.setNote("note");
  s.setExtra(MbsDynamic(std::int32_t{3}));
  w->setRoot(s);
  const Bytes b = w->toBytes();
  const std::int32_t label = s.getAddress() + TestSample::label->getAddress();
  const std::int32_t extra = s.getAddress() + TestSample::extra->getAddress();

  auto checked = open(b);
  // These reads succeed first, so the refusals at the end are due to the lost tables and not to
  // wrong addresses.
  ASSERT_EQ(checked->getString(label), "label");
  ASSERT_EQ(checked->getTypecode(extra), MbsTypes::INTEGER);
  ASSERT_EQ(checked->canRead(&b), std::nullopt);

  // Eager loading stops at the broken second entry.
  const Bytes broken = patched(b, intAt(b, intAt(b, 12) + 8), 1 << 20);
  // This reader has never loaded successfully; its one load throws partway through the strings and
  // must not leave half-filled tables behind.
  auto failed = MbsReader::create(testSet(), false, true);
  EXPECT_NE(errorOf([&] { failed->readData(broken, "f.mbs"); }).find("string 1"), std::string::npos);

  // Both readers must behave alike, although one lost its tables after a good load and the other
  // never completed one.
  for (const auto& r : {checked, failed}) {
    EXPECT_NE(errorOf([&] { r->getString(label); }).find("outside its string table"), std::string::npos);
    EXPECT_NE(errorOf([&] { r->getTypecode(extra); }).find("names no type"), std::string::npos);
  }
}
