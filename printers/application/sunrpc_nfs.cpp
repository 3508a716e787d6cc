// ONC RPC (RFC 5531) port-mapper calls (RFC 1833) and NFS version 2
// (RFC 1094) and version 3 (RFC 1813) calls and replies.
//
// All numbers are big-endian XDR words.  A call: xid (0), direction 0 (4),
// RPC version (8), program (12), program version (16), procedure (20), the
// credential (flavor 24, length 28, body padded to 4), the verifier
// (flavor, length, body padded to 4), then the procedure's arguments.  A
// reply: xid (0), direction 1 (4), reply status (8); accepted (0): the
// verifier (flavor 12, length 16, body), an accept status, the results;
// denied (1): reject status (12) and its details (16, 20).
//
// A reply carries no procedure number, so every NFS call is remembered in a
// ring of the last 64 calls keyed by xid and addresses, and a matching
// reply is decoded by its call's procedure and version.  File handles are
// opaque to clients; a set of heuristics recognises the layouts of several
// servers and shows a device and an inode number instead of the bytes.
#include "printers/application/sunrpc_nfs.h"

#include "dissect/cursor.h"
#include "names/names.h"

#include <cstdio>
#include <cstring>
#include <netdb.h>

namespace {

// Marks output cut short. The request and reply printers add it when a parser returns nullptr and
// no failure status has been printed yet.
const char tstr[] = " [|nfs]";

constexpr value_name_table portmap_procedure_names[] = {
    {0, "null"}, {1, "set"}, {2, "unset"}, {3, "getport"}, {4, "dump"}, {5, "call"}, {0, nullptr},
};

// Generic procedure numbers: the version 3 numbers, and "nop" for the
// version 2 procedures that version 3 dropped.
enum nfs_procedure : uint32_t {
    // Because these are the version 3 numbers, a version 3 procedure is used without any mapping.
    // NFSPROC_NOP is 25, above the last version 3 procedure (21), so it cannot be confused with a
    // real one.
    NFSPROC_NULL = 0, NFSPROC_GETATTR = 1, NFSPROC_SETATTR = 2, NFSPROC_LOOKUP = 3, NFSPROC_ACCESS = 4,
    NFSPROC_READLINK = 5, NFSPROC_READ = 6, NFSPROC_WRITE = 7, NFSPROC_CREATE = 8, NFSPROC_MKDIR = 9,
    NFSPROC_SYMLINK = 10, NFSPROC_MKNOD = 11, NFSPROC_REMOVE = 12, NFSPROC_RMDIR = 13, NFSPROC_RENAME = 14,
    NFSPROC_LINK = 15, NFSPROC_READDIR = 16, NFSPROC_READDIRPLUS = 17, NFSPROC_FSSTAT = 18,
    NFSPROC_FSINFO = 19, NFSPROC_PATHCONF = 20, NFSPROC_COMMIT = 21, NFSPROC_NOP = 25,
};

constexpr value_name_table nfs_procedure_names[] = {
    {NFSPROC_NOP, "nop"},          {NFSPROC_NULL, "null"},         {NFSPROC_GETATTR, "getattr"},
    {NFSPROC_SETATTR, "setattr"},  {NFSPROC_LOOKUP, "lookup"},     {NFSPROC_ACCESS, "access"},
    {NFSPROC_READLINK, "readlink"}, {NFSPROC_READ, "read"},        {NFSPROC_WRITE, "write"},
    {NFSPROC_CREATE, "create"},    {NFSPROC_MKDIR, "mkdir"},       {NFSPROC_SYMLINK, "symlink"},
    {NFSPROC_MKNOD, "mknod"},      {NFSPROC_REMOVE, "remove"},     {NFSPROC_RMDIR, "rmdir"},
    {NFSPROC_RENAME, "rename"},    {NFSPROC_LINK, "link"},         {NFSPROC_READDIR, "readdir"},
    {NFSPROC_READDIRPLUS, "readdirplus"}, {NFSPROC_FSSTAT, "fsstat"}, {NFSPROC_FSINFO, "fsinfo"},
    {NFSPROC_PATHCONF, "pathconf"}, {NFSPROC_COMMIT, "commit"},    {0, nullptr},
};

// Version 2 procedure number -> generic number (root, writecache and the
// unassigned numbers become nop).
constexpr uint32_t nfs_v2_procedure_map[26] = {
    NFSPROC_NULL,    NFSPROC_GETATTR, NFSPROC_SETATTR,  NFSPROC_NOP,    NFSPROC_LOOKUP,  NFSPROC_READLINK,
    NFSPROC_READ,    NFSPROC_NOP,     NFSPROC_WRITE,    NFSPROC_CREATE, NFSPROC_REMOVE,  NFSPROC_RENAME,
    NFSPROC_LINK,    NFSPROC_SYMLINK, NFSPROC_MKDIR,    NFSPROC_RMDIR,  NFSPROC_READDIR, NFSPROC_FSSTAT,
    NFSPROC_NOP,     NFSPROC_NOP,     NFSPROC_NOP,      NFSPROC_NOP,    NFSPROC_NOP,     NFSPROC_NOP,
    NFSPROC_NOP,     NFSPROC_NOP,
};

// One table serves both protocol versions; the codes from 10001 up were added by version 3.
constexpr value_name_table nfs_status_names[] = {
    {1, "Operation not permitted"},
    {2, "No such file or directory"},
    {5, "Input/output error"},
    {6, "Device not configured"},
    {11, "Resource deadlock avoided"},
    {12, "Cannot allocate memory"},
    {13, "Permission denied"},
    {17, "File exists"},
    {18, "Cross-device link"},
    {19, "Operation not supported by device"},
    {20, "Not a directory"},
    {21, "Is a directory"},
    {22, "Invalid argument"},
    {26, "Text file busy"},
    {27, "File too large"},
    {28, "No space left on device"},
    {30, "Read-only file system"},
    {31, "Too many links"},
    {45, "Operation not supported"},
    {62, "Too many levels of symbolic links"},
    {63, "File name too long"},
    {66, "Directory not empty"},
    {69, "Disc quota exceeded"},
    {70, "Stale NFS file handle"},
    {71, "Too many levels of remote in path"},
    {99, "Write cache flushed to disk"},
    {10001, "Illegal NFS file handle"},
    {10002, "Update synchronization mismatch"},
    {10003, "READDIR/READDIRPLUS cookie is stale"},
    {10004, "Operation not supported"},
    {10005, "Buffer or request is too small"},
    {10006, "Unspecified error on server"},
    {10007, "Object of that type not supported"},
    {10008, "Request couldn't be completed in time"},
    {0, nullptr},
};

constexpr value_name_table nfs_file_type_names[] = {
    {0, "NON"}, {1, "REG"}, {2, "DIR"}, {3, "BLK"}, {4, "CHR"}, {5, "LNK"}, {7, "FIFO"}, {0, nullptr},
};

constexpr value_name_table nfs_write_stability_names[] = {
    {0, "unstable"}, {1, "datasync"}, {2, "filesync"}, {0, nullptr},
};

constexpr value_name_table rpc_accept_status_names[] = {
    {1, "PROG_UNAVAIL"}, {2, "PROG_MISMATCH"}, {3, "PROC_UNAVAIL"}, {4, "GARBAGE_ARGS"}, {5, "SYSTEM_ERR"},
    {0, nullptr},
};

constexpr value_name_table rpc_auth_status_names[] = {
    {0, "OK"},
    {1, "Bogus Credentials (seal broken)"},
    {2, "Rejected Credentials (client should begin new session)"},
    {3, "Bogus Verifier (seal broken)"},
    {4, "Verifier expired or was replayed"},
    {5, "Credentials are too weak"},
    {6, "Bogus response verifier"},
    {7, "Unknown failure"},
    {0, nullptr},
};

// NFS version 3 ACCESS bits in the order they are printed.
constexpr value_name_table nfs_access_names[] = {
    {0x01, "NFS_ACCESS_READ"},   {0x02, "NFS_ACCESS_LOOKUP"}, {0x04, "NFS_ACCESS_MODIFY"},
    {0x08, "NFS_ACCESS_EXTEND"}, {0x10, "NFS_ACCESS_DELETE"}, {0x20, "NFS_ACCESS_EXECUTE"},
    {0, nullptr},
};
// The union of the six bits in nfs_access_names: 0x01 to 0x20 add up to 0x3f. A new row there
// needs its bit here too, or print_access_bits falls back to hexadecimal.
constexpr uint32_t nfs_access_all = 0x3f;

// In bytes: eleven words up to and including the file id (44), then three 8-byte times, 44 + 24 =
// 68.
constexpr unsigned fattr2_size = 68;
// In bytes: the times start at 60, after the 64-bit size, used, fsid and file id fields, and 60 +
// 24 = 84.
constexpr unsigned fattr3_size = 84;
// This port and the next are only printed, in place of a service name when numeric output is asked
// for; no decision in this code depends on them.
constexpr unsigned nfs_port = 2049;
constexpr unsigned sunrpc_port = 111;

// ---------------------------------------------------------------------------
// Remembered calls.

struct xid_map_entry {
    uint8_t xid[4];      // as in the packet
    int ip_version;      // 4 or 6; 0: unused slot
    uint8_t client[16];  // IPv4 uses the first 4 bytes
    uint8_t server[16];
    uint32_t procedure;  // as sent
    uint32_t version;    // program version
};

// With 64 slots the 65th call overwrites the oldest one. A reply to an overwritten call then finds
// no match and is printed without its results.
constexpr unsigned xid_map_size = 64;
xid_map_entry xid_map[xid_map_size];
// The slot the next call is written to. It advances on every remembered call, whether or not the
// slot it reaches was ever matched by a reply.
unsigned xid_map_next;
// The slot of the last successful match, where find_call begins. A repeated reply, or one to a
// call stored just after it, is found in a few steps.
unsigned xid_map_hint;

// Set once a failure status has been printed: the parse that then fails
// ends silently instead of with the truncation marker.
bool nfs_error_seen;

// The addresses of a network header.
struct ip_addresses {
    int version;          // 4 or 6
    unsigned length;      // address length
    const uint8_t *src;
    const uint8_t *dst;
};

// IP_OTHER_VERSION is kept apart from IP_UNCAPTURED because print_rpc_addresses still prints a
// line, with question marks, for the former but gives up on the latter.
enum ip_address_result { IP_UNCAPTURED, IP_OTHER_VERSION, IP_FOUND };

// The version nibble chooses the layout; the header that layout needs
// must have been captured.
ip_address_result network_addresses(const dissect_context *ctx, const uint8_t *ip, ip_addresses *a)
{
    // The version nibble has to be captured before it can choose a layout, so one byte is checked
    // first and the addresses separately below.
    if (!bytes_available(ctx, ip, 1))
        return IP_UNCAPTURED;
    int version = get_u8(ip) >> 4;
    if (version != 4 && version != 6)
        return IP_OTHER_VERSION;
    a->version = version;
    a->length = version == 4 ? 4 : 16;
    // IPv4 has its source at 12 and destination at 16; IPv6 has them at 8 and 24. In both the
    // destination directly follows the source, which is why dst is src plus the address length.
    a->src = version == 4 ? ip + 12 : ip + 8;
    a->dst = a->src + a->length;
    // One check covers both addresses: bytes 12 to 19 for IPv4, 8 to 39 for IPv6.
    if (!bytes_available(ctx, a->src, 2 * a->length))
        return IP_UNCAPTURED;
    return IP_FOUND;
}

// Stores a call in the next ring slot. The xid is read without a check here, so the caller must
// already have found the start of the message captured. A retransmitted call takes another slot,
// since no search for duplicates is made.
void remember_call(const uint8_t *msg, const ip_addresses *a, uint32_t procedure, uint32_t version)
{
    xid_map_entry *e = &xid_map[xid_map_next];
    xid_map_next = (xid_map_next + 1) % xid_map_size;
    get_bytes(e->xid, msg, 4);
    e->ip_version = a->version;
    // Clearing the full 16 bytes keeps the tail of an earlier IPv6 address from staying behind an
    // IPv4 one when a slot is reused.
    memset(e->client, 0, sizeof e->client);
    memset(e->server, 0, sizeof e->server);
    // A call travels from client to server, so its source is stored as the client and its
    // destination as the server. find_call compares them the other way round.
    get_bytes(e->client, a->src, a->length);
    get_bytes(e->server, a->dst, a->length);
    e->procedure = procedure;
    e->version = version;
}

// The call a reply answers: the reply comes from the call's server to its
// client.  The search starts at the last match.
const xid_map_entry *find_call(const uint8_t *msg, const ip_addresses *a)
{
    uint8_t xid[4];
    get_bytes(xid, msg, 4);
    unsigned i = xid_map_hint;
    // Visits each of the 64 slots at most once, wrapping at the end: from hint 10 it goes 10 to
    // 63, then 0 to 9. The hint changes only on the return path, so it can serve as the loop's end
    // mark.
    do {
        const xid_map_entry *e = &xid_map[i];
        // The version test also rejects unused slots, since their 0 equals neither 4 nor 6. Only
        // the first a->length bytes of the stored addresses take part, 4 for IPv4.
        if (e->ip_version == a->version && memcmp(e->xid, xid, 4) == 0 &&
            memcmp(e->server, get_span(a->src, a->length), a->length) == 0 &&
            memcmp(e->client, get_span(a->dst, a->length), a->length) == 0) {
            xid_map_hint = i;
            return e;
        }
        i = (i + 1) % xid_map_size;
    } while (i != xid_map_hint);
    return nullptr;
}

// ---------------------------------------------------------------------------
// XDR pieces.  Each returns the position after what it consumed, or nullptr
// when it ran out of captured bytes or met a malformed length.

uint64_t round_up4(uint32_t n)
{
    // XDR pads opaque data to whole words: 5 becomes 8, and 8 stays 8. The sum is made in 64 bits
    // because in 32 bits a length of 0xffffffff would wrap to 0 and pass the capture check that
    // follows.
    return (uint64_t(n) + 3) & ~uint64_t(3);
}

uint32_t generic_procedure(uint32_t procedure, bool v3)
{
    // Version 2 procedure 4 becomes NFSPROC_LOOKUP (3), and 6 becomes NFSPROC_READ (6). Numbers
    // past the table's 26 entries are left as they are, which avoids reading beyond it; they are
    // later printed as "proc-N".
    if (!v3 && procedure < sizeof nfs_v2_procedure_map / sizeof nfs_v2_procedure_map[0])
        return nfs_v2_procedure_map[procedure];
    return procedure;
}

// Past the credential and the verifier of a call.
const uint8_t *call_arguments(dissect_context *ctx, const uint8_t *msg, unsigned length)
{
    if (!bytes_available(ctx, msg + 28, 4))
        return nullptr;
    uint32_t cred_length = get_be32(msg + 28);
    // A credential as long as the whole message cannot be genuine. Refusing it before the pointer
    // arithmetic keeps the verifier position within reach of the message.
    if (cred_length >= length)
        return nullptr;
    // With a 20-byte credential the verifier starts at 32 + 20 = 52 and its length word is at 56.
    // If that length is 0, the arguments begin at 60.
    const uint8_t *verifier = msg + 32 + round_up4(cred_length);
    if (!bytes_available(ctx, verifier + 4, 4))
        return nullptr;
    uint32_t verf_length = get_be32(verifier + 4);
    if (verf_length >= length)
        return nullptr;
    const uint8_t *p = verifier + 8 + round_up4(verf_length);
    // Asks for zero bytes because a null call has no arguments; requiring a word here would mark a
    // complete call as truncated.
    if (!bytes_available(ctx, p, 0))
        return nullptr;
    return p;
}

// Past the verifier and a successful accept status of a reply.
const uint8_t *reply_results(dissect_context *ctx, const uint8_t *msg, unsigned length)
{
    if (!bytes_available(ctx, msg + 16, 4))
        return nullptr;
    uint32_t verf_length = get_be32(msg + 16);
    if (verf_length >= length)
        return nullptr;
    // With an empty verifier the accept status is at 20 and the results start at 24. The status
    // word is checked here, while the results are left for their own parsers to check.
    const uint8_t *p = msg + 20 + round_up4(verf_length);
    if (!bytes_available(ctx, p, 4))
        return nullptr;
    uint32_t accept_status = get_be32(p);
    // Any accept status but 0 ends the reply, as no procedure results follow. Setting
    // nfs_error_seen makes the nullptr returned here end the line without the truncation marker.
    if (accept_status != 0) {
        PRINT(" %s", value_name(rpc_accept_status_names, "ar_stat %d", accept_status));
        nfs_error_seen = true;
        return nullptr;
    }
    return p + 4;
}

// A failure status is not a parse failure: the position after the word is still returned, because
// several version 3 results carry attributes after an error. Callers must look at *status to
// decide what follows.
const uint8_t *parse_status(dissect_context *ctx, const uint8_t *p, uint32_t *status)
{
    if (!bytes_available(ctx, p, 4))
        return nullptr;
    *status = get_be32(p);
    if (*status != 0) {
        // Quiet output drops the error text, but the flag below is set all the same, so the
        // truncation marker stays suppressed for the rest of this message.
        if (!ctx->quiet)
            PRINT(" ERROR: %s", value_name(nfs_status_names, "unk %d", *status));
        nfs_error_seen = true;
    }
    return p + 4;
}

const uint8_t *print_file_name(dissect_context *ctx, const uint8_t *p)
{
    if (!bytes_available(ctx, p, 4))
        return nullptr;
    uint32_t n = get_be32(p);
    p += 4;
    // The padded length is checked, not just the name, so the returned position stays within
    // captured bytes. A 5-byte name consumes 4 + 8 = 12 bytes, and an empty one consumes 4 and
    // prints a pair of quotes.
    if (!bytes_available(ctx, p, round_up4(n)))
        return nullptr;
    PRINT("\"");
    int cut = print_counted_string(ctx, get_span(p, n), n, ctx->snapend);
    PRINT("\"");
    // The closing quote is already printed at this point, so a cut name still appears as a quoted
    // string before the caller's truncation marker.
    if (cut)
        return nullptr;
    return p + round_up4(n);
}

// Prints a handle either as raw words or as device and inode. It makes no capture check of its
// own; parse_file_handle has checked 4 * words bytes before calling it.
void print_file_handle(dissect_context *ctx, const uint8_t *fh, unsigned words)
{
    if (ctx->raw_nfs_handles) {
        PRINT(" fh[");
        // Words are read as little-endian and printed without leading zeros, so the bytes 01 00 00
        // 00 appear as 1. A handle of no words gives "fh[]".
        for (unsigned i = 0; i < words; ++i)
            PRINT(i == 0 ? "%x" : ":%x", get_le32(fh + 4 * i));
        PRINT("]");
        return;
    }
    // The heuristics look at a fixed number of bytes: a shorter handle is
    // examined with zeros behind it.
    uint8_t probe[nfs_handle_probe_bytes] = {};
    // Copies the smaller of the handle and the probe buffer. An empty handle leaves the probe all
    // zeros, which the heuristics take for the Auspex layout, and prints as "fh 0,0/0".
    unsigned size = words < nfs_handle_probe_bytes / 4 ? 4 * words : nfs_handle_probe_bytes;
    get_bytes(probe, fh, size);
    file_handle_fsid fsid;
    uint32_t inode;
    char fs_name[nfs_fs_name_size];
    parse_nfs_file_handle(probe, words, &fsid, &inode, nullptr, fs_name, 0);
    if (fs_name[0] != '\0') {
        // The name up to its first blank.
        print_literal(ctx, " fh ");
        print_text(ctx, fs_name, strcspn(fs_name, " "));
        print_literal(ctx, "/");
    } else {
        PRINT(" fh %d,%d/", int(fsid.major), int(fsid.minor));
    }
    // The unknown layout stores 257 as the minor number and the handle as hexadecimal text in
    // fsid.opaque. That text is printed where the inode would go, after the name "Unknown".
    if (fsid.minor == 257)
        PRINT("%s", fsid.opaque);
    else
        PRINT("%d", int32_t(inode));
}

// A version 3 handle is counted in bytes, a version 2 handle is 32 bytes.
const uint8_t *parse_file_handle(dissect_context *ctx, const uint8_t *p, bool v3)
{
    // A version 2 handle has no length word, so its 8 words (32 bytes) are assumed. For version 3
    // the count comes from the packet: a length of 32 also gives 8.
    uint64_t words = 8;
    if (v3) {
        if (!bytes_available(ctx, p, 4))
            return nullptr;
        words = get_be32(p) / 4;
        p += 4;
    }
    if (!bytes_available(ctx, p, 4 * words))
        return nullptr;
    print_file_handle(ctx, p, unsigned(words));
    return p + 4 * words;
}

// Directory operations name their target by a directory handle followed by a name; RENAME uses the
// pair twice. The name goes unread if the handle is cut short, since its position would then be
// unknown.
const uint8_t *parse_handle_and_name(dissect_context *ctx, const uint8_t *p, bool v3)
{
    p = parse_file_handle(ctx, p, v3);
    if (p == nullptr)
        return nullptr;
    PRINT(" ");
    return print_file_name(ctx, p);
}

// Version 3 settable attributes (sattr3).
struct nfs_sattr3 {
    uint32_t mode_set, mode;
    uint32_t uid_set, uid;
    uint32_t gid_set, gid;
    uint32_t atime_kind, atime_sec, atime_nsec;
    uint32_t mtime_kind, mtime_sec, mtime_nsec;
};

// One optional field: a flag word, and the value when the flag is set.
const uint8_t *parse_set_field(dissect_context *ctx, const uint8_t *p, uint32_t *set, uint32_t *value,
                               unsigned value_size)
{
    // When the flag is zero, *value is left untouched and just the 4 flag bytes are consumed.
    // Callers that print the value must test the flag or clear it first.
    if (!bytes_available(ctx, p, 4))
        return nullptr;
    *set = get_be32(p);
    p += 4;
    // The value's last 4 bytes are read whatever its size. For the 8-byte file size that is the
    // low half, at p + 4.
    if (*set) {
        if (!bytes_available(ctx, p, value_size))
            return nullptr;
        *value = get_be32(p + value_size - 4);
        p += value_size;
    }
    return p;
}

// A time to set: kind 2 (set to the client's time) carries it.
const uint8_t *parse_set_time(dissect_context *ctx, const uint8_t *p, uint32_t *kind, uint32_t *sec,
                              uint32_t *nsec)
{
    if (!bytes_available(ctx, p, 4))
        return nullptr;
    *kind = get_be32(p);
    p += 4;
    // Other kinds carry no time, so no bytes beyond the kind word are consumed and *sec and *nsec
    // keep what the caller put there.
    if (*kind == 2) {
        if (!bytes_available(ctx, p, 8))
            return nullptr;
        *sec = get_be32(p);
        *nsec = get_be32(p + 4);
        p += 8;
    }
    return p;
}

const uint8_t *parse_sattr3(dissect_context *ctx, const uint8_t *p, nfs_sattr3 *sa)
{
    *sa = nfs_sattr3{};
    // The size is parsed just to step over it and is not reported. Its two variables may be left
    // unset when the flag is zero, so they must not be printed without a test.
    uint32_t size_set, size_low;
    // The order of these calls is the order on the wire, and each depends on the position the one
    // before returned. With no field set, the whole structure is six flag words, 24 bytes; with
    // each one present it is 60.
    if ((p = parse_set_field(ctx, p, &sa->mode_set, &sa->mode, 4)) == nullptr ||
        (p = parse_set_field(ctx, p, &sa->uid_set, &sa->uid, 4)) == nullptr ||
        (p = parse_set_field(ctx, p, &sa->gid_set, &sa->gid, 4)) == nullptr ||
        (p = parse_set_field(ctx, p, &size_set, &size_low, 8)) == nullptr ||
        (p = parse_set_time(ctx, p, &sa->atime_kind, &sa->atime_sec, &sa->atime_nsec)) == nullptr)
        return nullptr;
    return parse_set_time(ctx, p, &sa->mtime_kind, &sa->mtime_sec, &sa->mtime_nsec);
}

// Printing is separate from parse_sattr3 because a SYMLINK call has its target after the
// attributes, and the target is to appear first.
void print_sattr3(dissect_context *ctx, const nfs_sattr3 *sa)
{
    if (sa->mode_set)
        PRINT(" mode %o", sa->mode);
    if (sa->uid_set)
        PRINT(" uid %u", sa->uid);
    if (sa->gid_set)
        PRINT(" gid %u", sa->gid);
    if (ctx->verbose > 1) {
        if (sa->atime_kind == 2)
            PRINT(" atime %u.%06u", sa->atime_sec, sa->atime_nsec);
        if (sa->mtime_kind == 2)
            PRINT(" mtime %u.%06u", sa->mtime_sec, sa->mtime_nsec);
    }
}

// File attributes (fattr and fattr3), printed at detail level v.
const uint8_t *parse_fattr(dissect_context *ctx, const uint8_t *p, int v, bool v3)
{
    // The first 20 bytes have the same layout in both versions: type, mode, link count, uid and
    // gid. They differ from the size on, which is 4 bytes in version 2 and 8 in version 3.
    if (!bytes_available(ctx, p, 20))
        return nullptr;
    // Levels add up: 0 prints nothing and just steps over the attributes, 1 gives type, mode,
    // owner and size, and 2 adds the rest. Each level checks only the bytes it reads, so a short
    // capture still shows what it holds.
    if (v >= 1) {
        PRINT(" %s %o ids %d/%d", value_name(nfs_file_type_names, "unk-ft %d ", get_be32(p)), get_be32(p + 4),
              int(get_be32(p + 12)), int(get_be32(p + 16)));
        if (!bytes_available(ctx, p + 20, v3 ? 8 : 4))
            return nullptr;
        if (v3)
            PRINT(" sz %llu", (unsigned long long)get_be64(p + 20));
        else
            PRINT(" sz %d", int(get_be32(p + 20)));
    }
    if (v >= 2) {
        if (!v3) {
            if (!bytes_available(ctx, p, fattr2_size))
                return nullptr;
            PRINT(" nlink %d rdev 0x%x fsid 0x%x nodeid 0x%x a/m/ctime", int(get_be32(p + 8)), get_be32(p + 28),
                  get_be32(p + 36), get_be32(p + 40));
            // Runs three times, at 44, 52 and 60, for the access, modify and change times; each is
            // a seconds word and a microseconds word.
            for (unsigned at = 44; at < fattr2_size; at += 8)
                PRINT(" %u.%06u", get_be32(p + at), get_be32(p + at + 4));
        } else {
            if (!bytes_available(ctx, p, fattr3_size))
                return nullptr;
            PRINT(" nlink %d rdev %d/%d", int(get_be32(p + 8)), int(get_be32(p + 36)), int(get_be32(p + 40)));
            PRINT(" fsid %llx", (unsigned long long)get_be64(p + 44));
            PRINT(" fileid %llx", (unsigned long long)get_be64(p + 52));
            PRINT(" a/m/ctime %u.%06u", get_be32(p + 60), get_be32(p + 64));
            PRINT(" %u.%06u", get_be32(p + 68), get_be32(p + 72));
            PRINT(" %u.%06u", get_be32(p + 76), get_be32(p + 80));
        }
    }
    // Below level 2 this position may lie past the captured data, as the tail was not checked. A
    // parser that goes on from here must make its own check.
    return p + (v3 ? fattr3_size : fattr2_size);
}

const uint8_t *parse_post_op_attr(dissect_context *ctx, const uint8_t *p)
{
    if (!bytes_available(ctx, p, 4))
        return nullptr;
    // The attributes are optional: a zero flag means just these 4 bytes are present.
    uint32_t follows = get_be32(p);
    p += 4;
    if (!follows)
        return p;
    if (ctx->verbose)
        return parse_fattr(ctx, p, ctx->verbose, true);
    // Without -v the attributes are stepped over unprinted, so that the fields after them are
    // still found at the right place.
    return p + fattr3_size;
}

// Size, mtime and ctime before the operation (wcc_attr).
const uint8_t *parse_pre_op_attr(dissect_context *ctx, const uint8_t *p)
{
    if (!bytes_available(ctx, p, 4))
        return nullptr;
    uint32_t follows = get_be32(p);
    p += 4;
    if (!follows)
        return p;
    // Checked even when nothing is printed. The 24 bytes are an 8-byte size, then the mtime and
    // ctime as two words each.
    if (!bytes_available(ctx, p, 24))
        return nullptr;
    if (ctx->verbose > 1) {
        PRINT(" sz %llu", (unsigned long long)get_be64(p));
        PRINT(" mtime %u.%06u ctime %u.%06u", get_be32(p + 8), get_be32(p + 12), get_be32(p + 16),
              get_be32(p + 20));
    }
    return p + 24;
}

// Weak cache consistency data: the attributes before the operation, then those after it, each with
// its own flag word. The smallest form is two zero flags, 8 bytes.
const uint8_t *parse_wcc_data(dissect_context *ctx, const uint8_t *p)
{
    // The labels follow what their parsers print: the earlier attributes show up from -vv, the
    // later ones from -v.
    if (ctx->verbose > 1)
        PRINT(" PRE:");
    if ((p = parse_pre_op_attr(ctx, p)) == nullptr)
        return nullptr;
    if (ctx->verbose)
        PRINT(" POST:");
    return parse_post_op_attr(ctx, p);
}

// CREATE, MKDIR, SYMLINK and MKNOD results of version 3.
const uint8_t *parse_create_result(dissect_context *ctx, const uint8_t *p)
{
    uint32_t status;
    if ((p = parse_status(ctx, p, &status)) == nullptr)
        return nullptr;
    // On failure there is no new object, so the directory's attributes follow the status directly,
    // with no handle or flag between.
    if (status)
        return parse_wcc_data(ctx, p);
    if (!bytes_available(ctx, p, 4))
        return nullptr;
    uint32_t handle_follows = get_be32(p);
    p += 4;
    if (!handle_follows)
        return p;
    if ((p = parse_file_handle(ctx, p, true)) == nullptr)
        return nullptr;
    if (ctx->verbose) {
        if ((p = parse_post_op_attr(ctx, p)) == nullptr)
            return nullptr;
        if (ctx->verbose > 1) {
            PRINT(" dir attr:");
            p = parse_wcc_data(ctx, p);
        }
    }
    return p;
}

// The detail level v is passed in rather than taken from ctx->verbose, because GETATTR and SETATTR
// show type, mode, owner and size even without -v, while READ and WRITE do not.
const uint8_t *parse_attr_status(dissect_context *ctx, const uint8_t *p, int v, bool v3)
{
    uint32_t status;
    if ((p = parse_status(ctx, p, &status)) == nullptr)
        return nullptr;
    if (status)
        return p;
    return parse_fattr(ctx, p, v, v3);
}

// Version 2 directory-operation result: a handle and its attributes.
const uint8_t *parse_diropres(dissect_context *ctx, const uint8_t *p)
{
    uint32_t status;
    if ((p = parse_status(ctx, p, &status)) == nullptr)
        return nullptr;
    if (status)
        return p;
    if ((p = parse_file_handle(ctx, p, false)) == nullptr)
        return nullptr;
    return parse_fattr(ctx, p, ctx->verbose, false);
}

// The attribute data follows the status on success and on failure alike, so the status does not
// change what is parsed.
const uint8_t *parse_status_and_wcc(dissect_context *ctx, const uint8_t *p)
{
    uint32_t status;
    if ((p = parse_status(ctx, p, &status)) == nullptr)
        return nullptr;
    return parse_wcc_data(ctx, p);
}

const uint8_t *parse_status_only(dissect_context *ctx, const uint8_t *p)
{
    uint32_t status;
    return parse_status(ctx, p, &status);
}

// ---------------------------------------------------------------------------
// Calls.

void print_access_bits(dissect_context *ctx, uint32_t access)
{
    // Any bit outside the known six turns the whole word into hexadecimal, so no unknown bit is
    // lost: 0x43 prints as "0043", not as two names.
    if (access & ~nfs_access_all) {
        PRINT(" %04x", access);
        return;
    }
    if (access == nfs_access_all) {
        PRINT(" NFS_ACCESS_FULL");
        return;
    }
    // The first name is preceded by a blank and later ones by a bar: 0x03 gives
    // "NFS_ACCESS_READ|NFS_ACCESS_LOOKUP".
    char separator = ' ';
    // The table ends at the row with a null name, so that row must stay last.
    for (const value_name_table *row = nfs_access_names; row->name != nullptr; ++row) {
        if (!(access & row->value))
            continue;
        PRINT("%c%s", separator, row->name);
        separator = '|';
    }
}

// The arguments of a call by generic procedure.
const uint8_t *print_call_arguments(dissect_context *ctx, const uint8_t *p, uint32_t procedure, bool v3)
{
    // The returned position is used by print_nfs_request only to tell success from nullptr. A case
    // may therefore stop after the arguments worth showing and leave the rest unparsed.
    switch (procedure) {
    case NFSPROC_GETATTR:
    case NFSPROC_SETATTR:
    case NFSPROC_READLINK:
    case NFSPROC_FSSTAT:
    case NFSPROC_FSINFO:
    case NFSPROC_PATHCONF:
        return parse_file_handle(ctx, p, v3);

    // For CREATE and MKDIR the attributes that follow the name are not decoded.
    case NFSPROC_LOOKUP:
    case NFSPROC_CREATE:
    case NFSPROC_MKDIR:
    case NFSPROC_REMOVE:
    case NFSPROC_RMDIR:
        return parse_handle_and_name(ctx, p, v3);

    case NFSPROC_ACCESS:
        // The order of the two tests matters: p must have moved past the handle before the access
        // word is checked.
        if ((p = parse_file_handle(ctx, p, v3)) == nullptr || !bytes_available(ctx, p, 4))
            return nullptr;
        print_access_bits(ctx, get_be32(p));
        return p + 4;

    case NFSPROC_READ:
        if ((p = parse_file_handle(ctx, p, v3)) == nullptr)
            return nullptr;
        if (v3) {
            if (!bytes_available(ctx, p, 12))
                return nullptr;
            // The 64-bit offset comes first and the count follows at 8, so they are printed in the
            // reverse of their wire order.
            PRINT(" %u bytes @ %llu", get_be32(p + 8), (unsigned long long)get_be64(p));
            return p + 12;
        }
        if (!bytes_available(ctx, p, 8))
            return nullptr;
        PRINT(" %u bytes @ %u", get_be32(p + 4), get_be32(p));
        return p + 12;

    case NFSPROC_WRITE:
        if ((p = parse_file_handle(ctx, p, v3)) == nullptr)
            return nullptr;
        if (v3) {
            if (!bytes_available(ctx, p, 20))
                return nullptr;
            // The number outside the brackets is the length of the data in the message, at 16; the
            // one inside is the count the client asked for, at 8. "512 (8192) bytes @ 0" would
            // mean that 512 bytes of data go with a count of 8192.
            PRINT(" %u (%u) bytes @ %llu", get_be32(p + 16), get_be32(p + 8), (unsigned long long)get_be64(p));
            if (ctx->verbose)
                PRINT(" <%s>", value_name(nfs_write_stability_names, nullptr, get_be32(p + 12)));
            return p + 20;
        }
        if (!bytes_available(ctx, p, 16))
            return nullptr;
        PRINT(" %u (%u) bytes @ %u (%u)", get_be32(p + 12), get_be32(p + 8), get_be32(p + 4), get_be32(p));
        return p + 16;

    case NFSPROC_SYMLINK: {
        if ((p = parse_handle_and_name(ctx, p, v3)) == nullptr)
            return nullptr;
        PRINT(" ->");
        nfs_sattr3 sa;
        // Version 3 puts the new link's attributes between its name and its target, so they must
        // be parsed first to find the target. Version 2 has the target directly after the name. sa
        // is filled only for version 3, hence the same test before it is printed.
        if (v3 && (p = parse_sattr3(ctx, p, &sa)) == nullptr)
            return nullptr;
        if ((p = print_file_name(ctx, p)) == nullptr)
            return nullptr;
        if (v3 && ctx->verbose)
            print_sattr3(ctx, &sa);
        return p;
    }

    case NFSPROC_MKNOD: {
        if ((p = parse_handle_and_name(ctx, p, v3)) == nullptr || !bytes_available(ctx, p, 4))
            return nullptr;
        uint32_t type = get_be32(p);
        nfs_sattr3 sa;
        if ((p = parse_sattr3(ctx, p + 4, &sa)) == nullptr)
            return nullptr;
        PRINT(" %s", value_name(nfs_file_type_names, "unk-ft %d", type));
        if (ctx->verbose) {
            // Only block (3) and character (4) devices have a major and minor number after the
            // attributes; reading them for other types would run past the arguments.
            if (type == 3 || type == 4) {
                if (!bytes_available(ctx, p, 8))
                    return nullptr;
                PRINT(" %u/%u", get_be32(p), get_be32(p + 4));
                p += 8;
            }
            print_sattr3(ctx, &sa);
        }
        return p;
    }

    case NFSPROC_RENAME:
        if ((p = parse_handle_and_name(ctx, p, v3)) == nullptr)
            return nullptr;
        PRINT(" ->");
        return parse_handle_and_name(ctx, p, v3);

    case NFSPROC_LINK:
        // The existing file is given by its handle alone, while the new link is a directory handle
        // and a name.
        if ((p = parse_file_handle(ctx, p, v3)) == nullptr)
            return nullptr;
        PRINT(" ->");
        return parse_handle_and_name(ctx, p, v3);

    case NFSPROC_READDIR:
        if ((p = parse_file_handle(ctx, p, v3)) == nullptr)
            return nullptr;
        if (v3) {
            if (!bytes_available(ctx, p, 20))
                return nullptr;
            // The cookie is at 0, its 8-byte verifier at 8 and the count at 16. The verifier is
            // printed as two little-endian words, so bytes 01 00 00 00 appear as 00000001.
            PRINT(" %u bytes @ %lld", get_be32(p + 16), (long long)get_be64(p));
            if (ctx->verbose)
                PRINT(" verf %08x%08x", get_le32(p + 8), get_le32(p + 12));
            return p + 20;
        }
        if (!bytes_available(ctx, p, 8))
            return nullptr;
        PRINT(" %u bytes @ %d", get_be32(p + 4), int(get_be32(p)));
        return p + 8;

    case NFSPROC_READDIRPLUS:
        if ((p = parse_file_handle(ctx, p, v3)) == nullptr || !bytes_available(ctx, p, 24))
            return nullptr;
        // The count at 16 limits the directory information and the one at 20, shown as "max", the
        // whole reply; both come after the cookie and its verifier.
        PRINT(" %u bytes @ %lld", get_be32(p + 16), (long long)get_be64(p));
        if (ctx->verbose)
            PRINT(" max %u verf %08x%08x", get_be32(p + 20), get_le32(p + 8), get_le32(p + 12));
        return p + 24;

    case NFSPROC_COMMIT:
        if ((p = parse_file_handle(ctx, p, v3)) == nullptr || !bytes_available(ctx, p, 12))
            return nullptr;
        PRINT(" %u bytes @ %llu", get_be32(p + 8), (unsigned long long)get_be64(p));
        return p + 12;

    default: // null, nop and procedures without arguments of interest
        // Returning p rather than nullptr matters: an unknown procedure is no truncation and must
        // not draw the marker.
        return p;
    }
}

// ---------------------------------------------------------------------------
// Replies.

const uint8_t *print_readdir3_result(dissect_context *ctx, const uint8_t *p)
{
    uint32_t status;
    if ((p = parse_status(ctx, p, &status)) == nullptr)
        return nullptr;
    if (ctx->verbose)
        PRINT(" POST:");
    // The directory's attributes come after the status on success and failure alike, so they are
    // parsed before the status is looked at.
    if ((p = parse_post_op_attr(ctx, p)) == nullptr)
        return nullptr;
    if (status == 0 && ctx->verbose) {
        if (!bytes_available(ctx, p, 8))
            return nullptr;
        PRINT(" verf %08x%08x", get_le32(p), get_le32(p + 4));
        p += 8;
    }
    return p;
}

const uint8_t *print_fsstat_result(dissect_context *ctx, const uint8_t *p, bool v3)
{
    uint32_t status;
    if ((p = parse_status(ctx, p, &status)) == nullptr)
        return nullptr;
    // A version 2 failure has nothing after its status, but a version 3 one still has attributes,
    // so only version 2 stops on it here. Version 3 tests the status again after the attributes.
    if ((!v3 && status) || ctx->quiet)
        return p;
    if (v3) {
        if (ctx->verbose)
            PRINT(" POST:");
        if ((p = parse_post_op_attr(ctx, p)) == nullptr)
            return nullptr;
        if (status)
            return p;
    }
    if (!v3) {
        if (!bytes_available(ctx, p, 20))
            return nullptr;
        PRINT(" tsize %d bsize %d blocks %d bfree %d bavail %d", int(get_be32(p)), int(get_be32(p + 4)),
              int(get_be32(p + 8)), int(get_be32(p + 12)), int(get_be32(p + 16)));
        return p + 20;
    }
    // Six 64-bit counts, for bytes and then files, and one 32-bit word: 6 * 8 + 4 = 52. The whole
    // result is required even when just the first three counts are printed.
    if (!bytes_available(ctx, p, 52))
        return nullptr;
    PRINT(" tbytes %llu fbytes %llu abytes %llu", (unsigned long long)get_be64(p),
          (unsigned long long)get_be64(p + 8), (unsigned long long)get_be64(p + 16));
    if (ctx->verbose)
        PRINT(" tfiles %llu ffiles %llu afiles %llu invar %u", (unsigned long long)get_be64(p + 24),
              (unsigned long long)get_be64(p + 32), (unsigned long long)get_be64(p + 40), get_be32(p + 48));
    return p + 52;
}

// The status and post-operation attributes that open FSINFO and PATHCONF
// results; nullptr also after a failure status (nothing more follows).
const uint8_t *parse_status_post_op(dissect_context *ctx, const uint8_t *p, uint32_t *status)
{
    if ((p = parse_status(ctx, p, status)) == nullptr)
        return nullptr;
    if (ctx->verbose)
        PRINT(" POST:");
    return parse_post_op_attr(ctx, p);
}

const uint8_t *print_fsinfo_result(dissect_context *ctx, const uint8_t *p)
{
    uint32_t status;
    if ((p = parse_status_post_op(ctx, p, &status)) == nullptr)
        return nullptr;
    if (status)
        return p;
    // Seven words of transfer sizes (28 bytes), the 64-bit maximum file size, the two-word time
    // step at 36 and a properties word at 44 make 48. The properties are stepped over unprinted.
    if (!bytes_available(ctx, p, 48))
        return nullptr;
    PRINT(" rtmax %u rtpref %u wtmax %u wtpref %u dtpref %u", get_be32(p), get_be32(p + 4), get_be32(p + 12),
          get_be32(p + 16), get_be32(p + 24));
    if (ctx->verbose) {
        PRINT(" rtmult %u wtmult %u maxfsz %llu", get_be32(p + 8), get_be32(p + 20),
              (unsigned long long)get_be64(p + 28));
        PRINT(" delta %u.%06u ", get_be32(p + 36), get_be32(p + 40));
    }
    return p + 48;
}

const uint8_t *print_pathconf_result(dissect_context *ctx, const uint8_t *p)
{
    uint32_t status;
    if ((p = parse_status_post_op(ctx, p, &status)) == nullptr)
        return nullptr;
    if (status)
        return p;
    if (!bytes_available(ctx, p, 24))
        return nullptr;
    // A limit that does not hold is printed as an empty string, so blanks remain in its place. The
    // four flag words follow the two numbers in the order shown.
    PRINT(" linkmax %u namemax %u %s %s %s %s", get_be32(p), get_be32(p + 4), get_be32(p + 8) ? "notrunc" : "",
          get_be32(p + 12) ? "chownres" : "", get_be32(p + 16) ? "igncase" : "",
          get_be32(p + 20) ? "keepcase" : "");
    return p + 24;
}

// The results of a reply by the generic procedure of its call.
const uint8_t *print_reply_results(dissect_context *ctx, const uint8_t *p, uint32_t procedure, bool v3)
{
    uint32_t status;
    switch (procedure) {
    case NFSPROC_GETATTR:
        // Level 1 at most, whatever ctx->verbose says: a GETATTR reply does not grow with -v, and
        // quiet output steps over the attributes.
        return parse_attr_status(ctx, p, ctx->quiet ? 0 : 1, v3);

    case NFSPROC_SETATTR:
        if (v3)
            return parse_status_and_wcc(ctx, p);
        return parse_attr_status(ctx, p, ctx->quiet ? 0 : 1, v3);

    case NFSPROC_LOOKUP:
        if (!v3)
            return parse_diropres(ctx, p);
        if ((p = parse_status(ctx, p, &status)) == nullptr)
            return nullptr;
        // After a failed lookup only the directory's attributes can follow, with no handle.
        if (status) {
            if (ctx->verbose > 1) {
                PRINT(" post dattr:");
                p = parse_post_op_attr(ctx, p);
            }
            return p;
        }
        // Two sets of attributes may follow the handle: the found object's, parsed here, and then
        // the directory's, which is shown from -vv.
        if ((p = parse_file_handle(ctx, p, true)) == nullptr || (p = parse_post_op_attr(ctx, p)) == nullptr)
            return nullptr;
        if (ctx->verbose > 1) {
            PRINT(" post dattr:");
            p = parse_post_op_attr(ctx, p);
        }
        return p;

    case NFSPROC_ACCESS:
        if ((p = parse_status(ctx, p, &status)) == nullptr)
            return nullptr;
        if (ctx->verbose)
            PRINT(" attr:");
        if ((p = parse_post_op_attr(ctx, p)) == nullptr)
            return nullptr;
        // The granted access bits are there only on success, whereas the attributes before them
        // come with either outcome.
        if (status == 0) {
            if (!bytes_available(ctx, p, 4))
                return nullptr;
            PRINT(" c %04x", get_be32(p));
            p += 4;
        }
        return p;

    case NFSPROC_READLINK:
        if ((p = parse_status(ctx, p, &status)) == nullptr)
            return nullptr;
        if (status)
            return p;
        // Version 3 places the link's attributes before the target path, so they have to be passed
        // even when they are not printed.
        if (v3 && (p = parse_post_op_attr(ctx, p)) == nullptr)
            return nullptr;
        PRINT(" ");
        return print_file_name(ctx, p);

    case NFSPROC_READ:
        if (!v3)
            return parse_attr_status(ctx, p, ctx->verbose, false);
        // Version 3 sends the attributes after a failed read too, so they are parsed before the
        // status is tested.
        if ((p = parse_status(ctx, p, &status)) == nullptr || (p = parse_post_op_attr(ctx, p)) == nullptr)
            return nullptr;
        if (status == 0 && ctx->verbose) {
            if (!bytes_available(ctx, p, 8))
                return nullptr;
            PRINT(" %u bytes", get_be32(p));
            // The word at 4 is the end-of-file flag, and the count is at 0. The data itself is not
            // decoded.
            if (get_be32(p + 4))
                PRINT(" EOF");
            p += 8;
        }
        return p;

    case NFSPROC_WRITE:
        if (!v3)
            return parse_attr_status(ctx, p, ctx->verbose, false);
        if ((p = parse_status(ctx, p, &status)) == nullptr || (p = parse_wcc_data(ctx, p)) == nullptr)
            return nullptr;
        if (status == 0 && ctx->verbose) {
            if (!bytes_available(ctx, p, 4))
                return nullptr;
            PRINT(" %u bytes", get_be32(p));
            if (ctx->verbose > 1) {
                // The earlier check covered the count alone, so the count is still printed when
                // the capture ends before the stability word.
                if (!bytes_available(ctx, p + 4, 4))
                    return nullptr;
                PRINT(" <%s>", value_name(nfs_write_stability_names, nullptr, get_be32(p + 4)));
            }
            p += 8;
        }
        return p;

    case NFSPROC_CREATE:
    case NFSPROC_MKDIR:
        return v3 ? parse_create_result(ctx, p) : parse_diropres(ctx, p);

    case NFSPROC_SYMLINK:
        return v3 ? parse_create_result(ctx, p) : parse_status_only(ctx, p);

    case NFSPROC_MKNOD:
        return parse_create_result(ctx, p);

    case NFSPROC_REMOVE:
    case NFSPROC_RMDIR:
        return v3 ? parse_status_and_wcc(ctx, p) : parse_status_only(ctx, p);

    case NFSPROC_RENAME:
        if ((p = parse_status(ctx, p, &status)) == nullptr)
            return nullptr;
        // Version 3 sends the attribute data of both directories, source first, whatever the
        // status. Without -v there is nothing to show, so parsing stops after the status.
        if (v3 && ctx->verbose) {
            PRINT(" from:");
            if ((p = parse_wcc_data(ctx, p)) == nullptr)
                return nullptr;
            PRINT(" to:");
            p = parse_wcc_data(ctx, p);
        }
        return p;

    case NFSPROC_LINK:
        if ((p = parse_status(ctx, p, &status)) == nullptr)
            return nullptr;
        if (v3 && ctx->verbose) {
            PRINT(" file POST:");
            if ((p = parse_post_op_attr(ctx, p)) == nullptr)
                return nullptr;
            PRINT(" dir:");
            p = parse_wcc_data(ctx, p);
        }
        return p;

    case NFSPROC_READDIR:
        if (v3)
            return print_readdir3_result(ctx, p);
        if ((p = parse_status(ctx, p, &status)) == nullptr)
            return nullptr;
        if (status || ctx->quiet)
            return p;
        if (!bytes_available(ctx, p, 8))
            return nullptr;
        PRINT(" offset 0x%x size %d ", get_be32(p), int(get_be32(p + 4)));
        // Checked apart from the first two words so that those are still printed when the capture
        // ends between them and the third.
        if (!bytes_available(ctx, p + 8, 4))
            return nullptr;
        if (get_be32(p + 8))
            PRINT(" eof");
        return p + 12;

    case NFSPROC_READDIRPLUS:
        return print_readdir3_result(ctx, p);

    case NFSPROC_FSSTAT:
        return print_fsstat_result(ctx, p, v3);

    case NFSPROC_FSINFO:
        return print_fsinfo_result(ctx, p);

    case NFSPROC_PATHCONF:
        return print_pathconf_result(ctx, p);

    case NFSPROC_COMMIT:
        return parse_status_and_wcc(ctx, p);

    default: // null, nop and unknown procedures
        return p;
    }
}

// Handles its own truncation marker and returns nothing, since print_nfs_reply returns straight
// after it and does not reach its shared marker test.
void print_rejected_reply(dissect_context *ctx, const uint8_t *msg, unsigned length)
{
    PRINT("reply ERR %u: ", length);
    if (!bytes_available(ctx, msg + 12, 4)) {
        PRINT("%s", tstr);
        return;
    }
    uint32_t reject = get_be32(msg + 12);
    switch (reject) {
    case 0: // RPC_MISMATCH
        if (!bytes_available(ctx, msg + 16, 8)) {
            PRINT("%s", tstr);
            return;
        }
        // The lowest and highest RPC versions the server supports, at 16 and 20; a server that
        // knows just version 2 gives "2-2".
        PRINT("RPC Version mismatch (%u-%u)", get_be32(msg + 16), get_be32(msg + 20));
        return;
    case 1: // AUTH_ERROR
        if (!bytes_available(ctx, msg + 16, 4)) {
            PRINT("%s", tstr);
            return;
        }
        PRINT("Auth %s", value_name(rpc_auth_status_names, "Invalid failure code %u", get_be32(msg + 16)));
        return;
    default:
        PRINT("Unknown reason for rejecting rpc message %u", reject);
        return;
    }
}

// Address line of -T rpc: "addr.id > addr.id: "; false when the network
// header was not captured.
bool print_rpc_addresses(dissect_context *ctx, const uint8_t *ip, const char *src_id, const char *dst_id)
{
    ip_addresses a;
    // Both names start as a question mark, which is what a header that is neither IPv4 nor IPv6
    // leaves in the output. 46 bytes hold the longest numeric IPv6 address with its terminator;
    // snprintf cuts a longer host name.
    char src[46] = "?";
    char dst[46] = "?";
    switch (network_addresses(ctx, ip, &a)) {
    case IP_UNCAPTURED:
        return false;
    case IP_OTHER_VERSION:
        break;
    case IP_FOUND:
        if (a.version == 4) {
            snprintf(src, sizeof src, "%s", ipv4_to_name(ctx, get_span(a.src, 4)));
            snprintf(dst, sizeof dst, "%s", ipv4_to_name(ctx, get_span(a.dst, 4)));
        } else {
            snprintf(src, sizeof src, "%s", ipv6_to_name(ctx, get_span(a.src, 16)));
            snprintf(dst, sizeof dst, "%s", ipv6_to_name(ctx, get_span(a.dst, 16)));
        }
        break;
    }
    PRINT("%s.%s > %s.%s: ", src, src_id, dst, dst_id);
    return true;
}

} // namespace

// ---------------------------------------------------------------------------

void reset_nfs_calls()
{
    // Zeroing the entries sets each ip_version to 0, which marks the slots unused. Both indices go
    // back to the first slot with them.
    memset(xid_map, 0, sizeof xid_map);
    xid_map_next = 0;
    xid_map_hint = 0;
}

void print_nfs_request(dissect_context *ctx, const uint8_t *msg, unsigned length, const uint8_t *ip)
{
    // Cleared for each message. A flag left over from an earlier failed reply would otherwise hide
    // the truncation marker of this one.
    nfs_error_seen = false;
    PRINT("%d", int(length));
    // Covers the version and procedure words up to offset 24, and with them the xid at the start
    // that remember_call copies unchecked.
    if (!bytes_available(ctx, msg + 16, 8)) {
        PRINT("%s", tstr);
        return;
    }
    uint32_t version = get_be32(msg + 16);
    uint32_t procedure = get_be32(msg + 20);
    ip_addresses a;
    // Must come before procedure is overwritten by the generic number: the entry keeps the number
    // as sent, and print_nfs_reply maps it itself. Without usable addresses the call is still
    // printed, but its reply will not be decoded.
    if (network_addresses(ctx, ip, &a) == IP_FOUND)
        remember_call(msg, &a, procedure, version);

    // Every version other than 3 is decoded with the version 2 layouts.
    bool v3 = version == 3;
    procedure = generic_procedure(procedure, v3);
    PRINT(" %s", value_name(nfs_procedure_names, "proc-%u", procedure));
    const uint8_t *p = call_arguments(ctx, msg, length);
    if (p != nullptr)
        p = print_call_arguments(ctx, p, procedure, v3);
    if (p == nullptr && !nfs_error_seen)
        PRINT("%s", tstr);
}

void print_nfs_reply(dissect_context *ctx, const uint8_t *msg, unsigned length, const uint8_t *ip)
{
    nfs_error_seen = false;
    if (!bytes_available(ctx, msg, 12)) {
        PRINT("%s", tstr);
        return;
    }
    uint32_t reply_status = get_be32(msg + 8);
    if (reply_status == 1) {
        print_rejected_reply(ctx, msg, length);
        return;
    }
    if (reply_status != 0) {
        PRINT("reply Unknown rpc response code=%u %u", reply_status, length);
        return;
    }
    PRINT("reply ok %u", length);

    ip_addresses a;
    // Without both addresses, or without a remembered call below, the procedure is unknown and its
    // results cannot be decoded. The line then ends after "reply ok" and the length, with no
    // marker, since nothing was cut short.
    if (network_addresses(ctx, ip, &a) != IP_FOUND)
        return;
    const xid_map_entry *call = find_call(msg, &a);
    if (call == nullptr)
        return;
    bool v3 = call->version == 3;
    // The entry holds the number as sent, so it is mapped here: a remembered version 2 procedure 9
    // (create) becomes 8.
    uint32_t procedure = generic_procedure(call->procedure, v3);
    PRINT(" %s", value_name(nfs_procedure_names, "proc-%u", procedure));
    const uint8_t *p = reply_results(ctx, msg, length);
    if (p != nullptr)
        p = print_reply_results(ctx, p, procedure, v3);
    if (p == nullptr && !nfs_error_seen)
        PRINT("%s", tstr);
}

void print_nfs_reply_with_addresses(dissect_context *ctx, const uint8_t *msg, unsigned length,
                                    const uint8_t *ip)
{
    nfs_error_seen = false;
    if (!bytes_available(ctx, msg, 4)) {
        PRINT("%s", tstr);
        return;
    }
    char src_id[16];
    char dst_id[16];
    if (ctx->numeric)
        snprintf(src_id, sizeof src_id, "%u", nfs_port);
    else
        snprintf(src_id, sizeof src_id, "nfs");
    // The client's side shows the xid in decimal instead of a port, so a line may begin
    // "server.nfs > client.305419896: " for xid 0x12345678.
    snprintf(dst_id, sizeof dst_id, "%u", get_be32(msg));
    if (!print_rpc_addresses(ctx, ip, src_id, dst_id)) {
        PRINT("%s", tstr);
        return;
    }
    print_nfs_reply(ctx, msg, length, ip);
}

void print_sunrpc_call(dissect_context *ctx, const uint8_t *msg, unsigned length, const uint8_t *ip)
{
    // The 24 bytes are the six fixed words from the xid to the procedure. Every field read below
    // lies in them, so no further check of the message is needed.
    if (mark_truncated(ctx, msg, 24, "rpc", marker_tight))
        return;
    char src_id[16];
    char dst_id[16];
    snprintf(src_id, sizeof src_id, "0x%x", get_be32(msg));
    // Numeric output writes the port in hexadecimal like the xid before it, so 111 appears as
    // 0x6f.
    if (ctx->numeric)
        snprintf(dst_id, sizeof dst_id, "0x%x", sunrpc_port);
    else
        snprintf(dst_id, sizeof dst_id, "sunrpc");
    if (!print_rpc_addresses(ctx, ip, src_id, dst_id)) {
        PRINT("[|rpc]");
        return;
    }
    PRINT("%d", int(length));
    uint32_t procedure = get_be32(msg + 20);
    const char *name = value_name_or_null(portmap_procedure_names, procedure);
    if (name != nullptr)
        PRINT(" %s", name);
    else
        PRINT("  proc #%u", procedure);
    uint32_t rpc_version = get_be32(msg + 8);
    if (rpc_version != 2)
        PRINT(" [rpcver %u]", rpc_version);
    switch (procedure) {
    case 1: // set
    case 2: // unset
    case 3: // getport
    case 5: // call
    {
        // Program and version are taken from the call header, at 12 and 16, not from the
        // procedure's arguments.
        uint32_t program = get_be32(msg + 12);
        if (ctx->numeric) {
            PRINT(" %u", program);
        } else {
            char text[32];
            const rpcent *rpc = getrpcbynumber(int(program));
            // getrpcbynumber returns a null pointer for a program missing from the system's RPC
            // database; the number is then shown with a hash sign.
            if (rpc != nullptr)
                snprintf(text, sizeof text, "%s", rpc->r_name);
            else
                snprintf(text, sizeof text, "#%u", program);
            PRINT(" %s", text);
        }
        PRINT(".%u", get_be32(msg + 16));
        break;
    }
    default:
        break;
    }
}

// ---------------------------------------------------------------------------
// File-handle layouts.  fh is the caller's zero-padded copy of the handle.

namespace {

// The values index handle_layout_names, so a layout must be added at the same position in both
// lists.
enum handle_layout {
    LAYOUT_AUSPEX, LAYOUT_BSD44, LAYOUT_OSF, LAYOUT_IRIX4, LAYOUT_SUNOS4, LAYOUT_SUNOS5, LAYOUT_HPUX9,
    LAYOUT_ULTRIX, LAYOUT_VMS, LAYOUT_UNKNOWN,
};

const char *const handle_layout_names[] = {
    "Auspex", "BSD 4.4", "OSF", "IRIX4", "SUNOS4", "SUNOS5", "HPUX9", "Ultrix", "VMS", "Unknown",
};

uint32_t be32_of(const uint8_t *b)
{
    // The casts come before the shifts because a byte is promoted to a signed int, in which a
    // value of 0x80 or more shifted by 24 does not fit.
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
}

uint32_t le32_of(const uint8_t *b)
{
    return uint32_t(b[3]) << 24 | uint32_t(b[2]) << 16 | uint32_t(b[1]) << 8 | b[0];
}

// Bytes 1 to 13 are printable text followed only by zero bytes.
bool looks_like_vms_handle(const uint8_t *b)
{
    // Once a zero has been seen, a later non-zero byte rejects the handle: "DUA0" followed by
    // zeros passes, but text that resumes after a zero does not.
    bool seen_zero = false;
    for (unsigned i = 1; i <= 13; ++i) {
        if (b[i] == 0)
            seen_zero = true;
        else if (b[i] < 0x20 || b[i] > 0x7e || seen_zero)
            return false;
    }
    return true;
}

// Guesses the server type from fixed byte positions. The tests overlap, so the first match wins
// and their order is part of the result. The caller's buffer must reach at least byte 23, which is
// why short handles are padded.
handle_layout choose_handle_layout(const uint8_t *b)
{
    if (b[0] == 0 && b[1] == 0) {
        // Four leading zero bytes settle it at once, whatever follows.
        if (b[2] == 0 && b[3] == 0)
            return LAYOUT_AUSPEX;
        if (b[4] != 0 && b[5] == 0 && b[8] == 12 && b[9] == 0)
            return LAYOUT_OSF;
        if (b[4] == 0 && b[5] == 8 && b[6] == 0 && b[7] == 0)
            return LAYOUT_IRIX4;
        // The remaining handles with two leading zeros, which look like a big-endian device number
        // with 8-bit major and minor parts.
        return LAYOUT_SUNOS4;
    }
    if (b[2] == 0 && b[3] == 0) {
        // Must precede the Ultrix test, which looks only at bytes 21 and 23 and could match the
        // same handle.
        if (b[6] == 0 && b[7] == 0)
            return LAYOUT_BSD44;
        if (b[21] == 0 && b[23] == 0)
            return LAYOUT_ULTRIX;
        if (b[9] == 10)
            return LAYOUT_SUNOS5;
        return LAYOUT_UNKNOWN;
    }
    if (b[8] == 12 && b[9] == 0)
        return LAYOUT_OSF;
    // Bytes 8 and 9 are a big-endian file id length of 10, common to both layouts. The word at 4
    // tells them apart: zero means HPUX9, anything else SUNOS5.
    if (b[8] == 0 && b[9] == 10)
        return b[4] == 0 && b[5] == 0 && b[6] == 0 && b[7] == 0 ? LAYOUT_HPUX9 : LAYOUT_SUNOS5;
    return looks_like_vms_handle(b) ? LAYOUT_VMS : LAYOUT_UNKNOWN;
}

} // namespace

void parse_nfs_file_handle(const uint8_t *fh, unsigned words, file_handle_fsid *fsid, uint32_t *inode,
                           const char **os_name, char *fs_name, int generated_here)
{
    (void)generated_here;
    // fh must hold nfs_handle_probe_bytes bytes however small words is, since the layouts read
    // fixed offsets without looking at words; it only limits the hexadecimal text of the unknown
    // layout. os_name and fs_name may be null, but fsid and inode may not.
    const uint8_t *b = fh;
    *fsid = file_handle_fsid{};
    if (fs_name != nullptr)
        fs_name[0] = '\0';
    handle_layout layout = choose_handle_layout(b);
    switch (layout) {
    case LAYOUT_AUSPEX:
        fsid->minor = b[7];
        fsid->major = b[6];
        *inode = be32_of(b + 12);
        break;
    case LAYOUT_BSD44:
        fsid->minor = b[0];
        fsid->major = b[1];
        *inode = le32_of(b + 12);
        break;
    case LAYOUT_OSF:
        // The first word is a little-endian device number with a 20-bit minor and a 12-bit major
        // part. Bytes 03 00 80 00 form 0x00800003, giving major 8 and minor 3.
        fsid->minor = le32_of(b) & 0xfffff;
        fsid->major = le32_of(b) >> 20;
        fsid->fs_code = le32_of(b + 4);
        *inode = le32_of(b + 12);
        break;
    case LAYOUT_IRIX4:
        fsid->minor = b[3];
        fsid->major = b[2];
        *inode = be32_of(b + 8);
        break;
    case LAYOUT_SUNOS4:
        fsid->minor = b[3];
        fsid->major = b[2];
        fsid->fs_code = be32_of(b + 4);
        *inode = be32_of(b + 12);
        break;
    case LAYOUT_SUNOS5:
        // A big-endian device number with a 14-bit major and an 18-bit minor part, so byte 1 is
        // shared between them. Bytes 00 80 00 07 give major 0x0080 >> 2 = 32 and minor 7.
        fsid->minor = (uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]) & 0x3ffff;
        fsid->major = (uint32_t(b[0]) << 8 | b[1]) >> 2;
        fsid->fs_code = be32_of(b + 4);
        *inode = be32_of(b + 12);
        break;
    case LAYOUT_HPUX9:
        // Here the split is 8 bits of major and 24 of minor: bytes 1f 00 60 00 give major 31 and
        // minor 24576.
        fsid->minor = uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        fsid->major = b[0];
        fsid->fs_code = be32_of(b + 4);
        *inode = be32_of(b + 12);
        break;
    case LAYOUT_ULTRIX:
        fsid->minor = b[0];
        fsid->major = b[1];
        *inode = le32_of(b + 4);
        break;
    case LAYOUT_VMS:
        // The same leading bytes serve as the device numbers and, from byte 1, as the name. When a
        // name is stored, print_file_handle shows that instead of the numbers.
        fsid->minor = le32_of(b);
        fsid->major = le32_of(b + 4);
        *inode = uint32_t(b[22]) + 256u * b[23] + 65536u * b[27] + 16777216u * b[26];
        if (fs_name != nullptr) {
            // The device name: the text from byte 1 up to its zero (the
            // end of the probed bytes at most).
            size_t n = strnlen(reinterpret_cast<const char *>(b + 1), nfs_handle_probe_bytes - 1);
            // n is at most nfs_handle_probe_bytes - 1, so with the terminator a non-null fs_name
            // needs room for nfs_handle_probe_bytes characters.
            memcpy(fs_name, b + 1, n);
            fs_name[n] = '\0';
        }
        break;
    case LAYOUT_UNKNOWN: {
        // 257 does not fit in one byte, so the layouts that take the minor number from a single
        // byte cannot produce it. print_file_handle uses it to choose the hexadecimal text.
        fsid->minor = 257;
        fsid->major = 257;
        *inode = 1;
        // The handle's bytes as "%.2X" each.
        static constexpr char hex[] = "0123456789ABCDEF";
        // At most the first 32 bytes are shown: 5 words give 20 bytes, and 8 words or more give
        // 32. Each byte takes two digits, so opaque must hold 65 characters with the terminator.
        unsigned shown = words < 8 ? 4 * words : 32;
        for (unsigned i = 0; i < shown; ++i) {
            fsid->opaque[2 * i] = hex[b[i] >> 4];
            fsid->opaque[2 * i + 1] = hex[b[i] & 0xf];
        }
        fsid->opaque[2 * shown] = '\0';
        if (fs_name != nullptr)
            memcpy(fs_name, "Unknown", sizeof "Unknown");
        break;
    }
    }
    // Points into a static table, so the caller must not free or change the string.
    if (os_name != nullptr)
        *os_name = handle_layout_names[layout];
}
