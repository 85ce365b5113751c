/*
 * Pins down when a component's callbacks run, by having recorder components append "name.callback"
 * to one log and comparing it with the expected sequence. Adding a component, switching an object
 * on or off, changing focus and calling Destroy() take effect inside the call itself, while Start,
 * the updates and OnDestroy wait for Scene::Frame(). Most tests clear the log after their setup,
 * so that the comparison covers only the step in question.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

// Recorders are built inside AddComponent and know nothing of the fixture, so they reach its log
// through this pointer. The fixture is new for each test, so the log starts empty.
std::vector<std::string>* g_log = nullptr;

class Recorder : public Component {
 public:
  Recorder(std::string name, int order = 0) : _name(std::move(name)), _order(order) {}
  int ExecutionOrder() const override { return _order; }
  // Optional hook, run after "Update" is logged, that lets a test change the scene in the middle
  // of a frame.
  std::function<void(Recorder&)> onUpdate;

 protected:
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override {
    Log("Update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Log("LateUpdate"); }
  void OnFocus(bool f) override { Log(f ? "Focus+" : "Focus-"); }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

 private:
  void Log(const char* what) { g_log->push_back(_name + "." + what); }
  std::string _name;
  int _order;
};

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { g_log = &log; }
  void TearDown() override { g_log = nullptr; }
  std::vector<std::string> log;
  Scene scene;
};

}  // namespace

TEST_F(Lifecycle, CallsArriveInDocumentedOrder) {
  GameObject& o = scene.CreateObject("o");
  o.AddComponent<Recorder>("a");
  o.AddComponent<Recorder>("b");
  EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
  log.clear();
  scene.Frame(0.016);
  // Each phase finishes for both components before the next one begins.
  EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate",
                                           "b.LateUpdate"}));
  log.clear();
  scene.SetFocus(false);
  scene.Destroy(o);
  EXPECT_EQ(log, (std::vector<std::string>{"a.Focus-", "b.Focus-", "a.OnDisable", "b.OnDisable"}));
  log.clear();
  scene.Frame(0.016);  // destroyed objects get no more frame calls; OnDestroy at the end of the frame
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnDestroy", "b.OnDestroy"}));
  EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(Lifecycle, ExecutionOrderBeatsCreationOrder) {
  GameObject& o = scene.CreateObject("o");
  o.AddComponent<Recorder>("late", 10);
  o.AddComponent<Recorder>("early", -10);
  o.AddComponent<Recorder>("mid");
  log.clear();
  scene.Frame(0.016);
  // The three Starts come before any Update, so they are the first three entries; lower order
  // values go first, and the default 0 falls between -10 and 10.
  const std::vector<std::string> starts(log.begin(), log.begin() + 3);
  EXPECT_EQ(starts, (std::vector<std::string>{"early.Start", "mid.Start", "late.Start"}));
}

TEST_F(Lifecycle, ComponentAddedDuringUpdateJoinsNextFrame) {
  GameObject& o = scene.CreateObject("o");
  auto& spawner = o.AddComponent<Recorder>("s");
  spawner.onUpdate = [&](Recorder& self) {
    // The first frame counts as 1. Without this check the second frame would spawn another child.
    if (self.time().frameCount() == 1) scene.CreateObject("child").AddComponent<Recorder>("c");
  };
  scene.Frame(0.016);
  EXPECT_NE(std::find(log.begin(), log.end(), "c.Awake"), log.end());
  EXPECT_EQ(std::find(log.begin(), log.end(), "c.Update"), log.end());
  log.clear();
  scene.Frame(0.016);
  EXPECT_EQ(log[0], "c.Start");  // before anyone's Update of that frame
}

TEST_F(Lifecycle, InactiveObjectWaitsForStartAndStopsUpdating) {
  GameObject& parent = scene.CreateObject("p");
  GameObject& child = scene.CreateObject("c", &parent.transform());
  child.AddComponent<Recorder>("c");
  // Switched off before its first frame, the child has had Awake but not Start. Switching the
  // parent back on repeats OnEnable, not Awake, and the pending Start follows in the next frame.
  parent.SetActive(false);
  log.clear();
  scene.Frame(0.016);
  EXPECT_TRUE(log.empty());
  parent.SetActive(true);
  scene.Frame(0.016);
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnEnable", "c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(Lifecycle, DestroyingParentDestroysChildrenAtFrameEnd) {
  GameObject& parent = scene.CreateObject("p");
  GameObject& child = scene.CreateObject("c", &parent.transform());
  child.AddComponent<Recorder>("c");
  scene.Frame(0.016);
  log.clear();
  scene.Destroy(parent);
  EXPECT_EQ(scene.ObjectCount(), 2u);  // still there until the frame ends
  // Only the parent was passed to Destroy(), yet this frame must free both objects.
  scene.Frame(0.016);
  EXPECT_EQ(scene.ObjectCount(), 0u);
  EXPECT_EQ(log.back(), "c.OnDestroy");
  // A child is disabled before it is destroyed, like its parent, and runs no frame after Destroy.
  EXPECT_EQ(log, (std::vector<std::string>{"c.OnDisable", "c.OnDestroy"}));
}
