#pragma once
// Id of a contact point: the features of the two shapes that made it, packed into one key
// (byte 0 reference edge, 1 incident edge, 2 incident vertex, 3 flip). Features is the
// unpacked view; the key is the authority.
#include <cstdint>

namespace physics {

class KpContactID;

class Features {
 public:
  int32_t get_referenceEdge() const { return _referenceEdge; }
  int32_t get_incidentEdge() const { return _incidentEdge; }
  int32_t get_incidentVertex() const { return _incidentVertex; }
  int32_t get_flip() const { return _flip; }
  // Each setter keeps the whole value and writes its low 8 bits into the owner's key (inline:
  // the colliders set them for every clip point).
  inline int32_t set_referenceEdge(int32_t value);
  inline int32_t set_incidentEdge(int32_t value);
  inline int32_t set_incidentVertex(int32_t value);
  inline int32_t set_flip(int32_t value);

  int32_t _referenceEdge = 0;
  int32_t _incidentEdge = 0;
  int32_t _incidentVertex = 0;
  int32_t _flip = 0;
  KpContactID* _m_id;

 private:
  friend class KpContactID;
  explicit Features(KpContactID* owner) : _m_id(owner) {}
};

class KpContactID {
 public:
  static constexpr int32_t VERTEX = 0;
  static constexpr int32_t FACE = 1;

  KpContactID() : features(this) {}
  // Copies every field; the copy's features belong to the copy.
  KpContactID(const KpContactID& other);
  KpContactID& operator=(const KpContactID& other);

  int32_t get_key() const { return _key; }
  // Sets the key and rewrites the four features from its bytes (inline: the colliders call it
  // for every clip point).
  int32_t set_key(int32_t value) {
    _key = value;
    const uint32_t k = static_cast<uint32_t>(value);
    features._referenceEdge = static_cast<int32_t>(k & 0xFFu);
    features._incidentEdge = static_cast<int32_t>((k >> 8) & 0xFFu);
    features._incidentVertex = static_cast<int32_t>((k >> 16) & 0xFFu);
    features._flip = static_cast<int32_t>((k >> 24) & 0xFFu);
    return value;
  }
  // The key's three low bytes for these features (the flip byte 0).
  static int32_t featureKey(int32_t referenceEdge, int32_t incidentEdge, int32_t incidentVertex) {
    return static_cast<int32_t>((static_cast<uint32_t>(referenceEdge) & 0xFFu) |
                                ((static_cast<uint32_t>(incidentEdge) & 0xFFu) << 8) |
                                ((static_cast<uint32_t>(incidentVertex) & 0xFFu) << 16));
  }
  // Takes the other's key; the edge-collider fields keep their values.
  void set(const KpContactID& id) { set_key(id._key); }
  // A new id with this key; its edge-collider fields are 0.
  KpContactID copy() const;

  Features features;
  int32_t _key = 0;
  // Written by the edge colliders only; not part of the key.
  int32_t indexA = 0;
  int32_t indexB = 0;
  int32_t typeA = 0;
  int32_t typeB = 0;
};

namespace detail {
inline int32_t replaceKeyByte(int32_t key, int shift, int32_t value) {
  const uint32_t mask = 0xFFu << shift;
  const uint32_t k = (static_cast<uint32_t>(key) & ~mask) | ((static_cast<uint32_t>(value) & 0xFFu) << shift);
  return static_cast<int32_t>(k);
}
}  // namespace detail

inline int32_t Features::set_referenceEdge(int32_t value) {
  _referenceEdge = value;
  _m_id->_key = detail::replaceKeyByte(_m_id->_key, 0, value);
  return value;
}

inline int32_t Features::set_incidentEdge(int32_t value) {
  _incidentEdge = value;
  _m_id->_key = detail::replaceKeyByte(_m_id->_key, 8, value);
  return value;
}

inline int32_t Features::set_incidentVertex(int32_t value) {
  _incidentVertex = value;
  _m_id->_key = detail::replaceKeyByte(_m_id->_key, 16, value);
  return value;
}

inline int32_t Features::set_flip(int32_t value) {
  _flip = value;
  _m_id->_key = detail::replaceKeyByte(_m_id->_key, 24, value);
  return value;
}

}  // namespace physics
