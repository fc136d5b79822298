#include "platform/media/Mixer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <exception>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/media/MixerStream.h"
#include "platform/media/Sound.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/VorbisStream.h"
#include "platform/net/Links.h"
#include "platform/net/UrlLoader.h"
#include "platform/runtime/BlockPool.h"
#include "platform/runtime/Log.h"
#include "platform/system/Clock.h"
#include "platform/system/WorkerThread.h"

namespace platform {

namespace {

std::unique_ptr<Mixer> instance;
// Voice generations are unique across mixers, so a channel of a closed mixer never matches a
// voice of the next one.
std::atomic<uint32_t> nextGeneration{1};

// Frames played ahead of the audio thread when a stream starts, so its first buffers never
// wait for the decoder thread.
constexpr int64_t STREAM_PREFILL = Mixer::BUFFER_FRAMES * 12;
// What the decoder thread keeps decoded ahead of each stream.
constexpr int64_t STREAM_AHEAD = Mixer::RATE;
// The most the decoder thread decodes of one stream in one round (about 43 ms of sound, a
// tenth of a millisecond of work): a stream started with its first buffers reaches the second
// ahead over a few rounds, eight times faster than it plays, and no round holds the processor
// long when it shares one with the main thread.
constexpr int64_t STREAM_ROUND = 2048;
// A resume asks for the position read just before the pause's stop; the audio thread may have
// mixed a little further by the stop. A parked stream serves a play that starts that close
// before the frame it stopped at, going on from where it stopped.
constexpr int64_t PARK_SLACK = Mixer::RATE / 20;
// Streams kept parked at once, the most recently stopped: a pause stops the music and perhaps
// one stream more. Each holds an open decoder; an older stop (a music left at a door and never
// taken up where it stopped) is let go, and a play from its position opens the file again.
constexpr size_t MAX_PARKED = 2;

}  // namespace

// State shared with the audio thread; read and written only under `lock`.
struct Voice {
  bool active = false;    // given to a channel
  bool finished = false;  // ended on the audio side; the pump frees it
  uint32_t generation = 0;
  uint64_t finishSeq = 0;
  const float* samples = nullptr;
  media::MixerStream* stream = nullptr;
  int64_t startFrame = 0;
  int64_t passFrames = 0;
  int64_t streamOffset = 0;  // frames between the stream's own start and this voice's start
  int64_t mixed = 0;  // frames of the current pass
  int loopsLeft = 0;
  float gainL = 1;
  float gainR = 1;
};

// What keeps a voice's data alive; main thread only.
struct Slot {
  std::shared_ptr<SoundChannel> channel;
  std::shared_ptr<const PcmData> pcm;
  std::shared_ptr<media::MixerStream> stream;
  int64_t streamStart = 0;  // the frame the stream decodes from
  bool singlePass = false;  // played once: it may be parked when stopped
  bool fromStart = false;   // a stream read from the file's first frame
};

struct Mixer::Impl {
  bool nullDevice = true;
  SDL_AudioDeviceID device = 0;
  bool sdlAudio = false;

  std::mutex lock;
  Voice voices[VOICES];
  uint64_t seq = 0;
  std::atomic<uint64_t> underruns{0};

  Slot slots[VOICES];
  bool underrunLogged = false;
  bool refusedLogged = false;
  // Channels started at or past the end: they complete in the next pump.
  std::vector<std::shared_ptr<SoundChannel>> endedAtStart;
  // A stream opened and started ahead by prepareStream for each path, for the next play of it
  // from the start without repeats (main thread only).
  struct PreparedStream {
    std::shared_ptr<media::MixerStream> stream;
    int64_t frames = 0;
  };
  std::map<std::string, PreparedStream> preparedStreams;
  // The paths kept ready by keepPreparedStreams: once a play takes the stream of one, the next
  // is opened on the decoder thread (remakes, under decoderLock) and handed back through
  // `remade`, so that a second play from the start (a music taken up again) opens nothing
  // either. `remaking` holds the paths queued or being opened.
  std::vector<std::string> keptPaths;
  std::vector<std::string> remakes;
  std::vector<std::string> remaking;
  std::vector<std::pair<std::string, PreparedStream>> remade;
  // A stream played once and stopped (a pause), kept with the frame it stopped at for a play
  // of its file that starts there (the resume), which goes on with it without opening or
  // seeking the file. One per file; main thread only.
  struct ParkedStream {
    std::shared_ptr<media::MixerStream> stream;
    int64_t streamStart = 0;
    int64_t frame = 0;
    int64_t frames = 0;
    uint64_t parkedAs = 0;  // the order of the stops
  };
  std::map<std::string, ParkedStream> parkedStreams;
  uint64_t parks = 0;

  // Null device.
  std::vector<float> scratch = std::vector<float>(static_cast<size_t>(BUFFER_FRAMES) * 2);
  double pendingFrames = 0;
  bool clockStarted = false;
  int32_t lastTime = 0;

  // Decoder thread.
  std::thread decoder;
  std::mutex decoderLock;
  std::condition_variable decoderWake;
  std::condition_variable remadeWake;  // a stream opened again is ready
  bool decoderStop = false;
  // Asked by waitForDecoder: rounds follow each other at once until every stream is as far
  // ahead as the decoder keeps it (or a round makes no headway).
  bool catchUp = false;
  std::condition_variable caughtUpWake;
  std::vector<std::shared_ptr<media::MixerStream>> streams;

  void startDecoder() {
    if (decoder.joinable()) return;
    decoder = std::thread([this] { decodeLoop(); });
  }

  void decodeLoop() {
    // Each stream is kept about a second ahead of the audio thread. Lowered (idle class or ten
    // nice steps), a machine busy enough starved the decoder past that second and the stream
    // played silence, so it keeps a normal thread's share; but it waits for the running thread
    // to give up the processor instead of preempting it when it wakes, so that on one core the
    // main thread's step is not cut by it, and each round decodes a little of each stream.
    becomeWorker("kt-music", WorkerPriority::Batch);
    std::vector<std::shared_ptr<media::MixerStream>> work;
    std::vector<std::string> opening;
    // Streams opened again, getting their first buffers a round's worth at a time: decoded in
    // one go, they kept the thread busy for more than a millisecond, which on one core lands
    // inside a step of the main thread.
    std::vector<std::pair<std::string, PreparedStream>> filling;
    for (;;) {
      {
        std::unique_lock<std::mutex> l(decoderLock);
        decoderWake.wait_for(l, std::chrono::milliseconds(5), [this] { return decoderStop || catchUp; });
        if (decoderStop) return;
        std::erase_if(streams, [](const auto& s) { return s->cancelled.load() || s->finished(); });
        work = streams;
        opening.swap(remakes);
      }
      bool headway = false;
      bool behind = false;
      for (auto& s : work) {
        const int64_t before = s->available();
        s->fill(std::min(STREAM_AHEAD, before + STREAM_ROUND));
        const int64_t after = s->available();
        headway = headway || after > before;
        behind = behind || (after < std::min(STREAM_AHEAD, s->capacity()) && !s->finished());
      }
      work.clear();
      for (auto& [path, ready] : filling) ready.stream->fill(std::min(STREAM_PREFILL, ready.stream->available() + STREAM_ROUND));
      for (const std::string& path : opening) {
        std::string error;
        int64_t frames = 0;
        auto stream = openStream(path, 0, -1, 0, &error, &frames, false, true, false);
        if (stream) {
          filling.emplace_back(path, PreparedStream{std::move(stream), frames});
        } else {
          std::lock_guard<std::mutex> l(decoderLock);
          std::erase(remaking, path);
          remadeWake.notify_all();
        }
      }
      opening.clear();
      // Those holding their first buffers (or the whole of a short file) are handed over.
      std::lock_guard<std::mutex> l(decoderLock);
      if (catchUp && ((!behind && filling.empty() && remakes.empty()) || (!headway && filling.empty()))) {
        catchUp = false;
        caughtUpWake.notify_all();
      }
      const auto done = std::stable_partition(filling.begin(), filling.end(), [](const auto& f) {
        return f.second.stream->available() < STREAM_PREFILL && !f.second.stream->finished();
      });
      if (done == filling.end()) continue;
      for (auto it = done; it != filling.end(); ++it) {
        std::erase(remaking, it->first);
        it->second.stream->closeUntilNeeded(it->first);
        remade.push_back(std::move(*it));
      }
      filling.erase(done, filling.end());
      remadeWake.notify_all();
    }
  }

  // Main thread: takes the streams the decoder thread has opened again, for paths still kept.
  void collectRemade() {
    std::lock_guard<std::mutex> l(decoderLock);
    for (auto& [path, ready] : remade) {
      if (std::find(keptPaths.begin(), keptPaths.end(), path) != keptPaths.end() && preparedStreams.count(path) == 0)
        preparedStreams[path] = std::move(ready);
    }
    remade.clear();
  }

  // Main thread: a play took the stream ready for `path`; a kept path gets the next one opened
  // on the decoder thread.
  void remake(const std::string& path) {
    if (std::find(keptPaths.begin(), keptPaths.end(), path) == keptPaths.end()) return;
    {
      std::lock_guard<std::mutex> l(decoderLock);
      if (std::find(remaking.begin(), remaking.end(), path) != remaking.end()) return;
      remaking.push_back(path);
      remakes.push_back(path);
    }
    startDecoder();
    decoderWake.notify_one();
  }

  bool beingRemade(const std::string& path) {
    std::lock_guard<std::mutex> l(decoderLock);
    return std::find(remaking.begin(), remaking.end(), path) != remaking.end();
  }

  void addStream(const std::shared_ptr<media::MixerStream>& s) {
    {
      std::lock_guard<std::mutex> l(decoderLock);
      // A parked stream played again may still be in the list.
      if (std::find(streams.begin(), streams.end(), s) == streams.end()) streams.push_back(s);
    }
    startDecoder();
    decoderWake.notify_one();
  }

  // The stream of a play of `path`: `passFrames` frames from `startFrame` (all of the file
  // when negative), `loops` times again, its first buffers decoded. Null, with the reason in
  // `error`, when the file cannot be opened; `frames` gets the file's length. `report`: a length
  // claimed beyond the data is logged here (a sound made over a stream made ahead does not open
  // the file itself); `ahead`: the stream waits for a play, holding only its first buffers;
  // `prefill`: those first buffers are decoded here (otherwise by whoever fills it next).
  static std::shared_ptr<media::MixerStream> openStream(const std::string& path, int64_t startFrame,
                                                        int64_t passFrames, int loops, std::string* error,
                                                        int64_t* frames = nullptr, bool report = false,
                                                        bool ahead = false, bool prefill = true) {
    auto decoder = media::VorbisStream::openFile(path, error);
    if (!decoder) return nullptr;
    if (report) decoder->reportClaimedLength(" " + path);
    if (frames != nullptr) *frames = decoder->frames();
    if (passFrames < 0) passFrames = decoder->frames() - startFrame;
    // A stream made ahead holds only its first buffers until its play takes it.
    auto stream = std::make_shared<media::MixerStream>(std::move(decoder), startFrame, passFrames, loops + 1,
                                                       ahead ? STREAM_PREFILL : media::MixerStream::CAPACITY);
    if (prefill) stream->fill(STREAM_PREFILL);
    return stream;
  }

  // Called with `lock` held: the pass of a voice has ended.
  void endPass(Voice& v) {
    if (v.loopsLeft > 0) {
      --v.loopsLeft;
      v.mixed = 0;
    } else {
      v.finished = true;
      v.finishSeq = ++seq;
    }
  }

  double positionOf(const Voice& v, double startMs) const {
    return startMs + static_cast<double>(v.mixed) * 1000.0 / RATE;
  }

  // Called with `lock` held: the voice is free for the next start.
  void release(Voice& v) {
    if (v.stream) v.stream->cancelled = true;
    v = Voice();
  }
};

Mixer::Mixer(bool nullDevice) : impl_(std::make_unique<Impl>()) {
  if (nullDevice) return;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    KLOG(std::string("No audio device, sound keeps time without output: ") + SDL_GetError());
    return;
  }
  impl_->sdlAudio = true;
  SDL_AudioSpec want{};
  want.freq = RATE;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;  // about 21 ms
  want.callback = [](void* self, Uint8* stream, int len) {
    static_cast<Mixer*>(self)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
  };
  want.userdata = this;
  SDL_AudioSpec have{};
  impl_->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (impl_->device == 0) {
    KLOG(std::string("No audio device, sound keeps time without output: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    impl_->sdlAudio = false;
    return;
  }
  impl_->nullDevice = false;
  SDL_PauseAudioDevice(impl_->device, 0);
}

Mixer::~Mixer() {
  if (impl_->device) SDL_CloseAudioDevice(impl_->device);
  if (impl_->sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  {
    std::lock_guard<std::mutex> l(impl_->decoderLock);
    impl_->decoderStop = true;
  }
  impl_->decoderWake.notify_one();
  impl_->caughtUpWake.notify_all();
  if (impl_->decoder.joinable()) impl_->decoder.join();
  for (int v = 0; v < VOICES; ++v) {
    if (impl_->slots[v].channel) {
      impl_->slots[v].channel->finalPosition_ =
          impl_->positionOf(impl_->voices[v], impl_->slots[v].channel->startMs_);
      impl_->slots[v].channel->voice_ = -1;
      impl_->slots[v].channel->ended_ = true;
    }
  }
}

Mixer& Mixer::get() {
  if (!instance) instance.reset(new Mixer(false));
  return *instance;
}

Mixer& Mixer::openNull() {
  if (!instance) instance.reset(new Mixer(true));
  return *instance;
}

void Mixer::shutdown() { instance.reset(); }

Mixer* Mixer::openInstance() { return instance.get(); }

bool Mixer::isNullDevice() const { return impl_->nullDevice; }

int Mixer::activeVoices() const {
  std::lock_guard<std::mutex> l(impl_->lock);
  int n = 0;
  for (const Voice& v : impl_->voices) n += v.active ? 1 : 0;
  return n;
}

uint64_t Mixer::underruns() const { return impl_->underruns.load(); }

void Mixer::mix(float* out, int frames) {
  std::lock_guard<std::mutex> l(impl_->lock);
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.0f);
  for (Voice& v : impl_->voices) {
    if (!v.active || v.finished) continue;
    int64_t o = 0;
    bool starved = false;
    while (o < frames && !v.finished) {
      // What the stream has ready, then its pass length: frames past a pass that ended short
      // are only taken once that end is known.
      const int64_t ready = v.stream ? v.stream->available() : 0;
      if (v.stream) v.passFrames = std::min(v.passFrames, v.stream->passFrames() - v.streamOffset);
      int64_t left = v.passFrames - v.mixed;
      if (left <= 0) {
        // An empty pass repeats nothing.
        if (v.passFrames <= 0) v.loopsLeft = 0;
        impl_->endPass(v);
        continue;
      }
      int64_t n = std::min<int64_t>(frames - o, left);
      float* dst = out + o * 2;
      if (v.stream) {
        int64_t got = v.stream->mixInto(dst, std::min(n, ready), v.gainL, v.gainR);
        v.mixed += got;
        o += got;
        if (got < n) {
          // The decoder fell behind: the rest of this buffer is silence for this voice.
          starved = true;
          break;
        }
      } else {
        const float* src = v.samples + (v.startFrame + v.mixed) * 2;
        for (int64_t j = 0; j < n; ++j) {
          dst[2 * j] += src[2 * j] * v.gainL;
          dst[2 * j + 1] += src[2 * j + 1] * v.gainR;
        }
        v.mixed += n;
        o += n;
      }
    }
    if (starved) impl_->underruns.fetch_add(1, std::memory_order_relaxed);
    // The last pass ends in the buffer that mixed its last frame.
    if (!v.finished && v.mixed >= v.passFrames && v.loopsLeft == 0) impl_->endPass(v);
  }
  for (int i = 0; i < frames * 2; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::advance(double ms) {
  if (!(ms > 0)) return;
  impl_->pendingFrames += ms * RATE / 1000.0;
  auto whole = static_cast<int64_t>(std::floor(impl_->pendingFrames));
  impl_->pendingFrames -= static_cast<double>(whole);
  while (whole > 0) {
    int n = static_cast<int>(std::min<int64_t>(whole, BUFFER_FRAMES));
    render(impl_->scratch.data(), n);
    whole -= n;
  }
}

void Mixer::render(float* out, int frames) {
  // Streams are decoded here, before the buffer, so that stepping never depends on how far
  // the decoder thread has come.
  for (Slot& s : impl_->slots) {
    if (s.stream) s.stream->fill(std::max<int64_t>(frames, STREAM_PREFILL));
  }
  mix(out, frames);
}

std::shared_ptr<SoundChannel> Mixer::start(const std::shared_ptr<Sound>& sound, double startMs, int loops,
                                           const SoundTransform& transform) {
  if (!sound || sound->closed()) return nullptr;
  if (!(startMs > 0)) startMs = 0;
  if (loops < 0) loops = 0;
  double startFrameD = std::floor(startMs * RATE / 1000.0);
  int64_t startFrame = startFrameD >= static_cast<double>(sound->frames()) ? sound->frames()
                                                                            : static_cast<int64_t>(startFrameD);
  // Each play has a channel of its own; its memory comes from those of channels gone.
  std::shared_ptr<SoundChannel> channel =
      std::allocate_shared<SoundChannel>(PoolAllocator<SoundChannel>(), SoundChannel::Key());
  channel->sound_ = sound;
  channel->transform_ = transform;
  channel->startMs_ = startMs;
  channel->finalPosition_ = startMs;
  if (startFrame >= sound->frames()) {
    channel->ended_ = true;
    impl_->endedAtStart.push_back(channel);
    return channel;
  }

  int free = -1;
  {
    std::lock_guard<std::mutex> l(impl_->lock);
    for (int v = 0; v < VOICES && free < 0; ++v) {
      if (!impl_->voices[v].active) free = v;
    }
  }
  if (free < 0) {
    if (!impl_->refusedLogged) {
      impl_->refusedLogged = true;
      KLOG("All " + std::to_string(VOICES) + " sound voices are busy; the sound does not play");
    }
    return nullptr;
  }

  Slot slot;
  slot.channel = channel;
  int64_t passFrames = sound->frames() - startFrame;
  int64_t streamOffset = 0;
  if (sound->isStreamed()) {
    slot.singlePass = loops == 0;
    slot.streamStart = startFrame;
    impl_->collectRemade();
    auto parked = impl_->parkedStreams.find(sound->path());
    auto ready = impl_->preparedStreams.find(sound->path());
    if (parked != impl_->parkedStreams.end() && loops == 0 && parked->second.frame >= startFrame &&
        parked->second.frame - startFrame <= PARK_SLACK && parked->second.frames == sound->frames()) {
      startFrame = parked->second.frame;
      passFrames = sound->frames() - startFrame;
      slot.stream = std::move(parked->second.stream);
      slot.streamStart = parked->second.streamStart;
      streamOffset = startFrame - slot.streamStart;
      impl_->parkedStreams.erase(parked);
    } else if (ready != impl_->preparedStreams.end() && startFrame == 0 && ready->second.frames == passFrames &&
               (loops == 0 || ready->second.stream->repeat(loops + 1))) {
      // A repeated play (a looped music) takes it too: opening the file here would read its
      // headers and decode its first buffers inside the caller's step.
      slot.stream = std::move(ready->second.stream);
      impl_->preparedStreams.erase(ready);
      impl_->remake(sound->path());
    } else {
      std::string error;
      slot.stream = Impl::openStream(sound->path(), startFrame, passFrames, loops, &error);
      if (!slot.stream) {
        KLOG_ERROR("Cannot stream " + sound->path() + ": " + error);
        return nullptr;
      }
    }
    slot.fromStart = slot.streamStart == 0 && streamOffset == 0 && startFrame == 0;
  } else {
    slot.pcm = sound->pcm();
  }

  // A stream made ahead gets its whole ring before a voice reads it.
  if (slot.stream) slot.stream->growTo(media::MixerStream::CAPACITY);
  uint32_t generation = nextGeneration.fetch_add(1);
  {
    std::lock_guard<std::mutex> l(impl_->lock);
    Voice& v = impl_->voices[free];
    v = Voice();
    v.active = true;
    v.generation = generation;
    v.samples = slot.pcm ? slot.pcm->samples.data() : nullptr;
    v.stream = slot.stream.get();
    v.startFrame = startFrame;
    v.passFrames = passFrames;
    v.streamOffset = streamOffset;
    v.loopsLeft = loops;
    v.gainL = static_cast<float>(transform.leftGain());
    v.gainR = static_cast<float>(transform.rightGain());
  }
  channel->voice_ = free;
  channel->generation_ = generation;
  channel->ended_ = false;
  // The null device decodes in advance(); only a real device needs the decoder thread.
  if (slot.stream && !impl_->nullDevice) impl_->addStream(slot.stream);
  impl_->slots[free] = std::move(slot);
  return channel;
}

void Mixer::prepareStream(const std::string& path) {
  impl_->collectRemade();
  if (impl_->preparedStreams.count(path) != 0 || impl_->beingRemade(path)) return;
  std::string error;
  int64_t frames = 0;
  // As start() makes a play from the start without repeats.
  auto stream = Impl::openStream(path, 0, -1, 0, &error, &frames, true, true);
  if (!stream) return;
  // Waiting, it holds its first buffers without the decoder: a play's first fill opens the file
  // again, on the decoder thread, while those buffers play.
  stream->closeUntilNeeded(path);
  impl_->preparedStreams[path] = {std::move(stream), frames};
}

void Mixer::keepPreparedStreams(const std::vector<std::string>& paths) {
  impl_->keptPaths = paths;
  impl_->collectRemade();
  std::erase_if(impl_->preparedStreams, [&](const auto& entry) {
    return std::find(paths.begin(), paths.end(), entry.first) == paths.end();
  });
}

void Mixer::waitForPreparedStreams() {
  std::unique_lock<std::mutex> l(impl_->decoderLock);
  if (impl_->remaking.empty()) return;
  impl_->decoderWake.notify_one();
  impl_->remadeWake.wait(l, [this] { return impl_->remaking.empty() || impl_->decoderStop; });
}

void Mixer::waitForDecoder() {
  std::unique_lock<std::mutex> l(impl_->decoderLock);
  if (!impl_->decoder.joinable()) return;
  impl_->catchUp = true;
  impl_->decoderWake.notify_one();
  impl_->caughtUpWake.wait(l, [this] { return !impl_->catchUp || impl_->decoderStop; });
}

int64_t Mixer::preparedStreamFrames(const std::string& path) const {
  // One the decoder thread has opened again counts once it is ready.
  impl_->collectRemade();
  auto it = impl_->preparedStreams.find(path);
  return it == impl_->preparedStreams.end() ? -1 : it->second.frames;
}

void Mixer::stopChannel(SoundChannel& channel) {
  std::erase_if(impl_->endedAtStart, [&](const auto& c) { return c.get() == &channel; });
  int v = channel.voice_;
  if (v < 0) return;
  Slot old;
  int64_t stoppedAt = -1;  // the frame a stream played once stopped at
  {
    std::lock_guard<std::mutex> l(impl_->lock);
    Voice& voice = impl_->voices[v];
    if (voice.active && voice.generation == channel.generation_) {
      channel.finalPosition_ = impl_->positionOf(voice, channel.startMs_);
      if (!voice.finished && voice.mixed < voice.passFrames) stoppedAt = voice.startFrame + voice.mixed;
      impl_->release(voice);
      old = std::move(impl_->slots[v]);
      impl_->slots[v] = Slot();
    }
  }
  channel.voice_ = -1;
  channel.ended_ = true;
  const std::shared_ptr<Sound> sound = channel.sound_.lock();
  // A play from the start stopped soon after it began (a music started, then placed at once)
  // still holds every frame it decoded: it is ready again for the next play from the start.
  if (old.stream && old.singlePass && old.fromStart && stoppedAt >= 0 && sound &&
      impl_->preparedStreams.count(sound->path()) == 0 && old.stream->rewindToStart()) {
    // Waiting for its next play, it holds only its first buffers, as one made ahead does.
    old.stream->shrinkTo(STREAM_PREFILL);
    old.stream->closeUntilNeeded(sound->path());
    old.stream->cancelled = false;
    impl_->preparedStreams[sound->path()] = {old.stream, sound->frames()};
    return;
  }
  // Parked only when a play from the stopped position starts at that very frame.
  if (old.stream && old.singlePass && stoppedAt >= 0 && sound &&
      std::llabs(static_cast<int64_t>(std::floor(channel.finalPosition_ * RATE / 1000.0)) - stoppedAt) <= 1) {
    Impl::ParkedStream& parked = impl_->parkedStreams[sound->path()];
    if (parked.stream) parked.stream->cancelled = true;
    // It keeps what it holds decoded ahead (at most a second; two are parked at most): giving
    // that up here would seek the file back and move the ring inside the step that pauses,
    // more than a millisecond for a music the decoder keeps well ahead.
    old.stream->cancelled = false;
    parked = {old.stream, old.streamStart, stoppedAt, sound->frames(), ++impl_->parks};
    if (impl_->parkedStreams.size() > MAX_PARKED) {
      auto oldest = std::min_element(
          impl_->parkedStreams.begin(), impl_->parkedStreams.end(),
          [](const auto& a, const auto& b) { return a.second.parkedAs < b.second.parkedAs; });
      oldest->second.stream->cancelled = true;
      impl_->parkedStreams.erase(oldest);
    }
  }
  // `old` goes here, outside the lock: it may hold the last reference to the channel.
}

void Mixer::applyTransform(SoundChannel& channel) {
  int v = channel.voice_;
  if (v < 0) return;
  std::lock_guard<std::mutex> l(impl_->lock);
  Voice& voice = impl_->voices[v];
  if (voice.active && voice.generation == channel.generation_) {
    voice.gainL = static_cast<float>(channel.transform_.leftGain());
    voice.gainR = static_cast<float>(channel.transform_.rightGain());
  }
}

double Mixer::channelPosition(const SoundChannel& channel) const {
  int v = channel.voice_;
  if (v >= 0) {
    std::lock_guard<std::mutex> l(impl_->lock);
    const Voice& voice = impl_->voices[v];
    if (voice.active && voice.generation == channel.generation_) return impl_->positionOf(voice, channel.startMs_);
  }
  return channel.finalPosition_;
}

void Mixer::closeSound(const Sound& sound) {
  std::vector<std::shared_ptr<SoundChannel>> playing;
  for (Slot& s : impl_->slots) {
    if (s.channel && s.channel->sound_.lock().get() == &sound) playing.push_back(s.channel);
  }
  for (auto& c : impl_->endedAtStart) {
    if (c->sound_.lock().get() == &sound) playing.push_back(c);
  }
  for (auto& c : playing) stopChannel(*c);
}

void Mixer::pump() {
  if (impl_->nullDevice) {
    int32_t now = getTimer();
    if (impl_->clockStarted && now > impl_->lastTime) advance(now - impl_->lastTime);
    impl_->clockStarted = true;
    impl_->lastTime = now;
  }

  struct Done {
    uint64_t seq;
    int voice;
  };
  Done done[VOICES];
  int count = 0;
  {
    std::lock_guard<std::mutex> l(impl_->lock);
    for (int v = 0; v < VOICES; ++v) {
      if (impl_->voices[v].active && impl_->voices[v].finished) done[count++] = {impl_->voices[v].finishSeq, v};
    }
  }
  std::sort(done, done + count, [](const Done& a, const Done& b) { return a.seq < b.seq; });

  std::vector<std::shared_ptr<SoundChannel>> complete = std::move(impl_->endedAtStart);
  impl_->endedAtStart.clear();
  for (int i = 0; i < count; ++i) {
    int v = done[i].voice;
    Slot old;
    {
      std::lock_guard<std::mutex> l(impl_->lock);
      Voice& voice = impl_->voices[v];
      if (!voice.active || !voice.finished) continue;
      old = std::move(impl_->slots[v]);
      impl_->slots[v] = Slot();
      if (old.channel) old.channel->finalPosition_ = impl_->positionOf(voice, old.channel->startMs_);
      impl_->release(voice);
    }
    if (old.channel) {
      old.channel->voice_ = -1;
      old.channel->ended_ = true;
      complete.push_back(old.channel);
    }
  }

  if (!impl_->underrunLogged && impl_->underruns.load() > 0) {
    impl_->underrunLogged = true;
    KLOG("A sound stream ran out of decoded samples and played silence");
  }

  // A listener may stop or start other sounds; every completion still goes out, and the first
  // error is passed on afterwards.
  std::exception_ptr error;
  for (auto& c : complete) {
    try {
      c->dispatchEvent(Event(SoundChannel::SOUND_COMPLETE));
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  }
  if (error) std::rethrow_exception(error);
}

void pumpMedia() {
  // An error from one service's listeners does not hold back the others this frame.
  std::exception_ptr error;
  auto run = [&error](auto&& fn) {
    try {
      fn();
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  };
  run([] {
    if (Mixer* m = Mixer::openInstance()) m->pump();
  });
  run([] { UrlLoader::pumpAll(); });
  run([] { ImageLoader::pumpAll(); });
  run([] { reapLinkOpeners(); });
  if (error) std::rethrow_exception(error);
}

}  // namespace platform
