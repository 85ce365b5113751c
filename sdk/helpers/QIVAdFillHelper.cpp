/*
 * Counts ad shows per started game and turns the counts into averages. The two On... methods load
 * the record, change their copy and save it whole, while the getters only load. One list slides
 * over the latest games, the other fills with the first ones and then stops growing. A game start
 * appends a zero that later shows raise, so a show before any game start only adds to adsSeen.
 */
#include "sdk/helpers/QIVAdFillHelper.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace QIV::Helpers {
namespace {
using Record = Helpers::AdFillData;

// Shows per game times ten, in 32-bit floats as the measure was defined, rounded half to even.
int32_t Measure(int64_t shows, float games) {
  // 4 shows in 3 games give 13.33, so 13; 5 shows in 20 games give 2.5, which goes to the even 2.
  const float value = static_cast<float>(shows) * 10.0f / games;
  return static_cast<int32_t>(std::nearbyint(value));  // the default rounding mode: half to even
}

// Summed in 64 bits, as a few counts near the int32_t limit would overflow 32.
int64_t Sum(std::vector<int32_t>::const_iterator from, std::vector<int32_t>::const_iterator to) {
  return std::accumulate(from, to, int64_t{0});
}

// Stays at the maximum, since signed overflow is undefined.
int32_t Bump(int32_t n) { return n < std::numeric_limits<int32_t>::max() ? n + 1 : n; }
}  // namespace

void QIVAdFillHelper::OnGameStartWhileAdGateSatisfied() {
  const PersistentAdFillData handle = AdFillData();
  Record d = handle.Value();
  d.currentFillCountsPerGameStarted.push_back(0);
  if (d.currentFillCountsPerGameStarted.size() > Record::WINDOW) {
    d.currentFillCountsPerGameStarted.erase(d.currentFillCountsPerGameStarted.begin());
  }
  if (d.firstFillCountsPerGameStarted.size() <= Record::WINDOW - 1) d.firstFillCountsPerGameStarted.push_back(0);
  d.gamesStarted = Bump(d.gamesStarted);
  handle.SetValue(d);
}

void QIVAdFillHelper::OnAdFill() {
  const PersistentAdFillData handle = AdFillData();
  Record d = handle.Value();
  if (!d.currentFillCountsPerGameStarted.empty()) {
    d.currentFillCountsPerGameStarted.back() = Bump(d.currentFillCountsPerGameStarted.back());
  }
  // Shows of the 20th and later games are not counted among the first games.
  const size_t first = d.firstFillCountsPerGameStarted.size();
  // A full list no longer grows, so without the upper bound the shows of every later game would
  // pile up on its last entry.
  if (first >= 1 && first <= Record::WINDOW - 1) {
    d.firstFillCountsPerGameStarted.back() = Bump(d.firstFillCountsPerGameStarted.back());
  }
  d.adsSeen = Bump(d.adsSeen);
  handle.SetValue(d);
}

int32_t QIVAdFillHelper::GetCFillFirst3() {
  const Record d = AdFillData().Value();
  const auto& list = d.firstFillCountsPerGameStarted;
  if (list.size() < 3) return -1;
  return Measure(Sum(list.begin(), list.begin() + 3), 3);
}

int32_t QIVAdFillHelper::GetCFillFirst20() {
  const Record d = AdFillData().Value();
  const auto& list = d.firstFillCountsPerGameStarted;
  if (list.size() < Record::WINDOW) return -1;
  return Measure(Sum(list.begin(), list.end()), static_cast<float>(Record::WINDOW));
}

int32_t QIVAdFillHelper::GetCFillLast3() {
  const Record d = AdFillData().Value();
  const auto& list = d.currentFillCountsPerGameStarted;
  if (list.size() < 3) return -1;
  return Measure(Sum(list.end() - 3, list.end()), 3);
}

int32_t QIVAdFillHelper::GetCFillLast20() {
  const Record d = AdFillData().Value();
  const auto& list = d.currentFillCountsPerGameStarted;
  if (list.size() < Record::WINDOW) return -1;
  return Measure(Sum(list.begin(), list.end()), static_cast<float>(Record::WINDOW));
}

int32_t QIVAdFillHelper::GetCFillLT() {
  const Record d = AdFillData().Value();
  // Also keeps a zero out of the divisor below.
  if (d.gamesStarted <= 0) return -1;
  // Divided first, then times ten: the float rounding differs from the sums' order.
  const float value = static_cast<float>(d.adsSeen) / static_cast<float>(d.gamesStarted) * 10.0f;
  return static_cast<int32_t>(std::nearbyint(value));
}

}  // namespace QIV::Helpers
