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
    if (!e.file().empty()) throw;
    throw MbsError(e.what(), data->sourceName());
  }
}

// Steps 2 and 3 of reading: primitives and lists. Returns false for a record type.
bool readPlain(const std::shared_ptr<MbsIO>& data, std::int32_t address, const MbsType* t, MbsDynamic& out) {
  const std::int32_t payload = mbsAddress(address, 4);
  if (t == MbsTypes::BOOLEAN) {
    out = MbsDynamic(data->getBool(payload));
  } else if (t == MbsTypes::FLOAT) {
    out = MbsDynamic(data->getFloat(payload));
  } else if (t == MbsTypes::INTEGER) {
    out = MbsDynamic(data->getInt(payload));
  } else if (t == MbsTypes::STRING) {
    out = MbsDynamic(data->readString(payload));
  } else if (t == MbsTypes::LIST) {
    const std::int32_t block = data->getInt(payload);
    if (block == 0) {
      out = MbsDynamic();
      return true;
    }
    const MbsType* e = data->readTypecode(mbsAddress(block, 4));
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
    out = MbsDynamic(std::move(list));
  } else {
    return false;
  }
  return true;
}

}  // namespace

MbsDynamic MbsDynamicHelper::readDynamic(const std::shared_ptr<MbsIO>& data, std::int32_t address) {
  const MbsType* t = data->readTypecode(address);
  MbsDynamic out;
  if (readPlain(data, address, t, out)) return out;
  std::shared_ptr<MbsObject> view = makeView(data, t);
  view->setAddress(data->getInt(mbsAddress(address, 4)));
  return MbsDynamic(std::move(view));
}

MbsDynamic MbsDynamicHelper::readDynamicUsingPool(const std::shared_ptr<MbsIO>& data, std::int32_t address,
                                                  MbsObjectPool& pool) {
  const MbsType* t = data->readTypecode(address);
  MbsDynamic out;
  if (readPlain(data, address, t, out)) return out;
  auto it = pool.find(t);
  if (it == pool.end()) it = pool.emplace(t, makeView(data, t)).first;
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
  const MbsType* t = view.getMbsType();
  data.writeTypecode(address, t);
  data.writeInt(mbsAddress(address, 4), view.getAddress());
}

}  // namespace kettrin::io::mbs
