#pragma once
// Values by text key, built on first use (resources by name).
#include <string>

#include "engine/utils/LazyMap.h"

namespace kettrin::utils {

template <class T>
class LazyStringMap : public LazyMap<std::string, T> {
 public:
  using LazyMap<std::string, T>::LazyMap;
};

}  // namespace kettrin::utils
