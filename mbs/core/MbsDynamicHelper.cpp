/*
 * Turns stored 8-byte dynamic values into MbsDynamic and back. Both readers take the typecode
 * first and hand primitives and lists to readPlain; they differ only for records, where
 * readThrough makes a fresh view and readDynamicUsingPool moves a shared one. Writing picks the
 * typecode from the kind the variant holds. A record is stored as its address alone, so that
 * address must belong to the source being written.
 */
#include "mbs/core/MbsDynamicHelper.h"

#include "mbs/core/MbsBoolList.h"
#include "mbs/core/MbsDynamicList.h"
#include "mbs/core/MbsError.h"
#include "mbs/core/MbsFloatList.h"
#include "mbs/core/MbsIntList.h"
#include "mbs/core/MbsList.h"
#include "mbs/core/MbsStringList.h"
#include "mbs/core/MbsTypes.h"

namespace kettrin::io::mbs {

namespace {

// A new view of type t; a type that cannot make one fails with its own text, naming the file.
std::shared_ptr<MbsObject> makeView(const std::shared_ptr<MbsIO>& data, const MbsType* t) {
  try {
    return t->createInstance(data);
  } catch (const MbsError& e) {
    // An error that already names its file passes on unchanged; otherwise the text is kept and the
    // source's name is added.
    if (!e.file().empty()) throw;
    throw MbsError(e.what(), data->sourceName());
  }
}

// Steps 2 and 3 of reading apply to the primitives and lists; anything else is a record type.
bool isPlain(const MbsType* t) {
  return t == MbsTypes::BOOLEAN || t == MbsTypes::FLOAT || t == MbsTypes::INTEGER || t == MbsTypes::STRING ||
         t == MbsTypes::LIST;
}

// The value of a primitive or list typecode t (isPlain), built in place in the result.
MbsDynamic readPlain(const std::shared_ptr<MbsIO>& data, std::int32_t address, const MbsType* t) {
  // The payload follows the 4-byte typecode, so a value at 100 has its payload at 104.
  const std::int32_t payload = mbsAddress(address, 4);
  if (t == MbsTypes::BOOLEAN) return MbsDynamic(data->getBool(payload));
  if (t == MbsTypes::FLOAT) return MbsDynamic(data->getFloat(payload));
  if (t == MbsTypes::INTEGER) return MbsDynamic(data->getInt(payload));
  if (t == MbsTypes::STRING) return MbsDynamic(data->getString(payload));
  const std::int32_t block = data->getInt(payload);
  // Address 0 comes back as none, not as a list of length 0, so callers must expect none where a
  // list field is empty.
  if (block == 0) return MbsDynamic();
  // A block starts with its length, so the element typecode lies 4 bytes in. It is read ahead of
  // setAddress because it decides which list class to build.
  const MbsType* e = data->getTypecode(mbsAddress(block, 4));
  std::shared_ptr<MbsListBase> list;
  if (e == MbsTypes::BOOLEAN)
    list = std::make_shared<MbsBoolList>(data);
  else if (e == MbsTypes::FLOAT)
    list = std::make_shared<MbsFloatList>(data);
  else if (e == MbsTypes::INTEGER)
    list = std::make_shared<MbsIntList>(data);
  else if (e == MbsTypes::STRING)
    list = std::make_shared<MbsStringList>(data);
  else if (e == MbsTypes::DYNAMIC)
    list = std::make_shared<MbsDynamicList>(data);
  else
    list = std::make_shared<MbsList>(data, e, makeView(data, e));
  list->setAddress(block);
  return MbsDynamic(std::move(list));
}

}  // namespace

MbsDynamic MbsDynamicHelper::readThrough(const std::shared_ptr<MbsIO>& data, std::int32_t address) {
  const MbsType* t = data->getTypecode(address);
  if (isPlain(t)) return readPlain(data, address, t);
  std::shared_ptr<MbsObject> view = makeView(data, t);
  // The payload holds the record's address, not its bytes.
  view->setAddress(data->getInt(mbsAddress(address, 4)));
  return MbsDynamic(std::move(view));
}

MbsDynamic MbsDynamicHelper::readDynamicUsingPool(const std::shared_ptr<MbsIO>& data, std::int32_t address,
                                                  MbsObjectPool& pool) {
  const MbsType* t = data->getTypecode(address);
  if (isPlain(t)) return readPlain(data, address, t);
  auto it = pool.find(t);
  if (it == pool.end()) it = pool.emplace(t, makeView(data, t)).first;
  // Moving the pooled view also moves each value returned earlier for this type: after reading
  // records at 200 and then 300, both values show 300. Read what is needed before the next call.
  it->second->setAddress(data->getInt(mbsAddress(address, 4)));
  return MbsDynamic(it->second);
}

void MbsDynamicHelper::writeDynamic(MbsIO& data, std::int32_t address, const MbsDynamic& value) {
  const std::int32_t payload = mbsAddress(address, 4);
  const auto& v = value.storage();
  if (auto* b = std::get_if<bool>(&v)) {
    data.writeTypecode(address, MbsTypes::BOOLEAN);
    data.writeBool(payload, *b);
  } else if (auto* f = std::get_if<double>(&v)) {
    data.writeTypecode(address, MbsTypes::FLOAT);
    data.writeFloat(payload, *f);
  } else if (auto* i = std::get_if<std::int32_t>(&v)) {
    data.writeTypecode(address, MbsTypes::INTEGER);
    data.writeInt(payload, *i);
  } else if (auto* s = std::get_if<std::string_view>(&v)) {
    data.writeTypecode(address, MbsTypes::STRING);
    data.writeString(payload, *s);
  } else if (auto* l = std::get_if<std::shared_ptr<MbsListBase>>(&v)) {
    writeDynamic(data, address, static_cast<const MbsObject&>(**l));
  } else if (auto* r = std::get_if<std::shared_ptr<MbsObject>>(&v)) {
    writeDynamic(data, address, **r);
  } else {
    data.writeTypecode(address, MbsTypes::LIST);
    data.writeInt(payload, 0);
  }
}

void MbsDynamicHelper::writeDynamic(MbsIO& data, std::int32_t address, const MbsObject& view) {
  // The type is fetched before either write, so a view whose getMbsType throws leaves the stored
  // value untouched.
  const MbsType* t = view.getMbsType();
  data.writeTypecode(address, t);
  data.writeInt(mbsAddress(address, 4), view.getAddress());
}

}  // namespace kettrin::io::mbs
