/*
 * Copies contact ids field by field, leaving each id's features tied to their own owner so later
 * setters write into the right key.
 */
#include "physics/collision/KpContactID.h"

namespace physics {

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

// Features are rebuilt from the key bytes, so a reference edge of 300 comes back as 44.
KpContactID KpContactID::copy() const {
  KpContactID id;
  id.set_key(_key);
  return id;
}

}  // namespace physics
