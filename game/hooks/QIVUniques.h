#pragma once
// The game's answers to the SDK (the one implementation of QIVUniquesBridge): ad placements from
// the SDK configuration document, the game's analytics parameters, the test tag built from the
// groups, the ad gate, keywords, and the lifetime and per-session counters of games started and
// won, with their milestone events. Starts and wins are saved when they happen, so a crash right
// after a win keeps the count that opens the ad gate.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "sdk/helpers/QIVAdHelper.h"
#include "sdk/helpers/QIVUniquesBridge.h"
#include "sdk/saving/RecordField.h"
#include "sdk/saving/SavedAppDataOwner.h"

namespace game {

class QIVUniques : public QIV::Helpers::QIVUniquesBridge, public QIV::Saving::SavedAppDataOwner<QIVUniques> {
 public:
  static constexpr const char* CLASS_NAME = "QIVUniques";
  static constexpr const char* SAVE_KEY = "SavedAppData-QIVUniques";

  struct PersistentData {
    int32_t cLTGamesWon = 0, cLTGamesLost = 0, cLTGamesStarted = 0, cLTGamesQuit = 0;
    std::optional<std::string> latestStartVersion;
    int32_t latestStartBuildOrVC = 0;
    std::optional<std::string> latestWinVersion;
    int32_t latestWinBuildOrVC = 0;
    int32_t cGamesWonCurrentVersion = 0, cGamesWonCurrentBuildOrVC = 0;
    int32_t cGamesStartedCurrentVersion = 0, cGamesStartedCurrentBuildOrVC = 0;
    int32_t cSeshGamesWon = 0, cSeshGamesLost = 0, cSeshGamesStarted = 0, cSeshGamesQuit = 0;
    int32_t cDaysActiveWins = 0, cDaysActiveWinsUTC = 0;
    int64_t latestWinTimestamp = 0;
    bool gameWonInterstitialJustShown = false;

    void InitializeFields();
    static constexpr auto Fields() {
      using P = PersistentData;
      using QIV::Saving::Field;
      return std::make_tuple(
          Field("cLTGamesWon", &P::cLTGamesWon), Field("cLTGamesLost", &P::cLTGamesLost),
          Field("cLTGamesStarted", &P::cLTGamesStarted), Field("cLTGamesQuit", &P::cLTGamesQuit),
          Field("latestStartVersion", &P::latestStartVersion), Field("latestStartBuildOrVC", &P::latestStartBuildOrVC),
          Field("latestWinVersion", &P::latestWinVersion), Field("latestWinBuildOrVC", &P::latestWinBuildOrVC),
          Field("cGamesWonCurrentVersion", &P::cGamesWonCurrentVersion),
          Field("cGamesWonCurrentBuildOrVC", &P::cGamesWonCurrentBuildOrVC),
          Field("cGamesStartedCurrentVersion", &P::cGamesStartedCurrentVersion),
          Field("cGamesStartedCurrentBuildOrVC", &P::cGamesStartedCurrentBuildOrVC),
          Field("cSeshGamesWon", &P::cSeshGamesWon), Field("cSeshGamesLost", &P::cSeshGamesLost),
          Field("cSeshGamesStarted", &P::cSeshGamesStarted), Field("cSeshGamesQuit", &P::cSeshGamesQuit),
          Field("cDaysActiveWins", &P::cDaysActiveWins), Field("cDaysActiveWinsUTC", &P::cDaysActiveWinsUTC),
          Field("latestWinTimestamp", &P::latestWinTimestamp),
          Field("gameWonInterstitialJustShown", &P::gameWonInterstitialJustShown));
    }
  };

  PersistentData Data;
  std::string GetPersistentDataJson() const override;
  bool gameWonFullShowing = false;

  static QIVUniques* Shared();
  static bool IsInitialized() { return _isInitialized; }
  static void Reset();

  // Switches and placements.
  bool SUPPORTS_ONRESUME_FULL() const override { return true; }
  bool USE_APS() const override { return true; }
  bool SUPPORTS_BANNER() const override { return true; }
  bool BannerEnabled() const override { return true; }
  float MAX_ONRESUME_LOAD_TIME() const override { return 2.5f; }
  float BANNER_REFRESH_TIME() const override { return 17; }
  bool SEND_ADALYTICS2() const override { return true; }
  bool SEND_AD_STATE_ANALYTICS() const override { return true; }
  int32_t ADALYTICS2_SAMPLE_PCNT() const override { return 10; }
  int32_t AD_STATE_SAMPLE_PCNT() const override { return 10; }
  bool SUPPORTS_REMOTE_CONTROL() const override { return true; }
  bool SHOW_USA_TC_OUTSIDE_OF_CALI() const override { return false; }
  std::string APPLOVIN_INTERSTITIAL_ONRESUME() const override;
  std::string APPLOVIN_BANNER_ID() const override;
  std::vector<std::string> allALInterstitialAdIds() const override;
  std::vector<std::string> allALRewardedAdIds() const override;
  std::map<std::string, std::string> apsIdFromALId() const override;
  std::map<std::string, std::string> alIdFromAPSId() const;
  std::vector<std::string> adIdsToSkipForCachingAndRefresh() const override { return {""}; }
  // Placement id -> {"cMediatorPlacementId": id, "cShortName": short name}. A missing, empty or
  // repeated id is skipped with one error naming its key; the other placements stand.
  std::map<std::string, std::map<std::string, std::string>> CreateAdPlacementStatesSkeleton() const override;
  // Registers the game's full-screen notices, then starts the banner.
  void MediatorInitAndStartupFinished() override;
  BannerPosition UniqueBannerPosition() const override { return {BannerLayout::Bottom, 0, 0}; }
  static std::map<std::string, std::string> GetRemoteConfigDefaults() {
    return {{"ads_mediator", "APPLOVIN"},
            {"powerup_undos_per_level", "3"},
            {"powerup_hints_per_level", "2"},
            {"powerup_shuffles_per_level", "1"}};
  }

  void FinishInit() override;
  void HandleStartOfSession() override;
  void HandleOnApplicationFocusFalse() override;
  void InitRemoteControl() override;
  void RemoteControlFetchedAndActivated() override;
  void EnableDoNotSell() override;
  void DisableDoNotSell() override;
  QIV::Helpers::EventParams UniqueAnalyticsEventParams() override;
  QIV::Helpers::EventParams UniqueAdalytics2EventParams() override;
  QIV::Helpers::EventParams UniqueAdStateAnalyticsEventParams() override;
  bool SetQIVTestTag() override;
  bool AdGateSatisfied() override;
  std::vector<std::string> GetUniqueKeywords() override;

  // The test tag a record with these groups gets from the tag it has.
  static std::string BuildTestTag(const std::optional<std::string>& current, int32_t group, int32_t groupSubSub,
                                  int32_t groupSub3, int32_t groupSub4);

  void GameStarted();
  void GameOver();  // a won game

 protected:
  void OnDestroy() override;

 private:
  void Milestone(const std::string& stem, int32_t n);
  void DelAdsFull(const std::string& adUnitId, bool showing);
  QIV::Helpers::QIVAdHelperDelegate::Subscription _fullShown, _fullDismissed, _fullFailedToShow;
  static inline bool _isInitialized = false;
};

}  // namespace game
