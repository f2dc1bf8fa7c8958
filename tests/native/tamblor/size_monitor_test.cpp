#include "tamblor/elapsed_clock.h"
#include "tamblor/size_monitor.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tamblor {
namespace {

using Writes = std::vector<std::pair<std::wstring, std::wstring>>;

class FakeEnvironment final : public SizeEnvironment {
public:
    bool hostWindow = true;
    ClientSize client{800, 600};
    int64_t now = 0;
    Writes writes;
    std::function<void(const std::wstring&)> duringPublish;
    std::optional<int64_t> retryDelay; // the retry asked for and not cancelled since

    bool HasHostWindow() override { return hostWindow; }
    ClientSize HostClientSize() override { return client; }
    int64_t ElapsedMs() override { return now; }
    void Publish(frame::TextView name, frame::TextView value) override {
        writes.emplace_back(std::wstring(name), std::wstring(value));
        if (duringPublish) {
            duringPublish(std::wstring(name));
        }
    }
    void RetryAfter(int64_t delayMs) override { retryDelay = delayMs; }
    void CancelRetry() override { retryDelay.reset(); }
    Writes Take() { return std::exchange(writes, {}); }
};

const Writes kResizedTo1000x450{{L"[ScaleX]", L"1.2500"},
                                {L"[ScaleY]", L"0.7500"},
                                {L"[CurrentWidth]", L"1000"},
                                {L"[CurrentHeight]", L"450"},
                                {L"[WindowResized]", L"True"}};

class SizeMonitorTest : public ::testing::Test {
protected:
    FakeEnvironment env;
    SizeMonitor monitor;

    void StartAt800x600() {
        ASSERT_TRUE(monitor.SetOriginalSize(env));
        EXPECT_EQ(env.Take(), (Writes{{L"[OriginalWidth]", L"800"},
                                      {L"[OriginalHeight]", L"600"},
                                      {L"[ScaleX]", L"1.0000"},
                                      {L"[ScaleY]", L"1.0000"},
                                      {L"[CurrentWidth]", L"800"},
                                      {L"[CurrentHeight]", L"600"}}));
    }
    void ResizeTo(int32_t width, int32_t height, int64_t atMs) {
        env.client = {width, height};
        env.now = atMs;
        monitor.ProcessResize(env);
    }
    // The timer of the retry that was asked for goes off.
    void RunRetry() {
        ASSERT_TRUE(env.retryDelay.has_value()) << "no retry is pending";
        env.now += *std::exchange(env.retryDelay, std::nullopt);
        monitor.ProcessResize(env);
    }
};

TEST_F(SizeMonitorTest, MessagesDoNothingBeforeTheOriginalSizeIsRecorded) {
    ResizeTo(1000, 450, 0);
    EXPECT_TRUE(env.writes.empty());
    EXPECT_EQ(monitor.State().currentWidth, 0);
}

TEST_F(SizeMonitorTest, WithoutAHostWindowTheOriginalSizeFails) {
    env.hostWindow = false;
    EXPECT_FALSE(monitor.SetOriginalSize(env));
    EXPECT_FALSE(monitor.State().monitoring);
    EXPECT_TRUE(env.writes.empty());
}

TEST_F(SizeMonitorTest, AnAcceptedChangePublishesFiveVariablesInOrder) {
    StartAt800x600();
    ResizeTo(1000, 450, 0);
    EXPECT_EQ(env.Take(), kResizedTo1000x450);
    ResizeTo(1000, 450, 100); // unchanged size writes nothing
    EXPECT_TRUE(env.writes.empty());
}

TEST_F(SizeMonitorTest, TheTimeGateDropsChangesWithinFifteenMilliseconds) {
    StartAt800x600();
    ResizeTo(900, 600, 0);  // the clock's first reading is 0: no previous update
    ResizeTo(1000, 600, 5); // still none stored, so accepted; stores 5
    EXPECT_EQ(monitor.State().currentWidth, 1000);
    EXPECT_EQ(monitor.State().lastUpdateTime, 5);
    env.Take();

    ResizeTo(1100, 600, 15); // 10 ms after the stored time: dropped
    EXPECT_TRUE(env.writes.empty());
    EXPECT_EQ(monitor.State().currentWidth, 1000);
    ResizeTo(1100, 600, 19); // 14 ms: still dropped
    EXPECT_TRUE(env.writes.empty());
    ResizeTo(1100, 600, 20); // 15 ms: the same pending size is picked up
    EXPECT_EQ(monitor.State().currentWidth, 1100);
    EXPECT_EQ(env.Take().front(), (std::pair<std::wstring, std::wstring>{L"[ScaleX]", L"1.3750"}));
}

// The last size of a drag comes with no size message after it: the retry takes it over once
// the time limit has passed.
TEST_F(SizeMonitorTest, ADroppedChangeLandsThroughARetryWhenTheTimeLimitHasPassed) {
    StartAt800x600();
    ResizeTo(900, 600, 0);
    ResizeTo(1000, 600, 5);
    EXPECT_FALSE(env.retryDelay.has_value());
    env.Take();
    struct Case {
        int64_t droppedAt;
        int64_t delay;
    };
    for (const Case& c : {Case{6, 14}, Case{15, 5}, Case{19, 1}}) {
        ResizeTo(1100, 600, c.droppedAt);
        EXPECT_EQ(env.retryDelay, c.delay) << c.droppedAt;
    }
    EXPECT_TRUE(env.writes.empty());
    RunRetry(); // at 20
    EXPECT_EQ(monitor.State().currentWidth, 1100);
    EXPECT_EQ(monitor.State().lastUpdateTime, 20);
    EXPECT_EQ(env.Take()[2], (std::pair<std::wstring, std::wstring>{L"[CurrentWidth]", L"1100"}));
    EXPECT_FALSE(env.retryDelay.has_value()) << "one shot";
}

TEST_F(SizeMonitorTest, AnAcceptedChangeCancelsTheRetry) {
    StartAt800x600();
    ResizeTo(900, 600, 0);
    ResizeTo(1000, 600, 5);
    ResizeTo(1100, 600, 10);
    ASSERT_TRUE(env.retryDelay.has_value());
    ResizeTo(1200, 600, 25); // a size message came after all
    EXPECT_EQ(monitor.State().currentWidth, 1200);
    EXPECT_FALSE(env.retryDelay.has_value());

    ResizeTo(1300, 600, 30);
    ASSERT_TRUE(env.retryDelay.has_value());
    env.client = {1400, 700};
    ASSERT_TRUE(monitor.SetOriginalSize(env)); // takes the size itself
    EXPECT_FALSE(env.retryDelay.has_value());
}

TEST_F(SizeMonitorTest, AClockThatGoesBackwardsStillGates) {
    StartAt800x600();
    ResizeTo(900, 600, 0);
    ResizeTo(1000, 600, 50);
    ResizeTo(1100, 600, 40); // negative difference is less than 15
    EXPECT_EQ(monitor.State().currentWidth, 1000);
    EXPECT_EQ(env.retryDelay, kMinimumUpdateIntervalMs); // never more than the limit
}

TEST_F(SizeMonitorTest, ANestedSizeMessageWhileBusyIsDroppedButMovesTheClock) {
    StartAt800x600();
    ResizeTo(900, 600, 0);
    ResizeTo(1000, 600, 100);
    env.Take();
    bool nested = false;
    env.duringPublish = [&](const std::wstring& name) {
        if (name == L"[ScaleX]" && !nested) {
            nested = true;
            EXPECT_TRUE(monitor.State().busy);
            ResizeTo(1200, 700, 200);
        }
    };
    ResizeTo(1100, 650, 150);
    EXPECT_FALSE(monitor.State().busy);
    EXPECT_EQ(monitor.State().currentWidth, 1100);
    EXPECT_EQ(monitor.State().lastUpdateTime, 200);
    // The nested change was dropped; only the outer one was published.
    Writes outer = env.Take();
    ASSERT_EQ(outer.size(), 5u);
    EXPECT_EQ(outer[2].second, L"1100");
    EXPECT_EQ(outer[3].second, L"650");
    // It lands once the time limit since the clock moved has passed.
    EXPECT_EQ(env.retryDelay, kMinimumUpdateIntervalMs);
    env.duringPublish = nullptr;
    RunRetry();
    EXPECT_EQ(monitor.State().currentWidth, 1200);
    EXPECT_EQ(monitor.State().currentHeight, 700);
}

TEST_F(SizeMonitorTest, MessageEightClearsBusyOnlyOnceMonitoring) {
    StartAt800x600();
    env.duringPublish = [&](const std::wstring& name) {
        if (name == L"[ScaleX]") {
            monitor.ClearBusy();
            EXPECT_FALSE(monitor.State().busy);
        }
    };
    ResizeTo(900, 600, 0);
    ResizeTo(1000, 600, 100);
    EXPECT_FALSE(monitor.State().busy);
}

TEST_F(SizeMonitorTest, AZeroClientSizeIsAcceptedAndTheNextMessageMeasuresAfresh) {
    StartAt800x600();
    ResizeTo(0, 0, 0); // minimised: scales become 0 and are published
    EXPECT_EQ(env.Take(), (Writes{{L"[ScaleX]", L"0.0000"},
                                  {L"[ScaleY]", L"0.0000"},
                                  {L"[CurrentWidth]", L"0"},
                                  {L"[CurrentHeight]", L"0"},
                                  {L"[WindowResized]", L"True"}}));
    ResizeTo(1000, 450, 1); // first measurement again: no gate
    EXPECT_EQ(env.Take(), kResizedTo1000x450);
}

TEST_F(SizeMonitorTest, AnEmptyOriginalKeepsMessagesShut) {
    env.client = {0, 0};
    ASSERT_TRUE(monitor.SetOriginalSize(env));
    EXPECT_TRUE(monitor.State().monitoring);
    env.Take();
    ResizeTo(1000, 450, 0);
    EXPECT_TRUE(env.writes.empty());
    EXPECT_EQ(monitor.State().currentWidth, 0);
}

TEST_F(SizeMonitorTest, AHalfEmptyOriginalFollowsTheSizeSilently) {
    env.client = {0, 600};
    ASSERT_TRUE(monitor.SetOriginalSize(env));
    env.Take();
    ResizeTo(1000, 450, 0); // current width 0: a first measurement
    EXPECT_TRUE(env.writes.empty());
    EXPECT_EQ(monitor.State().currentWidth, 1000);
    EXPECT_EQ(monitor.State().scaleX, 1.0);
}

TEST_F(SizeMonitorTest, RecordingTheOriginalAgainResetsTheScalesAndPublishesThem) {
    StartAt800x600();
    ResizeTo(1000, 450, 0);
    env.Take();
    env.client = {1000, 450};
    ASSERT_TRUE(monitor.SetOriginalSize(env));
    EXPECT_EQ(env.Take(), (Writes{{L"[OriginalWidth]", L"1000"},
                                  {L"[OriginalHeight]", L"450"},
                                  {L"[ScaleX]", L"1.0000"},
                                  {L"[ScaleY]", L"1.0000"},
                                  {L"[CurrentWidth]", L"1000"},
                                  {L"[CurrentHeight]", L"450"}}));
    EXPECT_EQ(monitor.State().scaleX, 1.0);
    EXPECT_EQ(monitor.State().scaleY, 1.0);
    ResizeTo(500, 900, 100);
    EXPECT_EQ(monitor.State().scaleX, 0.5);
    EXPECT_EQ(monitor.State().scaleY, 2.0);
}

TEST_F(SizeMonitorTest, BatchModeIsPublished) {
    monitor.SetBatchMode(true, env);
    EXPECT_TRUE(monitor.State().batchMode);
    monitor.SetBatchMode(false, env);
    EXPECT_EQ(env.Take(), (Writes{{L"[BatchMode]", L"True"}, {L"[BatchMode]", L"False"}}));
}

struct FakeCounter {
    static inline std::optional<int64_t> frequency;
    static inline int64_t counter = 0;
    static inline int64_t ticks = 0;
    static CounterSource Source() {
        return {[] { return frequency; }, [] { return counter; }, [] { return ticks; }};
    }
};

TEST(ElapsedClock, CountsMillisecondsFromTheFirstReading) {
    FakeCounter::frequency = 10'000'000; // 10 MHz
    FakeCounter::counter = 123'456'789;
    ElapsedClock clock(FakeCounter::Source());
    EXPECT_EQ(clock.ElapsedMs(), 0);
    FakeCounter::counter += 159'999; // 15.9999 ms
    EXPECT_EQ(clock.ElapsedMs(), 15);
    FakeCounter::counter += 1;
    EXPECT_EQ(clock.ElapsedMs(), 16);
}

TEST(ElapsedClock, FallsBackToTheTickCountWithoutACounter) {
    for (std::optional<int64_t> frequency :
         {std::optional<int64_t>{}, std::optional<int64_t>{999}}) {
        FakeCounter::frequency = frequency;
        FakeCounter::ticks = 5000;
        ElapsedClock clock(FakeCounter::Source());
        EXPECT_EQ(clock.ElapsedMs(), 5000);
        FakeCounter::ticks = 5020;
        EXPECT_EQ(clock.ElapsedMs(), 5020);
    }
}

} // namespace
} // namespace tamblor
