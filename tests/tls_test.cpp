// TLS, DTLS and QUIC printers on frames from real implementations: the
// summary and -v lines of each message, records cut by the segment or the
// capture, -T, and the QUIC Initial keys against RFC 9001 and RFC 9369.
#include "crypto/quic_initial.h"
#include "tests/builders.h"
#include "tests/tls_captures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Formats n bytes as lower-case hex, two digits a byte with no separators, the layout of the key
// strings that QuicInitialKeys compares against. p must point to at least n readable bytes; n of 0
// gives an empty string.
std::string hex(const uint8_t *p, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string s;
    for (size_t i = 0; i < n; ++i) {
        // The high half goes first, so 0x83 becomes "83": 0x83 >> 4 is 8 and 0x83 & 15 is 3.
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// The text after the TCP layer ("...], length ").
const char *const tcp_mark = "], length ";
// The text after the UDP endpoints.
const char *const udp_mark = ": ";

// A TCP segment from 192.0.2.1.40000 to 192.0.2.2 port dport with the
// payload, ACK and PSH set, no options.
bytes tcp_segment(const bytes &payload, unsigned dport = 443)
{
    // The TCP segment is finished before the IPv4 header is made, because that header has to carry
    // the segment's size.
    bytes seg;
    put16(seg, 40000);
    put16(seg, dport);
    put32(seg, 1);
    put32(seg, 1);
    // The upper four bits give the header length in 32-bit words: 5 words are 20 bytes, so the
    // payload follows the urgent pointer directly. Adding options here would mean raising this
    // value too.
    put8(seg, 0x50);
    put8(seg, 0x18);
    // This window shows up in the output, and the callers look for "win 512, length " as the mark
    // where their expected text starts. Changing the value breaks every case built on this helper.
    put16(seg, 512);
    // The checksum stays zero. What the TCP line says before the window is not compared, so no
    // case depends on a correct sum.
    put16(seg, 0);
    put16(seg, 0);
    put_bytes(seg, payload);
    bytes f = ether(0x0800);
    // The size passed covers the 20 header bytes and the payload. The expected texts open with the
    // payload length alone: a two-byte alert in its five-byte record header gives "7".
    put_bytes(f, ipv4(6, {192, 0, 2, 1}, {192, 0, 2, 2}, unsigned(seg.size())));
    put_bytes(f, seg);
    return f;
}

// The number that opens each expected text is the TCP payload length. In the server flight,
// neighbouring data records share one name and list their lengths: they take 4 * 5 + 32 + 517 + 96
// + 69 = 734 of the 932 bytes, after 192 for ServerHello and 6 for ChangeCipherSpec.
TEST(TlsPrinter, RealHandshakes)
{
    // Two cases pull against each other and must both hold. In TLS 1.2 a handshake record behind
    // ChangeCipherSpec is encrypted and gets no message name, while the second TLS 1.3
    // ClientHello, also behind ChangeCipherSpec, is readable and must be decoded.
    // HelloRetryRequest shares message type 2 with ServerHello; the standard tells them apart by a
    // fixed random value.
    run_cases({
        {"1.3 ClientHello", from_hex(tls13_client_hello), "-n",
         "356: TLSv1.3 ClientHello, SNI www.example.test, ALPN h2"},
        {"1.3 server flight: data records in a run", from_hex(tls13_server_flight), "-n",
         "932: TLSv1.3 ServerHello, TLS_AES_256_GCM_SHA384, ChangeCipherSpec, Application Data, length 32, 517, 96, 69"},
        {"1.2 ClientHello", from_hex(tls12_client_hello), "-n", "183: TLSv1.2 ClientHello, SNI www.example.test"},
        {"1.2 server flight", from_hex(tls12_server_flight), "-n",
         "766: TLSv1.2 ServerHello, TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384, Certificate, CN www.example.test, "
         "ServerKeyExchange, ServerHelloDone"},
        {"Finished after ChangeCipherSpec is encrypted", from_hex(tls12_client_finish), "-n",
         "158: TLSv1.2 ClientKeyExchange, ChangeCipherSpec, Encrypted Handshake Message"},
        {"HelloRetryRequest", from_hex(tls13_hello_retry), "-n",
         "99: TLSv1.3 HelloRetryRequest, TLS_AES_256_GCM_SHA384, ChangeCipherSpec"},
        {"HelloRetryRequest at -v: the group asked for", from_hex(tls13_hello_retry), "-n -v",
         "99: TLSv1.3 HelloRetryRequest, TLS_AES_256_GCM_SHA384, ChangeCipherSpec"
         "\n\tHandshake (22), TLSv1.2 (0x0303), length 88"
         "\n\t  HelloRetryRequest (2), length 84"
         "\n\t    version TLSv1.2 (0x0303)"
         "\n\t    session id, length 32"
         "\n\t    cipher suite TLS_AES_256_GCM_SHA384 (0x1302)"
         "\n\t    compression method null (0)"
         "\n\t    extensions, length 12"
         "\n\t      supported_versions (43), length 2: TLSv1.3 (0x0304)"
         "\n\t      key_share (51), length 2: x25519 (29)"
         "\n\tChangeCipherSpec (20), TLSv1.2 (0x0303), length 1"},
        {"a ClientHello behind ChangeCipherSpec is in the clear", from_hex(tls13_second_client_hello), "-n",
         "284: TLSv1.3 ChangeCipherSpec, ClientHello, SNI www.example.test"},
    }, tcp_mark);
}

// Compares the complete -v text, so a change to any name, indent or order of elements shows here.
// The lengths nest and can be checked by hand: the ClientHello's 347 bytes are 2 version, 32
// random, 1 + 32 session id, 2 + 48 cipher suites, 1 + 1 compression and 2 + 226 extensions.
TEST(TlsPrinter, VerboseElements)
{
    // The random is not printed although it counts in the lengths. In the server flight each
    // message has its own record: four headers of 5 bytes plus 65 + 497 + 180 + 4 give the 766 on
    // the first line.
    run_cases({
        {"1.3 ClientHello", from_hex(tls13_client_hello), "-n -v", "356: TLSv1.3 ClientHello, SNI www.example.test, ALPN h2\n\tHandshake (22), TLSv1.0 (0x0301), length 351\n\t  ClientHello (1), length 347\n\t    version TLSv1.2 (0x0303)\n\t    session id, length 32\n\t    cipher suites, length 48\n\t      TLS_AES_256_GCM_SHA384 (0x1302)\n\t      TLS_CHACHA20_POLY1305_SHA256 (0x1303)\n\t      TLS_AES_128_GCM_SHA256 (0x1301)\n\t      TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384 (0xc02c)\n\t      TLS_ECDHE_RSA_WITH_AES_256_GCM_SHA384 (0xc030)\n\t      TLS_ECDHE_ECDSA_WITH_CHACHA20_POLY1305_SHA256 (0xcca9)\n\t      TLS_ECDHE_RSA_WITH_CHACHA20_POLY1305_SHA256 (0xcca8)\n\t      TLS_ECDHE_ECDSA_WITH_AES_128_GCM_SHA256 (0xc02b)\n\t      TLS_ECDHE_RSA_WITH_AES_128_GCM_SHA256 (0xc02f)\n\t      TLS_ECDHE_ECDSA_WITH_AES_256_CBC_SHA384 (0xc024)\n\t      TLS_ECDHE_RSA_WITH_AES_256_CBC_SHA384 (0xc028)\n\t      TLS_ECDHE_ECDSA_WITH_AES_128_CBC_SHA256 (0xc023)\n\t      TLS_ECDHE_RSA_WITH_AES_128_CBC_SHA256 (0xc027)\n\t      TLS_ECDHE_ECDSA_WITH_AES_256_CBC_SHA (0xc00a)\n\t      TLS_ECDHE_RSA_WITH_AES_256_CBC_SHA (0xc014)\n\t      TLS_ECDHE_ECDSA_WITH_AES_128_CBC_SHA (0xc009)\n\t      TLS_ECDHE_RSA_WITH_AES_128_CBC_SHA (0xc013)\n\t      TLS_RSA_WITH_AES_256_GCM_SHA384 (0x009d)\n\t      TLS_RSA_WITH_AES_128_GCM_SHA256 (0x009c)\n\t      TLS_RSA_WITH_AES_256_CBC_SHA256 (0x003d)\n\t      TLS_RSA_WITH_AES_128_CBC_SHA256 (0x003c)\n\t      TLS_RSA_WITH_AES_256_CBC_SHA (0x0035)\n\t      TLS_RSA_WITH_AES_128_CBC_SHA (0x002f)\n\t      TLS_EMPTY_RENEGOTIATION_INFO_SCSV (0x00ff)\n\t    compression methods, length 1: null (0)\n\t    extensions, length 226\n\t      server_name (0), length 21: www.example.test\n\t      ec_point_formats (11), length 4: uncompressed (0), ansiX962_compressed_prime (1), ansiX962_compressed_char2 (2)\n\t      supported_groups (10), length 10: secp384r1 (24), secp521r1 (25), secp256r1 (23), x25519 (29)\n\t      session_ticket (35), length 0\n\t      application_layer_protocol_negotiation (16), length 5: h2\n\t      encrypt_then_mac (22), length 0\n\t      extended_master_secret (23), length 0\n\t      signature_algorithms (13), length 28: ecdsa_secp256r1_sha256 (0x0403), ecdsa_secp384r1_sha384 (0x0503), ecdsa_secp521r1_sha512 (0x0603), ed25519 (0x0807), rsa_pss_pss_sha256 (0x0809), rsa_pss_pss_sha384 (0x080a), rsa_pss_pss_sha512 (0x080b), rsa_pss_rsae_sha256 (0x0804), rsa_pss_rsae_sha384 (0x0805), rsa_pss_rsae_sha512 (0x0806), rsa_pkcs1_sha256 (0x0401), rsa_pkcs1_sha384 (0x0501), rsa_pkcs1_sha512 (0x0601)\n\t      supported_versions (43), length 9: TLSv1.3 (0x0304), TLSv1.2 (0x0303), TLSv1.1 (0x0302), TLSv1.0 (0x0301)\n\t      psk_key_exchange_modes (45), length 2: psk_dhe_ke (1)\n\t      key_share (51), length 103: secp384r1 (24) key 97 bytes"},
        {"1.2 server flight with the certificate", from_hex(tls12_server_flight), "-n -v", "766: TLSv1.2 ServerHello, TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384, Certificate, CN www.example.test, ServerKeyExchange, ServerHelloDone\n\tHandshake (22), TLSv1.2 (0x0303), length 65\n\t  ServerHello (2), length 61\n\t    version TLSv1.2 (0x0303)\n\t    session id, length 0\n\t    cipher suite TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384 (0xc02c)\n\t    compression method null (0)\n\t    extensions, length 21\n\t      renegotiation_info (65281), length 1\n\t      ec_point_formats (11), length 4: uncompressed (0), ansiX962_compressed_prime (1), ansiX962_compressed_char2 (2)\n\t      session_ticket (35), length 0\n\t      extended_master_secret (23), length 0\n\tHandshake (22), TLSv1.2 (0x0303), length 497\n\t  Certificate (11), length 493\n\t    certificates, length 490\n\t      certificate 1, length 487\n\t        subject CN=www.example.test, O=Example\n\t        issuer CN=www.example.test, O=Example\n\t        validity 2027-01-01 12:42:19 to 2036-12-29 12:42:19 UTC\n\t        subject alternative names: DNS:www.example.test, DNS:example.test, IP:192.0.2.2\n\tHandshake (22), TLSv1.2 (0x0303), length 180\n\t  ServerKeyExchange (12), length 176\n\t    curve type named_curve (3), group secp384r1 (24), public key length 97\n\t    signature ecdsa_secp256r1_sha256 (0x0403), length 71\n\tHandshake (22), TLSv1.2 (0x0303), length 4\n\t  ServerHelloDone (14), length 0"},
    }, tcp_mark);
}

// The ending depends on what is wrong. A record or header that runs past the segment is
// [continued], since TCP may deliver the rest later. Bytes that are no record are [malformed
// record] after a good one, and add nothing at the start of a segment. A message that overruns its
// record is a [bad length]: the record holds 12 bytes, ServerHelloDone takes 4 and the next header
// 4, which leaves 4 where Finished claims 16.
TEST(TlsPrinter, BuiltRecords)
{
    // An alert in the clear, a heartbeat, a record going on past the
    // segment, a segment in the middle of a record (nothing added), a
    // record header cut by the segment, and what follows a record that is
    // not one.
    run_cases({
        {"fatal alert", tcp_segment(from_hex("15 0303 0002 02 28")), "-n",
         "7: TLSv1.2 Alert fatal handshake_failure"},
        {"alert at -v", tcp_segment(from_hex("15 0301 0002 01 00")), "-n -v",
         "7: TLSv1.0 Alert warning close_notify\n\tAlert (21), TLSv1.0 (0x0301), length 2\n\t  level warning (1), description close_notify (0)"},
        {"data record continued", tcp_segment(from_hex("17 0303 4000 0102030405")), "-n",
         "10: TLSv1.2 Application Data, length 16384 [continued]"},
        {"mid-stream segment", tcp_segment(from_hex("8a1b 2c3d 4e5f")), "-n", "6"},
        {"header cut by the segment", tcp_segment(from_hex("17 0303 0001 aa 17 03")), "-n",
         "8: TLSv1.2 Application Data, length 1, record header [continued]"},
        {"garbage after a record", tcp_segment(from_hex("17 0303 0001 aa 4142 4344")), "-n",
         "10: TLSv1.2 Application Data, length 1 [malformed record]"},
        {"handshake message going on past the segment", tcp_segment(from_hex("16 0301 0200 01 0001fc 0303")), "-n",
         "11: TLSv1.2 ClientHello [continued]"},
        {"a later message longer than its record", tcp_segment(from_hex("16 0303 000c 0e000000 14000010 aabbccdd")),
         "-n", "17: TLSv1.2 ServerHelloDone, Finished [bad length 4]"},
        {"-T tls on another port", tcp_segment(from_hex("17 0303 0001 aa"), 9999), "-n -T tls",
         "6: TLSv1.2 Application Data, length 1"},
        {"another port without -T", tcp_segment(from_hex("17 0303 0001 aa"), 9999), "-n", "6"},
    }, "win 512, length ");
}

// The CertificateRequest record of openssl s_server -tls1_2 -verify 1:
// certificate types, signature algorithms and the authority's name.
TEST(TlsPrinter, CertificateRequest)
{
    // The record header is part of the string: 5 + 86 makes the 91 bytes expected below. The
    // message's 82 bytes are 1 + 2 for certificate types, 2 + 26 for the 13 signature algorithms
    // and 2 + 49 for the authorities, where 49 is a two-byte length and a name of 47 bytes.
    bytes record = from_hex("16030300560d000052020140001a04030503060308070809080a080b080408050806040105010601003100"
                            "2f302d3119301706035504030c107777772e6578616d706c652e746573743110300e060355040a0c07"
                            "4578616d706c65");
    // The name is expected as CN before O, the order in which it is encoded.
    run_cases({
        {"-v", tcp_segment(record), "-n -v",
         "91: TLSv1.2 CertificateRequest"
         "\n\tHandshake (22), TLSv1.2 (0x0303), length 86"
         "\n\t  CertificateRequest (13), length 82"
         "\n\t    certificate types, length 2: rsa_sign (1), ecdsa_sign (64)"
         "\n\t    signature algorithms, length 26: ecdsa_secp256r1_sha256 (0x0403), ecdsa_secp384r1_sha384 (0x0503), "
         "ecdsa_secp521r1_sha512 (0x0603), ed25519 (0x0807), rsa_pss_pss_sha256 (0x0809), rsa_pss_pss_sha384 (0x080a), "
         "rsa_pss_pss_sha512 (0x080b), rsa_pss_rsae_sha256 (0x0804), rsa_pss_rsae_sha384 (0x0805), "
         "rsa_pss_rsae_sha512 (0x0806), rsa_pkcs1_sha256 (0x0401), rsa_pkcs1_sha384 (0x0501), rsa_pkcs1_sha512 (0x0601)"
         "\n\t    certificate authorities, length 49"
         "\n\t      CN=www.example.test, O=Example"},
    }, "win 512, length ");
    // The Ethernet, IPv4 and TCP headers take 14 + 20 + 20 = 54 bytes, so the first cut leaves
    // three bytes of the record: its type and version, but not its length.
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, tcp_segment(record), "-n -v", 57);
    // The last text belongs to the uncut frame and is left out, as it has no marker to find.
    // Writing i + 1 < size() instead of i < size() - 1 keeps the unsigned arithmetic from wrapping
    // on an empty result.
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        EXPECT_NE(texts[i].find("[|tls]"), std::string::npos) << "cut at " << 57 + i << ": " << texts[i];
}

// GREASE values (RFC 8701) in a ClientHello as browsers send them: named,
// and never taken for the offered version.
TEST(TlsPrinter, Grease)
{
    // A GREASE value stands first in four lists: 0x1a1a in the cipher suites, 0x2a2a in the
    // extensions, 0x3a3a in the groups and 0x4a4a in the versions. Extension and group numbers are
    // printed in decimal, so the middle two appear as 10794 and 14906.
    bytes hello = from_hex("160301006a01000066030300000000000000000000000000000000000000000000000000000000000000000000041a"
                           "1a1301010000392a2a00000000001500130000107777772e6578616d706c652e74657374000a000600043a3a001d00"
                           "2b0005044a4a0304001000050003026832");
    // Taking either the first or the highest entry of supported_versions would pick 0x4a4a, which
    // is above 0x0304. The summary has to skip it and report TLSv1.3, not the 0x0301 of the record
    // header or the 0x0303 of the hello.
    run_cases({
        {"summary", tcp_segment(hello), "-n", "111: TLSv1.3 ClientHello, SNI www.example.test, ALPN h2"},
        {"-v", tcp_segment(hello), "-n -v",
         "111: TLSv1.3 ClientHello, SNI www.example.test, ALPN h2"
         "\n\tHandshake (22), TLSv1.0 (0x0301), length 106"
         "\n\t  ClientHello (1), length 102"
         "\n\t    version TLSv1.2 (0x0303)"
         "\n\t    session id, length 0"
         "\n\t    cipher suites, length 4"
         "\n\t      GREASE (0x1a1a)"
         "\n\t      TLS_AES_128_GCM_SHA256 (0x1301)"
         "\n\t    compression methods, length 1: null (0)"
         "\n\t    extensions, length 57"
         "\n\t      GREASE (10794), length 0"
         "\n\t      server_name (0), length 21: www.example.test"
         "\n\t      supported_groups (10), length 6: GREASE (14906), x25519 (29)"
         "\n\t      supported_versions (43), length 5: GREASE (0x4a4a), TLSv1.3 (0x0304)"
         "\n\t      application_layer_protocol_negotiation (16), length 5: h2"},
    }, "win 512, length ");
}

// Every cut of a ClientHello and of the certificate flight stops with a
// marker; the checked build aborts on any read past the cut.
TEST(TlsPrinter, TruncationSweep)
{
    // One frame has a single long message and the other several records with a certificate inside,
    // so the cuts fall in both the extension and the certificate decoding.
    for (const char *frame : {tls13_client_hello, tls12_server_flight}) {
        bytes f = from_hex(frame);
        std::vector<std::string> texts = print_every_cut(DLT_EN10MB, f, "-n -v", 69);
        // Any layer's marker is accepted here, unlike the CertificateRequest sweep, which asks for
        // [|tls]. The uncut text at the end is checked separately.
        for (size_t i = 0; i + 1 < texts.size(); ++i)
            EXPECT_NE(texts[i].find("[|"), std::string::npos) << "cut at " << 69 + i << ": " << texts[i];
        // The complete frame must print without a marker. Without this check a printer that added
        // one to every packet would pass the loop above.
        EXPECT_EQ(texts.back().find("[|"), std::string::npos) << texts.back();
    }
}

// A DTLS handshake message has a 12-byte header with its own sequence number, fragment offset and
// fragment length. The records below show it: 73 = 12 + 61 for the whole ServerHello, and 129 = 12
// + 117 for the first 117 of the Certificate's 493 bytes.
TEST(DtlsPrinter, RealHandshake)
{
    // Because the certificate breaks off inside the fragment, the summary has "(fragment)" and no
    // CN, and -v ends at the certificate's length with [continued]. The HelloVerifyRequest is
    // expected as DTLSv1.0 although the messages after it in this list are DTLSv1.2.
    run_cases({
        {"HelloVerifyRequest", from_hex(dtls12_hello_verify), "-n", "DTLSv1.0 HelloVerifyRequest"},
        {"ClientHello with the cookie", from_hex(dtls12_client_hello), "-n", "DTLSv1.2 ClientHello, SNI www.example.test"},
        {"ServerHello and a certificate fragment", from_hex(dtls12_server_hello), "-n",
         "DTLSv1.2 ServerHello, TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384, Certificate (fragment)"},
        {"-v", from_hex(dtls12_server_hello), "-n -v", "DTLSv1.2 ServerHello, TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384, Certificate (fragment)\n\tHandshake (22), DTLSv1.2 (0xfefd), epoch 0, sequence 1, length 73\n\t  ServerHello (2), length 61, message sequence 1, fragment offset 0, length 61\n\t    version DTLSv1.2 (0xfefd)\n\t    session id, length 0\n\t    cipher suite TLS_ECDHE_ECDSA_WITH_AES_256_GCM_SHA384 (0xc02c)\n\t    compression method null (0)\n\t    extensions, length 21\n\t      renegotiation_info (65281), length 1\n\t      ec_point_formats (11), length 4: uncompressed (0), ansiX962_compressed_prime (1), ansiX962_compressed_char2 (2)\n\t      session_ticket (35), length 0\n\t      extended_master_secret (23), length 0\n\tHandshake (22), DTLSv1.2 (0xfefd), epoch 0, sequence 2, length 129\n\t  Certificate (11), length 493, message sequence 2, fragment offset 0, length 117\n\t    certificates, length 490\n\t      certificate 1, length 487 [continued]"},
    }, udp_mark);
    bytes f = from_hex(dtls12_client_hello);
    // Ethernet, IPv4 without options and UDP headers take 14 + 20 + 8 = 42 bytes, so such a frame
    // cut at 45 keeps three bytes of the DTLS record header.
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, f, "-n -v", 45);
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        EXPECT_NE(texts[i].find("[|"), std::string::npos) << "cut at " << 45 + i << ": " << texts[i];
}

TEST(QuicPrinter, RealInitials)
{
    // The server's Initial is opened with the keys of the id the client's
    // Initial chose, so the two are printed in order; a short header's
    // destination id is known once an Initial has shown it.
    std::vector<std::string> texts = print_packets(DLT_EN10MB, {{from_hex(quic_client_initial)},
                                                                {from_hex(quic_server_initial)},
                                                                {from_hex(quic_client_handshake)}}, "-n");
    // This must be an ASSERT: the test has to stop here on a wrong count, because the checks below
    // index the three texts.
    ASSERT_EQ(texts.size(), 3u);
    // The connection ids are random-looking 17-byte values fixed in the capture. The server's
    // Initial will carry this packet's scid as its dcid, so the id that yields the keys does not
    // occur in the server's packet.
    EXPECT_EQ(text_after(texts[0], udp_mark),
              "QUICv1 Initial, dcid 977bdd752caaf3d247f1f48d99667ff3346d, scid afc7f67d843a2d09433cf6d1eb7779ecdd, pn 0, "
              "length 1153: TLSv1.3 ClientHello, SNI www.example.test, ALPN h3");
    // One datagram holds three packets, joined by "; " in the output. Only the Initial is opened.
    // The Handshake packet shows its ids and length alone, as its keys come from the TLS exchange
    // and not from an id. A short header does not state the length of its dcid, so printing it
    // here relies on what the Initials have shown.
    EXPECT_EQ(text_after(texts[1], udp_mark),
              "QUICv1 Initial, dcid afc7f67d843a2d09433cf6d1eb7779ecdd, scid 50aaba946ba636d255e142ff175f6a894b7a, pn 0, "
              "length 119: TLSv1.3 ServerHello, TLS_AES_128_GCM_SHA256; QUICv1 Handshake, dcid "
              "afc7f67d843a2d09433cf6d1eb7779ecdd, scid 50aaba946ba636d255e142ff175f6a894b7a, length 774; QUIC 1-RTT, "
              "dcid afc7f67d843a2d09433cf6d1eb7779ecdd, length 214");
    // The client now sends to the id the server chose, so dcid and scid are swapped against the
    // server's packets.
    EXPECT_EQ(text_after(texts[2], udp_mark),
              "QUICv1 Handshake, dcid 50aaba946ba636d255e142ff175f6a894b7a, scid afc7f67d843a2d09433cf6d1eb7779ecdd, "
              "length 25");
    // Alone, the server's Initial cannot be opened.
    texts = print_packets(DLT_EN10MB, {{from_hex(quic_server_initial)}}, "-n");
    // The new print_packets call has not seen the client's Initial. The packet number disappears
    // along with the TLS text, since it is hidden by header protection that needs the same keys,
    // and the 1-RTT packet loses its dcid because no earlier packet gave the id's length.
    EXPECT_EQ(text_after(texts[0], udp_mark),
              "QUICv1 Initial, dcid afc7f67d843a2d09433cf6d1eb7779ecdd, scid 50aaba946ba636d255e142ff175f6a894b7a, "
              "length 119 (not opened); QUICv1 Handshake, dcid afc7f67d843a2d09433cf6d1eb7779ecdd, scid "
              "50aaba946ba636d255e142ff175f6a894b7a, length 774; QUIC 1-RTT, length 214");
}

// The packet length is made up of what -v lists and what it leaves out: 1 byte of packet number,
// 382 of CRYPTO frame (1 type, 1 offset, 2 length, 378 data), 754 of padding and the 16-byte
// authentication tag make 1153.
TEST(QuicPrinter, VerboseFrames)
{
    std::vector<std::string> texts = print_packets(DLT_EN10MB, {{from_hex(quic_client_initial)}}, "-n -v");
    // CRYPTO frames carry handshake messages without a TLS record, so there is no Handshake (22)
    // line and the message sits one level below the frame. The run of padding bytes is reported as
    // a single frame with its total length.
    EXPECT_EQ(text_after(texts[0], udp_mark), "QUICv1 Initial, dcid 977bdd752caaf3d247f1f48d99667ff3346d, scid afc7f67d843a2d09433cf6d1eb7779ecdd, pn 0, "
              "length 1153: TLSv1.3 ClientHello, SNI www.example.test, ALPN h3"
              "\n\t  CRYPTO (0x06), offset 0, length 378"
              "\n\t    ClientHello (1), length 374"
              "\n\t      version TLSv1.2 (0x0303)"
              "\n\t      session id, length 0"
              "\n\t      cipher suites, length 8"
              "\n\t        TLS_AES_128_GCM_SHA256 (0x1301)"
              "\n\t        TLS_AES_256_GCM_SHA384 (0x1302)"
              "\n\t        TLS_CHACHA20_POLY1305_SHA256 (0x1303)"
              "\n\t        TLS_AES_128_CCM_SHA256 (0x1304)"
              "\n\t      compression methods, length 1: null (0)"
              "\n\t      extensions, length 325"
              "\n\t        quic_transport_parameters (57), length 72"
              "\n\t          initial_source_connection_id (0xf), length 17: afc7f67d843a2d09433cf6d1eb7779ecdd"
              "\n\t          initial_max_stream_data_bidi_local (0x5), length 4: 6291456"
              "\n\t          initial_max_stream_data_bidi_remote (0x6), length 4: 6291456"
              "\n\t          initial_max_stream_data_uni (0x7), length 4: 6291456"
              "\n\t          initial_max_data (0x4), length 4: 15728640"
              "\n\t          initial_max_streams_uni (0x9), length 2: 100"
              "\n\t          max_idle_timeout (0x1), length 4: 30000"
              "\n\t          active_connection_id_limit (0xe), length 1: 7"
              "\n\t          grease_quic_bit (0x2ab2), length 0"
              "\n\t          Unknown (0xff73db), length 8"
              "\n\t        status_request (5), length 5"
              "\n\t        supported_groups (10), length 10: x25519 (29), secp256r1 (23), secp384r1 (24), secp521r1 (25)"
              "\n\t        ec_point_formats (11), length 2: uncompressed (0)"
              "\n\t        signature_algorithms (13), length 34: rsa_pkcs1_sha256 (0x0401), rsa_pss_pss_sha256 (0x0809), "
              "rsa_pss_rsae_sha256 (0x0804), ecdsa_secp256r1_sha256 (0x0403), ed25519 (0x0807), rsa_pkcs1_sha384 (0x0501), "
              "rsa_pss_pss_sha384 (0x080a), rsa_pss_rsae_sha384 (0x0805), ecdsa_secp384r1_sha384 (0x0503), ed448 (0x0808), "
              "rsa_pkcs1_sha512 (0x0601), rsa_pss_pss_sha512 (0x080b), rsa_pss_rsae_sha512 (0x0806), "
              "ecdsa_secp521r1_sha512 (0x0603), rsa_pkcs1_sha1 (0x0201), ecdsa_sha1 (0x0203)"
              "\n\t        application_layer_protocol_negotiation (16), length 5: h3"
              "\n\t        encrypt_then_mac (22), length 0"
              "\n\t        extended_master_secret (23), length 0"
              "\n\t        session_ticket (35), length 0"
              "\n\t        key_share (51), length 107: x25519 (29) key 32 bytes, secp256r1 (23) key 65 bytes"
              "\n\t        supported_versions (43), length 3: TLSv1.3 (0x0304)"
              "\n\t        renegotiation_info (65281), length 1"
              "\n\t        server_name (0), length 21: www.example.test"
              "\n\t        psk_key_exchange_modes (45), length 3: psk_dhe_ke (1), psk_ke (0)"
              "\n\t        record_size_limit (28), length 2: 16385"
              "\n\t  PADDING (0x00), length 754");
}

// A UDP datagram from 192.0.2.2 port sport to 192.0.2.1 port dport.
bytes datagram(const bytes &payload, unsigned sport = 443, unsigned dport = 40000)
{
    // The datagram runs from server to client, opposite to tcp_segment, so the port that selects
    // the printer is the source port. The cases that want DTLS or an unassigned port pass it as
    // sport and leave dport alone.
    return eth_ipv4(17, {192, 0, 2, 2}, {192, 0, 2, 1}, udp(sport, dport, payload));
}

// Length faults are worded per protocol here. A DTLS record header cut by the end of its datagram
// is a [bad length], not [continued] as over TCP, because a record cannot go on in the next
// datagram. The 18 is the whole datagram: 13 + 1 for the good record and 4 stray bytes.
TEST(QuicPrinter, BuiltPackets)
{
    // The part of a long header that follows the version: a length byte and 8 bytes of dcid, then
    // a length byte and 4 bytes of scid. It must stay between the version and the rest in every
    // string below.
    const char *ids = "08 0102030405060708 04 0a0b0c0d";
    // The packet type is in bits 0x30 of the first byte and its meaning depends on the version:
    // 0xf0 is a Retry in version 1, 0xc0 an Initial there but a Retry in version 2. A Retry's
    // token is whatever lies before the last 16 bytes, here 4 and 0 bytes. Lengths are
    // variable-size integers: in 0x41f4 the top bits 01 mean two bytes, leaving 0x01f4 = 500. The
    // last case has 1 + 4 + 1 + 5 = 11 bytes, too few for the 8-byte id it announces.
    run_cases({
        {"version negotiation", datagram(from_hex((std::string("c3 00000000") + ids + "00000001 6b3343cf").c_str())),
         "-n", "QUIC Version Negotiation, dcid 0102030405060708, scid 0a0b0c0d, versions 0x00000001, 0x6b3343cf"},
        {"retry: token before the integrity tag",
         datagram(from_hex((std::string("f0 00000001") + ids + "61626364 000102030405060708090a0b0c0d0e0f").c_str())),
         "-n", "QUICv1 Retry, dcid 0102030405060708, scid 0a0b0c0d, token length 4"},
        {"version 2 types: 0b00 is Retry",
         datagram(from_hex((std::string("c0 6b3343cf") + ids + "000102030405060708090a0b0c0d0e0f").c_str())), "-n",
         "QUICv2 Retry, dcid 0102030405060708, scid 0a0b0c0d, token length 0"},
        {"Initial longer than the datagram", datagram(from_hex((std::string("c0 00000001") + ids + "00 41f4 00").c_str())),
         "-n", "QUICv1 Initial, dcid 0102030405060708, scid 0a0b0c0d, length 500 [bad length]"},
        {"Initial the keys do not open",
         datagram(from_hex((std::string("c0 00000001") + ids + "00 18 000102030405060708090a0b0c0d0e0f1011121314151617").c_str())),
         "-n", "QUICv1 Initial, dcid 0102030405060708, scid 0a0b0c0d, length 24 (not opened)"},
        {"unknown version: nothing past the ids", datagram(from_hex((std::string("c0 709a50c4") + ids + "0011 2233").c_str())),
         "-n", "QUIC version 0x709a50c4, dcid 0102030405060708, scid 0a0b0c0d, length 4"},
        {"short header", datagram(from_hex("41 0102030405060708 aabbccdd")), "-n", "QUIC 1-RTT, length 13"},
        {"empty datagram", datagram({}), "-n", "UDP, length 0"},
        {"DTLS port without a record", datagram(from_hex("41 0102"), 4433), "-n", "UDP, length 3"},
        {"DTLS datagram ending in a record header", datagram(from_hex("17 fefd 0001 000000000001 0001 aa 17 fefd 00"), 4433),
         "-n", "DTLSv1.2 Application Data, length 1 [bad length 18]"},
        {"-T quic on another port", datagram(from_hex("41 0102"), 9999), "-n -T quic", "QUIC 1-RTT, length 3"},
        {"datagram ending in the ids", datagram(from_hex("c0 00000001 08 0102030405")), "-n",
         "QUICv1 [bad length 11]"},
    }, udp_mark);
}

// A cut Initial lacks its authentication tag, so this sweep checks that missing bytes lead to a
// marker at every length, down to cuts inside the long header.
TEST(QuicPrinter, TruncationSweep)
{
    bytes f = from_hex(quic_client_initial);
    std::vector<std::string> texts = print_every_cut(DLT_EN10MB, f, "-n -v", 45);
    // The final, uncut text is skipped; VerboseFrames compares it in full.
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        EXPECT_NE(texts[i].find("[|"), std::string::npos) << "cut at " << 45 + i << ": " << texts[i];
}

// RFC 9001 appendix A.1 and RFC 9369 appendix A.1: the client's Initial
// keys for destination connection id 0x8394c8f03e515708.
TEST(QuicInitialKeys, RfcVectors)
{
    const uint8_t dcid[] = {0x83, 0x94, 0xc8, 0xf0, 0x3e, 0x51, 0x57, 0x08};
    // One structure is reused for all the derivations, so each call has to succeed before the
    // fields are compared; otherwise the values of the call before would be read.
    quic_initial_keys k;
    // The fourth argument chooses the side: false gives the client's keys and true the server's.
    // Both come from the same id, the one the client chose first.
    ASSERT_TRUE(quic_derive_initial_keys(QUIC_VERSION_1, dcid, sizeof dcid, false, &k));
    // The sizes are those of AES-128-GCM, which protects Initial packets: a 16-byte key and a
    // 12-byte IV, with a further 16-byte key for header protection.
    EXPECT_EQ(hex(k.key, 16), "1f369613dd76d5467730efcbe3b1a22d");
    EXPECT_EQ(hex(k.iv, 12), "fa044b2f42a3fd3b46fb255c");
    EXPECT_EQ(hex(k.hp, 16), "9f50449e04a0e810283a1e9933adedd2");
    ASSERT_TRUE(quic_derive_initial_keys(QUIC_VERSION_1, dcid, sizeof dcid, true, &k));
    EXPECT_EQ(hex(k.key, 16), "cf3a5331653c364c88f0f379b6067e37");
    EXPECT_EQ(hex(k.iv, 12), "0ac1493ca1905853b0bba03e");
    EXPECT_EQ(hex(k.hp, 16), "c206b8d9b9f0f37644430b490eeaa314");
    // The id and side are those of the first call, yet all three values differ, because version 2
    // uses its own salt and key labels. Mixing up the versions would therefore show here.
    ASSERT_TRUE(quic_derive_initial_keys(QUIC_VERSION_2, dcid, sizeof dcid, false, &k));
    EXPECT_EQ(hex(k.key, 16), "8b1a0bc121284290a29e0971b5cd045d");
    EXPECT_EQ(hex(k.iv, 12), "91f73e2351d8fa91660e909f");
    EXPECT_EQ(hex(k.hp, 16), "45b95e15235d6f45a6b19cbcb0294ba9");
    // A version without known key material must be refused through the return value. The contents
    // of k are not looked at after this call.
    EXPECT_FALSE(quic_derive_initial_keys(0x709a50c4, dcid, sizeof dcid, false, &k));
}

} // namespace
