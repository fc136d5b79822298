#include "platform/media/Sound.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/media/Mixer.h"
#include "platform/media/Resample.h"
#include "platform/media/SoundChannel.h"
#include "platform/media/VorbisStream.h"
#include "platform/runtime/Log.h"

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

std::shared_ptr<PcmData> decodeOgg(std::span<const uint8_t> bytes, const std::string& named) {
  std::string error;
  auto stream = media::VorbisStream::openMemory(bytes, &error);
  if (!stream) {
    KLOG_ERROR("Cannot decode Ogg Vorbis sound" + named + ": " + error);
    return nullptr;
  }
  stream->reportClaimedLength(named);
  auto pcm = std::make_shared<PcmData>();
  // The length is only a hint, held to what the bytes could plausibly hold: the samples grow
  // with what is really decoded.
  constexpr int64_t CHUNK = 16384;
  const int64_t hint = std::min<int64_t>(stream->frames(), static_cast<int64_t>(bytes.size()) * 16 + Mixer::RATE);
  pcm->samples.reserve(static_cast<size_t>(hint + CHUNK) * 2);
  for (;;) {
    const size_t old = pcm->samples.size();
    pcm->samples.resize(old + CHUNK * 2);
    const int64_t got = stream->read(pcm->samples.data() + old, CHUNK);
    pcm->samples.resize(old + static_cast<size_t>(got) * 2);
    if (got < CHUNK) break;
  }
  pcm->samples.shrink_to_fit();
  return pcm;
}

}  // namespace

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
    KLOG_ERROR("Cannot decode sound" + named + ": not enough memory for its samples; it stays silent");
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

double Sound::length() const { return static_cast<double>(frames_) * 1000.0 / Mixer::RATE; }

std::shared_ptr<SoundChannel> Sound::play(double startMs, int loops, const SoundTransform& transform) {
  if (closed_) return nullptr;
  return Mixer::get().start(shared_from_this(), startMs, loops, transform);
}

void Sound::close() {
  if (closed_) return;
  if (Mixer* m = Mixer::openInstance()) m->closeSound(*this);
  closed_ = true;
  pcm_.reset();
}

}  // namespace platform
