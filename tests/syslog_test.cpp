// Syslog printer: priority parsing, facility and severity names, the
// escaped message text at -v, the hex dump at -vv, and truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const unsigned all = ~0u;

bytes text(const char *s)
{
    return bytes(s, s + std::strlen(s));
}

// The text after the UDP endpoints of a datagram to port 514; caplen counts
// from the syslog message.
std::string show(const bytes &msg, const char *options, unsigned caplen = all)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, 514, msg));
    std::string out = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 42 + caplen);
    const std::string mark = "10.0.0.1.40000 > 10.0.0.2.514: ";
    size_t at = out.find(mark);
    return at == std::string::npos ? "<no UDP line> " + out : out.substr(at + mark.size());
}

struct syslog_case {
    const char *message;
    const char *options;
    unsigned caplen;
    const char *expected;
};

TEST(Syslog, PriorityAndText)
{
    const syslog_case cases[] = {
        {"<13>hello", "-n", all, "SYSLOG user.notice, length: 9"},
        {"<0>x", "-n", all, "SYSLOG kernel.emergency, length: 4"},
        {"<191>x", "-n", all, "SYSLOG local7.debug, length: 6"},
        // Facility 24 and above have no name.
        {"<192>x", "-n", all, "SYSLOG unknown (24).emergency, length: 6"},
        {"<999>x", "-n", all, "SYSLOG unknown (124).debug, length: 6"},
        {"<13>a\nb", "-n -v", all,
         "SYSLOG, length: 7\n\tFacility user (1), Severity notice (5)\n\tMsg: a\\0x0ab"},
        {"<86>su: ok", "-n -v", all,
         "SYSLOG, length: 10\n\tFacility authpriv (10), Severity info (6)\n\tMsg: su: ok"},
        // An empty text after the priority.
        {"<34>", "-n -v", all, "SYSLOG, length: 4\n\tFacility auth (4), Severity critical (2)\n\tMsg: "},
        {"<13>abcdefgh", "-n -vv -K", all,
         "SYSLOG, length: 12\n\tFacility user (1), Severity notice (5)\n\tMsg: abcdefgh"
         "\n\t0x0000:  3c31 333e 6162 6364 6566 6768"},
    };
    for (const syslog_case &c : cases)
        EXPECT_EQ(show(text(c.message), c.options, c.caplen), c.expected) << c.message << " " << c.options;
}

TEST(Syslog, RefusedAndTruncated)
{
    const syslog_case cases[] = {
        {"13>x", "-n", all, "[|syslog]"},
        {"", "-n", all, "[|syslog]"},
        {"<1000>x", "-n", all, "[|syslog]"},
        {"<13x", "-n", all, "[|syslog]"},
        {"<>x", "-n", all, "SYSLOG kernel.emergency, length: 3"},
        // The priority runs into the end of the captured data.
        {"<13>x", "-n", 3, "[|syslog]"},
        {"<13>x", "-n", 1, "[|syslog]"},
        // The text is cut short at -v.
        {"<13>abcdef", "-n -v", 6,
         "SYSLOG, length: 10\n\tFacility user (1), Severity notice (5)\n\tMsg: ab[|syslog]"},
    };
    for (const syslog_case &c : cases)
        EXPECT_EQ(show(text(c.message), c.options, c.caplen), c.expected) << c.message << " caplen " << c.caplen;
}

} // namespace
