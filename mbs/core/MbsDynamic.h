#pragma once
// A dynamic value as read from a file: none, a boolean, an integer, a floating value, a string,
// a list view or a record view. Views inside keep their data source alive, so a value may be
// kept after the record it came from has moved on. A string stays valid while its source lives.
#include <cstdint>
#include <memory>
#include <string_view>
#include <variant>

#include "mbs/core/MbsListBase.h"

namespace kettrin::io::mbs {

class MbsDynamic {
 public:
  using Storage = std::variant<std::monostate, bool, std::int32_t, double, std::string_view,
                               std::shared_ptr<MbsListBase>, std::shared_ptr<MbsObject>>;

  MbsDynamic() = default;
  MbsDynamic(bool v) : value_(v) {}
  MbsDynamic(std::int32_t v) : value_(v) {}
  MbsDynamic(double v) : value_(v) {}
  MbsDynamic(std::string_view v) : value_(v) {}
  MbsDynamic(const char* v) : value_(std::string_view(v)) {}
  MbsDynamic(std::shared_ptr<MbsListBase> v) {
    if (v) value_ = std::move(v);
  }
  MbsDynamic(std::shared_ptr<MbsObject> v) {
    if (v) value_ = std::move(v);
  }

  bool isNone() const { return std::holds_alternative<std::monostate>(value_); }
  bool isBool() const { return std::holds_alternative<bool>(value_); }
  bool isInt() const { return std::holds_alternative<std::int32_t>(value_); }
  bool isFloat() const { return std::holds_alternative<double>(value_); }
  bool isString() const { return std::holds_alternative<std::string_view>(value_); }
  bool isList() const { return std::holds_alternative<std::shared_ptr<MbsListBase>>(value_); }
  bool isRecord() const { return std::holds_alternative<std::shared_ptr<MbsObject>>(value_); }

  bool asBool() const { return std::get<bool>(value_); }
  std::int32_t asInt() const { return std::get<std::int32_t>(value_); }
  double asFloat() const { return std::get<double>(value_); }
  std::string_view asString() const { return std::get<std::string_view>(value_); }
  const std::shared_ptr<MbsListBase>& asList() const { return std::get<std::shared_ptr<MbsListBase>>(value_); }
  const std::shared_ptr<MbsObject>& asRecord() const { return std::get<std::shared_ptr<MbsObject>>(value_); }

  // The list or record view as T, or null when the value is of another kind or class.
  template <class T>
  std::shared_ptr<T> as() const {
    if (auto* l = std::get_if<std::shared_ptr<MbsListBase>>(&value_)) return std::dynamic_pointer_cast<T>(*l);
    if (auto* r = std::get_if<std::shared_ptr<MbsObject>>(&value_)) return std::dynamic_pointer_cast<T>(*r);
    return nullptr;
  }

  const Storage& storage() const { return value_; }

 private:
  Storage value_;
};

}  // namespace kettrin::io::mbs
