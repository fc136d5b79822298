#pragma once
// The data source every view reads and writes through. Addresses are 32-bit byte offsets from the
// start of the file; arithmetic on them wraps at 32 bits, as the format's addresses do.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#if defined(__AVX2__)
#include <immintrin.h>
#elif defined(__SSSE3__)
#include <tmmintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kettrin::io::mbs {

class MbsType;

// The big-endian 32-bit value at p, as one load and a byte swap.
inline std::int32_t loadBigEndian(const std::uint8_t* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap32(v);
  return static_cast<std::int32_t>(v);
}

// Four big-endian 32-bit values from p into out: one byte shuffle with SSSE3, 16-bit halves
// swapped by a shuffle and bytes within them by shifts with SSE2 alone.
inline void loadBigEndian4(const std::uint8_t* p, std::int32_t* out) {
#if defined(__SSSE3__)
  if constexpr (std::endian::native == std::endian::little) {
    const __m128i order = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(v, order));
    return;
  }
#elif defined(__SSE2__)
  if constexpr (std::endian::native == std::endian::little) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    v = _mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xB1), 0xB1);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
    return;
  }
#endif
  for (int k = 0; k < 4; ++k) out[k] = loadBigEndian(p + 4 * k);
}

// Eight big-endian 32-bit values from p into out (one shuffle with AVX2).
inline void loadBigEndian8(const std::uint8_t* p, std::int32_t* out) {
#if defined(__AVX2__)
  if constexpr (std::endian::native == std::endian::little) {
    const __m256i order = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5, 4,
                                           11, 10, 9, 8, 15, 14, 13, 12);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_shuffle_epi8(v, order));
    return;
  }
#endif
  loadBigEndian4(p, out);
  loadBigEndian4(p + 16, out + 4);
}

// A FLOAT's 32 bits as the engine's double-precision value.
inline double floatFromBits(std::int32_t bits) {
  return static_cast<double>(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
}

// base + offset with 32-bit wrap-around (never signed overflow).
constexpr std::int32_t mbsAddress(std::int32_t base, std::int32_t offset) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(offset));
}

class MbsIO {
 public:
  virtual ~MbsIO() = default;

  virtual bool readBool(std::int32_t address) = 0;
  virtual double readFloat(std::int32_t address) = 0;
  virtual std::int32_t readInt(std::int32_t address) = 0;
  // The text stays valid while the data source lives.
  virtual std::string_view readString(std::int32_t address) = 0;
  virtual void writeInt(std::int32_t address, std::int32_t value) = 0;
  virtual void writeBool(std::int32_t address, bool value) = 0;
  virtual void writeFloat(std::int32_t address, double value) = 0;
  virtual void writeString(std::int32_t address, std::string_view value) = 0;
  virtual bool isReader() const = 0;
  virtual bool isWriter() const = 0;
  virtual std::int32_t allocate(std::int32_t size) = 0;
  virtual void writeTypecode(std::int32_t address, const MbsType* type) = 0;
  virtual const MbsType* readTypecode(std::int32_t address) = 0;

  // Single values for views: straight from the bytes when the source holds them in memory and
  // the value lies wholly inside them, through the virtual read otherwise (a writer, or an address
  // at or past the end, which the source answers as it always does).
  std::int32_t getInt(std::int32_t address) {
    const auto a = static_cast<std::uint32_t>(address);
    if (std::uint64_t{a} + 4 <= directSize_) return loadBigEndian(directBytes_ + a);
    return readInt(address);
  }
  double getFloat(std::int32_t address) {
    const auto a = static_cast<std::uint32_t>(address);
    if (std::uint64_t{a} + 4 <= directSize_) return floatFromBits(loadBigEndian(directBytes_ + a));
    return readFloat(address);
  }
  // n values of 4 bytes, `stride` bytes apart from `address`, into out: one range check and a
  // tight loop when they lie in memory, value by value otherwise.
  void getInts(std::int32_t address, std::int32_t stride, std::int32_t n, std::int32_t* out) {
    if (n <= 0) return;
    const auto a = static_cast<std::uint32_t>(address);
    const std::uint64_t span = static_cast<std::uint64_t>(n - 1) * static_cast<std::uint32_t>(stride) + 4;
    if (stride == 4 && std::uint64_t{a} + span <= directSize_) {
      const std::uint8_t* p = directBytes_ + a;
      const auto count = static_cast<std::size_t>(n);
      std::size_t i = 0;
      for (; i + 8 <= count; i += 8) loadBigEndian8(p + 4 * i, out + i);
      if (i + 4 <= count) {
        loadBigEndian4(p + 4 * i, out + i);
        i += 4;
      }
      for (; i < count; ++i) out[i] = loadBigEndian(p + 4 * i);
      return;
    }
    for (std::int32_t i = 0; i < n; ++i)
      out[i] = getInt(mbsAddress(
          address, static_cast<std::int32_t>(static_cast<std::uint32_t>(i) * static_cast<std::uint32_t>(stride))));
  }
  bool getBool(std::int32_t address) {
    const auto a = static_cast<std::uint32_t>(address);
    if (a < directSize_) return directBytes_[a] != 0;
    return readBool(address);
  }
  // The string whose index is stored at the address (see stringAt).
  std::string_view getString(std::int32_t address) {
    return stringAt(static_cast<std::uint32_t>(getInt(address)), address);
  }
  // The string of entry `index`, the index having been read at `address`: the decoded text of the
  // entry when the source publishes one, through readString(address) otherwise (an index outside
  // the table, an entry not decoded yet, a writer), which decodes it or fails as it always does.
  std::string_view stringAt(std::uint32_t index, std::int32_t address) {
    if (index < directStringCount_ && directStrings_[index].data() != nullptr) return directStrings_[index];
    return readString(address);
  }
  // The type whose typecode is stored at the address (see typeAt).
  const MbsType* getTypecode(std::int32_t address) {
    return typeAt(static_cast<std::uint32_t>(getInt(address)), address);
  }
  // The type of typecode `code`, read at `address`: from the published type table when the
  // typecode lies inside it, through readTypecode(address) otherwise.
  const MbsType* typeAt(std::uint32_t code, std::int32_t address) {
    if (code < directTypeCount_) return directTypes_[code];
    return readTypecode(address);
  }
  // The bytes that the source holds in memory from `address` on: their count, with *first set to
  // the first of them; 0 (and *first untouched) when it holds none there. No position inside
  // them passes 2^32, so offsets into them never wrap.
  std::uint64_t window(std::int32_t address, const std::uint8_t*& first) const {
    const auto a = static_cast<std::uint32_t>(address);
    if (a >= directSize_) return 0;
    first = directBytes_ + a;
    return directSize_ - a;
  }
  // The type of typecode `code` in the published type table; null when it lies outside.
  const MbsType* heldType(std::uint32_t code) const { return code < directTypeCount_ ? directTypes_[code] : nullptr; }
  // Whether a list block of `length` elements of `elementSize` bytes at `address`, length 1 or
  // more, lies wholly in the bytes the source holds (at most one element per byte, as checkList).
  bool holdsBlock(std::int32_t address, std::int32_t length, std::int32_t elementSize) const {
    if (length <= 0 || elementSize < 0 || static_cast<std::uint64_t>(length) > directSize_) return false;
    return std::uint64_t{static_cast<std::uint32_t>(address)} + 8 +
               static_cast<std::uint64_t>(length) * static_cast<std::uint64_t>(elementSize) <=
           directSize_;
  }
  // Whether the source reads; one test for a source that holds its bytes in memory.
  bool reads() const { return directBytes_ != nullptr || isReader(); }
  // checkListBlock, answered at once when the source holds its bytes and the block lies inside
  // them (at most one element per byte, so that elements of size 0 cannot drive a long walk).
  void checkList(std::int32_t address, std::int32_t length, std::int32_t elementSize) {
    if (length == 0 || holdsBlock(address, length, elementSize)) return;
    checkListBlock(address, length, elementSize);
  }

  // The name of the file behind the source, for error texts; empty when there is none.
  virtual std::string sourceName() const { return {}; }

  // Called by a list view before it is walked: a source that knows its bytes refuses a block
  // whose elements do not lie inside them, so that no walk is driven by an impossible length.
  virtual void checkListBlock(std::int32_t address, std::int32_t length, std::int32_t elementSize) {
    (void)address;
    (void)length;
    (void)elementSize;
  }

 protected:
  // The bytes of a source that reads from memory, published for the direct reads above. Views
  // keep pointers into them (see window): a source that publishes other bytes keeps the earlier
  // ones alive as long as itself. Positions are 32-bit, so bytes past 2^32 are never reached.
  void setDirectBytes(const std::uint8_t* bytes, std::size_t size) {
    directBytes_ = bytes;
    directSize_ = bytes ? std::min<std::uint64_t>(size, std::uint64_t{1} << 32) : 0;
  }
  // The source's string slots, one per string-table entry (a slot whose data() is null is not
  // decoded yet), and its type table, published for getString and getTypecode. Both must stay
  // in place, unresized, until they are published anew or withdrawn (null, 0).
  void setDirectStrings(const std::string_view* slots, std::size_t count) {
    directStrings_ = slots;
    directStringCount_ = slots ? count : 0;
  }
  void setDirectTypes(const MbsType* const* types, std::size_t count) {
    directTypes_ = types;
    directTypeCount_ = types ? count : 0;
  }

 private:
  const std::uint8_t* directBytes_ = nullptr;
  std::uint64_t directSize_ = 0;
  const std::string_view* directStrings_ = nullptr;
  std::size_t directStringCount_ = 0;
  const MbsType* const* directTypes_ = nullptr;
  std::size_t directTypeCount_ = 0;
};

}  // namespace kettrin::io::mbs
