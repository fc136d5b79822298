#pragma once
// An Ogg Vorbis decoder giving stereo float frames at the mixer's rate, from a file or from
// bytes in memory. A chained file (one stream after another) is converted link by link, each
// from its own rate and channel count. A link is as long as its last page claims, but never
// longer than its packets hold (counted from their block sizes when the stream is opened), and
// decoding ends where the data really ends. Not thread-safe: one thread uses it at a time.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform::media {

class VorbisStream {
 public:
  // Null, with the reason in `error`, when the source is not Ogg Vorbis.
  static std::unique_ptr<VorbisStream> openFile(const std::string& path, std::string* error);
  // The bytes must outlive the stream.
  static std::unique_ptr<VorbisStream> openMemory(std::span<const uint8_t> bytes, std::string* error);
  ~VorbisStream();

  // Frames at the output rate: what the pages claim, held to what the packets hold.
  int64_t frames() const { return outTotal_; }
  // Frames at the output rate as the last pages claim them; more than frames() only in a
  // damaged file.
  int64_t claimedFrames() const { return claimedTotal_; }
  // One error line when the pages claim more than the data holds; `named` follows "sound" in
  // it (" " and the file's name, or empty).
  void reportClaimedLength(const std::string& named) const;

  // The next frame read is output frame k (placed by the claimed lengths of the links).
  bool seek(int64_t k);
  // Up to n output frames into out (interleaved stereo); fewer only at the end of the data.
  int64_t read(float* out, int64_t n);

  struct Source;

 private:
  VorbisStream() = default;
  bool init(std::string* error);
  // The input frames each link's packets hold, without decoding them; empty when the source
  // cannot be walked.
  std::vector<int64_t> countLinkFrames();
  // Makes the window hold input frame i of the current link; false when the link (or the
  // data) ends before it.
  bool fill(int64_t i);
  // Moves on to the link whose first samples were read past the current one's end.
  bool nextLink();
  int64_t winFrames() const { return static_cast<int64_t>(win_.size() / 2); }
  // Input frames asked of the decoder at a time, and those the window keeps behind the frame in
  // use before it drops them.
  static constexpr int64_t READ_FRAMES = 4096;
  static constexpr int64_t WINDOW_BEHIND = 2048;

  // A link: its rate, where it starts in the decoder's positions (as the pages claim them), and
  // where and how long it is at the output rate.
  struct Link {
    int rate = 0;
    int64_t inStart = 0, outStart = 0, outFrames = 0;
  };

  struct Vf;
  std::unique_ptr<Vf> vf_;
  std::unique_ptr<Source> src_;
  std::vector<Link> links_;
  int64_t outTotal_ = 0;
  int64_t claimedTotal_ = 0;
  // The link being read, its rate, and the next output frame within it.
  int link_ = 0;
  int rate_ = 0;
  int64_t out_ = 0;
  // Input frames [winBase_, winBase_ + winFrames()) of the current link, stereo.
  std::vector<float> win_;
  int64_t winBase_ = 0;
  // The current link's real length in input frames, once the decoder has gone past it; -1
  // before.
  int64_t linkEnd_ = -1;
  // The first samples of the next link (carryLink_), read while looking for the current end.
  std::vector<float> carry_;
  int carryLink_ = -1;
  bool eof_ = false;
};

}  // namespace platform::media
