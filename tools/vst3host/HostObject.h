#pragma once
// The base of the VST3 test host's own objects: a reference count that never frees
// (the test owns the object, and checks the count comes back to 1), and queryInterface
// over a list of interfaces, any of which the test can withhold.
#include <atomic>
#include <cstddef>
#include <type_traits>

#include "vst3/base.h"

namespace kit::vst3host {

template <class... Interfaces>
class HostObject : public Interfaces... {
public:
  HostObject() = default;
  HostObject(const HostObject&) = delete;
  HostObject& operator=(const HostObject&) = delete;

  Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID requested, void** obj) override {
    if (!obj) return Steinberg::kInvalidArgument;
    *obj = nullptr;
    if (Steinberg::FUnknown::iid == requested) *obj = firstInterface();
    ((!*obj && offered<Interfaces>() && Interfaces::iid == requested
          ? (void)(*obj = static_cast<Interfaces*>(this))
          : (void)0),
     ...);
    if (!*obj) return Steinberg::kNoInterface;
    addRef();
    return Steinberg::kResultOk;
  }
  Steinberg::uint32 PLUGIN_API addRef() override { return ++refs_; }
  Steinberg::uint32 PLUGIN_API release() override { return --refs_; }

  // 1 when every reference the plug-in took was given back.
  Steinberg::uint32 refs() const { return refs_; }
  // Hides interface I from queryInterface (the object still is one).
  template <class I>
  void withhold(bool withheld = true) {
    withheld_[indexOf<I>()] = withheld;
  }

protected:
  ~HostObject() = default;

private:
  template <class I>
  static constexpr size_t indexOf() {
    size_t index = 0, found = 0;
    ((std::is_same_v<I, Interfaces> ? (void)(found = index) : (void)0, ++index), ...);
    return found;
  }
  template <class I>
  bool offered() const {
    return !withheld_[indexOf<I>()];
  }
  void* firstInterface() {
    void* first = nullptr;
    ((first = first ? first : static_cast<Interfaces*>(this)), ...);
    return first;
  }

  std::atomic<Steinberg::uint32> refs_{1};
  bool withheld_[sizeof...(Interfaces)] = {};
};

}  // namespace kit::vst3host
