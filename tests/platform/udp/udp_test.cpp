/*
 * Exercises the udp module in two groups. parseIPv4 and the two formatters are checked as pure
 * functions against tables of text and host-order numbers. Channel is checked over real loopback
 * sockets: each test opens fresh channels on ephemeral ports through openLoopback, addresses peers
 * by their localPort, and reads with a bounded wait so that a lost datagram fails the test instead
 * of hanging it. The multicast test first probes the machine with plain sockets and skips when
 * loopback multicast does not work there.
 */
#include "platform/udp/udp.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using udp::Channel;
using udp::Endpoint;
using udp::Status;

constexpr std::uint32_t kLoopback = 0x7F000001;
// Only an upper bound: a passing test never waits this long, and a failing one waits it once per
// read instead of blocking forever.
constexpr int kWaitMs = 2000;  // generous: a datagram on loopback arrives at once

// Port 0 lets the system pick an ephemeral port, so localPort must come back non-zero. EXPECT is
// used rather than ASSERT because ASSERT macros need a void function; a failed open is still
// recorded and the closed channel is returned.
Channel openLoopback() {
    Channel c;
    EXPECT_TRUE(c.open("127.0.0.1", 0)) << c.error();
    EXPECT_NE(c.localPort(), 0);
    return c;
}

long send(Channel& from, const Channel& to, std::string_view payload) {
    return from.write("127.0.0.1", to.localPort(), payload.data(), payload.size());
}

// Uses only the first r.size bytes, so a truncated read yields just what fitted into the buffer.
std::string received(const char* buffer, const udp::ReadResult& r) {
    return std::string(buffer, r.size);
}

// Each row pairs a text with the expected host-order value, or nullopt for a refusal. Accepted:
// one to three decimal digits per octet, padded or not, surrounding whitespace and trailing NUL
// bytes. Refused: out-of-range octets, wrong octet counts, empty octets, signs, hex, inner spaces
// and a single undotted number.
TEST(UdpAddress, ParseTable) {
    struct Case {
        std::string text;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"127.0.0.1", 0x7F000001},
        {"192.168.016.161", 0xC0A810A1},  // zero-padded octets are decimal
        {"010.000.000.001", 0x0A000001},  // "010" is ten, not eight
        {"008.009.000.255", 0x080900FF},  // not octal digits either
        {"0.0.0.0", 0},
        {"255.255.255.255", 0xFFFFFFFF},
        {"  1.2.3.4\t", 0x01020304},
        {std::string("1.2.3.4\0", 8), 0x01020304},
        {std::string("1.2.3.4\0\0\0\0\0\0\0\0", 16), 0x01020304},  // fixed 16-byte field
        {"256.1.1.1", std::nullopt},
        {"1.2.3.256", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3.4.5", std::nullopt},
        {"1.2.3.4.", std::nullopt},
        {".1.2.3", std::nullopt},
        {"a.b.c.d", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1..2.3", std::nullopt},
        {"0001.2.3.4", std::nullopt},  // four digits
        {"1.2.3.0004", std::nullopt},
        {"1.2.3.-4", std::nullopt},
        {"+1.2.3.4", std::nullopt},
        {"1.2 .3.4", std::nullopt},
        {"0x7f.0.0.1", std::nullopt},
        {"2130706433", std::nullopt},  // the single-number form is not dotted text
    };
    for (const auto& c : cases) EXPECT_EQ(udp::parseIPv4(c.text), c.value) << '"' << c.text << '"';
}

TEST(UdpAddress, Format) {
    EXPECT_EQ(udp::formatIPv4(0xC0A810A1), "192.168.16.161");
    EXPECT_EQ(udp::formatIPv4(0), "0.0.0.0");
    EXPECT_EQ(udp::formatIPv4(0xFFFFFFFF), "255.255.255.255");
    EXPECT_EQ(udp::parseIPv4(udp::formatIPv4(0x0A00FF01)), 0x0A00FF01u);
    EXPECT_EQ(udp::formatIPv4ThreeDigits(0x7F000002), "127.000.000.002");
    EXPECT_EQ(udp::formatIPv4ThreeDigits(0xFFFFFFFF), "255.255.255.255");
    EXPECT_EQ(udp::parseIPv4(udp::formatIPv4ThreeDigits(0x0A00FF01)), 0x0A00FF01u);
}

// The 1448-byte buffer holds the 10-byte payload whole, so the read must report it untruncated and
// name a's port as the sender.
TEST(UdpChannel, RoundTripWithSender) {
    Channel a = openLoopback();
    Channel b = openLoopback();
    const std::string payload = "rdtime end";
    ASSERT_EQ(send(a, b, payload), static_cast<long>(payload.size())) << a.error();

    char buffer[1448];
    auto r = b.read(buffer, sizeof buffer, kWaitMs);
    ASSERT_EQ(r.status, Status::Ok) << b.error();
    EXPECT_EQ(received(buffer, r), payload);
    EXPECT_FALSE(r.truncated);
    EXPECT_EQ(r.sender, (Endpoint{kLoopback, a.localPort()}));

    // Answer to the sender by its endpoint; a zero-padded address text works as well.
    ASSERT_EQ(b.write(r.sender, "ok", 2), 2) << b.error();
    // The padded text parses as decimal, so it reaches the same address as 127.0.0.1.
    ASSERT_EQ(b.write("127.000.000.001", a.localPort(), "ok2", 3), 3) << b.error();
    // Both replies are read back in the order b sent them: "ok" from the endpoint write, then
    // "ok2".
    r = a.read(buffer, sizeof buffer, kWaitMs);
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_EQ(received(buffer, r), "ok");
    EXPECT_EQ(r.sender, (Endpoint{kLoopback, b.localPort()}));
    r = a.read(buffer, sizeof buffer, kWaitMs);
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_EQ(received(buffer, r), "ok2");
}

// A zero-length write returns 0 and the read reports Ok with size 0, so the status, not the size,
// separates an empty datagram from a timeout.
TEST(UdpChannel, EmptyDatagramIsADatagram) {
    Channel a = openLoopback();
    Channel b = openLoopback();
    ASSERT_EQ(send(a, b, ""), 0);
    char buffer[16];
    auto r = b.read(buffer, sizeof buffer, kWaitMs);
    EXPECT_EQ(r.status, Status::Ok);
    EXPECT_EQ(r.size, 0u);
    EXPECT_FALSE(r.truncated);
}

TEST(UdpChannel, TimeOut) {
    Channel a = openLoopback();
    char buffer[16];
    // Nothing is ever sent to a, so the 30 ms wait must end in Timeout with size 0.
    auto r = a.read(buffer, sizeof buffer, 30);
    EXPECT_EQ(r.status, Status::Timeout);
    EXPECT_EQ(r.size, 0u);
    EXPECT_EQ(a.read(buffer, sizeof buffer, 0).status, Status::Timeout);  // no wait at all
}

TEST(UdpChannel, WaitWithoutLimitReturnsOnArrival) {
    Channel a = openLoopback();
    Channel b = openLoopback();
    // The thread captures a and b by reference, which holds because it is joined before they go
    // out of scope.
    std::thread sender([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        send(a, b, "late");
    });
    char buffer[16];
    // A wait of -1 has no limit; the read returns once the sender's datagram arrives about 20 ms
    // later.
    auto r = b.read(buffer, sizeof buffer, -1);
    // The join comes before the assertions: a failing ASSERT returns from the test, and destroying
    // a still-joinable std::thread would terminate the process.
    sender.join();
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_EQ(received(buffer, r), "late");
}

TEST(UdpChannel, LongDatagramIsTruncatedAndConsumed) {
    Channel a = openLoopback();
    Channel b = openLoopback();
    std::string big(100, '\0');
    // Letters cycle from A to Z, so byte 26 is 'A' again and the first ten bytes are "ABCDEFGHIJ".
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('A' + i % 26);
    ASSERT_EQ(send(a, b, big), 100);
    ASSERT_EQ(send(a, b, std::string_view(big).substr(0, 10)), 10);

    // The buffer has eleven bytes but read is given a capacity of 10. The extra byte must still
    // hold '#' afterwards, showing that the read wrote nothing beyond the capacity.
    char buffer[11] = {};
    buffer[10] = '#';  // guard byte after the given capacity
    auto r = b.read(buffer, 10, kWaitMs);
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_TRUE(r.truncated);
    EXPECT_EQ(r.size, 10u);
    EXPECT_EQ(received(buffer, r), big.substr(0, 10));
    EXPECT_EQ(buffer[10], '#');

    // The rest of the long one is gone; the next datagram exactly fills the buffer.
    r = b.read(buffer, 10, kWaitMs);
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_FALSE(r.truncated);
    EXPECT_EQ(r.size, 10u);
    EXPECT_EQ(b.read(buffer, 10, 20).status, Status::Timeout);
}

TEST(UdpChannel, DrainDropsQueuedDatagrams) {
    Channel a = openLoopback();
    Channel b = openLoopback();
    EXPECT_EQ(b.drain(), 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(send(a, b, std::string(2000, 'x')), 2000);
    // Loopback delivers during sendto; wait until the queue is visible anyway.
    pollfd p{b.nativeHandle(), POLLIN, 0};
    // poll returns 1 once b's socket is readable, so drain sees the queue.
    ASSERT_EQ(::poll(&p, 1, kWaitMs), 1);
    // drain returns the number of datagrams it dropped, here all three.
    EXPECT_EQ(b.drain(), 3);
    char buffer[16];
    EXPECT_EQ(b.read(buffer, sizeof buffer, 20).status, Status::Timeout);
    ASSERT_EQ(send(a, b, "after"), 5);  // the channel still works
    auto r = b.read(buffer, sizeof buffer, kWaitMs);
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_EQ(received(buffer, r), "after");
}

// The datagrams already queued, read in one call without waiting: in order, each with its
// sender and its length (a longer one cut to the room), at most the batch's room at a time.
TEST(UdpChannel, ReadWaitingTakesTheQueuedDatagramsInOrder) {
    Channel a = openLoopback();
    Channel c = openLoopback();
    Channel b = openLoopback();
    // Three slots of eight bytes each: a call returns at most three datagrams and cuts each one to
    // eight bytes.
    udp::DatagramBatch batch(3, 8);
    EXPECT_EQ(b.readWaiting(batch), 0);  // nothing queued: no wait
    EXPECT_EQ(batch.size(), 0u);
    ASSERT_EQ(send(a, b, "one"), 3);
    ASSERT_EQ(send(c, b, "two"), 3);
    ASSERT_EQ(send(a, b, "three-and-more"), 14);
    ASSERT_EQ(send(a, b, "four"), 4);
    pollfd p{b.nativeHandle(), POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, kWaitMs), 1);
    // Four datagrams are queued but only three fit, so "four" stays queued for the next call;
    // "three-and-more" (14 bytes) is cut to "three-an".
    ASSERT_EQ(b.readWaiting(batch), 3);
    // length(i) is the stored length after the cut, so text(2) has eight bytes.
    const auto text = [&](std::size_t i) {
        return std::string(reinterpret_cast<const char*>(batch.data(i)), batch.length(i));
    };
    EXPECT_EQ(text(0), "one");
    EXPECT_EQ(text(1), "two");
    EXPECT_EQ(text(2), "three-an");
    EXPECT_EQ(batch.sender(0), (Endpoint{kLoopback, a.localPort()}));
    EXPECT_EQ(batch.sender(1), (Endpoint{kLoopback, c.localPort()}));
    // The second call refills the batch from slot 0, overwriting the earlier results.
    EXPECT_EQ(b.readWaiting(batch), 1);
    EXPECT_EQ(text(0), "four");
    EXPECT_EQ(b.readWaiting(batch), 0);
    Channel closed;
    // A never-opened channel returns -1, not 0, and sets an error text.
    EXPECT_EQ(closed.readWaiting(batch), -1);
    EXPECT_FALSE(closed.error().empty());
}

// Ephemeral ports are never handed out twice, although every channel may share its port:
// two channels on one port would take each other's datagrams.
TEST(UdpChannel, EphemeralPortsAreNeverShared) {
    // All 400 channels stay open until the vector is destroyed, so the set can only reach 400 if
    // no port was handed out twice while the others still held theirs.
    std::vector<Channel> channels(400);
    std::set<std::uint16_t> ports;
    for (Channel& c : channels) {
        ASSERT_TRUE(c.open("127.0.0.1", 0)) << c.error();
        ports.insert(c.localPort());
    }
    EXPECT_EQ(ports.size(), channels.size());
}

TEST(UdpChannel, TwoChannelsShareAPort) {
    Channel first;
    // An empty address text opens on any address; port 0 again picks an ephemeral port.
    ASSERT_TRUE(first.open("", 0)) << first.error();
    const std::uint16_t port = first.localPort();
    Channel second;
    // Binding the same port a second time, on the any address, is expected to succeed and keep
    // that exact port.
    ASSERT_TRUE(second.open("0.0.0.0", port)) << second.error();
    EXPECT_EQ(second.localPort(), port);

    // The first user gives the port up; the second one receives on it.
    first.close();
    Channel peer = openLoopback();
    ASSERT_EQ(peer.write("127.0.0.1", port, "hand-over", 9), 9);
    char buffer[16];
    auto r = second.read(buffer, sizeof buffer, kWaitMs);
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_EQ(received(buffer, r), "hand-over");
}

TEST(UdpChannel, ErrorsAreResults) {
    Channel c;
    char buffer[8];
    // A default-constructed channel is closed. Every call reports failure through its return
    // value, and an error text is set where the test checks for one.
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(c.localPort(), 0);
    EXPECT_EQ(c.write("127.0.0.1", 9, "x", 1), -1);
    EXPECT_FALSE(c.error().empty());
    EXPECT_EQ(c.read(buffer, sizeof buffer, 10).status, Status::Error);
    EXPECT_EQ(c.drain(), 0);
    EXPECT_FALSE(c.joinMulticast("239.1.2.3", "127.0.0.1"));
    EXPECT_FALSE(c.setBroadcast(true));
    c.close();  // harmless when closed

    // An unparseable local address makes open fail and leaves the channel closed.
    EXPECT_FALSE(c.open("not an address", 0));
    EXPECT_FALSE(c.isOpen());
    EXPECT_FALSE(c.error().empty());

    Channel a = openLoopback();
    const std::uint16_t port = a.localPort();
    a.close();
    a.close();
    EXPECT_EQ(a.write("127.0.0.1", port, "x", 1), -1);  // written after dispose
    EXPECT_FALSE(a.error().empty());

    Channel b = openLoopback();
    EXPECT_EQ(b.write("1.2.3", 9, "x", 1), -1);
    // The error text must quote the rejected address.
    EXPECT_NE(b.error().find("1.2.3"), std::string::npos);
    EXPECT_FALSE(b.joinMulticast("127.0.0.1", "127.0.0.1"));   // not a group address
    EXPECT_FALSE(b.leaveMulticast("239.1.2.3", "127.0.0.1"));  // never joined
    EXPECT_TRUE(b.setBroadcast(true)) << b.error();
    std::string huge(70000, 'x');  // larger than any UDP datagram
    // The write must fail with -1 rather than send a cut datagram.
    EXPECT_EQ(b.write("127.0.0.1", port, huge.data(), huge.size()), -1);
    EXPECT_FALSE(b.error().empty());
}

TEST(UdpChannel, MoveKeepsTheSocket) {
    Channel a = openLoopback();
    const int fd = a.nativeHandle();
    const std::uint16_t port = a.localPort();
    // Move construction hands over the descriptor and port and leaves the source closed.
    Channel moved(std::move(a));
    EXPECT_FALSE(a.isOpen());
    EXPECT_EQ(moved.nativeHandle(), fd);
    EXPECT_EQ(moved.localPort(), port);

    Channel target = openLoopback();
    target = std::move(moved);  // the target's own socket is closed
    EXPECT_FALSE(moved.isOpen());
    EXPECT_EQ(target.localPort(), port);
    target = std::move(target);
    EXPECT_TRUE(target.isOpen());

    Channel peer = openLoopback();
    // A datagram sent to the moved port arrives at target, showing that the handed-over socket
    // still receives.
    ASSERT_EQ(peer.write("127.0.0.1", port, "m", 1), 1);
    char buffer[4];
    EXPECT_EQ(target.read(buffer, sizeof buffer, kWaitMs).status, Status::Ok);
}

// Whether this machine loops multicast back on the loopback interface at all, checked
// with plain sockets so that a fault of the channel cannot hide behind a skip.
bool loopbackMulticastWorks(const char* group) {
    // r receives and s sends; both are closed at the end, however far the check got.
    int r = ::socket(AF_INET, SOCK_DGRAM, 0);
    int s = ::socket(AF_INET, SOCK_DGRAM, 0);
    bool ok = false;
    sockaddr_in any{};
    any.sin_family = AF_INET;
    socklen_t len = sizeof any;
    ip_mreq req{};
    // inet_addr already yields network byte order, while kLoopback is in host order and needs
    // htonl.
    req.imr_multiaddr.s_addr = inet_addr(group);
    req.imr_interface.s_addr = htonl(kLoopback);
    in_addr itf{};
    itf.s_addr = htonl(kLoopback);
    // The chain stops at the first failing call and leaves ok false. In order, it binds to any
    // address on port 0, reads back the chosen port, joins the group on the loopback interface,
    // and routes s's group traffic out that interface.
    if (r >= 0 && s >= 0 && ::bind(r, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0 &&
        ::getsockname(r, reinterpret_cast<sockaddr*>(&any), &len) == 0 &&
        ::setsockopt(r, IPPROTO_IP, IP_ADD_MEMBERSHIP, &req, sizeof req) == 0 &&
        ::setsockopt(s, IPPROTO_IP, IP_MULTICAST_IF, &itf, sizeof itf) == 0) {
        // Copies any so that the family and the port filled in by getsockname are kept; only the
        // address becomes the group.
        sockaddr_in to = any;
        to.sin_addr.s_addr = inet_addr(group);
        char byte = 1;
        pollfd p{r, POLLIN, 0};
        // Success needs the one-byte send to go out and r to become readable within 500 ms.
        ok = ::sendto(s, &byte, 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == 1 &&
             ::poll(&p, 1, 500) == 1;
    }
    if (r >= 0) ::close(r);
    if (s >= 0) ::close(s);
    return ok;
}

TEST(UdpChannel, MulticastOnLoopback) {
    const char* group = "239.255.42.99";
    // Skips rather than fails when even plain sockets get no loopback multicast.
    if (!loopbackMulticastWorks(group))
        GTEST_SKIP() << "this machine does not loop multicast back on 127.0.0.1";

    Channel receiver;
    ASSERT_TRUE(receiver.open("", 0)) << receiver.error();  // any address: groups arrive
    ASSERT_TRUE(receiver.joinMulticast(group, "127.0.0.1")) << receiver.error();
    // Joining the same group on the same interface twice is refused.
    EXPECT_FALSE(receiver.joinMulticast(group, "127.0.0.1"));  // already a member

    Channel sender = openLoopback();
    ASSERT_TRUE(sender.joinMulticast(group, "127.0.0.1")) << sender.error();
    ASSERT_TRUE(sender.leaveMulticast(group, "127.0.0.1"));  // keeps the outgoing interface
    // TTL 0: the group's datagrams stay on this machine, and still reach its members.
    ASSERT_TRUE(sender.setMulticastTtl(0)) << sender.error();
    // 256 is outside the 0 to 255 range of an IP TTL and must be refused.
    EXPECT_FALSE(sender.setMulticastTtl(256));

    char buffer[64];
    ASSERT_EQ(sender.write(group, receiver.localPort(), "announce", 8), 8) << sender.error();
    auto r = receiver.read(buffer, sizeof buffer, kWaitMs);
    ASSERT_EQ(r.status, Status::Ok) << receiver.error();
    EXPECT_EQ(received(buffer, r), "announce");
    // The group datagram names the sender's loopback address and port as its origin.
    EXPECT_EQ(r.sender, (Endpoint{kLoopback, sender.localPort()}));

    // A channel on the same port that never joined hears nothing of the group.
    Channel bystander;
    ASSERT_TRUE(bystander.open("", receiver.localPort())) << bystander.error();
    ASSERT_EQ(sender.write(group, receiver.localPort(), "again", 5), 5);
    r = receiver.read(buffer, sizeof buffer, kWaitMs);
    ASSERT_EQ(r.status, Status::Ok);
    EXPECT_EQ(received(buffer, r), "again");
    // Only the member gets the datagram; the bystander's short read times out.
    EXPECT_EQ(bystander.read(buffer, sizeof buffer, 30).status, Status::Timeout);

    ASSERT_TRUE(receiver.leaveMulticast(group, "127.0.0.1")) << receiver.error();
    ASSERT_EQ(sender.write(group, receiver.localPort(), "gone", 4), 4);
    // After the receiver leaves, the group datagram no longer reaches it.
    EXPECT_EQ(receiver.read(buffer, sizeof buffer, 50).status, Status::Timeout);
}

}  // namespace
