// The command line: option parsing into the context and the run settings,
// the version and usage texts, the filter words and the filter file.
#include "driver/driver.h"

#include "driver/savefile.h"

#include <getopt.h>
#include <fcntl.h>
#include <openssl/crypto.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>

// Turns the command line into settings: parse_command_line walks argv with getopt_long, stores
// display and capture options in the dissect context and the driver's own settings in
// driver_options, and returns the index where the filter words begin. Numeric arguments pass
// through helpers that turn an overflow into a value the range tests refuse. File names and
// secrets are kept as pointers into argv, so argv must stay in place for the run. The filter text
// comes from copy_argv or read_filter_file, which return malloc memory that the caller frees.
driver_options run_options;

namespace {

// A colon after a letter means that it takes an argument. Each letter also needs a case in
// parse_command_line; one without a case falls to the default and ends in the usage text.
constexpr char short_options[] = "aAbB:c:C:dDeE:fF:G:hHi:Ij:JKlLm:M:nNOpqQ:r:Rs:StT:uUvV:w:W:xXy:Yz:Z:#";

// The values start at 128, above every ASCII character, so they cannot collide with a short option
// letter in the same switch.
enum long_only_option : int {
    OPTION_VERSION = 128,
    OPTION_TSTAMP_PRECISION,
    OPTION_IMMEDIATE_MODE,
};

// A long option with a short twin returns that letter and shares its case. The all-null row ends
// the table for getopt_long.
const option long_options[] = {
    {"buffer-size", required_argument, nullptr, 'B'},
    {"list-interfaces", no_argument, nullptr, 'D'},
    {"help", no_argument, nullptr, 'h'},
    {"interface", required_argument, nullptr, 'i'},
    {"monitor-mode", no_argument, nullptr, 'I'},
    {"time-stamp-type", required_argument, nullptr, 'j'},
    {"list-time-stamp-types", no_argument, nullptr, 'J'},
    {"time-stamp-precision", required_argument, nullptr, OPTION_TSTAMP_PRECISION},
    {"dont-verify-checksums", no_argument, nullptr, 'K'},
    {"list-data-link-types", no_argument, nullptr, 'L'},
    {"no-optimize", no_argument, nullptr, 'O'},
    {"no-promiscuous-mode", no_argument, nullptr, 'p'},
    {"direction", required_argument, nullptr, 'Q'},
    {"snapshot-length", required_argument, nullptr, 's'},
    {"absolute-tcp-sequence-numbers", no_argument, nullptr, 'S'},
    {"packet-buffered", no_argument, nullptr, 'U'},
    {"linktype", required_argument, nullptr, 'y'},
    {"immediate-mode", no_argument, nullptr, OPTION_IMMEDIATE_MODE},
    {"relinquish-privileges", required_argument, nullptr, 'Z'},
    {"number", no_argument, nullptr, '#'},
    {"version", no_argument, nullptr, OPTION_VERSION},
    {nullptr, 0, nullptr, 0},
};

struct packet_type_row {
    const char *name;
    int32_t value;
};

// A new row is enough to add a name to both -T and packet_type_names, which are built from this
// table.
constexpr packet_type_row packet_type_rows[] = {
    {"vat", PT_VAT},       {"wb", PT_WB},         {"rpc", PT_RPC},     {"rtp", PT_RTP},
    {"rtcp", PT_RTCP},     {"snmp", PT_SNMP},     {"cnfp", PT_CNFP},   {"tftp", PT_TFTP},
    {"aodv", PT_AODV},     {"carp", PT_CARP},     {"radius", PT_RADIUS}, {"zmtp1", PT_ZMTP1},
    {"vxlan", PT_VXLAN},   {"pgm", PT_PGM},       {"pgm_zmtp1", PT_PGM_ZMTP1}, {"lmp", PT_LMP},
    {"tls", PT_TLS},       {"dtls", PT_DTLS},     {"quic", PT_QUIC},
};

constexpr long max_snaplen = 262144;

// strtol in base 10, as the numeric options read their arguments.  A value
// outside 32 bits is returned as LONG_MIN so that every range test refuses it
// instead of acting on a wrapped number.
long number_argument(const char *arg)
{
    // strtol sets errno only on failure and never clears it, so an old ERANGE would otherwise be
    // taken for this call's result.
    errno = 0;
    long v = strtol(arg, nullptr, 10);
    if (errno == ERANGE || v > INT32_MAX || v < INT32_MIN)
        return LONG_MIN;
    return v;
}

// value × unit when the product fits 32 bits, else -1.
int32_t scaled(long value, long unit)
{
    // Tested before multiplying, as LONG_MIN times the unit would overflow even 64 bits.
    if (value == LONG_MIN)
        return -1;
    // The factors fit 32 bits, so the product is exact in 64. With the unit 1000000, 2147 gives
    // 2147000000 and passes, while 2148 exceeds 2147483647 and gives -1.
    long long product = static_cast<long long>(value) * unit;
    if (product > INT32_MAX || product < INT32_MIN)
        return -1;
    return int32_t(product);
}

int32_t parse_snaplen(const char *arg)
{
    char *end = nullptr;
    errno = 0;
    // Base 0 accepts hexadecimal and octal too: "0x100" is 256 and "0100" is 64.
    long v = strtol(arg, &end, 0);
    // The whole argument must be a number. The cast turns a negative value into a huge one, so a
    // single comparison refuses both ends of the range.
    if (end == arg || *end != '\0' || errno == ERANGE || static_cast<unsigned long>(v) > max_snaplen)
        report_error("invalid snaplen %s", arg);
    // Zero asks for the maximum, 262144.
    return v == 0 ? int32_t(max_snaplen) : int32_t(v);
}

// Digits of the file numbers for -W count: those of count - 1.
int32_t digits_for_file_limit(int32_t limit)
{
    int32_t digits = 0;
    // For a limit of 100, n runs 99, 9, 0 and the result is 2, enough for 00 to 99. A limit of 10
    // gives 1, and limits of 0 and 1 give 0.
    for (int32_t n = limit - 1; limit > 1 && n > 0; n /= 10)
        ++digits;
    return digits;
}

// Returns a copy that the caller owns; running out of memory ends the run, so the result is never
// null.
char *copy_text(const char *text)
{
    char *copy = strdup(text);
    if (copy == nullptr)
        report_error("strdup: %s", strerror(errno));
    return copy;
}

[[noreturn]] void usage_exit(int status)
{
    print_usage();
    flush_output();
    exit(status);
}

} // namespace

const char *short_option_string()
{
    return short_options;
}

const option *long_option_table()
{
    return long_options;
}

const char *const *packet_type_names()
{
    // One element more than there are rows. As a static array it starts zeroed, so the last
    // element stays null and ends the list. Repeated calls write the same pointers again.
    static const char *names[std::size(packet_type_rows) + 1];
    for (size_t i = 0; i < std::size(packet_type_rows); ++i)
        names[i] = packet_type_rows[i].name;
    return names;
}

void init_driver_options(driver_options *opts)
{
    *opts = driver_options{};
    // -1 tells pcap_loop to run without a limit. The direction needs -1 as well, because 0 is a
    // real value there, PCAP_D_INOUT.
    opts->packet_count = -1;
    opts->direction = -1;
}

void print_version()
{
    // Text still in the output buffer goes out before the version lines on stderr.
    flush_output();
    fprintf(stderr, "%s version %s\n", program_name, PACSIFT_VERSION);
    fprintf(stderr, "%s\n", pcap_lib_version());
    fprintf(stderr, "%s\n", OpenSSL_version(OPENSSL_VERSION));
}

void print_usage()
{
    print_version();
    fprintf(stderr, "Usage: %s [-aAbdDefhHIJKlLnNOpqRStuUvxX#] [ -B size ] [ -c count ]\n", program_name);
    fputs("\t\t[ -C file_size ] [ -E algo:secret ] [ -F file ] [ -G seconds ]\n", stderr);
    fputs("\t\t[ -i interface ] [ -j tstamptype ] [ -M secret ] [ --number ]\n", stderr);
    fputs("\t\t[ -Q in|out|inout ]\n", stderr);
    fputs("\t\t[ -r file ] [ -s snaplen ] ", stderr);
    fputs("[ --time-stamp-precision precision ]\n", stderr);
    fputs("\t\t", stderr);
    fputs("[ --immediate-mode ] ", stderr);
    fputs("[ -T type ] [ --version ] [ -V file ]\n", stderr);
    fputs("\t\t[ -w file ] [ -W filecount ] [ -y datalinktype ] [ -z command ]\n", stderr);
    fputs("\t\t[ -Z user ] [ expression ]\n", stderr);
}

const char *resolve_device(const char *arg)
{
    if (strcmp(arg, "0") == 0)
        report_error("Invalid adapter index");
    // A number too large for a long is still a number: past any list's end.
    char *end = nullptr;
    long index = strtol(arg, &end, 10);
    // Only an argument that is a number to its last character counts as an index, so "eth0" and
    // "3com" are returned unchanged as device names.
    if (end == arg || *end != '\0')
        return arg;
    if (index < 0)
        report_error("Invalid adapter index");

    // Kept for the run: the device name points into it.
    static pcap_if_t *devices;
    char errbuf[PCAP_ERRBUF_SIZE];
    if (pcap_findalldevs(&devices, errbuf) == -1)
        report_error("%s", errbuf);
    long i = 1;
    // Counts from 1: for index 3 the loop takes two steps and stops at the third device. An index
    // past the end of the list leaves dev null, which is refused below.
    pcap_if_t *dev = devices;
    for (; dev != nullptr && i < index; dev = dev->next)
        ++i;
    if (dev == nullptr)
        report_error("Invalid adapter index");
    return dev->name;
}

// Options are mostly stored or counted here, and checks between options wait for pacsift_main, so
// their order rarely matters. For a setting given twice the last one wins, while the flags that
// are counted grow stronger with each repeat. Bad arguments end the run at once.
int parse_command_line(dissect_context *ctx, driver_options *opts, int argc, char **argv)
{
    optind = 0; // a full restart of the parser, also for repeated calls
    int c;
    while ((c = getopt_long(argc, argv, short_options, long_options, nullptr)) != -1) {
        switch (c) {
        // Accepted without any effect.
        case 'a':
        case 'R':
            break;
        case 'A':
            ++ctx->ascii_level;
            break;
        case 'b':
            ++ctx->asdot;
            break;
        case 'B':
            // The argument is in KiB: 4096 becomes 4194304 bytes. Both an overflow and a zero fail
            // the test below.
            ctx->buffer_bytes = scaled(number_argument(optarg), 1024);
            if (ctx->buffer_bytes <= 0)
                report_error("invalid packet buffer size %s", optarg);
            break;
        case 'c': {
            long v = number_argument(optarg);
            // An argument outside 32 bits arrives as LONG_MIN and is refused here too, so the
            // narrowing below loses nothing.
            if (v <= 0)
                report_error("invalid packet count %s", optarg);
            opts->packet_count = int32_t(v);
            break;
        }
        case 'C':
            // The argument is in millions of bytes, so 5 means 5000000. Zero is allowed and leaves
            // rotation by size off.
            ctx->rotate_bytes = scaled(number_argument(optarg), 1000000);
            if (ctx->rotate_bytes < 0)
                report_error("invalid file size %s", optarg);
            break;
        case 'd':
            ++opts->dump_filter;
            break;
        case 'D':
            ++opts->list_devices;
            break;
        case 'e':
            ++ctx->link_header;
            break;
        case 'E':
            ctx->espsecret = optarg;
            break;
        case 'f':
            ++ctx->foreign_numeric;
            break;
        case 'F':
            opts->filter_file = optarg;
            break;
        case 'G': {
            long v = number_argument(optarg);
            // Zero is allowed and leaves rotation by time off, since bind_handler tests for a
            // nonzero value.
            if (v < 0)
                report_error("invalid number of seconds %s", optarg);
            ctx->rotate_seconds = int32_t(v);
            ctx->rotate_count = 0;
            ctx->rotate_time = time(nullptr);
            if (ctx->rotate_time == time_t(-1))
                report_error("main: can't get current time: %s", strerror(errno));
            break;
        }
        case 'h':
            // Does not return, so the case needs no break.
            usage_exit(0);
        case 'H':
            ++ctx->mesh_80211s;
            break;
        case 'i':
            // Resolved while parsing, so a wrong device number ends the run before later options
            // are read.
            opts->device = resolve_device(optarg);
            break;
        case 'I':
            ++ctx->rfmon;
            break;
        case 'j':
            ctx->ts_type_request = pcap_tstamp_type_name_to_val(optarg);
            if (ctx->ts_type_request < 0)
                report_error("invalid time stamp type %s", optarg);
            break;
        case 'J':
            ++opts->list_ts_types;
            break;
        case 'K':
            ++ctx->no_checksum;
            break;
        case 'l':
            set_output_line_buffered(true);
            break;
        case 'L':
            ++opts->list_link_types;
            break;
        case 'm':
            // The option is accepted with its argument and ignored; only the notice is printed,
            // after the buffered output.
            flush_output();
            fprintf(stderr, "%s: ignoring option `-m %s' ", program_name, optarg);
            fprintf(stderr, "(no libsmi support)\n");
            break;
        case 'M':
            ctx->sig_secret = optarg;
            break;
        case 'n':
            ++ctx->numeric;
            break;
        case 'N':
            ++ctx->strip_domain;
            break;
        case 'O':
            ctx->optimize_filter = 0;
            break;
        case 'p':
            ++ctx->no_promisc;
            break;
        case 'q':
            ++ctx->quiet;
            ++ctx->no_default_dump;
            break;
        case 'Q':
            if (strcasecmp(optarg, "in") == 0)
                opts->direction = PCAP_D_IN;
            else if (strcasecmp(optarg, "out") == 0)
                opts->direction = PCAP_D_OUT;
            else if (strcasecmp(optarg, "inout") == 0)
                opts->direction = PCAP_D_INOUT;
            else
                report_error("unknown capture direction `%s'", optarg);
            break;
        case 'r':
            opts->input_file = optarg;
            break;
        case 's':
            ctx->snaplen = parse_snaplen(optarg);
            break;
        case 'S':
            ++ctx->raw_tcp_seq;
            break;
        case 't':
            ++ctx->ts_mode;
            break;
        case 'T': {
            // Stays PT_NONE if no row matches, which is how an unknown name is detected. Upper and
            // lower case are treated alike.
            int32_t type = PT_NONE;
            for (const packet_type_row &row : packet_type_rows)
                if (strcasecmp(optarg, row.name) == 0)
                    type = row.value;
            if (type == PT_NONE)
                report_error("unknown packet type `%s'", optarg);
            ctx->packet_type = type;
            break;
        }
        case 'u':
            ++ctx->raw_nfs_handles;
            break;
        case 'U':
            ++ctx->dump_unbuffered;
            break;
        case 'v':
            ++ctx->verbose;
            break;
        case 'V':
            opts->input_list_file = optarg;
            break;
        case 'w':
            opts->output_file = optarg;
            break;
        case 'W': {
            long v = number_argument(optarg);
            if (v < 0)
                report_error("invalid number of output files %s", optarg);
            ctx->file_limit = int32_t(v);
            // Worked out with the limit, so that the file numbers of one run all have the same
            // width.
            ctx->file_digits = digits_for_file_limit(ctx->file_limit);
            break;
        }
        case 'x':
            ++ctx->hex_level;
            ++ctx->no_default_dump;
            break;
        case 'X':
            ++ctx->hex_ascii_level;
            ++ctx->no_default_dump;
            break;
        case 'y':
            ctx->link_type_name = optarg;
            ctx->link_type_request = pcap_datalink_name_to_val(optarg);
            if (ctx->link_type_request < 0)
                report_error("invalid data link type %s", optarg);
            break;
        case 'z':
            rotate_command = copy_text(optarg);
            break;
        case 'Z':
            opts->run_as_user = copy_text(optarg);
            break;
        case '#':
            // Set rather than counted: repeating the option changes nothing.
            ctx->number_packets = 1;
            break;
        case OPTION_TSTAMP_PRECISION:
            // Only the beginning is compared, so "nano" and "nanosecond" both work. The values 0
            // and 1 equal libpcap's micro and nano constants, and open_live passes them on
            // directly.
            if (strncmp(optarg, "nano", 4) == 0)
                ctx->ts_precision = 1;
            else if (strncmp(optarg, "micro", 5) == 0)
                ctx->ts_precision = 0;
            else
                report_error("unsupported time stamp precision");
            break;
        case OPTION_IMMEDIATE_MODE:
            ctx->immediate = 1;
            break;
        case OPTION_VERSION:
            print_version();
            exit(0);
        default: // '?', ':' and the unhandled "Y"
            usage_exit(1);
        }
    }
    return optind;
}

// Makes two passes, one to measure and one to copy, so that a single allocation is enough.
char *copy_argv(char *const *words)
{
    if (words == nullptr || words[0] == nullptr)
        return nullptr;
    size_t length = 0;
    // Each word counts one extra byte, for the blank after it or, with the last word, for the
    // terminating null. "tcp", "port" and "80" need 4 + 5 + 3 = 12 bytes, which is "tcp port 80"
    // with its null.
    for (char *const *w = words; *w != nullptr; ++w)
        length += strlen(*w) + 1;
    char *text = static_cast<char *>(malloc(length));
    if (text == nullptr)
        report_error("copy_argv: malloc");
    char *out = text;
    for (char *const *w = words; *w != nullptr; ++w) {
        // The blank goes in front of every word but the first, so none is left at the end.
        if (w != words)
            *out++ = ' ';
        size_t n = strlen(*w);
        memcpy(out, *w, n);
        out += n;
    }
    *out = '\0';
    return text;
}

char *read_filter_file(const char *path)
{
    int fd = open(path, O_RDONLY);
    if (fd < 0)
        report_error("can't open %s: %s", path, strerror(errno));
    struct stat st;
    if (fstat(fd, &st) < 0)
        report_error("can't stat %s: %s", path, strerror(errno));
    size_t size = size_t(st.st_size);
    // One byte more than the file, for the null that makes it a C string for pcap_compile.
    char *text = static_cast<char *>(malloc(size + 1));
    if (text == nullptr)
        report_error("malloc(%d) for %s: %s", int(size + 1), path, strerror(errno));
    ssize_t got = read(fd, text, size);
    if (got < 0)
        report_error("read %s: %s", path, strerror(errno));
    // A filter cut short could still compile and select other packets, so anything less than the
    // full size is fatal.
    if (size_t(got) != size)
        report_error("short read %s (%d != %d)", path, int(got), int(size));
    close(fd);
    text[size] = '\0';
    // A "#" starts a remark that runs to the end of its line.
    for (size_t i = 0; i < size; ++i) {
        if (text[i] != '#')
            continue;
        // Overwriting with blanks keeps the length and leaves the newline, so the words of the
        // next line stay apart: in "tcp # web", a newline and "port 80", only "# web" is blanked.
        // The inner loop also stops at size, for a remark on a last line without a newline.
        while (i < size && text[i] != '\n')
            text[i++] = ' ';
    }
    return text;
}
