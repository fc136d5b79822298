/*
 * Keeps the registry of connected devices and turns raw reports into remembered state and signals.
 * A report method ignores negative indexes, grows its list when needed, stores the new value and
 * only then dispatches. That stored state is what lets a device let go of its inputs later:
 * releasing replays ordinary reports for whatever is not at rest, and disconnecting does so before
 * the device leaves the registry.
 */
#include "platform/input/Joystick.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

std::vector<std::unique_ptr<Joystick>>& registry() {
  static std::vector<std::unique_ptr<Joystick>> list;
  return list;
}

}  // namespace

Joystick::Joystick(int id, std::string name, int numAxes, int numButtons, int numHats)
    : id_(id),
      name_(std::move(name)),
      axes_(static_cast<std::size_t>(std::max(0, numAxes)), 0.0),
      buttons_(static_cast<std::size_t>(std::max(0, numButtons)), false),
      hats_(static_cast<std::size_t>(std::max(0, numHats)), HAT_CENTER) {}

std::vector<Joystick*> Joystick::devices() {
  std::vector<Joystick*> out;
  for (auto& j : registry()) out.push_back(j.get());
  // The registry is in order of connection, which differs from id order once an id is reused: with
  // 0 and 1 connected, 0 leaves and its successor, again 0, lands behind 1.
  std::sort(out.begin(), out.end(), [](Joystick* a, Joystick* b) { return a->id() < b->id(); });
  return out;
}

Joystick* Joystick::byId(int id) {
  for (auto& j : registry())
    if (j->id() == id) return j.get();
  return nullptr;
}

Signal<Joystick*>& Joystick::onConnect() {
  static Signal<Joystick*> signal;
  return signal;
}

Joystick* Joystick::connect(std::string name, int numAxes, int numButtons, int numHats) {
  int id = 0;
  while (byId(id)) ++id;
  registry().push_back(std::make_unique<Joystick>(id, std::move(name), numAxes, numButtons, numHats));
  Joystick* j = registry().back().get();
  onConnect().dispatch(j);
  return j;
}

void Joystick::axisMove(int axis, double value) {
  if (axis < 0) return;
  // Clamping alone would let NaN through, since its comparisons with both bounds are false.
  if (std::isnan(value)) value = 0;
  value = std::clamp(value, -1.0, 1.0);
  // A report past the announced count extends it: axis 5 on a device with two axes makes numAxes()
  // 6, the new ones at rest.
  if (static_cast<std::size_t>(axis) >= axes_.size()) axes_.resize(static_cast<std::size_t>(axis) + 1, 0.0);
  axes_[static_cast<std::size_t>(axis)] = value;
  onAxisMove.dispatch(axis, value);
}

void Joystick::hatMove(int hat, int position) {
  if (hat < 0) return;
  if (static_cast<std::size_t>(hat) >= hats_.size()) hats_.resize(static_cast<std::size_t>(hat) + 1, HAT_CENTER);
  hats_[static_cast<std::size_t>(hat)] = position & 15;
  onHatMove.dispatch(hat, position & 15);
}

void Joystick::buttonDown(int button) {
  if (button < 0) return;
  if (static_cast<std::size_t>(button) >= buttons_.size()) buttons_.resize(static_cast<std::size_t>(button) + 1, false);
  buttons_[static_cast<std::size_t>(button)] = true;
  onButtonDown.dispatch(button);
}

void Joystick::buttonUp(int button) {
  if (button < 0) return;
  if (static_cast<std::size_t>(button) >= buttons_.size()) buttons_.resize(static_cast<std::size_t>(button) + 1, false);
  buttons_[static_cast<std::size_t>(button)] = false;
  onButtonUp.dispatch(button);
}

void Joystick::releaseHeld() {
  for (std::size_t b = 0; b < buttons_.size(); ++b)
    if (buttons_[b]) buttonUp(static_cast<int>(b));
  for (std::size_t a = 0; a < axes_.size(); ++a)
    if (axes_[a] != 0) axisMove(static_cast<int>(a), 0);
  for (std::size_t h = 0; h < hats_.size(); ++h)
    if (hats_[h] != HAT_CENTER) hatMove(static_cast<int>(h), HAT_CENTER);
}

void Joystick::disconnect() {
  releaseHeld();
  onDisconnect.dispatch();
  auto& list = registry();
  auto it = std::find_if(list.begin(), list.end(), [this](const auto& j) { return j.get() == this; });
  if (it == list.end()) return;
  // Ownership moves to a local, so the object outlives the erase and is destroyed as the function
  // returns; nothing after this may use its members. A device missing from the registry has
  // returned above and is not destroyed.
  std::unique_ptr<Joystick> gone = std::move(*it);
  list.erase(it);
}

void Joystick::disconnectAll() {
  while (!registry().empty()) registry().back()->disconnect();
}

}  // namespace platform
