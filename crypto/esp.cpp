// IPsec ESP (RFC 4303) and IKEv2 encrypted payloads (RFC 7296 3.14).
//
// ESP header: SPI (4), sequence number (4), then with a known cipher the
// IV (the cipher's IV length) and the encrypted payload, whose trailer ends
// with pad length (1) and next header (1), followed by the integrity check
// value (12 bytes for the -hmac96 algorithms, 16, 24 or 32 for -hmac128,
// -hmac192 and -hmac256).  Decryption is done in place
// in the captured packet so that the IP printer can go on with the inner
// protocol.
//
// Security associations come from -E: comma- or newline-separated entries
//   algo:key                       the default association
//   spi@address algo:key           an association for an SPI and destination
//   file NAME                      more entries, one a line, "#" remarks
//   ikev2 I|R 0xSPII 0xSPIR auth:key algo:key
// where key is text or 0x followed by hex digits.
#include "crypto/esp.h"

#include "dissect/cursor.h"

#include <arpa/inet.h>
#include <sys/stat.h>
#include <openssl/objects.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

bool cipher_library_ready;

// One context reused for every decryption.
EVP_CIPHER_CTX *cipher_context()
{
    static EVP_CIPHER_CTX *c = EVP_CIPHER_CTX_new();
    return c;
}

void init_cipher_library()
{
    if (cipher_library_ready)
        return;
    cipher_library_ready = true;
    OPENSSL_init_crypto(OPENSSL_INIT_ADD_ALL_CIPHERS | OPENSSL_INIT_ADD_ALL_DIGESTS, nullptr);
    OBJ_NAME_add("3des", OBJ_NAME_TYPE_CIPHER_METH | OBJ_NAME_ALIAS, "DES-EDE3-CBC");
}

int hex_value(dissect_context *ctx, char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    ctx->error_callback(ctx, "invalid hex digit %c in espsecret\n", c);
    return -1;
}

// Pairs of hex digits into buf; an odd last digit is ignored.  Returns the
// number of bytes, 0 when the text does not fit.
unsigned decode_hex_secret(dissect_context *ctx, const char *hex, uint8_t *buf, size_t size)
{
    size_t len = strlen(hex);
    if (len / 2 > size) {
        ctx->warning_callback(ctx, "secret is too big: %d\n", int(len / 2));
        return 0;
    }
    unsigned n = 0;
    while (len >= 2) {
        int hi = hex_value(ctx, hex[0]);
        int lo = hi < 0 ? -1 : hex_value(ctx, hex[1]);
        if (lo < 0)
            return 0;
        buf[n++] = uint8_t(hi << 4 | lo);
        hex += 2;
        len -= 2;
    }
    return n;
}

bool ends_with(const char *s, size_t len, const char *suffix)
{
    size_t n = strlen(suffix);
    return len >= n && strcasecmp(s + len - n, suffix) == 0;
}

// The integrity check value that ends each ESP packet, named by the cipher's
// suffix: HMAC-MD5-96 and HMAC-SHA1-96 (RFC 2403, 2404) and the truncations
// of HMAC-SHA2-256, -384 and -512 (RFC 4868).
struct icv_suffix {
    const char *suffix;
    int32_t length;
};
constexpr icv_suffix icv_suffixes[] = {
    {"-hmac96", 12},
    {"-hmac128", 16},
    {"-hmac192", 24},
    {"-hmac256", 32},
};

// IKEv2 integrity algorithms by the name of their hash, and the length of
// the check value that ends the encrypted payload (RFC 7296, RFC 4868).
struct ikev2_integrity {
    const char *name;
    int32_t length;
};
constexpr ikev2_integrity ikev2_integrities[] = {
    {"md5", 12},
    {"sha1", 12},
    {"sha256", 16},
    {"sha384", 24},
    {"sha512", 32},
};

// "algo:key" into the association's cipher, lengths and secret.  The key is
// never echoed in a message.
bool decode_cipher(dissect_context *ctx, char *entry, security_association *sa)
{
    char *colon = strchr(entry, ':');
    if (colon == nullptr) {
        ctx->warning_callback(ctx, "failed to decode espsecret\n");
        return false;
    }
    *colon = '\0';
    char *key = colon + 1;
    size_t len = strlen(entry);
    sa->authlen = 0;
    for (const icv_suffix &s : icv_suffixes) {
        size_t n = strlen(s.suffix);
        if (len > n && ends_with(entry, len, s.suffix)) {
            len -= n;
            entry[len] = '\0';
            sa->authlen = s.length;
            break;
        }
    }
    if (len > 4 && ends_with(entry, len, "-cbc")) {
        len -= 4;
        entry[len] = '\0';
    }
    const EVP_CIPHER *cipher = EVP_get_cipherbyname(entry);
    if (cipher == nullptr) {
        ctx->warning_callback(ctx, "failed to find cipher algo %s\n", entry);
        sa->cipher = nullptr;
        sa->authlen = 0;
        sa->ivlen = 0;
        return false;
    }
    sa->cipher = cipher;
    sa->ivlen = EVP_CIPHER_iv_length(cipher);
    if (key[0] == '0' && key[1] == 'x') {
        unsigned n = decode_hex_secret(ctx, key + 2, sa->secret, sizeof sa->secret);
        if (n == 0)
            return false;
        sa->secretlen = int32_t(n);
    } else {
        size_t n = strlen(key);
        if (n > sizeof sa->secret)
            n = sizeof sa->secret;
        memcpy(sa->secret, key, n);
        sa->secretlen = int32_t(n);
    }
    return true;
}

// Associations live until exit; every allocation stays chained here so it
// is never lost, whatever becomes of the context's list.
struct kept_sa {
    kept_sa *older;
    security_association sa;
};
kept_sa *all_associations;

void add_sa(dissect_context *ctx, const security_association &sa, bool is_default)
{
    auto *node = static_cast<kept_sa *>(malloc(sizeof(kept_sa)));
    if (node == nullptr) {
        ctx->error_callback(ctx, "ran out of memory to allocate sa structure");
        return;
    }
    node->older = all_associations;
    all_associations = node;
    security_association *copy = &node->sa;
    *copy = sa;
    copy->next = ctx->sa_list;
    ctx->sa_list = copy;
    if (is_default)
        ctx->sa_default = copy;
}

} // namespace

void release_esp_secrets()
{
    while (all_associations != nullptr) {
        kept_sa *older = all_associations->older;
        free(all_associations);
        all_associations = older;
    }
}

namespace {

// A secrets file that cannot be read ends the run with status 3, after the
// text printed so far.
[[noreturn]] void unreadable_secrets(const char *name, int error)
{
    flush_output();
    fprintf(stderr, "%s: %s\n", name, strerror(error));
    exit(3);
}

void parse_sa_file(dissect_context *ctx, const char *name)
{
    FILE *f = fopen(name, "r");
    if (f == nullptr)
        unreadable_secrets(name, errno);
    struct stat st;
    if (fstat(fileno(f), &st) != 0)
        unreadable_secrets(name, errno);
    if (S_ISDIR(st.st_mode))
        unreadable_secrets(name, EISDIR);
    // Keys deserve the care ssh asks for its private keys.
    if ((st.st_mode & (S_IRGRP | S_IROTH)) != 0)
        ctx->warning_callback(ctx, "secrets file %s is readable by group or others (mode %04o)", name,
                              unsigned(st.st_mode & 07777));
    // Lines of at most 1022 characters; a longer one is skipped whole (its
    // text is never shown: it may hold a key).
    char line[1023];
    unsigned lineno = 0;
    bool skipping = false;
    while (fgets(line, sizeof line, f) != nullptr) {
        size_t n = strlen(line);
        bool ended = n != 0 && line[n - 1] == '\n';
        if (skipping) {
            skipping = !ended;
            continue;
        }
        ++lineno;
        if (!ended && n == sizeof line - 1) {
            int c = getc(f);
            if (c != '\n' && c != EOF) {
                ungetc(c, f);
                ctx->warning_callback(ctx, "%s:%u: line longer than %u characters ignored", name, lineno,
                                      unsigned(sizeof line - 1));
                skipping = true;
                continue;
            }
        }
        line[strcspn(line, "\n")] = '\0';
        if (line[0] == '\0' || line[0] == '#')
            continue;
        parse_sa_line(ctx, line, name, lineno);
    }
    if (ferror(f))
        unreadable_secrets(name, errno);
    fclose(f);
}

// "ikev2 role 0xSPII 0xSPIR auth:key algo:key" after the first word.
void parse_ikev2_line(dissect_context *ctx, char *rest, const char *file, unsigned lineno)
{
    char *words[5];
    for (int i = 0; i < 5; ++i) {
        if (rest == nullptr) {
            ctx->warning_callback(ctx, "print_esp: failed to find all fields for ikev2 at %s:%u", file, lineno);
            return;
        }
        words[i] = rest;
        char *sep = strpbrk(rest, " \t");
        if (sep != nullptr) {
            *sep = '\0';
            rest = sep + 1;
        } else {
            rest = nullptr;
        }
    }
    const char *role = words[0], *icookie = words[1], *rcookie = words[2];
    size_t ilen = strlen(icookie), rlen = strlen(rcookie);
    if ((role[0] != 'I' && role[0] != 'R') || strncmp(icookie, "0x", 2) != 0 || ilen != 18 ||
        strncmp(rcookie, "0x", 2) != 0 || rlen != 18) {
        ctx->warning_callback(ctx, "print_esp: line %s:%u improperly formatted.", file, lineno);
        ctx->warning_callback(ctx, "init=%s icookie=%s(%u) rcookie=%s(%u)", role, icookie, unsigned(ilen),
                              rcookie, unsigned(rlen));
        return;
    }
    security_association sa{};
    sa.initiator = role[0] == 'I';
    if (decode_hex_secret(ctx, icookie + 2, sa.spii, sizeof sa.spii) != 8 ||
        decode_hex_secret(ctx, rcookie + 2, sa.spir, sizeof sa.spir) != 8)
        return;
    if (!decode_cipher(ctx, words[4], &sa))
        return;
    char *colon = strchr(words[3], ':');
    if (colon == nullptr) {
        ctx->warning_callback(ctx, "failed to decode espsecret\n");
        return;
    }
    *colon = '\0';
    for (const ikev2_integrity &i : ikev2_integrities)
        if (strcasecmp(words[3], i.name) == 0)
            sa.authlen = i.length;
    add_sa(ctx, sa, false);
}

// Decrypts [data, end) in place with the association's cipher and the IV
// at iv; false when the cipher cannot be set up.  A cipher that libcrypto
// names but whose provider is not loaded (DES and other legacy ciphers
// under OpenSSL 3) fails here, and a context left uninitialised must never
// reach EVP_Cipher.
bool decrypt_in_place(dissect_context *ctx, const security_association *sa, const uint8_t *iv,
                      const uint8_t *data, const uint8_t *end)
{
    EVP_CIPHER_CTX *c = cipher_context();
    if (c == nullptr)
        return false;
    if (EVP_CipherInit(c, sa->cipher, sa->secret, nullptr, 0) <= 0 ||
        EVP_CipherInit(c, nullptr, nullptr, iv, 0) <= 0) {
        ctx->warning_callback(ctx, "espkey init failed");
        EVP_CIPHER_CTX_reset(c);
        return false;
    }
    auto *buf = const_cast<uint8_t *>(data);
    EVP_Cipher(c, buf, buf, unsigned(end - data));
    EVP_CIPHER_CTX_reset(c);
    return true;
}

} // namespace

void parse_sa_line(dissect_context *ctx, char *line, const char *file, unsigned lineno)
{
    security_association sa{};
    bool is_default = false;
    char *entry;
    char *sep = strpbrk(line, " \t");
    if (sep == nullptr) {
        entry = line;
        is_default = true;
    } else {
        *sep = '\0';
        char *rest = sep + 1;
        if (strcasecmp(line, "file") == 0) {
            parse_sa_file(ctx, rest);
            return;
        }
        if (strcasecmp(line, "ikev2") == 0) {
            parse_ikev2_line(ctx, rest, file, lineno);
            return;
        }
        char *at = strchr(line, '@');
        char *digits_end = line;
        unsigned long spi = 0;
        if (at != nullptr) {
            *at = '\0';
            spi = strtoul(line, &digits_end, 0);
        }
        if (at == nullptr || digits_end == line) {
            ctx->warning_callback(ctx, "print_esp: failed to decode spi# %s\n", line);
            return;
        }
        sa.spi = uint32_t(spi);
        const char *address = at + 1;
        if (inet_pton(AF_INET6, address, sa.daddr) == 1) {
            sa.daddr_version = 6;
        } else if (inet_pton(AF_INET, address, sa.daddr) == 1) {
            sa.daddr_version = 4;
        } else {
            ctx->warning_callback(ctx, "print_esp: can not decode IP# %s\n", address);
            return;
        }
        entry = rest;
    }
    while (isspace(static_cast<unsigned char>(*entry)))
        ++entry;
    if (decode_cipher(ctx, entry, &sa))
        add_sa(ctx, sa, is_default);
}

void load_esp_secrets(dissect_context *ctx)
{
    init_cipher_library();
    const char *text = ctx->espsecret;
    if (text == nullptr)
        return;
    // The text is parsed once per run, from a copy that the parser cuts up.
    char *copy = strdup(text);
    if (copy == nullptr) {
        ctx->error_callback(ctx, "load_esp_secrets: strdup");
        return;
    }
    char *rest = copy;
    while (*rest != '\0') {
        char *piece = rest;
        size_t n = strcspn(rest, ",\n");
        rest += n;
        if (*rest != '\0')
            *rest++ = '\0';
        parse_sa_line(ctx, piece, "cmdline", 0);
    }
    free(copy);
    ctx->espsecret = nullptr;
}

int print_esp(dissect_context *ctx, const uint8_t *bp, unsigned length, const uint8_t *ip_header,
              int *next_header, int *pad_length)
{
    if (mark_truncated(ctx, bp, 9, "ESP", marker_tight))
        return -1;
    uint32_t spi = get_be32(bp);
    PRINT("ESP(spi=0x%08x", spi);
    PRINT(",seq=0x%x)", get_be32(bp + 4));
    PRINT(", length %u", length);

    if (ctx->sa_list == nullptr) {
        if (ctx->espsecret == nullptr)
            return -1;
        load_esp_secrets(ctx);
        if (ctx->sa_list == nullptr)
            return -1;
    }

    if (!bytes_available(ctx, ip_header, 1))
        return -1;
    unsigned version = get_u8(ip_header) >> 4;
    unsigned ip_length;
    const uint8_t *daddr;
    unsigned addr_len;
    if (version == 6) {
        if (!bytes_available(ctx, ip_header, 40))
            return -1;
        unsigned plen = get_be16(ip_header + 4);
        if (plen == 0)
            return -1;
        ip_length = 40 + plen;
        daddr = ip_header + 24;
        addr_len = 16;
    } else if (version == 4) {
        if (!bytes_available(ctx, ip_header, 20))
            return -1;
        if (get_be16(ip_header + 6) & 0x2000)
            return -1;
        ip_length = get_be16(ip_header + 2);
        daddr = ip_header + 16;
        addr_len = 4;
    } else {
        return -1;
    }
    const uint8_t *dst = get_span(daddr, addr_len);
    security_association *sa = ctx->sa_list;
    for (; sa != nullptr; sa = sa->next)
        if (sa->spi == spi && sa->daddr_version == version && memcmp(sa->daddr, dst, addr_len) == 0)
            break;
    if (sa == nullptr)
        sa = ctx->sa_default;
    if (sa == nullptr)
        return -1;

    if (!bytes_available(ctx, ip_header, ip_length))
        return -1;
    // Bytes captured past the datagram (a frame check sequence) are not
    // part of it; the check value is not decrypted.
    const uint8_t *end = ip_header + ip_length;
    unsigned ivlen = sa->cipher != nullptr ? unsigned(sa->ivlen) : 0;
    // The ESP header, IV and trailer must lie inside the datagram.
    if (end < bp || unsigned(end - bp) < 8 + ivlen + unsigned(sa->authlen) + 2)
        return -1;
    end -= sa->authlen;
    int advance = 8;
    if (sa->cipher != nullptr) {
        const uint8_t *iv = get_span(bp + 8, ivlen);
        if (!decrypt_in_place(ctx, sa, iv, bp + 8 + ivlen, end))
            return -1;
        advance = int(8 + ivlen);
    }
    unsigned pad = get_u8(end - 2);
    unsigned nh = get_u8(end - 1);
    if (pad > unsigned(end - bp))
        return -1;
    if (pad_length != nullptr)
        *pad_length = int(pad + 2);
    if (next_header != nullptr)
        *next_header = int(nh);
    PRINT(": ");
    return advance;
}

int decrypt_ikev2_payload(dissect_context *ctx, int initiator, const uint8_t spii[8], const uint8_t spir[8],
                          const uint8_t *buf, const uint8_t *end)
{
    int role = initiator != 0;
    security_association *sa = ctx->sa_list;
    for (; sa != nullptr; sa = sa->next)
        if (sa->spi == 0 && sa->initiator == role && memcmp(sa->spii, spii, 8) == 0 &&
            memcmp(sa->spir, spir, 8) == 0)
            break;
    if (sa == nullptr || sa->cipher == nullptr)
        return 0;
    if (end < buf || end - buf < sa->authlen + sa->ivlen)
        return 0;
    end -= sa->authlen;
    const uint8_t *data = buf + sa->ivlen;
    if (end <= data || !bytes_available(ctx, buf, size_t(end - buf)))
        return 0;
    if (!decrypt_in_place(ctx, sa, get_span(buf, unsigned(sa->ivlen)), data, end))
        return 0;
    ctx->packet_start = data;
    ctx->snapend = end;
    return 1;
}
