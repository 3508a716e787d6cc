// Kerberos printer: version 4 message summaries in both byte orders, the
// escaping of strings, version 5 and older versions, truncation.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const unsigned all = ~0u;

bytes msg(std::initializer_list<uint8_t> head, const std::string &rest = "")
{
    bytes b(head);
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

// The text after the endpoints of a datagram to port 88; caplen counts from
// the payload.
std::string show(const bytes &payload, unsigned caplen = all)
{
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, 88, payload));
    std::string out = print_packet(DLT_EN10MB, f, "-n", caplen == all ? all : 42 + caplen);
    std::string mark = "10.0.0.1.40000 > 10.0.0.2.88: ";
    size_t at = out.find(mark);
    return at == std::string::npos ? "<no UDP line> " + out : out.substr(at + mark.size());
}

using namespace std::string_literals;

TEST(Kerberos, Version4Messages)
{
    const struct {
        bytes payload;
        const char *expected;
    } rows[] = {
        // KDC request from a little-endian sender: principal, time stamp,
        // lifetime 96 (480 minutes), service.
        {msg({4, 3}, "alice\0\0EXAMPLE.ORG\0"s + "\x01\x02\x03\x04" + "\x60" + "krbtgt\0EXAMPLE.ORG\0"s),
         " v4 le KDC_REQUEST: alice.@EXAMPLE.ORG 480min krbtgt.EXAMPLE.ORG"},
        // KDC reply: the 16-bit value 10 bytes after the principal, in the
        // sender's byte order.
        {msg({4, 4}, "bob\0admin\0R\0"s + "0123456789" + "\x01\x02"), " v4 be KDC_REPLY: bob.admin@R (258)"},
        {msg({4, 5}, "bob\0admin\0R\0"s + "0123456789" + "\x01\x02"), " v4 le KDC_REPLY: bob.admin@R (513)"},
        // Application request: key version, realm, ticket and request lengths.
        {msg({4, 6, 3}, "R.ORG\0"s + "\x28\x10"), " v4 be APPL_REQUEST: v3 R.ORG (40) (16)"},
        // Error reply: the 32-bit code 4 bytes after the principal (after
        // the time stamp), the text 8 after, from both byte orders.
        {from_hex("040a616c6963650000415448454e412e4d49542e454455003b9aca0000000008"
                  "5072696e636970616c20756e6b6e6f776e20286b65726265726f732900"),
         " v4 be ERR_REPLY: alice.@ATHENA.MIT.EDU PRINCIPAL_UNKNOWN Principal unknown (kerberos)"},
        {from_hex("040b616c6963650000415448454e412e4d49542e4544550000ca9a3b08000000"
                  "5072696e636970616c20756e6b6e6f776e20286b65726265726f732900"),
         " v4 le ERR_REPLY: alice.@ATHENA.MIT.EDU PRINCIPAL_UNKNOWN Principal unknown (kerberos)"},
        // A big-endian code whose low 16 bits are zero is no OK.
        {msg({4, 10}, "u\0\0R\0"s + "tttt" + "\0\x01\0\0"s + "?\0"s), " v4 be ERR_REPLY: u.@R #65536 ?"},
        {msg({4, 11}, "u\0\0R\0"s + "tttt" + "\x63\0\0\0"s + "?\0"s), " v4 le ERR_REPLY: u.@R #99 ?"},
        // Types without a decoder, and unknown types.
        {msg({4, 8}, "x"), " v4 be APPL_REQUEST_MUTUAL: (unknown)"},
        {msg({4, 126}), " v4 be DIE: (unknown)"},
        {msg({4, 40}), " v4 be #40: (unknown)"},
        // Strings are escaped: top bit as M-, control characters as ^.
        {msg({4, 6, 1}, "\x81\x09\x7f" "a\0"s + "\x01\x02"), " v4 be APPL_REQUEST: v1 M-^A^I^?a (1) (2)"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(show(r.payload), r.expected) << testing::PrintToString(r.payload);
}

TEST(Kerberos, OtherVersions)
{
    EXPECT_EQ(show(from_hex("6a 81 a0 30")), " v5");
    EXPECT_EQ(show(from_hex("6b 81 a0 30")), " v5");
    EXPECT_EQ(show(from_hex("02 00")), " v2");
    EXPECT_EQ(show(from_hex("00 00")), "");
    EXPECT_EQ(show(from_hex("05 00")), "");
}

TEST(Kerberos, Truncation)
{
    bytes req = msg({4, 3}, "alice\0\0EXAMPLE.ORG\0"s + "\x01\x02\x03\x04" + "\x60" + "krbtgt\0EXAMPLE.ORG\0"s);
    // The realm runs to the end of the capture.
    EXPECT_EQ(show(req, 2 + 6 + 1 + 5), " v4 le KDC_REQUEST: alice.@EXAMP [|kerberos]");
    // The lifetime byte is missing.
    EXPECT_EQ(show(req, 2 + 6 + 1 + 12 + 4), " v4 le KDC_REQUEST: alice.@EXAMPLE.ORG [|kerberos]");
    // The service instance is cut.
    EXPECT_EQ(show(req, unsigned(req.size() - 1)),
              " v4 le KDC_REQUEST: alice.@EXAMPLE.ORG 480min krbtgt.EXAMPLE.ORG [|kerberos]");
    EXPECT_EQ(show(msg({4, 4}, "bob\0admin\0R\0"s + "0123456789" + "\x01\x02"), 2 + 12 + 11),
              " v4 be KDC_REPLY: bob.admin@R [|kerberos]");
    EXPECT_EQ(show(msg({4, 6, 3}, "R.ORG\0"s + "\x28\x10"), 2 + 1 + 6 + 1), " v4 be APPL_REQUEST: v3 R.ORG (40) [|kerberos]");
    EXPECT_EQ(show(msg({4, 10}, "u\0\0R\0"s + "tttt" + "\0\0\0\x08"s), 2 + 5 + 7), " v4 be ERR_REPLY: u.@R [|kerberos]");
    EXPECT_EQ(show(from_hex("04 02"), 1), " v4 [|kerberos]");
    EXPECT_EQ(show(from_hex("04 02"), 0), " [|kerberos]");
    // Every cut of every message stays inside the capture.
    for (uint8_t type = 2; type <= 12; type += 2) {
        bytes m = msg({4, type}, "a\0b\0c\0"s + "123456789012" + "d\0e\0"s);
        for (unsigned cut = 0; cut <= m.size(); ++cut)
            show(m, cut);
    }
}

} // namespace
