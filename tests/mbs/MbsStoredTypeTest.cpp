/*
 * Checks how the reader rebuilds types from the table stored in a file instead of relying on the
 * declared set. The helpers write such tables by hand, so names can be missing, repeated or used
 * before they appear, and the file is then opened with stored types on. The tests follow the
 * result from the rebuilt entries and their name lookup to views, and on to
 * reconfigureComposition, which moves the static field offsets of a declared type. The last test
 * checks tables whose counts or repeated texts do not fit the file.
 */
#include <gtest/gtest.h>

#include "MbsTestTypes.h"
#include "mbs/core/header/MbsFieldInfo.h"
#include "mbs/core/header/MbsTypeInfo.h"
#include "mbs/core/reflect/SubstituteField.h"
#include "mbs/core/reflect/SubstituteType.h"

using namespace mbstest;

namespace {

// Declared only here: moving its fields cannot disturb other tests.
#define TEST_MOVABLE_FIELDS(F) \
  F(Int, a, A)                 \
  F(Int, b, B)                 \
  F(Int, kept, Kept)
// The three integers start at offsets 0, 4 and 8. The offsets belong to the type, not to a view,
// so a change to them lasts beyond the reader that caused it.
class TestMovable : public MbsObject {
  KMBS_RECORD(TestMovable, MBS_MOVABLE, TEST_MOVABLE_FIELDS)
};

// Both names are plain text, so a test can name a type that the file does not define.
struct StoredField {
  std::string name, type;
  std::int32_t address;
};

// An empty vector differs from none: it writes a field list with count 0, while none writes no
// list at all.
struct StoredEntry {
  std::string name, parent;
  std::int32_t size;
  std::optional<std::vector<StoredField>> fields;  // none: fieldsPointer 0
};

// Writes a stored type table of the given entries and points the header at it.
void writeTable(MbsWriter& w, const std::shared_ptr<MbsWriter>& self, const std::vector<StoredEntry>& entries) {
  const auto n = static_cast<std::int32_t>(entries.size());
  // The table is a count followed by one four-byte pointer per type, so three types take 16 bytes.
  // The type records themselves are allocated separately.
  const std::int32_t table = w.allocate(4 + 4 * n);
  w.writeInt(table, n);
  MbsTypeInfo info(self);
  MbsFieldInfo field(self);
  for (std::int32_t i = 0; i < n; ++i) {
    const StoredEntry& e = entries[static_cast<std::size_t>(i)];
    // One view serves all entries; each call moves it to a fresh record, whose address is then put
    // into the table.
    info.allocateNew();
    w.writeInt(table + 4 + 4 * i, info.getAddress());
    info.setName(e.name);
    info.setParent(e.parent);
    info.setSize(e.size);
    if (!e.fields) continue;
    const auto m = static_cast<std::int32_t>(e.fields->size());
    // Field records lie inline after their count, 12 bytes each, so the field view is stepped
    // along them with setAddress instead of allocating.
    const std::int32_t list = w.allocate(4 + 12 * m);
    w.writeInt(list, m);
    for (std::int32_t j = 0; j < m; ++j) {
      field.setAddress(list + 4 + 12 * j);
      field.setName((*e.fields)[static_cast<std::size_t>(j)].name);
      field.setType((*e.fields)[static_cast<std::size_t>(j)].type);
      field.setFieldAddress((*e.fields)[static_cast<std::size_t>(j)].address);
    }
    info.setFieldsPointer(list);
  }
  // The reader finds the table through the header, so without this the file would count as having
  // no type information.
  w.header().setTypeTablePointer(table);
}

// The optional body writes its records before the table, into the same file, and the file is
// opened with eager strings and stored types on.
std::shared_ptr<MbsReader> openStored(const std::vector<StoredEntry>& entries,
                                      const std::function<void(const std::shared_ptr<MbsWriter>&)>& body = {}) {
  auto w = newWriter();
  if (body) body(w);
  writeTable(*w, w, entries);
  return open(w->toBytes(), true, true);
}

// Gives null for an entry that is not a rebuilt type, such as a primitive; an index past the table
// throws.
const SubstituteType* substitute(const MbsReader& r, std::size_t code) {
  return dynamic_cast<const SubstituteType*>(r.getTypeTable().at(code));
}

}  // namespace

TEST(MbsStoredTypes, TheWritersOwnTableRebuildsEveryType) {
  auto w = newWriter();
  TestSample s(w);
  s.allocateNew();
  s.setCount(31);
  auto& circles = s.createPoints(2);
  (void)circles;
  w->writeTypeTable();
  w->setRoot(s);
  auto r = open(w->toBytes(), true, true);
  const auto& table = r->getTypeTable();
  ASSERT_EQ(table.size(), testSet()->getTypes().size());
  // The first six entries are compared by pointer, as primitives must not be rebuilt. From index 6
  // on each entry must be a substitute with the declared name and size.
  for (std::size_t i = 0; i < 6; ++i)
    EXPECT_EQ(table[i], testSet()->getTypes()[i]) << "primitives are the descriptors themselves";
  for (std::size_t i = 6; i < table.size(); ++i) {
    const auto* t = substitute(*r, i);
    ASSERT_TRUE(t) << i;
    EXPECT_EQ(t->getName(), testSet()->getTypes()[i]->getName());
    EXPECT_EQ(t->getSize(), testSet()->getTypes()[i]->getSize());
  }
  const auto* ring = substitute(*r, 12);
  ASSERT_TRUE(ring->getParent());
  EXPECT_EQ(ring->getParent(), substitute(*r, 11)) << "parents resolve against the stored table";
  EXPECT_EQ(substitute(*r, 11)->getParent(), substitute(*r, 10));
  const auto* circle = substitute(*r, 11);
  ASSERT_EQ(circle->getFields().size(), 2u);
  EXPECT_EQ(circle->getFields()[0]->getType(), substitute(*r, 9)) << "embedded point";
  EXPECT_EQ(circle->getFields()[1]->getType(), MbsTypes::FLOAT);
  // The embedded point takes 8 bytes, two four-byte floats, so the float after it lies at offset
  // 8.
  EXPECT_EQ(circle->getFields()[1]->getAddress(), 8);
  ASSERT_NE(r->getSubTypeMap(), nullptr);
  EXPECT_EQ(r->getSubTypeMap()->at("TestCircle"), circle);

  // A record of a stored type cannot be made a view of; a record list is still read through
  // the declared element view.
  EXPECT_EQ(errorOf([&] { r->getRoot(); }), "Can't create an instance of type TestSample");
  // The view is built from the declared class directly, which avoids creating an instance from the
  // stored type, the step that fails for the root.
  TestSample v(r);
  v.setAddress(s.getAddress());
  EXPECT_EQ(v.getCount(), 31);
  EXPECT_EQ(v.getPoints().length(), 2);
  EXPECT_EQ(v.getPoints().getType(), substitute(*r, 9));
  EXPECT_EQ(v.getPoints().elementSize, 8);
}

TEST(MbsStoredTypes, NamesResolveOnlyAgainstTheStoredTable) {
  auto r = openStored({
      {"float", "", 99, std::vector<StoredField>{{"junk", "integer", 3}}},  // 0: the FLOAT descriptor itself
      {"Child", "Later", 20, std::vector<StoredField>{{"x", "float", 16}, {"y", "integer", 18}, {"z", "Nowhere", 19}}},
      {"Orphan", "Missing", 4, std::nullopt},            // 2: no field list
      {"Prim", "float", 1, std::vector<StoredField>{}},  // 3: parent names a primitive
      {"Later", "", 16, std::nullopt},                   // 4: named before it exists
      {"Twin", "", 1, std::nullopt},                     // 5
      {"Twin", "", 2, std::nullopt},                     // 6: the later twin wins the name
      {"User", "Twin", 3, std::nullopt},
  });
  const auto& table = r->getTypeTable();
  ASSERT_EQ(table.size(), 8u);
  EXPECT_EQ(table[0], MbsTypes::FLOAT);
  EXPECT_EQ(MbsTypes::FLOAT->getSize(), 4) << "the stored size is dropped";

  // Its parent stands three entries further on, so parents can be resolved only once all entries
  // exist. "float" resolves because entry 0 lists it; a field whose type is not listed stays in
  // place with a null type and its stored offset.
  const auto* child = substitute(*r, 1);
  ASSERT_TRUE(child);
  EXPECT_EQ(child->getParent(), substitute(*r, 4));
  EXPECT_EQ(child->getSize(), 20) << "stored, not summed";
  ASSERT_EQ(child->getFields().size(), 3u);
  EXPECT_EQ(child->getFields()[0]->getType(), MbsTypes::FLOAT);
  EXPECT_EQ(child->getFields()[1]->getType(), nullptr) << "\"integer\" is not in this file's table";
  EXPECT_EQ(child->getFields()[2]->getType(), nullptr);
  EXPECT_EQ(child->getFields()[1]->getAddress(), 18);

  const auto* orphan = substitute(*r, 2);
  EXPECT_EQ(orphan->getParent(), nullptr);
  EXPECT_TRUE(orphan->getFields().empty());
  EXPECT_EQ(orphan->getSize(), 4);
  EXPECT_EQ(substitute(*r, 3)->getParent(), nullptr) << "a primitive parent is no parent";

  EXPECT_NE(table[5], table[6]);
  // Name lookup and parent resolution must agree on which of two equal names counts, while both
  // entries keep their own index in the table.
  EXPECT_EQ(r->getSubTypeMap()->at("Twin"), table[6]);
  EXPECT_EQ(substitute(*r, 7)->getParent(), table[6]);
  EXPECT_EQ(errorOf([&] { table[1]->createInstance(r); }), "Can't create an instance of type Child");

  // A field made on its own keeps the type as a name and has no resolved type.
  SubstituteField f("x", "integer", 4);
  EXPECT_EQ(f.toString(), "MbsField [name=x, typeName=integer, address=4]");
  EXPECT_EQ(f.getType(), nullptr);
}

TEST(MbsStoredTypes, ReconfiguringMovesTheDeclaredFieldsForEveryView) {
  TestMovable::initializeType();
  ASSERT_EQ(TestMovable::b->getAddress(), 4);
  auto r = openStored({{"TestMovable", "", 12,
                        std::vector<StoredField>{{"b", "integer", 8}, {"a", "integer", 0}, {"a", "integer", 4}}}},
                      [&](const std::shared_ptr<MbsWriter>& w) {
                        // This record is written with the declared offsets, before the
                        // reconfiguration moves them.
                        TestMovable m(w);
                        m.allocateNew();
                        m.setA(1);
                        m.setB(2);
                        m.setKept(3);
                      });
  // The stored fields are matched by name and applied in order: b goes from 4 to 8, and a is set
  // to 0 and then to 4. kept is not in the list and stays at 8, so it now shares that offset with
  // b.
  r->reconfigureComposition(*TestMovable::descriptor());
  EXPECT_EQ(TestMovable::b->getAddress(), 8);
  EXPECT_EQ(TestMovable::a->getAddress(), 4) << "the later of two stored fields of one name";
  EXPECT_EQ(TestMovable::kept->getAddress(), 8) << "a field the stored type lacks keeps its offset";
  EXPECT_EQ(TestMovable::descriptor()->getSize(), 12);

  // Every view, over any source, now reads the moved offsets.
  auto w = newWriter();
  TestMovable m(w);
  m.allocateNew();
  // Raw writes at +4 and +8 avoid the moved setters, so the values show which offsets the getters
  // use: a finds 40 and b finds 80.
  w->writeInt(m.getAddress() + 4, 40);
  w->writeInt(m.getAddress() + 8, 80);
  auto plain = open(w->toBytes());
  auto v = std::make_shared<TestMovable>(plain);
  v->setAddress(m.getAddress());
  EXPECT_EQ(v->getA(), 40);
  EXPECT_EQ(v->getB(), 80);

  // A reader without stored types, or a type the file does not name, changes nothing.
  plain->reconfigureComposition(*TestMovable::descriptor());
  r->reconfigureComposition(*TestPoint::descriptor());
  EXPECT_EQ(TestPoint::y->getAddress(), 4);
  EXPECT_EQ(TestMovable::b->getAddress(), 8);
}

TEST(MbsStoredTypes, TablesThatDoNotFitTheFileAreRefused) {
  auto w = newWriter();
  writeTable(*w, w, {{"A", "", 4, std::vector<StoredField>{{"x", "integer", 0}}}});
  const Bytes b = w->toBytes();
  // The header word at 8 leads to the table, the word after its count to the first type record,
  // and the word at +8 in that record to the field list. The patches below hit the two counts.
  const std::int32_t table = intAt(b, 8);
  const std::int32_t entry = intAt(b, table + 4);
  const std::int32_t fields = intAt(b, entry + 8);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  // With 4 bytes per type pointer and 12 per field, 1 << 28 types would need 1 GiB and 1 << 26
  // fields 768 MiB, far more than this small file holds.
  for (const Case& c : std::vector<Case>{{"negative type count", patched(b, table, -1)},
                                         {"type count past the end", patched(b, table, 1 << 28)},
                                         {"negative field count", patched(b, fields, -2)},
                                         {"field count past the end", patched(b, fields, 1 << 26)}}) {
    const std::string e = errorOf([&] { open(c.bytes, true, true, "typed.mbs"); });
    EXPECT_NE(e.find("typed.mbs"), std::string::npos) << c.what << ": " << e;
  }
  // The unpatched file loads, so the counts alone caused the refusals.
  EXPECT_NO_THROW(open(b, true, true));

  // Every entry naming one long text: the copies would outgrow the file many times over.
  auto shared = newWriter();
  writeTable(*shared, shared, {{std::string(1000, 'n'), std::string(1000, 'p'), 4, std::nullopt}});
  const std::int32_t entries = 300;
  Bytes many = shared->toBytes();
  // Follows the header to the table and takes its single pointer, which the new table will repeat
  // 300 times.
  const std::int32_t oneEntry = intAt(many, intAt(many, 8) + 4);
  const auto newTable = static_cast<std::int32_t>(many.size());
  // The larger table goes at the end, so no existing address shifts. It adds 1204 bytes, while
  // copying two 1000-character names for each of 300 entries would take 600000.
  many.resize(many.size() + 4 + 4 * entries);
  many = patched(many, newTable, entries);
  for (std::int32_t i = 0; i < entries; ++i) many = patched(many, newTable + 4 + 4 * i, oneEntry);
  // The header is switched to the new table; the old one stays in the bytes but is no longer
  // pointed to.
  many = patched(many, 8, newTable);
  const std::string e = errorOf([&] { open(many, true, true, "shared.mbs"); });
  EXPECT_NE(e.find("shared.mbs"), std::string::npos) << e;
  EXPECT_NE(e.find("repeats more"), std::string::npos) << e;
}
