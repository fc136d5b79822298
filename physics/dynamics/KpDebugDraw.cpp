/*
 * Draws outlines, fills and axes on the surface set by setSprite, which must be present before any
 * drawing call. Each method sets the line style first, then multiplies physics coordinates by the
 * draw scale as it issues moves, lines and circles. Nothing here consults the draw flags.
 */
#include "physics/dynamics/KpDebugDraw.h"

#include "physics/common/KpColor.h"
#include "physics/common/math/KpTransform.h"
#include "physics/common/math/KpVec2.h"
#include "physics/dynamics/KpDebugGraphics.h"

namespace physics {

void KpDebugDraw::pen(const KpColor& color) {
  m_sprite->lineStyle(m_lineThickness, static_cast<uint32_t>(color.get_color()), m_alpha);
}

// Needs at least one vertex, since the first is read before the loop and again to close the
// outline.
void KpDebugDraw::drawPolygon(const KpVec2* vertices, int32_t vertexCount, const KpColor& color) {
  const double s = m_drawScale;
  pen(color);
  m_sprite->moveTo(vertices[0].x * s, vertices[0].y * s);
  for (int32_t i = 0; i < vertexCount; ++i) m_sprite->lineTo(vertices[i].x * s, vertices[i].y * s);
  m_sprite->lineTo(vertices[0].x * s, vertices[0].y * s);
}

void KpDebugDraw::drawSolidPolygon(const KpVec2* vertices, int32_t vertexCount, const KpColor& color) {
  const double s = m_drawScale;
  pen(color);
  m_sprite->moveTo(vertices[0].x * s, vertices[0].y * s);
  m_sprite->beginFill(static_cast<uint32_t>(color.get_color()), m_fillAlpha);
  for (int32_t i = 0; i < vertexCount; ++i) m_sprite->lineTo(vertices[i].x * s, vertices[i].y * s);
  m_sprite->lineTo(vertices[0].x * s, vertices[0].y * s);
  m_sprite->endFill();
}

void KpDebugDraw::drawCircle(const KpVec2& center, double radius, const KpColor& color) {
  const double s = m_drawScale;
  pen(color);
  m_sprite->drawCircle(center.x * s, center.y * s, radius * s);
}

// The line from the centre to the rim shows the rotation. With centre (2, 3), radius 0.5, axis (1,
// 0) and scale 30, the circle sits at (60, 90) with radius 15 and the line ends at (75, 90).
void KpDebugDraw::drawSolidCircle(const KpVec2& center, double radius, const KpVec2& axis, const KpColor& color) {
  const double s = m_drawScale;
  pen(color);
  m_sprite->moveTo(0, 0);
  m_sprite->beginFill(static_cast<uint32_t>(color.get_color()), m_fillAlpha);
  m_sprite->drawCircle(center.x * s, center.y * s, radius * s);
  m_sprite->endFill();
  m_sprite->moveTo(center.x * s, center.y * s);
  m_sprite->lineTo((center.x + axis.x * radius) * s, (center.y + axis.y * radius) * s);
}

void KpDebugDraw::drawSegment(const KpVec2& p1, const KpVec2& p2, const KpColor& color) {
  const double s = m_drawScale;
  pen(color);
  m_sprite->moveTo(p1.x * s, p1.y * s);
  m_sprite->lineTo(p2.x * s, p2.y * s);
}

// Draws the first rotation column in red and the second in green, both from the origin. An
// unrotated frame at (1, 2) with axis scale 0.5 and draw scale 30 gives lines from (30, 60) to
// (45, 60) and (30, 75).
void KpDebugDraw::drawTransform(const KpTransform& xf) {
  const double s = m_drawScale;
  const KpVec2& p = xf.position;
  m_sprite->lineStyle(m_lineThickness, 0xFF0000u, m_alpha);
  m_sprite->moveTo(p.x * s, p.y * s);
  m_sprite->lineTo((p.x + xf.R.col1.x * m_xformScale) * s, (p.y + xf.R.col1.y * m_xformScale) * s);
  m_sprite->lineStyle(m_lineThickness, 0x00FF00u, m_alpha);
  m_sprite->moveTo(p.x * s, p.y * s);
  m_sprite->lineTo((p.x + xf.R.col2.x * m_xformScale) * s, (p.y + xf.R.col2.y * m_xformScale) * s);
}

}  // namespace physics
