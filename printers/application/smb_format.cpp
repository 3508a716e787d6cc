// The format-description interpreter of the SMB and NetBIOS printers, and
// the helpers it serves: SMB strings, NetBIOS names (RFC 1001/1002), DOS and
// NT times, the undecoded-data dump, bit names and the SMB error texts.
//
// A description is literal text with bracketed groups of directives; each
// directive reads one field at the current position, prints it and
// advances.  Outside groups "*" repeats the rest of the description, "|"
// stops at the end of the buffer, "%" consumes the buffer and "#" stops
// without dumping what is left.  Inside a group, multi-byte fields are
// least significant byte first until an "r" switches to network order.
#include "printers/application/smb.h"

#include "dissect/compose.h"

#include <cstdio>
#include <cstring>
#include <ctime>

// Walks a description and a buffer in step: print_smb_format handles the top-level characters, and
// interpret_group reads the fields of one bracketed group and hands back the new position. Running
// out of captured bytes travels up as GROUP_TRUNCATED and then as nullptr, with one warning
// printed on the way. The three globals carry state between fields and calls. smb_message_start is
// only read here and must point at the current message before UTF-16 strings or name pointers are
// decoded, since alignment and offsets count from it. The string and error text helpers return
// static buffers, so each result must be used before the next call.
const uint8_t *smb_message_start;
// Set by the "l" directives and used by "c" and "C". It outlives the group and the call, so a
// length read in one description can size a string in a later one.
uint32_t smb_string_length;
// Above zero while "*" repeats a description. Only a call at depth zero dumps the bytes left over.
int smb_nesting_depth;

namespace {

const char short_packet_text[] = "WARNING: Short packet. Try increasing the snap length\n";
// Names run from bit 0 upwards, so 0x21 prints READONLY and ARCHIVE. The closing "|" is needed
// because print_bit_names prints a name only on reaching its separator.
const char attribute_names[] = "READONLY|HIDDEN|SYSTEM|VOLUME|DIR|ARCHIVE|";
// Longest group text, without brackets and terminator. A longer group ends the whole description.
constexpr size_t max_group = 127;

// The last entry shares the value 0 with Workstation, so only its null name marks the end.
constexpr value_name_table name_type_names[] = {
    {0x00, "Workstation"},
    {0x03, "Client?"},
    {0x1B, "Domain Controller"},
    {0x1D, "Master Browser"},
    {0x1E, "Browser Server"},
    {0x20, "Server"},
    {0, nullptr},
};

// SMB error classes and codes (core protocol error table).
struct smb_error_code {
    unsigned code;
    const char *name;
    const char *description;
};

// Searched from the top until an entry with a null name, so the order is free but the closing
// entry must stay.
constexpr smb_error_code dos_errors[] = {
    {1, "ERRbadfunc", "Invalid function."},
    {2, "ERRbadfile", "File not found."},
    {3, "ERRbadpath", "Directory invalid."},
    {4, "ERRnofids", "No file descriptors available"},
    {5, "ERRnoaccess", "Access denied."},
    {6, "ERRbadfid", "Invalid file handle."},
    {7, "ERRbadmcb", "Memory control blocks destroyed."},
    {8, "ERRnomem", "Insufficient server memory to perform the requested function."},
    {9, "ERRbadmem", "Invalid memory block address."},
    {10, "ERRbadenv", "Invalid environment."},
    {11, "ERRbadformat", "Invalid format."},
    {12, "ERRbadaccess", "Invalid open mode."},
    {13, "ERRbaddata", "Invalid data."},
    {14, "ERR", "reserved."},
    {15, "ERRbaddrive", "Invalid drive specified."},
    {16, "ERRremcd", "A Delete Directory request attempted to remove the server's current directory."},
    {17, "ERRdiffdevice", "Not same device."},
    {18, "ERRnofiles", "A File Search command can find no more files matching the specified criteria."},
    {32, "ERRbadshare", "The sharing mode specified for an Open conflicts with existing FIDs on the file."},
    {33, "ERRlock", "A Lock request conflicted with an existing lock or specified an invalid mode."},
    {80, "ERRfilexists", "The file named in a Create Directory, Make New File or Link request already exists."},
    {230, "ERRbadpipe", "Pipe invalid."},
    {231, "ERRpipebusy", "All instances of the requested pipe are busy."},
    {232, "ERRpipeclosing", "Pipe close in progress."},
    {233, "ERRnotconnected", "No process on other end of pipe."},
    {234, "ERRmoredata", "There is more data to be returned."},
    {0, nullptr, nullptr},
};

constexpr smb_error_code server_errors[] = {
    {1, "ERRerror", "Non-specific error code."},
    {2, "ERRbadpw", "Bad password - name/password pair in a Tree Connect or Session Setup are invalid."},
    {3, "ERRbadtype", "reserved."},
    {4, "ERRaccess", "The requester does not have the necessary access rights within the specified context."},
    {5, "ERRinvnid", "The tree ID (TID) specified in a command was invalid."},
    {6, "ERRinvnetname", "Invalid network name in tree connect."},
    {7, "ERRinvdevice", "Invalid device - printer request made to non-printer connection."},
    {49, "ERRqfull", "Print queue full (files) -- returned by open print file."},
    {50, "ERRqtoobig", "Print queue full -- no space."},
    {51, "ERRqeof", "EOF on print queue dump."},
    {52, "ERRinvpfid", "Invalid print file FID."},
    {64, "ERRsmbcmd", "The server did not recognize the command received."},
    {65, "ERRsrverror", "The server encountered an internal error."},
    {67, "ERRfilespecs", "The file handle and pathname parameters contained an invalid combination of values."},
    {68, "ERRreserved", "reserved."},
    {69, "ERRbadpermits", "The access permissions specified for a file or directory are not a valid combination."},
    {70, "ERRreserved", "reserved."},
    {71, "ERRsetattrmode", "The attribute mode in the Set File Attribute request is invalid."},
    {81, "ERRpaused", "Server is paused."},
    {82, "ERRmsgoff", "Not receiving messages."},
    {83, "ERRnoroom", "No room to buffer message."},
    {87, "ERRrmuns", "Too many remote user names."},
    {88, "ERRtimeout", "Operation timed out."},
    {89, "ERRnoresource", "No resources currently available for request."},
    {90, "ERRtoomanyuids", "Too many UIDs active on this session."},
    {91, "ERRbaduid", "The UID is not known as a valid ID on this session."},
    {250, "ERRusempx", "Temp unable to support Raw, use MPX mode."},
    {251, "ERRusestd", "Temp unable to support Raw, use standard read/write."},
    {252, "ERRcontmpx", "Continue in MPX mode."},
    {253, "ERRreserved", "reserved."},
    {254, "ERRreserved", "reserved."},
    {65535, "ERRnosupport", "Function not supported."},
    {0, nullptr, nullptr},
};

constexpr smb_error_code hardware_errors[] = {
    {19, "ERRnowrite", "Attempt to write on write-protected diskette."},
    {20, "ERRbadunit", "Unknown unit."},
    {21, "ERRnotready", "Drive not ready."},
    {22, "ERRbadcmd", "Unknown command."},
    {23, "ERRdata", "Data error (CRC)."},
    {24, "ERRbadreq", "Bad request structure length."},
    {25, "ERRseek", "Seek error."},
    {26, "ERRbadmedia", "Unknown media type."},
    {27, "ERRbadsector", "Sector not found."},
    {28, "ERRnopaper", "Printer out of paper."},
    {29, "ERRwrite", "Write fault."},
    {30, "ERRread", "Read fault."},
    {31, "ERRgeneral", "General failure."},
    {32, "ERRbadshare", "A open conflicts with an existing open."},
    {33, "ERRlock", "A Lock request conflicted with an existing lock or specified an invalid mode."},
    {34, "ERRwrongdisk", "The wrong disk was found in a drive."},
    {35, "ERRFCBUnavail", "No FCBs are available to process request."},
    {36, "ERRsharebufexc", "A sharing buffer has been exceeded."},
    {0, nullptr, nullptr},
};

struct smb_error_class {
    unsigned code;
    const char *name;
    // With no list, or a code not in it, smb_error_text prints the class name and the bare number.
    const smb_error_code *codes; // nullptr: no code list
};

// Walked by a range loop, so it needs no closing entry. Class 0 is absent because smb_error_text
// answers it before the search.
constexpr smb_error_class error_classes[] = {
    {1, "ERRDOS", dos_errors},
    {2, "ERRSRV", server_errors},
    {3, "ERRHRD", hardware_errors},
    {4, "ERRXOS", nullptr},
    {225, "ERRRMX1", nullptr},
    {226, "ERRRMX2", nullptr},
    {227, "ERRRMX3", nullptr},
    {255, "ERRCMD", nullptr},
};

// ---------------------------------------------------------------------------
// Times.

// Prints a time in seconds since 1970 as its local asctime text; 0 (or a
// time that could not be computed) is "NULL".
void print_unix_time(dissect_context *ctx, bool present, time_t t)
{
    if (!present || t == 0) {
        PRINT("NULL\n");
        return;
    }
    struct tm tm_buffer;
    char text[64];
    // tm_year counts from 1900, so the limit is the year 9999, the last one that fits the
    // four-digit year of the asctime layout.
    if (localtime_r(&t, &tm_buffer) == nullptr || tm_buffer.tm_year > 9999 - 1900 ||
        asctime_r(&tm_buffer, text) == nullptr) {
        PRINT("(Can't convert time)\n");
        return;
    }
    // asctime_r ends its text with a newline, which is why none is added here while the other
    // branches print their own.
    PRINT("%s", text);
}

// A DOS date and time with the time in the low half and the date in the
// high half.
void print_dos_time(dissect_context *ctx, uint32_t x)
{
    // All zeros and all ones both stand for "no time" and print as NULL.
    if (x == 0 || x == 0xFFFFFFFF) {
        print_unix_time(ctx, false, 0);
        return;
    }
    // For example 0x282163C5 has the time 0x63C5, giving 12:30:10, and the date 0x2821, giving 1
    // January 2000.
    struct tm t = {};
    // Seconds are stored halved to fit five bits, so odd seconds cannot occur.
    t.tm_sec = int(2 * (x & 0x1F));
    t.tm_min = int((x >> 5) & 0x3F);
    t.tm_hour = int((x >> 11) & 0x1F);
    t.tm_mday = int((x >> 16) & 0x1F);
    // The stored month starts at 1, while tm_mon starts at 0.
    t.tm_mon = int((x >> 21) & 0x0F) - 1;
    // The field counts years from 1980 and tm_year counts from 1900: a stored 20 becomes 100, the
    // year 2000.
    t.tm_year = int(x >> 25) + 80;
    // mktime ignores the weekday and day of the year it is given and works them out itself, so
    // these values have no effect on the result.
    t.tm_wday = 1;
    t.tm_yday = 1;
    t.tm_isdst = 0;
    // mktime reads the fields as local time and print_unix_time converts back to local time, so
    // the zone offset cancels out.
    print_unix_time(ctx, true, mktime(&t));
}

// An NT time (100 ns units since 1601); the three lowest bytes are below
// the resolution kept.
void print_nt_time(dissect_context *ctx, const uint8_t *b)
{
    // Joins bytes 3 to 7 into a 40-bit count. One step of byte 3 is 2^24 units of 100 ns, or
    // 1.6777216 seconds, so the product is in seconds.
    double d = (double(get_le32(b + 4)) * 256.0 + double(get_u8(b + 3))) * 1.6777216;
    // Moves the origin from 1601 to 1970; the two constants together take off 11644473598 seconds.
    d = d - 11644754400.0 + 280802.0;
    // Times before 1970 print as NULL, and so does an all-zero field, which lands far below zero
    // here.
    if (d < 0) {
        print_unix_time(ctx, false, 0);
        return;
    }
    print_unix_time(ctx, true, time_t(d));
}

// ---------------------------------------------------------------------------
// The interpreter.

struct group_state {
    // Next byte to read. Each directive moves it past its field, and print_smb_format takes it
    // over when the group is done.
    const uint8_t *p;
    // One past the last byte of the buffer being described. This is separate from the end of the
    // capture, which bytes_available checks.
    const uint8_t *maxbuf;
    // Nonzero makes "C", "S" and "Z" read 16-bit characters; "R" and "Y" read single bytes
    // regardless.
    int unicode;
    bool big_endian;
};

// GROUP_DONE also covers reaching the end of the buffer and an unknown string format.
// GROUP_TRUNCATED makes the caller print the short-packet warning and give up.
enum group_result { GROUP_DONE, GROUP_TRUNCATED };

// A decimal count after a directive letter; negative counts are kept so
// that the caller treats them as truncation.
long read_count(const char *&f)
{
    bool negative = false;
    if (*f == '-') {
        negative = true;
        ++f;
    }
    // Without digits the count is 0. Once it reaches 1000000, further digits are skipped but not
    // added, so it stays at or below 9999999 and cannot overflow.
    long n = 0;
    while (*f >= '0' && *f <= '9') {
        if (n < 1000000)
            n = n * 10 + (*f - '0');
        ++f;
    }
    return negative ? -n : n;
}

uint16_t read16(const group_state &g, const uint8_t *p)
{
    return g.big_endian ? get_be16(p) : get_le16(p);
}

uint32_t read32(const group_state &g, const uint8_t *p)
{
    return g.big_endian ? get_be32(p) : get_le32(p);
}

// One string directive: S, R, C or the string of Z and Y.
bool print_string_field(dissect_context *ctx, group_state &g, uint32_t length, int unicode)
{
    // A length of 0 asks for a zero-terminated string. On success the call replaces length with
    // the bytes used, including any alignment byte, so it can be added to the position as it is.
    const char *text = smb_string_text(ctx, g.p, &length, unicode);
    if (text == nullptr)
        return false;
    PRINT("%s", text);
    g.p += length;
    return true;
}

// Interprets the directives of one group (without its brackets).
group_result interpret_group(dissect_context *ctx, group_state &g, const char *f)
{
    // The order is reset for each group, so in "[rd][d]" only the first field is read in network
    // order.
    g.big_endian = false;
    while (*f != '\0') {
        // Checked before every character of the group, literals included. A group whose last field
        // ends exactly at maxbuf leaves the loop without this message.
        if (g.p >= g.maxbuf) {
            PRINT("END OF BUFFER\n");
            return GROUP_DONE;
        }
        const char c = *f++;
        switch (c) {
        case 'b':
            if (!bytes_available(ctx, g.p, 1))
                return GROUP_TRUNCATED;
            PRINT("%u (0x%x)", get_u8(g.p), get_u8(g.p));
            g.p += 1;
            break;
        case 'B':
            if (!bytes_available(ctx, g.p, 1))
                return GROUP_TRUNCATED;
            PRINT("0x%X", get_u8(g.p));
            g.p += 1;
            break;
        case 'd': {
            if (!bytes_available(ctx, g.p, 2))
                return GROUP_TRUNCATED;
            unsigned v = read16(g, g.p);
            PRINT("%u (0x%x)", v, v);
            g.p += 2;
            break;
        }
        case 'w':
            if (!bytes_available(ctx, g.p, 2))
                return GROUP_TRUNCATED;
            PRINT("0x%X", read16(g, g.p));
            g.p += 2;
            break;
        case 'D': {
            if (!bytes_available(ctx, g.p, 4))
                return GROUP_TRUNCATED;
            uint32_t v = read32(g, g.p);
            // The decimal is signed and the hex is not: four 0xFF bytes print as "-1
            // (0xffffffff)".
            PRINT("%d (0x%x)", int32_t(v), v);
            g.p += 4;
            break;
        }
        case 'W':
            if (!bytes_available(ctx, g.p, 4))
                return GROUP_TRUNCATED;
            PRINT("0x%X", read32(g, g.p));
            g.p += 4;
            break;
        case 'L': {
            if (!bytes_available(ctx, g.p, 8))
                return GROUP_TRUNCATED;
            unsigned long long v = g.big_endian ? get_be64(g.p) : get_le64(g.p);
            PRINT("%llu (0x%llx)", v, v);
            g.p += 8;
            break;
        }
        case 'M': {
            if (!bytes_available(ctx, g.p, 8))
                return GROUP_TRUNCATED;
            // The high half comes first whatever the byte order within each half: 01 00 00 00 02
            // 00 00 00 gives 0x100000002 in the default order.
            unsigned long long v = (unsigned long long)read32(g, g.p) << 32 | read32(g, g.p + 4);
            PRINT("%llu (0x%llx)", v, v);
            g.p += 8;
            break;
        }
        case 'l': {
            const char kind = *f;
            // The letter after "l" gives the width of the length field: "lb" is one byte, "ld" two
            // and "lD" four.
            size_t width = kind == 'b' ? 1 : kind == 'd' ? 2 : kind == 'D' ? 4 : 0;
            // With any other letter the "l" is plain text, and that letter is then interpreted on
            // its own because f has not moved.
            if (width == 0) {
                PRINT("%c", c);
                break;
            }
            ++f;
            if (!bytes_available(ctx, g.p, width))
                return GROUP_TRUNCATED;
            // Kept for a later "c" or "C", which may stand in another group.
            smb_string_length = width == 1 ? get_u8(g.p) : width == 2 ? read16(g, g.p) : read32(g, g.p);
            PRINT("%u", smb_string_length);
            g.p += width;
            break;
        }
        case 'a':
            if (!bytes_available(ctx, g.p, 1))
                return GROUP_TRUNCATED;
            print_bit_names(ctx, get_u8(g.p), attribute_names);
            g.p += 1;
            break;
        case 'A':
            if (!bytes_available(ctx, g.p, 2))
                return GROUP_TRUNCATED;
            print_bit_names(ctx, read16(g, g.p), attribute_names);
            g.p += 2;
            break;
        case '{': {
            char names[max_group + 1];
            size_t n = 0;
            // Collects the bit names up to the closing brace, or to the end of the group if there
            // is none. For example "{A|B|}" on a byte of 2 prints "B ".
            while (*f != '\0' && *f != '}' && n < max_group)
                names[n++] = *f++;
            names[n] = '\0';
            while (*f != '\0' && *f != '}')
                ++f;
            if (*f == '}')
                ++f;
            if (!bytes_available(ctx, g.p, 1))
                return GROUP_TRUNCATED;
            print_bit_names(ctx, get_u8(g.p), names);
            g.p += 1;
            break;
        }
        case 'r':
            // A toggle, so a second "r" in the same group goes back to least significant byte
            // first.
            g.big_endian = !g.big_endian;
            break;
        case 'P': {
            long n = read_count(f);
            // The sign is tested before the cast, since a negative count would turn into a huge
            // size.
            if (n < 0 || !bytes_available(ctx, g.p, size_t(n)))
                return GROUP_TRUNCATED;
            g.p += n;
            break;
        }
        case 'h': {
            long n = read_count(f);
            if (n < 0 || !bytes_available(ctx, g.p, size_t(n)))
                return GROUP_TRUNCATED;
            for (long i = 0; i < n; ++i)
                PRINT("%02x", get_u8(g.p + i));
            g.p += n;
            break;
        }
        case 's': {
            long n = read_count(f);
            if (n < 0 || !bytes_available(ctx, g.p, size_t(n)))
                return GROUP_TRUNCATED;
            // The width pads the field to n columns and the precision stops it at n bytes, as the
            // data need not end in a zero. "s8" on "ABC" and five zero bytes prints ABC and five
            // spaces.
            PRINT("%-*.*s", int(n), int(n), reinterpret_cast<const char *>(get_span(g.p, size_t(n))));
            g.p += n;
            break;
        }
        case 'c': {
            uint32_t n = smb_string_length;
            // The width and precision of the format are int, so a length above the largest int is
            // treated as truncation.
            if (n > 0x7fffffff || !bytes_available(ctx, g.p, n))
                return GROUP_TRUNCATED;
            PRINT("%-*.*s", int(n), int(n), reinterpret_cast<const char *>(get_span(g.p, n)));
            g.p += n;
            break;
        }
        case 'C':
            if (!print_string_field(ctx, g, smb_string_length, g.unicode))
                return GROUP_TRUNCATED;
            break;
        case 'S':
            if (!print_string_field(ctx, g, 0, g.unicode))
                return GROUP_TRUNCATED;
            break;
        case 'R':
            if (!print_string_field(ctx, g, 0, 0))
                return GROUP_TRUNCATED;
            break;
        case 'Z':
        case 'Y': {
            if (!bytes_available(ctx, g.p, 1))
                return GROUP_TRUNCATED;
            // These strings are preceded by a format byte, of which 2 and 4 are accepted. "Z" then
            // follows the caller's character width, and "Y" reads single bytes.
            unsigned format = get_u8(g.p);
            if (format != 2 && format != 4) {
                PRINT("Error! ASCIIZ buffer of type %u", format);
                // The length of an unknown format cannot be told, so the rest of the buffer is
                // given up. At maxbuf the next group ends the description and nothing is left to
                // dump.
                g.p = g.maxbuf;
                return GROUP_DONE;
            }
            g.p += 1;
            if (!print_string_field(ctx, g, 0, c == 'Z' ? g.unicode : 0))
                return GROUP_TRUNCATED;
            break;
        }
        case 'n': {
            long which = read_count(f);
            if (which == 1) {
                netbios_name name;
                // A malformed name and one cut short both return false, so both end in the
                // short-packet warning.
                if (!decode_netbios_name(ctx, g.p, g.maxbuf, &name))
                    return GROUP_TRUNCATED;
                // The precision of 15 keeps the sixteenth decoded character, which is the type,
                // out of the printed name.
                PRINT("%-15.15s NameType=0x%02X (%s)", name.name, name.type, netbios_name_type_name(name.type));
                // Moves past the name as it is stored at this position, which for a pointer is two
                // bytes however long the name is.
                g.p += name.stored_length;
            } else if (which == 2) {
                if (!bytes_available(ctx, g.p, 16))
                    return GROUP_TRUNCATED;
                // "n2" is the plain form: fifteen bytes of name followed by the type byte.
                unsigned type = get_u8(g.p + 15);
                PRINT("%-15.15s NameType=0x%02X (%s)", reinterpret_cast<const char *>(get_span(g.p, 15)), type,
                      netbios_name_type_name(type));
                g.p += 16;
            }
            break;
        }
        case 'T': {
            long which = read_count(f);
            if (which == 1 || which == 2) {
                if (!bytes_available(ctx, g.p, 4))
                    return GROUP_TRUNCATED;
                uint32_t x = read32(g, g.p);
                // "T1" has the time in the low half and "T2" the date, so the halves are swapped
                // to suit print_dos_time: 0x63C52821 becomes 0x282163C5.
                if (which == 2)
                    x = x << 16 | x >> 16;
                print_dos_time(ctx, x);
                g.p += 4;
            } else if (which == 3) {
                if (!bytes_available(ctx, g.p, 8))
                    return GROUP_TRUNCATED;
                // Reads least significant byte first even after an "r", because print_nt_time is
                // given the bytes and not the group's order.
                print_nt_time(ctx, g.p);
                g.p += 8;
            } else {
                // Any other number prints NULL and consumes nothing.
                PRINT("NULL\n");
            }
            break;
        }
        default:
            // Characters that are no directive print as themselves, so literal text inside a group
            // must avoid the directive letters. Longer labels belong outside the brackets.
            PRINT("%c", c);
            break;
        }
    }
    return GROUP_DONE;
}

} // namespace

// ---------------------------------------------------------------------------

void print_smb_short_packet(dissect_context *ctx)
{
    // The output may have stopped in the middle of a line, so the warning starts on a new one.
    PRINT("\n");
    PRINT("%s", short_packet_text);
}

// Returns the position reached, which lets a caller go on with another description, or nullptr
// once the capture ran out and the warning has been printed. A null result must be passed up
// without a second warning.
const uint8_t *print_smb_format(dissect_context *ctx, const uint8_t *buf, const char *fmt, const uint8_t *maxbuf,
                                int unicode)
{
    const uint8_t *p = buf;
    while (*fmt != '\0') {
        switch (*fmt) {
        case '*': {
            ++fmt;
            while (p < maxbuf) {
                // The raised depth stops each pass from dumping the bytes that belong to the next
                // one.
                ++smb_nesting_depth;
                const uint8_t *next = print_smb_format(ctx, p, fmt, maxbuf, unicode);
                --smb_nesting_depth;
                if (next == nullptr)
                    return nullptr;
                // A pass that consumed nothing would repeat for ever, so it ends the loop, as does
                // reaching the end of the buffer. Either way the call returns at once, without the
                // dump below.
                if (next == p || next >= maxbuf)
                    return next;
                p = next;
            }
            return p;
        }
        case '|':
            ++fmt;
            // Ends before the text that follows, so no label is printed for a field that is not
            // there.
            if (p >= maxbuf)
                return p;
            break;
        case '%':
            ++fmt;
            // With the position at the end, the dump of leftovers below finds nothing.
            p = maxbuf;
            break;
        case '#':
            return p;
        case '[': {
            if (p >= maxbuf)
                return p;
            const char *close = strchr(fmt + 1, ']');
            // An unclosed or overlong group ends the description quietly. The length limit also
            // keeps the copy below within its array.
            if (close == nullptr || size_t(close - fmt - 1) > max_group)
                return p;
            char group[max_group + 1];
            size_t n = size_t(close - fmt - 1);
            memcpy(group, fmt + 1, n);
            group[n] = '\0';
            // The position is copied into the group state and taken back only after success, so it
            // does not move on truncation.
            group_state g = {p, maxbuf, unicode, false};
            if (interpret_group(ctx, g, group) == GROUP_TRUNCATED) {
                // The only place the interpreter gives this warning for a group; the "*" levels
                // above just pass the nullptr on.
                print_smb_short_packet(ctx);
                return nullptr;
            }
            p = g.p;
            fmt = close + 1;
            break;
        }
        default: {
            // A run of plain characters up to the next special one.
            size_t n = strcspn(fmt, "*|%#[");
            print_text(ctx, fmt, n);
            fmt += n;
            break;
        }
        }
    }
    // Only the outermost call shows what the description did not cover.
    if (smb_nesting_depth == 0 && p < maxbuf) {
        PRINT("Data: (%lu bytes)\n", (unsigned long)(maxbuf - p));
        print_smb_data(ctx, p, int(maxbuf - p));
        return maxbuf;
    }
    return p;
}

// On entry *length is the size in bytes, or 0 for a zero-terminated string; on success it becomes
// the bytes consumed. On truncation the result is nullptr and *length is unchanged. The text lives
// in a static buffer that the next call overwrites.
const char *smb_string_text(dissect_context *ctx, const uint8_t *s, uint32_t *length, int unicode)
{
    static char text[1001];
    size_t out = 0;
    bool ended = false;
    // The first zero ends the visible text, and characters past 1000 are dropped. The loops still
    // run on, so the consumed length covers the whole field.
    auto append = [&](char c) {
        if (c == '\0')
            ended = true;
        if (!ended && out < sizeof text - 1)
            text[out++] = c;
    };
    const uint8_t *start = s;
    uint32_t n = *length;
    if (unicode) {
        // UTF-16 strings start at an even offset from the message start, so an odd position has
        // one padding byte. For example, "AB" at offset 37 consumes 1 + 4 + 2 = 7 bytes.
        if (((s - smb_message_start) & 1) != 0) {
            if (!bytes_available(ctx, s, 1))
                return nullptr;
            s += 1;
        }
        if (n == 0) {
            for (;;) {
                if (!bytes_available(ctx, s + n, 2))
                    return nullptr;
                uint16_t unit = get_le16(s + n);
                // Counted before the test for zero, so the terminator is part of the consumed
                // length.
                n += 2;
                if (unit == 0)
                    break;
                // Only printable ASCII is shown; any other character becomes a dot, so packet data
                // cannot put control characters into the output.
                append((unit >> 8) == 0 && unit >= 0x20 && unit <= 0x7E ? char(unit) : '.');
            }
        } else {
            for (uint32_t i = 0; i < n; i += 2) {
                // An odd length leaves one byte at the end, which is read alone so as not to reach
                // past the field.
                size_t width = i + 1 < n ? 2 : 1;
                if (!bytes_available(ctx, s + i, width))
                    return nullptr;
                uint16_t unit = width == 2 ? get_le16(s + i) : get_u8(s + i);
                if (unit == 0)
                    append('\0');
                else
                    append((unit >> 8) == 0 && unit >= 0x20 && unit <= 0x7E ? char(unit) : '.');
            }
        }
    } else {
        if (n == 0) {
            for (;;) {
                if (!bytes_available(ctx, s + n, 1))
                    return nullptr;
                uint8_t c = get_u8(s + n);
                n += 1;
                if (c == 0)
                    break;
                append(c >= 0x20 && c <= 0x7E ? char(c) : '.');
            }
        } else {
            // The size is known here, so one check covers the field and a partly captured string
            // prints nothing.
            if (!bytes_available(ctx, s, n))
                return nullptr;
            for (uint32_t i = 0; i < n; ++i) {
                uint8_t c = get_u8(s + i);
                append(c == 0 ? '\0' : c >= 0x20 && c <= 0x7E ? char(c) : '.');
            }
        }
    }
    text[out] = '\0';
    *length = uint32_t(s - start) + n;
    return text;
}

namespace {

constexpr char upper_hex[] = "0123456789ABCDEF";

// "[%03X] ": an offset of the data dump.
void compose_dump_offset(composer &c, unsigned at)
{
    // The longest offset takes 11 characters: two brackets, eight digits and a space.
    compose_room(c, 12);
    *c.d++ = '[';
    // Three digits at least and more as needed: 0x10 shows as 010 and 0x1234 as 1234. Stopping at
    // eight keeps the shift below 32.
    int digits = 3;
    while (digits < 8 && (at >> (4 * digits)) != 0)
        ++digits;
    for (int k = digits - 1; k >= 0; --k)
        *c.d++ = upper_hex[(at >> (4 * k)) & 0xf];
    *c.d++ = ']';
    *c.d++ = ' ';
}

// A byte as print_escaped_char shows it.
void compose_escaped(composer &c, uint8_t ch)
{
    static constexpr char hex[] = "0123456789abcdef";
    // Five characters is the longest form, a backslash followed by 0x and two digits.
    compose_room(c, 5);
    if (ch >= 0x20 && ch <= 0x7e) {
        *c.d++ = char(ch);
        return;
    }
    c.d[0] = '\\';
    c.d[1] = '0';
    c.d[2] = 'x';
    c.d[3] = hex[ch >> 4];
    c.d[4] = hex[ch & 0xf];
    c.d += 5;
}

} // namespace

// Sixteen bytes a line: the offset, the bytes in hex in two groups of
// eight, then the same bytes escaped; composed line by line.
void print_smb_data(dissect_context *ctx, const uint8_t *buf, int length)
{
    if (length <= 0)
        return;
    composer c(ctx);
    compose_dump_offset(c, 0);
    int i = 0;
    // Whole captured lines at once.
    for (; i + 16 <= length && bytes_available(ctx, buf + i, 16); i += 16) {
        const uint8_t *line = buf + i;
        // Room for the worst case, in which all sixteen bytes are escaped. The line is then
        // written through a local pointer without further checks, so a change to the layout must
        // be matched here.
        compose_room(c, 16 * 3 + 2 + 16 * 5 + 2 + 12);
        char *d = c.d;
        for (int j = 0; j < 16; ++j) {
            const uint8_t b = get_u8(line + j);
            d[0] = upper_hex[b >> 4];
            d[1] = upper_hex[b & 0xf];
            d[2] = ' ';
            d += 3;
            if (j == 7 || j == 15)
                *d++ = ' ';
        }
        for (int j = 0; j < 16; ++j) {
            const uint8_t ch = get_u8(line + j);
            if (ch >= 0x20 && ch <= 0x7e) {
                *d++ = char(ch);
            } else {
                d[0] = '\\';
                d[1] = '0';
                d[2] = 'x';
                d[3] = "0123456789abcdef"[ch >> 4];
                d[4] = "0123456789abcdef"[ch & 0xf];
                d += 5;
            }
            if (j == 7)
                *d++ = ' ';
        }
        *d++ = '\n';
        // The composer has to know the new end before anything else is composed, such as the next
        // offset.
        c.d = d;
        // No offset after the last byte, or the dump would end in an empty line.
        if (i + 16 < length)
            compose_dump_offset(c, unsigned(i + 16));
    }
    // Goes byte by byte, so that the captured part of a cut line still appears before the warning.
    for (; i < length; ++i) {
        if (!bytes_available(ctx, buf + i, 1)) {
            // Sends out the composed bytes first, so that the warning follows them.
            compose_flush(c);
            print_smb_short_packet(ctx);
            return;
        }
        const uint8_t b = get_u8(buf + i);
        compose_room(c, 4);
        c.d[0] = upper_hex[b >> 4];
        c.d[1] = upper_hex[b & 0xf];
        c.d[2] = ' ';
        c.d += 3;
        if ((i + 1) % 8 == 0)
            *c.d++ = ' ';
        if ((i + 1) % 16 == 0) {
            const uint8_t *line = buf + i - 15;
            for (int j = 0; j < 8; ++j)
                compose_escaped(c, get_u8(line + j));
            compose_literal(c, " ");
            for (int j = 8; j < 16; ++j)
                compose_escaped(c, get_u8(line + j));
            compose_literal(c, "\n");
            if (i + 1 < length)
                compose_dump_offset(c, unsigned(i + 1));
        }
    }
    // A short last line still lacks its escaped text. Its hex part is padded to the 50 columns of
    // a full line: with 5 bytes that is 15 + 2 + 33.
    int r = length % 16;
    if (r != 0) {
        const uint8_t *line = buf + length - r;
        compose_literal(c, " ");
        // With fewer than eight bytes the gap between the two groups has not been printed yet, so
        // it is added here.
        if (16 - r > 8)
            compose_literal(c, " ");
        for (int j = 0; j < 16 - r; ++j)
            compose_literal(c, "   ");
        int first = r < 8 ? r : 8;
        for (int j = 0; j < first; ++j)
            compose_escaped(c, get_u8(line + j));
        compose_literal(c, " ");
        for (int j = first; j < r; ++j)
            compose_escaped(c, get_u8(line + j));
        compose_literal(c, "\n");
    }
}

// Each name belongs to the next bit from 0 upwards and must end in "|"; text after the last "|" is
// not printed. With attribute_names, 0x12 prints "HIDDEN DIR ".
void print_bit_names(dissect_context *ctx, uint32_t value, const char *names)
{
    unsigned bit = 0;
    const char *name = names;
    for (const char *q = names; *q != '\0'; ++q) {
        if (*q != '|')
            continue;
        // The limit of 32 avoids a shift that is undefined in C++. An empty name passes over its
        // bit without output.
        if (bit < 32 && (value & (1u << bit)) != 0 && q > name)
            PRINT("%.*s ", int(q - name), name);
        ++bit;
        name = q + 1;
    }
}

const char *netbios_name_type_name(unsigned type)
{
    return value_name(name_type_names, "Unknown", type);
}

// Fills out with the name, its type and the bytes it takes up at q. A first label of unusable
// length still succeeds with an empty name and type 0, while bytes beyond maxbuf or the capture,
// or a bad pointer, return false.
bool decode_netbios_name(dissect_context *ctx, const uint8_t *q, const uint8_t *maxbuf, netbios_name *out)
{
    // Compares the remaining size rather than adding n to the pointer, so a large n cannot carry
    // it past the buffer.
    auto readable = [&](const uint8_t *at, size_t n) { return at < maxbuf && size_t(maxbuf - at) >= n &&
                                                              bytes_available(ctx, at, n); };
    out->name[0] = '\0';
    out->type = 0;
    if (!readable(q, 1))
        return false;
    const uint8_t *at = q;
    // The two top bits mark a pointer, as in DNS names, and the other 14 bits are the offset: C0
    // 0C refers to byte 12.
    const bool pointer = (get_u8(q) & 0xC0) == 0xC0;
    if (pointer) {
        if (!readable(q, 2))
            return false;
        unsigned offset = (get_u8(q) & 0x3F) * 256u + get_u8(q + 1);
        // The offset counts from smb_message_start, so that must be set and lie below maxbuf, and
        // the target must fall inside the buffer.
        if (offset == 0 || smb_message_start == nullptr || maxbuf <= smb_message_start ||
            offset >= size_t(maxbuf - smb_message_start))
            return false;
        at = smb_message_start + offset;
        if (!readable(at, 1))
            return false;
    }

    // Each character is encoded as two letters, so a label of 32 holds 16 characters. The limit of
    // 30 bounds what is written to the name. A pointer found at the target is not followed: 0xC0 /
    // 2 is 96, over the limit.
    unsigned chars = get_u8(at) / 2;
    if (chars != 0 && chars <= 30) {
        if (!readable(at + 1, 2 * size_t(chars)))
            return false;
        unsigned n = 0;
        bool stopped = false;
        for (; n < chars; ++n) {
            uint8_t hi = get_u8(at + 1 + 2 * n), lo = get_u8(at + 2 + 2 * n);
            if (hi < 'A' || hi > 'P' || lo < 'A' || lo > 'P') {
                stopped = true;
                break;
            }
            // Each letter from A to P carries four bits: "EB" gives 0x41, the letter A, and "CA"
            // gives 0x20, a space.
            out->name[n] = char((hi - 'A') << 4 | (lo - 'A'));
        }
        out->name[n] = '\0';
        // The last decoded character is the type. It counts only if every pair was valid;
        // otherwise the type is 0 and the characters decoded so far stay in the name.
        out->type = stopped || n == 0 ? 0 : uint8_t(out->name[n - 1]);
    }

    if (pointer) {
        out->stored_length = 2;
        return true;
    }
    // The labels up to and including the terminating zero length.
    const uint8_t *label = q;
    // Any labels after the first, such as a scope, are measured but not decoded. Every step moves
    // forward and is checked against maxbuf, so the loop ends.
    for (;;) {
        if (!readable(label, 1))
            return false;
        unsigned n = get_u8(label);
        if (n == 0)
            break;
        if (!readable(label, size_t(n) + 1))
            return false;
        label += n + 1;
    }
    // Adds the closing zero byte: one label of 32 takes 1 + 32 + 1 = 34 bytes.
    out->stored_length = unsigned(label - q) + 1;
    return true;
}

// Class 1 with code 5 gives "ERRDOS - ERRnoaccess (Access denied.)", and class 4 with code 7 gives
// "ERRXOS - 7". Apart from "SUCCESS", the result is a static buffer that the next call overwrites.
const char *smb_error_text(unsigned error_class, unsigned code)
{
    static char buffer[128];
    // Class 0 means success whatever the code is.
    if (error_class == 0)
        return "SUCCESS";
    for (const smb_error_class &c : error_classes) {
        if (c.code != error_class)
            continue;
        if (c.codes != nullptr) {
            for (const smb_error_code *e = c.codes; e->name != nullptr; ++e) {
                if (e->code == code) {
                    snprintf(buffer, sizeof buffer, "%s - %s (%s)", c.name, e->name, e->description);
                    return buffer;
                }
            }
        }
        snprintf(buffer, sizeof buffer, "%s - %d", c.name, int(code));
        return buffer;
    }
    snprintf(buffer, sizeof buffer, "ERROR: Unknown error (%d,%d)", int(error_class), int(code));
    return buffer;
}
