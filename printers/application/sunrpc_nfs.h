// ONC RPC (RFC 5531) calls to the port mapper, and NFS version 2 and 3
// (RFC 1094, RFC 1813) calls and replies, reached from the UDP printer (NFS
// port 2049, -T rpc) and the TCP printer (NFS port, after the record
// marker).
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

// Each takes the RPC message (its first byte is the transaction id), the
// message length and the IPv4 or IPv6 header that carried it.

// An NFS call: the length, the procedure and its arguments; remembers the
// call so that its reply can be decoded.
void print_nfs_request(dissect_context *ctx, const uint8_t *msg, unsigned length, const uint8_t *ip);
// An NFS reply: the status, and the results when the call was seen.
void print_nfs_reply(dissect_context *ctx, const uint8_t *msg, unsigned length, const uint8_t *ip);
// As print_nfs_reply, after an address line of its own (-T rpc).
void print_nfs_reply_with_addresses(dissect_context *ctx, const uint8_t *msg, unsigned length,
                                    const uint8_t *ip);
// A port-mapper call with its own address line (-T rpc).
void print_sunrpc_call(dissect_context *ctx, const uint8_t *msg, unsigned length, const uint8_t *ip);

// What the file-handle heuristics find in a handle.
struct file_handle_fsid {
    uint32_t minor;
    uint32_t major;
    char opaque[65];       // hex text of an unknown handle, else empty
    uint32_t fs_code;
};

// Bytes of a handle the layout tests look at; parse_nfs_file_handle reads
// exactly this many, so a shorter handle is handed over zero-padded.
constexpr unsigned nfs_handle_probe_bytes = 64;

// Decides the server layout of the handle at fh (nfs_handle_probe_bytes
// readable bytes; words is the handle's real length in 32-bit words) and
// fills fsid and inode.  os_name, when given, receives the layout's name;
// fs_name, when given, is a buffer of nfs_fs_name_size bytes that receives
// the file-system name of the layouts that carry one, else the empty text.
constexpr unsigned nfs_fs_name_size = 65;
void parse_nfs_file_handle(const uint8_t *fh, unsigned words, file_handle_fsid *fsid, uint32_t *inode,
                           const char **os_name, char *fs_name, int generated_here);

// Forgets every remembered call (tests start each case afresh).
void reset_nfs_calls();
