#pragma once
// Linear resampling of interleaved stereo float to the mixer's rate. Output frame k reads the
// input at k * inRate / outRate (exact integer arithmetic), so a stream decoded piece by piece
// and a sound decoded whole give the same samples.
#include <cstdint>
#include <vector>

namespace platform::media {

// The number of output frames for `inFrames` input frames.
inline int64_t resampledFrames(int64_t inFrames, int inRate, int outRate) {
  if (inRate <= 0 || inFrames <= 0) return 0;
  return inFrames * outRate / inRate;
}

// Input index and fraction of output frame k.
struct ResamplePoint {
  int64_t index;
  float frac;
};
inline ResamplePoint resamplePoint(int64_t k, int inRate, int outRate) {
  int64_t num = k * inRate;
  return {num / outRate, static_cast<float>(static_cast<double>(num % outRate) / outRate)};
}

// Frame k of a stereo input held whole; the neighbour past the end is the last frame.
inline void resampleFrame(const float* in, int64_t inFrames, int64_t k, int inRate, int outRate, float& l, float& r) {
  ResamplePoint p = resamplePoint(k, inRate, outRate);
  int64_t i0 = p.index < inFrames ? p.index : inFrames - 1;
  int64_t i1 = i0 + 1 < inFrames ? i0 + 1 : i0;
  float f = p.frac;
  l = in[2 * i0] + (in[2 * i1] - in[2 * i0]) * f;
  r = in[2 * i0 + 1] + (in[2 * i1 + 1] - in[2 * i0 + 1]) * f;
}

// A whole stereo input at inRate to outRate.
inline std::vector<float> resampleStereo(const std::vector<float>& in, int inRate, int outRate) {
  int64_t inFrames = static_cast<int64_t>(in.size() / 2);
  if (inRate == outRate) return in;
  int64_t n = resampledFrames(inFrames, inRate, outRate);
  std::vector<float> out(static_cast<size_t>(n) * 2);
  for (int64_t k = 0; k < n; ++k) resampleFrame(in.data(), inFrames, k, inRate, outRate, out[2 * k], out[2 * k + 1]);
  return out;
}

}  // namespace platform::media
