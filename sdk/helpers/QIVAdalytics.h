#pragma once
// Ad analytics: counts of ad requests, loads, failures, impressions, clicks and rewards per ad
// type for the session and the install (the lifetime "banner" and "full" counts travel with every
// analytics event), first-time events, one revenue event per paid impression, lifetime revenue
// milestones (an exact decimal, so 0.004 + 0.007 is 0.011 and never 0.010999...), and detailed
// ad-state events about each placement for a sampled share of installs.
//
// The record under "SavedAppData-QIVAdalytics" is saved when the app loses focus.
//
// Revenue reaches this class as a decimal: RevenueToDecimal refuses NaN, infinities and values
// past the decimal's range with an exception, so a misreported revenue goes down the caller's
// reported-exception path (SendILRDExceptionEvent) and never into the milestones or the record.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>

#include "engine/Decimal.h"
#include "sdk/ads/AdInfo.h"
#include "sdk/helpers/EventParams.h"
#include "sdk/saving/RecordField.h"
#include "sdk/saving/SavedAppDataOwner.h"

namespace QIV::Helpers {

class QIVAdalytics : public Saving::SavedAppDataOwner<QIVAdalytics> {
 public:
  static constexpr const char* CLASS_NAME = "QIVAdalytics";
  static constexpr const char* SAVE_KEY = "SavedAppData-QIVAdalytics";
  static constexpr int64_t DEFAULT_LAST_FULL_IMP_TIMESTAMP = 946688400000;  // 2000-01-01 01:00:00 UTC

  using Counts = std::map<std::string, int32_t>;
  using CountsByType = std::map<std::string, Counts>;
  // The ad helper's placement records (ad-unit id to its entries, "_" entries internal).
  using PlacementStates = std::map<std::string, EventParams>;

  struct PersistentData {
    int64_t lastFullImpTimestamp = DEFAULT_LAST_FULL_IMP_TIMESTAMP;
    CountsByType adSessionGeneralData;
    CountsByType adLTGeneralData;
    std::map<std::string, Counts> adPlacementStateData;
    bool sendAllAdalytics2Events = false;
    bool sendAdStateAnalytics = false;
    engine::Decimal cLTImpLevRev;

    void InitializeFields();
    static constexpr auto Fields() {
      using P = PersistentData;
      using Saving::Field;
      return std::make_tuple(Field("lastFullImpTimestamp", &P::lastFullImpTimestamp),
                             Field("adSessionGeneralData", &P::adSessionGeneralData),
                             Field("adLTGeneralData", &P::adLTGeneralData),
                             Field("adPlacementStateData", &P::adPlacementStateData),
                             Field("sendAllAdalytics2Events", &P::sendAllAdalytics2Events),
                             Field("sendAdStateAnalytics", &P::sendAdStateAnalytics),
                             Field("cLTImpLevRev", &P::cLTImpLevRev));
    }
  };

  // Thrown by RevenueToDecimal.
  class RevenueError : public std::domain_error {
   public:
    using std::domain_error::domain_error;
  };

  static QIVAdalytics& Shared();
  static QIVAdalytics* IfCreated();
  static bool IsInitialized();
  static void Reset();
  // The sampling draw, uniform over 1..100 (tests fix it).
  static void UseSampleDraw(std::function<int32_t()> draw);

  PersistentData Data;

  void Init();
  void HandleStartOfSession();
  // The lifecycle's new session: the session counts start over too.
  void ClearSessionGeneralData();
  void HandleOnApplicationFocusFalse();

  // The ad helper's records, read by the ad-state events; null: none (the placements' entries are
  // then left out).
  void UsePlacementStates(const PlacementStates* states) { _placementStates = states; }

  void LogGeneralAdDataEvent(const std::string& adEvent, const std::string& adType);
  void Adalytics2Imp(const std::string& adId, engine::Decimal revenue, const std::string& precision,
                     const std::string& currency, const Services::AdInfo* adInfo);
  void Adalytics2NonImpEvent(const std::string& adEvent, const std::string& adId);
  void SendAdStateEvent(const std::string& eventName, const std::string& placementId);
  void SendAdStateFailEvent(const std::string& eventName, const std::string& amPlacementId,
                            const std::string& errorMessage);

  // The parameters of an ad-state event (the counters are not moved).
  EventParams AdStateEventParams(const std::string& placementId) const;
  // The lifetime counts of one ad type as JSON ("{"imp":3,"req":5}"), nullopt when there are no
  // lifetime counts at all. Kept ready: every analytics event asks.
  std::optional<std::string> LifetimeStatsJson(const std::string& adType) const;

  // A revenue as the exact decimal it is; throws RevenueError for NaN, infinities and magnitudes
  // the decimal cannot hold (it would saturate, not tell).
  static engine::Decimal RevenueToDecimal(double revenue);
  // "cALILRDException" with the common parameters, the game's ad-analytics parameters and
  // "cDetails" (the message cut to 100 characters), to the analytics and attribution services; the
  // log line quotes the ad.
  void SendILRDExceptionEvent(const Services::AdInfo& adInfo, const std::string& message);

 private:
  void RefreshStatsJson();

  const PlacementStates* _placementStates = nullptr;
  std::map<std::string, std::string> _ltStatsJson;  // by ad type
};

}  // namespace QIV::Helpers
