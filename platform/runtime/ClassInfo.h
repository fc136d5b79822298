#pragma once
// The table of one class reachable by name: its full dotted name, its base, a factory, its
// fields (getter and setter through Values), its members callable with a list of Values, and
// its statics. Lookups of fields and members go to the base when the class lacks the name.
// Tables are filled once at start-up (ClassBuilder) and never change afterwards.
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Value.h"

namespace platform {

class Reflected;

class ClassInfo {
 public:
  using Factory = std::function<std::unique_ptr<Reflected>(std::span<const Value>)>;

  struct Field {
    std::string name;
    const char* kind;  // the conversion a write applies (see ValueConvert)
    std::function<Value(const Reflected&)> get;
    // Empty for a read-only field: a write throws ScriptError("Read-only field:" + name).
    std::function<void(Reflected&, const Value&)> set;
  };
  struct Method {
    std::string name;
    std::function<Value(Reflected&, std::span<const Value>)> call;
  };
  struct StaticField {
    std::string name;
    const char* kind;
    std::function<Value()> get;
    std::function<void(const Value&)> set;
  };
  struct StaticMethod {
    std::string name;
    FunctionPtr function;
  };

  ClassInfo(std::string name, const ClassInfo* base) : name_(std::move(name)), base_(base) {}
  ClassInfo(const ClassInfo&) = delete;
  ClassInfo& operator=(const ClassInfo&) = delete;

  const std::string& name() const { return name_; }
  const ClassInfo* base() const { return base_; }
  // This class or one of its bases is `other`.
  bool derivesFrom(const ClassInfo& other) const;

  bool creatable() const { return static_cast<bool>(factory_); }
  // A new instance made from the argument list; null when the class has no factory.
  std::unique_ptr<Reflected> create(std::span<const Value> args) const;

  // Found in this class or, failing that, in its bases.
  const Field* findField(std::string_view name) const;
  const Method* findMethod(std::string_view name) const;
  // The field names, this class's own in declaration order first, then its base's.
  std::vector<std::string> fieldNames() const;

  const std::vector<Field>& ownFields() const { return fields_; }
  const std::vector<Method>& ownMethods() const { return methods_; }

  // Statics belong to their own class only.
  const std::vector<StaticField>& ownStaticFields() const { return staticFields_; }
  const std::vector<StaticMethod>& ownStaticMethods() const { return staticMethods_; }
  const StaticField* findStaticField(std::string_view name) const;
  const StaticMethod* findStaticMethod(std::string_view name) const;
  // A static variable's value, a static operation as a function value, or null.
  Value getStatic(std::string_view name) const;
  // Writes a static variable; any other name throws ScriptError("Invalid field:" + name), and
  // a read-only one ScriptError("Read-only field:" + name).
  void setStatic(std::string_view name, const Value& value) const;

  // Filling the table (ClassBuilder); a name given twice replaces the earlier entry.
  void setFactory(Factory f) { factory_ = std::move(f); }
  void addField(Field f);
  void addMethod(Method m);
  void addStaticField(StaticField f);
  void addStaticMethod(StaticMethod m);

 private:
  std::string name_;
  const ClassInfo* base_;
  Factory factory_;
  std::vector<Field> fields_;
  std::vector<Method> methods_;
  std::vector<StaticField> staticFields_;
  std::vector<StaticMethod> staticMethods_;
  std::map<std::string, size_t, std::less<>> fieldIndex_, methodIndex_, staticFieldIndex_, staticMethodIndex_;
};

}  // namespace platform
