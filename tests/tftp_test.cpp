// TFTP and timed printers: every TFTP message form, the option strings of
// requests and acknowledgements, error codes with and without names, TSP
// types with time values and hop counts, and truncation inside each field.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const unsigned all = ~0u;

bytes msg(std::initializer_list<uint8_t> head, const std::string &strings = "")
{
    bytes b(head);
    b.insert(b.end(), strings.begin(), strings.end());
    return b;
}

// The text after the UDP endpoints of a datagram to the given port; caplen
// counts from the UDP payload.
std::string show(unsigned port, const bytes &payload, const char *options, unsigned caplen = all)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, port, payload));
    std::string out = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 42 + caplen);
    std::string mark = "10.0.0.1.40000 > 10.0.0.2." + std::to_string(port) + ": ";
    size_t at = out.find(mark);
    return at == std::string::npos ? "<no UDP line> " + out : out.substr(at + mark.size());
}

struct tftp_case {
    bytes payload;
    unsigned caplen;
    std::string expected;
};

TEST(Tftp, Messages)
{
    using namespace std::string_literals;
    const tftp_case cases[] = {
        {msg({0, 1}, "a\0octet\0"s), all, " 10 RRQ \"a\" octet"},
        {msg({0, 2}, "up.bin\0netascii\0blksize\0001428\0"s), all, " 31 WRQ \"up.bin\" netascii blksize 1428"},
        {msg({0, 6}, "blksize\0001428\0"s), all, " 15 OACK blksize 1428"},
        // Empty strings between the options are skipped.
        {msg({0, 1}, "f\0\0octet\0"s), all, " 11 RRQ \"f\" octet"},
        {msg({0, 3, 0, 7}, "data"), all, " 8 DATA block 7"},
        {msg({0, 4, 0xff, 0xff}), all, " 4 ACK block 65535"},
        {msg({0, 5, 0, 1}, "File not found\0"s), all, " 19 ERROR ENOTFOUND \"File not found\""},
        {msg({0, 5, 0, 9}, "odd\0"s), all, " 8 ERROR tftp-err-#9 \" \"odd\""},
        {msg({0, 7, 1, 2}), all, " 4 tftp-#7"},
        {msg({0, 0}), all, " 2 tftp-#0"},
    };
    for (const tftp_case &c : cases)
        EXPECT_EQ(show(69, c.payload, "-n"), c.expected) << c.expected;
    // -T tftp on another port.
    EXPECT_EQ(show(4000, msg({0, 4, 0, 1}), "-n -T tftp"), " 4 ACK block 1");
}

TEST(Tftp, Truncation)
{
    using namespace std::string_literals;
    const tftp_case cases[] = {
        {msg({0, 3, 0, 1}, "xx"), 2, " 6 DATA [|tftp]"},
        {msg({0, 4, 0, 1}), 3, " 4 ACK [|tftp]"},
        {msg({0, 3}), 1, " 2 [|tftp]"},
        // The file name has no NUL in the captured bytes.
        {msg({0, 1}, "abc\0octet\0"s), 4, " 12 RRQ \"ab\" [|tftp]"},
        // A later string runs into the end of the captured data.
        {msg({0, 1}, "abc\0octet\0"s), 8, " 12 RRQ \"abc\" oc [|tftp]"},
        {msg({0, 6}, "tsize"), all, " 7 OACK tsize [|tftp]"},
        {msg({0, 5, 0, 2}, "denied\0"s), 3, " 11 ERROR [|tftp]"},
        {msg({0, 5, 0, 2}, "denied\0"s), 7, " 11 ERROR EACCESS \"den\" [|tftp]"},
        {msg({0, 5, 0, 2}), all, " 4 ERROR EACCESS \"\" [|tftp]"},
    };
    for (const tftp_case &c : cases)
        EXPECT_EQ(show(69, c.payload, "-n", c.caplen), c.expected) << c.expected;
}

// A TSP message: type, version, sequence (stored little-endian by the
// sender), time or hop count, and the 256-byte name field.
bytes tsp(unsigned type, unsigned seq, const bytes &value, const std::string &name)
{
    bytes b = {uint8_t(type), 1, uint8_t(seq), uint8_t(seq >> 8)};
    put_bytes(b, value);
    b.resize(12, 0);
    b.insert(b.end(), name.begin(), name.end());
    b.resize(12 + 256, 0);
    return b;
}

bytes timeval(int32_t sec, int32_t usec)
{
    bytes b;
    put32(b, uint32_t(sec));
    put32(b, uint32_t(usec));
    return b;
}

TEST(Timed, Messages)
{
    const tftp_case cases[] = {
        {tsp(3, 0x0102, {}, "alpha"), all, "TSP_MASTERREQ vers 1 seq 258 name alpha"},
        {tsp(0, 1, {}, ""), all, "TSP_ANY vers 1 seq 1 name "},
        {tsp(5, 7, timeval(1700000000, 42), "m"), all, "TSP_SETTIME vers 1 seq 7 time 1700000000.000042 name m"},
        {tsp(1, 7, timeval(-1, 250000), "m"), all, "TSP_ADJTIME vers 1 seq 7 time -0.750000 name m"},
        {tsp(1, 7, timeval(-3, 250000), "m"), all, "TSP_ADJTIME vers 1 seq 7 time -2.750000 name m"},
        {tsp(22, 7, timeval(-5, 0), "m"), all, "TSP_SETDATE vers 1 seq 7 time -5.000000 name m"},
        // A negative microseconds value ends the message.
        {tsp(23, 7, timeval(5, -1), "m"), all, "TSP_SETDATEREQ vers 1 seq 7"},
        {tsp(24, 7, {5}, "m"), all, "TSP_LOOP vers 1 seq 7 hopcnt 5 name m"},
        {tsp(24, 7, {0x80}, "m"), all, "TSP_LOOP vers 1 seq 7 hopcnt 4294967168 name m"},
        {tsp(30, 7, {}, "m"), all, "(tsp_type 0x1e) vers 1 seq 7 name m"},
    };
    for (const tftp_case &c : cases)
        EXPECT_EQ(show(525, c.payload, "-n"), c.expected) << c.expected;
}

TEST(Timed, Truncation)
{
    const tftp_case cases[] = {
        {tsp(5, 7, timeval(10, 5), "m"), 100, "TSP_SETTIME vers 1 seq 7 time 10.000005 [|timed]"},
        {tsp(5, 7, timeval(10, 5), "m"), 11, "TSP_SETTIME vers 1 seq 7 [|timed]"},
        {tsp(24, 7, {1}, "m"), 4, "TSP_LOOP vers 1 seq 7 [|timed]"},
        {tsp(2, 7, {}, "m"), 3, "TSP_ACK vers 1 [|timed]"},
        {tsp(2, 7, {}, "m"), 1, "TSP_ACK [|timed]"},
        // A name filling its whole field without a NUL.
        {tsp(2, 7, {}, std::string(256, 'h')), all, "TSP_ACK vers 1 seq 7 name " + std::string(256, 'h') + " [|timed]"},
    };
    for (const tftp_case &c : cases)
        EXPECT_EQ(show(525, c.payload, "-n", c.caplen), c.expected) << c.expected;
}

} // namespace
