#include "kit/state/Snapshot.h"

namespace kit {

Snapshot buildSnapshot(std::string stateText, std::vector<StateString> strings, std::string presetName,
                       const Snapshot* base) {
  Snapshot snapshot{std::move(stateText), {}, std::move(presetName)};
  snapshot.strings.reserve(strings.size());
  for (StateString& entry : strings) {
    std::shared_ptr<const std::string> value;
    if (base) {
      for (const SnapshotString& old : base->strings) {
        if (old.key == entry.key && *old.value == entry.value) {
          value = old.value;
          break;
        }
      }
    }
    if (!value) value = std::make_shared<const std::string>(std::move(entry.value));
    snapshot.strings.push_back({std::move(entry.key), std::move(value)});
  }
  return snapshot;
}

bool sameStrings(const Snapshot& a, const Snapshot& b) {
  if (a.strings.size() != b.strings.size()) return false;
  for (std::size_t i = 0; i < a.strings.size(); ++i) {
    const SnapshotString& x = a.strings[i];
    const SnapshotString& y = b.strings[i];
    if (x.key != y.key) return false;
    if (x.value != y.value && *x.value != *y.value) return false;
  }
  return true;
}

std::string snapshotText(const Snapshot& snapshot) {
  std::string text = snapshot.stateText;
  for (const SnapshotString& entry : snapshot.strings) {
    text.append(kStateTextPrefix);
    text.append(entry.key);
    text.push_back('=');
    text.append(*entry.value);
    text.push_back('\n');
  }
  return text;
}

Snapshot readSnapshotText(std::string_view text, const Snapshot* base) {
  std::string stateText;
  std::vector<StateString> strings;
  std::size_t begin = 0;
  while (begin < text.size()) {
    std::size_t end = text.find('\n', begin);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(begin, end - begin);
    begin = end + 1;
    const std::size_t equals = line.find('=');
    if (line.size() >= kStateTextPrefix.size() &&
        line.substr(0, kStateTextPrefix.size()) == kStateTextPrefix && equals != std::string_view::npos) {
      strings.push_back({std::string(line.substr(kStateTextPrefix.size(), equals - kStateTextPrefix.size())),
                         std::string(line.substr(equals + 1))});
    } else {
      stateText.append(line);
      stateText.push_back('\n');
    }
  }
  return buildSnapshot(std::move(stateText), std::move(strings), {}, base);
}

std::vector<StateString> snapshotStrings(const Snapshot& snapshot) {
  std::vector<StateString> strings;
  strings.reserve(snapshot.strings.size());
  for (const SnapshotString& entry : snapshot.strings) strings.push_back({entry.key, *entry.value});
  return strings;
}

}  // namespace kit
