// The PC's own IPv4 addresses and the classful masks used to check that an
// instrument address lies in one of the PC's networks.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum { PC_ADDRESS_MAX = 10 };

struct PcAddressTable {
    std::vector<std::string> pcAddressTexts;  // the addresses as the system reported them
    uint8_t pcAddress[PC_ADDRESS_MAX][4];     // first byte first
    uint8_t pcMask[PC_ADDRESS_MAX][4];        // classful mask of each address
    int pcCount;                              // addresses held in pcAddress (at most 10)
};

extern PcAddressTable tIP_PC;

// Classful mask of an address whose first byte is b: below 128 255.0.0.0,
// 128 to 191 255.255.0.0, 192 and above 255.255.255.0.
void ClassfulMask(uint8_t b, uint8_t mask[4]);
const char* ClassfulMaskText(uint8_t b);

// One IPv4 address of an interface, as the system lists it.
struct InterfaceAddress {
    std::string name;
    std::string address;  // dotted text
    bool up;
    bool loopback;
};

// The system's IPv4 interface addresses (no IPv6), in the system's order.
std::vector<InterfaceAddress> ListInterfaceAddresses();

// The PC's addresses to offer: those of interfaces that are up, loopback
// addresses after all the others. Pure, so that it can be checked alone.
std::vector<std::string> SelectPcAddresses(const std::vector<InterfaceAddress>& all);

// The PC's address texts (SelectPcAddresses of the system's list). Returns 0 and
// fills the list, or a negative value when the system gave none.
int GetAllTCPHostAddresses(std::vector<std::string>* addresses);

// Fills the table from address texts: at most 10 kept, each with its classful
// mask; texts that are not dotted IPv4 are left out.
void RemplirTablePc(PcAddressTable& table, const std::vector<std::string>& addresses);

// 0 when the address lies in the classful network of one of the table's
// addresses, 1 otherwise (also with an empty table).
int AdresseCompatible(const PcAddressTable& table, const uint8_t address[4]);
