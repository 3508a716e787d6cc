// NetBIOS over TCP/UDP (RFC 1001, RFC 1002), SMB directly over TCP, NetBIOS
// Frames (NBF, NetBEUI) over IEEE 802.2 LLC, and NetBIOS over IPX; each
// lays its packet out with format descriptions and hands an embedded SMB
// message (0xFF 'S' 'M' 'B') to the SMB printer.
//
// Session service header (4 bytes): type, flags, 16-bit length (network
// order).  SMB over TCP: one ignored byte and a 24-bit length.  Name
// service header (12 bytes): transaction id, flags and opcode (response
// 0x80, opcode bits 6-3, name flags, result code), question, answer,
// authority and additional record counts; names are first-level encoded
// (RFC 1001 14.1).  NBF header: a 16-bit header length (little-endian), a
// 16-bit delimiter and the command byte, then command-specific fields.
#include "printers/application/netbios.h"

#include "printers/application/smb.h"
#include "printers/application/smb2.h"

#include <cstring>

namespace {

// Six entry points print NetBIOS and SMB-over-TCP packets, and helpers above them handle the
// pieces they share. An entry point checks that its fixed header was captured or clips the packet
// with packet_end, sets the shared smb_message_start to the packet's first byte before any
// formatting, then prints. Layout strings go through print_smb_format, which gives back the
// position it reached or nullptr, and nullptr ends that layout. The session, name-service,
// datagram and NBF printers keep to a summary while verbose is below 2 and lay the fields out from
// 2 up. Where a payload is recognised by its leading mark, it goes on to print_smb or the SMB2
// printers.
const char tstr[] = "[|SMB]";

// Zero is a real opcode here, so only the null name tells the closing row from QUERY; new rows go
// before it.
constexpr value_name_table name_service_opcode_names[] = {
    {0, "QUERY"},
    {5, "REGISTRATION"},
    {6, "RELEASE"},
    {7, "WACK"},
    {8, "REFRESH(8)"},
    {9, "REFRESH"},
    {15, "MULTIHOMED REGISTRATION"},
    {0, nullptr},
};

constexpr value_name_table session_reject_reasons[] = {
    {0x80, "Not listening on called name"},
    {0x81, "Not listening for calling name"},
    {0x82, "Called name not present"},
    {0x83, "Called name present, but insufficient resources"},
    {0, nullptr},
};

// NBF commands 0x00-0x1F: name, summary layout (below -vv) and full layout.
struct nbf_command {
    // Null marks a command value without an entry, which print_netbeui reports as unknown.
    const char *name;
    // Null means the summary is the name alone. Both layouts are applied from the byte after the
    // command, at offset 5 of the packet.
    const char *brief;
    // Null means the full output has only the name and a blank line.
    const char *full;
};

const char add_name_brief[] = ", [P23]Name to add=[n2]#";
const char add_name_full[] = "[P5]ResponseCorrelator=[w]\n[P16]Name to add=[n2]\n";
// Covers the two names only; print_netbeui looks for the SMB message behind them by itself.
const char datagram_full[] = "[P7]Destination=[n2]\nSource=[n2]\n";
const char session_full[] = "Data1=[B]\nData2=[w]\nTransmitCorrelator=[w]\nResponseCorelator=[w]\n"
                            "RemoteSessionNumber=[B]\nLocalSessionNumber=[B]\n";

// Indexed directly by the command byte, so a row's position is what counts and the numbers beside
// the rows are only labels. Unassigned values need their null rows to keep later ones in place,
// and the size of 32 must agree with the command < 0x20 test in print_netbeui.
constexpr nbf_command nbf_commands[32] = {
    /* 0x00 */ {"Add Group Name Query", add_name_brief, add_name_full},
    /* 0x01 */ {"Add Name Query", add_name_brief, add_name_full},
    /* 0x02 */ {"Name In Conflict", nullptr, nullptr},
    /* 0x03 */ {"Status Query", nullptr, nullptr},
    /* 0x04 */ {nullptr, nullptr, nullptr},
    /* 0x05 */ {nullptr, nullptr, nullptr},
    /* 0x06 */ {nullptr, nullptr, nullptr},
    /* 0x07 */ {"Terminate Trace", nullptr, nullptr},
    /* 0x08 */ {"Datagram", nullptr, datagram_full},
    /* 0x09 */ {"Broadcast Datagram", nullptr, datagram_full},
    /* 0x0A */ {"Name Query", ", [P7]Name=[n2]#",
                "[P1]SessionNumber=[B]\nNameType=[B][P2]\nResponseCorrelator=[w]\nName=[n2]\nName of sender=[n2]\n"},
    /* 0x0B */ {nullptr, nullptr, nullptr},
    /* 0x0C */ {nullptr, nullptr, nullptr},
    /* 0x0D */ {"Add Name Response", ", [P1]GroupName=[w] [P4]Destination=[n2] Source=[n2]#",
                "AddNameInProcess=[B]\nGroupName=[w]\nTransmitCorrelator=[w][P2]\nDestination=[n2]\nSource=[n2]\n"},
    /* 0x0E */ {"Name Recognized", nullptr,
                "[P1]Data2=[w]\nTransmitCorrelator=[w]\nResponseCorelator=[w]\nDestination=[n2]\nSource=[n2]\n"},
    /* 0x0F */ {"Status Response", nullptr, nullptr},
    /* 0x10 */ {nullptr, nullptr, nullptr},
    /* 0x11 */ {nullptr, nullptr, nullptr},
    /* 0x12 */ {nullptr, nullptr, nullptr},
    /* 0x13 */ {"Terminate Trace", nullptr, nullptr},
    /* 0x14 */ {"Data Ack", nullptr,
                "[P3]TransmitCorrelator=[w][P2]\nRemoteSessionNumber=[B]\nLocalSessionNumber=[B]\n"},
    /* 0x15 */ {"Data First/Middle", nullptr,
                "Flags=[{RECEIVE_CONTINUE|NO_ACK||PIGGYBACK_ACK_INCLUDED|}]\nResyncIndicator=[w][P2]\n"
                "ResponseCorelator=[w]\nRemoteSessionNumber=[B]\nLocalSessionNumber=[B]\n"},
    /* 0x16 */ {"Data Only/Last", nullptr,
                "Flags=[{|NO_ACK|PIGGYBACK_ACK_ALLOWED|PIGGYBACK_ACK_INCLUDED|}]\nResyncIndicator=[w][P2]\n"
                "ResponseCorelator=[w]\nRemoteSessionNumber=[B]\nLocalSessionNumber=[B]\n"},
    /* 0x17 */ {"Session Confirm", nullptr, session_full},
    /* 0x18 */ {"Session End", nullptr, "[P1]Data2=[w][P4]\nRemoteSessionNumber=[B]\nLocalSessionNumber=[B]\n"},
    /* 0x19 */ {"Session Initialize", nullptr, session_full},
    /* 0x1A */ {"No Receive", nullptr,
                "Flags=[{|SEND_NO_ACK}]\nDataBytesAccepted=[b][P4]\nRemoteSessionNumber=[B]\nLocalSessionNumber=[B]\n"},
    /* 0x1B */ {"Receive Outstanding", nullptr,
                "[P1]DataBytesAccepted=[b][P4]\nRemoteSessionNumber=[B]\nLocalSessionNumber=[B]\n"},
    /* 0x1C */ {"Receive Continue", nullptr,
                "[P2]TransmitCorrelator=[w]\n[P2]RemoteSessionNumber=[B]\nLocalSessionNumber=[B]\n"},
    /* 0x1D */ {nullptr, nullptr, nullptr},
    /* 0x1E */ {nullptr, nullptr, nullptr},
    /* 0x1F */ {"Session Alive", nullptr, nullptr},
};

// The lower of p + length and the end of the captured data.
const uint8_t *packet_end(const dissect_context *ctx, const uint8_t *p, unsigned length)
{
    size_t left = bytes_left(ctx, p);
    // Counts are compared rather than pointers, so p + length is formed only when that many bytes
    // were captured. With a length of 100 and 60 bytes captured the result is p + 60.
    return left < length ? p + left : p + length;
}

// True when the captured bytes at p, before end, begin an SMB message.
bool is_smb(const dissect_context *ctx, const uint8_t *p, const uint8_t *end)
{
    // The pointer order is tested first because end - p becomes unsigned: a negative distance
    // would turn into a huge one and pass the size test.
    if (p >= end || size_t(end - p) < 4 || !bytes_available(ctx, p, 4))
        return false;
    return memcmp(get_span(p, 4), "\xff" "SMB", 4) == 0;
}

const char *reject_reason(unsigned reason)
{
    // A reason outside the table is worded by the fallback format, so 0x90 gives "Unspecified
    // error 0x90".
    return value_name(session_reject_reasons, "Unspecified error 0x%X", reason);
}

// -vv session message: the header, then the SMB message it carries.
void print_session_message(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // The limit p + 4 keeps this layout inside the four-byte header, leaving the message to the
    // code below.
    if (print_smb_format(ctx, p, "[P1]NBT Session Message\nFlags=[B]\nLength=[rd]\n", p + 4, 0) == nullptr)
        return;
    const unsigned declared = get_be16(p + 2);
    const uint8_t *msg = p + 4;
    const size_t captured = bytes_left(ctx, msg);
    // length > 4 is tested before the subtraction, so length - 4 is at least 1 when it is used as
    // the size of the message.
    if (declared > 3 && length > 4 && is_smb2(ctx, msg, length - 4)) {
        print_smb2(ctx, msg, declared, length - 4);
        PRINT("\n");
        return;
    }
    // The SMB mark takes four bytes, so three or fewer, declared or captured, cannot be
    // identified. A segment from the middle of a longer message also ends up here.
    if (declared <= 3 || captured <= 3 || !is_smb(ctx, msg, msg + captured)) {
        PRINT("Session packet:(raw data or continuation?)\n");
        return;
    }
    // Two causes of a shortfall are told apart. Say 1000 bytes are declared and 600 captured: if
    // the segment held only 700 after the header, the rest is in later segments; if it held 1400,
    // the capture was cut and 400 more bytes were needed.
    if (captured < declared) {
        if (length - 4 < declared)
            PRINT("WARNING: Packet is continued in later TCP segments\n");
        else
            PRINT("WARNING: Short packet. Try increasing the snap length by %d\n", int(declared - captured));
    }
    // The message ends at the smaller of the two sizes, so bytes after the declared length are not
    // taken for part of it.
    print_smb(ctx, msg, msg + (captured < declared ? captured : declared));
}

// One resource record of a name-service packet; returns the position after
// it, or nullptr when a layout failed.
const uint8_t *print_resource_record(dissect_context *ctx, const uint8_t *p, const uint8_t *end)
{
    p = print_smb_format(ctx, p, "Name=[n1]\n#", end, 0);
    if (p == nullptr)
        return nullptr;
    // The name varies in length, so the fixed fields start wherever its layout stopped. From here
    // the type is at 0, the class at 2, the TTL at 4 and the data length at 8, ten bytes in all.
    const uint8_t *fixed = p;
    // Stops after the TTL; the data length is read by hand because it steers the rest of the
    // function.
    p = print_smb_format(ctx, p, "ResType=[rw]\nResClass=[rw]\nTTL=[rD]\n", p + 8, 0);
    if (p == nullptr)
        return nullptr;
    if (!bytes_available(ctx, fixed, 10)) {
        print_smb_short_packet(ctx);
        return nullptr;
    }
    const unsigned type = get_be16(fixed);
    const unsigned rdlength = get_be16(fixed + 8);
    PRINT("ResourceLength=%d\nResourceData=\n", int(rdlength));
    p = fixed + 10;
    // The length alone selects the address layout, before the type is looked at: two bytes of
    // flags and a four-byte address make 6.
    if (rdlength == 6)
        return print_smb_format(ctx, p, "AddrType=[rw]\nAddress=[b.b.b.b]\n", p + 6, 0);
    if (type != 0x0021) {
        // A record that starts at or past the end has nothing left to dump, and testing this first
        // keeps the unsigned difference from wrapping. With 20 bytes left of a 50-byte resource,
        // 20 are dumped.
        size_t left = p < end ? size_t(end - p) : 0;
        print_smb_data(ctx, p, int(left < rdlength ? left : rdlength));
        return p + rdlength;
    }
    // Node status: the names with their flags.
    p = print_smb_format(ctx, p, "NumNames=[B]\n", p + 1, 0);
    if (p == nullptr)
        return nullptr;
    // The layout has just consumed the count, so it is the byte before the new position.
    const unsigned count = get_u8(p - 1);
    for (unsigned i = 0; i < count; ++i) {
        // An entry is 18 bytes: a 16-byte name, which this limit encloses, and two flag bytes, of
        // which only the first is decoded.
        p = print_smb_format(ctx, p, "Name=[n2]\t#", p + 16, 0);
        if (p == nullptr)
            return nullptr;
        if (!bytes_available(ctx, p, 2)) {
            print_smb_short_packet(ctx);
            return nullptr;
        }
        const unsigned flags = get_u8(p);
        if (flags & 0x80)
            PRINT("<GROUP> ");
        static const char *const owner_types[] = {"B ", "P ", "M ", "_ "};
        // Bits 6 and 5 shift down to an index from 0 to 3, so it stays within the four strings.
        // Flags of 0xC4 print "<GROUP> M <ACTIVE> ": 0x80 is the group bit, 0x40 >> 5 is 2, and
        // 0x04 is active.
        PRINT("%s", owner_types[(flags & 0x60) >> 5]);
        if (flags & 0x10)
            PRINT("<DEREGISTERING> ");
        if (flags & 0x08)
            PRINT("<CONFLICT> ");
        if (flags & 0x04)
            PRINT("<ACTIVE> ");
        if (flags & 0x02)
            PRINT("<PERMANENT> ");
        PRINT("\n");
        p += 2;
    }
    return p;
}

} // namespace

void print_netbios_session(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    // length is the payload's size in the packet and bytes_available covers what was captured; the
    // header reads below need both to reach four bytes.
    if (length <= 3 || !bytes_available(ctx, p, 4)) {
        PRINT("%s", tstr);
        return;
    }
    smb_message_start = p;
    const unsigned type = get_u8(p);
    const unsigned declared = get_be16(p + 2);
    const uint8_t *end = packet_end(ctx, p, length);

    if (ctx->verbose < 2) {
        PRINT(" NBT Session Packet: ");
        switch (type) {
        case 0x00:
            PRINT("Session Message");
            // In the summary only SMB2 messages are decoded further; an older SMB message shows
            // just as "Session Message".
            if (declared > 3 && length > 4 && is_smb2(ctx, p + 4, length - 4)) {
                PRINT(": ");
                print_smb2(ctx, p + 4, declared, length - 4);
            }
            break;
        case 0x81:
            PRINT("Session Request");
            break;
        case 0x82:
            PRINT("Session Granted");
            break;
        case 0x83:
            // The reason byte follows the header.
            if (declared >= 1 && length > 4 && bytes_available(ctx, p + 4, 1))
                PRINT("Session Reject, %s", reject_reason(get_u8(p + 4)));
            else
                PRINT("%s", tstr);
            break;
        case 0x85:
            PRINT("Session Keepalive");
            break;
        default:
            print_smb_format(ctx, p, "Unknown packet type [rB]", end, 0);
            break;
        }
        return;
    }

    PRINT("\n>>> NBT Session Packet\n");
    // Stays null for the types that print themselves inside the switch, 0x00 and 0x83, so that the
    // shared call after it is skipped. The other cases only choose a layout.
    const char *format = nullptr;
    switch (type) {
    case 0x00:
        print_session_message(ctx, p, length);
        break;
    case 0x81:
        format = "[P1]NBT Session Request\nFlags=[B]\nLength=[rd]\nDestination=[n1]\nSource=[n1]\n";
        break;
    case 0x82:
        format = "[P1]NBT Session Granted\nFlags=[B]\nLength=[rd]\n";
        break;
    case 0x85:
        format = "[P1]NBT Session Keepalive\nFlags=[B]\nLength=[rd]\n";
        break;
    case 0x83:
        if (print_smb_format(ctx, p, "[P1]NBT SessionReject\nFlags=[B]\nLength=[rd]\nReason=[B]\n", end, 0) ==
            nullptr)
            return;
        // The layout has shown the reason as a number; this adds its wording, provided the header
        // declares a body and the byte was captured.
        if (declared != 0 && bytes_available(ctx, p + 4, 1))
            PRINT("%s\n", reject_reason(get_u8(p + 4)));
        break;
    default:
        format = "NBT - Unknown packet type\nType=[B]\n";
        break;
    }
    if (format != nullptr && print_smb_format(ctx, p, format, end, 0) == nullptr)
        return;
    PRINT("\n");
}

void print_smb_over_tcp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length <= 3 || !bytes_available(ctx, p, 4)) {
        PRINT("%s", tstr);
        return;
    }
    smb_message_start = p;
    // The length is bytes 1 to 3, so 00 01 02 03 declares 0x010203, or 66051 bytes.
    const unsigned declared = get_be24(p + 1);
    const uint8_t *msg = p + 4;
    const size_t captured = bytes_left(ctx, msg);
    if (declared > 3 && captured > 3 && is_smb(ctx, msg, msg + captured)) {
        // The same two causes of a shortfall as in print_session_message; a complete message gets
        // only a separating space.
        if (captured >= declared)
            PRINT(" ");
        else if (length - 4 < declared)
            PRINT(" WARNING: Packet is continued in later TCP segments\n");
        else
            PRINT(" WARNING: Short packet. Try increasing the snap length by %d\n", int(declared - captured));
        print_smb(ctx, msg, msg + (captured < declared ? captured : declared));
        return;
    }
    // A length of 8 leaves at least four bytes after the header, enough for a protocol mark.
    if (declared > 3 && length >= 8 && is_smb2(ctx, msg, length - 4)) {
        PRINT(": ");
        // Takes p with the four-byte length header included, unlike the print_smb2 calls, which
        // start at the message.
        print_smb2_over_tcp(ctx, p, length);
        return;
    }
    PRINT(" SMB-over-TCP packet:(raw data or continuation?)\n");
}

void print_netbios_name_service(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    if (length == 0)
        return;
    if (!bytes_available(ctx, p, 12)) {
        PRINT("%s", tstr);
        return;
    }
    smb_message_start = p;
    const uint8_t *end = p + length;
    const unsigned id = get_be16(p);
    // The flags straddle these two bytes. For 0xAD 0x80 the top bit marks a response, the opcode
    // is (0xAD >> 3) & 15 = 5, the name flags are 5 << 4 | 8 = 0x58 and the result code is 0,
    // which prints as REGISTRATION; POSITIVE; RESPONSE; UNICAST.
    const unsigned b2 = get_u8(p + 2), b3 = get_u8(p + 3);
    const bool response = (b2 & 0x80) != 0;
    const unsigned opcode = (b2 >> 3) & 0x0F;
    const unsigned name_flags = (b2 & 0x07) << 4 | b3 >> 4;
    const unsigned rcode = b3 & 0x0F;
    const unsigned questions = get_be16(p + 4);
    const unsigned answers = get_be16(p + 6), authority = get_be16(p + 8), additional = get_be16(p + 10);

    if (ctx->verbose > 1)
        PRINT("\n>>> ");
    PRINT("NBT UDP PACKET(137): %s", value_name(name_service_opcode_names, "OPUNKNOWN", opcode));
    if (response)
        PRINT("; %s", rcode == 0 ? "POSITIVE" : "NEGATIVE");
    PRINT("; %s; %s", response ? "RESPONSE" : "REQUEST", (b3 & 0x10) != 0 ? "BROADCAST" : "UNICAST");
    if (ctx->verbose < 2)
        return;

    PRINT("\nTrnID=0x%X\nOpCode=%d\nNmFlags=0x%X\nRcode=%d\nQueryCount=%d\nAnswerCount=%d\nAuthorityCount=%d\n"
          "AddressRecCount=%d\n",
          id, int(opcode), name_flags, int(rcode), int(questions), int(answers), int(authority), int(additional));
    // The three sections share one record layout and follow each other, so one loop walks them
    // all. The sum of three 16-bit counts fits easily in an unsigned.
    const unsigned records = answers + authority + additional;
    // Implausible counts stop the output here, before either loop can run on them.
    if (questions > 100 || records > 100) {
        PRINT("Corrupt packet??\n");
        return;
    }

    const uint8_t *at = p + 12;
    if (questions != 0)
        PRINT("QuestionRecords:\n");
    // Names vary in length, so a question's start is known only from where the one before it
    // ended; a failed layout therefore ends the whole walk.
    for (unsigned i = 0; i < questions; ++i) {
        at = print_smb_format(ctx, at, "|Name=[n1]\nQuestionType=[rw]\nQuestionClass=[rw]\n#", end, 0);
        if (at == nullptr) {
            PRINT("\n");
            return;
        }
    }
    if (records != 0)
        PRINT("\nResourceRecords:\n");
    for (unsigned i = 0; i < records; ++i) {
        at = print_resource_record(ctx, at, end);
        if (at == nullptr) {
            PRINT("\n");
            return;
        }
    }
    // Whatever follows the last counted record is shown under its own heading.
    if (at < end && print_smb_format(ctx, at, "AdditionalData:\n", end, 0) == nullptr) {
        PRINT("\n");
        return;
    }
    PRINT("\n");
}

void print_netbios_datagram(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t *end = packet_end(ctx, p, length);
    if (p >= end)
        return;
    smb_message_start = p;
    if (ctx->verbose < 2) {
        PRINT("NBT UDP PACKET(138)");
        return;
    }
    // Both names vary in length, so the position this layout returns is the only way to find the
    // message behind them.
    const uint8_t *at = print_smb_format(ctx, p,
                                         "\n>>> NBT UDP PACKET(138) Res=[rw] ID=[rw] IP=[b.b.b.b] Port=[rd] "
                                         "Length=[rd] Res2=[rw]\nSourceName=[n1]\nDestName=[n1]\n#",
                                         end, 0);
    // A failed layout skips the message but still reaches the newline that closes the output.
    if (at != nullptr && is_smb(ctx, at, end))
        print_smb(ctx, at, end);
    PRINT("\n");
}

void print_netbeui(dissect_context *ctx, unsigned control, const uint8_t *p, unsigned length)
{
    // Five bytes are the header length, the delimiter and the command, which is read at offset 4
    // below.
    if (!bytes_available(ctx, p, 5)) {
        PRINT("%s", tstr);
        return;
    }
    smb_message_start = p;
    const uint8_t *end = packet_end(ctx, p, length);
    const unsigned header_length = get_le16(p);
    // A header length that runs past the packet puts payload at end, so the layouts are bounded by
    // the packet and the SMB search finds nothing to do. With 60 bytes present, 14 gives p + 14
    // and 300 gives end.
    const uint8_t *payload = p < end && header_length <= size_t(end - p) ? p + header_length : end;

    const uint8_t *at;
    if (ctx->verbose < 2) {
        PRINT("NBF Packet: ");
        at = print_smb_format(ctx, p, "[P5]#", end, 0);
    } else {
        PRINT("\n>>> NBF Packet\nType=0x%X ", control);
        at = print_smb_format(ctx, p, "Length=[d] Signature=[w] Command=[B]\n#", end, 0);
    }
    if (at == nullptr)
        return;

    const unsigned command = get_u8(p + 4);
    // The range test comes before the lookup because the command byte can exceed the table;
    // unnamed slots are treated like values outside it.
    const nbf_command *row = command < 0x20 && nbf_commands[command].name != nullptr ? &nbf_commands[command] : nullptr;
    if (row != nullptr) {
        if (ctx->verbose < 2) {
            PRINT("%s", row->name);
            if (row->brief != nullptr && print_smb_format(ctx, p + 5, row->brief, payload, 0) == nullptr)
                return;
        } else {
            PRINT("%s:\n", row->name);
            if (row->full == nullptr)
                PRINT("\n");
            else if (print_smb_format(ctx, p + 5, row->full, payload, 0) == nullptr)
                return;
        }
    } else if (print_smb_format(ctx, p + 5, ctx->verbose < 2 ? "Unknown NBF Command#" : "Unknown NBF Command\n",
                                payload, 0) == nullptr) {
        return;
    }
    if (ctx->verbose < 2)
        return;

    // Only the datagram and data commands are searched for an SMB message, and only if the four
    // bytes of its mark can fit.
    if ((command == 0x08 || command == 0x09 || command == 0x15 || command == 0x16) && payload < end &&
        end - payload >= 4) {
        if (is_smb(ctx, payload, end)) {
            print_smb(ctx, payload, end);
        } else {
            // The message may sit a little way into the payload, so offsets up to 127 are tried,
            // stopping early once fewer than four bytes remain. Only the first match is printed.
            for (int i = 0; i < 128 && end - (payload + i) >= 4; ++i) {
                if (is_smb(ctx, payload + i, end)) {
                    PRINT("found SMB packet at %d\n", i);
                    print_smb(ctx, payload + i, end);
                    break;
                }
            }
        }
    }
    PRINT("\n");
}

void print_ipx_netbios(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    const uint8_t *end = packet_end(ctx, p, length);
    smb_message_start = p;
    // The bytes ahead of the message are not parsed; its mark is searched for at offsets 0 to 127.
    for (unsigned i = 0; i < 128; ++i) {
        // Running out of bytes ends the search silently. A 40-byte packet without the mark returns
        // at offset 37, and the "Unknown IPX" line takes at least 131 bytes to reach.
        if (p + i >= end || end - (p + i) < 4)
            return;
        if (is_smb(ctx, p + i, end)) {
            // The limit p + i confines this layout to the bytes before the message, which
            // print_smb then takes over.
            if (print_smb_format(ctx, p, "\n>>> IPX transport ", p + i, 0) != nullptr) {
                print_smb(ctx, p + i, end);
                PRINT("\n");
            }
            return;
        }
    }
    print_smb_format(ctx, p, "\n>>> Unknown IPX ", end, 0);
}
