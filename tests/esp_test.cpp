// ESP printing and decryption with -E security associations: the header
// alone, each cipher and key form, association matching by SPI and
// destination, the secrets file, and the parser's warnings and fatal errors.
#include "crypto/esp.h"
#include "names/names.h"
#include "tests/builders.h"
#include "tests/harness.h"

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

// Builds ESP packets with OpenSSL, prints them or decrypts them directly with given secrets, and
// compares the text, the parsed associations and the warnings. esp() makes the packet, frame4() or
// frame6() wraps it, and print_with_secrets() returns the printed line; load() only parses and
// hands back the list. Both share the harness context and this string, which they clear at the
// start of each call. Warnings must therefore be checked before the next call.
std::string warnings;

void collect_warning(dissect_context *, const char *fmt, ...)
{
    // A message longer than 511 characters is cut here, so expected warnings must stay below that.
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    warnings += buf;
    // Ends each message with exactly one newline if it lacks one, so that several warnings can be
    // compared as a single string.
    if (warnings.back() != '\n')
        warnings += '\n';
}

// Prints one Ethernet frame with the -E text `secrets` (which may hold
// blanks) and collects the warnings.
std::string print_with_secrets(const bytes &frame, const char *secrets, const char *options = "-n")
{
    dissect_context *ctx = harness_context();
    apply_options(ctx, options);
    // The string is not copied here, so the caller's text must outlive the call.
    ctx->espsecret = secrets;
    ctx->warning_callback = collect_warning;
    warnings.clear();
    reset_name_caches();
    init_name_tables(ctx, 0, 0);
    print_binding binding{ctx, lookup_link_printer(DLT_EN10MB)};
    pcap_pkthdr h{};
    h.ts.tv_sec = 1;
    // Equal captured and original lengths mean that the capture itself cuts nothing. A test that
    // wants a short datagram shortens the frame and leaves the IP length as it was.
    h.caplen = h.len = unsigned(frame.size());
    char chunk[4096];
    // Empties output left over from earlier printing, which would otherwise appear in front of
    // this packet's text.
    while (output_take(chunk, sizeof chunk) != 0) {
    }
    print_one_packet(reinterpret_cast<u_char *>(&binding), &h, frame.data());
    std::string text;
    size_t n;
    // Reads until nothing is left, so text longer than one chunk is returned whole.
    while ((n = output_take(chunk, sizeof chunk)) != 0)
        text.append(chunk, n);
    if (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Parses `secrets` alone and returns the list it built.
security_association *load(const char *secrets)
{
    dissect_context *ctx = harness_context();
    apply_options(ctx, "");
    ctx->espsecret = secrets;
    ctx->warning_callback = collect_warning;
    warnings.clear();
    // Parses without printing a packet, so a test can look at the entries themselves.
    load_esp_secrets(ctx);
    return ctx->sa_list;
}

// Twelve bytes, an 8-byte UDP header and 4 of data. With the 2 trailer bytes that makes 14, so
// both AES and 3DES need 2 bytes of padding.
const bytes inner_udp = udp(1000, 2000, {'p', 'i', 'n', 'g'});

// An ESP packet: SPI, sequence, IV, then inner + padding 1, 2, ... + pad
// length + next header, encrypted with cipher/key (none: in the clear),
// then icv_len bytes of check value.
bytes esp(uint32_t spi, uint32_t seq, const EVP_CIPHER *cipher, const bytes &key, const bytes &inner,
          uint8_t next = 17, unsigned icv_len = 0)
{
    // Without a cipher the trailer is still aligned, to 4 bytes, and no IV is written.
    unsigned block = cipher ? unsigned(EVP_CIPHER_block_size(cipher)) : 4;
    unsigned ivlen = cipher ? unsigned(EVP_CIPHER_iv_length(cipher)) : 0;
    bytes plain = inner;
    // The two trailer bytes count towards the block. For 12 inner bytes and AES, (16 - 14 % 16) %
    // 16 gives 2; the outer remainder turns a full block of padding into none when the data
    // already fits.
    unsigned pad = (block - (plain.size() + 2) % block) % block;
    for (unsigned i = 1; i <= pad; ++i)
        put8(plain, i);
    put8(plain, pad);
    put8(plain, next);
    bytes b;
    put32(b, spi);
    put32(b, seq);
    bytes iv;
    // A fixed IV keeps the packets the same from run to run.
    for (unsigned i = 0; i < ivlen; ++i)
        iv.push_back(uint8_t(0x10 + i));
    put_bytes(b, iv);
    if (cipher) {
        // A key shorter than the cipher wants is filled with zeros and a longer one is cut. The
        // text keys "k" and "short" in the tests rely on the decrypting side doing the same.
        bytes full_key(size_t(EVP_CIPHER_key_length(cipher)), 0);
        std::copy(key.begin(), key.begin() + long(std::min(key.size(), full_key.size())), full_key.begin());
        EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
        EVP_CipherInit_ex(c, cipher, nullptr, full_key.data(), iv.data(), 1);
        // The ESP trailer has already filled the last block. With OpenSSL's own padding left on, a
        // further whole block would be added and the packet would no longer match its layout.
        EVP_CIPHER_CTX_set_padding(c, 0);
        bytes out(plain.size() + 32);
        int n1 = 0, n2 = 0;
        EVP_CipherUpdate(c, out.data(), &n1, plain.data(), int(plain.size()));
        EVP_CipherFinal_ex(c, out.data() + n1, &n2);
        EVP_CIPHER_CTX_free(c);
        // Cuts the buffer to what the cipher wrote; the 32 spare bytes were only room to work in.
        out.resize(size_t(n1 + n2));
        plain = out;
    }
    put_bytes(b, plain);
    // Filler instead of a computed HMAC: the rows that use it are about the length to leave out of
    // the decryption.
    for (unsigned i = 0; i < icv_len; ++i)
        put8(b, 0xee);
    return b;
}

// Takes the characters without the closing NUL, which would otherwise become a key byte.
bytes text_key(const char *s) { return bytes(s, s + strlen(s)); }

// Protocol 50 is ESP. The default frag value 0x4000 sets only the don't-fragment bit; passing
// 0x2000 sets more-fragments instead.
bytes frame4(const bytes &esp_bytes, std::initializer_list<uint8_t> dst = {10, 0, 0, 2}, unsigned frag = 0x4000)
{
    bytes f = ether(0x0800);
    put_bytes(f, ipv4(50, {10, 0, 0, 1}, dst, unsigned(esp_bytes.size()), 64, 1, frag));
    put_bytes(f, esp_bytes);
    return f;
}

// The payload length is a separate argument, so a test can put 0 in the header while the bytes are
// still there.
bytes frame6(const bytes &esp_bytes, unsigned payload_len)
{
    bytes src = from_hex("20010db8000000000000000000000001");
    bytes dst = from_hex("20010db8000000000000000000000002");
    bytes f = ether(0x86dd);
    put_bytes(f, ipv6(50, src, dst, payload_len));
    put_bytes(f, esp_bytes);
    return f;
}

// How inner_udp prints, so finding it after the ESP header shows that decryption gave back the
// right bytes.
const char *const inner_text = "1000 > 2000: UDP, length 4";

TEST(Esp, HeaderOnlyWithoutSecretsOrMatch)
{
    // The length of 40 in the expected text is 8 bytes of SPI and sequence, 16 of IV and one block
    // of 16.
    bytes e = esp(0x1000, 7, EVP_aes_128_cbc(), text_key("k"), inner_udp);
    EXPECT_EQ(print_packet(DLT_EN10MB, frame4(e), "-n"),
              "IP 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001000,seq=0x7), length 40");
    // An association for another SPI and no default: nothing is decrypted.
    EXPECT_EQ(print_with_secrets(frame4(e), "0x2000@10.0.0.2 aes128-cbc:k"),
              "IP 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001000,seq=0x7), length 40");
    // SPI and sequence number alone, with nothing behind them, count as a truncated packet.
    EXPECT_EQ(print_packet(DLT_EN10MB, frame4(bytes(e.begin(), e.begin() + 8)), "-n"),
              "IP 10.0.0.1 > 10.0.0.2: [|ESP]");
}

// Each cipher and key form decrypts the inner UDP datagram.
TEST(Esp, DecryptsWithEachCipher)
{
    const EVP_CIPHER *aes128 = EVP_aes_128_cbc(), *aes256 = EVP_aes_256_cbc(), *des3 = EVP_des_ede3_cbc();
    // Each row gives the text form of a secret, the cipher and key bytes it should stand for, and
    // the size of the check value it implies. That size is the hmac number in bits divided by 8:
    // hmac96 gives 12 bytes and hmac192 gives 24. Upper and lower case names are mixed on purpose
    // of coverage, as both must be accepted.
    struct row {
        const char *secrets;
        const EVP_CIPHER *cipher;
        bytes key;
        unsigned icv;
    } rows[] = {
        {"aes128:0123456789abcdef", aes128, text_key("0123456789abcdef"), 0},
        {"aes128-cbc:0x000102030405060708090a0b0c0d0e0f", aes128, from_hex("000102030405060708090a0b0c0d0e0f"), 0},
        {"AES256-cbc:0x" "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff", aes256,
         from_hex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff"), 0},
        {"3des-cbc-hmac96:0x0123456789abcdef0123456789abcdeffedcba9876543210", des3,
         from_hex("0123456789abcdef0123456789abcdeffedcba9876543210"), 12},
        {"aes256-hmac96:short", aes256, text_key("short"), 12},
        // The RFC 4868 truncations of HMAC-SHA2-256, -384 and -512.
        {"aes128-cbc-hmac128:0x000102030405060708090a0b0c0d0e0f", aes128, from_hex("000102030405060708090a0b0c0d0e0f"), 16},
        {"aes256-hmac192:key", aes256, text_key("key"), 24},
        {"AES128-HMAC256:key", aes128, text_key("key"), 32},
        // Odd hex digit count: the last digit is ignored.
        {"aes128:0x0001020304050607080910111213141516f", aes128, from_hex("00010203040506070809101112131415"), 0},
        // A text key longer than the cipher's key length: its first 16 bytes.
        {"aes128:0123456789abcdefEXTRA", aes128, text_key("0123456789abcdef"), 0},
    };
    for (const row &r : rows) {
        // The packet is encrypted with the row's own cipher and key, so the inner text appears
        // only if the parser derived the same ones from the secret.
        bytes e = esp(0x1000, 1, r.cipher, r.key, inner_udp, 17, r.icv);
        std::string expected = "IP 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001000,seq=0x1), length " +
                               std::to_string(e.size()) + ": " + inner_text;
        EXPECT_EQ(print_with_secrets(frame4(e), r.secrets), expected) << r.secrets;
        EXPECT_EQ(warnings, "") << r.secrets;
    }
}

// Associations match by SPI and destination; the one written last is tried
// first, and the default serves what nothing else matches.
TEST(Esp, AssociationsBySpiAndAddress)
{
    bytes key1 = text_key("key-one-16bytes!"), key2 = text_key("key-two-16bytes!"), keyd = text_key("default");
    const char *secrets = "0x1001@10.0.0.2 aes128:key-one-16bytes!,"
                          "0x1002@10.0.0.2 aes128:key-two-16bytes!,"
                          "0x1001@10.0.0.9 aes128:wrong,"
                          "aes128:default";
    const EVP_CIPHER *c = EVP_aes_128_cbc();
    std::string tail = ": " + std::string(inner_text);
    EXPECT_EQ(print_with_secrets(frame4(esp(0x1001, 1, c, key1, inner_udp)), secrets),
              "IP 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001001,seq=0x1), length 40" + tail);
    EXPECT_EQ(print_with_secrets(frame4(esp(0x1002, 2, c, key2, inner_udp)), secrets),
              "IP 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001002,seq=0x2), length 40" + tail);
    // No entry names SPI 0x1003, so only the default key can decrypt this packet.
    EXPECT_EQ(print_with_secrets(frame4(esp(0x1003, 3, c, keyd, inner_udp)), secrets),
              "IP 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001003,seq=0x3), length 40" + tail);

    // Two entries for the same SPI and address: the later one wins.
    EXPECT_EQ(print_with_secrets(frame4(esp(0x1001, 1, c, key2, inner_udp)),
                                 "0x1001@10.0.0.2 aes128:key-one-16bytes!\n0x1001@10.0.0.2 aes128:key-two-16bytes!"),
              "IP 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001001,seq=0x1), length 40" + tail);
}

TEST(Esp, Ipv6)
{
    bytes key = text_key("v6key");
    // Next header 59 means that nothing follows. The printer can report it only after decrypting
    // the trailer, so the text below proves decryption without an inner protocol.
    bytes e = esp(0x2001, 5, EVP_aes_256_cbc(), key, inner_udp, 59);
    std::string head = "IP6 2001:db8::1 > 2001:db8::2: ESP(spi=0x00002001,seq=0x5), length 40";
    EXPECT_EQ(print_with_secrets(frame6(e, unsigned(e.size())), "0x2001@2001:db8::2 aes256:v6key"),
              head + ": no next header");
    // A jumbogram (payload length 0) is not decrypted.
    EXPECT_EQ(print_with_secrets(frame6(e, 0), "aes256:v6key").substr(0, 16), "IP6 2001:db8::1 ");
    // A colon directly after the length is how decrypted content begins, so its absence shows that
    // only the header was printed.
    EXPECT_EQ(print_with_secrets(frame6(e, 0), "aes256:v6key").find(": ESP(spi=0x00002001,seq=0x5), length 40:"),
              std::string::npos);
}

TEST(Esp, NotDecrypted)
{
    // The secret "k" fits this packet, so in the cases that use it the missing inner text comes
    // from the condition under test and not from a wrong key.
    bytes key = text_key("k");
    bytes e = esp(0x1000, 1, EVP_aes_128_cbc(), key, inner_udp);
    // More fragments set.
    EXPECT_EQ(print_with_secrets(frame4(e, {10, 0, 0, 2}, 0x2000), "aes128:k"),
              "IP 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001000,seq=0x1), length 40");
    // The datagram is not captured whole.
    bytes f = frame4(e);
    // Only the frame shrinks; the IP header still states the full length, hence the one missing
    // byte.
    f.resize(f.size() - 1);
    EXPECT_EQ(print_with_secrets(f, "aes128:k"),
              "IP truncated-ip - 1 bytes missing! 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001000,seq=0x1), length 40");
    // A datagram too short to hold its IV and trailer is left alone rather
    // than decrypted with a negative length.
    bytes tiny = frame4(bytes(e.begin(), e.begin() + 12));
    // Twelve bytes leave 4 behind the SPI and sequence number, less than the 16-byte IV.
    EXPECT_EQ(print_with_secrets(tiny, "aes128:k"), "IP 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001000,seq=0x1), length 12");
    // A cipher libcrypto knows by name but cannot set up (single DES lives
    // in OpenSSL 3's legacy provider, not loaded): a warning, no decryption.
    EXPECT_EQ(print_with_secrets(frame4(e), "des-cbc:8bytekey"),
              "IP 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001000,seq=0x1), length 40");
    EXPECT_EQ(warnings, "espkey init failed\n");
}

TEST(Esp, ParsesEntries)
{
    // Mixes the entry forms in one string: an SPI entry, an ikev2 entry, an empty piece and a
    // default. The comma at the very end adds no entry and no warning.
    security_association *sa = load("0x10@192.0.2.1 aes128-cbc-hmac96:0x00ff,ikev2 I 0x0011223344556677 "
                                     "0x8899aabbccddeeff sha1:0x01 aes256:k,,3des:abc,");
    ASSERT_NE(sa, nullptr);
    // The empty piece between the two commas is an entry of its own.
    EXPECT_EQ(warnings, "failed to decode espsecret\n");
    // Newest first: the default, the IKEv2 association, the SPI entry.
    EXPECT_EQ(harness_context()->sa_default, sa);
    // Loading uses up the option text and clears the pointer, so the same text is not parsed again
    // for the next packet.
    EXPECT_EQ(harness_context()->espsecret, nullptr);
    EXPECT_EQ(sa->cipher, EVP_des_ede3_cbc());
    // Text keys count characters, so "abc" gives 3; the hex key 0x00ff further down gives 2 bytes.
    EXPECT_EQ(sa->secretlen, 3);
    // A default entry names no SPI, and the field stays 0.
    EXPECT_EQ(sa->spi, 0u);
    security_association *ike = sa->next;
    ASSERT_NE(ike, nullptr);
    EXPECT_EQ(ike->initiator, 1);
    // The 12 comes from sha1 in the entry, not from the cipher name, which has no hmac suffix.
    EXPECT_EQ(ike->authlen, 12);
    EXPECT_EQ(bytes(ike->spir, ike->spir + 8), from_hex("8899aabbccddeeff"));
    security_association *spi = ike->next;
    ASSERT_NE(spi, nullptr);
    EXPECT_EQ(spi->spi, 0x10u);
    EXPECT_EQ(spi->daddr_version, 4u);
    // The address is kept in network byte order: c0 00 02 01 is 192.0.2.1.
    EXPECT_EQ(bytes(spi->daddr, spi->daddr + 4), from_hex("c0000201"));
    EXPECT_EQ(spi->authlen, 12);
    EXPECT_EQ(spi->ivlen, 16);
    EXPECT_EQ(spi->secretlen, 2);
    EXPECT_EQ(spi->next, nullptr);
}

// Bad entries warn (without echoing a key) and are skipped; good ones load.
TEST(Esp, BadEntriesWarn)
{
    // Pairs one faulty entry with the exact warning. Suffix order matters: aes128-cbc-hmac96 is
    // accepted elsewhere, but with -cbc last only that is removed and "aes128-hmac96" is looked up
    // as a cipher. An entry with a blank has its first word read as an SPI. In the improperly
    // formatted ikev2 row the counts include "0x", so 18 is a full 8-byte cookie and 16 is one
    // byte short.
    struct row {
        const char *secrets;
        const char *warning;
    } rows[] = {
        {"nosuchcipher:0x0011", "failed to find cipher algo nosuchcipher\n"},
        {"aes128-hmac96-cbc:k", "failed to find cipher algo aes128-hmac96\n"},
        {"aes128 secretwithoutcolon", "print_esp: failed to decode spi# aes128\n"},
        {"0x10@10.0.0.1 aes128secret", "failed to decode espsecret\n"},
        {"zz@10.0.0.1 aes128:k", "print_esp: failed to decode spi# zz\n"},
        {"0x10@not.an.address aes128:k", "print_esp: can not decode IP# not.an.address\n"},
        {"0x10@10.0.0.1 aes128:0x" "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000",
         "secret is too big: 257\n"},
        {"ikev2 I 0x0011223344556677 0x8899aabbccddeeff sha1:0x01", "print_esp: failed to find all fields for ikev2 at cmdline:0\n"},
        {"ikev2 X 0x0011223344556677 0x8899aabbccddee sha1:1 aes128:k",
         "print_esp: line cmdline:0 improperly formatted.\ninit=X icookie=0x0011223344556677(18) "
         "rcookie=0x8899aabbccddee(16)\n"},
        {"ikev2 R 0x0011223344556677 0x8899aabbccddeeff sha1 aes128:k", "failed to decode espsecret\n"},
    };
    for (const row &r : rows) {
        // A null list shows that a rejected entry leaves nothing behind.
        EXPECT_EQ(load(r.secrets), nullptr) << r.secrets;
        EXPECT_EQ(warnings, r.warning) << r.secrets;
    }
    // The good entry beside a bad one still loads.
    security_association *sa = load("bogus:1,aes128:k");
    ASSERT_NE(sa, nullptr);
    EXPECT_EQ(sa->next, nullptr);
    EXPECT_EQ(warnings, "failed to find cipher algo bogus\n");
}

std::string write_file(const char *name, const std::string &text)
{
    // Opening with "w" replaces a file of the same name from an earlier run.
    std::string path = testing::TempDir() + name;
    FILE *f = fopen(path.c_str(), "w");
    fputs(text.c_str(), f);
    fclose(f);
    chmod(path.c_str(), 0600);   // as keys are kept
    return path;
}

TEST(Esp, SecretsFile)
{
    // Written first because its path goes into the text of the outer file.
    std::string nested = write_file("esp_nested.secrets", "0x1002@10.0.0.2 aes128:key-two-16bytes!\n");
    std::string path = write_file("esp.secrets", "# associations\n\n0x1001@10.0.0.2 aes128:key-one-16bytes!\n"
                                                 "file " + nested + "\nbad line\n");
    std::string secrets = "file " + path;
    const EVP_CIPHER *c = EVP_aes_128_cbc();
    std::string tail = ": " + std::string(inner_text);
    EXPECT_EQ(print_with_secrets(frame4(esp(0x1001, 1, c, text_key("key-one-16bytes!"), inner_udp)), secrets.c_str()),
              "IP 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001001,seq=0x1), length 40" + tail);
    // The one expected warning also shows that the comment and the blank line are skipped
    // silently.
    EXPECT_EQ(warnings, "print_esp: failed to decode spi# bad\n");
    // SPI 0x1002 stands only in the nested file, so decrypting this packet proves that the inner
    // "file" line was followed.
    EXPECT_EQ(print_with_secrets(frame4(esp(0x1002, 1, c, text_key("key-two-16bytes!"), inner_udp)), secrets.c_str()),
              "IP 10.0.0.1 > 10.0.0.2: ESP(spi=0x00001002,seq=0x1), length 40" + tail);
    // The IKEv2 line numbers count from 1 and name the file.
    std::string ike = write_file("esp_ike.secrets", "\n# x\nikev2 I 0x00\n");
    std::string entry = "FILE " + ike;
    EXPECT_EQ(load(entry.c_str()), nullptr);
    EXPECT_EQ(warnings, "print_esp: failed to find all fields for ikev2 at " + ike + ":3\n");
}

TEST(EspDeathTest, FatalErrors)
{
    // The load runs in a child process, since these errors end the program. An unreadable secrets
    // file exits with 3, a bad hex digit with 1.
    EXPECT_EXIT(load("file /nonexistent/esp.secrets"), testing::ExitedWithCode(3), "/nonexistent/esp.secrets: No such file");
    EXPECT_EXIT(load("aes128:0x00g1"), testing::ExitedWithCode(1), "invalid hex digit g in espsecret");
}

// The integrity algorithm of an ikev2 line fixes the check value's length.
TEST(Esp, Ikev2IntegrityLengths)
{
    // The lengths are the truncated HMAC sizes, such as 128 bits or 16 bytes for sha256. A name
    // outside the known set still loads, with length 0.
    const struct {
        const char *auth;
        int32_t authlen;
    } rows[] = {{"md5", 12}, {"SHA1", 12}, {"sha256", 16}, {"sha384", 24}, {"sha512", 32}, {"aesxcbc", 0}};
    for (const auto &r : rows) {
        std::string line = std::string("ikev2 I 0x0011223344556677 0x8899aabbccddeeff ") + r.auth + ":0x01 aes128:k";
        security_association *sa = load(line.c_str());
        ASSERT_NE(sa, nullptr) << r.auth;
        EXPECT_EQ(sa->authlen, r.authlen) << r.auth;
    }
}

TEST(Esp, Ikev2Decrypt)
{
    // The same bytes as the two cookies in the entry loaded below, since the association is looked
    // up by them.
    const uint8_t spii[8] = {0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
    const uint8_t spir[8] = {0x88, 0x99, 0xaa, 0xbb, 0xcc, 0xdd, 0xee, 0xff};
    ASSERT_NE(load("ikev2 R 0x0011223344556677 0x8899aabbccddeeff md5:0x01 aes128:0x000102030405060708090a0b0c0d0e0f"),
              nullptr);
    bytes plain = text_key("sixteen byte msg");
    bytes e = esp(0, 0, EVP_aes_128_cbc(), from_hex("000102030405060708090a0b0c0d0e0f"), {});
    // Build IV + one encrypted block + 12-byte check value.
    bytes key = from_hex("000102030405060708090a0b0c0d0e0f");
    // buf starts as a copy of the IV and grows to 16 + 16 + 12 = 44 bytes. The 12 matches the md5
    // check value of the entry.
    bytes iv(16, 0x42), buf = iv;
    EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(c, EVP_aes_128_cbc(), nullptr, key.data(), iv.data(), 1);
    EVP_CIPHER_CTX_set_padding(c, 0);
    bytes out(32);
    int n = 0;
    // One full block with padding off is written out at once, so n is 16 and no final call is
    // needed.
    EVP_CipherUpdate(c, out.data(), &n, plain.data(), 16);
    EVP_CIPHER_CTX_free(c);
    put_bytes(buf, bytes(out.begin(), out.begin() + n));
    put_bytes(buf, bytes(12, 0xee));
    dissect_context *ctx = harness_context();
    // Points the context's capture bounds at buf, which must not grow after this or the pointers
    // would dangle.
    ctx->packet_start = buf.data();
    ctx->snapend = buf.data() + buf.size();
    // The entry was loaded with R, so asking for the initiator's side finds no match. This call
    // comes first because a successful one decrypts buf in place.
    EXPECT_EQ(decrypt_ikev2_payload(ctx, 1, spii, spir, buf.data(), buf.data() + buf.size()), 0);
    ASSERT_EQ(decrypt_ikev2_payload(ctx, 0, spii, spir, buf.data(), buf.data() + buf.size()), 1);
    // On success the bounds are narrowed to the plaintext: past the 16-byte IV and short of the
    // check value.
    EXPECT_EQ(ctx->packet_start, buf.data() + 16);
    EXPECT_EQ(ctx->snapend, buf.data() + 32);
    EXPECT_EQ(bytes(buf.begin() + 16, buf.begin() + 32), plain);
    // buf is local while the context is shared by all tests, so the pointers must not outlive this
    // one.
    ctx->packet_start = ctx->snapend = nullptr;
}

} // namespace
