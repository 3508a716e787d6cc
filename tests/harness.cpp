#include "tests/harness.h"

#include "names/names.h"
#include "printers/printers.h"

#include <cctype>
#include <cstring>
#include <sstream>

bytes from_hex(const char *hex)
{
    bytes out;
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

dissect_context *harness_context() { return &harness_ctx; }

static int32_t packet_type_by_name(const std::string &name)
{
    static const char *const names[] = {"",     "vat",  "wb",     "rpc",   "rtp",   "rtcp",
                                        "snmp", "cnfp", "tftp",   "aodv",  "carp",  "radius",
                                        "zmtp1", "vxlan", "pgm", "pgm_zmtp1", "lmp"};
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
    static std::string esp_secret, sig_secret;
    while (in >> word) {
        if (word == "-T" || word == "-E" || word == "-M") {
            std::string arg;
            in >> arg;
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
    std::string text;
    char chunk[4096];
    size_t n;
    while ((n = output_take(chunk, sizeof chunk)) != 0)
        text.append(chunk, n);
    return text;
}

std::vector<std::string> print_packets(int dlt, const std::vector<test_packet> &packets, const char *options)
{
    dissect_context *ctx = &harness_ctx;
    apply_options(ctx, options);
    reset_name_caches();
    reset_tcp_state();
    init_name_tables(ctx, 0, 0);
    print_binding binding{ctx, lookup_link_printer(dlt)};
    std::vector<std::string> texts;
    take_output();
    for (const test_packet &tp : packets) {
        pcap_pkthdr h{};
        h.ts.tv_sec = tp.sec;
        h.ts.tv_usec = tp.usec;
        h.caplen = tp.caplen < tp.data.size() ? tp.caplen : unsigned(tp.data.size());
        h.len = tp.wire_length != 0 ? tp.wire_length : unsigned(tp.data.size());
        if (binding.printer == nullptr) {
            texts.push_back("<no link printer>");
            continue;
        }
        print_one_packet(reinterpret_cast<u_char *>(&binding), &h, tp.data.data());
        std::string text = take_output();
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        texts.push_back(text);
    }
    return texts;
}

std::string print_packet(int dlt, const bytes &data, const char *options, unsigned caplen, unsigned wire_length)
{
    test_packet tp;
    tp.data = data;
    tp.caplen = caplen;
    tp.wire_length = wire_length;
    return print_packets(dlt, {tp}, options)[0];
}
