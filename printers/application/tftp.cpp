// TFTP, the Trivial File Transfer Protocol (RFC 1350), with the option
// acknowledgement of RFC 2347; UDP port 69.
//
// Packet, big-endian: opcode (0-1); read and write requests carry the file
// name, the mode and option name/value pairs as NUL-terminated strings from
// byte 2, and so does an option acknowledgement (its pairs only); DATA and
// ACK carry a block number (2-3); ERROR an error code (2-3) and a
// NUL-terminated message from byte 4.
#include "printers/application/tftp.h"

namespace {

enum tftp_opcode : uint16_t {
    TFTP_RRQ = 1,
    TFTP_WRQ = 2,
    TFTP_DATA = 3,
    TFTP_ACK = 4,
    TFTP_ERROR = 5,
    TFTP_OACK = 6,
};

constexpr value_name_table tftp_opcode_names[] = {
    {TFTP_RRQ, "RRQ"},  {TFTP_WRQ, "WRQ"},     {TFTP_DATA, "DATA"},
    {TFTP_ACK, "ACK"},  {TFTP_ERROR, "ERROR"}, {TFTP_OACK, "OACK"},
    {0, nullptr},
};

constexpr value_name_table tftp_error_names[] = {
    {0, "EUNDEF"},  {1, "ENOTFOUND"}, {2, "EACCESS"}, {3, "ENOSPACE"},
    {4, "EBADOP"},  {5, "EBADID"},    {6, "EEXISTS"}, {7, "ENOUSER"},
    {0, nullptr},
};

constexpr const char tftp_truncated[] = " [|tftp]";

// The NUL ending the string at p, or nullptr when none was captured.
const uint8_t *find_nul(const dissect_context *ctx, const uint8_t *p)
{
    for (; bytes_available(ctx, p, 1); ++p)
        if (get_u8(p) == '\0')
            return p;
    return nullptr;
}

// The strings behind the first one (mode, option names and values), each
// after a blank; empty ones are skipped.  Returns false when a string ran
// into the end of the captured data.
bool print_tftp_strings(dissect_context *ctx, const uint8_t *strings, unsigned length)
{
    const uint8_t *nul = find_nul(ctx, strings);
    while (nul != nullptr && unsigned(nul - strings) < length) {
        const uint8_t *next = nul + 1;
        if (!bytes_available(ctx, next, 1))
            return true;
        if (get_u8(next) != '\0') {
            PRINT(" ");
            if (print_nul_string(ctx, next, ctx->snapend) != 0)
                return false;
        }
        nul = find_nul(ctx, next);
    }
    return nul != nullptr;
}

} // namespace

void print_tftp(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT(" %d", int(length));
    if (!bytes_available(ctx, p, 2)) {
        PRINT("%s", tftp_truncated);
        return;
    }
    uint16_t opcode = get_be16(p);
    PRINT(" %s", value_name(tftp_opcode_names, "tftp-#%d", opcode));
    if (value_name_or_null(tftp_opcode_names, opcode) == nullptr)
        return;

    const uint8_t *body = p + 2;
    switch (opcode) {
    case TFTP_RRQ:
    case TFTP_WRQ:
    case TFTP_OACK: {
        int first_truncated;
        if (opcode == TFTP_OACK) {
            PRINT(" ");
            first_truncated = print_nul_string(ctx, body, ctx->snapend);
        } else {
            PRINT(" \"");
            first_truncated = print_nul_string(ctx, body, ctx->snapend);
            PRINT("\"");
        }
        if (first_truncated != 0 || !print_tftp_strings(ctx, body, length)) {
            PRINT("%s", tftp_truncated);
            return;
        }
        break;
    }
    case TFTP_DATA:
    case TFTP_ACK:
        if (!bytes_available(ctx, body, 2)) {
            PRINT("%s", tftp_truncated);
            return;
        }
        PRINT(" block %d", int(get_be16(body)));
        break;
    case TFTP_ERROR: {
        if (!bytes_available(ctx, body, 2)) {
            PRINT("%s", tftp_truncated);
            return;
        }
        PRINT(" %s \"", value_name(tftp_error_names, "tftp-err-#%d \"", get_be16(body)));
        int message_truncated = print_nul_string(ctx, body + 2, ctx->snapend);
        PRINT("\"");
        if (message_truncated != 0) {
            PRINT("%s", tftp_truncated);
            return;
        }
        break;
    }
    default:
        break;
    }
}
