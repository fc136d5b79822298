/*
 * Serves typed reads from a file image held in memory. A load goes through useBytes, which checks
 * the version and type hash with a header view over the reader itself, checks the string table,
 * and then takes the type table from the typedef set or rebuilds it from the file. Bytes, string
 * slots and types are published to MbsIO, whose direct reads come back to the virtual methods here
 * only for what they can't answer. canRead makes the header checks alone and leaves the reader
 * without data. Write calls throw.
 */
#include "mbs/io/MbsReader.h"

#include <bit>
#include <fstream>

#include "mbs/core/MbsError.h"
#include "mbs/core/MbsTypes.h"
#include "mbs/core/header/MbsFieldInfo.h"
#include "mbs/core/header/MbsTypeInfo.h"

namespace kettrin::io::mbs {

namespace {

// Four 4-byte integers and the 8-byte dynamic root: 4 * 4 + 8 = 24.
constexpr std::int32_t kHeaderSize = 24;

// A shared pointer that does not own: for the views the reader keeps over itself.
std::shared_ptr<MbsIO> unowned(MbsIO* io) { return std::shared_ptr<MbsIO>(std::shared_ptr<MbsIO>(), io); }

// On a match, type is set to the shared descriptor; otherwise it is left as the caller set it.
bool isPrimitiveName(const std::string& name, const MbsType*& type) {
  for (const MbsType* t :
       {MbsTypes::BOOLEAN, MbsTypes::INTEGER, MbsTypes::FLOAT, MbsTypes::STRING, MbsTypes::LIST, MbsTypes::DYNAMIC}) {
    if (t->getName() == name) {
      type = t;
      return true;
    }
  }
  return false;
}

}  // namespace

// The reader has to live in a shared_ptr, because getRoot calls shared_from_this.
std::shared_ptr<MbsReader> MbsReader::create(std::shared_ptr<const MbsTypedefSet> typedefSet,
                                             bool readStoredTypeInformation, bool initStringList) {
  return std::make_shared<MbsReader>(Token{}, std::move(typedefSet), readStoredTypeInformation, initStringList);
}

// The header view gets a non-owning pointer: shared_from_this can't be used during construction,
// and an owning pointer held by a member would keep the reader alive forever.
MbsReader::MbsReader(Token, std::shared_ptr<const MbsTypedefSet> typedefSet, bool readStoredTypeInformation,
                     bool initStringList)
    : initStringList_(initStringList),
      readStoredTypeInformation_(readStoredTypeInformation),
      typedefSet_(std::move(typedefSet)),
      header_(unowned(this)) {
  // The view stays at address 0, so it reads the header of whatever bytes are loaded later.
  header_.setAddress(0);
}

// Always throws, and callers count on that: they go on to use the index or length they just
// tested.
void MbsReader::unreadable(const std::string& detail) const {
  const std::string which = fileName_.empty() ? std::string("mbs data") : "mbs file \"" + fileName_ + "\"";
  throw MbsError("Unreadable " + which + ": " + detail, fileName_);
}

// Sets the location twice: bytes_ and size_ for the methods here, and the copy in MbsIO for its
// direct reads. The two must change together, or the two paths would read different data.
void MbsReader::setBuffer(const std::uint8_t* bytes, std::size_t size) {
  bytes_ = bytes;
  size_ = size;
  setDirectBytes(bytes, size);
}

void MbsReader::retireBuffer() {
  // Views moved over the old bytes may still point into them; they stay valid while the reader lives.
  if (buffer_) retired_.push_back(std::move(buffer_));
  buffer_.reset();
}

// The published pointers are withdrawn first, since MbsIO points straight into the storage of
// strings_ and typeTable_. substitutes_ is left alone, so stored types handed out after an earlier
// load stay alive.
void MbsReader::resetTables() {
  setDirectStrings(nullptr, 0);
  setDirectTypes(nullptr, 0);
  stringCount_ = 0;
  stringTableAddress_ = 0;
  strings_.clear();
  typeTable_.clear();
  subTypeMap_.reset();
}

void MbsReader::readData(Bytes data, std::string fileName) {
  readData(std::make_shared<const platform::FileBytes>(std::move(data)), std::move(fileName));
}

void MbsReader::readData(std::shared_ptr<const Bytes> data, std::string fileName) {
  useHolder(std::move(data), std::move(fileName));
}

void MbsReader::readData(std::shared_ptr<const platform::FileBytes> data, std::string fileName) {
  useHolder(std::move(data), std::move(fileName));
}

// The order matters: the tables of the old file go before its bytes are retired, the new bytes
// must be in place before the header is read, and the strings must be ready before the stored
// types, which are found by name.
void MbsReader::useBytes(std::shared_ptr<const void> owner, const std::uint8_t* bytes, std::size_t size,
                         std::string fileName) {
  fileName_ = std::move(fileName);
  resetTables();
  retireBuffer();
  buffer_ = std::move(owner);
  setBuffer(bytes, size);

  if (header_.getVersion() != 1) throw MbsError("Can't read mbs. Wrong version.", fileName_);
  if (header_.getTypeTableHash() != typedefSet_->getHash())
    throw MbsError("Can't read mbs. Wrong typedef info.", fileName_);

  stringTableAddress_ = header_.getStringTablePointer();
  // The string table comes last in a file: a table whose count lies past the end is a file cut
  // short, whose records would otherwise read as zeros.
  if (!inside(static_cast<std::uint32_t>(stringTableAddress_), 4))
    unreadable("its string table at address " + std::to_string(stringTableAddress_) +
               " lies past the end of the file (" + std::to_string(size_) + " bytes): the file is cut short");
  const std::int32_t count = readInt(stringTableAddress_);
  // A count of 3 needs 4 + 4 * 3 = 16 bytes from the table's address. The sum is made in 64 bits,
  // so a huge count can't wrap to a small size.
  if (count < 0 || (count > 0 && !inside(static_cast<std::uint32_t>(stringTableAddress_), 4 + 4 * std::int64_t{count})))
    unreadable("its string table of " + std::to_string(count) + " entries at address " +
               std::to_string(stringTableAddress_) + " does not fit the file");
  // Strings are never copied out: an entry is checked (at load when eager, when first read
  // when lazy) and its slot keeps a view of the text in the file's bytes. The table's entries
  // lie inside the file, so the slots stay bounded by its size.
  strings_.assign(static_cast<std::size_t>(count), std::string_view());
  // Eager decoding can run before stringCount_ is set, because decodeString goes to the table
  // entries directly.
  if (initStringList_) decodeAllStrings();
  stringCount_ = count;
  setDirectStrings(strings_.data(), strings_.size());

  if (readStoredTypeInformation_)
    readStoredTypes();
  else
    typeTable_ = typedefSet_->getTypes();
  // Published only when typeTable_ has its final content, since MbsIO keeps a pointer to its
  // storage.
  setDirectTypes(typeTable_.data(), typeTable_.size());
}

// Returns the text of one entry, or a view with null data when it doesn't fit the file. With the
// table at 100, entry 2 is read at 100 + 4 * 3 = 112; if it holds 200 and the length there is 5,
// the text is bytes 204 to 208. Positions are 64-bit, so the sums can't wrap, and the length is
// loaded only once its own four bytes are known to be inside.
std::string_view MbsReader::entryText(std::size_t index) const {
  // The entry itself lies inside the file: the table was checked to fit at load.
  const std::uint64_t s = static_cast<std::uint32_t>(
      loadBigEndian(bytes_ + std::size_t{static_cast<std::uint32_t>(stringTableAddress_)} + 4 * (index + 1)));
  if (s + 4 > size_) return {};
  const std::int32_t n = loadBigEndian(bytes_ + s);
  if (n < 0 || s + 4 + static_cast<std::uint64_t>(n) > size_) return {};
  return std::string_view(reinterpret_cast<const char*>(bytes_) + s + 4, static_cast<std::size_t>(n));
}

void MbsReader::unreadableString(std::int32_t index) {
  const std::size_t entry = std::size_t{static_cast<std::uint32_t>(stringTableAddress_)} +
                            4 * (std::size_t{static_cast<std::uint32_t>(index)} + 1);
  const std::int32_t s = loadBigEndian(bytes_ + entry);
  // The length is fetched with getInt and not loaded directly, because the address may itself be
  // past the end.
  const std::int32_t n = getInt(s);
  unreadable("string " + std::to_string(index) + " (" + std::to_string(n) + " bytes at address " + std::to_string(s) +
             ") does not lie inside the file");
}

void MbsReader::unreadableIndex(std::int32_t index, std::int32_t address) const {
  unreadable("string index " + std::to_string(index) + " at address " + std::to_string(address) +
             " is outside its string table of " + std::to_string(stringCount_) + " entries");
}

std::string_view MbsReader::decodeString(std::int32_t index) {
  const std::string_view text = entryText(static_cast<std::uint32_t>(index));
  // Null data means failure only: a string of length 0 still points into the file's bytes.
  if (text.data() == nullptr) unreadableString(index);
  return text;
}

void MbsReader::decodeAllStrings() {
  // One pass over the table, which was checked to fit at load.
  const std::size_t count = strings_.size();
  // One bad entry fails the whole load here, while lazy decoding reports it when that string is
  // first read.
  for (std::size_t i = 0; i < count; ++i) strings_[i] = decodeString(static_cast<std::int32_t>(i));
}

std::string_view MbsReader::readString(std::int32_t address) {
  const std::int32_t index = getInt(address);
  // Without a loaded table stringCount_ is 0, so every index is refused before strings_ is
  // touched.
  if (index < 0 || index >= stringCount_) unreadableIndex(index, address);
  // An entry is decoded once; its slot serves every later read (getString reads it directly).
  std::string_view& slot = strings_[static_cast<std::size_t>(index)];
  if (slot.data() == nullptr) slot = decodeString(index);
  return slot;
}

// Works in two passes, because an entry may name a parent or field type that comes later in the
// table: the first pass makes the types, the second links them through the finished map. The
// results go into typeTable_ and subTypeMap_ at the end, so an error on the way leaves both as
// they were.
void MbsReader::readStoredTypes() {
  const std::int32_t table = header_.getTypeTablePointer();
  const std::int32_t count = readInt(table);
  if (count < 0 || (count > 0 && !inside(static_cast<std::uint32_t>(table), 4 + 4 * std::int64_t{count})))
    unreadable("its stored type table of " + std::to_string(count) + " entries at address " + std::to_string(table) +
               " does not fit the file");

  MbsTypeInfo info(unowned(this));
  MbsFieldInfo fieldInfo(unowned(this));
  const std::int32_t stride = MbsFieldInfo::descriptor()->getSize();
  // Entries may share field lists and names; what is made from them in all stays bounded by
  // the file: fields by the room their records need, copied names by a multiple of its size.
  std::int64_t fieldsMade = 0;
  // A file of 1000 bytes may yield 16 * 1000 + 4096 = 20096 bytes of copied names.
  std::int64_t textLeft = 16 * static_cast<std::int64_t>(size_) + 4096;
  auto copy = [&](std::string_view text, const char* what) {
    textLeft -= static_cast<std::int64_t>(text.size());
    if (textLeft < 0) unreadable(std::string("its stored type table repeats more ") + what + " text than the file holds");
    return std::string(text);
  };
  std::vector<SubstituteType*> made;
  std::vector<const MbsType*> types;
  MbsSubTypeMap map;

  for (std::int32_t i = 0; i < count; ++i) {
    // The count takes the first four bytes, so with the table at 100 the address of entry 0 is
    // read at 104.
    info.setAddress(readInt(mbsAddress(table, 4 * (i + 1))));
    std::string name = copy(info.getName(), "type name");
    std::string parent = copy(info.getParent(), "parent name");
    const std::int32_t size = info.getSize();
    const std::int32_t fields = info.getFieldsPointer();
    const MbsType* type = nullptr;
    // A primitive keeps its shared descriptor, so comparisons with the MbsTypes pointers still
    // hold; the entry's field list is not read.
    if (!isPrimitiveName(name, type)) {
      std::vector<std::unique_ptr<SubstituteField>> list;
      // A field pointer of 0 means that the type has no field list.
      if (fields != 0) {
        const std::int32_t n = readInt(fields);
        fieldsMade += n;
        // With 12-byte records, 3 fields need 4 + 3 * 12 = 40 bytes. fieldsMade is the total over
        // the entries so far, so a file of 1200 bytes can't yield more than 100 fields, even when
        // entries share one list.
        if (n < 0 || !inside(static_cast<std::uint32_t>(fields), 4 + std::int64_t{n} * stride) ||
            fieldsMade * stride > static_cast<std::int64_t>(size_))
          unreadable("the field list of stored type \"" + name + "\" (" + std::to_string(n) + " fields at address " +
                     std::to_string(fields) + ") does not fit the file");
        for (std::int32_t j = 0; j < n; ++j) {
          // With 12-byte records, field 1 of a list at 200 lies at 200 + 4 + 12 = 216.
          fieldInfo.setAddress(mbsAddress(fields, 4 + j * stride));
          std::string fieldName = copy(fieldInfo.getName(), "field name");
          std::string typeName = copy(fieldInfo.getType(), "field type");
          list.push_back(
              std::make_unique<SubstituteField>(std::move(fieldName), std::move(typeName), fieldInfo.getFieldAddress()));
        }
      }
      substitutes_.push_back(std::make_unique<SubstituteType>(name, parent, std::move(list), size));
      made.push_back(substitutes_.back().get());
      type = made.back();
    }
    // Added for primitives and records alike, because an entry's position is its typecode.
    types.push_back(type);
    // If a name occurs twice, the later entry is the one found by name, while both keep their
    // typecodes.
    map[name] = type;
  }
  for (SubstituteType* t : made) t->mapTypes(map);
  typeTable_ = std::move(types);
  subTypeMap_ = std::move(map);
}

// Moves the fields of a declared type to the offsets the file stores for the same names: a field
// declared at 8 but stored at 12 is read at 12 from then on. The change is made in the descriptor
// passed in, so it outlasts this reader. Nothing happens without a stored type table, or when the
// name is missing from it or belongs to a primitive.
void MbsReader::reconfigureComposition(ComposedType& composedType) {
  if (!subTypeMap_) return;
  auto it = subTypeMap_->find(composedType.getName());
  if (it == subTypeMap_->end()) return;
  const auto* stored = dynamic_cast<const ComposedType*>(it->second);
  if (!stored) return;
  std::map<std::string, const MbsField*, std::less<>> byName;
  for (const auto& f : stored->getFields()) byName[f->getName()] = f.get();
  // A field the stored type lacks keeps its declared offset.
  for (const auto& f : composedType.getFields()) {
    auto s = byName.find(f->getName());
    if (s != byName.end()) f->setAddress(s->second->getAddress());
  }
}

// The comma expression makes sure the header's fields exist before root is used. The header starts
// at address 0, so the field's offset is also its address in the file.
MbsDynamic MbsReader::getRoot() {
  return MbsDynamicHelper::readDynamic(shared_from_this(),
                                       (MbsHeader::initializeType(), MbsHeader::root->getAddress()));
}

// Returns no value when the header is acceptable. Data loaded before is dropped, so readData has
// to be called again before anything else is read.
std::optional<std::string> MbsReader::canRead(const Bytes* data) {
  if (!data) return std::string("Missing header");
  std::optional<std::string> message;
  // The checks go on after a failure, and each one that fails replaces the message, so the caller
  // gets the last.
  if (data->size() < static_cast<std::size_t>(kHeaderSize)) message = "Missing header";
  resetTables();
  retireBuffer();
  // The caller's bytes are published only for the checks below: no view moves meanwhile (the
  // header view was placed at construction), so none keeps a pointer into them.
  setBuffer(data->data(), data->size());
  const std::int32_t version = header_.getVersion();
  if (version != 1) message = "Mismatched version -- " + std::to_string(version);
  if (header_.getTypeTableHash() != typedefSet_->getHash()) message = "Mismatched typetable";
  if (readStoredTypeInformation_ && header_.getTypeTablePointer() == 0) message = "Missing required type information";
  // The caller owns these bytes, so they are withdrawn before returning.
  setBuffer(nullptr, 0);
  return message;
}

std::optional<std::string> MbsReader::canReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "Can't open " + path;
  Bytes head(kHeaderSize);
  in.read(reinterpret_cast<char*>(head.data()), kHeaderSize);
  // Cut to the bytes actually read, so that canRead sees the true size of a short file.
  head.resize(static_cast<std::size_t>(in.gcount()));
  return canRead(&head);
}

bool MbsReader::readBool(std::int32_t address) {
  const auto a = static_cast<std::uint32_t>(address);
  // An address past the end reads as false.
  return a < size_ && bytes_[a] != 0;
}

std::int32_t MbsReader::readInt(std::int32_t address) {
  const auto a = static_cast<std::uint32_t>(address);
  // The subtraction can't go below zero, because a < size_ is tested first.
  if (a < size_ && size_ - a >= 4) return loadBigEndian(bytes_ + a);
  // Near or past the end: each byte on its own, positions wrapping at 32 bits.
  std::uint32_t v = 0;
  // Missing bytes count as zero: with 10 bytes ending in 01 02, a read at 8 gives 0x01020000.
  for (std::uint32_t i = 0; i < 4; ++i) {
    const std::uint32_t pos = a + i;
    v = v << 8 | (pos < size_ ? bytes_[pos] : 0u);
  }
  return static_cast<std::int32_t>(v);
}

double MbsReader::readFloat(std::int32_t address) {
  return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(readInt(address))));
}

const MbsType* MbsReader::readTypecode(std::int32_t address) {
  const std::int32_t code = getInt(address);
  // The unsigned cast makes a negative typecode too large, so it is refused as well.
  if (static_cast<std::uint32_t>(code) >= typeTable_.size())
    unreadable("typecode " + std::to_string(code) + " at address " + std::to_string(address) + " names no type");
  return typeTable_[static_cast<std::uint32_t>(code)];
}

// An empty list passes whatever its address. Otherwise the elements start 8 bytes into the block:
// 5 elements of 4 bytes at 100 take bytes 108 to 127. The product of two 32-bit values is made in
// 64 bits and can't overflow.
void MbsReader::checkListBlock(std::int32_t address, std::int32_t length, std::int32_t elementSize) {
  if (length == 0) return;
  const std::int64_t start = std::int64_t{static_cast<std::uint32_t>(address)} + 8;
  const bool fits = length > 0 && elementSize >= 0 && static_cast<std::uint64_t>(length) <= size_ &&
                    inside(start, std::int64_t{length} * elementSize);
  if (!fits)
    unreadable("the list at address " + std::to_string(address) + " (" + std::to_string(length) + " elements of " +
               std::to_string(elementSize) + " bytes) does not lie inside the file");
}

// MbsIO is one interface for reading and writing, so a write through a view of this reader ends in
// one of these and changes nothing.
void MbsReader::writeInt(std::int32_t, std::int32_t) { throw MbsError("Can't write on an MBS reader"); }
void MbsReader::writeBool(std::int32_t, bool) { throw MbsError("Can't write on an MBS reader"); }
void MbsReader::writeFloat(std::int32_t, double) { throw MbsError("Can't write on an MBS reader"); }
void MbsReader::writeString(std::int32_t, std::string_view) { throw MbsError("Can't write on an MBS reader"); }
void MbsReader::writeTypecode(std::int32_t, const MbsType*) { throw MbsError("Can't write on an MBS reader"); }
std::int32_t MbsReader::allocate(std::int32_t) { throw MbsError("Can't allocate on an MBS reader"); }

}  // namespace kettrin::io::mbs
