/*
 * Implements the channel declared in udp.h over IPv4 datagram sockets, plus the dotted-address
 * parsing and formatting it uses itself. Every channel operation first clears error_ and, on
 * failure, leaves the failing step and the system's message in it, so error() always describes the
 * latest call. System calls interrupted by a signal are retried rather than reported. A channel
 * owns its descriptor alone: moves hand it over and leave -1 behind, and close() is the only place
 * it is released. readWaiting points the batch's message headers at slots of the batch's single
 * byte buffer on each call, then copies the lengths and senders out after recvmmsg.
 */
#include "platform/udp/udp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <utility>

namespace udp {
namespace {

// Receive queue asked for on every channel (the kernel caps it at net.core.rmem_max).
constexpr int kReceiveQueueBytes = 4 * 1024 * 1024;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Produces "what: message", for example "bind: Address already in use".
std::string errnoText(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

// Takes host-order values and converts both to network order; the zeroed struct keeps the unused
// padding at zero.
sockaddr_in toSockaddr(std::uint32_t address, std::uint16_t port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}

// An interface address: "" means any.
std::optional<std::uint32_t> parseLocal(std::string_view text) {
    std::string_view t = text;
    while (!t.empty() && isBlank(t.front())) t.remove_prefix(1);
    if (t.empty()) return INADDR_ANY;
    return parseIPv4(text);
}

}  // namespace

std::optional<std::uint32_t> parseIPv4(std::string_view dotted) {
    // A C string may arrive with its terminator (or a fixed buffer's padding).
    if (std::size_t nul = dotted.find('\0'); nul != std::string_view::npos)
        dotted = dotted.substr(0, nul);
    while (!dotted.empty() && isBlank(dotted.front())) dotted.remove_prefix(1);
    while (!dotted.empty() && isBlank(dotted.back())) dotted.remove_suffix(1);

    std::uint32_t address = 0;
    std::size_t pos = 0;
    for (int octet = 0; octet < 4; ++octet) {
        if (octet > 0) {
            // A dot is required before every octet but the first; "1..2.3" then fails the digit
            // check below.
            if (pos >= dotted.size() || dotted[pos] != '.') return std::nullopt;
            ++pos;
        }
        unsigned value = 0;
        int digits = 0;
        while (pos < dotted.size() && dotted[pos] >= '0' && dotted[pos] <= '9') {
            // More than three digits fail even when they are leading zeros ("0001"), while "010"
            // is read as decimal ten.
            if (++digits > 3) return std::nullopt;
            value = value * 10 + static_cast<unsigned>(dotted[pos] - '0');
            ++pos;
        }
        // An empty octet or one such as "256" refuses the whole text.
        if (digits == 0 || value > 255) return std::nullopt;
        address = (address << 8) | value;
    }
    if (pos != dotted.size()) return std::nullopt;
    return address;
}

std::string formatIPv4(std::uint32_t a) {
    return std::to_string(a >> 24) + '.' + std::to_string((a >> 16) & 0xFF) + '.' +
           std::to_string((a >> 8) & 0xFF) + '.' + std::to_string(a & 0xFF);
}

std::string formatIPv4ThreeDigits(std::uint32_t a) {
    // Each octet is at most 255, so %03u writes exactly three digits and the fifteen characters
    // plus terminator fill the sixteen bytes.
    char text[16];
    std::snprintf(text, sizeof text, "%03u.%03u.%03u.%03u", a >> 24, (a >> 16) & 0xFFu,
                  (a >> 8) & 0xFFu, a & 0xFFu);
    return text;
}

Channel::~Channel() { close(); }

// The source keeps -1, so its destructor does not close the descriptor now owned here.
Channel::Channel(Channel&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), error_(std::move(other.error_)) {}

Channel& Channel::operator=(Channel&& other) noexcept {
    if (this != &other) {
        // Guarded by the self-check, this releases the old descriptor before taking the other's.
        close();
        fd_ = std::exchange(other.fd_, -1);
        error_ = std::move(other.error_);
    }
    return *this;
}

bool Channel::open(std::string_view localAddress, std::uint16_t localPort) {
    // Reopening releases any previous socket first; fd_ is set only on the success path at the
    // end, so every failure leaves the channel closed.
    close();
    error_.clear();
    auto local = parseLocal(localAddress);
    if (!local) {
        error_ = "invalid local address \"" + std::string(localAddress) + "\"";
        return false;
    }
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error_ = errnoText("socket", errno);
        return false;
    }
    // Port and address reuse let several programs share a fixed port. For an ephemeral port
    // it is switched on only after the bind: asked for before, it would let the system hand
    // out a port another reusing channel already has, and the two would take each other's
    // datagrams.
    const auto shareable = [&] {
        // On failure it closes the new descriptor itself, so callers only return false.
        int one = 1;
        if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0 &&
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &one, sizeof one) == 0) {
            return true;
        }
        error_ = errnoText("setsockopt(reuse)", errno);
        ::close(fd);
        return false;
    };
    // A fixed port needs reuse before the bind, or the bind fails while another program holds the
    // port.
    if (localPort != 0 && !shareable()) return false;
    // Receive only the multicast groups this channel joined, not every group some other
    // socket of the machine joined (Linux's default).
    int zero = 0;
    ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_ALL, &zero, sizeof zero);
    // Recorders send lists and data in bursts; a roomy receive queue keeps a busy program
    // from losing datagrams while it is not reading. Best effort: the system may cap it.
    int queue = kReceiveQueueBytes;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &queue, sizeof queue);
    sockaddr_in sa = toSockaddr(*local, localPort);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        error_ = errnoText("bind", errno);
        ::close(fd);
        return false;
    }
    // The ephemeral port is chosen by now; reuse from here on lets later channels bind the same
    // port.
    if (localPort == 0 && !shareable()) return false;
    fd_ = fd;
    return true;
}

void Channel::close() {
    if (fd_ >= 0) {
        // Linux releases the descriptor even when close() is interrupted: never retry.
        ::close(fd_);
        fd_ = -1;
    }
}

std::uint16_t Channel::localPort() const {
    // A closed channel and a failing getsockname both report 0.
    if (fd_ < 0) return 0;
    sockaddr_in sa{};
    socklen_t len = sizeof sa;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

long Channel::write(std::string_view destAddress, std::uint16_t destPort, const void* data,
                    std::size_t size) {
    // A bad address is reported without touching the socket; the other overload clears error_ on
    // the valid path.
    auto address = parseIPv4(destAddress);
    if (!address) {
        error_ = "invalid destination address \"" + std::string(destAddress) + "\"";
        return -1;
    }
    return write(Endpoint{*address, destPort}, data, size);
}

long Channel::write(const Endpoint& dest, const void* data, std::size_t size) {
    error_.clear();
    if (fd_ < 0) {
        error_ = "channel is not open";
        return -1;
    }
    sockaddr_in sa = toSockaddr(dest.address, dest.port);
    for (;;) {
        // MSG_NOSIGNAL keeps a send error from raising a signal; the byte count sendto reports is
        // returned as is.
        ssize_t n = ::sendto(fd_, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa),
                             sizeof sa);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        error_ = errnoText("sendto", errno);
        return -1;
    }
}

ReadResult Channel::read(void* buffer, std::size_t capacity, int timeoutMs) {
    using Clock = std::chrono::steady_clock;
    error_.clear();
    ReadResult result;
    if (fd_ < 0) {
        error_ = "channel is not open";
        return result;
    }
    // The deadline is fixed once, so retries after signals or empty wakeups never extend the total
    // wait.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs > 0 ? timeoutMs : 0);
    for (;;) {
        // A negative time-out waits forever and 0 checks once. A positive one is recomputed on
        // each pass, rounded up so that 0.4 ms left waits 1 ms rather than polling without
        // waiting.
        int wait = timeoutMs < 0 ? -1 : 0;
        if (timeoutMs > 0) {
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            wait = left.count() > 0 ? static_cast<int>(left.count()) : 0;
        }
        pollfd p{fd_, POLLIN, 0};
        int ready = ::poll(&p, 1, wait);
        if (ready < 0) {
            if (errno == EINTR) continue;
            error_ = errnoText("poll", errno);
            return result;
        }
        // With timeoutMs 0 this is the answer whenever nothing is queued.
        if (ready == 0) {
            result.status = Status::Timeout;
            return result;
        }
        sockaddr_in from{};
        socklen_t fromLen = sizeof from;
        // MSG_TRUNC makes recvfrom return the datagram's real length.
        ssize_t n = ::recvfrom(fd_, buffer, capacity, MSG_DONTWAIT | MSG_TRUNC,
                               reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) {
            // Nothing there after all (or a signal): wait for the rest of the time.
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
            error_ = errnoText("recvfrom", errno);
            return result;
        }
        // For example a 2000-byte datagram read into 1500 bytes gives size 1500 and truncated
        // true; the kernel discards the rest.
        auto real = static_cast<std::size_t>(n);
        result.status = Status::Ok;
        result.size = real < capacity ? real : capacity;
        result.truncated = real > capacity;
        result.sender = Endpoint{ntohl(from.sin_addr.s_addr), ntohs(from.sin_port)};
        return result;
    }
}

// One message header, I/O vector and sender address per slot of the batch.
struct DatagramBatch::Headers {
    std::vector<mmsghdr> headers;
    std::vector<iovec> parts;
    std::vector<sockaddr_in> from;
};

// All slots share one contiguous vector, slot i starting at i * capacity; a count of 0 gives a
// batch with no room.
DatagramBatch::DatagramBatch(std::size_t count, std::size_t capacity)
    : capacity_(capacity),
      bytes_(count * capacity),
      lengths_(count),
      senders_(count),
      headers_(std::make_unique<Headers>()) {
    headers_->headers.resize(count);
    headers_->parts.resize(count);
    headers_->from.resize(count);
}

DatagramBatch::~DatagramBatch() = default;

int Channel::readWaiting(DatagramBatch& batch) {
    error_.clear();
    // Reset first, so a failed or empty read leaves the batch showing no datagrams.
    batch.size_ = 0;
    if (fd_ < 0) {
        error_ = "channel is not open";
        return -1;
    }
    DatagramBatch::Headers& h = *batch.headers_;
    const std::size_t room = batch.room();
    // Rebuilt on each call because recvmmsg overwrites the name lengths and message lengths of the
    // headers it fills.
    for (std::size_t i = 0; i < room; ++i) {
        h.parts[i] = iovec{batch.bytes_.data() + i * batch.capacity_, batch.capacity_};
        h.headers[i] = mmsghdr{};
        h.headers[i].msg_hdr.msg_iov = &h.parts[i];
        h.headers[i].msg_hdr.msg_iovlen = 1;
        h.headers[i].msg_hdr.msg_name = &h.from[i];
        h.headers[i].msg_hdr.msg_namelen = sizeof(sockaddr_in);
    }
    int n = -1;
    do {
        // With MSG_DONTWAIT and no time-out the call returns at once with whatever is queued, up
        // to room.
        n = ::recvmmsg(fd_, h.headers.data(), static_cast<unsigned>(room), MSG_DONTWAIT, nullptr);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        // An empty queue is a normal result, not an error.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
        error_ = errnoText("recvmmsg", errno);
        return -1;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        // Stored lengths never exceed the slot; a longer datagram is cut to the slot's capacity.
        batch.lengths_[i] = std::min<std::size_t>(h.headers[i].msg_len, batch.capacity_);
        batch.senders_[i] = Endpoint{ntohl(h.from[i].sin_addr.s_addr), ntohs(h.from[i].sin_port)};
    }
    batch.size_ = static_cast<std::size_t>(n);
    return n;
}

int Channel::drain() {
    error_.clear();
    // A closed channel drains nothing and reports no error.
    if (fd_ < 0) return 0;
    int dropped = 0;
    char scrap;
    for (;;) {
        // One byte of room is enough: each recv removes a whole datagram and the kernel drops its
        // tail. An empty datagram returns 0 and still counts.
        ssize_t n = ::recv(fd_, &scrap, sizeof scrap, MSG_DONTWAIT | MSG_TRUNC);
        if (n >= 0) {
            ++dropped;
            continue;
        }
        if (errno == EINTR) continue;
        // The first error ends the loop; EAGAIN only means the queue is empty and is not recorded.
        if (errno != EAGAIN && errno != EWOULDBLOCK) error_ = errnoText("recv", errno);
        return dropped;
    }
}

namespace {

bool membership(int fd, int option, std::string_view group, std::string_view interfaceAddress,
                std::string& error) {
    error.clear();
    if (fd < 0) {
        error = "channel is not open";
        return false;
    }
    auto g = parseIPv4(group);
    if (!g || (*g >> 28) != 0xE) {
        error = "invalid multicast group \"" + std::string(group) + "\"";
        return false;
    }
    // An empty interface text gives INADDR_ANY, leaving the choice of interface to the system.
    auto itf = parseLocal(interfaceAddress);
    if (!itf) {
        error = "invalid interface address \"" + std::string(interfaceAddress) + "\"";
        return false;
    }
    ip_mreq req{};
    req.imr_multiaddr.s_addr = htonl(*g);
    req.imr_interface.s_addr = htonl(*itf);
    if (::setsockopt(fd, IPPROTO_IP, option, &req, sizeof req) != 0) {
        error =
            errnoText(option == IP_ADD_MEMBERSHIP ? "join multicast" : "leave multicast", errno);
        return false;
    }
    return true;
}

}  // namespace

bool Channel::joinMulticast(std::string_view group, std::string_view interfaceAddress) {
    if (!membership(fd_, IP_ADD_MEMBERSHIP, group, interfaceAddress, error_)) return false;
    // Outgoing multicast leaves through the same interface, and is looped back so that
    // members on this machine (other programs, tests on loopback) receive it too.
    in_addr itf{};
    // The dereference holds because membership has already parsed the same text successfully.
    itf.s_addr = htonl(*parseLocal(interfaceAddress));
    unsigned char loop = 1;
    if (::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_IF, &itf, sizeof itf) != 0 ||
        ::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop) != 0) {
        error_ = errnoText("multicast interface", errno);
        return false;
    }
    return true;
}

bool Channel::leaveMulticast(std::string_view group, std::string_view interfaceAddress) {
    return membership(fd_, IP_DROP_MEMBERSHIP, group, interfaceAddress, error_);
}

bool Channel::setMulticastTtl(int ttl) {
    error_.clear();
    if (fd_ < 0) {
        error_ = "channel is not open";
        return false;
    }
    // The option takes one byte, so only 0-255 can be set.
    if (ttl < 0 || ttl > 255) {
        error_ = "multicast TTL outside 0-255";
        return false;
    }
    const unsigned char value = static_cast<unsigned char>(ttl);
    if (::setsockopt(fd_, IPPROTO_IP, IP_MULTICAST_TTL, &value, sizeof value) != 0) {
        error_ = errnoText("setsockopt(multicast TTL)", errno);
        return false;
    }
    return true;
}

bool Channel::setBroadcast(bool on) {
    error_.clear();
    if (fd_ < 0) {
        error_ = "channel is not open";
        return false;
    }
    int value = on ? 1 : 0;
    if (::setsockopt(fd_, SOL_SOCKET, SO_BROADCAST, &value, sizeof value) != 0) {
        error_ = errnoText("setsockopt(broadcast)", errno);
        return false;
    }
    return true;
}

}  // namespace udp
