#pragma once
// One entry of the contact factory's table: how to make contacts of one pair of shape types,
// which shape type goes first, and the pool of destroyed contacts of that pair.
#include <cstdint>
#include <memory>
#include <vector>

namespace physics {

class KpContact;

class KpContactRegister {
 public:
  using CreateFcn = std::unique_ptr<KpContact> (*)(void* allocator);
  using DestroyFcn = void (*)(KpContact* contact, void* allocator);

  CreateFcn createFcn = nullptr;
  DestroyFcn destroyFcn = nullptr;
  int32_t primary = 0;
  // The most recently pooled contact; the rest hang from it through m_next.
  KpContact* pool = nullptr;
  int32_t poolCount = 0;
  // Contacts made ahead and never used yet, handed out once the pool is empty.
  KpContact* spares = nullptr;
  // Every contact object made for this register; pooled or in use, they live as long as it.
  std::vector<std::unique_ptr<KpContact>> made;
};

}  // namespace physics
