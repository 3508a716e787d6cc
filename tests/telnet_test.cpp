// Telnet printer: commands, negotiation and sub-negotiations at the start of
// a TCP payload to port 23, the hex layout of -X -vvv, and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const unsigned all = ~0u;

// The text after the TCP line's length; caplen counts from the payload.
std::string show(const bytes &payload, const char *options = "-n", unsigned caplen = all)
{
    bytes f = eth_ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, tcp(40000, 23, 1, 2, 0x18, 100, {}, payload));
    std::string out = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 14 + 20 + 20 + caplen);
    std::string mark = "length " + std::to_string(payload.size());
    size_t at = out.find(mark);
    return at == std::string::npos ? "<no TCP line> " + out : out.substr(at + mark.size());
}

TEST(Telnet, CommandsAndNegotiation)
{
    const struct {
        bytes payload;
        const char *expected;
    } rows[] = {
        {{255, 251, 1}, " [telnet WILL ECHO]"},
        {{255, 253, 24, 255, 250, 24, 1, 255, 240}, " [telnet DO TERMINAL TYPE, SB TERMINAL TYPE SEND SE]"},
        {{255, 252, 200}, " [telnet WONT 0xc8]"},
        {{255, 254, 39}, " [telnet DONT NEW-ENVIRON]"},
        {{255, 254, 40}, " [telnet DONT 0x28]"},
        {{255, 255}, " [telnet IAC IAC]"},
        {{255, 241}, " [telnet NOP]"},
        {{255, 236, 255, 249}, " [telnet EOF, GA]"},
        // Sub-negotiation bodies: names of the option's arrays, empty slots
        // and indexes past an array as numbers.
        {{255, 250, 37, 0, 2, 7, 255, 240}, " [telnet SB AUTHENTICATION IS KERBEROS_V5 0x7 SE]"},
        {{255, 250, 37, 3, 8, 255, 240}, " [telnet SB AUTHENTICATION NAME 0x8 SE]"},
        {{255, 250, 38, 5, 9, 0, 255, 240}, " [telnet SB ENCRYPT REQUEST-START CAST128_OFB64 0 SE]"},
        {{255, 250, 38, 9, 5, 255, 240}, " [telnet SB ENCRYPT 0x9 0x5 SE]"},
        {{255, 250, 31, 0, 80, 0, 24, 255, 240}, " [telnet SB NAWS IS 0x50 0 0x18 SE]"},
        {{255, 250, 24, 3, 255, 240}, " [telnet SB TERMINAL TYPE 0x3 SE]"},
        {{255, 250, 1, 255, 240}, " [telnet SB ECHO SE]"},
        // An IAC in the last byte ends the sub-negotiation and the walk.
        {{255, 251, 3, 255, 250, 24, 0, 'x', 255}, " [telnet WILL SUPPRESS GO AHEAD, SB TERMINAL TYPE IS 0x78 SE]"},
        // The walk stops at data, at a byte below 236 after IAC and at an
        // unfinished command, keeping what came before.
        {{255, 251, 1, 'h', 'i'}, " [telnet WILL ECHO]"},
        {{255, 251, 1, 255, 100}, " [telnet WILL ECHO]"},
        {{255, 251, 1, 255, 253}, " [telnet WILL ECHO]"},
        {{255, 251, 1, 255, 250, 24, 1, 2}, " [telnet WILL ECHO]"},
        // Nothing when the first command is not one.
        {{'l', 'o', 'g', 'i', 'n'}, ""},
        {{255, 100, 1}, ""},
        {{255, 250, 24}, ""},
        {{255, 250, 24, 1, 255, 1}, ""},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show(r.payload), r.expected) << testing::PrintToString(r.payload);
}

TEST(Telnet, Truncation)
{
    // Inside the first command: the marker alone.
    EXPECT_EQ(show({255, 251, 1}, "-n", 2), "[|telnet]");
    // Inside a later command (the search for IAC SE runs into the capture's
    // end): the commands so far, the marker (found before the separator is
    // printed), the bracket.
    EXPECT_EQ(show({255, 251, 1, 255, 250, 24, 1, 2, 255, 240}, "-n", 8), " [telnet WILL ECHO[|telnet]]");
    EXPECT_EQ(show({255, 251, 1, 255, 250, 24, 1, 255, 240}, "-n", 8), " [telnet WILL ECHO[|telnet]]");
}

TEST(Telnet, HexLayoutWithXAndVvv)
{
    // Each command on its own line: its bytes with their offset, padding to
    // the width of eight bytes, a tab, the decoded text.
    std::string out = show({255, 251, 1, 255, 250, 24, 0, 'v', 't', '1', '0', '0', 255, 240}, "-n -vvv -X");
    size_t at = out.find("\nTelnet:");
    ASSERT_NE(at, std::string::npos) << out;
    EXPECT_EQ(out.substr(at, out.find("\n\t0x0000") == std::string::npos ? std::string::npos
                                                                        : out.find("\n\t0x0000") - at),
              "\nTelnet:"
              "\n0x0000:  fffb 01" + std::string(15, ' ') + "\tWILL ECHO"
              "\n0x0003:  fffa 1800 7674 3130 30ff f0\n\t\t\t\tSB TERMINAL TYPE IS 0x76 0x74 0x31 0x30 0x30 SE"
              "\n");
    // Without -vvv the normal layout stays.
    EXPECT_EQ(show({255, 251, 1}, "-n -vv -X").substr(0, 19), " [telnet WILL ECHO]");
}

} // namespace
