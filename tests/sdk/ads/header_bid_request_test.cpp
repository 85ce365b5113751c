/*
 * Checks when a header bid request may call back, using a fake bidder whose answers the test gives
 * by hand. An answer counts only after LoadAd, only once, and not after the request is released.
 */
#include <gtest/gtest.h>

#include "sdk/support/FakeAdServices.h"

namespace {
using QIV::Services::HeaderBid;
using QIV::Services::HeaderBidError;
using tilestack::testing::FakeHeaderBidding;

TEST(HeaderBidRequest, AnswersOnceAndNeverAfterRelease) {
  FakeHeaderBidding bidder;
  int successes = 0, failures = 0;
  auto first = bidder.CreateVideoRequest(320, 480, "slot-ng");
  first->SetSuccessCallback([&](const HeaderBid&) { ++successes; });
  first->SetFailureCallback([&](const HeaderBidError&) { ++failures; });
  first->Answer(HeaderBid{});  // not started yet: nothing
  first->LoadAd();
  first->LoadAd();  // a second start is ignored
  ASSERT_EQ(bidder.started.size(), 1u);
  first->Answer(HeaderBid{"slot-ng", "b1", 0.02, 320, 480});
  first->Answer(HeaderBidError{"slot-ng", 2, "late"});
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(failures, 0);

  auto banner = bidder.CreateBannerRequest(320, 50, "slot-banner");
  banner->SetFailureCallback([&](const HeaderBidError&) { ++failures; });
  banner->LoadAd();
  // Released between start and answer, so the error below finds a started request and must still
  // be dropped.
  banner->ReleaseFetchManager();
  banner->Answer(HeaderBidError{"slot-banner", 1, "network"});
  EXPECT_EQ(failures, 0);
}

TEST(HeaderBidRequest, OutlivingItsServiceStartsNothing) {
  std::shared_ptr<QIV::Services::HeaderBidRequest> kept;
  {
    FakeHeaderBidding bidder;
    kept = bidder.CreateBannerRequest(320, 50, "slot");
  }
  // The shared pointer keeps the request alive after its bidder is destroyed, so LoadAd must cope
  // without the service.
  kept->LoadAd();
  EXPECT_FALSE(kept->Started());
}

}  // namespace
