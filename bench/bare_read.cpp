// The floor the printer is measured against: a minimal libpcap reader of a
// capture file, with an empty handler ("empty") or one that writes a short
// hand-formatted line per packet into a large buffer ("line").
//
// usage: bare_read empty|line capture.pcap
#include <pcap/pcap.h>

#include <cstdio>
#include <cstring>

namespace {

char buffer[1 << 16];
size_t used;

void empty_handler(u_char *, const pcap_pkthdr *, const u_char *) { }

void put(const char *s, size_t n)
{
    if (used + n > sizeof buffer) {
        fwrite(buffer, 1, used, stdout);
        used = 0;
    }
    memcpy(buffer + used, s, n);
    used += n;
}

void put_uint(unsigned v)
{
    char d[12];
    int n = 0;
    do {
        d[11 - n++] = char('0' + v % 10);
        v /= 10;
    } while (v != 0);
    put(d + 12 - n, size_t(n));
}

void line_handler(u_char *, const pcap_pkthdr *h, const u_char *p)
{
    put_uint(unsigned(h->ts.tv_sec));
    put(".", 1);
    put_uint(unsigned(h->ts.tv_usec));
    put(" type ", 6);
    put_uint(h->caplen >= 14 ? unsigned(p[12] << 8 | p[13]) : 0);
    put(" length ", 8);
    put_uint(h->len);
    put("\n", 1);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: %s empty|line capture.pcap\n", argv[0]);
        return 1;
    }
    char err[PCAP_ERRBUF_SIZE];
    pcap_t *pc = pcap_open_offline(argv[2], err);
    if (pc == nullptr) {
        fprintf(stderr, "%s\n", err);
        return 1;
    }
    pcap_handler handler = strcmp(argv[1], "line") == 0 ? line_handler : empty_handler;
    pcap_loop(pc, -1, handler, nullptr);
    fwrite(buffer, 1, used, stdout);
    pcap_close(pc);
    return 0;
}
