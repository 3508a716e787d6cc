// The link-printer table: libpcap data-link type to the printer that starts
// the dissection of its packets.
#include "dissect/dissect.h"

#include "printers/printers.h"

static constexpr link_printer link_printers[] = {
    {DLT_EN10MB, print_ethernet_link},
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

