#pragma once
// Values by integer key, built on first use (resources and behaviour definitions by ID).
#include <cstdint>

#include "engine/utils/LazyMap.h"

namespace kettrin::utils {

template <class T>
class LazyIntMap : public LazyMap<int32_t, T> {
 public:
  using LazyMap<int32_t, T>::LazyMap;
};

}  // namespace kettrin::utils
