/*
 * Cleans up an outline on construction, then splits it at reflex vertices until the pieces have
 * none, and hands those pieces to a callback. Cuts are made with polyFromRange, whose result goes
 * through the same clean-up, so the tests that follow can rely on counter-clockwise order. The
 * geometry works on plain coordinates copied out once per step, while the arrays keep the shared
 * point objects. Left and right tests on the signed area steer the splitting, and the registration
 * at the end offers the same operations to scripts.
 */
#include "engine/utils/PolyDecompBayazit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/behavior/ValueForms.h"
#include "engine/utils/ByNameLimits.h"
#include "platform/runtime/Log.h"

namespace kettrin::utils {
namespace {

// A strict lower bound for squared distances and determinants. It lies so close to zero that
// points merely near each other, or lines merely almost parallel, still count as distinct.
constexpr double kTiny = 2.2250738585072014e-308;
// Starting value of the nearest-so-far searches; separate found flags tell whether anything was
// met.
constexpr double kHuge = 1.7976931348623157e308;

}  // namespace

namespace {

// The coordinates of a point value; anything else reads as NaN, which every test answers false.
Point coordsOf(const platform::Value& v) {
  if (auto* box = v.as<behavior::PointValue>()) return box->get();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  return Point(nan, nan);
}

platform::Value newPoint(const Point& p) { return behavior::PointValue::of(p); }

// The remainder keeps the sign of i, so negative indices are shifted up: with n = 5, index -1
// gives 4 and 7 gives 2. n must not be 0.
std::size_t wrap(int i, std::size_t n) {
  const int m = static_cast<int>(n);
  int k = i % m;
  if (k < 0) k += m;
  return static_cast<std::size_t>(k);
}

}  // namespace

PolyDecompBayazit::PolyDecompBayazit(const std::vector<Point>& outline) : points(std::make_shared<platform::ValueList>()) {
  points->reserve(outline.size());
  for (const Point& p : outline) points->push_back(newPoint(p));
  combineClosePoints();
  combineColinearPoints();
  makeCCW();
}

PolyDecompBayazit::PolyDecompBayazit(platform::ListPtr outline) : points(std::move(outline)) {
  // Duplicates must go first. Next to a zero-length edge the collinearity step sees no direction
  // and would drop both copies of a doubled corner.
  combineClosePoints();
  combineColinearPoints();
  // Comes last because it reverses in place: by now the steps above have replaced the given array
  // with a new one, so the caller's order stays as it was.
  makeCCW();
}

std::vector<Point> PolyDecompBayazit::outline() const {
  std::vector<Point> out;
  out.reserve(size());
  if (points) {
    for (const platform::Value& v : *points) out.push_back(coordsOf(v));
  }
  return out;
}

const platform::Value& PolyDecompBayazit::pointAt(int i) const {
  const std::size_t n = size();
  if (n == 0) throw std::out_of_range("PolyDecompBayazit::at on an empty outline");
  return (*points)[wrap(i, n)];
}

Point PolyDecompBayazit::at(int i) const { return coordsOf(pointAt(i)); }

bool PolyDecompBayazit::isReflex(int i) const {
  // The index wrapped first, so that its neighbours never leave the range of an int.
  const std::size_t n = size();
  const int k = n > 0 ? static_cast<int>(wrap(i, n)) : i;
  // In a counter-clockwise outline a right turn at a vertex means an inner angle above 180
  // degrees.
  return right(at(k - 1), at(k), at(k + 1));
}

PolyDecompBayazit PolyDecompBayazit::polyFromRange(int lower, int upper) const {
  const int64_t n = static_cast<int64_t>(size());
  auto out = std::make_shared<platform::ValueList>();
  // With n = 6, the range 1..3 takes 3 points, and 4..1 takes 2 + 2: vertices 4, 5, 0, 1. Equal
  // bounds go the wrapping way, so 2..2 takes 7 points, a full turn with vertex 2 at both ends.
  // Counting in 64 bits keeps extreme bounds from overflowing before the check.
  if (n > 0) {
    // Indices wrap; a range (given by name) of more points than ByNameLimits allows is refused.
    const int64_t taken = lower < upper ? int64_t{upper} - lower + 1
                                        : std::max<int64_t>(n - lower, 0) + std::max<int64_t>(int64_t{upper} + 1, 0);
    ByNameLimits::check("Polygon range", taken, ByNameLimits::POLYGON_POINTS);
    out->reserve(static_cast<std::size_t>(taken));
    if (lower < upper) {
      for (int64_t k = lower; k <= upper; ++k) out->push_back(pointAt(static_cast<int>(k)));
    } else {
      for (int64_t k = lower; k < n; ++k) out->push_back(pointAt(static_cast<int>(k)));
      for (int64_t k = 0; k <= upper; ++k) out->push_back(pointAt(static_cast<int>(k)));
    }
  }
  // The constructor normalises again, so the piece may hold fewer points than were taken.
  return PolyDecompBayazit(std::move(out));
}

// The normalisation steps judge coordinates read once; the arrays they build hold the same
// point objects.
void PolyDecompBayazit::combineClosePoints() {
  const std::vector<Point> c = outline();
  const std::size_t n = c.size();
  auto out = std::make_shared<platform::ValueList>();
  for (std::size_t k = 1; k <= n; ++k) {
    // Each point is compared with its successor, the last with the first, so the last of a run of
    // equal points survives. A lone point is its own successor and is dropped.
    if (sqdist(c[k - 1], c[k % n]) > kTiny) out->push_back((*points)[k - 1]);
  }
  points = std::move(out);
}

void PolyDecompBayazit::combineColinearPoints() {
  const std::vector<Point> c = outline();
  const std::size_t n = c.size();
  auto out = std::make_shared<platform::ValueList>();
  for (std::size_t k = 1; k <= n; ++k) {
    const Point& a = c[(k + n - 2) % n];
    const Point& b = c[k - 1];
    const Point& d = c[k % n];
    // Only whether the lines through the two adjoining edges meet matters: if they are parallel, b
    // is no corner. Neighbours come from the outline as it was on entry, not from the thinned
    // result.
    if (getIntersection(a, b, b, d)) out->push_back((*points)[k - 1]);
  }
  points = std::move(out);
}

// Reverses the array itself, in place: whoever shares it sees the new order.
void PolyDecompBayazit::makeCCW() {
  const std::vector<Point> c = outline();
  const std::size_t n = c.size();
  if (n == 0) return;
  // The lowest vertex, the rightmost among equals, is an extreme point of the outline, so the turn
  // there shows the direction of the whole. For (0,0), (0,1), (1,1), (1,0) it is (1,0), where the
  // area is -1, and the order is reversed.
  std::size_t e = 0;
  for (std::size_t k = 1; k < n; ++k) {
    if (c[k].y < c[e].y || (c[k].y == c[e].y && c[k].x > c[e].x)) e = k;
  }
  if (!(area(c[(e + n - 1) % n], c[e], c[(e + 1) % n]) > 0) && n >= 2) std::reverse(points->begin(), points->end());
}

void PolyDecompBayazit::decompose(const std::function<void(PolyDecompBayazit&)>& callback) {
  // Depth first with an explicit stack (deep splits of long outlines do not grow the call
  // stack). Each valid split resolves a reflex vertex, so a simple outline needs fewer splits
  // than it has vertices; the budget only stops outlines on which splitting goes round.
  struct Entry {
    // `owned` is null for the outline decompose was called on and holds the piece otherwise. The
    // popped entry lives to the end of its pass, so a cut piece is destroyed soon after the
    // callback returns.
    PolyDecompBayazit* poly;
    std::unique_ptr<PolyDecompBayazit> owned;
  };
  std::vector<Entry> stack;
  stack.push_back(Entry{this, nullptr});
  // One budget shared by all pieces: 10 vertices allow 36 splits.
  const std::size_t budget = 2 * size() + 16;
  std::size_t splits = 0;
  while (!stack.empty()) {
    Entry entry = std::move(stack.back());
    stack.pop_back();
    PolyDecompBayazit& poly = *entry.poly;
    // The piece's coordinates, read once.
    const std::vector<Point> c = poly.outline();
    const int n = static_cast<int>(c.size());
    if (n < 3) continue;
    auto at = [&c, n](int k) -> const Point& { return c[wrap(k, static_cast<std::size_t>(n))]; };
    int i = 0;
    while (i < n && !right(at(i - 1), at(i), at(i + 1))) ++i;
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
    const Point P = at(i - 1);
    const Point V = at(i);
    const Point N = at(i + 1);
    double dL = kHuge, dU = kHuge;
    int l = 0, u = 0;
    Point L, U;
    bool foundL = false, foundU = false;
    for (int j = 0; j < n; ++j) {
      // Looks for the edge j-1..j that crosses the line P-V, extended past the reflex vertex V.
      // The lines are infinite, so the test against N-V rejects hits behind V; the nearest
      // remaining hit wins and l is the far end of its edge.
      if (left(P, V, at(j)) && rightOn(P, V, at(j - 1))) {
        if (auto X = getIntersection(P, V, at(j), at(j - 1))) {
          const double d = sqdist(V, *X);
          if (right(N, V, *X) && d < dL) {
            dL = d;
            L = *X;
            l = j;
            foundL = true;
          }
        }
      }
      // The same search along N-V extended past V, with u as the near end of the edge hit. Going
      // round from l to u then visits the vertices between the two hits.
      if (left(N, V, at(j + 1)) && rightOn(N, V, at(j))) {
        if (auto X = getIntersection(N, V, at(j), at(j + 1))) {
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
    // Both extensions hit the same edge, with no vertex between the hits, so the cut goes to the
    // midpoint of the two. The modulo covers the closing edge: with n = 6, u = 5 matches l = 0.
    if (l == (u + 1) % n) {
      // One new point object, appended to both pieces.
      const platform::Value S = newPoint(Point((L.x + U.x) * 0.5, (L.y + U.y) * 0.5));
      lower = std::make_unique<PolyDecompBayazit>(poly.polyFromRange(i, u));
      lower->points->push_back(S);
      upper = std::make_unique<PolyDecompBayazit>(poly.polyFromRange(l, i));
      upper->points->push_back(S);
    } else {
      // Unrolls a range that passes the end: l = 4, u = 1, n = 6 gives last = 7, and j visits 4,
      // 5, 6, 7, meaning vertices 4, 5, 0, 1.
      const int last = l > u ? u + n : u;
      int best = 0;
      double bestDistance = kHuge;
      bool foundBest = false;
      for (int j = l; j <= last; ++j) {
        const Point& q = at(j);
        // Only vertices between the two extended edges qualify; a cut to one of them leaves no
        // reflex angle at V in either half.
        if (leftOn(P, V, q) && rightOn(N, V, q)) {
          const double d = sqdist(V, q);
          if (d < bestDistance) {
            bestDistance = d;
            best = j % n;
            foundBest = true;
          }
        }
      }
      // V lies on both lines at distance 0, so it wins whenever the range runs over i. A cut from
      // a vertex to itself divides nothing.
      if (!foundBest || best == i) {
        dropPiece("no vertex to cut to");
        continue;
      }
      // Both halves contain both ends of the cut: i = 1, best = 4, n = 6 gives 1, 2, 3, 4 and 4,
      // 5, 0, 1.
      lower = std::make_unique<PolyDecompBayazit>(poly.polyFromRange(i, best));
      upper = std::make_unique<PolyDecompBayazit>(poly.polyFromRange(best, i));
    }
    // The piece handled first goes on top.
    if (lower->size() < upper->size()) {
      // Braced initialisers are evaluated left to right, so get() reads the pointer before the
      // move empties it.
      stack.push_back(Entry{upper.get(), std::move(upper)});
      stack.push_back(Entry{lower.get(), std::move(lower)});
    } else {
      stack.push_back(Entry{lower.get(), std::move(lower)});
      stack.push_back(Entry{upper.get(), std::move(upper)});
    }
  }
}

double PolyDecompBayazit::area(const Point& a, const Point& b, const Point& c) {
  // Positive when c lies left of the direction a to b: (0,0), (1,0), (0,1) gives 1.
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
  // Each line is written as A*x + B*y = C and the pair solved by determinants. The lines
  // (0,0)-(2,0) and (1,-1)-(1,1) give det = 4, C1 = 0, C2 = 2 and the point (1,0).
  const double A1 = a2.y - a1.y;
  const double B1 = a1.x - a2.x;
  const double A2 = b2.y - b1.y;
  const double Kp = b1.x - b2.x;
  const double det = A1 * Kp - B1 * A2;
  // Negated so that a NaN determinant also gives no intersection.
  if (!(std::fabs(det) > kTiny)) return std::nullopt;
  const double C1 = a1.y * B1 + a1.x * A1;
  const double C2 = b1.y * Kp + b1.x * A2;
  return Point((Kp * C1 - B1 * C2) / det, (C2 * A1 - C1 * A2) / det);
}

namespace {

using platform::argAt;

Point pointOf(const platform::Value& v) {
  Point p;
  behavior::pointFrom(v, p);
  return p;
}

}  // namespace

// By name: made from an array of point values, which it keeps as given before normalising;
// `points` reads as the object's own array and a write stores the array given, unchanged;
// `at` and the pieces give the very point objects.
KETTRIN_REGISTER(PolyDecompBayazit, "com.kettrin.utils.PolyDecompBayazit", ::platform::NoBase) {
  using platform::Value;
  c.factory([](std::span<const Value> args) {
    platform::ListPtr outline = argAt(args, 0).list();
    return std::make_unique<PolyDecompBayazit>(outline ? outline : std::make_shared<platform::ValueList>());
  });
  c.property(
      "points", [](const PolyDecompBayazit& d) { return d.points ? Value(d.points) : Value(); },
      [](PolyDecompBayazit& d, const Value& v) { d.points = v.list(); }, "list");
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
    // Answers null here because pointAt throws on an empty outline.
    if (d.size() == 0) return Value();
    return d.pointAt(platform::ValueConvert<int32_t>::from(argAt(args, 0)));
  });
  c.method("isReflex", [](PolyDecompBayazit& d, std::span<const Value> args) {
    if (d.size() == 0) return Value(false);
    return Value(d.isReflex(platform::ValueConvert<int32_t>::from(argAt(args, 0))));
  });
  c.method("polyFromRange", [](PolyDecompBayazit& d, std::span<const Value> args) {
    return Value(std::make_shared<PolyDecompBayazit>(d.polyFromRange(platform::ValueConvert<int32_t>::from(argAt(args, 0)),
                                                                     platform::ValueConvert<int32_t>::from(argAt(args, 1)))));
  });
  // A list written to `points` is not normalised; these steps can then be run by name, in the
  // constructor's order.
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
  // A new point value, or null for parallel lines.
  c.staticMethod("getIntersection", +[](Value a1, Value a2, Value b1, Value b2) {
    std::optional<Point> x = PolyDecompBayazit::getIntersection(pointOf(a1), pointOf(a2), pointOf(b1), pointOf(b2));
    return x ? newPoint(*x) : Value();
  });
}

}  // namespace kettrin::utils
