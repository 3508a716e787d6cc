// The link-printer table: libpcap data-link type to the printer that starts
// the dissection of its packets.  Rows keep the order of the data-link
// types; types whose printer is not written yet are absent (commented), so
// they stop with the "not supported" message.
#include "dissect/dissect.h"
#include "printers/link/atm.h"
#include "printers/link/chdlc.h"
#include "printers/link/frame_relay.h"
#include "printers/link/ieee80211.h"
#include "printers/link/ppp.h"
#include "printers/link/slip.h"

#include "printers/other/arcnet.h"
#include "printers/other/atm_clip.h"
#include "printers/other/bluetooth.h"
#include "printers/other/enc.h"
#include "printers/other/fddi.h"
#include "printers/other/ieee802154.h"
#include "printers/other/ipfc.h"
#include "printers/other/ipnet.h"
#include "printers/other/juniper.h"
#include "printers/other/ltalk.h"
#include "printers/other/nflog.h"
#include "printers/other/pktap.h"
#include "printers/other/ppi.h"
#include "printers/other/pppoe.h"
#include "printers/other/token_ring.h"
#include "printers/other/usb.h"
#include "printers/printers.h"

// Maps a capture's data-link type to the function that begins printing its packets, and binds that
// function to a dissection. The constant table is the single source: link_printer_rows exposes it
// whole, and lookup_link_printer scans it for one type. select_link_printer stores the lookup's
// result and the type in the caller's binding, then reports an error if no printer was found.
// Several types can share one printer, as DLT_RAW, DLT_IPV4 and DLT_IPV6 do, so the printer alone
// does not identify the type.
static constexpr link_printer link_printers[] = {
    {DLT_NULL, print_null_link},
    {DLT_EN10MB, print_ethernet_link},
    {DLT_IEEE802, print_token_ring_link},
    {DLT_ARCNET, print_arcnet_link},
    {DLT_SLIP, print_slip_link},
    {DLT_PPP, print_ppp_link},
    {DLT_FDDI, print_fddi_link},
    {DLT_ATM_RFC1483, print_atm_rfc1483_link},
    {DLT_RAW, print_raw_ip_link},
    {DLT_SLIP_BSDOS, print_slip_bsdos_link},
    {DLT_PPP_BSDOS, print_ppp_bsdos_link},
    {DLT_ATM_CLIP, print_atm_clip_link},
    {DLT_PPP_SERIAL, print_ppp_serial_link},
    {DLT_PPP_ETHER, print_pppoe_link},
    {DLT_SYMANTEC_FIREWALL, print_symantec_link},
    {DLT_C_HDLC, print_chdlc_link},
    {DLT_IEEE802_11, print_ieee80211_link},
    {DLT_FRELAY, print_frame_relay_link},
    {DLT_LOOP, print_null_link},
    {DLT_ENC, print_enc_link},
    {DLT_LINUX_SLL, print_linux_cooked_link},
    {DLT_LTALK, print_ltalk_link},
    {DLT_PRISM_HEADER, print_prism_link},
    {DLT_IP_OVER_FC, print_ipfc_link},
    {DLT_SUNATM, print_sunatm_link},
    {DLT_IEEE802_11_RADIO, print_radiotap_link},
    {DLT_ARCNET_LINUX, print_arcnet_linux_link},
    {DLT_JUNIPER_MLPPP, print_juniper_mlppp_link},
    {DLT_JUNIPER_MLFR, print_juniper_mlfr_link},
    {DLT_JUNIPER_ES, print_juniper_es_link},
    {DLT_JUNIPER_GGSN, print_juniper_ggsn_link},
    {DLT_JUNIPER_MFR, print_juniper_mfr_link},
    {DLT_JUNIPER_ATM2, print_juniper_atm2_link},
    {DLT_JUNIPER_SERVICES, print_juniper_services_link},
    {DLT_JUNIPER_ATM1, print_juniper_atm1_link},
    {DLT_APPLE_IP_OVER_IEEE1394, print_ieee1394_link},
    {DLT_IEEE802_11_RADIO_AVS, print_avs_link},
    {DLT_JUNIPER_MONITOR, print_juniper_monitor_link},
    {DLT_JUNIPER_PPPOE, print_juniper_pppoe_link},
    {DLT_JUNIPER_PPPOE_ATM, print_juniper_pppoe_atm_link},
    {DLT_JUNIPER_ETHER, print_juniper_ether_link},
    {DLT_JUNIPER_PPP, print_juniper_ppp_link},
    {DLT_JUNIPER_FRELAY, print_juniper_frelay_link},
    {DLT_JUNIPER_CHDLC, print_juniper_chdlc_link},
    {DLT_MFR, print_mfr_link},
    {DLT_USB_LINUX, print_usb_linux_link},
    {DLT_PPI, print_ppi_link},
    {DLT_IEEE802_15_4, print_ieee802_15_4_link},
    {DLT_BLUETOOTH_HCI_H4_WITH_PHDR, print_bluetooth_hci_h4_link},
    {DLT_USB_LINUX_MMAPPED, print_usb_linux_mmapped_link},
    {DLT_IPNET, print_ipnet_link},
    {DLT_IPV4, print_raw_ip_link},
    {DLT_IPV6, print_raw_ip_link},
    {DLT_IEEE802_15_4_NOFCS, print_ieee802_15_4_link},
    {DLT_NFLOG, print_nflog_link},
    {DLT_NETANALYZER, print_netanalyzer_link},
    {DLT_NETANALYZER_TRANSPARENT, print_netanalyzer_transparent_link},
    {DLT_PKTAP, print_pktap_link},
};

// Writes the row count through count, which must not be null. The table has no terminating row, so
// callers must stop at that count.
const link_printer *link_printer_rows(size_t *count)
{
    *count = sizeof link_printers / sizeof link_printers[0];
    return link_printers;
}

// Returns the printer of the first row whose type matches, or null when there is none; it reports
// nothing itself, so a caller can probe for support.
link_printer_fn lookup_link_printer(int type)
{
    for (const link_printer &row : link_printers)
        if (row.type == type)
            return row.printer;
    // Reached only when no row holds the type itself, so a row whose own value is 149 would win
    // over this alias.
    if (type == 149) {
        // The printer is taken from the DLT_PKTAP row, so a change to that row also applies to
        // type 149.
        for (const link_printer &row : link_printers)
            if (row.type == DLT_PKTAP)
                return row.printer;
    }
    return nullptr;
}

// Both binding fields are written before the check, so on failure the binding already holds a null
// printer and the rejected type.
void select_link_printer(print_binding *binding, int type)
{
    binding->printer = lookup_link_printer(type);
    binding->link_type = type;
    if (binding->printer != nullptr)
        return;
    // libpcap returns null for a type number it does not know, hence the two forms of the message.
    const char *name = pcap_datalink_val_to_name(type);
    if (name != nullptr) {
        // The context receives the name only on this failure path; a successful selection leaves
        // link_type_name untouched.
        binding->ctx->link_type_name = name;
        // No return follows, so the numeric message below is kept apart only by report_error not
        // coming back.
        report_error("packet printing is not supported for link type %s: use -w", name);
    }
    report_error("packet printing is not supported for link type %d: use -w", type);
}
