// Placeholder definitions; replaced by the real printers.
#include "printers/printers.h"

unsigned print_ethernet_link(dissect_context */*ctx*/, const pcap_pkthdr */*h*/, const uint8_t */*p*/) { return {}; }
unsigned print_netanalyzer_link(dissect_context */*ctx*/, const pcap_pkthdr */*h*/, const uint8_t */*p*/) { return {}; }
unsigned print_netanalyzer_transparent_link(dissect_context */*ctx*/, const pcap_pkthdr */*h*/, const uint8_t */*p*/) { return {}; }
void print_ethernet(dissect_context */*ctx*/, const uint8_t */*p*/, unsigned /*length*/, unsigned /*caplen*/, encap_header_printer /*encap*/, const uint8_t */*encap_arg*/) { }
int dispatch_ethertype(dissect_context */*ctx*/, uint16_t /*ethertype*/, const uint8_t */*p*/, unsigned /*length*/, unsigned /*caplen*/) { return {}; }
