// The new-instrument window against simulated instruments: the real windows
// offscreen, the real discovery over UDP on loopback, entry files on disk.
#pragma once
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "app/CallbackTable.h"
#include "app/NouvelAppareil.h"
#include "support/program_fixture.h"
#include "platform/net/adresses_pc.h"
#include "platform/net/udp.h"

namespace newinst {

using namespace std::string_literals;

inline std::string Reply(const std::string& fields) {
    return "\0quenla\x01\x02\x03\x04\x02"s + fields;
}

// A peer on loopback that answers each datagram with `replies` (or keeps
// sending them while `flood`), and keeps every datagram it took.
class UdpPeer {
public:
    explicit UdpPeer(std::vector<std::string> replies = {}, bool flood = false)
        : replies_(std::move(replies)), flood_(flood) {
        opened_ = ch_.Open("127.0.0.1", 0) == UDP_OK;
        thread_ = std::thread([this] { Run(); });
    }
    ~UdpPeer() {
        stop_ = true;
        thread_.join();
    }
    bool ok() const { return opened_; }
    uint16_t port() const { return ch_.LocalPort(); }
    int received() const { return received_; }

private:
    // A flood goes on to whoever asked last.
    void Run() {
        char buf[400];
        std::string from;
        uint16_t fromPort = 0;
        bool asked = false;
        while (!stop_) {
            const int n = ch_.Receive(buf, sizeof buf, flood_ && asked ? 0 : 20, &from, &fromPort);
            if (n >= 0) {
                ++received_;
                asked = true;
            } else if (!(flood_ && asked)) {
                continue;
            }
            for (const std::string& r : replies_) ch_.Send(from, fromPort, r.data(), r.size());
        }
    }
    UdpChannel ch_;
    bool opened_ = false;
    std::vector<std::string> replies_;
    bool flood_;
    std::atomic<bool> stop_{false};
    std::atomic<int> received_{0};
    std::thread thread_;
};

class NewInstrument : public apptest::AppAtSim {
protected:
    void SetUp() override {
        AppAtSim::SetUp();
        RegisterCallbackTable();
        ReglerAttenteAttribution(0.0);
        PremConnect = 0;
        typeCom = 0;
        idxScope = 0;
        savedPc = tIP_PC;
        // Nothing answers until a test says where its instruments listen
        // (silence needs no patience: a short wait finds the same nothing).
        Discover("127.0.0.1", silent.port(), 3000, 150);
    }
    void TearDown() override {
        OublierOptionsDecouverte();
        tIP_PC = savedPc;
        AppAtSim::TearDown();
    }

    // A search that waits for its instruments as long as it takes: the peers
    // answer from threads that a busy machine may hold back far longer than
    // the program's own silence of 500 ms.
    static void Discover(const std::string& destination, uint16_t port, int deadlineMs = 20000, int readMs = 2000) {
        DiscoveryOptions o;
        o.destination = destination;
        o.port = port;
        o.readTimeoutMs = readMs;
        o.deadlineMs = deadlineMs;
        ReglerOptionsDecouverte(o);
    }

    // The instrument list with one entry, then its New: the new-instrument window.
    int OpenWindow() {
        if (!Exists("Bench.ini")) apptest::WriteEntry("Bench.ini", "ZR00000", "ZRN30", 30, {127, 0, 0, 9});
        AffichePanelCom();
        EXPECT_GT(List(), 0);
        EXPECT_EQ(uitest::Press(List(), COMM_NOUVEAU), 0);
        return FenPrinc[FenNouveau].load();
    }

    static std::vector<std::string> Items(int panel, int control) {
        std::vector<std::string> out;
        int count = 0;
        GetNumListItems(panel, control, &count);
        for (int i = 0; i < count; ++i) {
            char label[300] = "";
            GetLabelFromIndex(panel, control, i, label);
            out.emplace_back(label);
        }
        return out;
    }

    static void SetAddress(int panel, std::array<int, 4> b) {
        for (int k = 0; k < 4; ++k) SetCtrlVal(panel, NOUV_IP1 + k, b[k]);
    }

    std::vector<std::string> FilesInFolder() const {
        std::vector<std::string> names;
        for (const auto& e : apptest::fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    UdpPeer silent;  // takes the requests, never answers
    PcAddressTable savedPc{};
};

}  // namespace newinst
