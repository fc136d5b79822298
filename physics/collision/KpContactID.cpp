#include "physics/collision/KpContactID.h"

namespace physics {

namespace {
int32_t replaceByte(int32_t key, int shift, int32_t value) {
  const uint32_t mask = 0xFFu << shift;
  const uint32_t k = (static_cast<uint32_t>(key) & ~mask) | ((static_cast<uint32_t>(value) & 0xFFu) << shift);
  return static_cast<int32_t>(k);
}
}  // namespace

int32_t Features::set_referenceEdge(int32_t value) {
  _referenceEdge = value;
  _m_id->_key = replaceByte(_m_id->_key, 0, value);
  return value;
}

int32_t Features::set_incidentEdge(int32_t value) {
  _incidentEdge = value;
  _m_id->_key = replaceByte(_m_id->_key, 8, value);
  return value;
}

int32_t Features::set_incidentVertex(int32_t value) {
  _incidentVertex = value;
  _m_id->_key = replaceByte(_m_id->_key, 16, value);
  return value;
}

int32_t Features::set_flip(int32_t value) {
  _flip = value;
  _m_id->_key = replaceByte(_m_id->_key, 24, value);
  return value;
}

KpContactID::KpContactID(const KpContactID& other) : features(this) { *this = other; }

KpContactID& KpContactID::operator=(const KpContactID& other) {
  if (this == &other) return *this;
  features._referenceEdge = other.features._referenceEdge;
  features._incidentEdge = other.features._incidentEdge;
  features._incidentVertex = other.features._incidentVertex;
  features._flip = other.features._flip;
  _key = other._key;
  indexA = other.indexA;
  indexB = other.indexB;
  typeA = other.typeA;
  typeB = other.typeB;
  return *this;
}

KpContactID KpContactID::copy() const {
  KpContactID id;
  id.set_key(_key);
  return id;
}

}  // namespace physics
