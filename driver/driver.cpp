// Placeholder driver: reads one capture file and prints it.
#include "driver/driver.h"

#include <cstdio>

void report_capture_stats(int) { }

int pacsift_main(int argc, char **argv)
{
    static dissect_context ctx;
    init_dissect_context(&ctx);
    if (argc < 3)
        return 1;
    char errbuf[PCAP_ERRBUF_SIZE];
    pcap_t *pc = pcap_open_offline(argv[2], errbuf);
    if (pc == nullptr)
        report_error("%s", errbuf);
    print_binding binding{&ctx, nullptr};
    select_link_printer(&binding, pcap_datalink(pc));
    pcap_loop(pc, -1, print_one_packet, reinterpret_cast<u_char *>(&binding));
    flush_output();
    return 0;
}
