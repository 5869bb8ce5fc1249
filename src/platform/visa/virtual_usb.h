// The virtual USB bus: lets the USB raw back end reach simulated instruments
// without hardware. Shared by the instrument I/O layer and the simulator.
//
// ZRN_VIRTUAL_USB_DIR names a folder. Each simulated USB instrument listens on
// a Unix SOCK_SEQPACKET socket in it, named "<vendor>_<model>_<serial>.usb" with
// vendor and model as four lower-case hexadecimal digits ("5a52_0040_ZR40001.usb").
// Enumeration lists that folder, next to the real bus.
//
// Opening connects to the socket. The instrument's first message is "OK" when
// the open is granted, or "BUSY" (and the connection closes) while another
// session holds it: the exclusive lock of a claimed interface.
// After "OK", each message is one bulk transfer: each write sends its bytes as
// messages of at most kVirtualUsbMaxMessage bytes; the instrument sends each
// reply as one message, so a message's end is a short packet (END).
//
// Every text reply of the instrument, on any link, ends in the two terminator
// bytes kReplyTerminator. On TCP, where the stream keeps no message boundaries,
// a read with END not suppressed ends right after these two bytes.
//
// ZRN_TCP_PORT_MAP maps the fixed ports of TCP resources where they cannot be
// bound without privileges: "23=12323,80=12380" makes "TCPIP0::host::23::SOCKET"
// connect to port 12323 of host. The simulator reads the same setting to choose
// its listening ports.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

constexpr const char* kVirtualUsbDirEnv = "ZRN_VIRTUAL_USB_DIR";
constexpr const char* kTcpPortMapEnv = "ZRN_TCP_PORT_MAP";
constexpr size_t kVirtualUsbMaxMessage = 65536;
constexpr char kReplyTerminator[] = "\n\r";

// USB identifiers of the instruments (built-in settings; the values are ours).
constexpr uint16_t usbManufacturerId = 0x5A52;
constexpr uint16_t usbModelCode40 = 0x0040;
constexpr uint16_t usbModelCodeOthers = 0x0030;
// The resource search that finds the family's instruments among the USB raw devices.
std::string UsbInstrumentSearch();

// The socket file name of a virtual instrument.
std::string VirtualUsbSocketName(uint16_t vendor, uint16_t model, const std::string& serial);
// The port to connect to (or listen on) for a fixed port, after ZRN_TCP_PORT_MAP.
int MappedTcpPort(int port);
