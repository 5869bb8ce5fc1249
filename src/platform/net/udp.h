// UDP channels over POSIX sockets: bound to a chosen local address and port,
// datagrams sent to any address (broadcast allowed) and read with a time-out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum {
    UDP_OK = 0,
    UDP_ERR_SOCKET = -1,   // no socket could be made
    UDP_ERR_BIND = -2,     // the local address or port could not be taken
    UDP_ERR_ADDRESS = -3,  // an address text is not dotted IPv4
    UDP_ERR_SEND = -4,
    UDP_ERR_RECEIVE = -5,
    UDP_ERR_TIMEOUT = -6,
    UDP_ERR_CLOSED = -7,
};

class UdpChannel {
public:
    UdpChannel() = default;
    ~UdpChannel();
    UdpChannel(const UdpChannel&) = delete;
    UdpChannel& operator=(const UdpChannel&) = delete;
    UdpChannel(UdpChannel&& other) noexcept;
    UdpChannel& operator=(UdpChannel&& other) noexcept;

    // Opens the channel on localAddress ("" or "0.0.0.0" for any) and localPort
    // (0 for any free port). Broadcast sending is allowed on the channel.
    int Open(const std::string& localAddress = "", uint16_t localPort = 0);
    void Close();
    bool IsOpen() const { return fd_ >= 0; }
    // The local port actually bound, 0 when closed.
    uint16_t LocalPort() const;

    // Sends one datagram; returns UDP_OK or a negative code.
    int Send(const std::string& destAddress, uint16_t destPort, const void* bytes, size_t size);
    // Reads one datagram of at most maxSize bytes (a longer one is cut), waiting at
    // most timeoutMs. Returns the byte count, UDP_ERR_TIMEOUT or another negative code.
    // The sender's address and port are given when asked for.
    int Receive(void* buffer, size_t maxSize, int timeoutMs, std::string* fromAddress = nullptr,
                uint16_t* fromPort = nullptr);

private:
    int fd_ = -1;
};

// Dotted IPv4 text to its four bytes, first byte first; false for anything else.
bool ParseIPv4(const std::string& text, uint8_t out[4]);
