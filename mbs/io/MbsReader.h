#pragma once
// The data source over one MBS file held in memory. The file is read once, in place: the header
// and the string table are checked at load, records are read on demand by views, and strings are
// handed out as views of the file's own bytes. The reader only reads; every write member throws.
//
// Anything taken from the file that sizes or bounds a walk (the string count, a string's length,
// a typecode, a list's length, the stored type table) is checked against the bytes before use;
// a file that fails a check raises an MbsError that names the file. Single values read outside
// the bytes read as 0.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mbs/core/MbsDynamic.h"
#include "mbs/core/MbsError.h"
#include "mbs/core/MbsTypedefSet.h"
#include "mbs/core/header/MbsHeader.h"
#include "mbs/core/reflect/SubstituteType.h"
#include "mbs/io/MbsIO.h"
#include "platform/runtime/FileBytes.h"

namespace kettrin::io::mbs {

class MbsReader final : public MbsIO, public std::enable_shared_from_this<MbsReader> {
  struct Token {};

 public:
  using Bytes = std::vector<std::uint8_t>;

  // Views keep their reader alive, so a reader is always shared.
  static std::shared_ptr<MbsReader> create(std::shared_ptr<const MbsTypedefSet> typedefSet,
                                           bool readStoredTypeInformation, bool initStringList);
  MbsReader(Token, std::shared_ptr<const MbsTypedefSet> typedefSet, bool readStoredTypeInformation,
            bool initStringList);

  // Takes the whole file, once per reader; the bytes are shared (or moved in), never copied.
  // `fileName` is used in error texts and MbsError::file(). A null pointer stands for no bytes.
  void readData(std::shared_ptr<const platform::FileBytes> data, std::string fileName = {});
  void readData(std::shared_ptr<const Bytes> data, std::string fileName = {});
  void readData(Bytes data, std::string fileName = {});

  // The header's root value, read anew (and a new view made) on every call.
  MbsDynamic getRoot();
  const std::vector<const MbsType*>& getTypeTable() const { return typeTable_; }
  // Built in stored-type mode only.
  const MbsSubTypeMap* getSubTypeMap() const { return subTypeMap_ ? &*subTypeMap_ : nullptr; }

  // Checks a file's header without loading it: none when it can be read, else the reason.
  // Leaves the reader without a buffer. A null pointer stands for absent data.
  std::optional<std::string> canRead(const Bytes* data);
  std::optional<std::string> canReadFile(const std::string& path);

  // Stored-type mode: moves the own fields of a type declared in code to the offsets that the
  // file records for its stored type of the same name. This changes the descriptor for every view.
  void reconfigureComposition(ComposedType& composedType);

  // MbsIO
  bool readBool(std::int32_t address) override;
  double readFloat(std::int32_t address) override;
  std::int32_t readInt(std::int32_t address) override;
  std::string_view readString(std::int32_t address) override;
  void writeInt(std::int32_t address, std::int32_t value) override;
  void writeBool(std::int32_t address, bool value) override;
  void writeFloat(std::int32_t address, double value) override;
  void writeString(std::int32_t address, std::string_view value) override;
  bool isReader() const override { return true; }
  bool isWriter() const override { return false; }
  std::int32_t allocate(std::int32_t size) override;
  void writeTypecode(std::int32_t address, const MbsType* type) override;
  const MbsType* readTypecode(std::int32_t address) override;
  void checkListBlock(std::int32_t address, std::int32_t length, std::int32_t elementSize) override;
  std::string sourceName() const override { return fileName_; }

 private:
  [[noreturn]] void unreadable(const std::string& detail) const;
  void setBuffer(const std::uint8_t* bytes, std::size_t size);
  // readData's work on the bytes of any holder; `owner` keeps them alive while the reader lives.
  void useBytes(std::shared_ptr<const void> owner, const std::uint8_t* bytes, std::size_t size, std::string fileName);
  template <class Holder>
  void useHolder(std::shared_ptr<const Holder> data, std::string fileName) {
    const std::uint8_t* bytes = data ? data->data() : nullptr;
    const std::size_t size = data ? data->size() : 0;
    useBytes(std::move(data), bytes, size, std::move(fileName));
  }
  void resetTables();
  // The text of string entry `index`, checked to lie wholly inside the file.
  std::string_view decodeString(std::int32_t index);
  // The same text, or a view with null data when it does not lie inside the file.
  std::string_view entryText(std::size_t index) const;
  [[noreturn]] void unreadableString(std::int32_t index);
  [[noreturn]] void unreadableIndex(std::int32_t index, std::int32_t address) const;
  // Every entry into its slot, at load (eager mode); fails as decodeString on the first bad entry.
  void decodeAllStrings();
  // The bytes given before, kept for the views that still point into them.
  void retireBuffer();
  bool inside(std::int64_t start, std::int64_t length) const {
    return start >= 0 && length >= 0 && static_cast<std::uint64_t>(start) + static_cast<std::uint64_t>(length) <= size_;
  }
  void readStoredTypes();

  std::shared_ptr<const void> buffer_;
  std::vector<std::shared_ptr<const void>> retired_;
  const std::uint8_t* bytes_ = nullptr;
  std::size_t size_ = 0;

  std::int32_t stringCount_ = 0;
  // One slot per string-table entry: the entry's text once decoded, empty (null data) before.
  std::vector<std::string_view> strings_;

  std::vector<const MbsType*> typeTable_;
  std::optional<MbsSubTypeMap> subTypeMap_;
  std::vector<std::unique_ptr<SubstituteType>> substitutes_;

  bool initStringList_;
  std::int32_t stringTableAddress_ = 0;
  bool readStoredTypeInformation_;
  std::shared_ptr<const MbsTypedefSet> typedefSet_;
  std::string fileName_;
  MbsHeader header_;
};

}  // namespace kettrin::io::mbs
