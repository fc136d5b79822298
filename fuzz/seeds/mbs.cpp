// Writes the seed corpus of the data reader's fuzz target into the folder it is given:
// files of every field kind and list kind, with and without stored type information.
#include <filesystem>
#include <fstream>
#include <string>

#include "../MbsFuzzTypes.h"
#include "tools/mbswriter/MbsWriter.h"

namespace seedwriters::mbs {

using namespace mbsfuzz;

namespace {

void save(const std::filesystem::path& dir, const std::string& name, const MbsWriter::Bytes& bytes) {
  std::ofstream out(dir / name, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Builds one object graph that fills the sample's fields and sets it as root, but leaves out the
// type table and the final bytes. The caller can therefore still add the table, and each call
// gives a fresh writer.
std::shared_ptr<MbsWriter> sampleWriter() {
  auto w = MbsWriter::create(fuzzSet());
  FuzzSample s(w);
  s.allocateNew();
  s.setFlag(true);
  s.setCount(7);
  s.setRatio(0.5);
  s.setLabel("sample");
  s.getOrigin().setX(1);
  auto& pts = s.createPoints(2);
  pts.getNextObject().setX(2);
  pts.getNextObject().setY(3);
  auto& circles = s.createCircles(1);
  FuzzCircle& c = circles.getNextObject();
  c.setRadius(4);
  c.createChildren(1).getNextObject().setKind(5);
  auto& nums = s.createNumbers(3);
  for (int i = 0; i < 3; ++i) nums.writeInt(i * 100);
  // The six slots are filled by five writeObject calls and, last, the string list.
  auto& values = s.createValues(6);
  values.writeObject(MbsDynamic(true));
  values.writeObject(MbsDynamic(std::int32_t{-1}));
  values.writeObject(MbsDynamic(2.25));
  values.writeObject(MbsDynamic("text"));
  FuzzPoint p(w);
  p.allocateNew();
  values.writeObject(p);
  MbsStringList strings(w);
  strings.allocateNew(2);
  strings.writeString("a");
  strings.writeString("");
  // A list goes in by address: the cursor stands at the sixth slot after the five writes before
  // it.
  w->writeListValue(values.elementAddress, &strings);
  FuzzCircle extra(w);
  extra.allocateNew();
  s.setExtra(extra);
  w->setRoot(s);
  return w;
}

}  // namespace

// Makes four files, creating the folder first if it is missing.
int writeCorpus(const std::string& folder) {
  const std::filesystem::path dir(folder);
  std::filesystem::create_directories(dir);

  save(dir, "sample.mbs", sampleWriter()->toBytes());
  {
    // The same content as the first file; the table has to be added before toBytes to be part of
    // the output.
    auto w = sampleWriter();
    w->writeTypeTable();
    save(dir, "sample-typed.mbs", w->toBytes());
  }
  {
    auto w = MbsWriter::create(fuzzSet());
    MbsDynamicList root(w);
    // Four slots: the three lists from the loop, then one default-constructed value.
    root.allocateNew(4);
    MbsBoolList bools(w);
    bools.allocateNew(2);
    bools.writeBool(true);
    MbsFloatList floats(w);
    floats.allocateNew(1);
    floats.writeFloat(1.5);
    auto circles = FuzzCircle::new_FuzzCircle_list(w);
    circles->allocateNew(2);
    // The casts give the three different list types one common pointer type, which the braced list
    // needs.
    for (const MbsListBase* l : {static_cast<const MbsListBase*>(&bools), static_cast<const MbsListBase*>(&floats),
                                 static_cast<const MbsListBase*>(circles.get())}) {
      w->writeListValue(root.elementAddress, l);
      // writeListValue takes an address and leaves the cursor alone, so it is moved by hand, 8
      // bytes a slot. After three lists it is 24 bytes on, where writeObject puts the last value.
      root.elementAddress += 8;
    }
    root.writeObject(MbsDynamic());
    w->setRootList(&root);
    save(dir, "lists.mbs", w->toBytes());
  }
  {
    auto w = MbsWriter::create(fuzzSet());
    // Here the root is a bare integer, neither an object nor a list.
    w->setRoot(MbsDynamic(std::int32_t{1}));
    save(dir, "int.mbs", w->toBytes());
  }
  return 0;
}

}  // namespace seedwriters::mbs
