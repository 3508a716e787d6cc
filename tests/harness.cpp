/*
 * Turns option text into a dissect context, sends frames through print_one_packet and collects
 * what the printers leave in the output buffer. print_packets is the core: print_packet, run_cases
 * and print_every_cut reach the printers through it, while print_bulk drives print_one_packet
 * itself and throws the text away. They share one static context, which apply_options initializes
 * again at the start of each run, so runs must not overlap. Printer state is reset per run, not
 * per packet, which lets a test build a conversation from several packets.
 */
#include "tests/harness.h"

#include "crypto/esp.h"
#include "names/names.h"
#include "printers/printers.h"
#include "printers/application/flow_export.h"
#include "printers/application/quic.h"

#include "fuzz/print_input.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

bytes from_hex(const char *hex)
{
    bytes out;
    // Holds the first digit of a pair, or -1 when none is waiting. A skipped character does not
    // break a pair, so "0 8" gives the byte 0x08, and a single digit left at the end adds nothing.
    int hi = -1;
    for (const char *s = hex; *s != '\0'; ++s) {
        if (!isxdigit(static_cast<unsigned char>(*s)))
            continue;
        int v = isdigit(static_cast<unsigned char>(*s)) ? *s - '0' : (tolower(*s) - 'a' + 10);
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(uint8_t(hi << 4 | v));
            hi = -1;
        }
    }
    return out;
}

static dissect_context harness_ctx;

// Printer tests never ask the system resolver: addresses print numerically
// unless a test installs its own host_lookup.
static bool no_host_names(const uint8_t *, int, char *, size_t) { return false; }

// The constructor runs during static initialization, so the stub is in place without a call from
// the tests.
struct harness_setup {
    harness_setup() { host_lookup = no_host_names; }
} harness_setup_instance;

dissect_context *harness_context() { return &harness_ctx; }

static int32_t packet_type_by_name(const std::string &name)
{
    // The index is the packet_type value, so the order must match the numbering the printers use:
    // "rtp" gives 4. The empty entry at 0 keeps that value for names not found, and the search
    // starts at 1.
    static const char *const names[] = {"",     "vat",  "wb",     "rpc",   "rtp",   "rtcp",
                                        "snmp", "cnfp", "tftp",   "aodv",  "carp",  "radius",
                                        "zmtp1", "vxlan", "pgm", "pgm_zmtp1", "lmp", "tls", "dtls", "quic"};
    for (int i = 1; i < int(sizeof names / sizeof names[0]); ++i)
        if (strcasecmp(names[i], name.c_str()) == 0)
            return i;
    return 0;
}

void apply_options(dissect_context *ctx, const char *options)
{
    init_dissect_context(ctx);
    ctx->ts_mode = 1;
    std::istringstream in(options);
    std::string word;
    // The context keeps bare pointers into these strings, so they must outlive the call; the next
    // -E or -M overwrites them.
    static std::string esp_secret, sig_secret;
    while (in >> word) {
        if (word == "-T" || word == "-E" || word == "-M") {
            std::string arg;
            in >> arg;
            // 'a b c': an argument with blanks (-E "ikev2 I ...").
            if (arg.size() > 1 && arg.front() == '\'') {
                std::string more;
                while (arg.back() != '\'' && in >> more)
                    arg += " " + more;
                // Drops the opening quote, and the closing one if it was found: 'a b' has 5
                // characters, of which 3 are kept. Words were joined with one blank each, so wider
                // gaps in the quoted text shrink.
                arg = arg.substr(1, arg.size() - (arg.back() == '\'' ? 2 : 1));
            }
            if (word == "-T")
                ctx->packet_type = packet_type_by_name(arg);
            else if (word == "-E")
                ctx->espsecret = (esp_secret = arg).c_str();
            else
                ctx->sig_secret = (sig_secret = arg).c_str();
            continue;
        }
        if (word == "--nano") {
            ctx->ts_precision = 1;
            continue;
        }
        if (word == "--ts-default") {
            ctx->ts_mode = 0;
            continue;
        }
        if (word.size() < 2 || word[0] != '-')
            continue;
        // The first t in a word clears the default mode 1 before counting, so -t gives 1 and -ttt
        // gives 3. Other letters add up across words: "-v -v" equals "-vv".
        bool saw_t = false;
        for (size_t i = 1; i < word.size(); ++i) {
            switch (word[i]) {
            case 'A': ctx->ascii_level++; break;
            case 'b': ctx->asdot++; break;
            case 'e': ctx->link_header++; break;
            case 'f': ctx->foreign_numeric++; break;
            case 'H': ctx->mesh_80211s++; break;
            case 'K': ctx->no_checksum++; break;
            case 'n': ctx->numeric++; break;
            case 'N': ctx->strip_domain++; break;
            case 'q': ctx->quiet++; ctx->no_default_dump++; break;
            case 'S': ctx->raw_tcp_seq++; break;
            case 't':
                if (!saw_t)
                    ctx->ts_mode = 0;
                saw_t = true;
                ctx->ts_mode++;
                break;
            case 'u': ctx->raw_nfs_handles++; break;
            case 'v': ctx->verbose++; break;
            case 'x': ctx->hex_level++; ctx->no_default_dump++; break;
            case 'X': ctx->hex_ascii_level++; ctx->no_default_dump++; break;
            case '#': ctx->number_packets = 1; break;
            default: break;
            }
        }
    }
}

static std::string take_output()
{
    // Repeats until output_take returns 0, so text longer than one chunk comes back whole.
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = output_take(chunk, sizeof chunk)) != 0)
        text.append(chunk, n);
    return text;
}

// With PACSIFT_SEED_CORPUS set, every packet a test prints is also written
// there as an input of the print fuzzer, so the fuzzer starts from the
// printers' own fixtures.
static void write_seed(int dlt, const dissect_context *ctx, const pcap_pkthdr &h, const bytes &data)
{
    const char *dir = getenv("PACSIFT_SEED_CORPUS");
    if (dir == nullptr)
        return;
    uint32_t bits = 0;
    int verbose = ctx->verbose;
    // Levels above 3 are stored as the level less 2 plus a flag: 4 becomes 2 with
    // FUZZ_VERBOSE_PLUS2.
    if (verbose > 3) {
        bits |= FUZZ_VERBOSE_PLUS2;
        verbose -= 2;
    }
    bits |= uint32_t(verbose) & FUZZ_VERBOSE_MASK;
    bits |= ctx->link_header ? FUZZ_LINK_HEADER : 0;
    bits |= ctx->quiet ? FUZZ_QUIET : 0;
    bits |= ctx->raw_tcp_seq ? FUZZ_RAW_SEQ : 0;
    bits |= ctx->no_checksum ? FUZZ_NO_CHECKSUM : 0;
    bits |= uint32_t(ctx->ts_mode) << FUZZ_TS_SHIFT;
    // One number stands for the dump style: 1 and 2 for -x and -xx, 3 and 4 for -X and -XX, 5 and
    // 6 for -A and -AA, 0 for none. If several are set, -X wins over -x, and -x over -A.
    uint32_t dump = ctx->hex_ascii_level ? 3u + (ctx->hex_ascii_level > 1)
                    : ctx->hex_level     ? 1u + (ctx->hex_level > 1)
                    : ctx->ascii_level   ? 5u + (ctx->ascii_level > 1)
                                         : 0u;
    bits |= dump << FUZZ_DUMP_SHIFT;
    bits |= ctx->asdot ? FUZZ_ASDOT : 0;
    bits |= ctx->mesh_80211s ? FUZZ_MESH : 0;
    bits |= ctx->raw_nfs_handles ? FUZZ_RAW_NFS : 0;
    bits |= ctx->number_packets ? FUZZ_NUMBER : 0;
    bits |= ctx->ts_precision ? FUZZ_NANO : 0;
    size_t wire = h.len < data.size() ? h.len : data.size();
    // The bytes missing at the end of the capture: a 60-byte frame captured to 40 gives 20.
    unsigned cut = unsigned(wire - h.caplen);
    // An 8-byte head comes before the frame: link type (2), option bits (3), packet type (1) and
    // cut (2), high byte first.
    bytes input = {uint8_t(dlt >> 8), uint8_t(dlt),        uint8_t(bits >> 16), uint8_t(bits >> 8),
                   uint8_t(bits),     uint8_t(ctx->packet_type), uint8_t(cut >> 8), uint8_t(cut)};
    input.insert(input.end(), data.begin(), data.begin() + long(wire));
    // The file name is a hash over head and frame, so the same packet printed twice with the same
    // options lands in one file.
    uint64_t hash = 1469598103934665603ull;
    for (uint8_t b : input)
        hash = (hash ^ b) * 1099511628211ull;
    std::string path = std::string(dir) + "/seed-" + std::to_string(hash);
    // A file that cannot be opened is passed over; the test itself goes on.
    if (FILE *f = fopen(path.c_str(), "wb")) {
        fwrite(input.data(), 1, input.size(), f);
        fclose(f);
    }
}

std::vector<std::string> print_packets(int dlt, const std::vector<test_packet> &packets, const char *options)
{
    dissect_context *ctx = &harness_ctx;
    apply_options(ctx, options);
    reset_name_caches();
    reset_tcp_state();
    reset_quic_state();
    reset_flow_templates();
    reset_timestamp_reference();
    release_esp_secrets();
    init_name_tables(ctx, 0, 0);
    print_binding binding{ctx, lookup_link_printer(dlt)};
    std::vector<std::string> texts;
    // Drops text left in the buffer by earlier calls, which would otherwise show up in the first
    // packet's text.
    take_output();
    for (const test_packet &tp : packets) {
        pcap_pkthdr h{};
        h.ts.tv_sec = tp.sec;
        h.ts.tv_usec = tp.usec;
        // Limits the default ~0u, and any larger request, to the bytes that exist, so the printer
        // is never told of more than the vector holds.
        h.caplen = tp.caplen < tp.data.size() ? tp.caplen : unsigned(tp.data.size());
        h.len = tp.wire_length != 0 ? tp.wire_length : unsigned(tp.data.size());
        // An unknown link type still adds one text per packet, so result i belongs to packet i.
        if (binding.printer == nullptr) {
            texts.push_back("<no link printer>");
            continue;
        }
        // Written before printing, so the seed is on disk even if this packet makes the printer
        // abort.
        write_seed(dlt, ctx, h, tp.data);
        print_one_packet(reinterpret_cast<u_char *>(&binding), &h, tp.data.data());
        std::string text = take_output();
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        texts.push_back(text);
    }
    return texts;
}

void print_bulk(int dlt, const std::vector<bytes> &frames, const char *options)
{
    dissect_context *ctx = &harness_ctx;
    apply_options(ctx, options);
    reset_name_caches();
    reset_tcp_state();
    reset_timestamp_reference();
    release_esp_secrets();
    init_name_tables(ctx, 0, 0);
    print_binding binding{ctx, lookup_link_printer(dlt)};
    take_output();
    for (const bytes &frame : frames) {
        pcap_pkthdr h{};
        h.ts.tv_sec = 1;
        h.caplen = h.len = unsigned(frame.size());
        print_one_packet(reinterpret_cast<u_char *>(&binding), &h, frame.data());
        // Emptied after each frame, so thousands of packets do not pile up text.
        output_discard();
    }
}

std::string print_packet(int dlt, const bytes &data, const char *options, unsigned caplen, unsigned wire_length)
{
    test_packet tp;
    tp.data = data;
    tp.caplen = caplen;
    tp.wire_length = wire_length;
    // The result has one text per packet, so index 0 exists. Each call is a run of its own and
    // starts from reset state.
    return print_packets(dlt, {tp}, options)[0];
}

std::string text_after(const std::string &text, const std::string &mark)
{
    if (mark.empty())
        return text;
    size_t at = text.find(mark);
    return at == std::string::npos ? "<no mark> " + text : text.substr(at + mark.size());
}

void run_cases(const std::vector<print_case> &cases, const std::string &mark)
{
    // A mismatch does not stop the loop, so one run reports each failing row by name.
    for (const print_case &c : cases)
        EXPECT_EQ(text_after(print_packet(c.dlt, c.frame, c.options, c.caplen), mark), c.expected) << c.name;
}

void run_message_cases(const std::vector<message_case> &cases, message_show show, const std::string &prefix)
{
    for (const message_case &c : cases)
        EXPECT_EQ(show(c.msg, c.options, c.caplen), prefix + c.expected) << c.name;
}

std::vector<std::string> print_every_cut(int dlt, const bytes &frame, const char *options, unsigned from)
{
    std::vector<std::string> texts;
    // The wire length stays the full frame size, so each cut looks like a short capture and not
    // like a shorter packet. A 60-byte frame from 54 gives 7 texts; a start beyond the size gives
    // none.
    for (unsigned caplen = from; caplen <= frame.size(); ++caplen)
        texts.push_back(print_packet(dlt, frame, options, caplen));
    return texts;
}
