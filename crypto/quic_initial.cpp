// QUIC Initial secrets (RFC 9001 5.2): initial_secret = HKDF-Extract(salt,
// client dcid); client/server secrets by HKDF-Expand-Label with "client in"
// and "server in"; the key, iv and hp from those with "quic key", "quic
// iv", "quic hp" (version 2: "quicv2 key", "quicv2 iv", "quicv2 hp").
// HKDF-Expand-Label is RFC 8446 7.1's, with an empty context.
#include "crypto/quic_initial.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/kdf.h>

#include <cstring>

namespace {

// Derives the keys of QUIC Initial packets and uses them, through OpenSSL, to compute header
// protection masks and open payloads. quic_derive_initial_keys must fill a record first, by one
// extract step and then labelled expand steps, all run by hkdf_step. quic_header_mask and
// quic_open_payload build a cipher context from that record on first use and store it there. The
// record owns these contexts until quic_release_keys frees them.
constexpr uint8_t salt_v1[20] = {0x38, 0x76, 0x2c, 0xf7, 0xf5, 0x59, 0x34, 0xb3, 0x4d, 0x17,
                                 0x9a, 0xe6, 0xa4, 0xc8, 0x0c, 0xad, 0xcc, 0xbb, 0x7f, 0x0a};
constexpr uint8_t salt_v2[20] = {0x0d, 0xed, 0xe3, 0xde, 0xf7, 0x00, 0xa6, 0xdb, 0x81, 0x93,
                                 0x81, 0xbe, 0x6e, 0x26, 0x9d, 0xcb, 0xf9, 0xbd, 0x2e, 0xd9};

// Fetched once and kept for the life of the process; a failed fetch is kept too, so each later
// hkdf_step then returns false.
EVP_KDF *hkdf()
{
    static EVP_KDF *kdf = EVP_KDF_fetch(nullptr, "HKDF", nullptr);
    return kdf;
}

// One HKDF step: EXTRACT_ONLY with salt and key, or EXPAND_ONLY with key
// (the pseudo-random key) and info.
bool hkdf_step(int mode, const uint8_t *salt, size_t salt_length, const uint8_t *key, size_t key_length,
               const uint8_t *info, size_t info_length, uint8_t *out, size_t out_length)
{
    if (hkdf() == nullptr)
        return false;
    EVP_KDF_CTX *kctx = EVP_KDF_CTX_new(hkdf());
    if (kctx == nullptr)
        return false;
    char digest[] = "SHA256";
    // Four parameters and the end marker fill the array exactly, as either the salt or the info
    // goes in, not both. The entries point at mode, digest and the caller's bytes, which must stay
    // alive until EVP_KDF_derive returns.
    OSSL_PARAM params[5];
    int n = 0;
    params[n++] = OSSL_PARAM_construct_int(OSSL_KDF_PARAM_MODE, &mode);
    params[n++] = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest, 0);
    params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, const_cast<uint8_t *>(key), key_length);
    if (salt != nullptr)
        params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, const_cast<uint8_t *>(salt),
                                                        salt_length);
    else
        params[n++] = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, const_cast<uint8_t *>(info),
                                                        info_length);
    params[n] = OSSL_PARAM_construct_end();
    bool ok = EVP_KDF_derive(kctx, out, out_length, params) == 1;
    EVP_KDF_CTX_free(kctx);
    return ok;
}

bool expand_label(const uint8_t *secret, const char *label, uint8_t *out, size_t out_length)
{
    uint8_t info[64];
    size_t label_length = strlen(label);
    size_t n = 0;
    // For "quic key" and 16 output bytes the info is 00 10, then 0e (6 + 8), the 14 bytes of
    // "tls13 quic key" and a final 00, 18 bytes in all. A label may have at most 54 bytes, since
    // the other fields take 10 of the 64.
    info[n++] = uint8_t(out_length >> 8);
    info[n++] = uint8_t(out_length);
    info[n++] = uint8_t(6 + label_length);
    memcpy(info + n, "tls13 ", 6);
    n += 6;
    memcpy(info + n, label, label_length);
    n += label_length;
    info[n++] = 0; // empty context
    return hkdf_step(EVP_KDF_HKDF_MODE_EXPAND_ONLY, nullptr, 0, secret, 32, info, n, out, out_length);
}

const EVP_CIPHER *fetched(const char *name)
{
    return EVP_CIPHER_fetch(nullptr, name, nullptr);
}

const EVP_CIPHER *aes_ecb()
{
    static const EVP_CIPHER *c = fetched("AES-128-ECB");
    return c;
}

const EVP_CIPHER *aes_gcm()
{
    static const EVP_CIPHER *c = fetched("AES-128-GCM");
    return c;
}

} // namespace

bool quic_has_initial_salt(uint32_t version)
{
    return version == QUIC_VERSION_1 || version == QUIC_VERSION_2;
}

void quic_release_keys(quic_initial_keys *keys)
{
    EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX *>(keys->hp_context));
    EVP_CIPHER_CTX_free(static_cast<EVP_CIPHER_CTX *>(keys->aead_context));
    keys->hp_context = nullptr;
    keys->aead_context = nullptr;
}

bool quic_derive_initial_keys(uint32_t version, const uint8_t *dcid, size_t dcid_length, bool server,
                              quic_initial_keys *keys)
{
    // Cached contexts are keyed with the old keys, so they go before new ones are written, even
    // when the version is then refused.
    quic_release_keys(keys);
    if (!quic_has_initial_salt(version))
        return false;
    bool v2 = version == QUIC_VERSION_2;
    uint8_t initial[32], secret[32];
    if (!hkdf_step(EVP_KDF_HKDF_MODE_EXTRACT_ONLY, v2 ? salt_v2 : salt_v1, 20, dcid, dcid_length, nullptr, 0,
                   initial, sizeof initial))
        return false;
    if (!expand_label(initial, server ? "server in" : "client in", secret, sizeof secret))
        return false;
    // A failure partway leaves some fields new and others old, so the keys are usable only after
    // true.
    return expand_label(secret, v2 ? "quicv2 key" : "quic key", keys->key, sizeof keys->key) &&
           expand_label(secret, v2 ? "quicv2 iv" : "quic iv", keys->iv, sizeof keys->iv) &&
           expand_label(secret, v2 ? "quicv2 hp" : "quic hp", keys->hp, sizeof keys->hp);
}

bool quic_header_mask(const quic_initial_keys &keys, const uint8_t *sample, uint8_t mask[5])
{
    auto &k = const_cast<quic_initial_keys &>(keys);
    auto *c = static_cast<EVP_CIPHER_CTX *>(k.hp_context);
    if (c == nullptr) {
        if (aes_ecb() == nullptr || (c = EVP_CIPHER_CTX_new()) == nullptr)
            return false;
        if (EVP_EncryptInit_ex(c, aes_ecb(), nullptr, keys.hp, nullptr) != 1 || EVP_CIPHER_CTX_set_padding(c, 0) != 1) {
            EVP_CIPHER_CTX_free(c);
            return false;
        }
        k.hp_context = c;
    }
    uint8_t block[16];
    int n = 0;
    // The sample is one whole block, so ECB returns its 16 bytes at once and holds nothing over;
    // the context can take the next sample without a new init.
    if (EVP_EncryptUpdate(c, block, &n, sample, 16) != 1 || n != 16)
        return false;
    memcpy(mask, block, 5);
    return true;
}

bool quic_open_payload(const quic_initial_keys &keys, uint64_t packet_number, const uint8_t *header,
                       size_t header_length, const uint8_t *payload, size_t length, uint8_t *out)
{
    if (length < 16)
        return false;
    auto &k = const_cast<quic_initial_keys &>(keys);
    auto *c = static_cast<EVP_CIPHER_CTX *>(k.aead_context);
    if (c == nullptr) {
        if (aes_gcm() == nullptr || (c = EVP_CIPHER_CTX_new()) == nullptr)
            return false;
        if (EVP_DecryptInit_ex(c, aes_gcm(), nullptr, nullptr, nullptr) != 1 ||
            EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_IVLEN, 12, nullptr) != 1 ||
            EVP_DecryptInit_ex(c, nullptr, nullptr, keys.key, nullptr) != 1) {
            EVP_CIPHER_CTX_free(c);
            return false;
        }
        k.aead_context = c;
    }
    uint8_t nonce[12];
    memcpy(nonce, keys.iv, 12);
    // The packet number is xored big-endian into the last 8 nonce bytes: number 0x0102 changes
    // nonce[11] by 02 and nonce[10] by 01, while the first 4 bytes stay those of the iv.
    for (int i = 0; i < 8; ++i)
        nonce[11 - i] ^= uint8_t(packet_number >> (8 * i));
    int n = 0, final_n = 0;
    size_t text = length - 16;
    // GCM needs this order: nonce, additional data (null output), ciphertext, tag, final check.
    // The init without a cipher or key keeps the key already set. Plain text reaches out before
    // the tag is checked, so the caller must drop it on false.
    return EVP_DecryptInit_ex(c, nullptr, nullptr, nullptr, nonce) == 1 &&
           EVP_DecryptUpdate(c, nullptr, &n, header, int(header_length)) == 1 &&
           EVP_DecryptUpdate(c, out, &n, payload, int(text)) == 1 &&
           EVP_CIPHER_CTX_ctrl(c, EVP_CTRL_GCM_SET_TAG, 16, const_cast<uint8_t *>(payload + text)) == 1 &&
           EVP_DecryptFinal_ex(c, out + n, &final_n) == 1;
}
