// Telnet (RFC 854; options RFC 855 ff., authentication RFC 2941, encryption
// RFC 2946): the run of commands that begins at the first payload byte.
//
//   IAC cmd                      one-byte command (236..249), or IAC IAC
//   IAC WILL|WONT|DO|DONT opt    negotiation
//   IAC SB opt body... IAC SE    sub-negotiation
//
// Ordinary terminal data is not printed.  The commands are appended to the
// TCP line in brackets, or with -X and -vvv each on its own line after a hex
// dump of its bytes.
#include "printers/application/telnet.h"

#include <cstdio>

namespace {

constexpr uint8_t IAC = 255;
constexpr uint8_t SE = 240;
constexpr uint8_t SB = 250;
constexpr uint8_t FIRST_COMMAND = 236;

constexpr const char *telnet_command_names[] = {
    "EOF", "SUSP", "ABORT", "EOR", "SE", "NOP", "DMARK", "BRK", "IP", "AO",
    "AYT", "EC", "EL", "GA", "SB", "WILL", "WONT", "DO", "DONT", "IAC",
};

constexpr const char *telnet_option_names[] = {
    "BINARY", "ECHO", "RCP", "SUPPRESS GO AHEAD", "NAME", "STATUS", "TIMING MARK", "RCTE",
    "NAOL", "NAOP", "NAOCRD", "NAOHTS", "NAOHTD", "NAOFFD", "NAOVTS", "NAOVTD",
    "NAOLFD", "EXTEND ASCII", "LOGOUT", "BYTE MACRO", "DATA ENTRY TERMINAL", "SUPDUP", "SUPDUP OUTPUT",
    "SEND LOCATION", "TERMINAL TYPE", "END OF RECORD", "TACACS UID", "OUTPUT MARKING", "TTYLOC",
    "3270 REGIME", "X.3 PAD", "NAWS", "TSPEED", "LFLOW", "LINEMODE", "XDISPLOC", "OLD-ENVIRON",
    "AUTHENTICATION", "ENCRYPT", "NEW-ENVIRON",
};
constexpr unsigned option_count = sizeof telnet_option_names / sizeof telnet_option_names[0];

constexpr uint8_t OPT_AUTHENTICATION = 37;
constexpr uint8_t OPT_ENCRYPT = 38;

// Sub-negotiation names; a null slot has no name.
constexpr const char *telnet_auth_command_names[] = {"IS", "SEND", "REPLY", "NAME"};
constexpr const char *telnet_auth_type_names[] = {
    "NULL", "KERBEROS_V4", "KERBEROS_V5", "SPX", "MINK", "SRP", "RSA", "SSL",
    nullptr, nullptr, "LOKI", "SSA", "KEA_SJ", "KEA_SJ_INTEG", "DSS", "NTLM",
};
constexpr const char *telnet_encrypt_command_names[] = {
    "IS", "SUPPORT", "REPLY", "START", "END", "REQUEST-START", "REQUEST-END", "END_KEYID", "DEC_KEYID",
};
constexpr const char *telnet_encrypt_type_names[] = {
    "NULL", "DES_CFB64", "DES_OFB64", "DES3_CFB64", "DES3_OFB64", nullptr,
    "CAST5_40_CFB64", "CAST5_40_OFB64", "CAST128_CFB64", "CAST128_OFB64",
};
constexpr const char *telnet_subopt_command_names[] = {"IS", "SEND", "INFO"};

struct name_array {
    const char *const *names;
    unsigned count;
};

template <unsigned N>
constexpr name_array array_of(const char *const (&names)[N])
{
    return {names, N};
}

// " NAME", or " %#x" when the byte has no name.
void print_subopt_byte(dissect_context *ctx, name_array a, uint8_t v)
{
    const char *name = v < a.count ? a.names[v] : nullptr;
    char number[20];
    if (name == nullptr) {
        snprintf(number, sizeof number, "%#x", v);
        name = number;
    }
    PRINT(" %s", name);
}

int truncated(dissect_context *ctx)
{
    PRINT("[|telnet]");
    return -1;
}

} // namespace

int parse_telnet_command(dissect_context *ctx, const uint8_t *cp, unsigned remaining, bool print)
{
    if (remaining == 0)
        return -1;
    if (!bytes_available(ctx, cp, 1))
        return truncated(ctx);
    if (get_u8(cp) != IAC || remaining == 1)
        return -1;
    if (!bytes_available(ctx, cp + 1, 1))
        return truncated(ctx);
    uint8_t cmd = get_u8(cp + 1);
    if (cmd == IAC) {
        if (print)
            PRINT("IAC IAC");
        return 2;
    }
    if (cmd < FIRST_COMMAND)
        return -1;
    const char *cmd_name = telnet_command_names[cmd - FIRST_COMMAND];
    if (cmd < SB) {
        if (print)
            PRINT("%s", cmd_name);
        return 2;
    }

    // SB, WILL, WONT, DO, DONT: the option byte.
    if (remaining == 2)
        return -1;
    if (!bytes_available(ctx, cp + 2, 1))
        return truncated(ctx);
    uint8_t option = get_u8(cp + 2);
    if (print) {
        if (option < option_count)
            PRINT("%s %s", cmd_name, telnet_option_names[option]);
        else
            PRINT("%s %#x", cmd_name, option);
    }
    if (cmd != SB)
        return 3;

    // The body ends at the first IAC that is followed by SE or is the last
    // byte of the payload.
    const uint8_t *body = cp + 3;
    const uint8_t *end = cp + remaining;
    const uint8_t *iac = body;
    for (; iac < end; ++iac) {
        if (!bytes_available(ctx, iac, 1))
            return truncated(ctx);
        if (get_u8(iac) != IAC)
            continue;
        if (iac + 1 == end)
            break;
        if (!bytes_available(ctx, iac + 1, 1))
            return truncated(ctx);
        if (get_u8(iac + 1) == SE)
            break;
    }
    if (iac >= end)
        return -1;

    if (print) {
        name_array commands = array_of(telnet_subopt_command_names);
        name_array types = {nullptr, 0};
        if (option == OPT_AUTHENTICATION) {
            commands = array_of(telnet_auth_command_names);
            types = array_of(telnet_auth_type_names);
        } else if (option == OPT_ENCRYPT) {
            commands = array_of(telnet_encrypt_command_names);
            types = array_of(telnet_encrypt_type_names);
        }
        // Every body byte was captured: the search above read it.
        const uint8_t *p = body;
        if (p < iac)
            print_subopt_byte(ctx, commands, get_u8(p++));
        if (p < iac && types.names != nullptr)
            print_subopt_byte(ctx, types, get_u8(p++));
        for (; p < iac; ++p)
            PRINT(" %#x", get_u8(p));
        PRINT(" SE");
    }
    return int(iac + 2 - cp);
}

void print_telnet(dissect_context *ctx, const uint8_t *bp, unsigned length)
{
    if (length == 0 || !bytes_available(ctx, bp, 1) || get_u8(bp) != IAC)
        return;
    bool hex_layout = ctx->hex_ascii_level != 0 && ctx->verbose >= 3;
    bool first = true;
    const uint8_t *cursor = bp;
    unsigned remaining = length;
    for (;;) {
        int n = parse_telnet_command(ctx, cursor, remaining, false);
        if (n < 0) {
            if (first)
                return;
            break;
        }
        unsigned un = unsigned(n);
        if (hex_layout) {
            if (first)
                PRINT("\nTelnet:");
            // A sub-negotiation ended by an IAC in the last byte counts one
            // byte more than the payload holds: dump only the payload.
            unsigned shown = un < remaining ? un : remaining;
            hex_dump_offset(ctx, "\n", cursor, shown, unsigned(cursor - bp));
            if (shown <= 8)
                PRINT("%*s\t", int((8 - shown) * 3), "");
            else
                PRINT("\n\t\t\t\t");
        } else {
            PRINT(first ? " [telnet " : ", ");
        }
        parse_telnet_command(ctx, cursor, remaining, true);
        if (un >= remaining)
            break;
        cursor += un;
        if (!bytes_available(ctx, cursor, 1) || get_u8(cursor) != IAC)
            break;
        remaining -= un;
        first = false;
    }
    PRINT(hex_layout ? "\n" : "]");
}
