#include "engine/behavior/CreatedTypes.h"

#include <algorithm>
#include <map>

namespace kettrin::behavior {
namespace {

std::map<std::string, std::vector<int32_t>, std::less<>>& table() {
  static std::map<std::string, std::vector<int32_t>, std::less<>> created;
  return created;
}

}  // namespace

void declareCreatedTypes(std::string_view className, std::initializer_list<int32_t> types) {
  std::vector<int32_t>& list = table()[std::string(className)];
  for (int32_t id : types) {
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
  }
}

const std::vector<int32_t>& createdTypesOf(std::string_view className) {
  static const std::vector<int32_t> none;
  auto it = table().find(className);
  return it != table().end() ? it->second : none;
}

}  // namespace kettrin::behavior
