#pragma once
// The mixer: 32 voices summed into 48 kHz stereo float, clamped to [-1, 1].
//
// On an SDL audio device the audio thread mixes buffers of about 20 ms; with no device (or
// when asked for, in tests) a null device mixes the same way from the platform clock at each
// pump, or by advance(). Both end voices through the same code. The audio thread never
// allocates, reads files or waits on a long lock: streams are decoded ahead by a decoder
// thread, and completions are queued for pump() to dispatch on the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Sound;
class SoundChannel;
class SoundTransform;
struct PcmData;

class Mixer {
 public:
  static constexpr int RATE = 48000;
  static constexpr int VOICES = 32;
  static constexpr int BUFFER_FRAMES = 960;  // 20 ms

  // The one mixer, opened on first use: the SDL audio device, else the null device.
  static Mixer& get();
  // Closes the device and frees every voice without completions (tests, exit).
  static void shutdown();
  // Opens the mixer on the null device from the start (tests step it with advance()).
  static Mixer& openNull();

  // The mixer when open, else null (opens nothing).
  static Mixer* openInstance();

  bool isNullDevice() const;

  // Null device: mixes `ms` milliseconds at once (no completions are dispatched until pump).
  void advance(double ms);
  // Null device: mixes the next `frames` frames into `out`, decoding streams first; advance()
  // is this with the output dropped.
  void render(float* out, int frames);
  // On the main thread, once a frame: the null device catches up with the platform clock,
  // queued completions are dispatched to channels not stopped meanwhile, and an underrun seen
  // since the last pump is logged (once per run).
  void pump();

  // Opens the Ogg Vorbis file at `path` and decodes its start now, for the next play of a
  // streamed sound of that path from its start without repeats, which then neither opens nor
  // decodes before it returns. One is kept ready per path: a play takes it, and a play from the
  // start stopped before its decoded start is written over gives it back (nothing when the
  // file cannot be opened).
  void prepareStream(const std::string& path);
  // Closes the streams made ahead for every path but these; for these, once a play takes the
  // stream ready, the next is opened and started on the decoder thread.
  void keepPreparedStreams(const std::vector<std::string>& paths);
  // The length in frames of the stream ready for `path` (made ahead, or opened again after a
  // play took the one before), or -1 when none is.
  int64_t preparedStreamFrames(const std::string& path) const;
  // Waits until the streams being opened again on the decoder thread are open (tests and
  // benchmarks, whose frames follow each other without the time a running game's leave it).
  void waitForPreparedStreams();
  // Waits until the decoder thread has decoded every playing stream as far ahead as it keeps
  // it (benchmarks, whose frames follow each other without the time a running game's leave
  // the decoder).
  void waitForDecoder();

  // Voices in use now.
  int activeVoices() const;
  // Buffers in which a stream had no decoded samples ready.
  uint64_t underruns() const;

  // The body of the audio callback: mixes `frames` stereo frames into `out`.
  void mix(float* out, int frames);

  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

 private:
  friend class Sound;
  friend class SoundChannel;
  struct Impl;
  explicit Mixer(bool nullDevice);

  std::shared_ptr<SoundChannel> start(const std::shared_ptr<Sound>& sound, double startMs, int loops,
                                      const SoundTransform& transform);
  void stopChannel(SoundChannel& channel);
  void applyTransform(SoundChannel& channel);
  double channelPosition(const SoundChannel& channel) const;
  void closeSound(const Sound& sound);

  std::unique_ptr<Impl> impl_;
};

// Runs the per-frame work of the media and network layers: the mixer's pump (when the mixer
// is open), the URL loaders' completions and the reaping of link openers.
void pumpMedia();

}  // namespace platform
