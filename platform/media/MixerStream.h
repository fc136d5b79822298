#pragma once
// A streamed voice's decoded samples: a single-producer, single-consumer ring that the decoder
// thread fills about a second ahead and the audio thread drains without locking.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/VorbisStream.h"

namespace platform::media {

class MixerStream {
 public:
  // Frames held ahead when full.
  static constexpr int64_t CAPACITY = 48000 + 8192;

  // `passFrames` frames from output frame `startFrame`, `passes` times. A stream made ahead of
  // its play holds only `capacity` frames (its first buffers) until growTo(CAPACITY).
  MixerStream(std::unique_ptr<VorbisStream> decoder, int64_t startFrame, int64_t passFrames, int passes,
              int64_t capacity = CAPACITY);
  // While no voice reads it: makes room for `capacity` frames ahead, keeping what it holds.
  void growTo(int64_t capacity);
  // While no voice reads it (a stream waiting for a play): holds at most `capacity` frames from
  // now on, keeping the first of those it has decoded ahead of the reader; what lies beyond is
  // decoded again from the file when it is needed. A single pass only: false, and unchanged,
  // for a stream that repeats.
  bool shrinkTo(int64_t capacity);
  // While no voice reads it (a single pass made ahead, taken by a repeated play): plays its pass
  // `passes` times in all, keeping what it has decoded. False, and unchanged, for a stream that
  // repeats already or whose pass is empty.
  bool repeat(int passes);
  // While it waits for a play (no voice reads it): closes the decoder, which holds the file's
  // set-up (about a third of a megabyte), keeping the frames decoded ahead; the next fill that
  // needs more opens `path` again where decoding left off. A stream whose file no longer opens
  // then ends there.
  void closeUntilNeeded(const std::string& path);
  // Frames the ring holds when full.
  int64_t capacity() const { return capacity_; }

  // Producer: decodes until the ring holds `target` frames or every pass is decoded. Returns
  // false when nothing more will come. Takes the decode lock (never the audio thread).
  bool fill(int64_t target = CAPACITY);
  bool finished() const { return done_.load(std::memory_order_acquire); }

  // Consumer (audio thread): adds up to n frames, scaled by the gains, into out; returns the
  // frames taken.
  int64_t mixInto(float* out, int64_t n, float gainL, float gainR);
  int64_t available() const;
  // While no voice reads it: reads again from the stream's first frame, when every frame
  // decoded so far is still in the ring (a single pass only). False, and unchanged, otherwise.
  bool rewindToStart();
  // Consumer: the frames of each pass. It shrinks, once, when the file ends before the length
  // it claims; it is stored before the frames that follow that end become available.
  int64_t passFrames() const { return passLength_.load(std::memory_order_acquire); }

  std::atomic<bool> cancelled{false};

 private:
  // A ring of `capacity` frames holding the frames from heldFrom_ up to `end`, each at its
  // place; called with the decode lock held.
  void resizeRing(int64_t capacity, int64_t end);
  // Called with the decode lock held: a decoder at the next frame to decode, opened again from
  // reopenPath_ when it was closed. False when there is none.
  bool haveDecoder();
  std::mutex decodeMutex_;
  std::unique_ptr<VorbisStream> decoder_;
  std::string reopenPath_;  // set while the decoder is closed until needed
  // Left uninitialised: a frame's place is read only after it is written, and a new ring's
  // pages are first touched by whoever writes them (the decoder thread, for all but the frames
  // a grow carries over), not by the play that makes it.
  std::unique_ptr<float[]> ring_;
  int64_t capacity_;  // frames the ring holds; changed only while no voice reads it
  int64_t heldFrom_ = 0;  // no frame before this one is held since the ring last changed size
  std::atomic<int64_t> written_{0};
  std::atomic<int64_t> read_{0};
  std::atomic<bool> done_{false};
  std::atomic<int64_t> passLength_;
  int64_t startFrame_;
  int64_t passFrames_;
  int passes_;
  int passesLeft_;
  int64_t decodedInPass_ = 0;
  std::vector<float> scratch_;
};

}  // namespace platform::media
