// BFD printer on UDP ports 3784 and 3785: both control versions, states,
// flags, the verbose timers and authentication, echo packets, truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Stands for an uncut capture, both as the default of show and in the case table.
const unsigned all = ~0u;

// Builds a 24-byte control packet plus optional authentication. In version 1 the top two bits of
// byte1 are the state and the rest flags: 0x70 is state 1, Down, with Poll 0x20 and Final 0x10.
// Version 0 has no state and reads 0x80 and 0x40 as flags.
bytes control(unsigned version, unsigned diag, unsigned byte1, unsigned mult = 3, uint32_t tx = 300000,
              uint32_t rx = 250000, uint32_t echo = 0, const bytes &auth = {})
{
    bytes b;
    // The diagnostic has five bits, so 0x1f is its largest value; a bigger one would change the
    // version.
    put8(b, uint8_t(version << 5 | diag));
    put8(b, uint8_t(byte1));
    put8(b, uint8_t(mult));
    // The length follows the authentication bytes, so a two-byte section gives a consistent packet
    // of 26.
    put8(b, uint8_t(24 + auth.size()));
    put32(b, 0x11223344);
    put32(b, 0x55667788);
    // The intervals are in microseconds: 300000 prints as 300 ms, and three times that is the 900
    // ms detection time.
    put32(b, tx);
    put32(b, rx);
    put32(b, echo);
    put_bytes(b, auth);
    return b;
}

// The text after the UDP endpoints; caplen counts from the BFD packet.
std::string show(const bytes &msg, const char *options, unsigned port = 3784, unsigned caplen = all)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(49152, port, msg));
    // The 42 bytes are the Ethernet, IPv4 and UDP headers. The test for all is needed because 42 +
    // ~0u would wrap to 41 and cut the frame inside the UDP header.
    std::string text = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 42 + caplen);
    // The destination port and its colon end the endpoint text, as in ".3784: ".
    std::string mark = ".";
    mark += std::to_string(port);
    mark += ": ";
    size_t at = text.find(mark);
    if (at == std::string::npos)
        return "<no UDP line> " + text;
    std::string rest = text.substr(at + mark.size());
    const std::string sum = "[udp sum ok] ";
    // The checksum note is removed where it is present, so the expected texts need not depend on
    // it.
    return rest.compare(0, sum.size(), sum) == 0 ? rest.substr(sum.size()) : rest;
}

struct bfd_case {
    const char *name;
    bytes msg;
    const char *options;
    unsigned port;
    unsigned caplen;
    std::string expected;
};

// Matches the default arguments of control. The rows with authentication spell out their own copy
// because their BFD Length differs.
const std::string timers = "\n\tDetection Timer Multiplier: 3 (900 ms Detection time), BFD Length: 24"
                           "\n\tMy Discriminator: 0x11223344, Your Discriminator: 0x55667788"
                           "\n\t  Desired min Tx Interval:     300 ms"
                           "\n\t  Required min Rx Interval:    250 ms"
                           "\n\t  Required min Echo Interval:    0 ms";

TEST(Bfd, Packets)
{
    // Port 3785 selects the echo form, whose payload is dumped and not decoded. Version 2 gets
    // neither state nor flags. With 20 of 24 bytes captured, the mark replaces the whole line.
    const bfd_case cases[] = {
        {"v1 Up, no flags", control(1, 0, 0xc0), "-n", 3784, all, "BFDv1, Control, State Up, Flags: [none], length: 24"},
        {"v1 AdminDown", control(1, 7, 0x00), "-n", 3784, all, "BFDv1, Control, State AdminDown, Flags: [none], length: 24"},
        {"v1 Down, poll and final", control(1, 0, 0x70), "-n", 3784, all,
         "BFDv1, Control, State Down, Flags: [Poll, Final], length: 24"},
        {"v1 Init, C D M", control(1, 0, 0x8b), "-n", 3784, all,
         "BFDv1, Control, State Init, Flags: [Control Plane Independent, Demand, Reserved], length: 24"},
        {"v0 flags", control(0, 0, 0xc1), "-n", 3784, all,
         "BFDv0, Control, Flags: [I Hear You, Demand, Reserved], length: 24"},
        {"v1 verbose", control(1, 1, 0xc0), "-n -v", 3784, all,
         "BFDv1, length: 24\n\tControl, State Up, Flags: [none], Diagnostic: Control Detection Time Expired (0x01)" +
             timers},
        {"v0 verbose, unknown diagnostic", control(0, 0x1f, 0x80), "-n -v", 3784, all,
         "BFDv0, length: 24\n\tControl, Flags: [I Hear You], Diagnostic: unknown (0x1f)" + timers},
        {"v1 keyed SHA1 authentication", control(1, 0, 0xc4, 3, 300000, 250000, 0, {4, 28, 1, 0}), "-n -v",
         3784, all,
         "BFDv1, length: 28\n\tControl, State Up, Flags: [Authentication Present], Diagnostic: No Diagnostic (0x00)" +
             std::string("\n\tDetection Timer Multiplier: 3 (900 ms Detection time), BFD Length: 28"
                         "\n\tMy Discriminator: 0x11223344, Your Discriminator: 0x55667788"
                         "\n\t  Desired min Tx Interval:     300 ms"
                         "\n\t  Required min Rx Interval:    250 ms"
                         "\n\t  Required min Echo Interval:    0 ms"
                         "\n\tKeyed SHA1 (4) Authentication, length 28 present")},
        {"v1 authentication section cut", control(1, 0, 0xc4, 3, 300000, 250000, 0, {1, 5}), "-n -v", 3784, all,
         "BFDv1, length: 26\n\tControl, State Up, Flags: [Authentication Present], Diagnostic: No Diagnostic (0x00)" +
             std::string("\n\tDetection Timer Multiplier: 3 (900 ms Detection time), BFD Length: 26"
                         "\n\tMy Discriminator: 0x11223344, Your Discriminator: 0x55667788"
                         "\n\t  Desired min Tx Interval:     300 ms"
                         "\n\t  Required min Rx Interval:    250 ms"
                         "\n\t  Required min Echo Interval:    0 ms[|BFD]")},
        {"echo", bytes{0xde, 0xad, 0xbe, 0xef}, "-n", 3785, all, "BFD, Echo, length: 4"},
        {"echo verbose dumps", bytes{0xde, 0xad, 0xbe, 0xef}, "-n -v", 3785, all,
         "BFD, Echo, length: 4\n\t0x0000:  dead beef"},
        {"version 2 control", control(2, 0, 0xc0), "-n", 3784, all, "BFD, Control, length: 24"},
        {"control of 20 captured bytes", control(1, 0, 0xc0), "-n", 3784, 20, "[|BFD]"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(show(c.msg, c.options, c.port, c.caplen), c.expected) << c.name;
}

// The detection time is computed in 32 bits: 255 * 20000000 wraps.
TEST(Bfd, DetectionTimeWrapsIn32Bits)
{
    // 255 * 20000000 is 5100000000; less 4294967296 that leaves 805032704 microseconds, printed as
    // 805032 ms. In 64-bit arithmetic the text would say 5100000 ms and this test would fail.
    std::string text = show(control(1, 0, 0xc0, 255, 20000000), "-n -v");
    EXPECT_NE(text.find("Multiplier: 255 (805032 ms Detection time)"), std::string::npos) << text;
}

} // namespace
