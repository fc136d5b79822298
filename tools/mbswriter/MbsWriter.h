#pragma once
// Writes MBS files that the engine's reader reads: the header, records and list blocks laid out
// through the same views the reader uses, and the string table appended when the file is taken.
// For tests and the data builder only; the game never links it.
//
//   auto w = MbsWriter::create(typedefs);
//   MbsPoint p(w); p.allocateNew(); p.setX(3);
//   w->setRoot(p);
//   std::vector<std::uint8_t> file = w->toBytes();
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "mbs/core/MbsDynamic.h"
#include "mbs/core/MbsTypedefSet.h"
#include "mbs/core/header/MbsHeader.h"
#include "mbs/io/MbsIO.h"

namespace kettrin::io::mbs {

class MbsWriter final : public MbsIO, public std::enable_shared_from_this<MbsWriter> {
  struct Token {};

 public:
  using Bytes = std::vector<std::uint8_t>;

  static std::shared_ptr<MbsWriter> create(std::shared_ptr<const MbsTypedefSet> typedefSet);
  MbsWriter(Token, std::shared_ptr<const MbsTypedefSet> typedefSet);

  // The header record at address 0: version 1 and the set's hash are already written.
  MbsHeader& header() { return header_; }

  // The root value: a primitive, a record view, a list view, or none.
  void setRoot(const MbsDynamic& value);
  void setRoot(const MbsObject& view);
  void setRootList(const MbsListBase* list) { writeListValue(rootAddress(), list); }

  // A dynamic value holding a list: typecode LIST and the block's address (0 for none).
  void writeListValue(std::int32_t address, const MbsListBase* list);

  // The string-table index of a text, adding the entry on first use.
  std::int32_t addString(std::string_view text);

  // Stores a type table describing `types` (by default the whole typedef set, in typecode order)
  // and points the header at it.
  std::int32_t writeTypeTable();
  std::int32_t writeTypeTable(const std::vector<const MbsType*>& types);

  // The file: the bytes written so far with the string table appended and the header pointing at it.
  Bytes toBytes() const;
  std::int32_t size() const { return static_cast<std::int32_t>(bytes_.size()); }

  // MbsIO
  bool readBool(std::int32_t address) override;
  double readFloat(std::int32_t address) override;
  std::int32_t readInt(std::int32_t address) override;
  std::string_view readString(std::int32_t address) override;
  void writeInt(std::int32_t address, std::int32_t value) override;
  void writeBool(std::int32_t address, bool value) override;
  void writeFloat(std::int32_t address, double value) override;
  void writeString(std::int32_t address, std::string_view value) override;
  bool isReader() const override { return false; }
  bool isWriter() const override { return true; }
  std::int32_t allocate(std::int32_t size) override;
  void writeTypecode(std::int32_t address, const MbsType* type) override;
  const MbsType* readTypecode(std::int32_t address) override;

 private:
  std::int32_t rootAddress() const;
  std::uint8_t* at(std::int32_t address, std::int32_t length);

  std::shared_ptr<const MbsTypedefSet> typedefSet_;
  Bytes bytes_;
  std::deque<std::string> strings_;
  std::map<std::string, std::int32_t, std::less<>> stringIndex_;
  MbsHeader header_;
};

}  // namespace kettrin::io::mbs
