// Any byte string handed to the data reader ends in values or in the reader's own MbsError:
// every other exception, crash, leak or hang is a finding. The input is read in each reader mode
// and walked from its root through every list and record, within a step budget.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "MbsFuzzTypes.h"

using namespace mbsfuzz;

namespace {

struct Walker {
  int budget = 20000;
  std::size_t sink = 0;

  bool spend() { return --budget >= 0; }

  void text(std::string_view s) { sink += s.size() + (s.empty() ? 0 : static_cast<unsigned char>(s.back())); }

  void value(const MbsDynamic& v, int depth) {
    if (!spend() || depth > 12) return;
    if (v.isString())
      text(v.asString());
    else if (v.isList())
      list(*v.asList(), depth + 1);
    else if (v.isRecord())
      record(*v.asRecord(), depth + 1);
  }

  void list(MbsListBase& l, int depth) {
    const std::int32_t n = l.length();
    for (std::int32_t i = 0; i < n && spend(); ++i) {
      if (auto* b = dynamic_cast<MbsBoolList*>(&l))
        sink += b->readBool();
      else if (auto* f = dynamic_cast<MbsFloatList*>(&l))
        sink += f->readFloat() > 0;
      else if (auto* in = dynamic_cast<MbsIntList*>(&l))
        sink += static_cast<std::uint32_t>(in->readInt());
      else if (auto* s = dynamic_cast<MbsStringList*>(&l))
        text(s->readString());
      else if (auto* d = dynamic_cast<MbsDynamicList*>(&l))
        value(d->readObject(), depth);
      else if (auto* r = dynamic_cast<MbsList*>(&l))
        record(r->getNextObject(), depth);
    }
  }

  void record(MbsObject& o, int depth) {
    if (!spend() || depth > 12) return;
    if (auto* s = dynamic_cast<FuzzSample*>(&o)) {
      sink += s->getFlag() + static_cast<std::uint32_t>(s->getCount()) + (s->getRatio() > 0);
      text(s->getLabel());
      value(s->getExtra(), depth);
      list(s->getPoints(), depth);
      list(s->getCircles(), depth);
      list(s->getNumbers(), depth);
      list(s->getValues(), depth);
      record(s->getOrigin(), depth);
    } else if (auto* c = dynamic_cast<FuzzCircle*>(&o)) {
      sink += static_cast<std::uint32_t>(c->getKind()) + (c->getRadius() > 0);
      record(c->getPosition(), depth);
      list(c->getChildren(), depth);
    } else if (auto* sh = dynamic_cast<FuzzShape*>(&o)) {
      sink += static_cast<std::uint32_t>(sh->getKind());
    } else if (auto* p = dynamic_cast<FuzzPoint*>(&o)) {
      sink += (p->getX() > p->getY());
    } else if (auto* h = dynamic_cast<MbsHeader*>(&o)) {
      sink += static_cast<std::uint32_t>(h->getVersion()) + static_cast<std::uint32_t>(h->getStringTablePointer());
      value(h->getRoot(), depth);
    } else if (auto* t = dynamic_cast<MbsTypeInfo*>(&o)) {
      text(t->getName());
      text(t->getParent());
    } else if (auto* fi = dynamic_cast<MbsFieldInfo*>(&o)) {
      text(fi->getName());
      text(fi->getType());
    }
  }
};

// Puts the declared offsets of a type's own fields back when it goes.
struct DeclaredOffsets {
  ComposedType* type;
  std::vector<std::int32_t> offsets;
  explicit DeclaredOffsets(ComposedType* t) : type(t) {
    for (const auto& f : t->getFields()) offsets.push_back(f->getAddress());
  }
  ~DeclaredOffsets() {
    for (std::size_t i = 0; i < offsets.size(); ++i) type->getFields()[i]->setAddress(offsets[i]);
  }
};

void readAll(const std::shared_ptr<const MbsReader::Bytes>& bytes, bool stored, bool eager) {
  auto reader = MbsReader::create(fuzzSet(), stored, eager);
  (void)reader->canRead(bytes.get());
  try {
    reader->readData(bytes, "fuzz.mbs");
    Walker w;
    w.value(reader->getRoot(), 0);
    MbsObjectPool pool;
    (void)MbsDynamicHelper::readDynamicUsingPool(reader, 16, pool);
    if (stored) {
      // A type of this run's own, so that moving its fields leaves the shared ones alone.
      ComposedType local("FuzzSample");
      local.createField("count", MbsTypes::INTEGER);
      local.createField("label", MbsTypes::STRING);
      reader->reconfigureComposition(local);
      // A sample at the root's address, its fields at the offsets the file gives them, whatever
      // they are, walked and then put back (the root itself is of a stored type, with no view).
      DeclaredOffsets declared(FuzzSample::descriptor());
      reader->reconfigureComposition(*FuzzSample::descriptor());
      FuzzSample sample(reader);
      sample.setAddress(reader->readInt(20));
      Walker moved;
      moved.record(sample, 0);
    }
  } catch (const MbsError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto bytes = std::make_shared<const MbsReader::Bytes>(data, data + size);
  readAll(bytes, false, true);
  readAll(bytes, false, false);
  readAll(bytes, true, true);
  return 0;
}
