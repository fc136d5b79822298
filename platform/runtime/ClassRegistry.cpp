#include "platform/runtime/ClassRegistry.h"

#include <map>

#include "platform/runtime/Log.h"
#include "platform/runtime/Reflected.h"

namespace platform {
namespace {

struct Registry {
  std::vector<std::unique_ptr<ClassInfo>> classes;  // registration order
  std::map<std::string, const ClassInfo*, std::less<>> byName;
};

// Built on first use and never destroyed: classes register from static initialisers of
// any translation unit, and tables may be used until the very end.
Registry& registry() {
  static Registry* r = new Registry;
  return *r;
}

}  // namespace

const ClassInfo* ClassRegistry::find(std::string_view fullName) {
  const Registry& r = registry();
  auto it = r.byName.find(fullName);
  return it == r.byName.end() ? nullptr : it->second;
}

std::unique_ptr<Reflected> ClassRegistry::create(std::string_view fullName, std::span<const Value> args) {
  const ClassInfo* c = find(fullName);
  return c ? c->create(args) : nullptr;
}

std::vector<std::string> ClassRegistry::names() {
  std::vector<std::string> out;
  for (const auto& c : registry().classes) {
    auto it = registry().byName.find(c->name());
    if (it != registry().byName.end() && it->second == c.get()) out.push_back(c->name());
  }
  return out;
}

const ClassInfo& ClassRegistry::add(std::unique_ptr<ClassInfo> info) {
  Registry& r = registry();
  const ClassInfo& kept = *info;
  if (!r.byName.emplace(info->name(), info.get()).second) {
    KLOG_ERROR("Class registered twice under one name: " + info->name());
  }
  r.classes.push_back(std::move(info));
  return kept;
}

}  // namespace platform
