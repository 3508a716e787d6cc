// TCP MD5 signature option checks with -M over IPv4 and IPv6, and the
// HMAC-MD5 digest check.
#include "crypto/signature.h"
#include "tests/builders.h"
#include "tests/harness.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks two signature verifiers against digests that OpenSSL computes here, so the expected
// results do not come from the code under test. For TCP, signed_frame builds a whole Ethernet
// frame, and the verdict is read back from the printed line through option_text. For HMAC,
// hmac_signed builds a buffer that check_hmac hands straight to the verifier. Tests that call a
// verifier directly point packet_start and snapend of the context at a local buffer and clear both
// before that buffer goes away.
bytes md5(const bytes &data)
{
    bytes out(16);
    EVP_Digest(data.data(), data.size(), out.data(), nullptr, EVP_md5(), nullptr);
    return out;
}

// A TCP segment whose MD5 option is signed with `secret` (RFC 2385), over
// IPv4 or IPv6; the checksum field is left 0x1234 (it is not signed).
bytes signed_frame(bool v6, const std::string &secret, const bytes &payload)
{
    // Kind 19 and length 18 open the option; 2 + 16 + 2 bytes make 20, a multiple of four as the
    // TCP data offset requires.
    bytes options = {19, 18};
    options.resize(20, 0); // 16 signature bytes (filled in below), then two NOPs
    options[18] = 1;
    options[19] = 1;
    bytes seg = tcp(1000, 179, 1, 0, 0x02, 512, options, payload);
    bytes ip = v6 ? ipv6(6, from_hex("20010db8000000000000000000000001"), from_hex("20010db8000000000000000000000002"),
                         unsigned(seg.size()))
                  : ipv4(6, {10, 0, 0, 1}, {10, 0, 0, 2}, unsigned(seg.size()));
    // The pseudo-header differs by version: IPv6 signs the addresses, a 32-bit length and then the
    // next header, while IPv4 signs the protocol before a 16-bit length. The length counts the
    // options too, although their bytes are not signed.
    bytes signed_data;
    if (v6) {
        put_bytes(signed_data, bytes(ip.begin() + 8, ip.begin() + 40));
        put32(signed_data, uint32_t(seg.size()));
        put_bytes(signed_data, {0, 0, 0, 6});
    } else {
        put_bytes(signed_data, bytes(ip.begin() + 12, ip.begin() + 20));
        put_bytes(signed_data, {0, 6});
        put16(signed_data, unsigned(seg.size()));
    }
    // Just the fixed 20-byte header goes in, so the digest can be written into the options
    // afterwards without changing what was signed.
    put_bytes(signed_data, bytes(seg.begin(), seg.begin() + 20));
    put_bytes(signed_data, payload);
    put_bytes(signed_data, bytes(secret.begin(), secret.end()));
    bytes digest = md5(signed_data);
    // Offset 22 skips the TCP header and the option's kind and length. The checksum is set after
    // hashing; set earlier, 0x1234 would enter the digest.
    std::copy(digest.begin(), digest.end(), seg.begin() + 22);
    set16(seg, 16, 0x1234);
    bytes f = ether(v6 ? 0x86dd : 0x0800);
    put_bytes(f, ip);
    put_bytes(f, seg);
    return f;
}

std::string option_text(const std::string &line)
{
    size_t a = line.find("md5");
    size_t b = line.find(",nop", a);
    // Without "md5" the whole line comes back, so a failed comparison shows it. Otherwise
    // "[md5valid,nop,nop]" gives "valid".
    return a == std::string::npos ? line : line.substr(a + 3, b - a - 3);
}

TEST(TcpSignature, ValidInvalidUnchecked)
{
    const bytes payload = {'b', 'g', 'p', '!'};
    for (bool v6 : {false, true}) {
        bytes f = signed_frame(v6, "s3cret", payload);
        std::string hex;
        for (size_t i = 0; i < 16; ++i) {
            char b[3];
            // Counting back from the end passes 4 payload and 20 option bytes, then 2 skips kind
            // and length; this holds for both IP header sizes.
            snprintf(b, sizeof b, "%02x", f[f.size() - 4 - 20 + 2 + i]);
            hex += b;
        }
        EXPECT_EQ(option_text(print_packet(DLT_EN10MB, f, "-n -M s3cret")), "valid") << v6;
        EXPECT_EQ(option_text(print_packet(DLT_EN10MB, f, "-n -M other")), "invalid") << v6;
        EXPECT_EQ(option_text(print_packet(DLT_EN10MB, f, "-n")),
                  "shared secret not supplied with -M, can't check - " + hex) << v6;
        // Truncated before the end of the payload: even with -M.
        EXPECT_EQ(option_text(print_packet(DLT_EN10MB, f, "-n -M s3cret", unsigned(f.size() - 1))),
                  "snaplen too short, can't check - " + hex) << v6;
        bytes changed = f;
        changed.back() ^= 1;
        EXPECT_EQ(option_text(print_packet(DLT_EN10MB, changed, "-n -M s3cret")), "invalid") << v6;
    }
    // The whole line, once.
    EXPECT_EQ(print_packet(DLT_EN10MB, signed_frame(false, "k", {}), "-n -M k"),
              "IP 10.0.0.1.1000 > 10.0.0.2.179: Flags [S], seq 1, win 512, options [md5valid,nop,nop], length 0");
}

TEST(TcpSignature, OtherIpVersionCannotBeChecked)
{
    bytes f = signed_frame(false, "k", {});
    dissect_context *ctx = harness_context();
    apply_options(ctx, "-M k");
    const uint8_t *ip = f.data() + 14;
    bytes ip5(ip, ip + 20);
    // The high nibble makes this version 5; the low one keeps the header length at 20 bytes.
    ip5[0] = 0x55;
    ctx->packet_start = ip5.data();
    ctx->snapend = ip5.data() + ip5.size();
    char chunk[256];
    // Earlier output is drained so that the text taken after the call comes from the verifier
    // alone.
    while (output_take(chunk, sizeof chunk) != 0) {
    }
    // The TCP header stands in its own buffer here; the version test comes
    // before any read of it.
    EXPECT_EQ(verify_tcp_signature(ctx, ip5.data(), nullptr, ip5.data() + 20, 0, nullptr), CANT_CHECK_SIGNATURE);
    size_t n = output_take(chunk, sizeof chunk);
    EXPECT_EQ(std::string(chunk, n), "IP version not 4 or 6, ");
    ctx->packet_start = ctx->snapend = nullptr;
}

// Signed data with its digest field at offset 8, holding the HMAC-MD5 that
// OpenSSL computes over the data with that field zero.
bytes hmac_signed(const std::string &key, unsigned size)
{
    // size must be at least 24, since the digest field takes bytes 8 to 23.
    bytes buf(size);
    for (unsigned i = 0; i < size; ++i)
        buf[i] = uint8_t(i * 7 + 1);
    std::fill(buf.begin() + 8, buf.begin() + 24, 0);
    unsigned char md[16];
    unsigned len = 0;
    HMAC(EVP_md5(), key.data(), int(key.size()), buf.data(), buf.size(), md, &len);
    std::copy(md, md + 16, buf.begin() + 8);
    return buf;
}

int check_hmac(bytes &buf, const char *secret)
{
    dissect_context *ctx = harness_context();
    apply_options(ctx, "");
    ctx->sig_secret = secret;
    ctx->packet_start = buf.data();
    ctx->snapend = buf.data() + buf.size();
    // The verifier zeroes the digest field in place, so buf cannot be const, and a second check of
    // the same buffer would compare against zeros.
    int r = verify_hmac_signature(ctx, buf.data(), unsigned(buf.size()), buf.data() + 8);
    ctx->packet_start = ctx->snapend = nullptr;
    return r;
}

TEST(HmacSignature, Valid)
{
    // Key lengths 9, 64 and 100 fall below, at and above the 64-byte block of MD5.
    for (const std::string &key : {std::string("short key"), std::string(64, 'k'), std::string(100, 'L')}) {
        bytes buf = hmac_signed(key, 60);
        EXPECT_EQ(check_hmac(buf, key.c_str()), 0) << key.size();
        EXPECT_EQ(bytes(buf.begin() + 8, buf.begin() + 24), bytes(16, 0)) << "digest field zeroed";
    }
    // A key longer than the block acts as its MD5 digest.
    std::string long_key(100, 'L');
    bytes digest = md5(bytes(long_key.begin(), long_key.end()));
    bytes buf = hmac_signed(std::string(digest.begin(), digest.end()), 60);
    EXPECT_EQ(check_hmac(buf, long_key.c_str()), 0);
}

TEST(HmacSignature, WrongOrMissingSecret)
{
    dissect_context *ctx = harness_context();
    apply_options(ctx, "");
    bytes buf(40, 0x61);
    ctx->packet_start = buf.data();
    ctx->snapend = buf.data() + buf.size();
    char chunk[256];
    while (output_take(chunk, sizeof chunk) != 0) {
    }
    // The result is 2 without a secret, 1 for a mismatch and 0 for a match.
    EXPECT_EQ(verify_hmac_signature(ctx, buf.data(), 40, buf.data() + 8), 2);
    EXPECT_EQ(bytes(buf.begin() + 8, buf.begin() + 24), bytes(16, 0)) << "zeroed even without a secret";
    EXPECT_EQ(output_take(chunk, sizeof chunk), 0u);

    // The call above has already cleared the digest field, so this one compares against sixteen
    // zero bytes. The mismatch prints 16 bytes as 32 hex digits.
    ctx->sig_secret = "wrong";
    EXPECT_EQ(verify_hmac_signature(ctx, buf.data(), 40, buf.data() + 8), 1);
    size_t n = output_take(chunk, sizeof chunk);
    std::string printed(chunk, n);
    EXPECT_EQ(printed.size(), 32u);
    EXPECT_EQ(printed.find_first_not_of("0123456789abcdef"), std::string::npos);
    ctx->packet_start = ctx->snapend = nullptr;
}

} // namespace
