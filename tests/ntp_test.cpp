// NTP printer: the one-line summary, the -v layout of the fixed message,
// reference identifiers by stratum, timestamp differences, the key id and
// digest trailer, and truncation at every field.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Stands for an uncut capture. It has to be tested before the header size is added, because 42 +
// ~0u would wrap round to 41.
const unsigned all = ~0u;

// Seconds count from 1900 and the fraction is in units of 1/2^32 second, so 0x80000000 is half a
// second.
struct timestamp {
    uint32_t seconds, fraction;
};

// The defaults make a plausible server reply, and a test changes just the fields it is about. The
// status byte packs leap indicator (2 bits), version (3) and mode (3): 0x24 is 00 100 100, leap 0,
// version 4, mode 4. Root delay and dispersion are 16.16 fixed point: 0x00010000 is 1 second and
// 0x0a3d is 2621/65536 = 0.039993.
struct ntp_fields {
    unsigned status = 0x24; // no leap warning, version 4, server
    unsigned stratum = 2;
    unsigned poll = 6;
    unsigned precision = 0xe9; // -23
    uint32_t root_delay = 0x00010000;
    uint32_t root_dispersion = 0x00000a3d;
    // Must stay four bytes long, since it is copied as it is and the timestamps follow it
    // directly.
    bytes reference_id = {192, 0, 2, 1};
    timestamp reference{3909091328u, 0x80000000u};
    timestamp originator{3909091330u, 0x12345678u};
    timestamp receive{3909091330u, 0x4189374bu};
    timestamp transmit{3909091330u, 0xc0000000u};
};

// Writes the fields in wire order: 4 single bytes, two 32-bit numbers, the 4-byte identifier and
// four 8-byte timestamps, 48 bytes in all. The trailer goes straight after them, so its size alone
// sets the rest of the message length.
bytes ntp(const ntp_fields &f, const bytes &trailer = {})
{
    bytes b;
    put8(b, f.status);
    put8(b, f.stratum);
    put8(b, f.poll);
    put8(b, f.precision);
    put32(b, f.root_delay);
    put32(b, f.root_dispersion);
    put_bytes(b, f.reference_id);
    for (const timestamp &t : {f.reference, f.originator, f.receive, f.transmit}) {
        put32(b, t.seconds);
        put32(b, t.fraction);
    }
    put_bytes(b, trailer);
    return b;
}

// The text after "10.0.0.1.40000 > 10.0.0.2.123: " of the message in a UDP
// datagram to port 123; caplen counts from the NTP message.
std::string show(const bytes &msg, const char *options, unsigned caplen = all)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, 123, msg));
    // 42 is the Ethernet (14), IPv4 (20) and UDP (8) headers in front of the message, so a caplen
    // of 0 keeps the headers and no NTP byte.
    std::string text = print_packet(DLT_EN10MB, f, options, caplen == all ? all : 42 + caplen);
    const std::string mark = "10.0.0.1.40000 > 10.0.0.2.123: ";
    size_t at = text.find(mark);
    // When the UDP line is missing, the whole text comes back behind a label, so a failed
    // comparison shows what was printed instead.
    return at == std::string::npos ? "<no UDP line> " + text : text.substr(at + mark.size());
}

// Dates are printed in local time: the tests run in UTC.
class Ntp : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char *tz = getenv("TZ");
        had_tz = tz != nullptr;
        // The value is copied now because the pointer from getenv may no longer be valid after the
        // setenv below.
        if (had_tz)
            saved_tz = tz;
        setenv("TZ", "UTC", 1);
        // Makes the C library take up the new TZ before a date is converted.
        tzset();
    }
    void TearDown() override
    {
        // An unset TZ and an empty one mean different things, so a variable that was absent is
        // removed again, not set to "".
        if (had_tz)
            setenv("TZ", saved_tz.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool had_tz = false;
    std::string saved_tz;
};

// Expected -v text for the default ntp_fields. The fractions are matched to the last printed
// digit, rounding included: 0x4189374b / 2^32 is 0.256000000 to nine places, yet the line reads
// .256000012. AuthenticationTrailer reuses everything after the first line's length.
const char *const server_text =
    "NTPv4, length 48\n"
    "\tServer, Leap indicator:  (0), Stratum 2 (secondary reference), poll 6 (64s), precision -23\n"
    "\tRoot Delay: 1.000000, Root dispersion: 0.039993, Reference-ID: 192.0.2.1\n"
    "\t  Reference Timestamp:  3909091328.500000000 (2023/11/16 02:42:08)\n"
    "\t  Originator Timestamp: 3909091330.071111112 (2023/11/16 02:42:10)\n"
    "\t  Receive Timestamp:    3909091330.256000012 (2023/11/16 02:42:10)\n"
    "\t  Transmit Timestamp:   3909091330.750000000 (2023/11/16 02:42:10)\n"
    "\t    Originator - Receive Timestamp:  +0.184888884\n"
    "\t    Originator - Transmit Timestamp: +0.678888916";

} // namespace

TEST_F(Ntp, Summary)
{
    struct row {
        unsigned status;
        const char *text;
    };
    // The low three bits choose the mode name and the next three the version: 0x19 is 00 011 001,
    // version 3 and mode 1, symmetric active. Modes 6 and 7 share the name Reserved, and mode 0 is
    // unspecified.
    const row rows[] = {
        {0x24, "NTPv4, Server, length 48"},
        {0x23, "NTPv4, Client, length 48"},
        {0x19, "NTPv3, symmetric active, length 48"},
        {0x0a, "NTPv1, symmetric passive, length 48"},
        {0x15, "NTPv2, Broadcast, length 48"},
        {0x26, "NTPv4, Reserved, length 48"},
        {0x27, "NTPv4, Reserved, length 48"},
        {0x20, "NTPv4, unspecified, length 48"},
    };
    for (const row &r : rows) {
        ntp_fields f;
        f.status = r.status;
        EXPECT_EQ(show(ntp(f), "-n"), r.text) << r.status;
    }
}

TEST_F(Ntp, VerboseServerReply)
{
    EXPECT_EQ(show(ntp({}), "-v -n"), server_text);
}

TEST_F(Ntp, ClientRequestAndTimestampDifferences)
{
    // A client's request: the originator timestamp is zero, so both
    // differences print the later timestamp itself; a zero transmit
    // timestamp has no date.
    ntp_fields f;
    // 0xe3 is 11 100 011. The expected text gives the leap indicator as 192, that is the two top
    // bits left in place (0xc0), not shifted down to 3.
    f.status = 0xe3; // clock unsynchronized, version 4, client
    f.stratum = 0;
    f.reference_id = {0, 0, 0, 0};
    f.reference = {0, 0};
    f.originator = {0, 0};
    f.receive = {3909091328u, 0x80000000u};
    f.transmit = {0, 0};
    EXPECT_EQ(show(ntp(f), "-v -n"),
              "NTPv4, length 48\n"
              "\tClient, Leap indicator: clock unsynchronized (192), Stratum 0 (unspecified), poll 6 (64s), "
              "precision -23\n"
              "\tRoot Delay: 1.000000, Root dispersion: 0.039993, Reference-ID: (unspec)\n"
              "\t  Reference Timestamp:  0.000000000\n"
              "\t  Originator Timestamp: 0.000000000\n"
              "\t  Receive Timestamp:    3909091328.500000000 (2023/11/16 02:42:08)\n"
              "\t  Transmit Timestamp:   0.000000000\n"
              "\t    Originator - Receive Timestamp:  3909091328.500000000 (2023/11/16 02:42:08)\n"
              "\t    Originator - Transmit Timestamp: 0.000000000");

    // Differences across second boundaries, backwards, and equal times.
    struct row {
        timestamp originator, later;
        const char *delta;
    };
    // Every originator here is non-zero, so a signed difference is printed and not the later
    // timestamp itself. The first row is 1002.25 - 1000.5 = +1.75, which borrows from the seconds,
    // and the second is its mirror image. Equal times print with a minus sign, and the last row
    // has a seconds difference of 2^31, too big for a positive signed 32-bit number.
    const row rows[] = {
        {{1000, 0x80000000u}, {1002, 0x40000000u}, "+1.750000000"},
        {{1002, 0x40000000u}, {1000, 0x80000000u}, "-1.750000000"},
        {{1000, 0x40000000u}, {1000, 0x80000000u}, "+0.250000000"},
        {{1000, 0x80000000u}, {1000, 0x40000000u}, "-0.250000000"},
        {{1000, 0x40000000u}, {1000, 0x40000000u}, "-0.000000000"},
        {{1000, 0x40000000u}, {1003, 0x80000000u}, "+3.250000000"},
        {{0x80000000u, 0}, {0, 0}, "-2147483648.000000000"},
    };
    for (const row &r : rows) {
        ntp_fields g;
        g.originator = r.originator;
        g.receive = r.later;
        std::string text = show(ntp(g), "-v -n");
        const std::string mark = "Originator - Receive Timestamp:  ";
        size_t at = text.find(mark);
        // Stops the test here if the line is missing, because the offsets computed next would be
        // meaningless.
        ASSERT_NE(at, std::string::npos);
        // Takes the rest of the line after the mark. A newline is sure to follow in a full
        // message, since the Originator - Transmit line comes next.
        EXPECT_EQ(text.substr(at + mark.size(), text.find('\n', at) - at - mark.size()), r.delta)
            << r.originator.seconds << " " << r.later.seconds;
    }
}

TEST_F(Ntp, StratumAndReferenceIdentifier)
{
    struct row {
        unsigned stratum;
        bytes reference_id;
        const char *text; // from ", Stratum " to the end of the Reference-ID
    };
    const row rows[] = {
        {1, {'G', 'P', 'S', 0}, "1 (primary reference), poll 6 (64s), precision -23\n"
                                "\tRoot Delay: 1.000000, Root dispersion: 0.039993, Reference-ID: GPS^@"},
        {15, {10, 1, 2, 3}, "15 (secondary reference), poll 6 (64s), precision -23\n"
                            "\tRoot Delay: 1.000000, Root dispersion: 0.039993, Reference-ID: 10.1.2.3"},
        {16, {0, 0, 0, 0}, "16 (reserved), poll 6 (64s), precision -23\n"
                           "\tRoot Delay: 1.000000, Root dispersion: 0.039993, Reference-ID: 0.0.0.0"},
    };
    for (const row &r : rows) {
        ntp_fields f;
        f.stratum = r.stratum;
        f.reference_id = r.reference_id;
        std::string text = show(ntp(f), "-v -n");
        size_t at = text.find(", Stratum ");
        ASSERT_NE(at, std::string::npos);
        // 10 is the length of ", Stratum ". The end mark has a newline, a tab and two spaces, so
        // it finds the Reference Timestamp line and not the Reference-ID earlier in the text.
        EXPECT_EQ(text.substr(at + 10, text.find("\n\t  Reference", at) - at - 10), r.text) << r.stratum;
    }
    // The information query and reply strata end the printing after the
    // address.
    for (unsigned stratum : {62u, 63u}) {
        ntp_fields f;
        f.stratum = stratum;
        EXPECT_EQ(show(ntp(f), "-v -n"),
                  "NTPv4, length 48\n\tServer, Leap indicator:  (0), Stratum " + std::to_string(stratum) +
                      " (reserved), poll 6 (64s), precision -23\n"
                      "\tRoot Delay: 1.000000, Root dispersion: 0.039993, Reference-ID: 192.0.2.1 " +
                      (stratum == 62 ? "INFO_QUERY" : "INFO_REPLY"));
    }
}

TEST_F(Ntp, HeaderNumbers)
{
    struct row {
        unsigned status, poll, precision;
        uint32_t root_delay;
        const char *text; // the first two lines after "NTPv4, length 48\n\t"
    };
    // Edge values of the numeric fields. Poll is a power of two: 31 gives 2147483648s, while 40 no
    // longer fits 32 bits and is expected as 0s. Precision is a signed byte, so 0x7f is 127 and
    // 0x80 is -128. The fixed-point fraction is cut off, not rounded: 0xffff/65536 is 0.9999847
    // and prints as 0.999984.
    const row rows[] = {
        {0x64, 40, 0x7f, 0x0000ffff,
         "Server, Leap indicator: +1s (64), Stratum 2 (secondary reference), poll 40 (0s), precision 127\n"
         "\tRoot Delay: 0.999984, Root dispersion: 0.039993"},
        {0xa4, 31, 0x80, 0xffff8000,
         "Server, Leap indicator: -1s (128), Stratum 2 (secondary reference), poll 31 (2147483648s), "
         "precision -128\n\tRoot Delay: 65535.500000, Root dispersion: 0.039993"},
        {0x24, 0, 0, 0x00000001,
         "Server, Leap indicator:  (0), Stratum 2 (secondary reference), poll 0 (1s), precision 0\n"
         "\tRoot Delay: 0.000015, Root dispersion: 0.039993"},
    };
    for (const row &r : rows) {
        ntp_fields f;
        f.status = r.status;
        f.poll = r.poll;
        f.precision = r.precision;
        f.root_delay = r.root_delay;
        std::string text = show(ntp(f), "-v -n");
        const std::string head = "NTPv4, length 48\n\t";
        // The next line skips this head by its size, so a different head has to end the test
        // first.
        ASSERT_EQ(text.substr(0, head.size()), head);
        EXPECT_EQ(text.substr(head.size(), text.find(", Reference-ID") - head.size()), r.text) << r.poll;
    }
}

TEST_F(Ntp, AuthenticationTrailer)
{
    // The trailer is recognised by its size: 4 bytes are a key id alone (0x3039 is 12345), and 20
    // are a key id with a 16-byte digest. The message lengths are then 52 and 68.
    bytes key = {0, 0, 0x30, 0x39};
    bytes digest = from_hex("00112233 44556677 8899aabb ccddeeff");
    bytes key_and_digest = key;
    put_bytes(key_and_digest, digest);
    // Drops the first line's text, whose length changes with the trailer, and keeps the rest from
    // its newline on.
    const std::string body = std::string(server_text).substr(std::string("NTPv4, length 48").size());
    EXPECT_EQ(show(ntp({}, key), "-v -n"), "NTPv4, length 52" + body + "\n\tKey id: 12345");
    EXPECT_EQ(show(ntp({}, key_and_digest), "-v -n"),
              "NTPv4, length 68" + body + "\n\tKey id: 12345\n\tAuthentication: 00112233445566778899aabbccddeeff");
    // Other lengths have no trailer, whatever follows the fixed part.
    EXPECT_EQ(show(ntp({}, bytes(12, 0xaa)), "-v -n"), "NTPv4, length 60" + body);
    EXPECT_EQ(show(ntp({}, key_and_digest), "-n"), "NTPv4, Server, length 68");
}

TEST_F(Ntp, Truncation)
{
    bytes key_and_digest = {0, 0, 0x30, 0x39};
    put_bytes(key_and_digest, bytes(16, 0x11));
    const bytes msg = ntp({}, key_and_digest);
    const std::string full = show(msg, "-v -n");
    // One captured byte is enough for the summary, which needs just the status byte; the length is
    // still 68 because it does not depend on the capture.
    EXPECT_EQ(show(msg, "-n", 1), "NTPv4, Server, length 68");
    EXPECT_EQ(show(msg, "-v -n", 0), " [|ntp]");
    // Each cut ends the text at the field it falls in.
    struct row {
        unsigned caplen;
        const char *before; // the text ends just before this
    };
    // From 7 on, each capture length is one byte short of the end of a field: root delay takes
    // bytes 4 to 7 and needs 8, the key id takes 48 to 51 and needs 52. The first three rows end
    // right before a one-byte field.
    const row rows[] = {
        {1, ", Stratum"},
        {2, ", poll"},
        {3, ", precision"},
        {7, "\n\tRoot Delay"},
        {11, ", Root dispersion"},
        {15, ", Reference-ID"},
        {23, "\n\t  Reference Timestamp"},
        {31, "\n\t  Originator Timestamp"},
        {39, "\n\t  Receive Timestamp"},
        {47, "\n\t  Transmit Timestamp"},
        {51, "\n\tKey id"},
        {67, "\n\tAuthentication"},
    };
    for (const row &r : rows) {
        // The expected text is a prefix of the uncut output, so a change of layout does not need
        // new strings here unless it alters the marks.
        size_t at = full.find(r.before);
        ASSERT_NE(at, std::string::npos) << r.before;
        EXPECT_EQ(show(msg, "-v -n", r.caplen), full.substr(0, at) + " [|ntp]") << r.caplen;
    }
}

// Every capture length of messages with each reference identifier form
// and trailer: the checked build aborts on any read past the captured bytes.
TEST_F(Ntp, CheckedSweepEveryCaptureLength)
{
    CHECKED_SWEEP();
    bytes key_and_digest = {0, 0, 0x30, 0x39};
    put_bytes(key_and_digest, bytes(16, 0x11));
    std::vector<bytes> msgs;
    // One stratum for each way the identifier is handled: unspecified, characters, address, and
    // the query that stops after the address.
    for (unsigned stratum : {0u, 1u, 2u, 62u}) {
        ntp_fields f;
        f.stratum = stratum;
        msgs.push_back(ntp(f, key_and_digest));
        // The first 4 bytes of the trailer are the key id alone, which gives a 52-byte message
        // beside the 68-byte one.
        msgs.push_back(ntp(f, bytes(key_and_digest.begin(), key_and_digest.begin() + 4)));
    }
    // The cut runs up to and including the full size, so the uncut message is covered as well. The
    // check asks just for some text, because the exact wording at a cut is tested in Truncation.
    for (const bytes &m : msgs)
        for (unsigned cut = 0; cut <= m.size(); ++cut)
            for (const char *options : {"-n", "-v -n"})
                EXPECT_FALSE(show(m, options, cut).empty());
}
