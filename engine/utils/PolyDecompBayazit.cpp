#include "engine/utils/PolyDecompBayazit.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/behavior/ValueForms.h"
#include "platform/runtime/Log.h"

namespace kettrin::utils {
namespace {

constexpr double kTiny = 2.2250738585072014e-308;
constexpr double kHuge = 1.7976931348623157e308;

}  // namespace

PolyDecompBayazit::PolyDecompBayazit(std::vector<Point> outline) : points(std::move(outline)) {
  combineClosePoints();
  combineColinearPoints();
  makeCCW();
}

const Point& PolyDecompBayazit::at(int i) const {
  const int n = static_cast<int>(points.size());
  if (n == 0) throw std::out_of_range("PolyDecompBayazit::at on an empty outline");
  int k = i % n;
  if (k < 0) k += n;
  return points[static_cast<std::size_t>(k)];
}

bool PolyDecompBayazit::isReflex(int i) const { return right(at(i - 1), at(i), at(i + 1)); }

PolyDecompBayazit PolyDecompBayazit::polyFromRange(int lower, int upper) const {
  const int n = static_cast<int>(points.size());
  std::vector<Point> out;
  if (lower < upper) {
    for (int k = lower; k <= upper; ++k) out.push_back(at(k));
  } else {
    for (int k = lower; k < n; ++k) out.push_back(at(k));
    for (int k = 0; k <= upper; ++k) out.push_back(at(k));
  }
  return PolyDecompBayazit(std::move(out));
}

void PolyDecompBayazit::combineClosePoints() {
  const int n = static_cast<int>(points.size());
  std::vector<Point> out;
  for (int k = 1; k <= n; ++k) {
    const Point& a = at(k - 1);
    const Point& b = at(k);
    if (sqdist(a, b) > kTiny) out.push_back(a);
  }
  points = std::move(out);
}

void PolyDecompBayazit::combineColinearPoints() {
  const int n = static_cast<int>(points.size());
  std::vector<Point> out;
  for (int k = 1; k <= n; ++k) {
    const Point& a = at(k - 2);
    const Point& b = at(k - 1);
    const Point& c = at(k);
    if (getIntersection(a, b, b, c)) out.push_back(b);
  }
  points = std::move(out);
}

void PolyDecompBayazit::makeCCW() {
  const int n = static_cast<int>(points.size());
  if (n == 0) return;
  int e = 0;
  for (int k = 1; k < n; ++k) {
    const Point& p = points[static_cast<std::size_t>(k)];
    const Point& q = points[static_cast<std::size_t>(e)];
    if (p.y < q.y || (p.y == q.y && p.x > q.x)) e = k;
  }
  if (!(area(at(e - 1), at(e), at(e + 1)) > 0) && n >= 2) std::reverse(points.begin(), points.end());
}

void PolyDecompBayazit::decompose(const std::function<void(PolyDecompBayazit&)>& callback) {
  // Depth first with an explicit stack (deep splits of long outlines do not grow the call
  // stack). Each valid split resolves a reflex vertex, so a simple outline needs fewer splits
  // than it has vertices; the budget only stops outlines on which splitting goes round.
  struct Entry {
    PolyDecompBayazit* poly;
    std::unique_ptr<PolyDecompBayazit> owned;
  };
  std::vector<Entry> stack;
  stack.push_back(Entry{this, nullptr});
  const std::size_t budget = 2 * points.size() + 16;
  std::size_t splits = 0;

  while (!stack.empty()) {
    Entry entry = std::move(stack.back());
    stack.pop_back();
    PolyDecompBayazit& poly = *entry.poly;
    const int n = static_cast<int>(poly.points.size());
    if (n < 3) continue;

    int i = 0;
    while (i < n && !poly.isReflex(i)) ++i;
    if (i == n) {
      callback(poly);
      continue;
    }
    auto dropPiece = [n](const char* why) {
      KLOG("Convex decomposition: a piece of " + std::to_string(n) + " points is left out (" + why + ")");
    };
    if (splits >= budget) {
      dropPiece("no progress");
      continue;
    }
    ++splits;

    const Point P = poly.at(i - 1);
    const Point V = poly.at(i);
    const Point N = poly.at(i + 1);
    double dL = kHuge, dU = kHuge;
    int l = 0, u = 0;
    Point L, U;
    bool foundL = false, foundU = false;
    for (int j = 0; j < n; ++j) {
      if (left(P, V, poly.at(j)) && rightOn(P, V, poly.at(j - 1))) {
        if (auto X = getIntersection(P, V, poly.at(j), poly.at(j - 1))) {
          const double d = sqdist(V, *X);
          if (right(N, V, *X) && d < dL) {
            dL = d;
            L = *X;
            l = j;
            foundL = true;
          }
        }
      }
      if (left(N, V, poly.at(j + 1)) && rightOn(N, V, poly.at(j))) {
        if (auto X = getIntersection(N, V, poly.at(j), poly.at(j + 1))) {
          const double d = sqdist(V, *X);
          if (left(P, V, *X) && d < dU) {
            dU = d;
            U = *X;
            u = j;
            foundU = true;
          }
        }
      }
    }
    if (!foundL || !foundU) {
      dropPiece("no cut found");
      continue;
    }

    std::unique_ptr<PolyDecompBayazit> lower, upper;
    if (l == (u + 1) % n) {
      const Point S((L.x + U.x) * 0.5, (L.y + U.y) * 0.5);
      lower = std::make_unique<PolyDecompBayazit>(poly.polyFromRange(i, u));
      lower->points.push_back(S);
      upper = std::make_unique<PolyDecompBayazit>(poly.polyFromRange(l, i));
      upper->points.push_back(S);
    } else {
      const int last = l > u ? u + n : u;
      int best = 0;
      double bestDistance = kHuge;
      bool foundBest = false;
      for (int j = l; j <= last; ++j) {
        const Point& c = poly.at(j);
        if (leftOn(P, V, c) && rightOn(N, V, c)) {
          const double d = sqdist(V, c);
          if (d < bestDistance) {
            bestDistance = d;
            best = j % n;
            foundBest = true;
          }
        }
      }
      if (!foundBest || best == i) {
        dropPiece("no vertex to cut to");
        continue;
      }
      lower = std::make_unique<PolyDecompBayazit>(poly.polyFromRange(i, best));
      upper = std::make_unique<PolyDecompBayazit>(poly.polyFromRange(best, i));
    }

    // The piece handled first goes on top.
    if (lower->points.size() < upper->points.size()) {
      stack.push_back(Entry{upper.get(), std::move(upper)});
      stack.push_back(Entry{lower.get(), std::move(lower)});
    } else {
      stack.push_back(Entry{lower.get(), std::move(lower)});
      stack.push_back(Entry{upper.get(), std::move(upper)});
    }
  }
}

double PolyDecompBayazit::area(const Point& a, const Point& b, const Point& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

bool PolyDecompBayazit::left(const Point& a, const Point& b, const Point& c) { return area(a, b, c) > 0; }
bool PolyDecompBayazit::leftOn(const Point& a, const Point& b, const Point& c) { return area(a, b, c) >= 0; }
bool PolyDecompBayazit::right(const Point& a, const Point& b, const Point& c) { return area(a, b, c) < 0; }
bool PolyDecompBayazit::rightOn(const Point& a, const Point& b, const Point& c) { return area(a, b, c) <= 0; }

double PolyDecompBayazit::sqdist(const Point& a, const Point& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return dx * dx + dy * dy;
}

std::optional<Point> PolyDecompBayazit::getIntersection(const Point& a1, const Point& a2, const Point& b1,
                                                        const Point& b2) {
  const double A1 = a2.y - a1.y;
  const double B1 = a1.x - a2.x;
  const double A2 = b2.y - b1.y;
  const double Kp = b1.x - b2.x;
  const double det = A1 * Kp - B1 * A2;
  if (!(std::fabs(det) > kTiny)) return std::nullopt;
  const double C1 = a1.y * B1 + a1.x * A1;
  const double C2 = b1.y * Kp + b1.x * A2;
  return Point((Kp * C1 - B1 * C2) / det, (C2 * A1 - C1 * A2) / det);
}

namespace {

using platform::argAt;

// Point values as points; other elements are skipped.
std::vector<Point> pointsOf(const platform::Value& v) {
  std::vector<Point> out;
  if (const platform::ListPtr& list = v.list()) {
    for (const platform::Value& item : *list) {
      Point p;
      if (behavior::pointFrom(item, p)) out.push_back(p);
    }
  }
  return out;
}

Point pointOf(const platform::Value& v) {
  Point p;
  behavior::pointFrom(v, p);
  return p;
}

}  // namespace

// By name: made from a list of point values; `points` reads as new point values and a write
// stores the points given unchanged.
KETTRIN_REGISTER(PolyDecompBayazit, "com.kettrin.utils.PolyDecompBayazit", ::platform::NoBase) {
  using platform::Value;
  c.factory([](std::span<const Value> args) { return std::make_unique<PolyDecompBayazit>(pointsOf(argAt(args, 0))); });
  c.property(
      "points",
      [](const PolyDecompBayazit& d) {
        Value out = Value::newList();
        for (const Point& p : d.points) out.list()->push_back(behavior::PointValue::of(p));
        return out;
      },
      [](PolyDecompBayazit& d, const Value& v) { d.points = pointsOf(v); }, "list");
  c.method("decompose", [](PolyDecompBayazit& d, std::span<const Value> args) {
    platform::FunctionPtr f = argAt(args, 0).function();
    if (!f) return Value();
    d.decompose([f](PolyDecompBayazit& piece) {
      const Value a[] = {Value(&piece)};
      (*f)(a);
    });
    return Value();
  });
  c.method("at", [](PolyDecompBayazit& d, std::span<const Value> args) {
    if (d.points.empty()) return Value();
    return behavior::PointValue::of(d.at(platform::ValueConvert<int32_t>::from(argAt(args, 0))));
  });
  c.method("isReflex", [](PolyDecompBayazit& d, std::span<const Value> args) {
    if (d.points.empty()) return Value(false);
    return Value(d.isReflex(platform::ValueConvert<int32_t>::from(argAt(args, 0))));
  });
  c.method("combineClosePoints", &PolyDecompBayazit::combineClosePoints);
  c.method("combineColinearPoints", &PolyDecompBayazit::combineColinearPoints);
  c.method("makeCCW", &PolyDecompBayazit::makeCCW);
#define KETTRIN_DECOMP_TEST(name)                                                                  \
  c.staticMethod(#name, +[](Value a, Value b, Value p) { return PolyDecompBayazit::name(pointOf(a), pointOf(b), pointOf(p)); })
  KETTRIN_DECOMP_TEST(area);
  KETTRIN_DECOMP_TEST(left);
  KETTRIN_DECOMP_TEST(leftOn);
  KETTRIN_DECOMP_TEST(right);
  KETTRIN_DECOMP_TEST(rightOn);
#undef KETTRIN_DECOMP_TEST
  c.staticMethod("sqdist", +[](Value a, Value b) { return PolyDecompBayazit::sqdist(pointOf(a), pointOf(b)); });
}

}  // namespace kettrin::utils
