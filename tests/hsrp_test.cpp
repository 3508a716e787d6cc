// HSRP printer on UDP port 1985: op codes, states, the reserved byte, the
// verbose times and authentication text, other versions and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Prints 20-byte HSRP messages inside UDP, IPv4 and Ethernet and compares the text that follows
// the UDP endpoints. hsrp builds a message, show frames and prints it, and run_cases passes show
// to the harness's table runner. The value all asks for a full capture.
const unsigned all = ~0u;

bytes hsrp(unsigned op, unsigned state, unsigned group = 1, unsigned reserved = 0, unsigned version = 0)
{
    // The bytes in order: version, op code, state, hello time 3, hold time 10, priority 120,
    // group, reserved, 8 bytes of text, address 10.0.0.254.
    bytes b = {uint8_t(version), uint8_t(op), uint8_t(state), 3, 10, 120, uint8_t(group), uint8_t(reserved),
               'c', 'i', 's', 'c', 'o', 0, 0, 0, 10, 0, 0, 254};
    return b;
}

// The text after the UDP endpoints (and the checksum verdict at -v);
// caplen counts from the HSRP message.
std::string show(const bytes &msg, const char *options, unsigned caplen = all)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {224, 0, 0, 2}, udp(1985, 1985, msg));
    // 42 is 14 bytes of Ethernet, 20 of IPv4 and 8 of UDP. Adding it to all would wrap to 41, so
    // all passes unchanged.
    std::string text = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 42 + caplen);
    const std::string mark = "224.0.0.2.1985: ";
    size_t at = text.find(mark);
    if (at == std::string::npos)
        return "<no UDP line> " + text;
    std::string rest = text.substr(at + mark.size());
    const std::string sum = "[udp sum ok] ";
    return rest.compare(0, sum.size(), sum) == 0 ? rest.substr(sum.size()) : rest;
}

void run_cases(const std::vector<message_case> &cases)
{
    run_message_cases(cases, show);
}

} // namespace

TEST(Hsrp, Messages)
{
    run_cases({
        {"hello from the active router", hsrp(0, 16), "-n", all, "HSRPv0-hello 20: state=active group=1 addr=10.0.0.254"},
        {"-v adds times, priority and text", hsrp(0, 16), "-v -n", all,
         "HSRPv0-hello 20: state=active group=1 addr=10.0.0.254 hellotime=3s holdtime=10s priority=120 "
         "auth=\"cisco^@^@^@\""},
        {"coup from standby", hsrp(1, 8, 7), "-n", all, "HSRPv0-coup 20: state=standby group=7 addr=10.0.0.254"},
        {"resign while speaking", hsrp(2, 4), "-n", all, "HSRPv0-resign 20: state=speak group=1 addr=10.0.0.254"},
        {"unknown op code and state", hsrp(5, 3), "-n", all,
         "HSRPv0-unknown (5) 20: state=Unknown (3) group=1 addr=10.0.0.254"},
        {"reserved byte set", hsrp(0, 0, 1, 9), "-n", all,
         "HSRPv0-hello 20: state=initial group=1 [reserved=9!] addr=10.0.0.254"},
        {"other version prints only itself", hsrp(0, 16, 1, 0, 1), "-v -n", all, "HSRPv1"},
    });
}

TEST(Hsrp, Truncation)
{
    // A capture of n bytes ends just before the byte at offset n: 6 loses the group, 7 the
    // reserved byte. The address fills bytes 16 to 19, so 19 cuts its last byte, and the times at
    // -v never print.
    run_cases({
        {"nothing captured", hsrp(0, 16), "-n", 0, "[|hsrp]"},
        {"op code missing", hsrp(0, 16), "-n", 1, "HSRPv0[|hsrp]"},
        {"state missing", hsrp(0, 16), "-n", 2, "HSRPv0-hello 20: [|hsrp]"},
        {"group missing", hsrp(0, 16), "-n", 6, "HSRPv0-hello 20: state=active [|hsrp]"},
        {"reserved byte missing", hsrp(0, 16), "-n", 7, "HSRPv0-hello 20: state=active group=1 [|hsrp]"},
        {"address cut", hsrp(0, 16), "-v -n", 19, "HSRPv0-hello 20: state=active group=1 [|hsrp]"},
    });
}
