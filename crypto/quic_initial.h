// QUIC Initial packet protection (RFC 9001 section 5, RFC 9369 section
// 3.3): the keys every observer derives from the client's first
// destination connection id, header protection removal and AEAD opening.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr uint32_t QUIC_VERSION_1 = 0x00000001;
constexpr uint32_t QUIC_VERSION_2 = 0x6b3343cf;

struct quic_initial_keys {
    uint8_t key[16]; // AES-128-GCM key
    uint8_t iv[12];
    uint8_t hp[16];  // header protection key (AES-128-ECB)
    // Cipher contexts set up with these keys on first use and kept, so
    // that a packet costs no key schedule; freed when new keys are
    // derived into the same record.
    void *hp_context = nullptr;
    void *aead_context = nullptr;
};

// True when the version has Initial keys this program knows (1 and 2).
bool quic_has_initial_salt(uint32_t version);

// Frees the cipher contexts of the keys.
void quic_release_keys(quic_initial_keys *keys);

// Derives the client's (server = false) or the server's Initial keys from
// the client's first destination connection id; false when the version is
// unknown or the key derivation fails.
bool quic_derive_initial_keys(uint32_t version, const uint8_t *dcid, size_t dcid_length, bool server,
                              quic_initial_keys *keys);

// The 5-byte header protection mask for the 16-byte sample.
bool quic_header_mask(const quic_initial_keys &keys, const uint8_t *sample, uint8_t mask[5]);

// Opens a payload of length bytes (ciphertext and the 16-byte tag) with
// the packet number and the unprotected header as additional data; the
// plain text (length - 16 bytes) goes to out.  False when the tag does not
// verify.
bool quic_open_payload(const quic_initial_keys &keys, uint64_t packet_number, const uint8_t *header,
                       size_t header_length, const uint8_t *payload, size_t length, uint8_t *out);
