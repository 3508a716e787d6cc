// Placeholder definitions; replaced by the real tables.
#include "names/names.h"

// Defines name tables that hold just a terminator, so a lookup gives the caller's fallback, such
// as Unknown AFI.
const value_name_table ethertype_names[] = {{0, nullptr}};
const value_name_table ip_protocol_names[] = {{0, nullptr}};
const value_name_table address_family_names[] = {{0, nullptr}};
const value_name_table nlpid_names[] = {{0, nullptr}};
const value_name_table oui_names[] = {{0, nullptr}};
const value_name_table ipx_sap_names[] = {{0, nullptr}};
