// The link-printer table: libpcap data-link type to the printer that starts
// the dissection of its packets.  Rows keep the order of the data-link
// types; types whose printer is not written yet are absent (commented), so
// they stop with the "not supported" message.
#include "dissect/dissect.h"

#include "printers/printers.h"

static constexpr link_printer link_printers[] = {
    {DLT_NULL, print_null_link},
    {DLT_EN10MB, print_ethernet_link},
    // {DLT_IEEE802, print_token_ring_link},
    // {DLT_ARCNET, print_arcnet_link},
    // {DLT_SLIP, print_slip_link},
    // {DLT_PPP, print_ppp_link},
    // {DLT_FDDI, print_fddi_link},
    // {DLT_ATM_RFC1483, print_atm_rfc1483_link},
    {DLT_RAW, print_raw_ip_link},
    // {DLT_SLIP_BSDOS, print_slip_bsdos_link},
    // {DLT_PPP_BSDOS, print_ppp_bsdos_link},
    // {DLT_ATM_CLIP, print_atm_clip_link},
    // {DLT_PPP_SERIAL, print_ppp_serial_link},
    // {DLT_PPP_ETHER, print_pppoe_link},
    {DLT_SYMANTEC_FIREWALL, print_symantec_link},
    // {DLT_C_HDLC, print_chdlc_link},
    // {DLT_IEEE802_11, print_ieee802_11_link},
    // {DLT_FRELAY, print_frame_relay_link},
    {DLT_LOOP, print_null_link},
    {DLT_LINUX_SLL, print_linux_cooked_link},
    {DLT_APPLE_IP_OVER_IEEE1394, print_ieee1394_link},
    {DLT_IPV4, print_raw_ip_link},
    {DLT_IPV6, print_raw_ip_link},
    {DLT_NETANALYZER, print_netanalyzer_link},
    {DLT_NETANALYZER_TRANSPARENT, print_netanalyzer_transparent_link},
};

const link_printer *link_printer_rows(size_t *count)
{
    *count = sizeof link_printers / sizeof link_printers[0];
    return link_printers;
}

link_printer_fn lookup_link_printer(int type)
{
    for (const link_printer &row : link_printers)
        if (row.type == type)
            return row.printer;
    if (type == 149) {
        for (const link_printer &row : link_printers)
            if (row.type == DLT_PKTAP)
                return row.printer;
    }
    return nullptr;
}

void select_link_printer(print_binding *binding, int type)
{
    binding->printer = lookup_link_printer(type);
    if (binding->printer != nullptr)
        return;
    const char *name = pcap_datalink_val_to_name(type);
    if (name != nullptr) {
        binding->ctx->link_type_name = name;
        report_error("packet printing is not supported for link type %s: use -w", name);
    }
    report_error("packet printing is not supported for link type %d: use -w", type);
}
