#include "platform/media/Sound.h"

#include <SDL.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>
#include <stop_token>
#include <thread>

#include "platform/media/Mixer.h"
#include "platform/media/Resample.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/VorbisStream.h"
#include "platform/runtime/Log.h"
#include "platform/system/WorkerThread.h"

namespace platform {

namespace {

bool startsWith(std::span<const uint8_t> b, const char* magic) {
  size_t n = std::strlen(magic);
  return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

// `named` is " <file name>", or empty, for the log lines.
std::shared_ptr<PcmData> decodeWav(std::span<const uint8_t> bytes, const std::string& named) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  SDL_AudioSpec spec{};
  Uint8* buf = nullptr;
  Uint32 len = 0;
  if (!SDL_LoadWAV_RW(rw, 1, &spec, &buf, &len)) {
    KLOG_ERROR("Cannot decode WAV sound" + named + ": " + SDL_GetError());
    return nullptr;
  }
  // No samples: nothing to convert (SDL may give no buffer at all).
  if (len == 0) {
    SDL_FreeWAV(buf);
    return std::make_shared<PcmData>();
  }
  // SDL converts the sample format and channels; our own resampler changes the rate, as for
  // Ogg files.
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, 2, spec.freq) < 0) {
    KLOG_ERROR("Cannot convert WAV sound" + named + ": " + SDL_GetError());
    SDL_FreeWAV(buf);
    return nullptr;
  }
  std::vector<uint8_t> work(static_cast<size_t>(len) * static_cast<size_t>(cvt.len_mult > 0 ? cvt.len_mult : 1));
  std::memcpy(work.data(), buf, len);
  SDL_FreeWAV(buf);
  cvt.buf = work.data();
  cvt.len = static_cast<int>(len);
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    KLOG_ERROR("Cannot convert WAV sound" + named + ": " + SDL_GetError());
    return nullptr;
  }
  size_t outBytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : len;
  std::vector<float> stereo(outBytes / sizeof(float) / 2 * 2);
  auto pcm = std::make_shared<PcmData>();
  // Less than one frame after the conversion: a sound of no frames.
  if (stereo.empty()) return pcm;
  std::memcpy(stereo.data(), work.data(), stereo.size() * sizeof(float));
  pcm->samples = media::resampleStereo(stereo, spec.freq, Mixer::RATE);
  return pcm;
}

void logNoMemory(const std::string& named) {
  KLOG_ERROR("Cannot decode sound" + named + ": not enough memory for its samples; it stays silent");
}

// An Ogg Vorbis file opened over its bytes: its headers read, its length judged.
std::unique_ptr<media::VorbisStream> openOgg(std::span<const uint8_t> bytes, const std::string& named) {
  std::string error;
  auto stream = media::VorbisStream::openMemory(bytes, &error);
  if (!stream) {
    KLOG_ERROR("Cannot decode Ogg Vorbis sound" + named + ": " + error);
    return nullptr;
  }
  stream->reportClaimedLength(named);
  return stream;
}

// Every sample of an opened file of `size` bytes.
std::shared_ptr<PcmData> readOgg(media::VorbisStream& stream, size_t size) {
  auto pcm = std::make_shared<PcmData>();
  // The length is only a hint, held to what the bytes could plausibly hold: the samples are read
  // into that room, grow with what is decoded beyond it, and are cut to what was decoded.
  constexpr int64_t CHUNK = 16384;
  const int64_t hint =
      std::max<int64_t>(0, std::min<int64_t>(stream.frames(), static_cast<int64_t>(size) * 16 + Mixer::RATE));
  int64_t room = hint, have = 0;
  pcm->samples.resize(static_cast<size_t>(room) * 2);
  for (;;) {
    if (have == room) {
      // Beyond the length claimed, held to the packets, nothing is left; beyond the bound, there may be.
      if (room >= stream.frames()) break;
      room += CHUNK;
      pcm->samples.resize(static_cast<size_t>(room) * 2);
    }
    const int64_t want = std::min(CHUNK, room - have);
    const int64_t got = stream.read(pcm->samples.data() + have * 2, want);
    have += got;
    if (got < want) break;
  }
  pcm->samples.resize(static_cast<size_t>(have) * 2);
  // A file whose length was claimed right fills its room exactly, with no copy.
  if (pcm->samples.capacity() > pcm->samples.size()) pcm->samples.shrink_to_fit();
  return pcm;
}

std::shared_ptr<PcmData> decodeOgg(std::span<const uint8_t> bytes, const std::string& named) {
  auto stream = openOgg(bytes, named);
  if (!stream) return nullptr;
  return readOgg(*stream, bytes.size());
}

}  // namespace

// The samples of a sound made by decodeLater: its bytes and opened file until they are decoded,
// by the worker or by the first use.
struct Sound::Pending {
  std::mutex lock;
  std::condition_variable done;
  enum class State { Waiting, Decoding, Done } state = State::Waiting;
  std::vector<uint8_t> bytes;
  std::unique_ptr<media::VorbisStream> stream;  // over `bytes`
  std::string named;
  std::shared_ptr<PcmData> pcm;  // null when there was no memory for them (logged)

  // Decodes what was taken from a pending sound (on either thread).
  static std::shared_ptr<PcmData> decode(media::VorbisStream& stream, size_t size, const std::string& named) {
    try {
      return readOgg(stream, size);
    } catch (const std::bad_alloc&) {
      logNoMemory(named);
      return nullptr;
    }
  }
};

namespace {

// The worker that decodes the sounds made by decodeLater, oldest first, in time no other thread
// wants (a first use that comes first decodes the sound itself).
class LaterDecoder {
 public:
  void add(const std::shared_ptr<Sound::Pending>& pending) {
    std::lock_guard<std::mutex> l(lock_);
    queue_.push_back(pending);
    if (!worker_.joinable()) worker_ = std::jthread([this](std::stop_token stop) { run(stop); });
    wake_.notify_one();
  }

  void waitIdle() {
    std::unique_lock<std::mutex> l(lock_);
    idle_.wait(l, [this] { return queue_.empty() && !busy_; });
  }

 private:
  void run(const std::stop_token& stop) {
    becomeWorker("kt-sounds", WorkerPriority::Idle);
    std::unique_lock<std::mutex> l(lock_);
    // Until the decoder goes at the program's end, with the sound it decodes then done.
    while (wake_.wait(l, stop, [this] { return !queue_.empty(); })) {
      std::shared_ptr<Sound::Pending> pending = queue_.front().lock();
      queue_.pop_front();
      if (pending) {
        busy_ = true;
        l.unlock();
        decodeOne(*pending);
        pending.reset();
        l.lock();
        busy_ = false;
      }
      if (queue_.empty()) idle_.notify_all();
    }
  }

  static void decodeOne(Sound::Pending& pending) {
    std::unique_ptr<media::VorbisStream> stream;
    std::vector<uint8_t> bytes;
    {
      std::lock_guard<std::mutex> l(pending.lock);
      // Taken over by its first use already.
      if (pending.state != Sound::Pending::State::Waiting) return;
      pending.state = Sound::Pending::State::Decoding;
      stream = std::move(pending.stream);
      bytes = std::move(pending.bytes);  // the stream still reads the same block
    }
    std::shared_ptr<PcmData> pcm = Sound::Pending::decode(*stream, bytes.size(), pending.named);
    stream.reset();
    {
      std::lock_guard<std::mutex> l(pending.lock);
      pending.pcm = std::move(pcm);
      pending.state = Sound::Pending::State::Done;
    }
    pending.done.notify_all();
  }

  std::mutex lock_;
  std::condition_variable_any wake_;
  std::condition_variable idle_;
  bool busy_ = false;
  std::deque<std::weak_ptr<Sound::Pending>> queue_;
  std::jthread worker_;  // last: stopped and joined before the rest goes
};

LaterDecoder& laterDecoder() {
  static LaterDecoder decoder;
  return decoder;
}

}  // namespace

std::shared_ptr<Sound> Sound::decodeLater(std::vector<uint8_t> bytes, const std::string& name) {
  if (!startsWith(bytes, "OggS")) return decode(bytes, name);
  const std::string named = name.empty() ? std::string() : " " + name;
  auto pending = std::make_shared<Pending>();
  pending->bytes = std::move(bytes);
  pending->named = named;
  try {
    pending->stream = openOgg(pending->bytes, named);
  } catch (const std::bad_alloc&) {
    logNoMemory(named);
    return nullptr;
  }
  if (!pending->stream) return nullptr;
  std::shared_ptr<Sound> s(new Sound());
  s->pending_ = pending;
  laterDecoder().add(pending);
  return s;
}

void Sound::takeDecoded() const {
  std::shared_ptr<Pending> pending = std::move(pending_);
  pending_ = nullptr;
  std::shared_ptr<PcmData> pcm;
  {
    std::unique_lock<std::mutex> l(pending->lock);
    if (pending->state == Pending::State::Waiting) {
      // The worker has not begun: decoded here, now.
      pending->state = Pending::State::Decoding;
      l.unlock();
      pcm = Pending::decode(*pending->stream, pending->bytes.size(), pending->named);
      pending->stream.reset();
    } else {
      pending->done.wait(l, [&] { return pending->state == Pending::State::Done; });
      pcm = std::move(pending->pcm);
    }
  }
  pcm_ = pcm ? std::shared_ptr<const PcmData>(std::move(pcm)) : std::make_shared<const PcmData>();
  frames_ = pcm_->frames();
}

void Sound::waitForDecodingLater() { laterDecoder().waitIdle(); }

std::shared_ptr<Sound> Sound::decode(std::span<const uint8_t> bytes, const std::string& name) {
  const std::string named = name.empty() ? std::string() : " " + name;
  std::shared_ptr<PcmData> pcm;
  try {
    if (startsWith(bytes, "RIFF")) {
      pcm = decodeWav(bytes, named);
    } else if (startsWith(bytes, "OggS")) {
      pcm = decodeOgg(bytes, named);
    } else {
      KLOG_ERROR("Cannot decode sound" + named + ": neither WAV nor Ogg Vorbis data");
    }
    if (!pcm) return nullptr;
    return fromPcm(std::move(*pcm));
  } catch (const std::bad_alloc&) {
    logNoMemory(named);
    return nullptr;
  }
}

std::shared_ptr<Sound> Sound::fromPcm(PcmData pcm) {
  std::shared_ptr<Sound> s(new Sound());
  s->frames_ = pcm.frames();
  s->pcm_ = std::make_shared<const PcmData>(std::move(pcm));
  return s;
}

std::shared_ptr<Sound> Sound::fromSamples(std::shared_ptr<const PcmData> pcm) {
  if (!pcm) return nullptr;
  std::shared_ptr<Sound> s(new Sound());
  s->frames_ = pcm->frames();
  s->pcm_ = std::move(pcm);
  return s;
}

std::shared_ptr<Sound> Sound::stream(const std::string& path) {
  std::shared_ptr<Sound> s(new Sound());
  s->streamed_ = true;
  s->path_ = path;
  // A stream opened ahead for this file knows its length already.
  const Mixer* mixer = Mixer::openInstance();
  s->frames_ = mixer != nullptr ? mixer->preparedStreamFrames(path) : -1;
  if (s->frames_ >= 0) return s;
  std::string error;
  auto probe = media::VorbisStream::openFile(path, &error);
  if (!probe) {
    KLOG_ERROR("Cannot stream sound " + path + ": " + error);
    return nullptr;
  }
  probe->reportClaimedLength(" " + path);
  s->frames_ = probe->frames();
  return s;
}

Sound::~Sound() = default;

double Sound::length() const { return static_cast<double>(frames()) * 1000.0 / Mixer::RATE; }

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, const SoundTransform& transform) {
  if (closed_) return nullptr;
  return Mixer::get().start(shared_from_this(), startMs, loops, transform);
}

void Sound::close() {
  if (closed_) return;
  if (Mixer* m = Mixer::openInstance()) m->closeSound(*this);
  closed_ = true;
  pcm_.reset();
  pending_.reset();  // what the worker decodes of it now is let go of when done
}

}  // namespace platform
