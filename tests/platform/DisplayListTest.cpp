/*
 * Exercises the display tree through its public calls: child order, parent and stage links,
 * matrices, bounds and bitmap snapping. Objects live on the stack and are passed to containers by
 * address, so the tests also rely on a destroyed object unlinking itself from its parent and
 * children. Within a test the steps share one tree, and later expectations build on the state left
 * by earlier calls. Geometry expectations are worked out by hand from small integer positions and
 * scales.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Errors.h"

using namespace platform;

namespace {

// Lists child names from index 0 upwards, so the last name is the topmost child.
std::vector<std::string> names(const DisplayObjectContainer& c) {
  std::vector<std::string> out;
  for (auto* ch : c.children()) out.push_back(ch->name());
  return out;
}

// Fixture with children a, b, c at indices 0, 1, 2. The root refers to sibling members by address,
// so the struct must stay in place while the tree is in use.
struct Abc {
  Sprite root, a, b, c;
  Abc() {
    a.setName("a");
    b.setName("b");
    c.setName("c");
    root.addChild(&a);
    root.addChild(&b);
    root.addChild(&c);
  }
};

}  // namespace

TEST(Container, ChildOrderOperations) {
  {
    Abc t;
    t.root.addChild(&t.a);  // re-adding moves to the top
    EXPECT_EQ(names(t.root), (std::vector<std::string>{"b", "c", "a"}));
    // Moving an existing child leaves no duplicate: b, c, a becomes a, b, c.
    t.root.addChildAt(&t.a, 0);
    EXPECT_EQ(names(t.root), (std::vector<std::string>{"a", "b", "c"}));
    t.root.setChildIndex(&t.c, 0);
    EXPECT_EQ(names(t.root), (std::vector<std::string>{"c", "a", "b"}));
    t.root.swapChildren(&t.c, &t.b);
    EXPECT_EQ(names(t.root), (std::vector<std::string>{"b", "a", "c"}));
    t.root.swapChildrenAt(0, 2);
    EXPECT_EQ(names(t.root), (std::vector<std::string>{"c", "a", "b"}));
    EXPECT_EQ(t.root.getChildByName("a"), &t.a);
    EXPECT_EQ(t.root.getChildIndex(&t.b), 2);
    // With one argument the range runs to the end, so indices 1 and 2 go and c at index 0 stays.
    t.root.removeChildren(1);
    EXPECT_EQ(names(t.root), (std::vector<std::string>{"c"}));
  }
  {
    // Adding to another parent takes the child from the old one.
    Abc t;
    Sprite other;
    other.addChild(&t.b);
    EXPECT_EQ(names(t.root), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(t.b.parent(), &other);
    // A container counts as containing itself.
    EXPECT_TRUE(t.root.contains(&t.root));
    EXPECT_FALSE(t.root.contains(&t.b));
  }
}

TEST(Container, MisuseThrows) {
  Abc t;
  Sprite stranger, grandchild;
  // Puts the root two levels above grandchild, so the ancestor row needs a check that climbs the
  // whole parent chain, not just the direct parent.
  t.a.addChild(&grandchild);
  Stage stage(10, 10);
  // The rows share one tree and run in sequence, so a call that changed something before throwing
  // would disturb the rows after it.
  const std::vector<std::pair<std::string, std::function<void()>>> rows = {
      {"index past the end", [&] { t.root.getChildAt(3); }},
      {"negative index", [&] { t.root.removeChildAt(-1); }},
      {"addChildAt past the end", [&] { t.root.addChildAt(&stranger, 4); }},
      {"remove a non-child", [&] { t.root.removeChild(&stranger); }},
      {"index of a non-child", [&] { t.root.getChildIndex(&stranger); }},
      {"itself", [&] { t.root.addChild(&t.root); }},
      {"an ancestor", [&] { grandchild.addChild(&t.root); }},
      {"the stage", [&] { t.root.addChild(&stage); }},
      {"null", [&] { t.root.addChild(nullptr); }},
      {"bad removeChildren range", [&] { t.root.removeChildren(2, 1); }},
  };
  for (const auto& [what, fn] : rows) {
    EXPECT_THROW(fn(), Error) << what;
  }
  // A refused call must leave the children and the parent link as they were.
  EXPECT_EQ(names(t.root), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(t.root.parent(), nullptr);
}

TEST(Container, StageEventsReachTheSubtreeParentFirst) {
  Stage stage(100, 100);
  Sprite top, mid;
  Shape leaf;
  top.setName("top");
  mid.setName("mid");
  leaf.setName("leaf");
  top.addChild(&mid);
  mid.addChild(&leaf);
  std::vector<std::string> log;
  // Registers both listeners on the three objects. A "!" is appended when stage() is null during
  // the call, so the plain tags expected below also prove that the stage is reachable inside both
  // events.
  for (DisplayObject* o : std::vector<DisplayObject*>{&top, &mid, &leaf}) {
    o->addEventListener(Event::ADDED_TO_STAGE, makeListener([&log, o](Event& e) {
                          log.push_back("+" + o->name() + (o->stage() ? "" : "!"));
                          EXPECT_FALSE(e.bubbles());
                        }));
    o->addEventListener(Event::REMOVED_FROM_STAGE, makeListener([&log, o](Event&) {
                          log.push_back("-" + o->name() + (o->stage() ? "" : "!"));
                        }));
  }
  // The subtree is already assembled, so this one call has to notify all three objects.
  stage.addChild(&top);
  EXPECT_EQ(log, (std::vector<std::string>{"+top", "+mid", "+leaf"}));
  log.clear();
  stage.addChild(&top);  // reordering on the same parent sends nothing
  EXPECT_TRUE(log.empty());
  stage.removeChild(&top);
  // Sent while still on the stage; afterwards the subtree has left it.
  EXPECT_EQ(log, (std::vector<std::string>{"-top", "-mid", "-leaf"}));
  EXPECT_EQ(leaf.stage(), nullptr);
  log.clear();
  Sprite off;
  off.addChild(&top);  // not on a stage: nothing
  EXPECT_TRUE(log.empty());
}

TEST(Container, DestroyedObjectsDetachAndOrphan) {
  Sprite root;
  Shape kid;
  {
    // Leaving this scope destroys the middle of a three-level chain: root must lose its child and
    // kid its parent, or both would keep dangling pointers.
    Sprite mid;
    root.addChild(&mid);
    mid.addChild(&kid);
  }
  EXPECT_EQ(root.numChildren(), 0);
  EXPECT_EQ(kid.parent(), nullptr);
  {
    Stage stage(10, 10);
    stage.addChild(&root);
  }
  EXPECT_EQ(root.stage(), nullptr);
  EXPECT_EQ(root.parent(), nullptr);
}

TEST(DisplayObject, MatrixWritesAgainstPropertyReads) {
  struct Row {
    Matrix m;
    double scaleX, scaleY, rotation;
  };
  // For Matrix(1, 1, -1, 1) the first column (1, 1) has length sqrt(2) and angle 45 degrees, which
  // gives the last row's scale and rotation.
  const double r2 = std::sqrt(2.0);
  const std::vector<Row> rows = {
      {Matrix(2, 0, 0, 3, 5, 6), 2, 3, 0},
      {Matrix(-1, 0, 0, 1, 0, 0), -1, 1, 0},    // horizontal flip: the sign stays in scaleX
      {Matrix(1, 0, 0, -1, 0, 0), 1, -1, 0},    // vertical flip
      {Matrix(-1, 0, 0, -1, 0, 0), -1, -1, 0},
      {Matrix(0, 1, -1, 0, 0, 0), 1, 1, 90},
      {Matrix(1, 1, -1, 1, 0, 0), r2, r2, 45},
  };
  for (const Row& row : rows) {
    Shape s;
    s.setMatrix(row.m);
    EXPECT_DOUBLE_EQ(s.scaleX(), row.scaleX);
    EXPECT_DOUBLE_EQ(s.scaleY(), row.scaleY);
    EXPECT_NEAR(s.rotation(), row.rotation, 1e-12);
    // Until a property is written, the matrix reads back as given, not recomposed from scale and
    // rotation.
    EXPECT_EQ(s.transform().matrix(), row.m);
    // A property write rebuilds the same picture from the read values.
    s.setX(s.x() + 1);
    // The four linear terms now come from sine and cosine and may be off by rounding, hence the
    // tolerance. The translation is not derived that way and must match exactly, such as 5 + 1 = 6
    // in the first row.
    Matrix back = s.matrix();
    EXPECT_NEAR(back.a, row.m.a, 1e-12);
    EXPECT_NEAR(back.b, row.m.b, 1e-12);
    EXPECT_NEAR(back.c, row.m.c, 1e-12);
    EXPECT_NEAR(back.d, row.m.d, 1e-12);
    EXPECT_EQ(back.tx, row.m.tx + 1);
  }
  // Skew is kept until a property write.
  Shape skew;
  skew.setMatrix(Matrix(1, 0, 0.5, 1, 0, 0));
  EXPECT_EQ(skew.matrix().c, 0.5);

  Shape r;
  // Angles wrap into the range above -180 up to and including 180: 270 - 360 = -90, -190 + 360 =
  // 170, and -180 itself reads as 180.
  const std::vector<std::pair<double, double>> angles = {{90, 90}, {180, 180}, {-180, 180}, {270, -90}, {540, 180},
                                                         {-190, 170}};
  for (auto [in, out] : angles) {
    r.setRotation(in);
    EXPECT_DOUBLE_EQ(r.rotation(), out) << in;
  }
  r.setRotation(90);
  // In floating point the cosine of pi/2 comes out near 6e-17 instead of 0, so plain trigonometry
  // would leave residues in a and d.
  EXPECT_EQ(r.matrix(), Matrix(0, 1, -1, 0, 0, 0));  // exact at the quarter turns
}

TEST(DisplayObject, AlphaClamps) {
  Shape s;
  // NaN needs its own row because its comparisons are all false, so an ordinary min/max clamp can
  // let it through. The row after it shows that the object still takes normal values.
  const std::vector<std::pair<double, double>> rows = {{0.5, 0.5}, {-1, 0}, {2, 1}, {NAN, 0}, {100, 1}};
  for (auto [in, out] : rows) {
    s.setAlpha(in);
    EXPECT_EQ(s.alpha(), out);
  }
}

TEST(DisplayObject, BoundsSizesAndCoordinates) {
  Stage stage(200, 200);
  Sprite holder;
  Shape box;
  box.graphics().beginFill(0xFF0000);
  box.graphics().drawRect(0, 0, 10, 20);
  box.setX(5);
  box.setY(7);
  holder.setX(100);
  holder.setScaleX(2);
  holder.addChild(&box);
  stage.addChild(&holder);

  EXPECT_EQ(box.getBounds(&holder), Rectangle(5, 7, 10, 20));
  // A null target means global space here: x = 100 + 2 * 5 = 110 and width 2 * 10 = 20, while y is
  // unscaled.
  EXPECT_EQ(box.getBounds(nullptr), Rectangle(110, 7, 20, 20));
  EXPECT_EQ(holder.getBounds(&holder), Rectangle(5, 7, 10, 20));
  // width() includes the holder's own scale, unlike its bounds in its own space, which are 10
  // wide.
  EXPECT_DOUBLE_EQ(holder.width(), 20);
  // Both transforms apply, the inner one first: x = 100 + 2 * (5 + 1) = 112, y = 7 + 1 = 8.
  EXPECT_EQ(box.localToGlobal(Point(1, 1)), Point(112, 8));
  EXPECT_EQ(box.globalToLocal(Point(112, 8)), Point(1, 1));

  // Width is set through the scale: 30 / 10 = 3. The holder's scale of 2 plays no part, as the
  // width is measured in the parent's space.
  box.setWidth(30);
  EXPECT_DOUBLE_EQ(box.scaleX(), 3);
  EXPECT_DOUBLE_EQ(box.width(), 30);
  Sprite empty;
  empty.setWidth(50);  // no local size: nothing to scale
  EXPECT_EQ(empty.scaleX(), 1);
  EXPECT_EQ(empty.getBounds(nullptr), Rectangle(0, 0, 0, 0));

  // Invisible children do not count; strokes count only for getBounds.
  Sprite group;
  Shape hidden, lined;
  hidden.graphics().beginFill(0);
  hidden.graphics().drawRect(100, 100, 5, 5);
  hidden.setVisible(false);
  lined.graphics().lineStyle(4, 0);
  lined.graphics().moveTo(0, 0);
  lined.graphics().lineTo(10, 0);
  group.addChild(&hidden);
  group.addChild(&lined);
  // Half of the stroke width 4 lies on either side, so x spans -2 to 12 and y -2 to 2. Counting
  // the hidden box would stretch this to 105.
  EXPECT_EQ(group.getBounds(&group), Rectangle(-2, -2, 14, 4));
  EXPECT_EQ(group.getRect(&group), Rectangle(0, 0, 10, 0));

  // A scroll rectangle shows its area at the origin.
  Sprite view;
  Shape content;
  content.graphics().beginFill(0);
  content.graphics().drawRect(0, 0, 100, 100);
  view.addChild(&content);
  // Content point (20, 30) moves to (0, 0), and the 100 by 100 content is cut to the 40 by 50
  // window.
  view.setScrollRect(Rectangle(20, 30, 40, 50));
  EXPECT_EQ(view.getBounds(nullptr), Rectangle(0, 0, 40, 50));
  EXPECT_EQ(content.localToGlobal(Point(20, 30)), Point(0, 0));
}

TEST(Bitmap, BoundsAndPixelSnapping) {
  auto data = std::make_shared<BitmapData>(8, 4);
  Bitmap b(data);
  EXPECT_EQ(b.getBounds(&b), Rectangle(0, 0, 8, 4));
  EXPECT_EQ(b.pixelSnapping(), "auto");
  struct Row {
    std::string mode;
    Matrix m;
    bool snaps;
  };
  // "auto" tolerates a scale error of 0.0005 but not 0.01, and refuses a quarter turn; a
  // fractional translation does not matter. "always" snaps even when scaled and skewed. The
  // unknown mode runs right after "never" on the same bitmap, so its snap shows that "never" did
  // not stay in force.
  const std::vector<Row> rows = {
      {"auto", Matrix(1, 0, 0, 1, 3.4, 2.6), true},     {"auto", Matrix(1.0005, 0, 0, 0.9995, 0, 0), true},
      {"auto", Matrix(1.01, 0, 0, 1, 0, 0), false},     {"auto", Matrix(0, 1, -1, 0, 0, 0), false},
      {"always", Matrix(2, 0.3, 0, 1, 0, 0), true},     {"never", Matrix(), false},
      {"bogus", Matrix(), true},
  };
  for (const Row& row : rows) {
    b.setPixelSnapping(row.mode);
    EXPECT_EQ(b.snapsTranslation(row.m), row.snaps) << row.mode;
  }
  // Without bitmap data the bounds are empty.
  Bitmap none;
  EXPECT_EQ(none.getBounds(&none), Rectangle(0, 0, 0, 0));
}
