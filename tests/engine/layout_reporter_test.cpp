#include "engine/LayoutReporter.h"

#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/Scene.h"

using namespace engine;

namespace {

class Reported : public Component, public LayoutReporter {
 public:
  void ReportLayout(std::vector<LayoutItem>& out) const override {
    out.push_back({"button", gameObject().name(), {0, 0, 1, 1}, enabled()});
  }
};

std::vector<std::string> Names(const Scene& scene) {
  std::vector<LayoutItem> items{{"stale", "left over", {}, true}};
  LayoutReporter::Collect(scene, items);
  std::vector<std::string> names;
  for (const LayoutItem& i : items) names.push_back(i.name + (i.enabled ? "" : " (off)"));
  return names;
}

}  // namespace

TEST(LayoutReporter, OnlyObjectsShownReportInTheOrderTheyWereMade) {
  Scene scene;
  GameObject& panel = scene.CreateObject("Panel");
  scene.CreateObject("Ok", &panel.transform()).AddComponent<Reported>();
  scene.CreateObject("Plain");  // nothing to report
  auto& cancel = scene.CreateObject("Cancel", &panel.transform()).AddComponent<Reported>();
  GameObject& gone = scene.CreateObject("Gone");
  gone.AddComponent<Reported>();
  cancel.SetEnabled(false);  // shown but off: still reported, as not enabled
  EXPECT_EQ(Names(scene), (std::vector<std::string>{"Ok", "Cancel (off)", "Gone"}));
  scene.Destroy(gone);  // gone at once, though freed only at the end of the frame
  EXPECT_EQ(Names(scene), (std::vector<std::string>{"Ok", "Cancel (off)"}));
  panel.SetActive(false);  // hiding the parent hides both buttons
  EXPECT_TRUE(Names(scene).empty());
}
