// SMB2 and SMB3 (MS-SMB2) over TCP 445 and the NetBIOS session service.
//
// SMB2 header (64 bytes, little-endian): protocol id 0xFE 'SMB' (4),
// structure size 64 (2), credit charge (2), status or channel sequence (4),
// command (2), credits requested or granted (2), flags (4), next command
// (4, the offset of the next header of a compound chain, 8-aligned), message
// id (8), then either reserved (4) and tree id (4) or, with the async flag,
// async id (8), session id (8), signature (16).  The body follows; its
// first two bytes are its structure size, and the offsets of its variable
// buffers (names, security blobs, negotiate contexts) count from the start
// of the header.
//
// Transform header (52 bytes, SMB 3.x encryption): protocol id 0xFD 'SMB',
// signature (16), nonce (16), original message size (4), reserved (2),
// flags (2), session id (8); the encrypted message follows.
// Compression transform header (16 bytes, SMB 3.1.1): protocol id 0xFC
// 'SMB', original size (4), algorithm (2), flags (2), offset or length (4).
//
// Without -v one summary: "SMB2", then each message of the chain as its
// command, request or response, the status when it is not success, the
// message id and the fields an operator looks for (file name, share path,
// dialects, offsets and lengths, information class, control code), and
// ", length N" of the whole message.  With -v each message and each of its
// fields on its own line.
#include "printers/application/smb2.h"

#include "dissect/cursor.h"
#include "printers/application/smb.h"

#include <cstring>

namespace {

// ---------------------------------------------------------------------------
// Tables.

enum : unsigned {
    // The values are the command numbers as they stand on the wire. command_names repeats them as
    // plain numbers, so a new command needs an entry in both, and a case in print_body if its body
    // is to be decoded.
    CMD_NEGOTIATE = 0, CMD_SESSION_SETUP = 1, CMD_LOGOFF = 2, CMD_TREE_CONNECT = 3, CMD_TREE_DISCONNECT = 4,
    CMD_CREATE = 5, CMD_CLOSE = 6, CMD_FLUSH = 7, CMD_READ = 8, CMD_WRITE = 9, CMD_LOCK = 10, CMD_IOCTL = 11,
    CMD_CANCEL = 12, CMD_ECHO = 13, CMD_QUERY_DIRECTORY = 14, CMD_CHANGE_NOTIFY = 15, CMD_QUERY_INFO = 16,
    CMD_SET_INFO = 17, CMD_OPLOCK_BREAK = 18,
};

// The closing entry is recognised by its null name and not by its value, because 0 is a real key
// here (NEGOTIATE) and in several tables below. An entry placed after the closing one would not be
// found.
constexpr value_name_table command_names[] = {
    {0, "NEGOTIATE"}, {1, "SESSION_SETUP"}, {2, "LOGOFF"}, {3, "TREE_CONNECT"}, {4, "TREE_DISCONNECT"},
    {5, "CREATE"}, {6, "CLOSE"}, {7, "FLUSH"}, {8, "READ"}, {9, "WRITE"}, {10, "LOCK"}, {11, "IOCTL"},
    {12, "CANCEL"}, {13, "ECHO"}, {14, "QUERY_DIRECTORY"}, {15, "CHANGE_NOTIFY"}, {16, "QUERY_INFO"},
    {17, "SET_INFO"}, {18, "OPLOCK_BREAK"}, {0, nullptr},
};

// FLAG_PRIORITY is a three-bit number inside the flags word, not a set of flags. It therefore has
// no entry in header_flag_names, and print_message masks it out and prints it as a number.
constexpr uint32_t FLAG_RESPONSE = 0x00000001, FLAG_ASYNC = 0x00000002, FLAG_PRIORITY = 0x00000070;

// These values are single bits, since print_flags tests each one against the whole word. Bits
// without an entry still show up, in hex, at the end of the list.
constexpr value_name_table header_flag_names[] = {
    {0x00000001, "Response"}, {0x00000002, "Async"}, {0x00000004, "Related"}, {0x00000008, "Signed"},
    {0x10000000, "DFS"}, {0x20000000, "Replay"}, {0, nullptr},
};

// The keys are whole dialect numbers looked up by equality, not bits. 0x02ff stands for no
// particular 2.x dialect, hence the question marks in its name.
constexpr value_name_table dialect_names[] = {
    {0x0202, "2.0.2"}, {0x0210, "2.1"}, {0x0300, "3.0"}, {0x0302, "3.0.2"}, {0x0311, "3.1.1"},
    {0x02ff, "2.???"}, {0, nullptr},
};

// Session setup reads this field as one byte and negotiate as two. Both print it through this
// table, so the values have to fit the low byte to show up in either.
constexpr value_name_table security_mode_names[] = {
    {0x0001, "Signing enabled"}, {0x0002, "Signing required"}, {0, nullptr},
};

constexpr value_name_table capability_names[] = {
    {0x00000001, "DFS"}, {0x00000002, "Leasing"}, {0x00000004, "Large MTU"}, {0x00000008, "Multi-channel"},
    {0x00000010, "Persistent handles"}, {0x00000020, "Directory leasing"}, {0x00000040, "Encryption"},
    {0x00000080, "Notifications"}, {0, nullptr},
};

// Only the types that print_context_value decodes need a constant. The others are covered by the
// name table and fall to its default case.
enum : unsigned {
    CTX_PREAUTH = 1, CTX_ENCRYPTION = 2, CTX_COMPRESSION = 3, CTX_NETNAME = 5, CTX_TRANSPORT = 6,
    CTX_RDMA = 7, CTX_SIGNING = 8,
};

constexpr value_name_table negotiate_context_names[] = {
    {1, "PREAUTH_INTEGRITY_CAPABILITIES"}, {2, "ENCRYPTION_CAPABILITIES"}, {3, "COMPRESSION_CAPABILITIES"},
    {5, "NETNAME_NEGOTIATE_CONTEXT_ID"}, {6, "TRANSPORT_CAPABILITIES"}, {7, "RDMA_TRANSFORM_CAPABILITIES"},
    {8, "SIGNING_CAPABILITIES"}, {0x100, "CONTEXTTYPE_RESERVED"}, {0, nullptr},
};

constexpr value_name_table hash_algorithm_names[] = {{1, "SHA-512"}, {0, nullptr}};

constexpr value_name_table cipher_names[] = {
    {1, "AES-128-CCM"}, {2, "AES-128-GCM"}, {3, "AES-256-CCM"}, {4, "AES-256-GCM"}, {0, nullptr},
};

// Algorithm 0 is a real algorithm, so this table suits lookup by value through print_named.
// print_flags would skip the entry.
constexpr value_name_table signing_algorithm_names[] = {
    {0, "HMAC-SHA256"}, {1, "AES-CMAC"}, {2, "AES-GMAC"}, {0, nullptr},
};

constexpr value_name_table compression_algorithm_names[] = {
    {0, "None"}, {1, "LZNT1"}, {2, "LZ77"}, {3, "LZ77+Huffman"}, {4, "Pattern_V1"}, {5, "LZ4"}, {0, nullptr},
};

constexpr value_name_table session_setup_flag_names[] = {{0x01, "Binding"}, {0, nullptr}};

constexpr value_name_table session_flag_names[] = {
    {0x0001, "Guest"}, {0x0002, "Null"}, {0x0004, "Encrypt data"}, {0, nullptr},
};

constexpr value_name_table share_type_names[] = {{1, "DISK"}, {2, "PIPE"}, {3, "PRINT"}, {0, nullptr}};

// Looked up as a whole value: 0x09 is Batch, not Exclusive together with Level II, although the
// bits would add up that way.
constexpr value_name_table oplock_level_names[] = {
    {0x00, "None"}, {0x01, "Level II"}, {0x08, "Exclusive"}, {0x09, "Batch"}, {0xff, "Lease"}, {0, nullptr},
};

constexpr value_name_table impersonation_names[] = {
    {0, "Anonymous"}, {1, "Identification"}, {2, "Impersonation"}, {3, "Delegate"}, {0, nullptr},
};

constexpr value_name_table disposition_names[] = {
    {0, "FILE_SUPERSEDE"}, {1, "FILE_OPEN"}, {2, "FILE_CREATE"}, {3, "FILE_OPEN_IF"}, {4, "FILE_OVERWRITE"},
    {5, "FILE_OVERWRITE_IF"}, {0, nullptr},
};

// Used with print_flags, so one options word can yield several names. 0x00000041, for example,
// prints as "[FILE_DIRECTORY_FILE, FILE_NON_DIRECTORY_FILE]", with no judgement on whether the
// combination makes sense.
constexpr value_name_table create_option_names[] = {
    {0x00000001, "FILE_DIRECTORY_FILE"}, {0x00000002, "FILE_WRITE_THROUGH"},
    {0x00000004, "FILE_SEQUENTIAL_ONLY"}, {0x00000008, "FILE_NO_INTERMEDIATE_BUFFERING"},
    {0x00000010, "FILE_SYNCHRONOUS_IO_ALERT"}, {0x00000020, "FILE_SYNCHRONOUS_IO_NONALERT"},
    {0x00000040, "FILE_NON_DIRECTORY_FILE"}, {0x00000100, "FILE_COMPLETE_IF_OPLOCKED"},
    {0x00000200, "FILE_NO_EA_KNOWLEDGE"}, {0x00000800, "FILE_RANDOM_ACCESS"},
    {0x00001000, "FILE_DELETE_ON_CLOSE"}, {0x00002000, "FILE_OPEN_BY_FILE_ID"},
    {0x00004000, "FILE_OPEN_FOR_BACKUP_INTENT"}, {0x00008000, "FILE_NO_COMPRESSION"},
    {0x00100000, "FILE_RESERVE_OPFILTER"}, {0x00200000, "FILE_OPEN_REPARSE_POINT"},
    {0x00400000, "FILE_OPEN_NO_RECALL"}, {0x00800000, "FILE_OPEN_FOR_FREE_SPACE_QUERY"}, {0, nullptr},
};

constexpr value_name_table create_action_names[] = {
    {0, "FILE_SUPERSEDED"}, {1, "FILE_OPENED"}, {2, "FILE_CREATED"}, {3, "FILE_OVERWRITTEN"}, {0, nullptr},
};

// The type also decides how the class number next to it is read: print_info_class picks the class
// table from it, and only types 1 and 2 have one.
constexpr value_name_table info_type_names[] = {
    {1, "FILE_INFO"}, {2, "FS_INFO"}, {3, "SEC_INFO"}, {4, "QUOTA_INFO"}, {0, nullptr},
};

// File information classes (MS-FSCC 2.4).
constexpr value_name_table file_info_class_names[] = {
    {1, "FileDirectoryInformation"}, {2, "FileFullDirectoryInformation"}, {3, "FileBothDirectoryInformation"},
    {4, "FileBasicInformation"}, {5, "FileStandardInformation"}, {6, "FileInternalInformation"},
    {7, "FileEaInformation"}, {8, "FileAccessInformation"}, {9, "FileNameInformation"},
    {10, "FileRenameInformation"}, {11, "FileLinkInformation"}, {12, "FileNamesInformation"},
    {13, "FileDispositionInformation"}, {14, "FilePositionInformation"}, {15, "FileFullEaInformation"},
    {16, "FileModeInformation"}, {17, "FileAlignmentInformation"}, {18, "FileAllInformation"},
    {19, "FileAllocationInformation"}, {20, "FileEndOfFileInformation"}, {21, "FileAlternateNameInformation"},
    {22, "FileStreamInformation"}, {23, "FilePipeInformation"}, {24, "FilePipeLocalInformation"},
    {25, "FilePipeRemoteInformation"}, {28, "FileCompressionInformation"}, {29, "FileObjectIdInformation"},
    {33, "FileQuotaInformation"}, {34, "FileNetworkOpenInformation"}, {35, "FileAttributeTagInformation"},
    {37, "FileIdBothDirectoryInformation"}, {38, "FileIdFullDirectoryInformation"},
    {39, "FileValidDataLengthInformation"}, {40, "FileShortNameInformation"},
    {44, "FileSfioReserveInformation"}, {46, "FileHardLinkInformation"},
    {50, "FileNormalizedNameInformation"}, {59, "FileIdInformation"}, {60, "FileIdExtdDirectoryInformation"},
    {64, "FileDispositionInformationEx"}, {65, "FileRenameInformationEx"}, {0, nullptr},
};

// File system information classes (MS-FSCC 2.5).
constexpr value_name_table fs_info_class_names[] = {
    {1, "FileFsVolumeInformation"}, {2, "FileFsLabelInformation"}, {3, "FileFsSizeInformation"},
    {4, "FileFsDeviceInformation"}, {5, "FileFsAttributeInformation"}, {6, "FileFsControlInformation"},
    {7, "FileFsFullSizeInformation"}, {8, "FileFsObjectIdInformation"}, {9, "FileFsDriverPathInformation"},
    {10, "FileFsVolumeFlagsInformation"}, {11, "FileFsSectorSizeInformation"}, {0, nullptr},
};

constexpr value_name_table query_directory_flag_names[] = {
    {0x01, "Restart scans"}, {0x02, "Return single entry"}, {0x04, "Index specified"}, {0x10, "Reopen"},
    {0, nullptr},
};

// The filter is printed in the summary too, so these names are kept short and in plain words.
constexpr value_name_table notify_filter_names[] = {
    {0x001, "File name"}, {0x002, "Dir name"}, {0x004, "Attributes"}, {0x008, "Size"}, {0x010, "Last write"},
    {0x020, "Last access"}, {0x040, "Creation"}, {0x080, "EA"}, {0x100, "Security"}, {0x200, "Stream name"},
    {0x400, "Stream size"}, {0x800, "Stream write"}, {0, nullptr},
};

constexpr value_name_table lock_flag_names[] = {
    {0x01, "Shared"}, {0x02, "Exclusive"}, {0x04, "Unlock"}, {0x10, "Fail immediately"}, {0, nullptr},
};

// File system and named-pipe control codes (MS-FSCC 2.3, MS-SMB2 2.2.31).
constexpr value_name_table ioctl_code_names[] = {
    {0x00060194, "FSCTL_DFS_GET_REFERRALS"}, {0x000601b0, "FSCTL_DFS_GET_REFERRALS_EX"},
    {0x0009003c, "FSCTL_GET_COMPRESSION"}, {0x000900a4, "FSCTL_SET_REPARSE_POINT"},
    {0x000900a8, "FSCTL_GET_REPARSE_POINT"}, {0x000900c0, "FSCTL_CREATE_OR_GET_OBJECT_ID"},
    {0x000900c4, "FSCTL_SET_SPARSE"}, {0x000940cf, "FSCTL_QUERY_ALLOCATED_RANGES"},
    {0x000980c8, "FSCTL_SET_ZERO_DATA"}, {0x00098208, "FSCTL_FILE_LEVEL_TRIM"},
    {0x00098344, "FSCTL_DUPLICATE_EXTENTS_TO_FILE"}, {0x0009c040, "FSCTL_SET_COMPRESSION"},
    {0x00110018, "FSCTL_PIPE_WAIT"}, {0x0011400c, "FSCTL_PIPE_PEEK"}, {0x0011c017, "FSCTL_PIPE_TRANSCEIVE"},
    {0x00140078, "FSCTL_SRV_REQUEST_RESUME_KEY"}, {0x001401d4, "FSCTL_LMR_REQUEST_RESILIENCY"},
    {0x001401fc, "FSCTL_QUERY_NETWORK_INTERFACE_INFO"}, {0x00140204, "FSCTL_VALIDATE_NEGOTIATE_INFO"},
    {0x00144064, "FSCTL_SRV_ENUMERATE_SNAPSHOTS"}, {0x001440f2, "FSCTL_SRV_COPYCHUNK"},
    {0x001441bb, "FSCTL_SRV_READ_HASH"}, {0x001480f2, "FSCTL_SRV_COPYCHUNK_WRITE"}, {0, nullptr},
};

// This table goes through print_flags, whereas the compression flags below are looked up as one
// value, because there 0 has a name of its own.
constexpr value_name_table transform_flag_names[] = {{0x0001, "Encrypted"}, {0, nullptr}};

constexpr value_name_table compression_flag_names[] = {{0x0000, "Unchained"}, {0x0001, "Chained"}, {0, nullptr}};

// These are the two statuses that print_body must tell apart from ordinary success and failure
// when it decides which body layout follows a response header.
constexpr uint32_t STATUS_MORE_PROCESSING_REQUIRED = 0xc0000016, STATUS_PENDING = 0x00000103;

// ---------------------------------------------------------------------------
// Output.

// One message being printed: the summary puts its chosen fields after ", "
// on the caller's line, -v puts every field on a line of its own.
struct out {
    // Held by pointer and used by the const methods to print, so one const out can be passed by
    // reference down through every printer of a message.
    dissect_context *ctx;
    // Set from ctx->verbose > 0. Finer levels, such as the hex dumps at verbose > 1, are tested on
    // ctx directly.
    bool verbose;
    bool more; // the message goes on past this segment

    // True when the field is printed; prints what goes before it.
    bool item(bool in_summary) const
    {
        // With -v the argument does not matter: every field gets its own line. The separator is
        // printed here, before the caller's text, so a caller must print something whenever the
        // result is true. For the same reason any condition on the field belongs in front of the
        // call, as in "flags != 0 && o.detail()"; the other way round would leave an empty line
        // for a skipped field.
        if (verbose) {
            PRINT("\n\t  ");
            return true;
        }
        if (in_summary)
            PRINT(", ");
        return in_summary;
    }
    // A field for -v only.
    bool detail() const { return item(false); }

    // Stops the walk on a fault of c: " [continued]" when the message goes
    // on in a later segment, else the truncation or bad-length marker.
    bool stopped(const cursor &c) const
    {
        // A true result means a marker has already been printed, so callers return at once and
        // pass false upwards; asking again about the same faulty cursor would print a second
        // marker. Fields read after a fault are not to be trusted for output, which is why the
        // printers read a group of fields, ask once, and only then print.
        if (c.ok())
            return false;
        // Only running out of captured bytes can be explained by a later segment. A length that
        // contradicts the message itself is reported as a fault even when the message goes on.
        if (c.truncated() && more) {
            PRINT(" [continued]");
            return true;
        }
        return print_truncated(ctx, c, "smb2");
    }
};

// The number follows the name in both cases, as in "FILE_OPEN (1)" or "Unknown (9)", so an
// unlisted value is still readable.
void print_named(dissect_context *ctx, const value_name_table *table, unsigned v)
{
    const char *name = value_name_or_null(table, v);
    if (name != nullptr)
        PRINT("%s (%u)", name, v);
    else
        PRINT("Unknown (%u)", v);
}

// The same as print_named with the number as eight hex digits, for values such as control codes
// that are normally quoted in hex.
void print_named_hex(dissect_context *ctx, const value_name_table *table, uint32_t v)
{
    const char *name = value_name_or_null(table, v);
    if (name != nullptr)
        PRINT("%s (0x%08x)", name, v);
    else
        PRINT("Unknown (0x%08x)", v);
}

// For output that either prints the number itself or leaves it out. It does not return null, so
// the result can go straight to a %s.
const char *name_or_unknown(const value_name_table *table, unsigned v)
{
    const char *name = value_name_or_null(table, v);
    return name != nullptr ? name : "Unknown";
}

// "[A, B]" or "[none]", and the bits no name covers in hex.
void print_flags(dissect_context *ctx, const value_name_table *table, uint32_t v)
{
    PRINT("[");
    // rest starts as the full value and loses the bits of each name printed; what is left has no
    // name. With the security mode table, 0x0003 gives "[Signing enabled, Signing required]" and
    // 0x0005 gives "[Signing enabled, 0x4]".
    uint32_t rest = v;
    bool first = true;
    for (const value_name_table *t = table; t->name != nullptr; ++t) {
        // An entry of value 0 would match every word, since v & 0 is 0, so it is passed over. An
        // entry of several bits would need all of them set.
        if (t->value != 0 && (v & t->value) == t->value) {
            PRINT("%s%s", first ? "" : ", ", t->name);
            first = false;
            rest &= ~t->value;
        }
    }
    if (rest != 0) {
        PRINT("%s0x%x", first ? "" : ", ", rest);
        first = false;
    }
    // first is still true only if neither a name nor leftover bits were printed, which means that
    // v is 0.
    if (first)
        print_literal(ctx, "none]");
    else
        print_literal(ctx, "]");
}

// A UTF-16LE string: printable ASCII as it is, every other code unit as
// \uXXXX, so that no control character reaches the terminal.  Marks s
// when the capture ends inside the string (a lone odd byte at the end is
// no character and is left).
void print_utf16(dissect_context *ctx, cursor &s)
{
    static const char hex[] = "0123456789abcdef";
    // Text is gathered here and written out in pieces, so a string of any length needs no
    // allocation. The buffer is not zero-terminated; print_text is given the count.
    char text[256];
    size_t n = 0;
    while (s.has(2)) {
        unsigned u = s.le16();
        // One code unit takes at most six characters, a backslash, "u" and four hex digits.
        // Flushing as soon as fewer than six places are left means that neither branch below has
        // to check for room.
        if (n + 6 > sizeof text) {
            print_text(ctx, text, n);
            n = 0;
        }
        if (u >= 0x20 && u < 0x7f) {
            text[n++] = char(u);
        } else {
            text[n++] = '\\';
            text[n++] = 'u';
            for (int shift = 12; shift >= 0; shift -= 4)
                text[n++] = hex[(u >> shift) & 15];
        }
    }
    print_text(ctx, text, n);
    // The loop also ends when the declared string has characters left that were not captured.
    // Skipping over all of them makes s run past the capture and records the fault, which the
    // caller then reports through stopped(). At the regular end at most one byte is left and
    // nothing is marked.
    if (s.declared_left() >= 2)
        s.skip(s.declared_left());
}

// The name of an NT status; the last one looked up is remembered, since a
// conversation repeats a few statuses and the table is long.
const char *status_name(uint32_t status)
{
    // Status 0 is answered from these starting values without a lookup. The pair is static and so
    // shared by all packets; both halves must be changed together, or a name would be returned for
    // another status.
    static uint32_t last_status = 0;
    static const char *last_name = "STATUS_SUCCESS";
    if (status == last_status)
        return last_name;
    const char *name = nt_status_text(status);
    // An unknown status comes back formatted in a shared buffer: not kept.
    if (name[0] != '0') {
        // Only names that do not begin with '0' are kept. The text for an unknown status lives in
        // a buffer that the next lookup may overwrite, so remembering its address would later pair
        // this status with other text. Callers should print such a result before asking for
        // another.
        last_status = status;
        last_name = name;
    }
    return name;
}

// A 64-bit number, through the short path when it fits in 32 bits.
void print_u64(dissect_context *ctx, uint64_t v)
{
    if (v <= UINT32_MAX)
        PRINT("%u", uint32_t(v));
    else
        PRINT("%llu", (unsigned long long)v);
}

// The bytes [offset, offset + length) of the message m (offsets count from
// the start of the SMB2 header).
cursor message_buffer(const cursor &m, uint32_t offset, uint32_t length)
{
    // Working on a copy leaves the caller's cursor where it was, so m stays at the start of the
    // header and can serve for the next offset. An offset or length that does not fit shows up as
    // a fault of the returned cursor, which the caller has to test.
    cursor c = m;
    c.skip(offset);
    return c.sub(length);
}

// A counted UTF-16 field of the message: ", <label> <text>" in the summary
// or "<label>, length N: <text>" with -v.  False after a fault marker.
bool print_message_string(const out &o, const cursor &m, const char *label, uint32_t offset, uint32_t length,
                          bool in_summary)
{
    dissect_context *ctx = o.ctx;
    // An empty field is finished before its offset is looked at, so whatever offset comes with
    // length 0 cannot cause a fault. The summary stays silent about it and -v states the zero
    // length.
    if (length == 0) {
        if (o.verbose)
            PRINT("\n\t  %s, length 0", label);
        return true;
    }
    cursor s = message_buffer(m, offset, length);
    // Tested before item() prints a separator, so a field that cannot be reached gives just the
    // marker, without a label in front of it.
    if (o.stopped(s))
        return false;
    if (!o.item(in_summary))
        return true;
    if (o.verbose)
        PRINT("%s, length %u: ", label, length);
    else
        PRINT("%s ", label);
    print_utf16(ctx, s);
    // A second test is needed because print_utf16 may find the end of the capture inside the text.
    // The characters that were captured are then followed by the marker.
    return !o.stopped(s);
}

// Reads the 16 bytes whether or not it prints them, because callers go on to read the fields
// behind the id from the same b. It prints no marker on a fault but leaves it in b, so the caller
// has to call stopped(b) afterwards. The summary does not show the id.
void print_file_id(const out &o, cursor &b)
{
    dissect_context *ctx = o.ctx;
    uint64_t persistent = b.le64();
    uint64_t volatile_id = b.le64();
    if (b.ok() && o.detail())
        PRINT("file id 0x%016llx:0x%016llx", (unsigned long long)persistent, (unsigned long long)volatile_id);
}

// ---------------------------------------------------------------------------
// NEGOTIATE.

void print_dialect_list(const out &o, cursor &b, unsigned count)
{
    // count comes from the packet and is not checked against the body; both loops end instead at
    // the first read that fails. The caller then finds the fault in b and prints the marker after
    // the dialects that could be read.
    dissect_context *ctx = o.ctx;
    if (o.verbose) {
        PRINT("\n\t  dialects, count %u", count);
        for (unsigned i = 0; i < count && b.ok(); ++i) {
            unsigned d = b.le16();
            if (b.ok())
                PRINT("\n\t    SMB %s (0x%04x)", name_or_unknown(dialect_names, d), d);
        }
        return;
    }
    // The separator is written directly because this field is part of every request summary. A
    // request offering 0x0202 and 0x0311 gives ", dialects 2.0.2, 3.1.1"; an unlisted number is
    // shown in hex.
    PRINT(", dialects ");
    for (unsigned i = 0; i < count && b.ok(); ++i) {
        unsigned d = b.le16();
        if (!b.ok())
            break;
        const char *name = value_name_or_null(dialect_names, d);
        if (i != 0)
            print_literal(ctx, ", ");
        if (name != nullptr)
            PRINT("%s", name);
        else
            PRINT("0x%04x", d);
    }
}

// Prints count 16-bit ids separated by commas and stops without a word when v runs out, so a large
// count costs no more than the bytes that are there. The caller sees the fault in v and reports
// it.
void print_id_list(dissect_context *ctx, cursor &v, unsigned count, const value_name_table *table)
{
    for (unsigned i = 0; i < count; ++i) {
        unsigned id = v.le16();
        if (!v.ok())
            return;
        PRINT("%s", i != 0 ? ", " : "");
        print_named(ctx, table, id);
    }
}

// v covers the data of one context, so a count inside it cannot lead into the next context. On a
// fault the cases simply break: print_negotiate_contexts tests v after the call and prints the
// marker there.
void print_context_value(const out &o, unsigned type, cursor &v)
{
    dissect_context *ctx = o.ctx;
    switch (type) {
    // The counts of both lists come first, then the algorithm ids, then the salt. Only the length
    // of the salt is printed and its bytes are left unread; the next context is found from the
    // outer cursor, not from where v stopped.
    case CTX_PREAUTH: {
        unsigned count = v.le16();
        unsigned salt = v.le16();
        if (!v.ok())
            break;
        PRINT(": ");
        print_id_list(ctx, v, count, hash_algorithm_names);
        PRINT(", salt length %u", salt);
        break;
    }
    // Both types have the same layout, a count followed by ids, and differ only in the table that
    // names the ids.
    case CTX_ENCRYPTION:
    case CTX_SIGNING: {
        unsigned count = v.le16();
        if (!v.ok())
            break;
        PRINT(": ");
        print_id_list(ctx, v, count, type == CTX_ENCRYPTION ? cipher_names : signing_algorithm_names);
        break;
    }
    // Unlike the other lists this one has two bytes of padding and a 32-bit flags word between the
    // count and the ids, so both must be consumed before print_id_list is called.
    case CTX_COMPRESSION: {
        unsigned count = v.le16();
        v.skip(2);
        uint32_t flags = v.le32();
        if (!v.ok())
            break;
        PRINT(": ");
        print_id_list(ctx, v, count, compression_algorithm_names);
        if (flags & 1)
            PRINT(", chained");
        break;
    }
    case CTX_NETNAME:
        PRINT(": ");
        print_utf16(ctx, v);
        break;
    // Transport, RDMA and reserved or unknown types end here. Their name and length have been
    // printed already; the bytes are dumped only at verbose > 1.
    default:
        if (ctx->verbose > 1)
            print_unknown_data(ctx, v.pos(), "\n\t      ", int(v.remaining()));
        break;
    }
}

// Negotiate contexts: type (2), data length (2), reserved (4), data, each
// starting 8-aligned from the header.
bool print_negotiate_contexts(const out &o, const cursor &m, uint32_t offset, unsigned count)
{
    dissect_context *ctx = o.ctx;
    // The summary does not show contexts and so does not walk them: an offset that leads out of
    // the message is noticed only with -v. A count of 0 makes the offset meaningless and returns
    // before using it.
    if (!o.verbose || count == 0)
        return true;
    cursor c = m;
    c.skip(offset);
    PRINT("\n\t  negotiate contexts, count %u", count);
    for (unsigned i = 0; i < count; ++i) {
        // The padding is skipped before a context rather than after one, so the last context may
        // end the message without any. If a context's data ends at offset 158, 158 % 8 is 6 and 2
        // bytes are skipped to reach 160; an end at 160 needs no skip.
        if (i != 0 && c.offset() % 8 != 0)
            c.skip(8 - c.offset() % 8);
        unsigned type = c.le16();
        unsigned length = c.le16();
        c.skip(4);
        if (o.stopped(c))
            return false;
        PRINT("\n\t    ");
        print_named(ctx, negotiate_context_names, type);
        PRINT(", length %u", length);
        // Taking the sub-cursor also moves c past the data, so the next round continues from there
        // however much of v was decoded.
        cursor v = c.sub(length);
        if (o.stopped(v))
            return false;
        print_context_value(o, type, v);
        if (o.stopped(v))
            return false;
    }
    return true;
}

// b is a copy standing just behind the structure size that print_body has read, while m stays at
// the header so that offsets can be resolved against it. The command printers below share this
// arrangement, and return false once a marker has been printed so that the chain ends there.
bool print_negotiate(const out &o, const cursor &m, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    if (!response) {
        unsigned count = b.le16();
        unsigned mode = b.le16();
        b.skip(2);
        uint32_t caps = b.le32();
        b.skip(16); // client guid
        uint32_t ctx_offset = b.le32();
        unsigned ctx_count = b.le16();
        b.skip(2);
        // One test covers all the reads above, since a fault stays with the cursor. Nothing of the
        // fixed part has been printed up to this point.
        if (o.stopped(b))
            return false;
        if (o.detail()) {
            PRINT("security mode ");
            print_flags(ctx, security_mode_names, mode);
        }
        if (o.detail()) {
            PRINT("capabilities ");
            print_flags(ctx, capability_names, caps);
        }
        // The dialect numbers follow the fixed part directly, so they are read on from b. The
        // contexts are found by offset from m and do not depend on where b ends.
        print_dialect_list(o, b, count);
        if (o.stopped(b))
            return false;
        return print_negotiate_contexts(o, m, ctx_offset, ctx_count);
    }
    unsigned mode = b.le16();
    unsigned dialect = b.le16();
    unsigned ctx_count = b.le16();
    b.skip(16); // server guid
    uint32_t caps = b.le32();
    // Declarators separated by commas are initialised from left to right, so the reads happen in
    // wire order. The same calls written as arguments of one function would have no such
    // guarantee.
    uint32_t max_transact = b.le32(), max_read = b.le32(), max_write = b.le32();
    b.skip(16); // system time, server start time
    unsigned sec_offset = b.le16(), sec_length = b.le16();
    uint32_t ctx_offset = b.le32();
    if (o.stopped(b))
        return false;
    if (o.verbose)
        PRINT("\n\t  dialect SMB %s (0x%04x)", name_or_unknown(dialect_names, dialect), dialect);
    else if (value_name_or_null(dialect_names, dialect) != nullptr)
        PRINT(", dialect %s", value_name_or_null(dialect_names, dialect));
    else
        PRINT(", dialect 0x%04x", dialect);
    if (o.detail()) {
        PRINT("security mode ");
        print_flags(ctx, security_mode_names, mode);
    }
    if (o.detail()) {
        PRINT("capabilities ");
        print_flags(ctx, capability_names, caps);
    }
    if (o.detail())
        PRINT("max transact %u, max read %u, max write %u", max_transact, max_read, max_write);
    if (o.detail())
        PRINT("security buffer, offset %u, length %u", sec_offset, sec_length);
    // The context count and offset are taken to mean something only when the server chose 3.1.1.
    // For any other dialect a count of 0 is passed, and print_negotiate_contexts returns true
    // without following the offset.
    return print_negotiate_contexts(o, m, ctx_offset, dialect == 0x0311 ? ctx_count : 0);
}

// ---------------------------------------------------------------------------
// The other commands.

bool print_session_setup(const out &o, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    if (!response) {
        unsigned flags = b.u8();
        unsigned mode = b.u8();
        uint32_t caps = b.le32();
        b.skip(4); // channel
        b.skip(2); // security buffer offset
        unsigned sec_length = b.le16();
        uint64_t previous = b.le64();
        if (o.stopped(b))
            return false;
        if (o.detail()) {
            PRINT("flags ");
            print_flags(ctx, session_setup_flag_names, flags);
        }
        if (o.detail()) {
            PRINT("security mode ");
            print_flags(ctx, security_mode_names, mode);
        }
        if (o.detail()) {
            PRINT("capabilities ");
            print_flags(ctx, capability_names, caps);
        }
        // A zero id means there is no earlier session to name and is left out even with -v. The
        // test stands before detail() because that call already prints the line break.
        if (previous != 0 && o.detail())
            PRINT("previous session id 0x%016llx", (unsigned long long)previous);
        if (o.item(true))
            PRINT("security blob length %u", sec_length);
        return true;
    }
    unsigned flags = b.le16();
    b.skip(2);
    unsigned sec_length = b.le16();
    if (o.stopped(b))
        return false;
    // With -v the flags are printed even when zero, as "[none]"; the summary mentions them only
    // when one is set, for example ", session flags [Guest]".
    if ((flags != 0 || o.verbose) && o.item(true)) {
        PRINT("session flags ");
        print_flags(ctx, session_flag_names, flags);
    }
    if (o.item(true))
        PRINT("security blob length %u", sec_length);
    return true;
}

// The request carries the share path as an offset and length into the message, so it needs m. The
// response is fixed fields only.
bool print_tree_connect(const out &o, const cursor &m, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    if (!response) {
        unsigned flags = b.le16();
        unsigned path_offset = b.le16(), path_length = b.le16();
        if (o.stopped(b))
            return false;
        if (flags != 0 && o.detail())
            PRINT("flags 0x%04x", flags);
        return print_message_string(o, m, "share", path_offset, path_length, true);
    }
    unsigned type = b.u8();
    b.skip(1);
    uint32_t share_flags = b.le32(), caps = b.le32(), access = b.le32();
    if (o.stopped(b))
        return false;
    if (o.item(true))
        PRINT("share type %s", name_or_unknown(share_type_names, type));
    if (o.detail())
        PRINT("share flags 0x%08x", share_flags);
    if (o.detail())
        PRINT("share capabilities 0x%08x", caps);
    if (o.detail())
        PRINT("maximal access 0x%08x", access);
    return true;
}

bool print_create(const out &o, const cursor &m, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    if (!response) {
        b.skip(1); // security flags
        unsigned oplock = b.u8();
        uint32_t impersonation = b.le32();
        b.skip(16); // create flags, reserved
        uint32_t access = b.le32(), attributes = b.le32(), share = b.le32();
        uint32_t disposition = b.le32(), options = b.le32();
        unsigned name_offset = b.le16(), name_length = b.le16();
        uint32_t contexts_offset = b.le32(), contexts_length = b.le32();
        if (o.stopped(b))
            return false;
        // The name is printed first so that the summary shows it right after the message id. If it
        // cannot be read, the remaining fields are not printed although they were read.
        if (!print_message_string(o, m, "file", name_offset, name_length, true))
            return false;
        if (o.item(o.verbose)) {
            PRINT("disposition ");
            print_named(ctx, disposition_names, disposition);
        }
        if (o.detail()) {
            PRINT("options ");
            print_flags(ctx, create_option_names, options);
        }
        if (o.detail())
            PRINT("desired access 0x%08x", access);
        if (o.detail())
            PRINT("file attributes 0x%08x", attributes);
        if (o.detail())
            PRINT("share access 0x%08x", share);
        if (o.detail()) {
            PRINT("oplock ");
            print_named(ctx, oplock_level_names, oplock);
        }
        if (o.detail()) {
            PRINT("impersonation ");
            print_named(ctx, impersonation_names, impersonation);
        }
        // The create contexts are announced by position and size only; they are not walked, and an
        // offset outside the message does not count as a fault here.
        if (contexts_length != 0 && o.detail())
            PRINT("create contexts, offset %u, length %u", contexts_offset, contexts_length);
        return true;
    }
    unsigned oplock = b.u8();
    b.skip(1);
    uint32_t action = b.le32();
    b.skip(32); // times
    uint64_t allocation = b.le64(), eof = b.le64();
    uint32_t attributes = b.le32();
    b.skip(4);
    if (o.stopped(b))
        return false;
    if (o.item(true)) {
        PRINT("action ");
        if (o.verbose)
            print_named(ctx, create_action_names, action);
        else
            PRINT("%s", name_or_unknown(create_action_names, action));
    }
    if (o.detail()) {
        PRINT("oplock ");
        print_named(ctx, oplock_level_names, oplock);
    }
    if (o.detail())
        PRINT("allocation size %llu, end of file %llu", (unsigned long long)allocation, (unsigned long long)eof);
    if (o.detail())
        PRINT("file attributes 0x%08x", attributes);
    // The file id comes last, after the other fields have been checked and printed. A capture that
    // ends inside it still shows the action, followed by the marker from the test below.
    print_file_id(o, b);
    return !o.stopped(b);
}

// Request and response share the flags and four reserved bytes read before the branch; after that
// the request has a file id, the response times, sizes and attributes. The summary prints nothing
// for either beyond what print_message has written.
bool print_close(const out &o, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    unsigned flags = b.le16();
    b.skip(4);
    if (!response) {
        if (flags != 0 && o.detail())
            PRINT("flags 0x%04x", flags);
        print_file_id(o, b);
        return !o.stopped(b);
    }
    // Steps over the four 8-byte times, which are not shown.
    b.skip(32);
    uint64_t allocation = b.le64(), eof = b.le64();
    uint32_t attributes = b.le32();
    if (o.stopped(b))
        return false;
    if (flags != 0 && o.detail())
        PRINT("flags 0x%04x", flags);
    if (o.detail())
        PRINT("allocation size %llu, end of file %llu", (unsigned long long)allocation, (unsigned long long)eof);
    if (o.detail())
        PRINT("file attributes 0x%08x", attributes);
    return true;
}

bool print_read(const out &o, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    if (!response) {
        b.skip(2); // padding, flags
        uint32_t length = b.le32();
        uint64_t offset = b.le64();
        if (o.stopped(b))
            return false;
        // Offset and length are printed before the rest of the body is read, so a packet cut short
        // behind them still shows the two values that matter most, and then the marker.
        if (o.item(true)) {
            print_literal(ctx, "offset ");
            print_u64(ctx, offset);
        }
        if (o.item(true))
            PRINT("data length %u", length);
        print_file_id(o, b);
        uint32_t minimum = b.le32();
        uint32_t channel = b.le32();
        uint32_t remaining = b.le32();
        b.skip(2); // channel information offset
        unsigned channel_length = b.le16();
        // This byte is consumed although it is not used, so that a body lacking it is reported as
        // short instead of passing as whole.
        b.skip(1); // the fixed part's one byte of buffer
        if (o.stopped(b))
            return false;
        if (o.detail())
            PRINT("minimum count %u, remaining %u", minimum, remaining);
        if ((channel != 0 || channel_length != 0) && o.detail())
            PRINT("channel %u, channel information length %u", channel, channel_length);
        return true;
    }
    // The offset is a single byte here but two bytes in a write request. The data itself is not
    // touched; only its position and length are reported.
    unsigned data_offset = b.u8();
    b.skip(1);
    uint32_t length = b.le32(), remaining = b.le32();
    if (o.stopped(b))
        return false;
    if (o.detail())
        PRINT("data offset %u", data_offset);
    if (o.item(true))
        PRINT("data length %u", length);
    if (remaining != 0 && o.detail())
        PRINT("remaining %u", remaining);
    return true;
}

bool print_write(const out &o, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    if (!response) {
        unsigned data_offset = b.le16();
        uint32_t length = b.le32();
        uint64_t offset = b.le64();
        if (o.stopped(b))
            return false;
        if (o.item(true)) {
            print_literal(ctx, "offset ");
            print_u64(ctx, offset);
        }
        if (o.item(true))
            PRINT("data length %u", length);
        if (o.detail())
            PRINT("data offset %u", data_offset);
        // Reading stops after the file id. The channel and flag fields behind it and the written
        // data are neither printed nor checked for presence.
        print_file_id(o, b);
        return !o.stopped(b);
    }
    // The response begins with two reserved bytes, then the number of bytes written.
    b.skip(2);
    uint32_t count = b.le32(), remaining = b.le32();
    if (o.stopped(b))
        return false;
    if (o.item(true))
        PRINT("count %u", count);
    if (remaining != 0 && o.detail())
        PRINT("remaining %u", remaining);
    return true;
}

bool print_lock(const out &o, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    // The response has no field worth printing, and true lets the chain go on to the next message.
    if (response)
        return true;
    unsigned count = b.le16();
    uint32_t sequence = b.le32();
    if (o.stopped(b))
        return false;
    if (o.item(true))
        PRINT("locks %u", count);
    if (o.detail())
        PRINT("lock sequence 0x%08x", sequence);
    print_file_id(o, b);
    // Each lock takes 24 bytes: offset 8, length 8, flags 4, reserved 4. count is taken from the
    // packet without a bound, but the walk ends at the first entry that cannot be read.
    for (unsigned i = 0; i < count; ++i) {
        uint64_t offset = b.le64(), length = b.le64();
        uint32_t flags = b.le32();
        b.skip(4);
        if (o.stopped(b))
            return false;
        if (o.detail()) {
            PRINT("lock offset %llu, length %llu, flags ", (unsigned long long)offset, (unsigned long long)length);
            print_flags(ctx, lock_flag_names, flags);
        }
        // The break comes after the read and the test, so the summary also checks that the first
        // entry is there.
        if (!o.verbose)
            break; // the summary has the count; the walk is for -v
    }
    return true;
}

bool print_ioctl(const out &o, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    b.skip(2);
    uint32_t code = b.le32();
    if (o.stopped(b))
        return false;
    // The summary gives a known code by name alone, as in ", FSCTL_PIPE_TRANSCEIVE", since the
    // name explains itself. An unknown one gets the label and the number.
    if (o.item(true)) {
        if (o.verbose) {
            PRINT("control code ");
            print_named_hex(ctx, ioctl_code_names, code);
        } else {
            const char *name = value_name_or_null(ioctl_code_names, code);
            if (name != nullptr)
                PRINT("%s", name);
            else
                PRINT("control code 0x%08x", code);
        }
    }
    print_file_id(o, b);
    uint32_t in_offset = b.le32(), in_count = b.le32();
    // The two maximum fields exist only in a request. A response must not read them, or every
    // field behind them would be taken from four bytes too far on; the zeros put in their place
    // are not printed. A fault from the file id or any of these reads is caught by the one test
    // below.
    uint32_t max_in = response ? 0 : b.le32();
    uint32_t out_offset = b.le32(), out_count = b.le32();
    uint32_t max_out = response ? 0 : b.le32();
    uint32_t flags = b.le32();
    if (o.stopped(b))
        return false;
    if (o.detail())
        PRINT("input, offset %u, count %u", in_offset, in_count);
    if (o.detail())
        PRINT("output, offset %u, count %u", out_offset, out_count);
    if (!response && o.detail())
        PRINT("max input response %u, max output response %u", max_in, max_out);
    if (o.detail())
        PRINT("flags %s", (flags & 1) != 0 ? "[FSCTL]" : "[none]");
    return true;
}

bool print_query_directory(const out &o, const cursor &m, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    // The entries in the output buffer are not decoded, so the response amounts to the position
    // and size of that buffer.
    if (response) {
        unsigned offset = b.le16();
        uint32_t length = b.le32();
        if (o.stopped(b))
            return false;
        if (o.detail())
            PRINT("output buffer, offset %u", offset);
        if (o.item(true))
            PRINT("output length %u", length);
        return true;
    }
    unsigned info_class = b.u8();
    unsigned flags = b.u8();
    uint32_t index = b.le32();
    if (o.stopped(b))
        return false;
    if (o.item(true)) {
        if (o.verbose) {
            PRINT("class ");
            print_named(ctx, file_info_class_names, info_class);
        } else {
            PRINT("%s", name_or_unknown(file_info_class_names, info_class));
        }
    }
    if (o.detail()) {
        PRINT("flags ");
        print_flags(ctx, query_directory_flag_names, flags);
    }
    if (index != 0 && o.detail())
        PRINT("file index %u", index);
    // The id stands between the index and the pattern fields. print_file_id consumes it even in
    // the summary, which keeps the reads below in step.
    print_file_id(o, b);
    unsigned name_offset = b.le16(), name_length = b.le16();
    uint32_t out_length = b.le32();
    if (o.stopped(b))
        return false;
    // The search pattern is a counted name inside the message, such as "*", and is resolved from
    // m. An empty pattern does not appear in the summary.
    if (!print_message_string(o, m, "pattern", name_offset, name_length, true))
        return false;
    if (o.detail())
        PRINT("output buffer length %u", out_length);
    return true;
}

bool print_change_notify(const out &o, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    if (response) {
        b.skip(2);
        uint32_t length = b.le32();
        if (o.stopped(b))
            return false;
        if (o.item(true))
            PRINT("output length %u", length);
        return true;
    }
    unsigned flags = b.le16();
    uint32_t out_length = b.le32();
    // With -v the file id is printed as it is read, so its line comes before the filter has been
    // read and checked. A body cut after the id shows that line and then the marker.
    print_file_id(o, b);
    uint32_t filter = b.le32();
    if (o.stopped(b))
        return false;
    // Only bit 0 of the flags is interpreted; the others are not shown.
    if ((flags & 1) != 0 && o.item(true))
        PRINT("watch tree");
    if (o.item(true)) {
        PRINT("filter ");
        print_flags(ctx, notify_filter_names, filter);
    }
    if (o.detail())
        PRINT("output buffer length %u", out_length);
    return true;
}

// The information type and class as "FILE_INFO/FileAllInformation", or
// each with its number at -v.
void print_info_class(const out &o, unsigned type, unsigned info_class)
{
    dissect_context *ctx = o.ctx;
    // Class numbers have meaning only within their type: 5 is FileStandardInformation for type 1
    // and FileFsAttributeInformation for type 2. For the remaining types there is no table; -v
    // prints the bare number and the summary only the type.
    const value_name_table *classes = type == 1 ? file_info_class_names : type == 2 ? fs_info_class_names : nullptr;
    if (o.verbose) {
        PRINT("\n\t  info type ");
        print_named(ctx, info_type_names, type);
        PRINT("\n\t  info class ");
        if (classes != nullptr)
            print_named(ctx, classes, info_class);
        else
            PRINT("%u", info_class);
        return;
    }
    PRINT(", %s", name_or_unknown(info_type_names, type));
    if (classes != nullptr)
        PRINT("/%s", name_or_unknown(classes, info_class));
}

// The fixed fields are tested and printed before the file id is read, and the id has a test of its
// own. The input buffer, if any, is reported by length and not decoded.
bool print_query_info(const out &o, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    if (response) {
        unsigned offset = b.le16();
        uint32_t length = b.le32();
        if (o.stopped(b))
            return false;
        if (o.detail())
            PRINT("output buffer, offset %u", offset);
        if (o.item(true))
            PRINT("output length %u", length);
        return true;
    }
    unsigned type = b.u8(), info_class = b.u8();
    uint32_t out_length = b.le32();
    b.skip(4); // input buffer offset, reserved
    uint32_t in_length = b.le32();
    uint32_t additional = b.le32();
    uint32_t flags = b.le32();
    if (o.stopped(b))
        return false;
    print_info_class(o, type, info_class);
    if (o.detail())
        PRINT("output buffer length %u", out_length);
    if (in_length != 0 && o.detail())
        PRINT("input buffer length %u", in_length);
    if (additional != 0 && o.detail())
        PRINT("additional information 0x%08x", additional);
    if (flags != 0 && o.detail())
        PRINT("flags 0x%08x", flags);
    print_file_id(o, b);
    return !o.stopped(b);
}

// Differs from the query in its fields but shares print_info_class and the order of work: fixed
// part, test, print, then the file id with its own test.
bool print_set_info(const out &o, cursor b, bool response)
{
    dissect_context *ctx = o.ctx;
    if (response)
        return true;
    unsigned type = b.u8(), info_class = b.u8();
    uint32_t length = b.le32();
    b.skip(4); // buffer offset, reserved
    uint32_t additional = b.le32();
    if (o.stopped(b))
        return false;
    print_info_class(o, type, info_class);
    if (o.detail())
        PRINT("buffer length %u", length);
    if (additional != 0 && o.detail())
        PRINT("additional information 0x%08x", additional);
    print_file_id(o, b);
    return !o.stopped(b);
}

// Takes the structure size instead of the direction, because the size is what separates the
// layouts. 24 is the oplock form in either direction: size 2, level 1, reserved 5, file id 16. The
// other sizes are printed just as a lease break, without reading on.
bool print_oplock_break(const out &o, cursor b, unsigned structure_size)
{
    dissect_context *ctx = o.ctx;
    if (structure_size != 24) {
        // Lease break notification (44), acknowledgment and response (36).
        if (o.item(true))
            PRINT("lease break");
        return true;
    }
    unsigned level = b.u8();
    b.skip(5);
    if (o.stopped(b))
        return false;
    if (o.item(true)) {
        PRINT("oplock ");
        if (o.verbose)
            print_named(ctx, oplock_level_names, level);
        else
            PRINT("%s", name_or_unknown(oplock_level_names, level));
    }
    print_file_id(o, b);
    return !o.stopped(b);
}

// ---------------------------------------------------------------------------
// One message of a chain, and the chain.

bool print_body(const out &o, const cursor &m, cursor b, unsigned command, bool response, uint32_t status)
{
    dissect_context *ctx = o.ctx;
    // Consumes the structure size here, once for all commands. The command printers therefore
    // start with the field behind it, and only the oplock break is handed the value.
    unsigned size = b.le16();
    if (o.stopped(b))
        return false;
    // An error response has its own body: structure size 9, error context
    // count (1), reserved (1), byte count (4).
    // An interim response (STATUS_PENDING) to an async command has it too.
    if (response && size == 9 &&
        (status == STATUS_PENDING ||
         ((status >> 30) == 3 && !(command == CMD_SESSION_SETUP && status == STATUS_MORE_PROCESSING_REQUIRED)))) {
        b.skip(2);
        uint32_t count = b.le32();
        if (o.stopped(b))
            return false;
        if (o.detail())
            PRINT("error response, byte count %u", count);
        return true;
    }
    // Printers get m only when their bodies refer to names or contexts by offset from the header;
    // the rest work from b alone.
    switch (command) {
    case CMD_NEGOTIATE:
        return print_negotiate(o, m, b, response);
    case CMD_SESSION_SETUP:
        return print_session_setup(o, b, response);
    case CMD_TREE_CONNECT:
        return print_tree_connect(o, m, b, response);
    case CMD_CREATE:
        return print_create(o, m, b, response);
    case CMD_CLOSE:
        return print_close(o, b, response);
    case CMD_FLUSH:
        if (!response) {
            b.skip(6);
            print_file_id(o, b);
            return !o.stopped(b);
        }
        return true;
    case CMD_READ:
        return print_read(o, b, response);
    case CMD_WRITE:
        return print_write(o, b, response);
    case CMD_LOCK:
        return print_lock(o, b, response);
    case CMD_IOCTL:
        return print_ioctl(o, b, response);
    case CMD_QUERY_DIRECTORY:
        return print_query_directory(o, m, b, response);
    case CMD_CHANGE_NOTIFY:
        return print_change_notify(o, b, response);
    case CMD_QUERY_INFO:
        return print_query_info(o, b, response);
    case CMD_SET_INFO:
        return print_set_info(o, b, response);
    case CMD_OPLOCK_BREAK:
        return print_oplock_break(o, b, size);
    default: // LOGOFF, TREE_DISCONNECT, CANCEL, ECHO: a reserved field only
        // b stands behind the structure size, so two bytes are the reserved field and nothing to
        // show. The dump is made only when there is more than that, and only at verbose > 1.
        if (ctx->verbose > 1 && b.remaining() > 2)
            print_unknown_data(ctx, b.pos(), "\n\t    ", int(b.remaining()));
        return true;
    }
}

// One SMB2 message m (its header and body, up to the next of the chain).
bool print_message(const out &o, cursor m, uint32_t *next)
{
    dissect_context *ctx = o.ctx;
    // h walks the header while m stays at its first byte, since buffer offsets in the body count
    // from there. After the signature h has consumed exactly 64 bytes and becomes the body cursor.
    cursor h = m;
    h.skip(4); // protocol id
    unsigned header_size = h.le16();
    unsigned credit_charge = h.le16();
    uint32_t status = h.le32();
    unsigned command = h.le16();
    unsigned credits = h.le16();
    uint32_t flags = h.le32();
    *next = h.le32();
    uint64_t message_id = h.le64();
    uint64_t async_id = 0;
    uint32_t tree_id = 0;
    // Both forms take eight bytes, an async id or four reserved bytes and a tree id, so the
    // session id follows at the same place either way. Only the one that was present is printed.
    if ((flags & FLAG_ASYNC) != 0) {
        async_id = h.le64();
    } else {
        h.skip(4);
        tree_id = h.le32();
    }
    uint64_t session_id = h.le64();
    h.skip(16); // signature
    if (o.stopped(h))
        return false;
    const bool response = (flags & FLAG_RESPONSE) != 0;
    const char *name = value_name_or_null(command_names, command);

    if (o.verbose) {
        PRINT("\n\t");
        if (name != nullptr)
            PRINT("%s (%u)", name, command);
        else
            PRINT("Unknown (%u)", command);
        PRINT(" %s, length %u", response ? "response" : "request", m.length);
        // In a request this word can carry something other than a status, so there it is shown
        // only when nonzero, and the summary below mentions it for responses only.
        if (response || status != 0)
            PRINT("\n\t  status %s (0x%08x)", status_name(status), status);
        PRINT("\n\t  flags ");
        // The priority bits are removed first, as print_flags would otherwise add them in hex as
        // unnamed. Flags of 0x31 print as "[Response], priority 3": 0x31 & 0x70 is 0x30, and
        // shifted down by 4 that is 3.
        print_flags(ctx, header_flag_names, flags & ~FLAG_PRIORITY);
        if ((flags & FLAG_PRIORITY) != 0)
            PRINT(", priority %u", (flags & FLAG_PRIORITY) >> 4);
        PRINT("\n\t  credit charge %u\n\t  credits %s %u", credit_charge, response ? "granted" : "requested",
              credits);
        PRINT("\n\t  message id %llu", (unsigned long long)message_id);
        if ((flags & FLAG_ASYNC) != 0)
            PRINT("\n\t  async id 0x%016llx", (unsigned long long)async_id);
        else
            PRINT("\n\t  tree id 0x%08x", tree_id);
        PRINT("\n\t  session id 0x%016llx", (unsigned long long)session_id);
    } else {
        if (name != nullptr)
            PRINT("%s", name);
        else
            PRINT("Unknown command %u", command);
        if (response)
            print_literal(ctx, " response");
        else
            print_literal(ctx, " request");
        if (response && status != 0)
            PRINT(", status %s", status_name(status));
        print_literal(ctx, ", mid ");
        print_u64(ctx, message_id);
    }
    // Checked only after the header line is out, so the reader sees which message is meant. The
    // body is not attempted, because h has advanced by 64 bytes and any other size would make its
    // position meaningless; false ends the chain as well.
    if (header_size != 64) {
        PRINT(" [bad header size %u]", header_size);
        return false;
    }
    return print_body(o, m, h, command, response, status);
}

bool print_chain(const out &o, cursor all)
{
    dissect_context *ctx = o.ctx;
    for (;;) {
        // A chained message ends where the next starts; the last one takes
        // the rest.
        const uint32_t declared = all.declared_left();
        // Looks ahead on a copy, so a header too short to hold the field does not put a fault into
        // all. The next-command field lies 20 bytes in: 4 + 2 + 2 + 4 + 2 + 2 + 4.
        cursor peek = all;
        peek.skip(20);
        const uint32_t chained = peek.le32();
        // The message must be cut to size before it is printed, so that its own reads cannot run
        // into its successor. An offset below the 64-byte header or not below the remaining length
        // is not used for the cut, and the message takes the rest. With 232 bytes left and an
        // offset of 120, m gets 120 bytes and the next round starts with 112.
        cursor m = all.sub(peek.ok() && chained >= 64 && chained < declared ? chained : declared);
        uint32_t next = 0;
        // next is looked at only when the message was printed completely; after a fault its marker
        // is the last thing written for the chain.
        if (!print_message(o, m, &next))
            return false;
        if (next == 0)
            return true;
        // The message has been printed by now, and the marker says why the walk goes no further.
        // Since an accepted offset is at least 64, each round uses up at least a header and the
        // loop must end.
        if (next < 64 || next >= declared || (next & 7) != 0) {
            PRINT(" [bad next command %u]", next);
            return false;
        }
        if (!o.verbose)
            PRINT("; ");
    }
}

void print_transform(const out &o, cursor c)
{
    dissect_context *ctx = o.ctx;
    c.skip(4);
    c.skip(16); // signature
    // Only a pointer to the bytes is taken here; it is not read until stopped() has confirmed that
    // the whole header could be read.
    const uint8_t *nonce = c.span(16);
    uint32_t original = c.le32();
    c.skip(2);
    unsigned flags = c.le16();
    uint64_t session_id = c.le64();
    if (o.stopped(c))
        return;
    if (!o.verbose) {
        PRINT("SMB3 encrypted, session id 0x%016llx, original size %u, length %u", (unsigned long long)session_id,
              original, c.length);
        return;
    }
    PRINT("SMB3 transform, length %u", c.length);
    PRINT("\n\t  nonce ");
    for (unsigned i = 0; i < 16; ++i)
        PRINT("%02x", get_u8(nonce + i));
    PRINT("\n\t  original message size %u", original);
    PRINT("\n\t  flags ");
    print_flags(ctx, transform_flag_names, flags);
    PRINT("\n\t  session id 0x%016llx", (unsigned long long)session_id);
    // The cursor stands behind the 52-byte header, so what is left of the declared length is the
    // encrypted message. Its bytes are not read, and c.length in the lines above still counts the
    // header too.
    PRINT("\n\t  encrypted message, length %u", c.declared_left());
}

// Prints the header alone; the compressed data is not unpacked, so nothing of the inner message is
// shown.
void print_compressed(const out &o, cursor c)
{
    dissect_context *ctx = o.ctx;
    c.skip(4);
    uint32_t original = c.le32();
    unsigned algorithm = c.le16();
    unsigned flags = c.le16();
    uint32_t offset = c.le32();
    if (o.stopped(c))
        return;
    if (!o.verbose) {
        PRINT("SMB3 compressed, %s, original size %u, length %u", name_or_unknown(compression_algorithm_names, algorithm),
              original, c.length);
        return;
    }
    PRINT("SMB3 compression, length %u", c.length);
    PRINT("\n\t  original size %u", original);
    PRINT("\n\t  algorithm ");
    print_named(ctx, compression_algorithm_names, algorithm);
    PRINT("\n\t  flags ");
    print_named(ctx, compression_flag_names, flags);
    // The last word of the header changes meaning with the flags: a length when they are 1
    // (chained), otherwise an offset. The label follows that choice.
    PRINT("\n\t  %s %u", flags == 1 ? "length" : "offset", offset);
}

} // namespace

bool is_smb2(const dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // Both limits are checked before any byte is read, the declared length and the capture. Input
    // that is too short for the four bytes is just no match and prints nothing.
    if (length < 4 || !bytes_available(ctx, p, 4))
        return false;
    const uint8_t *s = get_span(p, 4);
    // The first byte selects the form: 0xfe a plain message, 0xfd an encrypted one, 0xfc a
    // compressed one. SMB1, which begins with 0xff, does not match.
    return (s[0] == 0xfe || s[0] == 0xfd || s[0] == 0xfc) && memcmp(s + 1, "SMB", 3) == 0;
}

// declared is the length the message claims and available the part of it in this segment. With 300
// and 100 the cursor covers 300 bytes but reads stop at p + 100, and more turns the resulting
// fault into " [continued]".
void print_smb2(dissect_context *ctx, const uint8_t *p, unsigned declared, unsigned available)
{
    // Bytes past the segment are not in this packet: the cursor sees them
    // as uncaptured, and running into them prints " [continued]".
    const bool more = available < declared;
    snapend_scope scope(ctx, more ? p + available : ctx->snapend);
    cursor c = make_cursor(ctx, p, declared);
    const out o{ctx, ctx->verbose > 0, more};
    // A peek leaves the cursor at byte 0, which matters because all three paths skip the protocol
    // id themselves. Anything other than the two transform ids goes to print_chain without being
    // compared with 0xfe, so checking the magic is up to the caller.
    const unsigned magic = c.peek_u8();
    if (magic == 0xfd) {
        print_transform(o, c);
        return;
    }
    if (magic == 0xfc) {
        print_compressed(o, c);
        return;
    }
    if (o.verbose)
        PRINT("SMB2, length %u", declared);
    else
        print_literal(ctx, "SMB2 ");
    // The total length closes the summary only when the whole chain was printed; after a marker
    // the line ends there.
    if (print_chain(o, c) && !o.verbose)
        PRINT(", length %u", declared);
}

// The first message is taken on trust: the caller must have made sure that its 4-byte header is
// captured and that length is at least 4, because the subtraction of 4 below is unsigned. Later
// messages are checked at the end of the loop.
void print_smb2_over_tcp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // Each message has its 4-byte header: a zero byte and a 24-bit length.
    unsigned at = 0;
    for (;;) {
        const unsigned declared = get_be24(p + at + 1);
        print_smb2(ctx, p + at + 4, declared, length - at - 4);
        // Compares without adding to at, so a large declared length cannot overflow. A message
        // that fills the segment exactly is not caught here; it moves at to length, and the test
        // for 8 remaining bytes ends the loop.
        if (declared > length - at - 4)
            return; // continued in a later segment
        // at is the start of the current 4-byte header. In a segment of 200 bytes whose first
        // message declares 100, at becomes 104 and 96 bytes are left, enough to look for another
        // header.
        at += 4 + declared;
        // The segment holds more: a capture cut before the next header and
        // magic is marked; bytes that are no SMB2 message are left.
        if (length - at < 8 || mark_truncated(ctx, p + at, 8, "smb2") || get_u8(p + at) != 0 ||
            !is_smb2(ctx, p + at + 4, length - at - 4))
            return;
        // Separates this message from the one before it: a new indented line with -v, otherwise ";
        // " as between the messages of a chain.
        if (ctx->verbose > 0)
            print_literal(ctx, "\n\t");
        else
            print_literal(ctx, "; ");
    }
}
