#pragma once
// A vector lent for the length of one walk, kept from walk to walk so that a walk in a steady
// step allocates nothing once its vector has grown. Walks of one kind may nest (a listener
// reaching the same walk again): each depth has its own vector. Main thread only.
//
//   ScratchVector<std::pair<int32_t, Region*>> list;
//   list->assign(regions.begin(), regions.end());
//   for (auto& [id, region] : *list) ...
//
// The vector is emptied when the lease ends, so that what it holds is released then.
#include <cstddef>
#include <deque>
#include <vector>

namespace kettrin::utils {

template <class T>
class ScratchVector {
 public:
  ScratchVector() : depth_(depth()++) {
    // A deque keeps the vectors of outer leases in place while a deeper one is added.
    if (pool().size() <= depth_) pool().emplace_back();
    vector_ = &pool()[depth_];
    vector_->clear();
  }
  ~ScratchVector() {
    vector_->clear();
    --depth();
  }
  ScratchVector(const ScratchVector&) = delete;
  ScratchVector& operator=(const ScratchVector&) = delete;

  std::vector<T>& operator*() { return *vector_; }
  std::vector<T>* operator->() { return vector_; }

 private:
  static std::deque<std::vector<T>>& pool() {
    static std::deque<std::vector<T>> vectors;
    return vectors;
  }
  static std::size_t& depth() {
    static std::size_t d = 0;
    return d;
  }

  std::size_t depth_;
  std::vector<T>* vector_;
};

}  // namespace kettrin::utils
