#pragma once
// A component that records each hook the world calls on it as "<id>.<hook>" (create, enable,
// disable, start, step, frame, late, destroy) in one journal shared by all recorders, and runs
// an optional action from its creation, enable, start or destroy hook.
//
//   HookRecorder::Journal().clear();
//   auto* r = HookRecorder::Add(node, "a");          // "a.create", "a.enable" when live
//   r->onDestroy = [](HookRecorder& self) { ... };
//   EXPECT_TRUE(HookRecorder::Logged("a.destroy"));

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace testing_support {

class HookRecorder : public engine::Component {
 public:
  static std::vector<std::string>& Journal() {
    static std::vector<std::string> journal;
    return journal;
  }
  static bool Logged(std::string_view entry) {
    return std::find(Journal().begin(), Journal().end(), entry) != Journal().end();
  }
  // The journal without the entries of the given hooks ("step", "late").
  static std::vector<std::string> JournalWithout(std::initializer_list<std::string_view> hooks) {
    std::vector<std::string> out;
    for (const std::string& e : Journal()) {
      std::string_view hook = std::string_view(e).substr(e.rfind('.') + 1);
      if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) out.push_back(e);
    }
    return out;
  }
  // Adds a recorder of type T (a HookRecorder) with the given id, so its creation hooks see it.
  template <class T = HookRecorder>
  static T* Add(engine::Node* node, std::string id) {
    nextId = std::move(id);
    T* r = node->AddComponent<T>();
    nextId = "?";
    return r;
  }

  static inline std::string nextId = "?";  // taken at construction
  std::string id = nextId;
  std::function<void(HookRecorder&)> onCreate, onEnable, onStart, onDestroy;

  void OnCreate() override {
    Record("create");
    if (onCreate) onCreate(*this);
  }
  void OnEnable() override {
    Record("enable");
    if (onEnable) onEnable(*this);
  }
  void OnDisable() override { Record("disable"); }
  void OnStart() override {
    Record("start");
    if (onStart) onStart(*this);
  }
  void OnPhysicsStep() override { Record("step"); }
  void OnFrame() override { Record("frame"); }
  void OnLateFrame() override { Record("late"); }
  void OnDestroy() override {
    Record("destroy");
    if (onDestroy) onDestroy(*this);
  }

 private:
  void Record(const char* hook) { Journal().push_back(id + "." + hook); }
};

}  // namespace testing_support
