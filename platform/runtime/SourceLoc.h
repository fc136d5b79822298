#pragma once
// A source position. std::source_location is not usable with every compiler of the build
// (clang 14 on libstdc++ lacks it), so the position is taken with the builtins both offer.

namespace platform {

struct SourceLoc {
  const char* file = "";
  unsigned line = 0;
  const char* function = "";

  // For default arguments: the position of the caller. The function is the plain name.
  static constexpr SourceLoc current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                     const char* function = __builtin_FUNCTION()) {
    return SourceLoc{file, line, function};
  }
};

}  // namespace platform

// The position here, with the full signature of the enclosing function (gives Class::method).
#define KETTRIN_HERE (::platform::SourceLoc{__FILE__, static_cast<unsigned>(__LINE__), __PRETTY_FUNCTION__})
