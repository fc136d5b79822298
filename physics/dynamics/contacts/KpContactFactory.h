#pragma once
// Makes contacts of the right class for a pair of fixtures, in the order that class expects,
// and recycles destroyed contacts through a pool per pair of shape types.
#include <array>
#include <memory>

#include "physics/dynamics/contacts/KpContactRegister.h"

namespace physics {

class KpContact;
class KpFixture;

class KpContactFactory {
 public:
  explicit KpContactFactory(void* allocator);
  KpContactFactory(const KpContactFactory&) = delete;
  KpContactFactory& operator=(const KpContactFactory&) = delete;
  ~KpContactFactory();

  void initializeRegisters();
  void addType(KpContactRegister::CreateFcn createFcn, KpContactRegister::DestroyFcn destroyFcn, int32_t type1,
               int32_t type2);
  // Null when the two shape types have no contact class (two edges).
  KpContact* create(KpFixture* fixtureA, KpFixture* fixtureB);
  // Takes back a contact the contact manager has unlinked.
  void destroy(KpContact* contact);

  // [type of the first fixture][type of the second]; [i][j] and [j][i] are one register.
  std::array<std::array<KpContactRegister*, 3>, 3> m_registers{};
  void* m_allocator;

 private:
  std::array<std::unique_ptr<KpContactRegister>, 6> m_ownedRegisters;
};

}  // namespace physics
