#include "sdk/ads/AdLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ScreenStack.h"
#include "engine/TextRenderer.h"
#include "engine/Time.h"
#include "sdk/ads/AdNetworkLog.h"
#include "sdk/ads/AdServices.h"
#include "sdk/ads/AdShapes.h"
#include "sdk/ads/SimulatedAdNetwork.h"
#include "sdk/enginehelpers/aspectratio/AspectRatioManager.h"

namespace QIV::Services {
namespace {
using engine::Color;
using engine::Rect;
using engine::Vec2;

// A rewarded card uses 13 of these slots and an interstitial 12: four for header and creative, six
// for the label and value pairs, then the countdown, the close button and the reward line. Banner
// captions start at index 14, so a card that outgrew its slots would write into them.
constexpr size_t CARD_TEXTS = 14;
// A fourth banner would still get its strip, but its caption falls outside the pool and Text drops
// it.
constexpr size_t BANNER_TEXTS = 3;
// All four share one sorting layer, so these numbers alone put a card and its texts above the
// banners and their captions.
constexpr int32_t BANNER_ORDER = 0, BANNER_TEXT_ORDER = 50, CARD_ORDER = 100, CARD_TEXT_ORDER = 200;
constexpr int64_t CARD_FRAME_MS = 50;  // the countdown and reward bar move while a card is up

// Takes dx off both the left and right and dy off both the top and bottom: 100 wide with dx 6
// becomes 88.
Rect Inset(const Rect& r, float dx, float dy) { return {r.x + dx, r.y + dy, r.width - 2 * dx, r.height - 2 * dy}; }

Color Darker(const Color& c, float f) { return {c.r * f, c.g * f, c.b * f, 1}; }

// The card's measures on a screen, shared by the layout and the glyph prewarm.
struct Sizes {
  float dp, small, margin, band, big, text, close;
  Rect panel;
};
Sizes SizesFor(const engine::Screen& screen, float densityScale) {
  Sizes z{};
  const Rect safe = screen.safeArea;
  z.dp = std::max(0.1f, densityScale);
  z.small = 11 * z.dp;
  z.margin = std::min(safe.width, safe.height) * 0.06f;
  z.panel = Inset(safe, z.margin, z.margin);
  // The card fills the window, so its type follows the window's size, not the screen's density.
  z.band = z.panel.height * 0.12f;
  z.big = z.panel.width / 13;
  z.text = z.panel.width / 25;
  z.close = std::min(z.band * 0.7f, z.panel.width / 9);
  return z;
}

// The strip's text in pixels: a twentieth of its width, but readable (10 pixels, wrapped to two
// lines) on a low-density window's small strip (it was 6 pixels high at 96 dpi), never more than
// two lines fit.
float BannerTextSize(float stripWidth, float stripHeight) {
  return std::min(stripHeight * 0.4f, std::max(10.0f, stripWidth / 20));
}

// A few significant digits: a strip or a card line has no room for all seventeen.
std::string ShortRevenue(double revenue, int digits = 4) {
  // printf has its own spellings for these values, so they go through the log's formatter instead.
  if (!std::isfinite(revenue)) return AdNetworkLog::RevenueText(revenue);
  char buf[40];
  // Four significant digits turn 0.0123456 into 0.01235.
  std::snprintf(buf, sizeof buf, "%.*g", digits, revenue);
  return buf;
}

// Rounds up, so a countdown reads "1 s" until the time is really over: 4.2 gives "5 s", and a
// negative rest gives "0 s".
std::string Seconds(double s) { return std::to_string(static_cast<int64_t>(std::ceil(std::max(0.0, s)))) + " s"; }
}  // namespace

Color AdLayer::NetworkColor(const std::string& name) {
  struct Known {
    const char* part;
    uint32_t hex;
  };
  static const Known KNOWN[] = {{"AppLovin", 0x2D6CDF}, {"AdMob", 0x2E9E4F},    {"DT Exchange", 0xE07B24},
                                {"QIVCustomAds", 0x8E44AD}, {"amazon", 0xD4A017}, {"Unity", 0x3A3F4B},
                                {"Flaky", 0xC0392B}};
  // A case-sensitive substring match, so a longer name that contains a table entry takes its
  // colour too. With two matches the earlier row wins.
  for (const Known& k : KNOWN) {
    if (name.find(k.part) != std::string::npos) return Color::FromHex(k.hex);
  }
  // Others by a hash of the name: the same network always gets the same colour.
  const size_t h = std::hash<std::string>{}(name);
  // The hash picks one of 360 hues at fixed strength. A remainder of 90 gives hue 1.5 and x 0.5,
  // thus red 0.275 and green 0.55; adding m makes 0.525, 0.8 and 0.25. Channels stay between 0.25
  // and 0.8, so white captions keep some contrast.
  const float hue = static_cast<float>(h % 360) / 60.0f;
  const float x = 1 - std::fabs(std::fmod(hue, 2.0f) - 1);
  const float c = 0.55f, m = 0.25f;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue)) {
    case 0: r = c, g = c * x; break;
    case 1: r = c * x, g = c; break;
    case 2: g = c, b = c * x; break;
    case 3: g = c * x, b = c; break;
    case 4: r = c * x, b = c; break;
    default: r = c, b = c * x; break;
  }
  return {r + m, g + m, b + m, 1};
}

// Creates both box components and the whole text pool up front, as children of this object. LayOut
// uses the stored pointers unchecked, so it must not run before this.
void AdLayer::Awake() {
  auto& banners = scene().CreateObject("AdBanners", &transform());
  _bannerShapes = &banners.AddComponent<AdShapes>();
  _bannerShapes->sortingLayer = SORTING_LAYER;
  _bannerShapes->sortingOrder = BANNER_ORDER;
  auto& card = scene().CreateObject("AdCardShapes", &transform());
  _cardShapes = &card.AddComponent<AdShapes>();
  _cardShapes->sortingLayer = SORTING_LAYER;
  _cardShapes->sortingOrder = CARD_ORDER;
  for (size_t i = 0; i < CARD_TEXTS + BANNER_TEXTS; ++i) {
    auto& t = scene().CreateObject("AdText", &transform()).AddComponent<engine::TextRenderer>();
    // Network names and ad-unit ids are shown literally, even if they contain something that looks
    // like markup.
    t.richText = false;
    t.sortingLayer = SORTING_LAYER;
    _texts.push_back(&t);
  }
  _textUsed.assign(_texts.size(), false);
  EngineHelpers::AspectRatioManager::Register(this, true);
}

// Both were given this pointer, so both must let go of it before the component is gone.
void AdLayer::OnDestroy() {
  engine::ScreenStack::Shared().Remove(this);
  EngineHelpers::AspectRatioManager::Forget(this);
}

// The flag is ignored, because LayOut asks the network whether this is a tablet. Nothing is pumped
// or hit-tested here; the boxes and texts are just placed anew for the fitted camera.
void AdLayer::UpdateAspectRatio(bool) { LayOut(dynamic_cast<SimulatedAdNetwork*>(AdServices::Mediation())); }

Rect AdLayer::ToWorld(const Rect& px) const {
  const engine::Camera& cam = scene().camera();
  // Converts two opposite corners and sorts them, so width and height come out non-negative
  // whichever way the camera maps the axes.
  const Vec2 a = cam.ScreenToWorldPoint({px.x, px.y});
  const Vec2 b = cam.ScreenToWorldPoint({px.XMax(), px.YMax()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Places one pooled text. The slot decides the drawing order, and marking it used keeps LayOut
// from blanking it at the end of the pass.
void AdLayer::Text(size_t slot, const std::string& text, Vec2 centre, float pixelSize, Color color, float maxPixelWidth) {
  if (slot >= _texts.size()) return;
  engine::TextRenderer& t = *_texts[slot];
  _textUsed[slot] = true;
  const engine::Camera& cam = scene().camera();
  // World sizes are pixels divided by this: 50 pixels at 100 per unit is 0.5. The floor prevents a
  // division by zero.
  const float ppu = std::max(1e-3f, cam.PixelsPerUnit());
  const Vec2 w = cam.ScreenToWorldPoint(centre);
  t.transform().SetPosition({w.x, w.y, 0});
  if (t.text != text) t.text = text;
  t.fontSize = pixelSize / ppu;
  t.maxWidth = maxPixelWidth / ppu;
  t.color = color;
  t.sortingOrder = slot < CARD_TEXTS ? CARD_TEXT_ORDER : BANNER_TEXT_ORDER;
}

void AdLayer::Prewarm() {
  const engine::Screen& screen = scene().screen();
  const float key = static_cast<float>(screen.width) * 7 + static_cast<float>(screen.height) * 13 + screen.dpi +
                    screen.safeArea.width + screen.safeArea.height;
  if (key == _prewarmedFor) return;
  _prewarmedFor = key;
  // A card's first frame must not rasterise its glyphs: a frame of 10 ms otherwise. Done when the
  // screen is first known and after each change of size.
  const Sizes z = SizesFor(screen, densityScale ? densityScale() : 1.0f);
  const engine::FontId font = engine::Fonts::DefaultRegular();
  if (!font) return;
  const float w = screen.safeArea.width;
  const float banner = BannerTextSize(std::min(w, BANNER_WIDTH_PT * z.dp), BANNER_HEIGHT_PT * z.dp);
  const float tabletBanner =
      BannerTextSize(std::min(w, TABLET_BANNER_WIDTH_PT * z.dp), TABLET_BANNER_HEIGHT_PT * z.dp);
  for (float px : {z.big, z.big * 1.2f, z.text, z.text * 1.2f, z.text * 0.9f, z.close * 0.45f, banner, tabletBanner}) {
    engine::Fonts::Prewarm(font, engine::TextRenderer::RasterSize(px));
  }
}

void AdLayer::Start() { StartRoutine(PrewarmAfterStartUp()); }

// The network sees the app go to the background and back, as a phone's ad SDK sees its activity.
void AdLayer::OnFocus(bool focused) {
  if (auto* net = dynamic_cast<SimulatedAdNetwork*>(AdServices::Mediation())) net->SetAppInForeground(focused);
}

// The glyphs are prepared a moment after start-up, not in the first game frame: no ad can show
// that early, and the start is what the player waits for. A card that comes up before prepares
// them at once.
engine::Routine AdLayer::PrewarmAfterStartUp() {
  co_await engine::WaitRealtime{1.5f};
  // From now on Step calls Prewarm too, which returns at once while the screen's measures stay the
  // same.
  _prewarmAllowed = true;
  Prewarm();
}

void AdLayer::Step() {
  if (_prewarmAllowed || _layout.card) Prewarm();
  if (clock) *clock = static_cast<int64_t>(std::llround(time().realtimeSinceStartup() * 1000.0));
  AdServices::Pump();
  auto* net = dynamic_cast<SimulatedAdNetwork*>(AdServices::Mediation());
  const bool hadCard = _layout.card;
  HandlePointer(net);  // against what the player saw: the last frame's layout
  const bool closedByKey = HandleKeys(net) || _closedByKey;
  _closedByKey = false;
  LayOut(net);
  engine::ScreenStack& stack = engine::ScreenStack::Shared();
  if (_layout.card && !_onStack) {
    stack.Push({this, SCREEN_NAME, SCREEN_TAG, true, &gameObject(), [this] { CloseByKey(); }});
    _onStack = true;
  } else if (!_layout.card && _onStack && !(hadCard && (input().GetPointerDown() || closedByKey))) {
    // The press that closed the card stays the card's: what lies under the close button (the
    // settings gear) must not take it too. The card leaves the stack in the next frame.
    stack.Remove(this);
    _onStack = false;
  }
  KeepAwake(net);
}

bool AdLayer::HandleKeys(SimulatedAdNetwork* net) {
  if (!net || !_layout.card || !net->Showing() || !_layout.closeShown) return false;
  if (!input().GetKeyDown(engine::Key::Enter) && !input().GetKeyDown(engine::Key::Space)) return false;
  net->UserClose();
  return true;
}

void AdLayer::CloseByKey() {
  auto* net = dynamic_cast<SimulatedAdNetwork*>(AdServices::Mediation());
  if (!net || !_layout.card || !net->Showing() || !_layout.closeShown) return;
  net->UserClose();
  _closedByKey = true;
}

void AdLayer::HandlePointer(SimulatedAdNetwork* net) {
  if (!net || !input().GetPointerDown()) return;
  const Vec2 p = input().PointerPosition();
  // The layout is the last frame's, while Showing is the state after this frame's Pump; the press
  // counts for the card when both agree.
  if (_layout.card && net->Showing()) {
    if (_layout.closeShown && _layout.closeRect.Contains(p)) {
      net->UserClose();
    } else {
      net->UserClick();  // anywhere else on the card; logged, nothing opens
    }
    // The card swallows the press, so a banner underneath is not clicked as well.
    return;
  }
  for (const Layout::BannerStrip& b : _layout.banners) {
    if (b.rect.Contains(p)) {
      net->UserClickBanner(b.adUnitId);
      return;
    }
  }
}

void AdLayer::LayOut(const SimulatedAdNetwork* net) {
  std::fill(_textUsed.begin(), _textUsed.end(), false);
  _bannerShapes->boxes.clear();
  _cardShapes->boxes.clear();
  _layout = Layout{};
  if (net) {
    const engine::Screen& screen = scene().screen();
    const Rect safe = screen.safeArea;
    const Sizes z = SizesFor(screen, densityScale ? densityScale() : 1.0f);
    const float dp = z.dp;

    // Banners, inside the safe area at the banner's size.
    size_t bannerText = CARD_TEXTS;
    for (const SimulatedAdNetwork::BannerView& v : net->VisibleBanners()) {
      const bool tablet = net->IsTablet();
      const float h = static_cast<float>(tablet ? TABLET_BANNER_HEIGHT_PT : BANNER_HEIGHT_PT) * dp;
      const float w = std::min(safe.width, static_cast<float>(tablet ? TABLET_BANNER_WIDTH_PT : BANNER_WIDTH_PT) * dp);
      float x = safe.x + (safe.width - w) / 2, y = safe.y;
      if (v.custom) {
        x = safe.x + v.x * dp;
        y = safe.YMax() - v.y * dp - h;
      } else if (v.preset == AdMediationService::BannerPreset::TopCenter) {
        y = safe.YMax() - h;
      }
      Rect strip{x, y, w, h};
      if (v.expanded) {
        const float grow = 200 * dp;  // an expanded banner opens a larger panel over the screen
        if (!v.custom && v.preset == AdMediationService::BannerPreset::TopCenter) strip.y -= grow;
        strip.height += grow;
      }
      if (v.background.a > 0) _bannerShapes->boxes.push_back({ToWorld({safe.x, y, safe.width, h}), v.background});
      if (!v.hasAd) continue;
      const Color c = NetworkColor(v.info.networkName);
      _bannerShapes->boxes.push_back({ToWorld(strip), c});
      _bannerShapes->boxes.push_back({ToWorld(Inset(strip, 2 * dp, 2 * dp)), Darker(c, 0.8f)});
      _layout.banners.push_back({v.adUnitId, strip, c});
      const Vec2 centre{strip.x + strip.width / 2, strip.y + strip.height / 2};
      Text(bannerText++, "TEST AD  " + v.info.networkName + "  $" + ShortRevenue(v.info.revenue), centre,
           BannerTextSize(strip.width, strip.height), Color::White(), strip.width - 8 * dp);
    }

    // The full-screen card over the whole window.
    if (const SimulatedAdNetwork::ShownAd* ad = net->Showing()) {
      const double elapsed = static_cast<double>(net->NowMs() - ad->shownAtMs) / 1000.0;
      const Color c = NetworkColor(ad->info.networkName);
      const float W = static_cast<float>(screen.width), H = static_cast<float>(screen.height);
      _layout.card = true;
      _layout.cardRect = {0, 0, W, H};
      _cardShapes->boxes.push_back({ToWorld(_layout.cardRect), {c.r * 0.18f, c.g * 0.18f, c.b * 0.18f, 1}});
      const float margin = z.margin;
      const Rect panel = z.panel;
      _cardShapes->boxes.push_back({ToWorld(panel), {0.13f, 0.13f, 0.16f, 1}});
      const float band = z.band;
      const Rect header{panel.x, panel.YMax() - band, panel.width, band};
      _cardShapes->boxes.push_back({ToWorld(header), c});

      const bool rewarded = ad->format == AdNetworkConfig::Format::Rewarded;
      const float big = z.big, text = z.text;
      const float cx = panel.x + panel.width / 2, wrap = panel.width - 2 * margin;
      size_t slot = 0;
      Text(slot++, "TEST AD", {cx, header.y + band * 0.62f}, big, Color::White());
      Text(slot++, rewarded ? "rewarded" : "interstitial", {cx, header.y + band * 0.25f}, text, Color::White());
      // A stand-in for the creative: the network's colour with its name, where a real ad's picture goes.
      const float creativeH = std::min(panel.height * 0.3f, panel.width * 0.6f);
      const Rect creative{panel.x + panel.width * 0.12f, header.y - margin - creativeH, panel.width * 0.76f, creativeH};
      _cardShapes->boxes.push_back({ToWorld(creative), Darker(c, 0.75f)});
      _cardShapes->boxes.push_back({ToWorld(Inset(creative, 3 * dp, 3 * dp)), c});
      Text(slot++, ad->info.networkName, {cx, creative.y + creativeH * 0.55f}, big * 1.2f, Color::White(),
           creative.width - 12 * dp);
      Text(slot++, "sample creative", {cx, creative.y + creativeH * 0.25f}, text * 0.9f, {1, 1, 1, 0.8f});
      float y = creative.y - margin - text;
      const float line = text * 2.0f;
      // Each entry as a dim label over its value, so a long ad-unit id wraps under its own label.
      const std::pair<std::string, std::string> entries[] = {
          {"placement", ad->adUnitId},
          {"network", ad->info.networkName + " / " + ad->info.networkPlacement},
          {"revenue (" + ad->info.revenuePrecision + ")", "$" + ShortRevenue(ad->info.revenue, 8)}};
      for (const auto& [label, value] : entries) {
        Text(slot++, label, {cx, y}, text * 0.8f, {0.6f, 0.62f, 0.7f, 1}, wrap);
        Text(slot++, value, {cx, y - text * 1.15f}, text, {0.95f, 0.95f, 0.97f, 1}, wrap);
        y -= line * 1.5f;
      }
      const double left = ad->durationS - elapsed;
      Text(slot++, left > 0 ? "ad ends in " + Seconds(left) : "ad complete", {cx, y - line * 0.3f}, text * 1.2f,
           Color::FromHex(0xF5D76E), wrap);

      // The close button, top right of the panel; until the skip delay has passed it counts down.
      const float size = z.close;
      _layout.closeRect = {panel.XMax() - size - size * 0.3f, panel.YMax() - size - size * 0.3f, size, size};
      _layout.closeShown = elapsed >= ad->skipDelayS;
      _cardShapes->boxes.push_back(
          {ToWorld(_layout.closeRect), _layout.closeShown ? Color{0.95f, 0.95f, 0.95f, 1} : Color{0, 0, 0, 0.35f}});
      const Vec2 closeCentre{_layout.closeRect.x + size / 2, _layout.closeRect.y + size / 2};
      Text(slot++, _layout.closeShown ? "X" : Seconds(ad->skipDelayS - elapsed), closeCentre, size * 0.45f,
           _layout.closeShown ? Color{0.1f, 0.1f, 0.12f, 1} : Color::White());

      if (rewarded && !ad->rewards) {
        // The card tells the truth: an ad that will never reward shows no bar filling towards one.
        _layout.rewardText = "no reward with this ad";
        Text(slot++, _layout.rewardText, {cx, panel.y + margin + text * 1.2f}, text, Color::White());
      } else if (rewarded) {
        const Rect bar{panel.x + margin, panel.y + margin, panel.width - 2 * margin, std::max(10 * dp, panel.height * 0.035f)};
        const float progress = ad->durationS > 0 ? static_cast<float>(std::clamp(elapsed / ad->durationS, 0.0, 1.0)) : 1;
        _layout.rewardBar = bar;
        _cardShapes->boxes.push_back({ToWorld(bar), {0.3f, 0.3f, 0.34f, 1}});
        _cardShapes->boxes.push_back({ToWorld({bar.x, bar.y, bar.width * progress, bar.height}), Color::FromHex(0x5CD65C)});
        _layout.rewardText = progress >= 1 || ad->rewardGranted ? "reward earned" : "reward in " + Seconds(left);
        Text(slot++, _layout.rewardText, {cx, bar.YMax() + text * 1.2f}, text, Color::White());
      }
    }
  }
  for (size_t i = 0; i < _texts.size(); ++i) {
    if (!_textUsed[i] && !_texts[i]->text.empty()) _texts[i]->text.clear();
  }
}

void AdLayer::KeepAwake(const SimulatedAdNetwork* net) {
  int64_t due = AdServices::MillisUntilNextNotice();
  // A card asks for a frame at least every 50 ms: nothing due or 400 becomes 50, while a notice
  // due in 20 keeps its 20.
  if (net && net->Showing()) due = due < 0 ? CARD_FRAME_MS : std::min(due, CARD_FRAME_MS);
  if (due < 0) return;
  const int64_t now = static_cast<int64_t>(std::llround(time().realtimeSinceStartup() * 1000.0));
  const int64_t target = now + due;
  // A running timer that fires no later than needed is kept: one set for 1050 serves a target of
  // 1080, but a target of 1020 replaces it.
  if (_wakeDueMs >= 0 && IsRoutineRunning(_wake) && _wakeDueMs <= target) return;
  if (_wake.Valid()) StopRoutine(_wake);
  _wakeDueMs = target;
  // The lambda takes its values as parameters because a coroutine copies those into its own frame;
  // captures would die with the temporary lambda while the routine still waits.
  _wake = StartRoutine([](AdLayer* self, float seconds) -> engine::Routine {
    co_await engine::WaitRealtime{seconds};
    // Marks that no wake-up is planned. The routine has no other work: waking the loop is enough,
    // as Step then runs.
    self->_wakeDueMs = -1;
  }(this, static_cast<float>(due) / 1000.0f));
}

void AdLayer::ReportLayout(std::vector<engine::LayoutItem>& out) const {
  if (_layout.card) {
    out.push_back({"screen", SCREEN_NAME, ToWorld(_layout.cardRect), true});
    out.push_back({"button", "AdClose", ToWorld(_layout.closeRect), _layout.closeShown});
    // Reports the middle 40 percent of the height, 600 to 1400 on a 2000 pixel card, away from the
    // close button near the top.
    out.push_back({"button", "AdCard", ToWorld(Inset(_layout.cardRect, 0, _layout.cardRect.height * 0.3f)), true});
    // Banners under a card are left out, since they get no presses while it is up.
    return;
  }
  for (const Layout::BannerStrip& b : _layout.banners) out.push_back({"button", "AdBanner", ToWorld(b.rect), true});
}

}  // namespace QIV::Services
