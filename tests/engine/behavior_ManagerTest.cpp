// Behaviours on their manager: start code, switches, attributes by name and messages.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/behavior/Behavior.h"
#include "engine/behavior/BehaviorManager.h"
#include "engine/behavior/SceneScript.h"
#include "engine/models/Actor.h"
#include "platform/runtime/ClassRegistry.h"
#include "support/BehaviorLog.h"

using kettrin::behavior::AttributeMap;
using kettrin::behavior::Behavior;
using kettrin::behavior::BehaviorManager;
using kettrin::testing::BehaviorLog;
using platform::Value;

namespace scripts {

// Records what reaches it; each instance is told apart by its "_Tag" attribute.
class Design_8_8_Recorder : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(Design_8_8_Recorder, SceneScript)
  std::string _Tag;
  double _Speed = 0;
  int32_t inits = 0;
  bool failInit = false;
  std::vector<std::string> heard;

  // The count goes up before the throw, so an attempt that fails is counted too.
  void init() override {
    ++inits;
    if (failInit) throw platform::ScriptError("no start");
  }
  // The "forward " prefix keeps misses apart from the handlers' own entries, "echo " and "fail",
  // in the same list.
  void forwardMessage(const std::string& msg) override { heard.push_back("forward " + msg); }
  std::string _customBlock_Echo(const std::string& text) {
    heard.push_back("echo " + text);
    return _Tag + ":" + text;
  }
  void _customEvent_Fail() {
    // Noted before the throw, so the tests can see that the handler was reached although it never
    // completes.
    heard.push_back("fail");
    throw platform::ScriptError("handler failed");
  }
};

// Has no members besides the base's: every message is a miss.
class Design_8_9_Quiet : public kettrin::behavior::SceneScript {
  KETTRIN_SCRIPT(Design_8_9_Quiet, SceneScript)
  std::vector<std::string> heard;
  void forwardMessage(const std::string& msg) override { heard.push_back(msg); }
};

}  // namespace scripts

// Only what is listed here can be reached by name. The counters, the failure switch and the heard
// list stay out, and the tests read them through recorder().
KETTRIN_REGISTER(scripts::Design_8_8_Recorder, "scripts.Design_8_8_Recorder", kettrin::behavior::SceneScript) {
  KETTRIN_ATTRIBUTE("Tag", _Tag);
  // The display name "Top Speed" differs from the field name by more than an underscore, which
  // lets the tests tell the two kinds of lookup apart.
  KETTRIN_ATTRIBUTE("Top Speed", _Speed);
  KETTRIN_MEMBER(_customBlock_Echo);
  KETTRIN_MEMBER(_customEvent_Fail);
}

// The empty body registers nothing; forwardMessage is reached as a virtual override, not by its
// name.
KETTRIN_REGISTER(scripts::Design_8_9_Quiet, "scripts.Design_8_9_Quiet", kettrin::behavior::SceneScript) {}

namespace {

using scripts::Design_8_8_Recorder;
using scripts::Design_8_9_Quiet;

// An attached scene behaviour of the class, its "_Tag" given as an attribute value.
std::shared_ptr<Behavior> attached(const std::string& name, const std::string& classname, const std::string& tag,
                                   bool enabled = true) {
  // The attribute carries the display name "Tag", which the recorder's registration ties to its
  // _Tag member.
  AttributeMap attributes;
  attributes.set("1", std::make_shared<kettrin::behavior::Attribute>(1, "Tag", "Tag", Value(tag), "text"));
  auto b = std::make_shared<Behavior>(nullptr, nullptr, 8, name, classname, enabled, false, std::move(attributes),
                                      "scene", false);
  // Without an engine the class is not looked up by the constructor.
  b->cls = platform::ClassRegistry::find(classname);
  return b;
}

// Use it only once the script exists, that is after initScripts() or initScript(). A script of
// another class makes the cast throw std::bad_cast.
Design_8_8_Recorder& recorder(const std::shared_ptr<Behavior>& b) { return dynamic_cast<Design_8_8_Recorder&>(*b->script); }

// The behaviours are made but not added. Each test adds the ones it needs, because the order of
// adding decides who answers a message.
class Manager : public ::testing::Test {
 protected:
  BehaviorManager manager;
  std::shared_ptr<Behavior> first = attached("Mover", "scripts.Design_8_8_Recorder", "first");
  std::shared_ptr<Behavior> quiet = attached("Quiet", "scripts.Design_8_9_Quiet", "");
  std::shared_ptr<Behavior> third = attached("Third", "scripts.Design_8_8_Recorder", "third");
};

TEST_F(Manager, InitScriptsStartsEnabledBehavioursAndAssignsAllOfThem) {
  auto later = attached("Later", "scripts.Design_8_8_Recorder", "later", false);
  manager.add(first);
  manager.add(later);
  manager.initScripts();
  EXPECT_EQ(recorder(first).inits, 1);
  EXPECT_TRUE(recorder(first).scriptInit);
  EXPECT_EQ(recorder(first).wrapper, first.get());
  // A disabled behaviour gets its script and attributes, but its start code waits.
  EXPECT_EQ(recorder(later)._Tag, "later");
  EXPECT_EQ(recorder(later).inits, 0);

  // The first enable runs the start code that was held back, the second finds it done. Mover was
  // already started by initScripts(), so both counts end at 1.
  manager.enableBehavior("Later");
  manager.enableBehavior("Later");
  manager.enableBehavior("Mover");
  EXPECT_EQ(recorder(later).inits, 1);
  EXPECT_EQ(recorder(first).inits, 1);
  EXPECT_TRUE(manager.isBehaviorEnabled("Later"));
  manager.disableBehavior("Later");
  EXPECT_FALSE(manager.isBehaviorEnabled("Later"));
  // An unknown name answers false, just as a disabled behaviour does.
  EXPECT_FALSE(manager.isBehaviorEnabled("Nobody"));
}

TEST_F(Manager, EnableRunsAFailingStartCodeAgainUntilItCompletes) {
  BehaviorLog log;
  auto b = attached("Flaky", "scripts.Design_8_8_Recorder", "x", false);
  manager.add(b);
  manager.initScripts();
  // The script already exists although the behaviour is disabled, so the failure can be armed
  // before the start code first runs.
  recorder(b).failInit = true;
  manager.enableBehavior("Flaky");
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"Error in when created for behavior: Flaky", "no start"}));
  // A failed start still leaves the behaviour enabled. The unset scriptInit is what lets the next
  // enable try again.
  EXPECT_TRUE(b->enabled);
  EXPECT_FALSE(recorder(b).scriptInit);
  recorder(b).failInit = false;
  manager.enableBehavior("Flaky");
  // One failed attempt and one completed make 2.
  EXPECT_EQ(recorder(b).inits, 2);
  EXPECT_TRUE(recorder(b).scriptInit);
}

TEST_F(Manager, ShoutAnswersWithTheLastMemberAndForwardsMisses) {
  manager.add(first);
  manager.add(quiet);
  manager.add(third);
  manager.initScripts();
  const Value args[] = {Value("hi")};
  // The shout goes to first, quiet and third in the order they were added. The answers are
  // "first:hi", none and "third:hi", and the last one is returned.
  Value answer = manager.call("_customBlock_Echo", args);
  EXPECT_EQ(answer.text(), "third:hi");
  // The miss is forwarded with the bare message name; the argument is not part of it.
  EXPECT_EQ(dynamic_cast<Design_8_9_Quiet&>(*quiet->script).heard, (std::vector<std::string>{"_customBlock_Echo"}));

  // A disabled behaviour hears nothing at all.
  manager.disableBehavior("Third");
  answer = manager.call("_customBlock_Echo", args);
  // Quiet comes after first and misses the message, and its miss does not replace the earlier
  // answer with null.
  EXPECT_EQ(answer.text(), "first:hi");
  // Still the single entry from the first shout: being disabled, it got neither the call nor a
  // forward.
  EXPECT_EQ(recorder(third).heard, (std::vector<std::string>{"echo hi"}));
  // Nobody has the member: null.
  EXPECT_TRUE(manager.call("_customEvent_Nothing").isNull());
}

// A throwing handler counts as found, so the message is not passed to forwardMessage. The
// exception stays inside the manager, and later behaviours still get their turn.
TEST_F(Manager, AHandlerThatThrowsIsLoggedNotForwardedAndTheShoutGoesOn) {
  BehaviorLog log;
  manager.add(first);
  manager.add(third);
  manager.initScripts();
  manager.call("_customEvent_Fail");
  // The whole list is compared, so an additional "forward _customEvent_Fail" would fail the test.
  EXPECT_EQ(recorder(first).heard, (std::vector<std::string>{"fail"}));
  EXPECT_EQ(recorder(third).heard, (std::vector<std::string>{"fail"}));
  EXPECT_TRUE(log.has("Error in _customEvent_Fail of behavior Mover: handler failed"));
  // Addressed to one behaviour, a throwing handler answers null and the exception does not reach
  // the caller.
  EXPECT_TRUE(manager.call2("Third", "_customEvent_Fail").isNull());
}

TEST_F(Manager, SayReachesOneBehaviourAndTheLaterOfTwoNames) {
  auto twin = attached("Mover", "scripts.Design_8_8_Recorder", "twin");
  manager.add(first);
  manager.add(twin);
  manager.initScripts();
  const Value args[] = {Value("x")};
  // Both behaviours are called Mover; the twin was added later and answers "twin:x", while the
  // first hears nothing.
  EXPECT_EQ(manager.call2("Mover", "_customBlock_Echo", args).text(), "twin:x");
  EXPECT_TRUE(recorder(first).heard.empty());
  // A miss lands in forwardMessage and answers null.
  EXPECT_TRUE(manager.call2("Mover", "_customEvent_Unknown").isNull());
  // Only the last entry is checked, since the echo from the call before comes ahead of it.
  EXPECT_EQ(recorder(twin).heard.back(), "forward _customEvent_Unknown");
  // Shout reaches both of the same name.
  manager.call("_customBlock_Echo", args);
  // This single entry comes from the shout; neither of the two earlier calls by name reached the
  // first Mover.
  EXPECT_EQ(recorder(first).heard, (std::vector<std::string>{"echo x"}));
  // Say to a disabled or unknown behaviour calls nothing.
  manager.disableBehavior("Mover");
  EXPECT_TRUE(manager.call2("Mover", "_customBlock_Echo", args).isNull());
  EXPECT_TRUE(manager.call2("Nobody", "_customBlock_Echo", args).isNull());
}

TEST_F(Manager, AttributesByDisplayNameOrFieldName) {
  BehaviorLog log;
  manager.add(first);
  manager.initScripts();
  manager.disableBehavior("Mover");
  // Reads work on a disabled behaviour, by display name and by field name.
  EXPECT_EQ(manager.getAttribute("Mover", "Tag").text(), "first");
  EXPECT_EQ(manager.getAttribute("Mover", "_Tag").text(), "first");

  std::vector<Value> changes;
  // The listener is registered under the field name, the same name the write below uses.
  recorder(first).addPropertyChangeListener("_Speed", std::nullopt,
                                            [&](const Value& v, kettrin::behavior::PropertyListeners&) { changes.push_back(v); });
  // The behaviour is still disabled here, so writes go through in that state as well as reads.
  manager.setAttribute("Mover", "_Speed", Value(4.5));
  EXPECT_EQ(recorder(first)._Speed, 4.5);
  // Stops the test if nothing was reported, because the next line reads element 0.
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].number(), 4.5);

  // The display name is no member for a write: logged, nothing written, nothing reported.
  manager.setAttribute("Mover", "Top Speed", Value(9));
  // Both checks keep their earlier values, 4.5 and one change: the refused write of 9 touches
  // neither the member nor the listener.
  EXPECT_EQ(recorder(first)._Speed, 4.5);
  EXPECT_EQ(changes.size(), 1u);
  EXPECT_TRUE(log.has("Warning: Attribute does not exist - Top Speed in behavior Mover"));

  // Drops the warning about "Top Speed", so that the exact comparison below sees only the lines
  // about Ghost.
  log.clear();
  EXPECT_TRUE(manager.getAttribute("Ghost", "Tag").isNull());
  manager.setAttribute("Ghost", "_Tag", Value("x"));
  // One line comes from the read and one from the write.
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"Warning: Behavior does not exist - Ghost",
                                                       "Warning: Behavior does not exist - Ghost"}));
}

TEST_F(Manager, ADestroyedManagerAnswersAsAnEmptyOne) {
  BehaviorLog log;
  manager.add(first);
  manager.initScripts();
  manager.destroy();
  // The fixture's own pointer keeps the behaviour object alive, but the manager no longer knows it
  // and answers as it would for a name never added.
  EXPECT_FALSE(manager.hasBehavior("Mover"));
  EXPECT_TRUE(manager.call("_customBlock_Echo").isNull());
  EXPECT_TRUE(manager.call2("Mover", "_customBlock_Echo").isNull());
  // Enabling a name that is gone has to be harmless and must not throw.
  manager.enableBehavior("Mover");
  EXPECT_TRUE(manager.getAttribute("Mover", "Tag").isNull());
  EXPECT_TRUE(log.has("Warning: Behavior does not exist - Mover"));
}

TEST(BehaviorScript, AMissingClassGetsAnEmptyStandIn) {
  // Which missing classes were already reported is remembered across managers. Clearing that first
  // keeps an earlier test in the same process from swallowing the line expected below.
  kettrin::behavior::Script::resetStatics();
  BehaviorLog log;
  auto b = attached("Ghost", "scripts.Design_0_0_Missing", "");
  BehaviorManager manager;
  manager.add(b);
  manager.initScripts();
  EXPECT_TRUE(log.has("Could not init Behavior: Ghost with scripts.Design_0_0_Missing"));
  ASSERT_NE(b->script, nullptr);
  // A message reaches the stand-in's empty forwardMessage.
  EXPECT_TRUE(manager.call2("Ghost", "_customEvent_Any").isNull());

  // Every other actor of the type would repeat the line: a missing class is logged once a run.
  auto again = attached("Ghost2", "scripts.Design_0_0_Missing", "");
  // A separate manager shows that the once-only rule does not depend on which manager meets the
  // class.
  BehaviorManager second;
  second.add(again);
  second.initScripts();
  ASSERT_NE(again->script, nullptr);
  EXPECT_FALSE(log.has("Could not init Behavior: Ghost2"));
  // Stands for the start of a new run: after it the same missing class is reported again, now for
  // Ghost3.
  kettrin::behavior::Script::resetStatics();
  auto nextRun = attached("Ghost3", "scripts.Design_0_0_Missing", "");
  BehaviorManager third;
  third.add(nextRun);
  third.initScripts();
  EXPECT_TRUE(log.has("Could not init Behavior: Ghost3 with scripts.Design_0_0_Missing"));
}

TEST(BehaviorScript, AttributeFailuresAreLoggedAndTheOthersStillAssigned) {
  BehaviorLog log;
  AttributeMap attributes;
  // The failing attribute is set first. If assignment in that order stopped at the failure, _Speed
  // would stay 0 instead of becoming 2.5.
  attributes.set("1", std::make_shared<kettrin::behavior::Attribute>(1, "Missing Field", "Missing Field", Value(3), "int"));
  attributes.set("2", std::make_shared<kettrin::behavior::Attribute>(2, "Top Speed", "Top Speed", Value(2.5), "number"));
  // The trailing true marks this attribute as hidden; its value "hidden" must not show up in _Tag.
  attributes.set("3", std::make_shared<kettrin::behavior::Attribute>(3, "Tag", "Tag", Value("hidden"), "text",
                                                                     Value(), true));
  auto b = std::make_shared<Behavior>(nullptr, nullptr, 8, "B", "scripts.Design_8_8_Recorder", true, false,
                                      std::move(attributes), "scene", false);
  b->cls = platform::ClassRegistry::find("scripts.Design_8_8_Recorder");
  // Called directly, without a manager. It still creates the script and assigns the attributes,
  // which the checks below rely on.
  b->initScript(true);
  EXPECT_TRUE(log.has("Could not init attribute: Missing Field - Invalid field:Missing Field"));
  EXPECT_EQ(recorder(b)._Speed, 2.5);
  // A hidden attribute leaves the member as the constructor set it.
  EXPECT_EQ(recorder(b)._Tag, "");
  // initScript(true) skipped the start code.
  EXPECT_EQ(recorder(b).inits, 0);
}

}  // namespace
