#pragma once
// Classes by their full dotted name ("scripts.Design_178_178_Walking").
//
// A class joins the registry at static initialisation, from the KETTRIN_REGISTER block in
// its own .cpp (see Reflected.h). A static library of such classes must therefore be linked
// whole-archive, or each class's staticClass() named from one registration point, so that
// the linker keeps every class's object file.
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/ClassInfo.h"

namespace platform {

template <class C>
class ClassBuilder;

// The base given for a class that has no reflected base.
struct NoBase {};

class ClassRegistry {
 public:
  // The class of that exact name, or null.
  static const ClassInfo* find(std::string_view fullName);
  // A new instance of the named class; null when there is no such class or it has no factory.
  static std::unique_ptr<Reflected> create(std::string_view fullName, std::span<const Value> args);
  // Every registered name, in registration order.
  static std::vector<std::string> names();

  // Makes, fills and registers the table of C (used by KETTRIN_REGISTER). A second class
  // under a name already taken is logged as an error and cannot be found by that name.
  template <class C, class Base>
  static const ClassInfo& define(const char* fullName, void (*describe)(ClassBuilder<C>&));

  // Registers a table its caller made and filled: for classes whose names come from a table
  // at run time, such as a family of classes sharing one C++ class. The same rules as define.
  static const ClassInfo& add(std::unique_ptr<ClassInfo> info);
};

}  // namespace platform
