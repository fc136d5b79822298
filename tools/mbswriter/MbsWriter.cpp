/*
 * Builds an MBS file in memory as one growing byte buffer addressed by offset. Record views call
 * back into the writer to allocate space and to store big-endian values; a string field stores
 * only an index into a separate list of texts. The constructor lays down the header first, callers
 * then add records, a root and perhaps a type table, and toBytes appends the texts to a copy.
 * Reads work on the unfinished buffer too, so a view can read back what it wrote.
 */
#include "tools/mbswriter/MbsWriter.h"

#include <bit>

#include "mbs/core/ComposedType.h"
#include "mbs/core/MbsError.h"
#include "mbs/core/MbsListBase.h"
#include "mbs/core/MbsTypes.h"
#include "mbs/core/header/MbsFieldInfo.h"
#include "mbs/core/header/MbsTypeInfo.h"

namespace kettrin::io::mbs {

namespace {

// An aliasing pointer with no owner. The header view is a member of the writer, so an owning
// pointer would keep the writer alive for good, and shared_from_this can't be used yet during
// construction.
std::shared_ptr<MbsIO> unowned(MbsIO* io) { return std::shared_ptr<MbsIO>(std::shared_ptr<MbsIO>(), io); }

// Most significant byte first: 298 is stored as 00 00 01 2A.
void putInt(std::uint8_t* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace

// Writers must live in a shared_ptr, because writeTypeTable calls shared_from_this.
std::shared_ptr<MbsWriter> MbsWriter::create(std::shared_ptr<const MbsTypedefSet> typedefSet) {
  return std::make_shared<MbsWriter>(Token{}, std::move(typedefSet));
}

MbsWriter::MbsWriter(Token, std::shared_ptr<const MbsTypedefSet> typedefSet)
    : typedefSet_(std::move(typedefSet)), header_(unowned(this)) {
  // Has to be the first allocation: the buffer is still empty, so the header lands at address 0.
  header_.allocateNew();
  header_.setVersion(1);
  header_.setTypeTableHash(typedefSet_->getHash());
  // Gives the file a valid root, a list value without a block, until setRoot replaces it. The
  // typedef set must contain LIST, or construction throws.
  writeListValue(rootAddress(), nullptr);
}

std::int32_t MbsWriter::rootAddress() const { return MbsHeader::root->getAddress(); }

// The sum is formed in size_t, so a large address can't overflow past the check. Use the pointer
// at once: the next allocate may move the buffer.
std::uint8_t* MbsWriter::at(std::int32_t address, std::int32_t length) {
  if (address < 0 || static_cast<std::size_t>(address) + static_cast<std::size_t>(length) > bytes_.size())
    throw MbsError("Write of " + std::to_string(length) + " bytes at address " + std::to_string(address) +
                   " is outside the allocated file of " + std::to_string(bytes_.size()) + " bytes");
  return bytes_.data() + address;
}

void MbsWriter::setRoot(const MbsDynamic& value) { header_.setRoot(value); }
void MbsWriter::setRoot(const MbsObject& view) { header_.setRoot(view); }

void MbsWriter::writeListValue(std::int32_t address, const MbsListBase* list) {
  writeTypecode(address, MbsTypes::LIST);
  writeInt(mbsAddress(address, 4), list ? list->getAddress() : 0);
}

// Equal texts share one entry. An index is the position in strings_, so entries must never be
// removed or reordered. The deque keeps existing strings in place as it grows, which keeps views
// from readString valid.
std::int32_t MbsWriter::addString(std::string_view text) {
  auto it = stringIndex_.find(text);
  if (it != stringIndex_.end()) return it->second;
  const auto index = static_cast<std::int32_t>(strings_.size());
  strings_.emplace_back(text);
  stringIndex_.emplace(strings_.back(), index);
  return index;
}

std::int32_t MbsWriter::writeTypeTable() { return writeTypeTable(typedefSet_->getTypes()); }

std::int32_t MbsWriter::writeTypeTable(const std::vector<const MbsType*>& types) {
  const auto self = shared_from_this();
  const auto count = static_cast<std::int32_t>(types.size());
  // A count followed by one record address per type: 3 types take 16 bytes, and the address for
  // type i sits at table + 4 + 4 * i.
  const std::int32_t table = allocate(4 + 4 * count);
  writeInt(table, count);
  MbsTypeInfo info(self);
  MbsFieldInfo field(self);
  for (std::int32_t i = 0; i < count; ++i) {
    const MbsType* t = types[static_cast<std::size_t>(i)];
    // The same view is moved to a fresh record for each type; the earlier records stay in the
    // buffer.
    info.allocateNew();
    writeInt(table + 4 + 4 * i, info.getAddress());
    info.setName(t->getName());
    info.setSize(t->getSize());
    const auto* composed = dynamic_cast<const ComposedType*>(t);
    info.setParent(composed && composed->getParent() ? std::string_view(composed->getParent()->getName()) : "");
    info.setFieldsPointer(0);
    if (!composed) continue;
    const auto& fields = composed->getFields();
    const auto n = static_cast<std::int32_t>(fields.size());
    // Field records lie back to back after their count, so they are allocated as one block and the
    // view is set to each in turn, not given new space.
    const std::int32_t list = allocate(4 + n * MbsFieldInfo::descriptor()->getSize());
    writeInt(list, n);
    for (std::int32_t j = 0; j < n; ++j) {
      const MbsField& f = *fields[static_cast<std::size_t>(j)];
      field.setAddress(list + 4 + j * MbsFieldInfo::descriptor()->getSize());
      field.setName(f.getName());
      field.setType(f.getType() ? std::string_view(f.getType()->getName()) : "");
      field.setFieldAddress(f.getAddress());
    }
    info.setFieldsPointer(list);
  }
  // Set last, so the header never points at a half-written table if a type or allocation throws.
  header_.setTypeTablePointer(table);
  return table;
}

// Works on a copy, so writing can go on afterwards. The table is a count, one address per text,
// then each text as length and bytes. With 100 bytes written and the texts "ab" and "c", the table
// starts at 100, "ab" at 112 and "c" at 118, and the file ends at 123.
MbsWriter::Bytes MbsWriter::toBytes() const {
  Bytes out = bytes_;
  const auto table = static_cast<std::int32_t>(out.size());
  const auto count = static_cast<std::int32_t>(strings_.size());
  out.resize(out.size() + 4 + 4 * strings_.size());
  putInt(out.data() + table, count);
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string& s = strings_[static_cast<std::size_t>(i)];
    const auto address = static_cast<std::int32_t>(out.size());
    putInt(out.data() + table + 4 + 4 * i, address);
    out.resize(out.size() + 4 + s.size());
    putInt(out.data() + address, static_cast<std::int32_t>(s.size()));
    std::copy(s.begin(), s.end(), out.begin() + address + 4);
  }
  // Patched in the copy only, since the table's place depends on how much has been written.
  putInt(out.data() + MbsHeader::stringTablePointer->getAddress(), table);
  return out;
}

bool MbsWriter::readBool(std::int32_t address) {
  return address >= 0 && static_cast<std::size_t>(address) < bytes_.size() &&
         bytes_[static_cast<std::size_t>(address)] != 0;
}

// Bytes past the end count as 0, whereas a write there throws.
std::int32_t MbsWriter::readInt(std::int32_t address) {
  std::uint32_t v = 0;
  for (std::uint32_t i = 0; i < 4; ++i) {
    const std::uint32_t pos = static_cast<std::uint32_t>(address) + i;
    v = v << 8 | (pos < bytes_.size() ? bytes_[pos] : 0u);
  }
  return static_cast<std::int32_t>(v);
}

double MbsWriter::readFloat(std::int32_t address) {
  return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(readInt(address))));
}

// Looks the index up in the writer's own list, because the file's string table doesn't exist
// before toBytes.
std::string_view MbsWriter::readString(std::int32_t address) {
  const std::int32_t index = readInt(address);
  if (index < 0 || static_cast<std::size_t>(index) >= strings_.size())
    throw MbsError("No string " + std::to_string(index) + " in the writer's string table");
  return strings_[static_cast<std::size_t>(index)];
}

void MbsWriter::writeInt(std::int32_t address, std::int32_t value) { putInt(at(address, 4), value); }

void MbsWriter::writeBool(std::int32_t address, bool value) { *at(address, 1) = value ? 1 : 0; }

// Stored in 32 bits, so a double such as 0.1 reads back slightly changed.
void MbsWriter::writeFloat(std::int32_t address, double value) {
  putInt(at(address, 4), static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(static_cast<float>(value))));
}

void MbsWriter::writeString(std::int32_t address, std::string_view value) { writeInt(address, addString(value)); }

// New space is zeroed and starts at the old end of the buffer. The total must fit a signed 32-bit
// address.
std::int32_t MbsWriter::allocate(std::int32_t size) {
  if (size < 0 || bytes_.size() + static_cast<std::size_t>(size) > static_cast<std::size_t>(INT32_MAX))
    throw MbsError("Can't allocate " + std::to_string(size) + " bytes in an MBS file");
  const auto address = static_cast<std::int32_t>(bytes_.size());
  bytes_.resize(bytes_.size() + static_cast<std::size_t>(size), 0);
  return address;
}

void MbsWriter::writeTypecode(std::int32_t address, const MbsType* type) {
  const std::int32_t code = typedefSet_->getTypecode(type);
  // Looking the code up again proves that it stands for this very type, whatever getTypecode
  // returns for one outside the set.
  if (!type || typedefSet_->getType(code) != type)
    throw MbsError("Type " + (type ? type->getName() : std::string("null")) + " is not in the writer's typedef set");
  writeInt(address, code);
}

const MbsType* MbsWriter::readTypecode(std::int32_t address) {
  const std::int32_t code = readInt(address);
  const MbsType* t = typedefSet_->getType(code);
  if (!t) throw MbsError("Typecode " + std::to_string(code) + " is not in the writer's typedef set");
  return t;
}

}  // namespace kettrin::io::mbs
