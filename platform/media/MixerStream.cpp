/*
 * Keeps decoded stereo frames in a ring addressed by two running counts, frames written and frames
 * read, whose remainder by the ring's size gives a frame's slot. fill() decodes in blocks, copies
 * them in and then publishes the written count; mixInto() adds frames to the output and then
 * publishes the read count, which frees their slots. The other operations prepare a waiting stream
 * and share the decode lock with fill(). mixInto() takes no lock, so the ring and its size may
 * change only while nothing is reading.
 */
#include "platform/media/MixerStream.h"

#include <algorithm>

#include "platform/runtime/Log.h"

namespace platform::media {

// The ring's size is clamped again for the allocation because ring_ is declared, and so
// initialised, before capacity_. The lower bound of 1 keeps the slot remainder from dividing by
// zero.
MixerStream::MixerStream(std::unique_ptr<VorbisStream> decoder, int64_t startFrame, int64_t passFrames, int passes,
                         int64_t capacity)
    : decoder_(std::move(decoder)),
      ring_(new float[static_cast<size_t>(std::clamp<int64_t>(capacity, 1, CAPACITY)) * 2]),
      capacity_(std::clamp<int64_t>(capacity, 1, CAPACITY)),
      passLength_(passFrames),
      startFrame_(startFrame),
      passFrames_(passFrames),
      passes_(passes),
      passesLeft_(passes),
      scratch_(4096 * 2) {
  if (!decoder_ || passFrames_ <= 0 || passesLeft_ <= 0) {
    done_ = true;
    return;
  }
  decoder_->seek(startFrame_);
}

int64_t MixerStream::available() const {
  return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

// A frame's slot depends on the ring's size, so frames are placed anew one by one: frame 5000
// moves from slot 904 of 4096 to slot 5000 of 8192.
void MixerStream::resizeRing(int64_t capacity, int64_t end) {
  std::unique_ptr<float[]> ring(new float[static_cast<size_t>(capacity) * 2]);
  for (int64_t f = heldFrom_; f < end; ++f) {
    const size_t from = static_cast<size_t>(f % capacity_) * 2;
    const size_t to = static_cast<size_t>(f % capacity) * 2;
    ring[to] = ring_[from];
    ring[to + 1] = ring_[from + 1];
  }
  ring_ = std::move(ring);
  capacity_ = capacity;
}

void MixerStream::growTo(int64_t capacity) {
  std::lock_guard<std::mutex> lock(decodeMutex_);
  capacity = std::min(capacity, CAPACITY);
  if (capacity <= capacity_) return;
  const int64_t w = written_.load(std::memory_order_relaxed);
  // Every frame the old ring still holds goes to its place in the new one.
  heldFrom_ = std::max({heldFrom_, w - capacity_, int64_t{0}});
  resizeRing(capacity, w);
}

bool MixerStream::haveDecoder() {
  if (decoder_) return true;
  if (reopenPath_.empty()) return false;
  std::string error;
  decoder_ = VorbisStream::openFile(reopenPath_, &error);
  if (!decoder_) KLOG_ERROR("Cannot stream " + reopenPath_ + ": " + error);
  // Cleared even when opening failed, so a missing file is tried and logged once.
  reopenPath_.clear();
  if (!decoder_) return false;
  decoder_->seek(startFrame_ + decodedInPass_);
  return true;
}

void MixerStream::closeUntilNeeded(const std::string& path) {
  std::lock_guard<std::mutex> lock(decodeMutex_);
  if (!decoder_ || path.empty()) return;
  decoder_.reset();
  reopenPath_ = path;
}

bool MixerStream::shrinkTo(int64_t capacity) {
  std::lock_guard<std::mutex> lock(decodeMutex_);
  if (passes_ != 1 || (!decoder_ && reopenPath_.empty())) return false;
  capacity = std::clamp<int64_t>(capacity, 1, CAPACITY);
  if (capacity >= capacity_) return true;
  const int64_t r = read_.load(std::memory_order_relaxed);
  const int64_t w = written_.load(std::memory_order_relaxed);
  // With 9600 frames written, none read and a new size of 4800, keep is 4800 and decoding resumes
  // at frame 4800 of the pass.
  const int64_t keep = std::min(w - r, capacity);
  // Behind the reader, what both rings have room for stays too (a rewind may want it).
  heldFrom_ = std::max({heldFrom_, w - capacity_, r + keep - capacity, int64_t{0}});
  resizeRing(capacity, r + keep);
  if (r + keep < w) {
    // The frames given up come again from the file: its one pass goes on after the last kept.
    written_.store(r + keep, std::memory_order_release);
    // In a single pass the running count is also the position in the pass. Both fields are set
    // again because finishing the pass had reset them.
    decodedInPass_ = r + keep;
    passesLeft_ = 1;
    done_.store(false, std::memory_order_release);
    // A closed decoder opens again at that frame.
    if (decoder_) decoder_->seek(startFrame_ + decodedInPass_);
  }
  return true;
}

bool MixerStream::repeat(int passes) {
  std::lock_guard<std::mutex> lock(decodeMutex_);
  if (passes_ != 1 || (!decoder_ && reopenPath_.empty()) || passes < 1 || passFrames_ <= 0) return false;
  passes_ = passes;
  if (done_.load(std::memory_order_relaxed)) {
    // The one pass is decoded whole: the next ones follow it.
    passesLeft_ = passes - 1;
    if (passesLeft_ > 0) {
      done_.store(false, std::memory_order_release);
      if (decoder_) decoder_->seek(startFrame_);
    }
  } else {
    passesLeft_ = passes;
  }
  return true;
}

bool MixerStream::rewindToStart() {
  std::lock_guard<std::mutex> lock(decodeMutex_);
  // Frame 0 survives until more frames than the ring's size are written; heldFrom_ remembers
  // frames lost before a resize.
  if (std::max(heldFrom_, written_.load(std::memory_order_relaxed) - capacity_) > 0) return false;
  read_.store(0, std::memory_order_release);
  return true;
}

bool MixerStream::fill(int64_t target) {
  std::lock_guard<std::mutex> lock(decodeMutex_);
  // A target above the ring's size would let new frames overwrite unread ones.
  target = std::min(target, capacity_);
  while (!done_.load(std::memory_order_relaxed) && !cancelled.load(std::memory_order_relaxed)) {
    int64_t w = written_.load(std::memory_order_relaxed);
    int64_t room = std::min(target - (w - read_.load(std::memory_order_acquire)), capacity_);
    if (room <= 0) return true;
    // A block stops at the pass's end, so one read never spans two passes, and at the 4096 frames
    // scratch_ holds.
    int64_t want = std::min<int64_t>({room, passFrames_ - decodedInPass_, static_cast<int64_t>(scratch_.size() / 2)});
    if (!haveDecoder()) {
      // The file no longer opens: the stream ends with what it holds, as a file whose data
      // ends early does.
      passFrames_ = decodedInPass_;
      passLength_.store(passFrames_, std::memory_order_release);
      done_.store(true, std::memory_order_release);
      break;
    }
    int64_t got = decoder_->read(scratch_.data(), want);
    if (got < want) {
      // The data ends before the length the file claims: every pass ends there.
      passFrames_ = decodedInPass_ + got;
      passLength_.store(passFrames_, std::memory_order_release);
      want = got;
      // An empty pass would otherwise repeat without ever adding a frame.
      if (passFrames_ == 0) {
        done_.store(true, std::memory_order_release);
        break;
      }
    }
    for (int64_t j = 0; j < want; ++j) {
      size_t slot = static_cast<size_t>((w + j) % capacity_) * 2;
      ring_[slot] = scratch_[2 * j];
      ring_[slot + 1] = scratch_[2 * j + 1];
    }
    // Published only after the samples are in place, so a reader that sees the new count also sees
    // them.
    written_.store(w + want, std::memory_order_release);
    decodedInPass_ += want;
    if (decodedInPass_ >= passFrames_) {
      decodedInPass_ = 0;
      if (--passesLeft_ <= 0) {
        done_.store(true, std::memory_order_release);
      } else {
        decoder_->seek(startFrame_);
      }
    }
  }
  // A cancelled stream with passes left still returns true.
  return !done_.load(std::memory_order_relaxed);
}

int64_t MixerStream::mixInto(float* out, int64_t n, float gainL, float gainR) {
  int64_t r = read_.load(std::memory_order_relaxed);
  int64_t have = written_.load(std::memory_order_acquire) - r;
  // When fewer than n frames are ready, the rest of out is left untouched.
  int64_t take = std::min(n, have);
  for (int64_t j = 0; j < take; ++j) {
    size_t slot = static_cast<size_t>((r + j) % capacity_) * 2;
    out[2 * j] += ring_[slot] * gainL;
    out[2 * j + 1] += ring_[slot + 1] * gainR;
  }
  read_.store(r + take, std::memory_order_release);
  return take;
}

}  // namespace platform::media
