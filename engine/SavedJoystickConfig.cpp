/*
 * Filters a stored gamepad configuration so that one bad entry does not cost the others. read()
 * passes each stored id through inputIdProblem(), where an empty text means usable, and then asks
 * the caller's predicate about the control name. Nothing is bound or logged here: the caller
 * receives the accepted bindings, the optional dead zone and the lines to report.
 */
#include "engine/SavedJoystickConfig.h"

namespace kettrin {

std::string SavedJoystickConfig::inputIdProblem(std::string_view id) {
  const std::string noInput = "it is no gamepad input";
  int64_t value = 0;
  // Up to nine digits, not followed by another.
  auto number = [&id, &value](std::size_t& i) {
    const std::size_t from = i;
    value = 0;
    while (i < id.size() && i - from < 9 && id[i] >= '0' && id[i] <= '9') value = value * 10 + (id[i++] - '0');
    // Nine digits always fit in value; a tenth makes the number fail here instead of being cut
    // short.
    return i > from && (i == id.size() || id[i] < '0' || id[i] > '9');
  };
  // "<device>, " then a hat direction, "+axis <n>", "-axis <n>" or a button number.
  std::size_t i = 0;
  if (!number(i) || id.substr(i, 2) != ", ") return noInput;
  i += 2;
  const std::string_view rest = id.substr(i);
  for (std::string_view hat : {"up hat", "down hat", "left hat", "right hat"}) {
    if (rest == hat) return {};
  }
  const bool axis = rest.starts_with("+axis ") || rest.starts_with("-axis ");
  if (axis) i += 6;
  if (!number(i) || i != id.size()) return noInput;
  // The second number() call has overwritten the device number, so value is now the axis or
  // button: "0, 255" passes, "0, 256" does not. The device number has no such limit.
  if (value > MAX_INPUT_NUMBER) {
    return std::string("its ") + (axis ? "axis " : "button ") + std::to_string(value) + " is past the last one (" +
           std::to_string(MAX_INPUT_NUMBER) + ")";
  }
  return {};
}

SavedJoystickConfig SavedJoystickConfig::read(const platform::ValueMap& fields, const std::string& store,
                                              const std::function<bool(const std::string&)>& hasControl) {
  SavedJoystickConfig out;
  const std::string save = "Save \"" + store + "\": ";
  if (const auto* bindings = fields.find("_joyControlMap"); bindings && bindings->isMap()) {
    const std::size_t held = bindings->map()->size();
    if (held > MAX_BINDINGS) {
      out.lines.push_back(save + "it holds " + std::to_string(held) + " gamepad bindings, more than the " +
                          std::to_string(MAX_BINDINGS) + " a configuration may; only the first " +
                          std::to_string(MAX_BINDINGS) + " are read");
    }
    int skipped = 0;
    std::size_t read = 0;
    for (const auto& [id, controlName] : *bindings->map()) {
      // Skipped entries count towards the limit too, so a store full of bad bindings still ends
      // the loop after MAX_BINDINGS.
      if (read++ == MAX_BINDINGS) break;
      // A binding of something that is no gamepad input or to a control this game does not
      // define is skipped.
      std::string why = inputIdProblem(id);
      if (why.empty() && !controlName.isText()) {
        // The first reason found is kept, and text() is reached only for a value known to be text.
        // An empty hasControl rejects every name.
        why = "its control is no name";
      } else if (why.empty() && !(hasControl && hasControl(controlName.text()))) {
        why = "the game has no control \"" + controlName.text() + "\"";
      }
      if (!why.empty()) {
        if (++skipped <= MAX_SKIP_LINES)
          out.lines.push_back(save + "skipped the gamepad binding \"" + id + "\": " + why);
        continue;
      }
      out.bindings.emplace_back(id, controlName.text());
    }
    // With 20 bad bindings, 16 get their own line and this one reports 4 more.
    if (skipped > MAX_SKIP_LINES)
      out.lines.push_back(save + "skipped " + std::to_string(skipped - MAX_SKIP_LINES) + " more gamepad bindings");
  } else if (bindings) {
    out.lines.push_back(save + "its _joyControlMap is no map; no gamepad binding is loaded");
  }
  // The dead zone must lie in [0, 1): anything else (or none) keeps the default.
  const auto* sens = fields.find("_joySensitivity");
  if (sens && sens->isNumber()) {
    const double v = sens->number();
    // NaN fails both comparisons and so lands in the out-of-range branch.
    if (v >= 0 && v < 1) {
      out.sensitivity = v;
    } else {
      out.lines.push_back(save + "its _joySensitivity " + sens->toString() +
                          " is out of range; the default dead zone is used");
    }
  } else if (sens && !sens->isNull()) {
    // A missing or null dead zone is no error and leaves sensitivity unset without a line.
    out.lines.push_back(save + "its _joySensitivity is no number; the default dead zone is used");
  }
  return out;
}

}  // namespace kettrin
