// LMP, the link management protocol (RFC 4204), UDP port 701.
//
// Common header, 8 bytes: version in the high nibble (1), reserved (1),
// flags (1), message type (1), length of the message (2), reserved (2);
// objects follow.  Object header: N bit and C-Type (1), class (1), length
// of the object with its header (2, a multiple of 4), value.
//
// Values by class: CCID, node id, message id and verify id (4); link and
// interface ids by C-Type (IPv4 4, IPv6 16, unnumbered 4); hello config
// (hello and dead intervals, 2 each); hello (sequence numbers sent and
// received, 4 each); begin verify (flags, verify interval, data links,
// encoding type, reserved, transport mechanism, rate, wavelength); begin
// verify ack (dead interval, transport response); TE link and data link
// (flags, 3 reserved, local and remote ids by C-Type, and for a data link
// subobjects of type (1), length with header (1), value); channel status
// (id, then A and D bits and the status, per channel); error code (4).
#include "printers/other/lmp.h"

#include "dissect/cursor.h"
#include "names/names.h"

namespace {

// Smallest message_length print_lmp accepts. Object data starts this many bytes after the start of
// the message.
constexpr unsigned lmp_header_length = 8;

constexpr value_name_table lmp_message_names[] = {
    {1, "Config"},
    {2, "Config ACK"},
    {3, "Config NACK"},
    {4, "Hello"},
    {5, "Begin Verify"},
    {6, "Begin Verify ACK"},
    {7, "Begin Verify NACK"},
    {8, "End Verify"},
    {9, "End Verify ACK"},
    {10, "Test"},
    {11, "Test Status Success"},
    {12, "Test Status Failure"},
    {13, "Test Status ACK"},
    {14, "Link Summary"},
    {15, "Link Summary ACK"},
    {16, "Link Summary NACK"},
    {17, "Channel Status"},
    {18, "Channel Status ACK"},
    {19, "Channel Status Request"},
    {20, "Channel Status Response"},
    {0, nullptr},
};

constexpr value_name_table lmp_header_flag_names[] = {
    {0x01, "Control Channel Down"},
    {0x02, "LMP Restart"},
    {0, nullptr},
};

// Names for the object heading line. The same numbers appear again in the enum below, which
// selects how a value is decoded, so a new class needs an entry in both. A class named here but
// absent from the switch would get its name and then the default handling.
constexpr value_name_table lmp_class_names[] = {
    {1, "CCID"},
    {2, "Node ID"},
    {3, "Link ID"},
    {4, "Interface ID"},
    {5, "Message ID"},
    {6, "Config"},
    {7, "Hello"},
    {8, "Begin Verify"},
    {9, "Begin Verify ACK"},
    {10, "Verify ID"},
    {11, "TE Link"},
    {12, "Data Link"},
    {13, "Channel Status"},
    {14, "Channel Status Request"},
    {20, "Error Code"},
    {0, nullptr},
};

constexpr value_name_table lmp_channel_status_names[] = {
    {1, "Signal Okay"},
    {2, "Signal Degraded"},
    {3, "Signal Fail"},
    {0, nullptr},
};

// Covers just the two low bits. The caller masks the flags with 3 before the lookup, so a new
// entry here also needs a wider mask.
constexpr value_name_table lmp_data_link_flag_names[] = {
    {0x01, "Port"},
    {0x02, "Allocated"},
    {0, nullptr},
};

constexpr value_name_table lmp_te_link_flag_names[] = {
    {0x01, "Fault Management"},
    {0x02, "Link Verification"},
    {0, nullptr},
};

enum : uint8_t {
    LMP_CCID = 1,
    LMP_NODE_ID = 2,
    LMP_LINK_ID = 3,
    LMP_INTERFACE_ID = 4,
    LMP_MESSAGE_ID = 5,
    LMP_CONFIG = 6,
    LMP_HELLO = 7,
    LMP_BEGIN_VERIFY = 8,
    LMP_BEGIN_VERIFY_ACK = 9,
    LMP_VERIFY_ID = 10,
    LMP_TE_LINK = 11,
    LMP_DATA_LINK = 12,
    LMP_CHANNEL_STATUS = 13,
    LMP_CHANNEL_STATUS_REQUEST = 14,
    LMP_ERROR_CODE = 20,
};

// An id by C-Type: 1 and 2 IPv4, 3 and 4 IPv6, 5 and 6 unnumbered (for
// TE and data links 1 IPv4, 2 IPv6, 3 unnumbered).
enum id_form : uint8_t { id_ipv4, id_ipv6, id_unnumbered };

// Takes 16 bytes from v for IPv6 and 4 for the other forms. If they are not there it prints
// nothing and leaves the fault in v, so callers test v afterwards.
void print_id(dissect_context *ctx, cursor &v, id_form form)
{
    if (form == id_ipv6) {
        const uint8_t *a = v.span(16);
        if (a != nullptr)
            PRINT("%s", ipv6_to_name(ctx, a));
    } else if (form == id_ipv4) {
        const uint8_t *a = v.span(4);
        if (a != nullptr)
            PRINT("%s", ipv4_to_name(ctx, a));
    } else {
        uint32_t id = v.be32();
        if (v.ok())
            PRINT("%u", id);
    }
}

// A C-Type other than 2 or 3 is read as IPv4, including values with no defined meaning.
id_form link_form(unsigned ctype)
{
    return ctype == 2 ? id_ipv6 : ctype == 3 ? id_unnumbered : id_ipv4;
}

void print_data_link_subobjects(dissect_context *ctx, cursor &v)
{
    // The length of a subobject counts its own two header bytes. With length 4 and type 1, s
    // covers 2 bytes, one for the switching type and one for the encoding type.
    while (!v.empty()) {
        unsigned type = v.u8();
        unsigned length = v.u8();
        if (!v.ok())
            return;
        PRINT("\n\t    Subobject %s (%u), length %u",
              type == 1 ? "Interface Switching Type" : type == 2 ? "Wavelength" : "Unknown", type, length);
        // Must come before the subtraction below, since length 1 would make the unsigned length -
        // 2 wrap to a huge value. The start of the next subobject cannot be found either, so the
        // rest of the object is passed over.
        if (length < 2) {
            PRINT(" [bad length %u]", length);
            v.skip_rest();
            return;
        }
        cursor s = v.sub(length - 2);
        if (type == 1) {
            unsigned switching = s.u8();
            unsigned encoding = s.u8();
            if (s.ok())
                PRINT(": switching type %u, encoding type %u", switching, encoding);
        } else if (type == 2) {
            uint32_t wavelength = s.be32();
            if (s.ok())
                PRINT(": wavelength %u", wavelength);
        }
        // Runs over whatever the branches above left unread, which for an unknown type is the
        // whole value, so that missing bytes show up in the check that follows.
        s.skip(s.declared_left());
        if (!s.ok()) {
            // s is a separate cursor, so its fault has to be copied into v for print_lmp to see it
            // after print_object_value returns.
            v.fault = s.fault;
            return;
        }
    }
}

// One object's value (v covers it); C-Type ctype.
void print_object_value(dissect_context *ctx, cursor &v, unsigned cls, unsigned ctype)
{
    // Each fixed layout is read in full and then checked once, so a value cut short prints no
    // partial numbers. Faults are not reported here: they stay in v, and print_lmp decides between
    // a bad length and truncation.
    switch (cls) {
    case LMP_CCID:
    case LMP_MESSAGE_ID:
    case LMP_VERIFY_ID: {
        uint32_t id = v.be32();
        if (v.ok())
            PRINT(": %u", id);
        break;
    }
    case LMP_NODE_ID:
        PRINT(": ");
        print_id(ctx, v, id_ipv4);
        break;
    case LMP_LINK_ID:
    case LMP_INTERFACE_ID:
        PRINT(": ");
        // This numbering differs from link_form: C-Type 2 is IPv4 here but IPv6 for TE links, data
        // links and channel status.
        print_id(ctx, v, ctype <= 2 ? id_ipv4 : ctype <= 4 ? id_ipv6 : id_unnumbered);
        break;
    case LMP_CONFIG: {
        unsigned hello = v.be16();
        unsigned dead = v.be16();
        if (v.ok())
            PRINT(": hello interval %ums, dead interval %ums", hello, dead);
        break;
    }
    case LMP_HELLO: {
        uint32_t sent = v.be32();
        uint32_t received = v.be32();
        if (v.ok())
            PRINT(": tx seq %u, rx seq %u", sent, received);
        break;
    }
    case LMP_BEGIN_VERIFY: {
        unsigned flags = v.be16();
        unsigned interval = v.be16();
        uint32_t links = v.be32();
        unsigned encoding = v.u8();
        v.skip(1);
        unsigned transport = v.be16();
        uint32_t rate = v.be32();
        uint32_t wavelength = v.be32();
        if (v.ok())
            PRINT(": flags 0x%04x, verify interval %ums, data links %u, encoding type %u, transport 0x%04x, "
                  "rate 0x%08x, wavelength %u",
                  flags, interval, links, encoding, transport, rate, wavelength);
        break;
    }
    case LMP_BEGIN_VERIFY_ACK: {
        unsigned dead = v.be16();
        unsigned transport = v.be16();
        if (v.ok())
            PRINT(": verify dead interval %ums, transport 0x%04x", dead, transport);
        break;
    }
    case LMP_TE_LINK:
    case LMP_DATA_LINK: {
        unsigned flags = v.u8();
        v.skip(3);
        // Stops before the flags are printed, as they would be meaningless if these four bytes
        // could not be read.
        if (!v.ok())
            break;
        const value_name_table *names = cls == LMP_TE_LINK ? lmp_te_link_flag_names : lmp_data_link_flag_names;
        // Bits above the low two are dropped. For a data link, flags 0x05 print as Port and 0x04
        // prints as none.
        PRINT(": Flags [%s], local ", (flags & 3) == 0 ? "none" : flag_names(names, "", flags & 3));
        print_id(ctx, v, link_form(ctype));
        PRINT(", remote ");
        print_id(ctx, v, link_form(ctype));
        if (cls == LMP_DATA_LINK && v.ok())
            print_data_link_subobjects(ctx, v);
        break;
    }
    case LMP_CHANNEL_STATUS:
        // Repeats an id and a status word until the value is used up. With C-Type 1 an entry takes
        // 8 bytes, so a 16-byte value holds two channels.
        while (!v.empty() && v.ok()) {
            PRINT("\n\t    Interface ");
            print_id(ctx, v, link_form(ctype));
            uint32_t status = v.be32();
            if (!v.ok())
                break;
            // The top two bits are split off before the status is looked up. For example,
            // 0xc0000001 gives Signal Okay (1), active, transmit, while 0x40000002 gives Signal
            // Degraded (2), inactive, transmit.
            PRINT(": %s (%u), %s, %s", value_name(lmp_channel_status_names, "Unknown", status & 0x3fffffff),
                  status & 0x3fffffff, (status & 0x80000000) != 0 ? "active" : "inactive",
                  (status & 0x40000000) != 0 ? "transmit" : "receive");
        }
        break;
    case LMP_CHANNEL_STATUS_REQUEST:
        while (!v.empty() && v.ok()) {
            PRINT("\n\t    Interface ");
            print_id(ctx, v, link_form(ctype));
        }
        break;
    case LMP_ERROR_CODE: {
        uint32_t code = v.be32();
        if (v.ok())
            PRINT(": %s 0x%08x", ctype == 1 ? "begin verify error" : ctype == 2 ? "link summary error" : "error",
                  code);
        break;
    }
    default:
        // The dump reads straight from v.pos(), so it first asks whether all the declared bytes
        // are present.
        if (ctx->verbose > 1 && v.has(v.declared_left()))
            print_unknown_data(ctx, v.pos(), "\n\t    ", int(v.declared_left()));
        v.skip_rest();
        break;
    }
}

} // namespace

// Prints a one-line summary from the common header and, when verbose, walks the objects. Cursor c
// steps from object to object, while v is confined to one value and passed to print_object_value.
void print_lmp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    cursor c = make_cursor(ctx, p, length);
    unsigned version = c.u8() >> 4;
    c.skip(1);
    unsigned flags = c.u8();
    unsigned type = c.u8();
    unsigned message_length = c.be16();
    c.skip(2);
    // One check covers all the header reads above, so none of those values may be used before it.
    if (print_truncated(ctx, c, "LMP"))
        return;
    PRINT("LMPv%u, %s, length %u", version, value_name(lmp_message_names, "Unknown (%u)", type), message_length);
    // Without verbosity the printer ends here, before message_length is validated, so a wrong
    // length is shown as it stands.
    if (ctx->verbose == 0)
        return;
    PRINT("\n\tFlags [%s]", flags == 0 ? "none" : flag_names(lmp_header_flag_names, "Unknown (0x%02x)", flags));
    // Both bounds protect the cursor made below: less than 8 would wrap the subtraction, and more
    // than length would reach past the data given. Bytes after message_length are ignored.
    if (message_length < lmp_header_length || message_length > length) {
        PRINT(" [bad length %u]", message_length);
        return;
    }
    // Restarts c on the objects alone, limited by the message's own length. With message_length 32
    // it covers 24 bytes.
    c = make_cursor(ctx, p + lmp_header_length, message_length - lmp_header_length);
    while (!c.empty()) {
        unsigned first = c.u8();
        unsigned cls = c.u8();
        unsigned object_length = c.be16();
        if (print_truncated(ctx, c, "LMP"))
            return;
        // The top bit is the N flag and the rest the C-Type, so 0x81 prints as C-Type 1,
        // negotiable.
        unsigned ctype = first & 0x7f;
        PRINT("\n\t  %s (%u), C-Type %u%s, length %u", value_name(lmp_class_names, "Unknown", cls), cls, ctype,
              (first & 0x80) != 0 ? ", negotiable" : "", object_length);
        // The length includes the 4-byte object header, so 4 means an empty value and 12 leaves 8
        // bytes for v. A length of 0 or 10 ends the walk, because the next object can no longer be
        // located.
        if (object_length < 4 || object_length % 4 != 0) {
            PRINT(" [bad length %u]", object_length);
            return;
        }
        cursor v = c.sub(object_length - 4);
        // The object claims more than the message has left, so nothing after it can be parsed.
        if (c.bad_length()) {
            PRINT(" [bad length %u]", object_length);
            return;
        }
        print_object_value(ctx, v, cls, ctype);
        // Here the fields of the class did not fit in the object, such as a Hello of length 8
        // whose value holds one sequence number instead of two. The object's own bounds were sound
        // and c is already past it, so the walk goes on.
        if (v.bad_length()) {
            PRINT(" [bad length %u]", object_length);
            continue;
        }
        if (print_truncated(ctx, v, "LMP"))
            return;
    }
}
