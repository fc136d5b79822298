#pragma once
// An Ogg Vorbis decoder giving stereo float frames at the mixer's rate, from a file or from
// bytes in memory. Not thread-safe: one thread uses it at a time.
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

  int sourceRate() const { return rate_; }
  int64_t sourceFrames() const { return inTotal_; }
  // Frames at the output rate.
  int64_t frames() const { return outTotal_; }

  // The next frame read is output frame k.
  bool seek(int64_t k);
  // Up to n output frames into out (interleaved stereo); fewer only at the end.
  int64_t read(float* out, int64_t n);

  struct Source;

 private:
  VorbisStream() = default;
  bool init(std::string* error);
  // Makes the window hold input frame i; false at the end of the data.
  bool fill(int64_t i);

  struct Vf;
  std::unique_ptr<Vf> vf_;
  std::unique_ptr<Source> src_;
  int rate_ = 0;
  int channels_ = 0;
  int64_t inTotal_ = 0;
  int64_t outTotal_ = 0;
  // Input frames [winBase_, winBase_ + win_.size() / 2), stereo.
  std::vector<float> win_;
  int64_t winBase_ = 0;
  int64_t next_ = 0;
  bool eof_ = false;
};

}  // namespace platform::media
