#pragma once
// The bunnymark shared by our renderer's program and the comparison program: the same motion,
// the same frame timing and the same search for the largest count that holds a frame rate, so
// the two figures are measured alike. Standard C++ only.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace bunnymark {

constexpr int kWidth = 1136;
constexpr int kHeight = 640;
constexpr int kSize = 32;  // sprite side in pixels

struct Bunny {
  float x, y, vx, vy;
};

// Sprites falling under gravity and bouncing off the window's edges.
class Flock {
 public:
  void resize(size_t n) {
    while (bunnies_.size() < n) {
      Bunny b{};
      b.x = static_cast<float>(next() % (kWidth - kSize));
      b.y = static_cast<float>(next() % (kHeight / 2));
      b.vx = static_cast<float>(next() % 1000) / 100.0f - 5.0f;
      b.vy = static_cast<float>(next() % 1000) / 200.0f - 2.5f;
      bunnies_.push_back(b);
    }
    bunnies_.resize(n);
  }
  void step() {
    constexpr float kGravity = 0.5f;
    constexpr float kRight = kWidth - kSize, kBottom = kHeight - kSize;
    for (Bunny& b : bunnies_) {
      b.x += b.vx;
      b.y += b.vy;
      b.vy += kGravity;
      if (b.x > kRight) {
        b.vx = -b.vx;
        b.x = kRight;
      } else if (b.x < 0) {
        b.vx = -b.vx;
        b.x = 0;
      }
      if (b.y > kBottom) {
        b.vy = -0.85f * b.vy;
        b.y = kBottom;
        if (next() % 2 == 0) b.vy -= static_cast<float>(next() % 600) / 100.0f;
      } else if (b.y < 0) {
        b.vy = 0;
        b.y = 0;
      }
    }
  }
  const std::vector<Bunny>& bunnies() const { return bunnies_; }
  size_t size() const { return bunnies_.size(); }

 private:
  uint32_t next() {
    seed_ = seed_ * 1664525u + 1013904223u;
    return seed_ >> 8;
  }
  std::vector<Bunny> bunnies_;
  uint32_t seed_ = 12345;
};

// The sprite's pixels, 0xAARRGGBB top row first: a round body with transparent corners, so
// blending is exercised.
inline std::vector<uint32_t> spritePixels() {
  std::vector<uint32_t> px(static_cast<size_t>(kSize) * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const int dx = 2 * x + 1 - kSize, dy = 2 * y + 1 - kSize;
      const bool inside = dx * dx + dy * dy <= kSize * kSize;
      const uint32_t shade = static_cast<uint32_t>(128 + 4 * y);
      px[static_cast<size_t>(y) * kSize + x] = inside ? (0xFF000000u | (shade << 16) | (0xC0u << 8) | 0x40u) : 0;
    }
  }
  return px;
}

struct Options {
  std::vector<size_t> counts{1000, 10000, 30000};
  double targetFps = 65;
  double seconds = 1.0;  // timed per measurement
  bool search = true;
  std::string name;  // printed before each figure, when not the program's own
};

inline Options parseOptions(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--counts") {
      o.counts.clear();
      size_t start = 0;
      while (start < value.size()) {
        const size_t comma = value.find(',', start);
        o.counts.push_back(std::strtoul(value.substr(start, comma - start).c_str(), nullptr, 10));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
    } else if (key == "--fps") {
      o.targetFps = std::strtod(value.c_str(), nullptr);
    } else if (key == "--seconds") {
      o.seconds = std::strtod(value.c_str(), nullptr);
    } else if (key == "--name") {
      o.name = value;
    } else if (key == "--search") {
      o.search = value != "0";
    }
  }
  return o;
}

struct Figure {
  double fps = 0;
  double cpuMs = 0;  // processor time per frame, all threads (the driver's included)
};

// Runs `frame(flock)` (one whole frame: show the flock, draw, present) with `n` sprites over
// about `seconds`, after a few frames to settle.
template <class Frame>
Figure measure(Flock& flock, size_t n, double seconds, Frame&& frame) {
  using Clock = std::chrono::steady_clock;
  flock.resize(n);
  for (int i = 0; i < 5; ++i) {
    flock.step();
    if (!frame(flock)) return {};
  }
  const auto start = Clock::now();
  const std::clock_t cpuStart = std::clock();
  int frames = 0;
  double elapsed = 0;
  while (elapsed < seconds || frames < 10) {
    flock.step();
    if (!frame(flock)) return {};
    ++frames;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  return {frames / elapsed, cpu * 1000 / frames};
}

// Prints the frame rate at each count, then the largest count holding the target rate.
template <class Frame>
void run(const char* defaultName, const Options& o, Frame&& frame) {
  const char* name = o.name.empty() ? defaultName : o.name.c_str();
  Flock flock;
  for (size_t n : o.counts) {
    const Figure f = measure(flock, n, o.seconds, frame);
    std::printf("%-8s %6zu sprites: %7.1f fps  (%.1f ms processor time a frame)\n", name, n, f.fps, f.cpuMs);
    std::fflush(stdout);
  }
  if (!o.search) return;
  // Double until the rate drops below the target, then halve the bracket down to 1%.
  size_t good = 0, bad = 500;
  while (bad < 2000000 && measure(flock, bad, o.seconds, frame).fps >= o.targetFps) {
    good = bad;
    bad *= 2;
  }
  while (bad - good > std::max<size_t>(25, bad / 100)) {
    const size_t mid = (good + bad) / 2;
    (measure(flock, mid, o.seconds, frame).fps >= o.targetFps ? good : bad) = mid;
  }
  std::printf("%-8s largest count at %.0f fps: %zu\n", name, o.targetFps, good);
  std::fflush(stdout);
}

}  // namespace bunnymark
