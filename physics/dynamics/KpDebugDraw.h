/*
 * Holds the drawing settings and declares the methods that use them. The setters only store
 * values, so a change affects later drawing calls and leaves strokes already made alone. The flags
 * record what should be drawn, but the drawing methods do not test them; that choice rests with
 * the caller.
 */
#pragma once
// The debug renderer: turns shapes, joints, pair links, boxes and frames (physics units)
// into strokes and fills on a drawing surface, scaled by the draw scale.
#include <cstdint>

namespace physics {

class KpColor;
class KpDebugGraphics;
struct KpTransform;
struct KpVec2;

class KpDebugDraw {
 public:
  // Each constant is a separate bit, so they combine: appending 1 and 2 gives 3, and clearing 1
  // then leaves 2.
  static constexpr int32_t e_shapeBit = 1;
  static constexpr int32_t e_jointBit = 2;
  static constexpr int32_t e_aabbBit = 4;
  static constexpr int32_t e_pairBit = 8;
  static constexpr int32_t e_centerOfMassBit = 16;
  static constexpr int32_t e_controllerBit = 32;

  void setFlags(int32_t flags) { m_drawFlags = flags; }
  int32_t getFlags() const { return m_drawFlags; }
  void appendFlags(int32_t flags) { m_drawFlags |= flags; }
  void clearFlags(int32_t flags) { m_drawFlags &= ~flags; }
  void setSprite(KpDebugGraphics* sprite) { m_sprite = sprite; }
  KpDebugGraphics* getSprite() const { return m_sprite; }
  void setDrawScale(double drawScale) { m_drawScale = drawScale; }
  double getDrawScale() const { return m_drawScale; }
  void setLineThickness(double lineThickness) { m_lineThickness = lineThickness; }
  double getLineThickness() const { return m_lineThickness; }
  void setAlpha(double alpha) { m_alpha = alpha; }
  double getAlpha() const { return m_alpha; }
  void setFillAlpha(double alpha) { m_fillAlpha = alpha; }
  double getFillAlpha() const { return m_fillAlpha; }
  void setXFormScale(double xformScale) { m_xformScale = xformScale; }
  double getXFormScale() const { return m_xformScale; }

  void drawPolygon(const KpVec2* vertices, int32_t vertexCount, const KpColor& color);
  void drawSolidPolygon(const KpVec2* vertices, int32_t vertexCount, const KpColor& color);
  void drawCircle(const KpVec2& center, double radius, const KpColor& color);
  void drawSolidCircle(const KpVec2& center, double radius, const KpVec2& axis, const KpColor& color);
  void drawSegment(const KpVec2& p1, const KpVec2& p2, const KpColor& color);
  void drawTransform(const KpTransform& xf);

  int32_t m_drawFlags = 0;
  // Not owned: the surface belongs to the engine's debug layer.
  KpDebugGraphics* m_sprite = nullptr;
  // Multiplies positions and radii but not the line thickness, which reaches the surface
  // unchanged.
  double m_drawScale = 1.0;
  double m_lineThickness = 1.0;
  double m_alpha = 1.0;
  // Applies to the interior of solid shapes only; their outlines use m_alpha.
  double m_fillAlpha = 1.0;
  // Axis length in physics units for drawTransform, scaled again by m_drawScale: 0.5 at draw scale
  // 30 gives 15.
  double m_xformScale = 1.0;

 private:
  void pen(const KpColor& color);
};

}  // namespace physics
