// IEEE 802.11 frames and the radio headers in front of them: radiotap,
// Prism monitoring and AVS.
#pragma once

#include "dissect/dissect.h"

#include <cstdint>

unsigned print_ieee80211_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_prism_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_avs_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);
unsigned print_radiotap_link(dissect_context *ctx, const pcap_pkthdr *h, const uint8_t *p);

// One 802.11 frame; `pad` rounds the header up to a multiple of 4,
// `fcs_length` trailing bytes of `length` are the frame check sequence.
// Returns the 802.11 header length (caplen when not even the frame control
// was captured).
unsigned print_ieee80211(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen, int pad,
                         unsigned fcs_length);
unsigned print_avs_frame(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned caplen);
void print_channel_info(dissect_context *ctx, unsigned frequency, uint32_t flags);

// The information elements of a management frame body that are printed.
struct mgmt_elements {
    bool ssid_present;
    const uint8_t *ssid; // inside the packet
    unsigned ssid_length;
    bool rates_present;
    uint8_t rates[16];
    unsigned rate_count;
    bool ds_present;
    uint8_t ds_channel;
    bool cf_present;
    bool tim_present;
    bool challenge_present;
};

// Parses the elements at body + offset over `length` bytes; 1 when the list
// is valid to its end, 0 otherwise.
int parse_mgmt_elements(dissect_context *ctx, mgmt_elements *found, const uint8_t *body, unsigned offset,
                        unsigned length);
