#pragma once
// A family of game script classes that share one C++ class and differ only by a row of a
// table: each row is registered under its own full class name, with a table of its own (the
// fields the row declares, then the base's), and its instances answer classInfo() with the
// table of their row. A family's .cpp registers its rows at static initialisation:
//
//   struct Row { const char* className; ... };
//   constexpr Row kRows[] = {{"scripts.ActorEvents_504", ...}, ...};
//
//   class Minor final : public ActorScript {
//    public:
//     Minor(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args);
//     const platform::ClassInfo& classInfo() const override { return cls_; }
//     ...
//   };
//
//   KETTRIN_FAMILY(Minor, ActorScript, kRows, describeRow);   // describeRow(builder, row)
#include <cstddef>
#include <memory>
#include <span>

#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Reflected.h"

namespace kettrin::behavior {

template <class C, class Base, class Row, std::size_t N>
void defineFamily(const Row (&rows)[N], void (*describe)(platform::ClassBuilder<C>&, const Row&)) {
  for (const Row& row : rows) {
    auto info = std::make_unique<platform::ClassInfo>(row.className, &Base::staticClass());
    const platform::ClassInfo* self = info.get();
    const Row* r = &row;
    platform::ClassBuilder<C> builder(*info);
    builder.factory([self, r](std::span<const platform::Value> args) { return std::make_unique<C>(*self, *r, args); });
    if (describe != nullptr) describe(builder, row);
    platform::ClassRegistry::add(std::move(info));
  }
}

}  // namespace kettrin::behavior

// At namespace scope in the family's .cpp: registers every row of `rows` at static
// initialisation.
#define KETTRIN_FAMILY(Class, Base, rows, describe)                                                         \
  [[maybe_unused]] static const bool KETTRIN_REFLECT_CONCAT(kettrinFamilyAtStart_, __COUNTER__) =           \
      (::kettrin::behavior::defineFamily<Class, Base>(rows, describe), true)
