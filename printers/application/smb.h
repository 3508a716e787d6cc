// SMB (CIFS) messages and the format-description interpreter that lays
// them out; shared with the NetBIOS transport printers.
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

// First byte of the SMB message or NetBIOS packet being printed: name
// compression pointers are offsets from it and 16-bit strings are aligned
// relative to it.  Every entry printer sets it before interpreting.
extern const uint8_t *smb_message_start;
// Set by the "l" directives, used by "c" and "C".
extern uint32_t smb_string_length;
// 0 at the outermost interpretation; raised around each "*" repetition.
extern int smb_nesting_depth;

// Interprets the format description fmt over [buf, maxbuf): literal text is
// printed, bracketed directives read and print one field each.  Returns the
// position after the last field read, maxbuf when the description consumed
// everything, or nullptr after printing the short-packet warning.
const uint8_t *print_smb_format(dissect_context *ctx, const uint8_t *buf, const char *fmt, const uint8_t *maxbuf,
                                int unicode);

// The text of the string at s (8-bit, or 16-bit when unicode is set).  On
// entry *length is the byte count of a counted string or 0 for a
// zero-terminated one; on return it is the number of bytes the string took
// from s (alignment pad and terminator included).  nullptr when the string
// was not wholly captured.
const char *smb_string_text(dissect_context *ctx, const uint8_t *s, uint32_t *length, int unicode);

// The offset-and-hex-and-characters dump of undecoded SMB bytes.
void print_smb_data(dissect_context *ctx, const uint8_t *buf, int length);
// The names of the bits set in value from a "|"-terminated name list.
void print_bit_names(dissect_context *ctx, uint32_t value, const char *names);
// "\n" and the short-packet warning that ends an interpretation.
void print_smb_short_packet(dissect_context *ctx);

struct netbios_name {
    char name[33];
    uint8_t type;
    unsigned stored_length; // bytes the name takes at its position
};
// Decodes the first-level encoded NetBIOS name (RFC 1001 14.1) at q,
// following a compression pointer from smb_message_start.  False when the
// name runs past maxbuf or the captured bytes.
bool decode_netbios_name(dissect_context *ctx, const uint8_t *q, const uint8_t *maxbuf, netbios_name *out);
const char *netbios_name_type_name(unsigned type);

const char *smb_error_text(unsigned error_class, unsigned code);
const char *nt_status_text(uint32_t status);

// One SMB message at h (its first bytes are 0xFF 'S' 'M' 'B'); end is the
// lower of the message's end and the end of the captured data.
void print_smb(dissect_context *ctx, const uint8_t *h, const uint8_t *end);
// Forgets the transaction-2 subcommand and information level remembered
// from the last request.
void reset_smb_state();
