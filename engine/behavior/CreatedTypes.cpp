/*
 * Keeps two tables by class name, one of actor type IDs and one of sound IDs, filled by static
 * initialisers and read through one shared pair of helpers.
 */
#include "engine/behavior/CreatedTypes.h"

#include <algorithm>
#include <map>

namespace kettrin::behavior {
namespace {

using Table = std::map<std::string, std::vector<int32_t>, std::less<>>;

Table& table() {
  // Made on first use, so that a declaration run during another source's static initialisation
  // finds the table already constructed.
  static Table created;
  return created;
}

Table& soundTable() {
  static Table played;
  return played;
}

void add(Table& t, std::string_view className, std::initializer_list<int32_t> ids) {
  std::vector<int32_t>& list = t[std::string(className)];
  for (int32_t id : ids) {
    // Repeats are dropped and first-declared order is kept: {3, 5} followed by {5, 7} leaves 3, 5,
    // 7.
    if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
  }
}

const std::vector<int32_t>& find(const Table& t, std::string_view className) {
  static const std::vector<int32_t> none;
  auto it = t.find(className);
  // An unknown class gets the shared empty list, so a lookup adds no entry.
  return it != t.end() ? it->second : none;
}

}  // namespace

void declareCreatedTypes(std::string_view className, std::initializer_list<int32_t> types) {
  add(table(), className, types);
}

const std::vector<int32_t>& createdTypesOf(std::string_view className) { return find(table(), className); }

void declarePlayedSounds(std::string_view className, std::initializer_list<int32_t> sounds) {
  add(soundTable(), className, sounds);
}

const std::vector<int32_t>& playedSoundsOf(std::string_view className) { return find(soundTable(), className); }

}  // namespace kettrin::behavior
