// The buttons that open one of the studio's web pages in the browser on release. The
// animated ones look like the animated menu buttons; the hover ones show "Pressed" while the
// pointer is over them. Each opens its own fixed address; the "URL" attribute is kept for the
// data but read by nothing. One class, registered once per row.
#include <span>
#include <string>

#include "engine/behavior/ActorScript.h"
#include "engine/behavior/ScriptFamily.h"
#include "engine/models/Actor.h"
#include "scripts/GameState.h"
#include "scripts/menus/ButtonKit.h"
#include "scripts/scenes/SceneFlow.h"

namespace scripts::menus {

namespace linkbuttons {

struct Row {
  const char* className;
  bool animated;
  const char* page;
};

constexpr Row kRows[] = {
    {"scripts.ActorEvents_947", true, game::link::FOLLOW_PAGE},
    {"scripts.ActorEvents_945", true, game::link::SOCIAL_PAGE},
    {"scripts.ActorEvents_669", false, game::link::GALLERY_PAGE},
    {"scripts.ActorEvents_667", false, game::link::PORTFOLIO_PAGE},
    {"scripts.ActorEvents_665", false, game::link::FOLLOW_PAGE},
    {"scripts.ActorEvents_663", false, game::link::SOCIAL_PAGE},
};

class LinkButton final : public kettrin::behavior::ActorScript {
 public:
  LinkButton(const platform::ClassInfo& cls, const Row& row, std::span<const platform::Value> args)
      : ActorScript(kettrin::behavior::ScriptArgs{args}), cls_(cls), row_(row) {
    nameMap["URL"] = "_URL";
  }
  const platform::ClassInfo& classInfo() const override { return cls_; }
  void forwardMessage(const std::string&) override {}

  void init() override {
    if (row_.animated) {
      on(1, [this] { show("Normal"); });
      on(3, [this] { show("Pressed"); });
      on(-1, [this] { show("Normal"); });
      on(5, [this] {
        show("Normal");
        open();
      });
      return;
    }
    on(1, [this] { show("Pressed"); });
    on(-1, [this] { show("Normal"); });
    on(5, [this] { open(); });
  }

  std::string _URL;

 private:
  // Only the row's own fixed address; the platform opens http(s) links without a shell.
  void open() {
    if (!isTransitioning()) openURLInBrowser(row_.page);
  }

  void show(const char* animation) { buttonkit::show(actor, animation); }

  template <class F>
  void on(int32_t code, F action) {
    buttonkit::on(*this, actor, code, action);
  }

  const platform::ClassInfo& cls_;
  const Row& row_;
};

void describeRow(platform::ClassBuilder<LinkButton>& c, const Row&) {
  c.field("_URL", &LinkButton::_URL);
  c.method("init", &LinkButton::init);
  c.method("forwardMessage", &LinkButton::forwardMessage);
}

}  // namespace linkbuttons

KETTRIN_FAMILY(linkbuttons::LinkButton, kettrin::behavior::ActorScript, linkbuttons::kRows, &linkbuttons::describeRow);

}  // namespace scripts::menus
