// Puts a simulated instrument on its links: the TCP command session (port 23),
// the TCP trace service (port 80), the virtual USB bus and, optionally, UDP
// discovery and address assignment (port 50000).
//
// In-process use (tests):
//
//     SimInstrument scope;                          // a ZRN40, serial "ZR40001"
//     SimServer server(scope);                      // 127.0.0.1, ephemeral ports
//     ASSERT_TRUE(server.start());
//     setenv(kTcpPortMapEnv, server.portMap().c_str(), 1);  // "23=<port>,80=<port>"
//     // ... open server.commandResource() ("TCPIP0::127.0.0.1::23::SOCKET") with the link layer ...
//     EXPECT_TRUE(scope.waitForCommand("ZC:USED 1", std::chrono::seconds(2)));
//     EXPECT_TRUE(scope.unknownCommands().empty());
//     scope.updateFaults([](SimFaults& f) { f.noReplyTo = {"*IDN?"}; });
//     scope.restart();                              // power cycle: in-use flag cleared
//     server.stop();                                // also done by the destructor
//
// The command log (SimInstrument::log, logSince, waitForCommand, countCommand)
// holds every command with its monotonic time; SimFaults lists the faults.
// SimInstrument::feed() runs commands without any socket.
//
// USB: set options.usbDir (and ZRN_VIRTUAL_USB_DIR to the same folder); the
// instrument then listens on usbSocketPath() and enumerates as usbResource().
// A chosen loopback address (127.0.0.2 ...) and fixed ports work the same way;
// several servers (one per instrument) may run in one process.
#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sim/SimInstrument.h"

struct SimServerOptions {
    std::string address = "127.0.0.1";  // a loopback address to listen on
    int commandPort = 0;                // 0 ephemeral, -1 none
    int tracePort = 0;                  // 0 ephemeral, -1 none
    std::string usbDir;                 // folder of the virtual USB bus; empty: not on USB
    bool discovery = false;             // answer discovery and address assignment on UDP
    int discoveryPort = 50000;
    // When the instrument is given another loopback address (an assignment
    // datagram or ":SYST:COMM:SOCK:ADDR"), its TCP links move there.
    bool followAddress = true;
};

class SimServer {
public:
    explicit SimServer(SimInstrument& instrument, SimServerOptions options = {});
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // Opens every link; false (with a reason) when one cannot be opened.
    bool start(std::string* error = nullptr);
    // Closes every link and joins every thread.
    void stop();
    bool running() const { return running_; }

    SimInstrument& instrument() { return instrument_; }
    // The address the TCP links listen on.
    std::string address() const;
    int commandPort() const { return commandPort_; }
    int tracePort() const { return tracePort_; }
    int discoveryPort() const { return discoveryPort_; }
    // "23=<command port>,80=<trace port>", for ZRN_TCP_PORT_MAP.
    std::string portMap() const;
    // "TCPIP0::<address>::23::SOCKET".
    std::string commandResource() const;
    // The socket of the virtual USB bus ("" when not on USB) and the resource
    // text enumeration gives for it ("USB::0x5A52::0x0040::<serial>::RAW").
    std::string usbSocketPath() const { return usbPath_; }
    std::string usbResource() const;
    // Open connections (command, trace and USB).
    int connectionCount() const;
    // Closes every open connection at once, as a pulled cable does; the
    // listeners stay.
    void dropConnections();

private:
    struct Connection;
    void acceptLoop();
    void serveCommands(std::shared_ptr<Connection> c);  // TCP command session or USB
    void serveTrace(std::shared_ptr<Connection> c);
    void discoveryLoop();
    bool sendReply(Connection& c, const std::string& bytes, SimLink link);
    bool waitDelay(int ms);
    // Waits while the faults hold replies, until this one is let through or the hold ends;
    // false once the server stops.
    bool waitLetThrough();
    // Holds an answer up to ms: Elapsed, PeerGone (the PC closed the link: nobody waits for
    // the answer any more), or Stopped (the server stops).
    enum class Hold { Elapsed, PeerGone, Stopped };
    Hold waitHold(int fd, int ms);
    // Waits for input on fd (revents 0 after an interrupted wait); false once the server stops.
    bool waitInput(int fd, short* revents);
    bool openTraceListener(std::string* error);
    void spawn(int fd, SimLink link);
    void reapFinished();
    void followAddress();

    SimInstrument& instrument_;
    SimServerOptions options_;
    std::atomic<bool> running_{false};
    int wake_[2] = {-1, -1};
    int commandListen_ = -1, traceListen_ = -1, usbListen_ = -1, udp_ = -1;
    int commandPort_ = -1, discoveryPort_ = -1;
    std::atomic<int> tracePort_{-1};  // the trace listener opens again after a refusal fault
    std::string usbPath_;
    mutable std::mutex addressMutex_;
    std::string listenAddress_;
    std::string lastSeenIp_;
    std::thread acceptThread_, discoveryThread_;
    mutable std::mutex connectionsMutex_;
    std::vector<std::shared_ptr<Connection>> connections_;
    bool usbBusy_ = false;  // a USB session holds the instrument (guarded by connectionsMutex_)
};
