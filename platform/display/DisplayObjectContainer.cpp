/*
 * Keeps the display tree consistent: the child list, the parent link and the stage pointers of a
 * subtree change together in insert and detach, which the add and remove methods call after
 * checking their arguments. Adding an object that has another parent detaches it there first.
 * Removal events go out before the links are cut and added events after they are set, so that
 * listeners can still reach the stage. Listeners may change the tree or destroy objects, so insert
 * and detach look again at what they rely on after sending.
 */
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <deque>

#include "platform/display/Stage.h"
#include "platform/runtime/Errors.h"

namespace platform {

namespace {

using Live = std::pair<DisplayObject*, std::weak_ptr<const bool>>;

// Only the objects listening for it get the event (one that is not would run nothing).
void send(std::vector<Live>& objects, const char* type) {
  for (auto& [obj, token] : objects) {
    auto alive = token.lock();
    // The token is tested before obj is touched, since an earlier listener may have destroyed the
    // object.
    if (!alive || !*alive || !obj->hasEventListener(type)) continue;
    obj->dispatchEvent(Event(type));
  }
}

// The objects a change of the tree reaches, in a list lent for one notification and kept for
// the next, so that moving a child allocates nothing once the lists have grown. Notifications
// nest (a listener may add or remove children): each depth has its own list.
class Reached {
 public:
  // Takes the current depth as its slot and raises the counter, so the outermost notification uses
  // list 0 and one started by a listener uses list 1. The destructor lowers it again, which relies
  // on these objects being destroyed in reverse order of creation, as locals are.
  Reached() : depth_(depth()++) {
    // A deque keeps the lists of outer notifications in place while a deeper one is added.
    if (pool().size() <= depth_) pool().emplace_back();
    list_ = &pool()[depth_];
    list_->clear();
  }
  ~Reached() {
    list_->clear();
    --depth();
  }
  Reached(const Reached&) = delete;
  Reached& operator=(const Reached&) = delete;
  std::vector<Live>& operator*() { return *list_; }

 private:
  static std::deque<std::vector<Live>>& pool() {
    // Never destroyed: display objects that outlive static destruction still leave their trees.
    static auto* lists = new std::deque<std::vector<Live>>();
    return *lists;
  }
  static std::size_t& depth() {
    static std::size_t d = 0;
    return d;
  }
  std::size_t depth_;
  std::vector<Live>* list_;
};

// Lists a parent before its children. The walk ends before the first event is sent, so listeners
// that edit child lists cannot upset it.
void collect(DisplayObject* obj, std::vector<Live>& out) {
  out.emplace_back(obj, obj->aliveToken());
  if (auto* c = obj->asContainer()) {
    for (DisplayObject* ch : c->children()) collect(ch, out);
  }
}

}  // namespace

void DisplayObjectContainer::assignStage(DisplayObject* obj, Stage* stage) {
  obj->stage_ = stage;
  if (auto* c = obj->asContainer()) {
    for (DisplayObject* ch : c->children_) assignStage(ch, stage);
  }
}

DisplayObjectContainer::~DisplayObjectContainer() {
  // Orphans the children silently: no events reach objects during a destruction.
  for (DisplayObject* ch : children_) {
    ch->parent_ = nullptr;
    assignStage(ch, nullptr);
  }
  children_.clear();
}

void DisplayObjectContainer::checkAddable(DisplayObject* child) const {
  if (!child) throw Error("The child must not be null.");
  if (child->isStage()) throw Error("The stage cannot be added as a child.");
  if (child == this) throw Error("An object cannot be added as a child of itself.");
  // A cycle in the parent links would keep contains and concatenatedMatrix looping forever.
  if (auto* c = child->asContainer(); c && c->contains(this)) {
    throw Error("An object cannot be added as a child to one of its children (or children's children, etc.).");
  }
}

DisplayObject* DisplayObjectContainer::addChild(DisplayObject* child) {
  checkAddable(child);
  int index = numChildren();
  // A child already here gives up its slot first: with 3 children, moving one to the end means
  // index 2, while a newcomer gets index 3.
  if (child->parent_ == this) --index;
  insert(child, index);
  return child;
}

DisplayObject* DisplayObjectContainer::addChildAt(DisplayObject* child, int index) {
  checkAddable(child);
  int limit = numChildren() - (child->parent_ == this ? 1 : 0);
  if (index < 0 || index > limit) throw Error("The supplied index is out of bounds.");
  insert(child, index);
  return child;
}

void DisplayObjectContainer::insert(DisplayObject* child, int index) {
  if (child->parent_ == this) {
    // Only the order changes; the child stays on the stage.
    auto it = std::find(children_.begin(), children_.end(), child);
    // The index counts places in the list without the child: moving A to 2 in A, B, C gives B, C,
    // A.
    children_.erase(it);
    children_.insert(children_.begin() + index, child);
    return;
  }
  if (DisplayObjectContainer* old = child->parent_) {
    // If a listener gives the child a new parent during this call, that placement stands and the
    // insertion is dropped.
    old->detach(old->getChildIndex(child), true);
    // A removedFromStage listener may have changed the lists meanwhile.
    if (child->parent_) return;
    // An index of 3, valid for 3 children, becomes 2 if a listener removed one of them.
    index = std::min(index, numChildren());
  }
  children_.insert(children_.begin() + index, child);
  child->parent_ = this;
  if (stage_) {
    // Set for the whole subtree before any event, so that listeners deep in it already see the
    // stage.
    assignStage(child, stage_);
    Reached reached;
    collect(child, *reached);
    send(*reached, Event::ADDED_TO_STAGE);
  }
}

void DisplayObjectContainer::detach(int index, bool notify) {
  DisplayObject* child = children_[static_cast<std::size_t>(index)];
  if (notify && child->stage_) {
    // Sent while the subtree is still on the stage.
    Reached reached;
    collect(child, *reached);
    // Taken before sending, because a listener may destroy this container; its members must not be
    // touched after that.
    auto token = aliveToken();
    send(*reached, Event::REMOVED_FROM_STAGE);
    auto alive = token.lock();
    if (!alive || !*alive) return;
  }
  // Searched for again, as listeners may have shifted the child or already removed it, which makes
  // the index passed in stale.
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return;
  children_.erase(it);
  child->parent_ = nullptr;
  assignStage(child, nullptr);
}

DisplayObject* DisplayObjectContainer::removeChild(DisplayObject* child) {
  if (!child || child->parent_ != this) throw Error("The supplied DisplayObject must be a child of the caller.");
  detach(getChildIndex(child), true);
  return child;
}

DisplayObject* DisplayObjectContainer::removeChildAt(int index) {
  if (index < 0 || index >= numChildren()) throw Error("The supplied index is out of bounds.");
  DisplayObject* child = children_[static_cast<std::size_t>(index)];
  detach(index, true);
  return child;
}

void DisplayObjectContainer::removeChildren(int begin, int end) {
  // Clearing an empty container from 0 is allowed; without this line the range check below would
  // throw.
  if (children_.empty() && begin == 0) return;
  end = std::min(end, numChildren() - 1);
  if (begin < 0 || begin > end) throw Error("The supplied index is out of bounds.");
  // Each removal moves the next child into place begin, so the position stays fixed: removing 1 to
  // 2 from four children leaves the first and the fourth. The size is tested on each turn because
  // listeners may remove children too.
  for (int n = end - begin + 1; n > 0 && begin < numChildren(); --n) detach(begin, true);
}

DisplayObject* DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) throw Error("The supplied index is out of bounds.");
  return children_[static_cast<std::size_t>(index)];
}

DisplayObject* DisplayObjectContainer::getChildByName(const std::string& name) const {
  for (DisplayObject* ch : children_) {
    if (ch->name() == name) return ch;
  }
  return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) throw Error("The supplied DisplayObject must be a child of the caller.");
  return static_cast<int>(it - children_.begin());
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int index) {
  // Throws for an object that is not a child, before the list is changed.
  int from = getChildIndex(child);
  if (index < 0 || index >= numChildren()) throw Error("The supplied index is out of bounds.");
  children_.erase(children_.begin() + from);
  children_.insert(children_.begin() + index, child);
}

void DisplayObjectContainer::swapChildren(DisplayObject* a, DisplayObject* b) {
  swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

void DisplayObjectContainer::swapChildrenAt(int i, int j) {
  int n = numChildren();
  if (i < 0 || i >= n || j < 0 || j >= n) throw Error("The supplied index is out of bounds.");
  std::swap(children_[static_cast<std::size_t>(i)], children_[static_cast<std::size_t>(j)]);
}

bool DisplayObjectContainer::contains(const DisplayObject* obj) const {
  for (const DisplayObject* p = obj; p; p = p->parent()) {
    if (p == this) return true;
  }
  return false;
}

std::optional<Rectangle> DisplayObjectContainer::localBounds(bool strokes) const {
  // Stays empty when there is neither own content nor a visible child with bounds, so an empty
  // container does not stretch its parent's bounds to its position.
  std::optional<Rectangle> out = ownBounds(strokes);
  for (const DisplayObject* ch : children_) {
    if (!ch->visible()) continue;
    auto b = ch->contentBounds(strokes);
    if (!b) continue;
    Rectangle r = ch->contentToParent().transformRect(*b);
    if (!out) {
      out = r;
    } else {
      // The smallest rectangle around both: (0, 0, 10, 10) and (5, -5, 10, 10) give (0, -5, 15,
      // 15).
      double l = std::min(out->x, r.x), t = std::min(out->y, r.y);
      double rr = std::max(out->right(), r.right()), bb = std::max(out->bottom(), r.bottom());
      out = Rectangle(l, t, rr - l, bb - t);
    }
  }
  return out;
}

}  // namespace platform
