// The channel session: the send-and-wait exchange against the simulated recorder and its
// faults, the busy guard, the recorder's address, the wait for a datagram the caller
// accepts, the watch of the channel, and the link settings.
#include "recorder/channel_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <future>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "recorder-sim/recorder_sim.h"
#include "recorder/recorder_frames.h"
#include "tests/support/sim_link.h"

using recorder::ChannelSession;
using recorder::LinkSettings;

namespace {

using bvtest::kAnswerScale;
using bvtest::kFailScale;

class SessionTest : public bvtest::SimSessionTest<ChannelSession> {
  protected:
    // One exchange of a short command with its 9-byte echo.
    bool command(char letter, int tries, int waitMs = 2000) {
        char reply[16];
        return link.exchange(recorder::ShortCommandFrame(letter), reply, 9, waitMs, tries,
                             link.address(), sim.port());
    }
};

TEST_F(SessionTest, SilenceUsesEveryTryAndTheLastTryStillCounts) {
    // Silent tries and an answered one share the wait: long enough for an answer on a
    // loaded machine.
    scaleWaits(bvtest::kInterruptScale);
    const struct {
        int silentFirst;
        bool threeTries;
        bool fiveTries;
    } cases[] = {
        {0, true, true}, {2, true, true}, {3, false, true}, {4, false, true}, {5, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.silentFirst);
        recsim::FaultPlan plan;
        plan.silentFirst = c.silentFirst;
        for (const auto& [tries, ok] : {std::pair{3, c.threeTries}, std::pair{5, c.fiveTries}}) {
            faults(plan);
            const std::size_t before = framesSent();
            const auto sent = static_cast<std::size_t>(std::min(c.silentFirst + 1, tries));
            EXPECT_EQ(command('J', tries), ok) << tries;
            EXPECT_EQ(framesSentSoFar() - before, sent) << tries;
        }
    }
}

// The echo is a datagram of the stated size: a stray of another size from the recorder's own
// address and port is passed over, and a reply cut short is no echo at all.
TEST_F(SessionTest, OnlyADatagramOfTheStatedSizeIsTheEcho) {
    const std::string frame = recorder::SystemQueryFrame();
    recsim::FaultPlan stray;
    stray.strayBeforeReply = true;  // "stray" (5 bytes) before every reply
    faults(stray);
    char reply[110];
    udp::ReadResult last;
    ASSERT_TRUE(
        link.exchange(frame, reply, sizeof reply, 2000, 5, link.address(), sim.port(), &last));
    EXPECT_EQ(last.size, 110u);
    EXPECT_EQ(std::string(reply, sizeof reply), frame);

    scaleWaits(kFailScale);
    for (const std::size_t cut : {3u, 109u}) {
        SCOPED_TRACE(cut);
        recsim::FaultPlan shortReplies;
        shortReplies.shortReplyBytes = cut;
        faults(shortReplies);
        EXPECT_FALSE(
            link.exchange(frame, reply, sizeof reply, 2000, 2, link.address(), sim.port(), &last));
        EXPECT_EQ(last.status, udp::Status::Timeout);
    }
    // Nor is a longer one: the 110-byte echo, and the record after it, answer no exchange
    // that awaits 109 bytes.
    faults({});
    EXPECT_FALSE(link.exchange(frame, reply, 109, 2000, 1, link.address(), sim.port()));
}

TEST_F(SessionTest, LateReplyWithinTheWaitSucceeds) {
    recsim::FaultPlan plan;
    plan.lateReplyMs = 40;  // the wait is 2000 ms x 0.5 = 1000 ms
    faults(plan);
    EXPECT_TRUE(command('H', 5));
    EXPECT_EQ(framesSentSoFar(), 1u);
}

TEST_F(SessionTest, LateReplyNeverAnswersTheNextCommand) {
    scaleWaits(0.05);  // 200 ms become 10 ms, five tries
    recsim::FaultPlan plan;
    plan.lateReplyMs = 150;
    faults(plan);
    EXPECT_FALSE(command('J', 5, 200));
    // The late echoes (one per try) arrive after the command gave up: once the recorder has
    // read a later datagram, it has sent them all.
    ASSERT_TRUE(bvtest::settle(sim));
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    faults(silent);
    EXPECT_FALSE(command('J', 5, 200));
}

TEST_F(SessionTest, ReplyFromAnotherAddressIsIgnored) {
    scaleWaits(kFailScale);
    recsim::FaultPlan foreignOnly;
    foreignOnly.foreignAddress = "127.0.0.2";
    foreignOnly.foreignOnly = true;
    faults(foreignOnly);
    EXPECT_FALSE(command('H', 5));
    EXPECT_EQ(framesSentSoFar(), 5u);

    scaleWaits(kAnswerScale);
    recsim::FaultPlan both = foreignOnly;
    both.foreignOnly = false;  // the foreign copy comes first, then the real echo
    faults(both);
    EXPECT_TRUE(command('J', 5, 200));
}

// The outcome tells a missing reply from a failed write, and a datagram from another port of
// the recorder's address is no reply.
TEST_F(SessionTest, OutcomeTellsTheWriteFromTheReadAndTheReplyPortCounts) {
    scaleWaits(kFailScale);
    char reply[16];
    const std::string frame = recorder::ShortCommandFrame('J');
    const auto run = [&](std::string_view address, std::uint16_t port) {
        return link.exchangeFor(frame, reply, 9, 2000, 2, address, port);
    };
    ChannelSession::Outcome o = run("127.0.0.1", sim.port());
    EXPECT_TRUE(o);
    EXPECT_EQ(o.failure, ChannelSession::Failure::None);
    EXPECT_EQ(o.last.size, 9u);
    EXPECT_EQ(run("not an address", sim.port()).failure, ChannelSession::Failure::Write);

    recsim::FaultPlan silent;
    silent.silentAlways = true;
    faults(silent);
    EXPECT_EQ(run("127.0.0.1", sim.port()).failure, ChannelSession::Failure::Read);

    // While the recorder stays silent, a peer on its address but on another port keeps
    // sending: its datagrams never answer the exchange.
    udp::Channel peer;
    ASSERT_TRUE(peer.open("127.0.0.1", 0));
    std::atomic<bool> stop{false};
    const std::uint16_t local = link.channel.localPort();
    std::thread chatter([&] {
        while (!stop) {
            peer.write("127.0.0.1", local, "noise", 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    EXPECT_EQ(run("127.0.0.1", sim.port()).failure, ChannelSession::Failure::Read);
    stop = true;
    chatter.join();
    {
        ChannelSession::Guard guard = link.acquire();
        ASSERT_TRUE(guard);
        auto busy = std::async(std::launch::async, [&] { return run("127.0.0.1", sim.port()); });
        EXPECT_EQ(busy.get().failure, ChannelSession::Failure::Busy);
    }
}

TEST_F(SessionTest, PendingStrayIsDrainedBeforeACommand) {
    scaleWaits(kFailScale);
    udp::Channel stray;
    ASSERT_TRUE(stray.open("127.0.0.1", 0));
    stray.write("127.0.0.1", link.channel.localPort(), "xyz", 3);
    ASSERT_TRUE(bvtest::waitUntil([&] { return bvtest::datagramWaiting(link.descriptor()); }));
    recsim::FaultPlan silent;
    silent.silentAlways = true;
    faults(silent);
    EXPECT_FALSE(command('J', 5, 200));
}

TEST_F(SessionTest, ReceiveWaitsForADatagramTheCallerTakes) {
    udp::Channel peer;
    ASSERT_TRUE(peer.open("127.0.0.1", 0));
    for (const std::string_view d : {"one", "two", "ack", "four"}) {
        peer.write("127.0.0.1", link.channel.localPort(), d.data(), d.size());
    }
    std::vector<std::string> seen;
    char buffer[16];
    const auto takeAck = [&](std::size_t size) {
        seen.emplace_back(buffer, size);
        return seen.back() == "ack";
    };
    const std::uint16_t from = peer.localPort();
    udp::ReadResult r = link.receive(buffer, sizeof buffer, 2000, "127.0.0.1", from, takeAck);
    ASSERT_EQ(r.status, udp::Status::Ok);
    EXPECT_EQ(std::string(buffer, r.size), "ack");
    EXPECT_EQ(seen, (std::vector<std::string>{"one", "two", "ack"}));
    // Refused datagrams are dropped and the wait ends at its deadline.
    scaleWaits(kFailScale);
    r = link.receive(buffer, sizeof buffer, 2000, "127.0.0.1", from, takeAck);
    EXPECT_EQ(r.status, udp::Status::Timeout);
    EXPECT_EQ(seen.back(), "four");
    // Datagrams from another address, or from another port of the address, are never shown
    // to the caller.
    for (const auto& [address, port] :
         {std::pair{"127.0.0.2", from}, std::pair{"127.0.0.1", std::uint16_t(from + 1)}}) {
        seen.clear();
        peer.write("127.0.0.1", link.channel.localPort(), "ack", 3);
        r = link.receive(buffer, sizeof buffer, 2000, address, port, takeAck);
        EXPECT_EQ(r.status, udp::Status::Timeout);
        EXPECT_TRUE(seen.empty());
    }
}

TEST_F(SessionTest, OneThreadAtATime) {
    EXPECT_TRUE(link.idle());
    {
        const ChannelSession::Guard held = link.acquire();
        ASSERT_TRUE(held);
        EXPECT_FALSE(held.nested());
        EXPECT_FALSE(link.idle());
        auto other = std::async(std::launch::async, [this] {
            const bool exchanged = command('H', 5);
            const bool guarded = static_cast<bool>(link.acquire());
            const bool addressSet = link.setAddress("127.0.0.9");
            const bool reopened = link.openChannel();
            const bool closed = link.closeChannel();
            return exchanged || guarded || addressSet || reopened || closed;
        });
        EXPECT_FALSE(other.get());
        EXPECT_EQ(framesSentSoFar(), 0u);
        EXPECT_EQ(link.address(), "127.0.0.1");
        EXPECT_TRUE(link.hasChannel());
        // The holder itself may go on, inside its own guard.
        const ChannelSession::Guard inner = link.acquire();
        EXPECT_TRUE(inner.nested());
        EXPECT_TRUE(command('H', 5));
    }
    EXPECT_TRUE(link.idle());
}

TEST_F(SessionTest, APatientGuardWaitsForAMomentaryHolder) {
    std::promise<void> held;
    std::promise<void> release;
    std::thread momentary([&] {
        const ChannelSession::Guard guard = link.acquire();
        held.set_value();
        release.get_future().wait();
        // A moment more, for the patient guard to wait through.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    });
    held.get_future().wait();
    EXPECT_FALSE(static_cast<bool>(link.acquire()));  // refused at once
    release.set_value();
    EXPECT_TRUE(static_cast<bool>(link.acquire(10000)));
    momentary.join();
}

// The address is written only under the guard and read whole: a reader on another thread
// sees one address or the other, never a mix.
TEST_F(SessionTest, AddressIsReadWholeWhileAnotherThreadChangesIt) {
    const std::string a = "127.0.0.1";
    const std::string b = "192.168.100.200-a-longer-text-than-any-small-string";
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int i = 0; i < 20000; ++i) link.setAddress(i % 2 ? a : b);
        done = true;
    });
    int mixed = 0;
    while (!done) {
        const std::string seen = link.address();
        if (seen != a && seen != b) ++mixed;
    }
    writer.join();
    EXPECT_EQ(mixed, 0);
}

TEST_F(SessionTest, TheWatchHearsOfChannelChangesAndOfTheLinkGoingIdle) {
    int calls = 0;
    auto watch = link.watch([&] { ++calls; });
    ASSERT_TRUE(link.openChannel());
    EXPECT_GE(calls, 1);
    calls = 0;
    {
        const ChannelSession::Guard held = link.acquire();
        const ChannelSession::Guard inner = link.acquire();
        EXPECT_EQ(calls, 0);
    }
    EXPECT_EQ(calls, 1);  // once, when the last guard went
    calls = 0;
    EXPECT_TRUE(link.closeChannel());
    EXPECT_GE(calls, 1);
    EXPECT_EQ(link.descriptor(), -1);

    // A guard let go on another thread is heard on that thread.
    std::thread::id heardOn;
    auto other = link.watch([&] { heardOn = std::this_thread::get_id(); });
    std::thread worker([&] { const ChannelSession::Guard g = link.acquire(); });
    const std::thread::id workerId = worker.get_id();
    worker.join();
    EXPECT_EQ(heardOn, workerId);

    // A watch that is gone hears nothing more; letting go of one that a newer watch
    // replaced changes nothing.
    other.reset();
    heardOn = {};
    EXPECT_TRUE(link.openChannel());
    EXPECT_EQ(heardOn, std::thread::id{});
    watch.reset();
}

TEST(LinkSettingsTest, DefaultsAndEnvironment) {
    ::unsetenv("BV_RECORDER_ADDRESS");
    ::unsetenv("BV_RECORDER_PORT");
    ::unsetenv("BV_LOCAL_PORT");
    ::unsetenv("BV_MULTICAST_GROUP");
    LinkSettings d = LinkSettings::fromEnvironment();
    EXPECT_EQ(d.recorderAddress, "192.168.16.161");
    EXPECT_EQ(d.recorderPort, 1025);
    EXPECT_EQ(d.localPort, 1026);
    EXPECT_EQ(d.multicastGroup, "233.234.235.236");
    ::setenv("BV_RECORDER_ADDRESS", "127.0.0.5", 1);
    ::setenv("BV_RECORDER_PORT", "40001", 1);
    ::setenv("BV_LOCAL_PORT", "notaport", 1);
    ::setenv("BV_MULTICAST_GROUP", "239.1.2.3", 1);
    LinkSettings e = LinkSettings::fromEnvironment();
    EXPECT_EQ(e.recorderAddress, "127.0.0.5");
    EXPECT_EQ(e.recorderPort, 40001);
    EXPECT_EQ(e.localPort, 1026);
    EXPECT_EQ(e.multicastGroup, "239.1.2.3");
    for (const char* v :
         {"BV_RECORDER_ADDRESS", "BV_RECORDER_PORT", "BV_LOCAL_PORT", "BV_MULTICAST_GROUP"}) {
        ::unsetenv(v);
    }
    d.waitScale = 0.001;
    EXPECT_EQ(d.scaled(2000), 2);
    EXPECT_EQ(d.scaled(200), 1);
}

}  // namespace
