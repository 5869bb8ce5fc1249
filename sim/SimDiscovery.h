// The simulated instrument's discovery service on UDP: it answers the discovery
// request with its identity and address, and takes the address an assignment
// datagram gives it when the unit identifier is its own.
#pragma once
#include <string>

class SimInstrument;

// The unit identifier the instrument reports (its MAC address without dashes).
std::string SimUnitId(const SimInstrument& instrument);
// The reply to one datagram ("" when none is due: not ours, or malformed).
std::string SimHandleDiscoveryDatagram(SimInstrument& instrument, const std::string& datagram);
// A UDP socket for the service: bound to every local address (so that a
// broadcast inside a test's own network namespace reaches it), shared by the
// instruments of one process; `port` 0 takes an ephemeral port. -1 on failure.
int SimOpenDiscoverySocket(const std::string& address, int port, int* boundPort, std::string* error);
