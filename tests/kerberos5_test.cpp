// Kerberos 5 on MIT krb5kdc and kinit traffic: verbosity 0 as before (an
// AS-REQ or AS-REP marked " v5", the other messages unmarked, nothing on
// TCP), and from -v the message, principals, realm, encryption types and
// error code, over UDP and TCP; cuts of every length.
#include "tests/builders.h"
#include "tests/harness.h"
#include "tests/kerberos5_captures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char *const etypes =
    "\n\t  etypes aes256-cts-hmac-sha1-96 (18), aes128-cts-hmac-sha1-96 (17), aes256-cts-hmac-sha384-192 (20), "
    "aes128-cts-hmac-sha256-128 (19), des3-cbc-sha1 (16), rc4-hmac (23), camellia128-cts-cmac (25), "
    "camellia256-cts-cmac (26)";

TEST(Kerberos5, RealExchange)
{
    // The text after the UDP endpoints ("...: ") or the TCP length.
    run_cases(
        {
            {"AS-REQ", from_hex(krb5_as_req), "-n", " v5"},
            {"AS-REQ at -v", from_hex(krb5_as_req), "-n -v",
             std::string(" v5 AS-REQ, client kadmin/admin@EXAMPLE.TEST, server krbtgt/EXAMPLE.TEST@EXAMPLE.TEST"
                         "\n\t  padata PA-AS-FRESHNESS (150), length 0"
                         "\n\t  padata PA-REQ-ENC-PA-REP (149), length 0"
                         "\n\t  kdc-options 0x00000010 [renewable-ok]"
                         "\n\t  till 20270102141806Z"
                         "\n\t  nonce 2106730345") +
                 etypes},
        },
        "88: ");
    run_cases(
        {
            {"AS-REP", from_hex(krb5_as_rep), "-n", " v5"},
            {"AS-REP at -v: the ticket's server and both encrypted parts", from_hex(krb5_as_rep), "-n -v",
             " v5 AS-REP, client kadmin/admin@EXAMPLE.TEST, server krbtgt/EXAMPLE.TEST@EXAMPLE.TEST"
             "\n\t  padata PA-ETYPE-INFO2 (19), length 36"
             "\n\t  ticket etype aes256-cts-hmac-sha1-96 (18), kvno 1, length 351"
             "\n\t  enc-part etype aes256-cts-hmac-sha1-96 (18), length 266"},
        },
        "49126: ");
    run_cases(
        {
            {"KRB-ERROR is not marked at verbosity 0", from_hex(krb5_error), "-n", ""},
            {"KRB-ERROR at -v: the error by name", from_hex(krb5_error), "-n -v",
             " v5 KRB-ERROR KDC_ERR_C_PRINCIPAL_UNKNOWN (6), client nobody@EXAMPLE.TEST, "
             "server krbtgt/EXAMPLE.TEST@EXAMPLE.TEST"
             "\n\t  stime 20270101141806Z"
             "\n\t  e-text CLIENT_NOT_FOUND"},
        },
        "36150: ");
    run_cases(
        {
            {"TCP at verbosity 0: the length only", from_hex(krb5_tcp_as_req), "-n", "190"},
            {"TCP at -v: after the record mark", from_hex(krb5_tcp_as_req), "-n -v",
             std::string("190: v5 AS-REQ, client nobody@EXAMPLE.TEST, server krbtgt/EXAMPLE.TEST@EXAMPLE.TEST"
                         "\n\t  padata PA-AS-FRESHNESS (150), length 0"
                         "\n\t  padata PA-REQ-ENC-PA-REP (149), length 0"
                         "\n\t  kdc-options 0x00000010 [renewable-ok]"
                         "\n\t  till 20270102141806Z"
                         "\n\t  nonce 1228365791") +
                 etypes},
            {"TCP KRB-ERROR at -v", from_hex(krb5_tcp_error), "-n -v",
             "159: v5 KRB-ERROR KDC_ERR_C_PRINCIPAL_UNKNOWN (6), client nobody@EXAMPLE.TEST, "
             "server krbtgt/EXAMPLE.TEST@EXAMPLE.TEST"
             "\n\t  stime 20270101141806Z"
             "\n\t  e-text CLIENT_NOT_FOUND"},
        },
        "], length ");
}

// A message whose length runs past its datagram, and one cut short by the
// capture: what is there, and the marker.
TEST(Kerberos5, Malformed)
{
    bytes bad = from_hex("6c 84 7f ff ff ff 30 00");
    bytes f = eth_ipv4(17, {10, 0, 0, 1}, {10, 0, 0, 2}, udp(40000, 88, bad));
    EXPECT_EQ(text_after(print_packet(DLT_EN10MB, f, "-n -v"), "88: "), " v5 [bad length 8]");
    bytes rep = from_hex(krb5_as_rep);
    EXPECT_EQ(text_after(print_packet(DLT_EN10MB, rep, "-n -v", 42 + 80), "49126: "),
              " v5 AS-REP\n\t  padata PA-ETYPE-INFO2 (19), length 36 [|kerberos]");
}

// Every cut of each message prints the marker once the message's header is
// there; the checked build aborts on any read past the cut.
TEST(Kerberos5, TruncationSweep)
{
    CHECKED_SWEEP();
    for (const char *frame : {krb5_as_req, krb5_as_rep, krb5_error, krb5_tgs_req}) {
        bytes f = from_hex(frame);
        std::vector<std::string> texts = print_every_cut(DLT_EN10MB, f, "-n -v", 42);
        for (size_t i = 4; i + 1 < texts.size(); ++i)
            EXPECT_NE(texts[i].find("[|kerberos]"), std::string::npos) << "cut at " << 42 + i << ": " << texts[i];
        EXPECT_EQ(texts.back().find("[|"), std::string::npos) << texts.back();
    }
    bytes tcp = from_hex(krb5_tcp_as_req);
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, tcp, "-n -v", 66);
    for (size_t i = 9; i + 1 < texts.size(); ++i)
        EXPECT_NE(texts[i].find("[|kerberos]"), std::string::npos) << "cut at " << 66 + i << ": " << texts[i];
}

} // namespace
