#include "platform/media/VorbisStream.h"

#include <vorbis/vorbisfile.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>

#include "platform/media/Mixer.h"
#include "platform/media/Resample.h"
#include "platform/runtime/Log.h"

namespace platform::media {

struct VorbisStream::Vf {
  OggVorbis_File file;
  bool open = false;
  ~Vf() {
    if (open) ov_clear(&file);
  }
};

namespace {

// A file as it stands on disk: the same path with another identity is another file.
struct FileIdentity {
  uint64_t device = 0, inode = 0;
  int64_t size = 0, seconds = 0, nanoseconds = 0;
  bool operator==(const FileIdentity&) const = default;
};

// The frames each link's packets hold, counted once per file (every open of a streamed
// sound's file would count them again otherwise). Opened from the main thread and the asset
// library's users and the mixer's decoder thread, so it is locked; never destroyed, since the
// decoder thread may still open a stream while the process's static objects are destroyed.
struct CountedFile {
  FileIdentity identity;
  std::vector<int64_t> held;
};
std::mutex countedLock;
std::map<std::string, CountedFile>& countedFiles() {
  static auto* files = new std::map<std::string, CountedFile>();
  return *files;
}

}  // namespace

// Where the compressed bytes come from: a file or a span of memory.
struct VorbisStream::Source {
  std::optional<FileIdentity> identity;  // of a file that could be looked at
  std::string path;
  FILE* file = nullptr;
  std::span<const uint8_t> bytes;
  size_t pos = 0;
  ~Source() {
    if (file) std::fclose(file);
  }
};

namespace {

using Source = VorbisStream::Source;

// About 260 days at 48 kHz: a longer claim is a damaged page, and keeps the frame arithmetic
// far from overflowing.
constexpr int64_t MAX_CLAIMED_FRAMES = int64_t{1} << 40;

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
  struct stat st {};
  if (::fstat(::fileno(s->src_->file), &st) == 0) {
    s->src_->identity = FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                                     static_cast<int64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
                                     static_cast<int64_t>(st.st_mtim.tv_nsec)};
    s->src_->path = path;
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
  const long count = ov_streams(&vf_->file);
  int64_t inStart = 0;
  for (long i = 0; i < count; ++i) {
    vorbis_info* info = ov_info(&vf_->file, static_cast<int>(i));
    if (!info || info->rate <= 0 || info->channels <= 0) {
      if (error) *error = "bad Vorbis stream information";
      return false;
    }
    ogg_int64_t total = ov_pcm_total(&vf_->file, static_cast<int>(i));
    if (total < 0) {
      if (error) *error = "stream length unknown";
      return false;
    }
    // A damaged last page may claim any length: beyond this one it is not believed.
    total = std::min<ogg_int64_t>(total, MAX_CLAIMED_FRAMES);
    Link link;
    link.rate = static_cast<int>(info->rate);
    link.inStart = inStart;
    link.outFrames = resampledFrames(total, link.rate, Mixer::RATE);
    links_.push_back(link);
    inStart += total;
    claimedTotal_ += link.outFrames;
  }
  if (links_.empty()) {
    if (error) *error = "bad Vorbis stream information";
    return false;
  }
  // A last page may claim more than its link holds: the link is as long as its packets. The
  // decoder's own positions (inStart) stay those the pages claim, as its seeking uses them.
  std::vector<int64_t> held;
  bool counted = false;
  if (src_->identity) {
    std::lock_guard<std::mutex> l(countedLock);
    auto it = countedFiles().find(src_->path);
    if (it != countedFiles().end() && it->second.identity == *src_->identity) {
      held = it->second.held;
      counted = true;
    }
  }
  if (!counted) {
    held = countLinkFrames();
    if (src_->identity) {
      std::lock_guard<std::mutex> l(countedLock);
      countedFiles()[src_->path] = CountedFile{*src_->identity, held};
    }
  }
  for (size_t i = 0; i < links_.size(); ++i) {
    Link& link = links_[i];
    if (i < held.size()) link.outFrames = std::min(link.outFrames, resampledFrames(held[i], link.rate, Mixer::RATE));
    link.outStart = outTotal_;
    outTotal_ += link.outFrames;
  }
  rate_ = links_[0].rate;
  // Opening a chain whose first link is short can leave the decoder at the start of the
  // second link: reading starts from the first sample.
  if (ov_pcm_tell(&vf_->file) != 0 && ov_pcm_seek(&vf_->file, 0) != 0) {
    if (error) *error = "cannot seek to the start";
    return false;
  }
  // The window never holds more than what lies behind before a drop, and two reads past it.
  win_.reserve(static_cast<size_t>(WINDOW_BEHIND + 2 * READ_FRAMES + 2) * 2);
  return true;
}

std::vector<int64_t> VorbisStream::countLinkFrames() {
  OggVorbis_File& vf = vf_->file;
  // The links' places are known only when the decoder could seek through the source.
  if (!vf.seekable || !vf.offsets || !vf.serialnos || vf.links != static_cast<int>(links_.size())) return {};
  const long saved = tellCb(src_.get());
  if (saved < 0 || seekCb(src_.get(), 0, SEEK_SET) != 0) return {};
  std::vector<int64_t> held(links_.size(), 0);
  ogg_sync_state sync;
  ogg_sync_init(&sync);
  ogg_stream_state stream;
  bool streamOpen = false;
  int link = -1;
  long lastBlock = 0;
  int64_t at = 0;
  bool ok = true;
  for (;;) {
    ogg_page page;
    const long r = ogg_sync_pageseek(&sync, &page);
    if (r < 0) {
      at -= r;
      continue;
    }
    if (r == 0) {
      char* buffer = ogg_sync_buffer(&sync, 65536);
      if (!buffer) {
        ok = false;
        break;
      }
      const size_t n = readCb(buffer, 1, 65536, src_.get());
      if (n == 0) break;
      ogg_sync_wrote(&sync, static_cast<long>(n));
      continue;
    }
    const int64_t pageAt = at;
    at += r;
    // The link a page belongs to is the one whose bytes hold it; of its pages only those of
    // its Vorbis stream count.
    int l = link < 0 ? 0 : link;
    while (l + 1 < vf.links && pageAt >= vf.offsets[l + 1]) ++l;
    if (l != link) {
      if (streamOpen) ogg_stream_clear(&stream);
      ogg_stream_init(&stream, static_cast<int>(vf.serialnos[l]));
      streamOpen = true;
      link = l;
      lastBlock = 0;
    }
    if (ogg_page_serialno(&page) != static_cast<int>(vf.serialnos[l]) || ogg_stream_pagein(&stream, &page) != 0)
      continue;
    vorbis_info* info = ov_info(&vf, l);
    ogg_packet packet;
    int got = 0;
    while ((got = ogg_stream_packetout(&stream, &packet)) != 0) {
      // A hole in the data, a header and a packet that is no audio give no samples.
      if (got < 0 || packet.bytes <= 0 || (packet.packet[0] & 1) != 0) continue;
      const long block = info ? vorbis_packet_blocksize(info, &packet) : -1;
      if (block <= 0) continue;
      // Each block after the first completes the samples from the middle of the one before to
      // its own middle.
      if (lastBlock > 0) held[static_cast<size_t>(l)] += lastBlock / 4 + block / 4;
      lastBlock = block;
    }
  }
  if (streamOpen) ogg_stream_clear(&stream);
  ogg_sync_clear(&sync);
  if (seekCb(src_.get(), saved, SEEK_SET) != 0 || !ok) return {};
  return held;
}

bool VorbisStream::seek(int64_t k) {
  if (k < 0) k = 0;
  size_t l = 0;
  while (l + 1 < links_.size() && k >= links_[l + 1].outStart) ++l;
  const Link& link = links_[l];
  const int64_t m = k - link.outStart;
  const int64_t i = resamplePoint(m, link.rate, Mixer::RATE).index;
  // The window of the same link already starts at or before the frame needed: keep reading
  // from it.
  if (static_cast<int>(l) == link_ && k < outTotal_ && i >= winBase_ && i <= winBase_ + winFrames()) {
    out_ = m;
    return true;
  }
  link_ = static_cast<int>(l);
  rate_ = link.rate;
  out_ = m;
  win_.clear();
  carry_.clear();
  carryLink_ = -1;
  winBase_ = i;
  linkEnd_ = -1;
  eof_ = false;
  if (k >= outTotal_ || ov_pcm_seek(&vf_->file, link.inStart + i) != 0) {
    // Past the end (claimed or real): nothing more is read.
    eof_ = true;
    linkEnd_ = winBase_;
    return k >= outTotal_;
  }
  return true;
}

bool VorbisStream::fill(int64_t i) {
  while (i >= winBase_ + winFrames()) {
    if (linkEnd_ >= 0 || eof_) return false;
    float** pcm = nullptr;
    int section = 0;
    long n = ov_read_float(&vf_->file, &pcm, static_cast<int>(READ_FRAMES), &section);
    if (n == OV_HOLE) continue;
    vorbis_info* info = n > 0 ? ov_info(&vf_->file, section) : nullptr;
    if (!info || info->channels <= 0) {
      eof_ = true;
      linkEnd_ = winBase_ + winFrames();
      return false;
    }
    std::vector<float>* into = &win_;
    if (section != link_) {
      // The next link has begun: the current one ends here, whatever its pages claimed.
      linkEnd_ = winBase_ + winFrames();
      carryLink_ = section;
      into = &carry_;
    }
    size_t old = into->size();
    into->resize(old + static_cast<size_t>(n) * 2);
    float* w = into->data() + old;
    const float* l = pcm[0];
    const float* r = info->channels > 1 ? pcm[1] : pcm[0];
    for (long j = 0; j < n; ++j) {
      w[2 * j] = l[j];
      w[2 * j + 1] = r[j];
    }
  }
  return true;
}

bool VorbisStream::nextLink() {
  if (carryLink_ < 0 || carryLink_ >= static_cast<int>(links_.size())) return false;
  link_ = carryLink_;
  rate_ = links_[static_cast<size_t>(link_)].rate;
  win_.swap(carry_);
  carry_.clear();
  carryLink_ = -1;
  winBase_ = 0;
  out_ = 0;
  linkEnd_ = -1;
  return true;
}

int64_t VorbisStream::read(float* out, int64_t n) {
  int64_t done = 0;
  while (done < n) {
    // Each link gives the output frames of the input it really holds.
    if (linkEnd_ >= 0 && out_ >= resampledFrames(linkEnd_, rate_, Mixer::RATE)) {
      if (!nextLink()) break;
      continue;
    }
    ResamplePoint p = resamplePoint(out_, rate_, Mixer::RATE);
    if (!fill(p.index)) continue;
    // Drop what lies behind the frame in use, now and then, to keep the window small.
    if (p.index - winBase_ > WINDOW_BEHIND) {
      int64_t drop = p.index - winBase_ - 1;
      win_.erase(win_.begin(), win_.begin() + static_cast<ptrdiff_t>(drop * 2));
      winBase_ += drop;
    }
    size_t o = static_cast<size_t>(p.index - winBase_) * 2;
    float l0 = win_[o], r0 = win_[o + 1];
    float l1 = l0, r1 = r0;
    // The neighbour past the link's last frame is that frame.
    if (fill(p.index + 1)) {
      size_t o1 = static_cast<size_t>(p.index + 1 - winBase_) * 2;
      l1 = win_[o1];
      r1 = win_[o1 + 1];
    } else if (out_ >= resampledFrames(linkEnd_, rate_, Mixer::RATE)) {
      continue;
    }
    out[2 * done] = l0 + (l1 - l0) * p.frac;
    out[2 * done + 1] = r0 + (r1 - r0) * p.frac;
    ++done;
    ++out_;
  }
  return done;
}

// A stream whose pages claim more than its data holds is damaged; it plays what it holds.
void VorbisStream::reportClaimedLength(const std::string& named) const {
  if (claimedTotal_ <= outTotal_) return;
  KLOG_ERROR("Ogg Vorbis sound" + named + " claims " + std::to_string(claimedTotal_) + " frames but holds " +
             std::to_string(outTotal_) + "; it plays the frames it holds");
}

}  // namespace platform::media
