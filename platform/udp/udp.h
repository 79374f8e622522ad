#pragma once
// A UDP channel over POSIX sockets: shared bind of a local address and port, write to
// a dotted IPv4 text, read one datagram with a time-out and the sender's address,
// drain, multicast membership on a chosen interface. Usable from any thread (one
// thread at a time per channel). Errors are results, never exceptions.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace udp {

// Parses a dotted IPv4 text whose octets are always decimal and may be zero-padded:
// "192.168.016.161" is 192.168.16.161 and "010" is ten. Exactly four octets of one to
// three digits, each 0-255; surrounding blanks and a trailing NUL are tolerated.
// Returns the address in host byte order.
std::optional<std::uint32_t> parseIPv4(std::string_view dotted);

// "a.b.c.d" of a host-order address.
std::string formatIPv4(std::uint32_t hostOrder);
// The same with three digits an octet, fifteen characters ("127.000.000.002").
std::string formatIPv4ThreeDigits(std::uint32_t hostOrder);

struct Endpoint {
    std::uint32_t address = 0;  // host byte order
    std::uint16_t port = 0;
    bool operator==(const Endpoint&) const = default;
};

enum class Status { Ok, Timeout, Error };

struct ReadResult {
    Status status = Status::Error;
    std::size_t size = 0;    // bytes stored (at most the buffer's capacity)
    bool truncated = false;  // the datagram was longer than the buffer
    Endpoint sender;
};

// Room for up to `count` datagrams of up to `capacity` bytes each, filled in one call by
// Channel::readWaiting.
class DatagramBatch {
  public:
    DatagramBatch(std::size_t count, std::size_t capacity);
    ~DatagramBatch();
    DatagramBatch(const DatagramBatch&) = delete;
    DatagramBatch& operator=(const DatagramBatch&) = delete;

    std::size_t room() const { return lengths_.size(); }
    std::size_t capacity() const { return capacity_; }
    // Datagrams of the last read.
    std::size_t size() const { return size_; }
    const std::uint8_t* data(std::size_t i) const { return bytes_.data() + i * capacity_; }
    std::size_t length(std::size_t i) const { return lengths_[i]; }  // bytes stored
    const Endpoint& sender(std::size_t i) const { return senders_[i]; }

  private:
    friend class Channel;
    std::size_t capacity_;
    std::size_t size_ = 0;
    std::vector<std::uint8_t> bytes_;
    std::vector<std::size_t> lengths_;
    std::vector<Endpoint> senders_;
    struct Headers;  // the system call's message headers, made once
    std::unique_ptr<Headers> headers_;
};

class Channel {
  public:
    Channel() = default;
    ~Channel();
    Channel(Channel&& other) noexcept;
    Channel& operator=(Channel&& other) noexcept;
    Channel(const Channel&) = delete;
    Channel& operator=(const Channel&) = delete;

    // Binds localAddress:localPort (address "" or "0.0.0.0" = any; port 0 = ephemeral)
    // with address and port reuse, so that several programs can share the port. An
    // ephemeral port is one no other channel holds (reuse is switched on after the bind, so
    // that later channels may still share it).
    // Returns false and leaves the channel closed on failure; error() tells why.
    bool open(std::string_view localAddress, std::uint16_t localPort);
    bool isOpen() const { return fd_ >= 0; }
    void close();  // dispose; harmless when closed

    std::uint16_t localPort() const;

    // Sends one datagram; returns the bytes sent or -1 (see error()).
    long write(std::string_view destAddress, std::uint16_t destPort, const void* data,
               std::size_t size);
    long write(const Endpoint& dest, const void* data, std::size_t size);

    // Waits up to timeoutMs (0 = do not wait, < 0 = wait without limit) for one
    // datagram and stores at most capacity bytes of it.
    ReadResult read(void* buffer, std::size_t capacity, int timeoutMs);

    // Takes the datagrams already queued, up to the batch's room, without waiting and in one
    // system call; returns how many (0 when none was waiting), -1 on an error (see error();
    // a pending error of the socket is cleared so).
    int readWaiting(DatagramBatch& batch);

    // Discards every datagram already queued; returns how many were dropped.
    int drain();

    // Multicast membership of group on the interface with address interfaceAddress
    // ("127.0.0.1" for loopback). Also sets the outgoing multicast interface.
    bool joinMulticast(std::string_view group, std::string_view interfaceAddress);
    bool leaveMulticast(std::string_view group, std::string_view interfaceAddress);
    // Time-to-live of outgoing multicast datagrams (0: they never leave this machine).
    bool setMulticastTtl(int ttl);

    // Enables sending to broadcast addresses.
    bool setBroadcast(bool on);

    const std::string& error() const { return error_; }
    int nativeHandle() const { return fd_; }

  private:
    int fd_ = -1;
    std::string error_;
};

}  // namespace udp
