// SMB2 and SMB3 (MS-SMB2) messages carried over TCP 445 and the NetBIOS
// session service.
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

// True when the captured bytes at p start with the SMB2 header (0xFE 'SMB'),
// the SMB3 transform header (0xFD 'SMB') or the compression header (0xFC
// 'SMB').
bool is_smb2(const dissect_context *ctx, const uint8_t *p, unsigned length);

// One SMB2/3 message (a compound chain, or a transform or compression
// header) of `declared` bytes at p, of which `available` are in this
// segment: "SMB2 ..." and the summary, one element a line with -v.  A
// message that goes on past the segment prints what is there and
// " [continued]".
void print_smb2(dissect_context *ctx, const uint8_t *p, unsigned declared, unsigned available);

// The SMB2/3 messages of a TCP 445 segment at p (its first 4 bytes, the
// message header, captured, and an SMB2 message after them): each in turn
// while whole messages follow one another in the segment.
void print_smb2_over_tcp(dissect_context *ctx, const uint8_t *p, unsigned length);
