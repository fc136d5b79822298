#include "platform/media/VorbisStream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/media/Mixer.h"
#include "platform/media/Resample.h"

namespace platform::media {

struct VorbisStream::Vf {
  OggVorbis_File file;
  bool open = false;
  ~Vf() {
    if (open) ov_clear(&file);
  }
};

// Where the compressed bytes come from: a file or a span of memory.
struct VorbisStream::Source {
  FILE* file = nullptr;
  std::span<const uint8_t> bytes;
  size_t pos = 0;
  ~Source() {
    if (file) std::fclose(file);
  }
};

namespace {

using Source = VorbisStream::Source;

size_t readCb(void* ptr, size_t size, size_t nmemb, void* data) {
  auto* s = static_cast<Source*>(data);
  if (s->file) return std::fread(ptr, size, nmemb, s->file);
  if (size == 0) return 0;
  size_t want = size * nmemb;
  size_t left = s->bytes.size() - s->pos;
  size_t n = std::min(want, left) / size * size;
  std::memcpy(ptr, s->bytes.data() + s->pos, n);
  s->pos += n;
  return n / size;
}

int seekCb(void* data, ogg_int64_t offset, int whence) {
  auto* s = static_cast<Source*>(data);
  if (s->file) return std::fseek(s->file, static_cast<long>(offset), whence);
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(s->pos)
                                                               : static_cast<int64_t>(s->bytes.size());
  int64_t p = base + offset;
  if (p < 0 || p > static_cast<int64_t>(s->bytes.size())) return -1;
  s->pos = static_cast<size_t>(p);
  return 0;
}

long tellCb(void* data) {
  auto* s = static_cast<Source*>(data);
  if (s->file) return std::ftell(s->file);
  return static_cast<long>(s->pos);
}

const char* ovError(int code) {
  switch (code) {
    case OV_ENOTVORBIS: return "not Vorbis data";
    case OV_EBADHEADER: return "bad Vorbis header";
    case OV_EVERSION: return "unsupported Vorbis version";
    case OV_EREAD: return "read error";
    case OV_EFAULT: return "decoder fault";
    default: return "not an Ogg Vorbis stream";
  }
}

}  // namespace

std::unique_ptr<VorbisStream> VorbisStream::openFile(const std::string& path, std::string* error) {
  std::unique_ptr<VorbisStream> s(new VorbisStream());
  s->src_ = std::make_unique<Source>();
  s->src_->file = std::fopen(path.c_str(), "rb");
  if (!s->src_->file) {
    if (error) *error = "cannot open " + path;
    return nullptr;
  }
  if (!s->init(error)) return nullptr;
  return s;
}

std::unique_ptr<VorbisStream> VorbisStream::openMemory(std::span<const uint8_t> bytes, std::string* error) {
  std::unique_ptr<VorbisStream> s(new VorbisStream());
  s->src_ = std::make_unique<Source>();
  s->src_->bytes = bytes;
  if (!s->init(error)) return nullptr;
  return s;
}

VorbisStream::~VorbisStream() = default;

bool VorbisStream::init(std::string* error) {
  vf_ = std::make_unique<Vf>();
  ov_callbacks cb{readCb, seekCb, nullptr, tellCb};
  int rc = ov_open_callbacks(src_.get(), &vf_->file, nullptr, 0, cb);
  if (rc < 0) {
    if (error) *error = ovError(rc);
    return false;
  }
  vf_->open = true;
  vorbis_info* info = ov_info(&vf_->file, -1);
  if (!info || info->rate <= 0 || info->channels <= 0) {
    if (error) *error = "bad Vorbis stream information";
    return false;
  }
  rate_ = static_cast<int>(info->rate);
  channels_ = info->channels;
  ogg_int64_t total = ov_pcm_total(&vf_->file, -1);
  if (total < 0) {
    if (error) *error = "stream length unknown";
    return false;
  }
  inTotal_ = total;
  outTotal_ = resampledFrames(inTotal_, rate_, Mixer::RATE);
  return true;
}

bool VorbisStream::seek(int64_t k) {
  if (k < 0) k = 0;
  next_ = k;
  int64_t i = k < outTotal_ ? resamplePoint(k, rate_, Mixer::RATE).index : inTotal_;
  // The window already starts at or before the frame needed: keep reading from it.
  if (i >= winBase_ && i <= winBase_ + static_cast<int64_t>(win_.size() / 2)) return true;
  win_.clear();
  winBase_ = i;
  eof_ = false;
  if (i >= inTotal_) {
    eof_ = true;
    return true;
  }
  return ov_pcm_seek(&vf_->file, i) == 0;
}

bool VorbisStream::fill(int64_t i) {
  while (i >= winBase_ + static_cast<int64_t>(win_.size() / 2)) {
    if (eof_) return false;
    float** pcm = nullptr;
    int section = 0;
    long n = ov_read_float(&vf_->file, &pcm, 4096, &section);
    if (n == OV_HOLE) continue;
    if (n <= 0) {
      eof_ = true;
      return false;
    }
    size_t old = win_.size();
    win_.resize(old + static_cast<size_t>(n) * 2);
    float* w = win_.data() + old;
    const float* l = pcm[0];
    const float* r = channels_ > 1 ? pcm[1] : pcm[0];
    for (long j = 0; j < n; ++j) {
      w[2 * j] = l[j];
      w[2 * j + 1] = r[j];
    }
  }
  return true;
}

int64_t VorbisStream::read(float* out, int64_t n) {
  int64_t done = 0;
  for (; done < n && next_ < outTotal_; ++done, ++next_) {
    ResamplePoint p = resamplePoint(next_, rate_, Mixer::RATE);
    int64_t i1 = std::min(p.index + 1, inTotal_ - 1);
    // Drop what lies behind the frame in use, now and then, to keep the window small.
    if (p.index - winBase_ > 16384) {
      int64_t drop = p.index - winBase_ - 1;
      win_.erase(win_.begin(), win_.begin() + static_cast<ptrdiff_t>(drop * 2));
      winBase_ += drop;
    }
    float l0 = 0, r0 = 0, l1 = 0, r1 = 0;
    if (fill(p.index)) {
      size_t o = static_cast<size_t>(p.index - winBase_) * 2;
      l0 = l1 = win_[o];
      r0 = r1 = win_[o + 1];
      if (i1 > p.index && fill(i1)) {
        size_t o1 = static_cast<size_t>(i1 - winBase_) * 2;
        l1 = win_[o1];
        r1 = win_[o1 + 1];
      }
    }
    out[2 * done] = l0 + (l1 - l0) * p.frac;
    out[2 * done + 1] = r0 + (r1 - r0) * p.frac;
  }
  return done;
}

}  // namespace platform::media
