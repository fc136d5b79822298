#pragma once
// A sound: decoded whole (WAV or Ogg Vorbis) into stereo float samples at the mixer's rate, or
// streamed from an Ogg Vorbis file, one decoder per play. A whole Ogg Vorbis sound may have its
// samples decoded later, on a worker thread, ahead of their first use.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/media/SoundTransform.h"

namespace platform {

class SoundChannel;

// Interleaved stereo float samples at Mixer::RATE.
struct PcmData {
  std::vector<float> samples;
  int64_t frames() const { return static_cast<int64_t>(samples.size() / 2); }
};

class Sound : public std::enable_shared_from_this<Sound> {
 public:
  // WAV (through SDL) or Ogg Vorbis, told apart by their magic bytes. Null, with an error line
  // naming `name` (the file), when the bytes are neither or cannot be decoded, memory for the
  // samples included.
  static std::shared_ptr<Sound> decode(std::span<const uint8_t> bytes, const std::string& name = {});
  // The same, except that an Ogg Vorbis file is only opened now (its headers judged, as decode
  // does): its samples are decoded on a worker thread while the program has time for nothing
  // else, or by the first use of them (a play, the length, pcm) that comes before it is done.
  static std::shared_ptr<Sound> decodeLater(std::vector<uint8_t> bytes, const std::string& name = {});
  // An Ogg Vorbis file read while it plays. Its length is the one its pages claim, held to what
  // its packets hold (a file claiming more is reported with an error line); a play whose data
  // ends sooner still ends each pass there. Null, with an error line, when the file cannot be
  // opened as Ogg Vorbis.
  static std::shared_ptr<Sound> stream(const std::string& path);
  // A sound made of samples already at the mixer's rate (tests, generated sounds).
  static std::shared_ptr<Sound> fromPcm(PcmData pcm);
  // A new sound over samples that other sounds may share (they are never changed).
  static std::shared_ptr<Sound> fromSamples(std::shared_ptr<const PcmData> pcm);

  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  // Length in milliseconds.
  double length() const;
  int64_t frames() const {
    settle();
    return frames_;
  }
  bool isStreamed() const { return streamed_; }
  bool closed() const { return closed_; }
  // The decoded samples of a whole sound; null for a stream or after close().
  std::shared_ptr<const PcmData> pcm() const {
    settle();
    return pcm_;
  }
  // Whether the samples of a sound made by decodeLater are still to be taken from its decoding.
  bool decodingLater() const { return pending_ != nullptr; }
  // For tests and benchmarks: waits until the worker has decoded every sound queued for it
  // (those whose first use came first were decoded by that use).
  static void waitForDecodingLater();

  // The bytes and the samples of a sound decoded later, shared with the worker.
  struct Pending;
  const std::string& path() const { return path_; }

  // Starts the sound `startMs` in; `loops` counts extra passes, each from `startMs` again.
  // Null when all voices are busy (logged once) or the sound is closed or its stream cannot be
  // opened. A start at or past the end completes in the next pump.
  std::shared_ptr<SoundChannel> play(double startMs = 0, int loops = 0,
                                     const SoundTransform& transform = SoundTransform());
  // Stops its voices without completion and drops its samples; later plays give null.
  void close();

 private:
  Sound() = default;
  // Takes the samples decoded later: from the worker, waiting for it when it is decoding them,
  // or decoded here when it has not begun.
  void settle() const {
    if (pending_) takeDecoded();
  }
  void takeDecoded() const;
  bool streamed_ = false;
  bool closed_ = false;
  mutable int64_t frames_ = 0;
  mutable std::shared_ptr<const PcmData> pcm_;
  mutable std::shared_ptr<Pending> pending_;
  std::string path_;
};

}  // namespace platform
