// SNMP (RFC 1157 version 1, RFC 1901 and RFC 3416 version 2c, RFC 3412 and
// RFC 3414 version 3 with the user-based security model) and the subset of
// ASN.1 BER (X.690) its messages use.
//
// A BER element: identifier octet (class in bits 7-6, constructed in bit 5,
// tag number in bits 4-0; 31 means the number follows in base-128 octets,
// bit 7 set on all but the last), length octet (bit 7 clear: the length;
// set: the count of big-endian length octets that follow), content.
//
// Version 1 and 2c message: SEQUENCE { version INTEGER, community OCTET
// STRING, PDU }.  A request or response PDU (context class, tags 0-3 and
// 5-8) holds request-id, error-status (non-repeaters for GetBulk),
// error-index (max-repetitions for GetBulk) and the variable bindings, a
// SEQUENCE of SEQUENCE { name OBJECT IDENTIFIER, value }.  The version 1
// Trap PDU (tag 4) holds enterprise, agent-addr, generic-trap,
// specific-trap, time-stamp and the bindings.
//
// Version 3 message: SEQUENCE { version, header SEQUENCE { msgID,
// msgMaxSize, msgFlags, msgSecurityModel }, msgSecurityParameters OCTET
// STRING (for USM holding SEQUENCE { engine id, boots, time, user name,
// authentication and privacy parameters }), scoped PDU SEQUENCE {
// contextEngineID, contextName, PDU } }.
#include "printers/application/snmp.h"

#include "dissect/compose.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

const char tstr[] = "[|snmp]";

// ber_parse and ber_print results below zero: an error text was printed (the
// enclosing structure ends), or the capture ran out (the message ends).
constexpr int ber_error = -1;
constexpr int ber_truncated = -2;

// ---------------------------------------------------------------------------
// BER elements.

enum ber_kind : uint8_t {
    ber_none,
    ber_null,
    ber_octets,        // content not decoded
    ber_oid,
    ber_integer,
    ber_unsigned,
    ber_string,
    ber_sequence,
    ber_inet_address,
    ber_pdu,
    ber_unsigned64,
    ber_no_such_object,
    ber_no_such_instance,
    ber_end_of_mib_view,
    ber_any = 255,     // not decoded
};

enum ber_class : uint8_t { class_universal, class_application, class_context, class_private };

struct ber_element {
    uint32_t length;       // content length
    const uint8_t *raw;    // content (strings, identifiers, addresses, sequences, PDUs, octets)
    int32_t integer;
    uint32_t number;       // Counter, Gauge, TimeTicks
    uint32_t high, low;    // Counter64
    uint16_t tag;
    uint8_t form;          // 0 primitive, 1 constructed
    uint8_t cls;           // ber_class
    ber_kind kind;
};

constexpr const char *universal_tag_names[] = {
    "U-0", "Boolean", "Integer", "Bitstring", "String", "Null", "ObjID", "ObjectDes", "U-8",
    "U-9", "U-10", "U-11", "U-12", "U-13", "U-14", "U-15", "Sequence", "Set",
};
constexpr const char *application_tag_names[] = {
    "IpAddress", "Counter", "Gauge", "TimeTicks", "Opaque", "C-5", "Counter64",
};
constexpr const char *context_tag_names[] = {
    "GetRequest", "GetNextRequest", "GetResponse", "SetRequest", "Trap", "GetBulk", "Inform",
    "V2Trap", "Report",
};
constexpr const char *private_tag_names[] = {"P-0"};
constexpr const char *exception_names[] = {"noSuchObject", "noSuchInstance", "endOfMibView"};

struct ber_class_row {
    const char *name;
    const char *const *tags;
    unsigned count;
};

// Every class is named "x" in the diagnostics.  The fifth row, the
// exceptions, is only ever used for printing.
constexpr ber_class_row ber_class_table[] = {
    {"x", universal_tag_names, sizeof universal_tag_names / sizeof universal_tag_names[0]},
    {"x", application_tag_names, sizeof application_tag_names / sizeof application_tag_names[0]},
    {"x", context_tag_names, sizeof context_tag_names / sizeof context_tag_names[0]},
    {"x", private_tag_names, sizeof private_tag_names / sizeof private_tag_names[0]},
    {"x", exception_names, sizeof exception_names / sizeof exception_names[0]},
};

constexpr const char *ber_form_names[] = {"Primitive", "Constructed"};

// Universal and application tag numbers.
constexpr unsigned tag_integer = 2, tag_string = 4, tag_null = 5, tag_oid = 6, tag_sequence = 16;
constexpr unsigned tag_ip_address = 0, tag_counter = 1, tag_gauge = 2, tag_timeticks = 3, tag_counter64 = 6;

// ---------------------------------------------------------------------------
// SNMP values.

enum snmp_pdu_number : int {
    pdu_get_request, pdu_get_next_request, pdu_get_response, pdu_set_request, pdu_trap,
    pdu_get_bulk, pdu_inform, pdu_v2_trap, pdu_report,
};

constexpr const char *snmp_version_names[] = {"SNMPv1", "SNMPv2c", "SNMPv2u", "SNMPv3"};
constexpr int snmp_version_1 = 0, snmp_version_2c = 1, snmp_version_3 = 3;

constexpr const char *snmp_error_status_names[] = {
    "noError", "tooBig", "noSuchName", "badValue", "readOnly", "genErr", "noAccess",
    "wrongType", "wrongLength", "wrongEncoding", "wrongValue", "noCreation", "inconsistentValue",
    "resourceUnavailable", "commitFailed", "undoFailed", "authorizationError", "notWritable",
    "inconsistentName",
};

constexpr const char *snmp_generic_trap_names[] = {
    "coldStart", "warmStart", "linkDown", "linkUp", "authenticationFailure", "egpNeighborLoss",
    "enterpriseSpecific",
};
constexpr int generic_trap_enterprise_specific = 6;

// The read community that is not worth printing.
constexpr char default_community[] = "quokka";

// msgFlags values allowed by RFC 3412: no privacy without authentication.
constexpr uint8_t msg_flag_auth = 0x01, msg_flag_priv = 0x02, msg_flag_reportable = 0x04;
constexpr uint8_t usm_security_model = 3;

// ---------------------------------------------------------------------------
// The compiled-in MIB: every list holds one node's children, siblings in
// order.

struct mib_node {
    const char *name;
    uint8_t number;
    const mib_node *children = nullptr;
    uint16_t child_count = 0;
};

constexpr mib_node mib_system[] = {
    {"sysDescr", 1}, {"sysObjectID", 2}, {"sysUpTime", 3}, {"sysContact", 4}, {"sysName", 5},
    {"sysLocation", 6}, {"sysServices", 7},
};
constexpr mib_node mib_ifEntry[] = {
    {"ifIndex", 1}, {"ifDescr", 2}, {"ifType", 3}, {"ifMtu", 4}, {"ifSpeed", 5}, {"ifPhysAddress", 6},
    {"ifAdminStatus", 7}, {"ifOperStatus", 8}, {"ifLastChange", 9}, {"ifInOctets", 10}, {"ifInUcastPkts", 11},
    {"ifInNUcastPkts", 12}, {"ifInDiscards", 13}, {"ifInErrors", 14}, {"ifInUnknownProtos", 15},
    {"ifOutOctets", 16}, {"ifOutUcastPkts", 17}, {"ifOutNUcastPkts", 18}, {"ifOutDiscards", 19},
    {"ifOutErrors", 20}, {"ifOutQLen", 21}, {"ifSpecific", 22},
};
constexpr mib_node mib_ifTable[] = {
    {"ifEntry", 1, mib_ifEntry, 22},
};
constexpr mib_node mib_interfaces[] = {
    {"ifNumber", 1}, {"ifTable", 2, mib_ifTable, 1},
};
constexpr mib_node mib_atEntry[] = {
    {"atIfIndex", 1}, {"atPhysAddress", 2}, {"atNetAddress", 3},
};
constexpr mib_node mib_atTable[] = {
    {"atEntry", 1, mib_atEntry, 3},
};
constexpr mib_node mib_at[] = {
    {"atTable", 1, mib_atTable, 1},
};
constexpr mib_node mib_ipAddrEntry[] = {
    {"ipAdEntAddr", 1}, {"ipAdEntIfIndex", 2}, {"ipAdEntNetMask", 3}, {"ipAdEntBcastAddr", 4},
    {"ipAdEntReasmMaxSize", 5},
};
constexpr mib_node mib_ipAddrTable[] = {
    {"ipAddrEntry", 1, mib_ipAddrEntry, 5},
};
constexpr mib_node mib_ipRouteEntry[] = {
    {"ipRouteDest", 1}, {"ipRouteIfIndex", 2}, {"ipRouteMetric1", 3}, {"ipRouteMetric2", 4},
    {"ipRouteMetric3", 5}, {"ipRouteMetric4", 6}, {"ipRouteNextHop", 7}, {"ipRouteType", 8},
    {"ipRouteProto", 9}, {"ipRouteAge", 10}, {"ipRouteMask", 11},
};
constexpr mib_node mib_ipRoutingTable[] = {
    {"ipRouteEntry", 1, mib_ipRouteEntry, 11},
};
constexpr mib_node mib_ipNetToMediaEntry[] = {
    {"ipNetToMediaIfIndex", 1}, {"ipNetToMediaPhysAddress", 2}, {"ipNetToMediaNetAddress", 3},
    {"ipNetToMediaType", 4},
};
constexpr mib_node mib_ipNetToMediaTable[] = {
    {"ipNetToMediaEntry", 1, mib_ipNetToMediaEntry, 4},
};
constexpr mib_node mib_ip[] = {
    {"ipForwarding", 1}, {"ipDefaultTTL", 2}, {"ipInReceives", 3}, {"ipInHdrErrors", 4},
    {"ipInAddrErrors", 5}, {"ipForwDatagrams", 6}, {"ipInUnknownProtos", 7}, {"ipInDiscards", 8},
    {"ipInDelivers", 9}, {"ipOutRequests", 10}, {"ipOutDiscards", 11}, {"ipOutNoRoutes", 12},
    {"ipReasmTimeout", 13}, {"ipReasmReqds", 14}, {"ipReasmOKs", 15}, {"ipReasmFails", 16}, {"ipFragOKs", 17},
    {"ipFragFails", 18}, {"ipFragCreates", 19}, {"ipAddrTable", 20, mib_ipAddrTable, 1},
    {"ipRoutingTable", 21, mib_ipRoutingTable, 1}, {"ipNetToMediaTable", 22, mib_ipNetToMediaTable, 1},
};
constexpr mib_node mib_icmp[] = {
    {"icmpInMsgs", 1}, {"icmpInErrors", 2}, {"icmpInDestUnreachs", 3}, {"icmpInTimeExcds", 4},
    {"icmpInParmProbs", 5}, {"icmpInSrcQuenchs", 6}, {"icmpInRedirects", 7}, {"icmpInEchos", 8},
    {"icmpInEchoReps", 9}, {"icmpInTimestamps", 10}, {"icmpInTimestampReps", 11}, {"icmpInAddrMasks", 12},
    {"icmpInAddrMaskReps", 13}, {"icmpOutMsgs", 14}, {"icmpOutErrors", 15}, {"icmpOutDestUnreachs", 16},
    {"icmpOutTimeExcds", 17}, {"icmpOutParmProbs", 18}, {"icmpOutSrcQuenchs", 19}, {"icmpOutRedirects", 20},
    {"icmpOutEchos", 21}, {"icmpOutEchoReps", 22}, {"icmpOutTimestamps", 23}, {"icmpOutTimestampReps", 24},
    {"icmpOutAddrMasks", 25}, {"icmpOutAddrMaskReps", 26},
};
constexpr mib_node mib_tcpConnEntry[] = {
    {"tcpConnState", 1}, {"tcpConnLocalAddress", 2}, {"tcpConnLocalPort", 3}, {"tcpConnRemAddress", 4},
    {"tcpConnRemPort", 5},
};
constexpr mib_node mib_tcpConnTable[] = {
    {"tcpConnEntry", 1, mib_tcpConnEntry, 5},
};
constexpr mib_node mib_tcp[] = {
    {"tcpRtoAlgorithm", 1}, {"tcpRtoMin", 2}, {"tcpRtoMax", 3}, {"tcpMaxConn", 4}, {"tcpActiveOpens", 5},
    {"tcpPassiveOpens", 6}, {"tcpAttemptFails", 7}, {"tcpEstabResets", 8}, {"tcpCurrEstab", 9},
    {"tcpInSegs", 10}, {"tcpOutSegs", 11}, {"tcpRetransSegs", 12}, {"tcpConnTable", 13, mib_tcpConnTable, 1},
    {"tcpInErrs", 14}, {"tcpOutRsts", 15},
};
constexpr mib_node mib_udpEntry[] = {
    {"udpLocalAddress", 1}, {"udpLocalPort", 2},
};
constexpr mib_node mib_udpTable[] = {
    {"udpEntry", 1, mib_udpEntry, 2},
};
constexpr mib_node mib_udp[] = {
    {"udpInDatagrams", 1}, {"udpNoPorts", 2}, {"udpInErrors", 3}, {"udpOutDatagrams", 4},
    {"udpTable", 5, mib_udpTable, 1},
};
constexpr mib_node mib_egpNeighEntry[] = {
    {"egpNeighState", 1}, {"egpNeighAddr", 2}, {"egpNeighAs", 3}, {"egpNeighInMsgs", 4},
    {"egpNeighInErrs", 5}, {"egpNeighOutMsgs", 6}, {"egpNeighOutErrs", 7}, {"egpNeighInErrMsgs", 8},
    {"egpNeighOutErrMsgs", 9}, {"egpNeighStateUps", 10}, {"egpNeighStateDowns", 11},
    {"egpNeighIntervalHello", 12}, {"egpNeighIntervalPoll", 13}, {"egpNeighMode", 14},
    {"egpNeighEventTrigger", 15},
};
constexpr mib_node mib_egpNeighTable[] = {
    {"egpNeighEntry", 1, mib_egpNeighEntry, 15},
};
constexpr mib_node mib_egp[] = {
    {"egpInMsgs", 1}, {"egpInErrors", 2}, {"egpOutMsgs", 3}, {"egpOutErrors", 4},
    {"egpNeighTable", 5, mib_egpNeighTable, 1}, {"egpAs", 6},
};
constexpr mib_node mib_snmp[] = {
    {"snmpInPkts", 1}, {"snmpOutPkts", 2}, {"snmpInBadVersions", 3}, {"snmpInBadCommunityNames", 4},
    {"snmpInBadCommunityUses", 5}, {"snmpInASNParseErrs", 6}, {"snmpInBadTypes", 7}, {"snmpInTooBigs", 8},
    {"snmpInNoSuchNames", 9}, {"snmpInBadValues", 10}, {"snmpInReadOnlys", 11}, {"snmpInGenErrs", 12},
    {"snmpInTotalReqVars", 13}, {"snmpInTotalSetVars", 14}, {"snmpInGetRequests", 15}, {"snmpInGetNexts", 16},
    {"snmpInSetRequests", 17}, {"snmpInGetResponses", 18}, {"snmpInTraps", 19}, {"snmpOutTooBigs", 20},
    {"snmpOutNoSuchNames", 21}, {"snmpOutBadValues", 22}, {"snmpOutReadOnlys", 23}, {"snmpOutGenErrs", 24},
    {"snmpOutGetRequests", 25}, {"snmpOutGetNexts", 26}, {"snmpOutSetRequests", 27},
    {"snmpOutGetResponses", 28}, {"snmpOutTraps", 29}, {"snmpEnableAuthTraps", 30},
};
constexpr mib_node mib_mib[] = {
    {"system", 1, mib_system, 7}, {"interfaces", 2, mib_interfaces, 2}, {"at", 3, mib_at, 1},
    {"ip", 4, mib_ip, 22}, {"icmp", 5, mib_icmp, 26}, {"tcp", 6, mib_tcp, 15}, {"udp", 7, mib_udp, 5},
    {"egp", 8, mib_egp, 6}, {"transmission", 10}, {"snmp", 11, mib_snmp, 30},
};
constexpr mib_node mib_mgmt[] = {
    {"mib", 1, mib_mib, 10},
};
constexpr mib_node mib_enterprises[] = {
    {"proteon", 1}, {"ibm", 2}, {"cmu", 3}, {"unix", 4}, {"acc", 5}, {"twg", 6}, {"cayman", 7},
    {"nysernet", 8}, {"cisco", 9}, {"nsc", 10}, {"hp", 11}, {"epilogue", 12}, {"utennessee", 13}, {"bbn", 14},
    {"xylogics", 15}, {"unisys", 16}, {"canstar", 17}, {"wellfleet", 18}, {"trw", 19}, {"mit", 20},
    {"eon", 21}, {"spartacus", 22}, {"excelan", 23}, {"spider", 24}, {"nsfnet", 25}, {"sytek", 26},
    {"intergraph", 27}, {"interlan", 28}, {"vitalink", 29}, {"ulana", 30}, {"nswc", 31},
    {"santacruzoperation", 32}, {"xyplex", 33}, {"cray", 34}, {"bellnorthernresearch", 35}, {"dec", 36},
    {"touch", 37}, {"networkresearchcorp", 38}, {"baylor", 39}, {"nmfeccllnl", 40}, {"sri", 41}, {"sun", 42},
    {"3com", 43}, {"cmc", 44}, {"synoptics", 45}, {"cheyenne", 46}, {"prime", 47}, {"mcnc", 48},
    {"chipcom", 49}, {"opticaldatasystems", 50}, {"gated", 51}, {"cabletron", 52}, {"apollo", 53},
    {"desktalksystems", 54}, {"ssds", 55}, {"castlerock", 56}, {"mips", 57}, {"tgv", 58},
    {"silicongraphics", 59}, {"ubc", 60}, {"merit", 61}, {"fibercom", 62}, {"apple", 63}, {"gandalf", 64},
    {"dartmouth", 65}, {"davidsystems", 66}, {"reuter", 67}, {"cornell", 68}, {"tmac", 69}, {"locus", 70},
    {"nasa", 71}, {"retix", 72}, {"boeing", 73}, {"att", 74}, {"ungermannbass", 75}, {"digitalanalysis", 76},
    {"hplanman", 77}, {"netlabs", 78}, {"icl", 79}, {"auspex", 80}, {"lannet", 81}, {"ncd", 82},
    {"raycom", 83}, {"pirellifocom", 84}, {"datability", 85}, {"networkappltech", 86}, {"link", 87},
    {"nyu", 88}, {"rnd", 89}, {"intercon", 90}, {"learningtree", 91}, {"webstercomputer", 92},
    {"frontier", 93}, {"nokia", 94}, {"allenbradley", 95}, {"cern", 96}, {"sigma", 97}, {"emergingtech", 98},
    {"snmpresearch", 99}, {"ohiostate", 100}, {"ultra", 101}, {"ccur", 136},
};
constexpr mib_node mib_private[] = {
    {"enterprises", 1, mib_enterprises, 102},
};
constexpr mib_node mib_snmpEngine[] = {
    {"snmpEngineID", 1}, {"snmpEngineBoots", 2}, {"snmpEngineTime", 3}, {"snmpEngineMaxMessageSize", 4},
};
constexpr mib_node mib_snmpFrameworkMIBObjects[] = {
    {"snmpEngine", 1, mib_snmpEngine, 4},
};
constexpr mib_node mib_snmpFrameworkMIB[] = {
    {"snmpFrameworkAdmin", 1}, {"snmpFrameworkMIBObjects", 2, mib_snmpFrameworkMIBObjects, 1},
    {"snmpFrameworkMIBConformance", 3},
};
constexpr mib_node mib_snmpMPDStats[] = {
    {"snmpUnknownSecurityModels", 1}, {"snmpInvalidMsgs", 2}, {"snmpUnknownPDUHandlers", 3},
};
constexpr mib_node mib_snmpMPDMIBObjects[] = {
    {"snmpMPDStats", 1, mib_snmpMPDStats, 3},
};
constexpr mib_node mib_snmpMPDMIBConformance[] = {
    {"snmpMPDMIBCompliances", 1}, {"snmpMPDMIBGroups", 2},
};
constexpr mib_node mib_snmpMPDMIB[] = {
    {"snmpMPDAdmin", 1}, {"snmpMPDMIBObjects", 2, mib_snmpMPDMIBObjects, 1},
    {"snmpMPDMIBConformance", 3, mib_snmpMPDMIBConformance, 2},
};
constexpr mib_node mib_usmStats[] = {
    {"usmStatsUnsupportedSecLevels", 1}, {"usmStatsNotInTimeWindows", 2}, {"usmStatsUnknownUserNames", 3},
    {"usmStatsUnknownEngineIDs", 4}, {"usmStatsWrongDigests", 5}, {"usmStatsDecryptionErrors", 6},
};
constexpr mib_node mib_usmUserEntry[] = {
    {"usmUserEngineID", 1}, {"usmUserName", 2}, {"usmUserSecurityName", 3}, {"usmUserCloneFrom", 4},
    {"usmUserAuthProtocol", 5}, {"usmUserAuthKeyChange", 6}, {"usmUserOwnAuthKeyChange", 7},
    {"usmUserPrivProtocol", 8}, {"usmUserPrivKeyChange", 9}, {"usmUserOwnPrivKeyChange", 10},
    {"usmUserPublic", 11}, {"usmUserStorageType", 12}, {"usmUserStatus", 13},
};
constexpr mib_node mib_usmUserTable[] = {
    {"usmUserEntry", 1, mib_usmUserEntry, 13},
};
constexpr mib_node mib_usmUser[] = {
    {"usmUserSpinLock", 1}, {"usmUserTable", 2, mib_usmUserTable, 1},
};
constexpr mib_node mib_usmMIBObjects[] = {
    {"usmStats", 1, mib_usmStats, 6}, {"usmUser", 2, mib_usmUser, 2},
};
constexpr mib_node mib_usmMIBConformance[] = {
    {"usmMIBCompliances", 1}, {"usmMIBGroups", 2},
};
constexpr mib_node mib_snmpUsmMIB[] = {
    {"usmMIBObjects", 1, mib_usmMIBObjects, 2}, {"usmMIBConformance", 2, mib_usmMIBConformance, 2},
};
constexpr mib_node mib_snmpModules[] = {
    {"snmpFrameworkMIB", 10, mib_snmpFrameworkMIB, 3}, {"snmpMPDMIB", 11, mib_snmpMPDMIB, 3},
    {"snmpUsmMIB", 15, mib_snmpUsmMIB, 2},
};
constexpr mib_node mib_snmpV2[] = {
    {"snmpModules", 3, mib_snmpModules, 3},
};
constexpr mib_node mib_internet[] = {
    {"directory", 1}, {"mgmt", 2, mib_mgmt, 1}, {"experimental", 3}, {"private", 4, mib_private, 1},
    {"security", 5}, {"snmpV2", 6, mib_snmpV2, 1},
};
constexpr mib_node mib_dod[] = {
    {"internet", 1, mib_internet, 6},
};
constexpr mib_node mib_org[] = {
    {"dod", 6, mib_dod, 1},
};
constexpr mib_node mib_iso[] = {
    {"org", 3, mib_org, 1},
};
constexpr mib_node mib_root[] = {
    {"iso", 1, mib_iso, 1},
};

// The walk position while an identifier is printed: a list of siblings.
struct mib_list {
    const mib_node *nodes;
    unsigned count;
};

constexpr mib_list mib_none = {nullptr, 0};

// Encoded prefixes printed as a short text, in the order they are tried;
// the walk goes on among the children of the prefix's last node.
struct oid_abbreviation {
    uint8_t prefix[5];
    unsigned prefix_length;
    const char *text;
    mib_list children;
};

constexpr oid_abbreviation oid_abbreviations[] = {
    {{0x2b, 0x06, 0x01, 0x02, 0x01}, 5, "", {mib_mib, sizeof mib_mib / sizeof mib_mib[0]}},
    {{0x2b, 0x06, 0x01, 0x04, 0x01}, 5, "E:", {mib_enterprises, sizeof mib_enterprises / sizeof mib_enterprises[0]}},
    {{0x2b, 0x06, 0x01, 0x03}, 4, "X:", mib_none},
    {{0x2b, 0x06, 0x01, 0x06, 0x03}, 5, "S:", {mib_snmpModules, sizeof mib_snmpModules / sizeof mib_snmpModules[0]}},
};

// ---------------------------------------------------------------------------
// BER reader.

int truncated(dissect_context *ctx)
{
    PRINT("%s", tstr);
    return ber_truncated;
}

// Reads the element at p, which may span len bytes.  Returns the size of
// the whole element (identifier, length and content octets), or a negative
// result after printing an error or the truncation text.
int ber_parse(dissect_context *ctx, const uint8_t *p, unsigned len, ber_element *elem)
{
    *elem = ber_element{};
    elem->kind = ber_any;
    elem->length = 0;
    if (len == 0) {
        PRINT("[nothing to parse]");
        return ber_error;
    }
    if (!bytes_available(ctx, p, 1))
        return truncated(ctx);
    uint8_t id = get_u8(p);
    unsigned form = (id >> 5) & 1;
    unsigned cls = id >> 6;
    unsigned tag = id & 0x1f;
    ++p;
    --len;
    unsigned header = 1;

    // High tag numbers: only the low 8 bits of the number are kept.
    if (tag == 0x1f) {
        uint8_t number = 0;
        for (;;) {
            if (len < 1) {
                PRINT("[Xtagfield?]");
                return ber_error;
            }
            if (!bytes_available(ctx, p, 1))
                return truncated(ctx);
            uint8_t octet = get_u8(p);
            ++p;
            --len;
            ++header;
            number = uint8_t(number << 7 | (octet & 0x7f));
            if (!(octet & 0x80))
                break;
        }
        tag = number;
    }

    if (len < 1) {
        PRINT("[no asnlen]");
        return ber_error;
    }
    if (!bytes_available(ctx, p, 1))
        return truncated(ctx);
    uint8_t first = get_u8(p);
    ++p;
    --len;
    ++header;
    uint32_t length = first;
    if (first & 0x80) {
        unsigned octets = first & 0x7f;
        if (len < octets) {
            PRINT("[asnlen? %d<%d]", int(len), int(octets));
            return ber_error;
        }
        if (!bytes_available(ctx, p, octets))
            return truncated(ctx);
        length = 0;
        for (unsigned i = 0; i < octets; ++i)
            length = length << 8 | get_u8(p + i);
        p += octets;
        len -= octets;
        header += octets;
    }
    if (len < length) {
        PRINT("[len%d<asnlen%u]", int(len), length);
        return ber_error;
    }
    if (tag >= ber_class_table[cls].count) {
        PRINT("[id?%c/%s/%d]", ber_form_names[form][0], ber_class_table[cls].name, int(tag));
        return ber_error;
    }
    elem->length = length;
    elem->raw = p;
    elem->tag = uint16_t(tag);
    elem->form = uint8_t(form);
    elem->cls = uint8_t(cls);
    const char *tag_name = ber_class_table[cls].tags[tag];

    if (form == 0) {
        switch (cls) {
        case class_universal:
            if (tag == tag_integer) {
                if (!bytes_available(ctx, p, length))
                    return truncated(ctx);
                uint32_t value = 0;
                if (length > 0 && (get_u8(p) & 0x80))
                    value = ~0u;
                for (uint32_t i = 0; i < length; ++i)
                    value = value << 8 | get_u8(p + i);
                elem->integer = int32_t(value);
                elem->kind = ber_integer;
            } else if (tag == tag_string) {
                elem->kind = ber_string;
            } else if (tag == tag_null) {
                elem->kind = ber_null;
            } else if (tag == tag_oid) {
                elem->kind = ber_oid;
            } else {
                elem->kind = ber_octets;
                PRINT("[P/U/%s]", tag_name);
            }
            break;
        case class_application:
            if (tag == tag_ip_address) {
                elem->kind = ber_inet_address;
            } else if (tag == tag_counter || tag == tag_gauge || tag == tag_timeticks) {
                if (!bytes_available(ctx, p, length))
                    return truncated(ctx);
                uint32_t value = 0;
                for (uint32_t i = 0; i < length; ++i)
                    value = value << 8 | get_u8(p + i);
                elem->number = value;
                elem->kind = ber_unsigned;
            } else if (tag == tag_counter64) {
                if (!bytes_available(ctx, p, length))
                    return truncated(ctx);
                uint32_t high = 0, low = 0;
                for (uint32_t i = 0; i < length; ++i) {
                    high = high << 8 | low >> 24;
                    low = low << 8 | get_u8(p + i);
                }
                elem->high = high;
                elem->low = low;
                elem->kind = ber_unsigned64;
            } else {
                elem->kind = ber_octets;
                PRINT("[P/A/%s]", tag_name);
            }
            break;
        case class_context:
            if (tag == 0)
                elem->kind = ber_no_such_object;
            else if (tag == 1)
                elem->kind = ber_no_such_instance;
            else if (tag == 2)
                elem->kind = ber_end_of_mib_view;
            break;
        default:
            PRINT("[P/%s/%s]", ber_class_table[cls].name, tag_name);
            if (!bytes_available(ctx, p, length))
                return truncated(ctx);
            elem->kind = ber_octets;
            break;
        }
    } else {
        switch (cls) {
        case class_universal:
            if (tag == tag_sequence) {
                elem->kind = ber_sequence;
            } else {
                elem->kind = ber_octets;
                PRINT("C/U/%s", tag_name);
            }
            break;
        case class_context:
            elem->kind = ber_pdu;
            break;
        default:
            elem->kind = ber_octets;
            PRINT("C/%s/%s", ber_class_table[cls].name, tag_name);
            break;
        }
    }
    return int(length + header);
}

// One component of an identifier: its name when the walk knows it.
// ".0" to ".127", the components of one octet, four bytes each (the
// unused ones are overwritten by what follows).
struct dotted_small {
    char text[4];
    uint8_t length;
};
constexpr auto make_dotted_small()
{
    struct table {
        dotted_small rows[128];
    } t{};
    for (unsigned v = 0; v < 128; ++v) {
        dotted_small &r = t.rows[v];
        r.text[0] = '.';
        if (v >= 100) {
            r.text[1] = char('0' + v / 100);
            r.text[2] = char('0' + v / 10 % 10);
            r.text[3] = char('0' + v % 10);
            r.length = 4;
        } else if (v >= 10) {
            r.text[1] = char('0' + v / 10);
            r.text[2] = char('0' + v % 10);
            r.length = 3;
        } else {
            r.text[1] = char('0' + v);
            r.length = 2;
        }
    }
    return t;
}
constexpr auto dotted_small_table = make_dotted_small();

[[gnu::always_inline]] inline void compose_oid_component(composer &c, mib_list *walk, uint32_t component, int first)
{
    if (!first && walk->count == 0 && component < 128) {
        const dotted_small &r = dotted_small_table.rows[component];
        compose_room(c, 4);
        memcpy(c.d, r.text, 4);
        c.d += r.length;
        return;
    }
    if (!first)
        compose_literal(c, ".");
    if (walk->count == 0) {
        compose_unsigned(c, component);
        return;
    }
    for (unsigned i = 0; i < walk->count; ++i) {
        const mib_node &node = walk->nodes[i];
        if (node.number == component) {
            compose_text(c, node.name);
            *walk = {node.children, node.child_count};
            return;
        }
    }
    *walk = mib_none;
    compose_unsigned(c, component);
}

// The identifier's text is composed and printed in one run.
// With -n and the identifier captured whole: every component numeric,
// each after a dot, the first octet's two (40 * first + second) included.
void print_numeric_oid(dissect_context *ctx, const uint8_t *p, uint32_t length)
{
    composer c(ctx);
    mib_list none = mib_none;
    uint32_t value = 0;
    bool first = true;
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t octet = get_u8(p + i);
        value = value << 7 | (octet & 0x7f);
        if (octet & 0x80)
            continue;
        if (first) {
            uint32_t top = value / 40;
            if (top > 2)
                top = 2;
            compose_oid_component(c, &none, top, 0);
            value -= 40 * top;
            first = false;
        }
        compose_oid_component(c, &none, value, 0);
        value = 0;
    }
}

int print_oid(dissect_context *ctx, const ber_element *elem)
{
    const uint8_t *p = elem->raw;
    uint32_t left = elem->length;
    if (ctx->numeric && bytes_available(ctx, p, left)) {
        print_numeric_oid(ctx, p, left);
        return 0;
    }
    // The walk starts nowhere, so with -n no name is ever found.
    mib_list walk = mib_none;
    int counter = -1;
    composer c(ctx);

    if (!ctx->numeric && left > 2) {
        for (const oid_abbreviation &a : oid_abbreviations) {
            if (left < a.prefix_length)
                continue;
            if (!bytes_available(ctx, p, a.prefix_length))
                return truncated(ctx);
            unsigned i = 0;
            while (i < a.prefix_length && get_u8(p + i) == a.prefix[i])
                ++i;
            if (i < a.prefix_length)
                continue;
            walk = a.children;
            p += a.prefix_length;
            left -= a.prefix_length;
            compose_text(c, a.text);
            counter = 1;
            break;
        }
    }

    uint32_t value = 0;
    const bool captured = bytes_available(ctx, p, left);
    for (; left > 0; ++p, --left) {
        if (!captured && !bytes_available(ctx, p, 1)) {
            compose_flush(c);
            return truncated(ctx);
        }
        uint8_t octet = get_u8(p);
        value = value << 7 | (octet & 0x7f);
        if (octet & 0x80)
            continue;
        // The first octet encodes two components, 40 * first + second.
        if (counter == -1) {
            if (!ctx->numeric)
                walk = {mib_root, sizeof mib_root / sizeof mib_root[0]};
            counter = 0;
            uint32_t top = value / 40;
            if (top > 2)
                top = 2;
            compose_oid_component(c, &walk, top, counter);
            value -= 40 * top;
        }
        compose_oid_component(c, &walk, value, counter);
        if (counter > 0)
            --counter;
        value = 0;
    }
    return 0;
}

// Bytes as two hex digits each, the first preceded by `first` and the
// others by an underscore, composed in one run.
void print_hex_octets(dissect_context *ctx, const uint8_t *p, uint32_t length, const char *first)
{
    static constexpr char hex[] = "0123456789abcdef";
    composer c(ctx);
    compose_text(c, first);
    for (uint32_t i = 0; i < length; ++i) {
        const uint8_t b = get_u8(p + i);
        compose_room(c, 3);
        if (i != 0)
            *c.d++ = '_';
        c.d[0] = hex[b >> 4];
        c.d[1] = hex[b & 0xf];
        c.d += 2;
    }
}

// Prints a value; returns 0, or ber_truncated after the truncation text.
int ber_print(dissect_context *ctx, const ber_element *elem)
{
    const uint8_t *p = elem->raw;
    uint32_t length = elem->length;
    switch (elem->kind) {
    case ber_octets:
        if (!bytes_available(ctx, p, length))
            return truncated(ctx);
        if (length != 0)
            print_hex_octets(ctx, p, length, "_");
        return 0;
    case ber_string: {
        if (!bytes_available(ctx, p, length))
            return truncated(ctx);
        bool printable = true;
        for (uint32_t i = 0; i < length && printable; ++i) {
            uint8_t c = get_u8(p + i);
            printable = c >= 0x20 && c <= 0x7e;
        }
        if (!printable) {
            print_hex_octets(ctx, p, length, "");
            return 0;
        }
        PRINT("\"");
        int cut = print_counted_string(ctx, get_span(p, length), length, ctx->snapend);
        PRINT("\"");
        return cut ? truncated(ctx) : 0;
    }
    case ber_oid:
        return print_oid(ctx, elem);
    case ber_integer:
        PRINT("%d", elem->integer);
        return 0;
    case ber_unsigned:
        PRINT("%u", elem->number);
        return 0;
    case ber_null:
        return 0;
    case ber_sequence:
        PRINT("Seq(%u)", length);
        return 0;
    case ber_pdu:
        PRINT("%s(%u)", context_tag_names[elem->tag], length);
        return 0;
    case ber_inet_address:
        if (length != 4)
            PRINT("[inetaddr len!=%d]", 4);
        if (!bytes_available(ctx, p, length))
            return truncated(ctx);
        for (uint32_t i = 0; i < length; ++i)
            PRINT(i == 0 ? "%u" : ".%u", get_u8(p + i));
        return 0;
    case ber_unsigned64:
        if (elem->high == 0)
            PRINT("%u", elem->low);
        else
            PRINT("%" PRIu64 ".000000", uint64_t(elem->high) << 32 | elem->low);
        return 0;
    case ber_no_such_object:
    case ber_no_such_instance:
    case ber_end_of_mib_view:
        PRINT("[%s]", exception_names[elem->tag]);
        return 0;
    case ber_any:
        PRINT("[BE_ANY!?]");
        return 0;
    default:
        PRINT("[be!?]");
        return 0;
    }
}

// Parses the element at p and checks its kind.  On a mismatch the text and
// the element are printed and ber_error returned.
int ber_expect(dissect_context *ctx, const uint8_t *p, unsigned len, ber_element *elem, ber_kind kind,
               const char *mismatch)
{
    int count = ber_parse(ctx, p, len, elem);
    if (count < 0)
        return count;
    if (elem->kind != kind) {
        PRINT("%s", mismatch);
        return ber_print(ctx, elem) < 0 ? ber_truncated : ber_error;
    }
    return count;
}

// The result of a structure printer: 0 when the printing goes on outside
// it (also after an error text), ber_truncated when the message ends.
int ended(int result)
{
    return result == ber_truncated ? ber_truncated : 0;
}

// A string's bytes as raw text, "%.*s" style; all of them must be captured.
int print_raw_text(dissect_context *ctx, const char *format, const ber_element *elem)
{
    if (!bytes_available(ctx, elem->raw, elem->length))
        return truncated(ctx);
    PRINT(format, int(elem->length), reinterpret_cast<const char *>(get_span(elem->raw, elem->length)));
    return 0;
}

// ---------------------------------------------------------------------------
// SNMP structures.

const char *error_status_text(int32_t status, char *buffer, size_t size)
{
    constexpr unsigned count = sizeof snmp_error_status_names / sizeof snmp_error_status_names[0];
    if (uint32_t(status) < count)
        return snmp_error_status_names[status];
    snprintf(buffer, size, "err=%u", uint32_t(status));
    return buffer;
}

bool no_error_fields(int pdu)
{
    return pdu == pdu_get_request || pdu == pdu_get_next_request || pdu == pdu_set_request ||
           pdu == pdu_inform || pdu == pdu_v2_trap || pdu == pdu_report;
}

bool no_values(int pdu)
{
    return pdu == pdu_get_request || pdu == pdu_get_next_request || pdu == pdu_get_bulk;
}

int print_snmp_varbinds(dissect_context *ctx, int pdu, const uint8_t *p, unsigned length)
{
    ber_element elem;
    int count = ber_expect(ctx, p, length, &elem, ber_sequence, "[!SEQ of varbind]");
    if (count < 0)
        return ended(count);
    if (unsigned(count) < length)
        PRINT("[%d extra after SEQ of varbind]", int(length - unsigned(count)));
    p = elem.raw;
    length = elem.length;

    while (length > 0) {
        PRINT(" ");
        ber_element binding;
        count = ber_expect(ctx, p, length, &binding, ber_sequence, "[!varbind]");
        if (count < 0)
            return ended(count);
        p += count;
        length -= unsigned(count);

        const uint8_t *vp = binding.raw;
        unsigned vlength = binding.length;
        int used = ber_expect(ctx, vp, vlength, &elem, ber_oid, "[objName!=OID]");
        if (used < 0)
            return ended(used);
        if (ber_print(ctx, &elem) < 0)
            return ber_truncated;
        vp += used;
        vlength -= unsigned(used);
        if (!no_values(pdu))
            PRINT("=");

        used = ber_parse(ctx, vp, vlength, &elem);
        if (used < 0)
            return ended(used);
        if (no_values(pdu)) {
            if (elem.kind != ber_null) {
                PRINT("[objVal!=NULL]");
                if (ber_print(ctx, &elem) < 0)
                    return ber_truncated;
            }
        } else if (elem.kind != ber_null) {
            if (ber_print(ctx, &elem) < 0)
                return ber_truncated;
        }
    }
    return 0;
}

int print_snmp_request_pdu(dissect_context *ctx, int pdu, const uint8_t *p, unsigned length)
{
    ber_element elem;
    int count = ber_expect(ctx, p, length, &elem, ber_integer, "[reqId!=INT]");
    if (count < 0)
        return ended(count);
    if (ctx->verbose)
        PRINT("R=%d ", elem.integer);
    p += count;
    length -= unsigned(count);

    count = ber_expect(ctx, p, length, &elem, ber_integer, "[errorStatus!=INT]");
    if (count < 0)
        return ended(count);
    char buffer[20];
    int32_t error = 0;
    if (no_error_fields(pdu) && elem.integer != 0) {
        PRINT("[errorStatus(%s)!=0]", error_status_text(elem.integer, buffer, sizeof buffer));
    } else if (pdu == pdu_get_bulk) {
        PRINT(" N=%d", elem.integer);
    } else if (elem.integer != 0) {
        PRINT(" %s", error_status_text(elem.integer, buffer, sizeof buffer));
        error = elem.integer;
    }
    p += count;
    length -= unsigned(count);

    count = ber_expect(ctx, p, length, &elem, ber_integer, "[errorIndex!=INT]");
    if (count < 0)
        return ended(count);
    if (no_error_fields(pdu) && elem.integer != 0)
        PRINT("[errorIndex(%d)!=0]", elem.integer);
    else if (pdu == pdu_get_bulk)
        PRINT(" M=%d", elem.integer);
    else if (elem.integer != 0)
        PRINT(error == 0 ? "[errorIndex(%d) w/o errorStatus]" : "@%d", elem.integer);
    else if (error != 0)
        PRINT("[errorIndex==0]");
    p += count;
    length -= unsigned(count);

    return print_snmp_varbinds(ctx, pdu, p, length);
}

int print_snmp_trap_pdu(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    PRINT(" ");
    ber_element elem;
    int count = ber_expect(ctx, p, length, &elem, ber_oid, "[enterprise!=OID]");
    if (count < 0)
        return ended(count);
    if (ber_print(ctx, &elem) < 0)
        return ber_truncated;
    PRINT(" ");
    p += count;
    length -= unsigned(count);

    count = ber_expect(ctx, p, length, &elem, ber_inet_address, "[agent-addr!=INETADDR]");
    if (count < 0)
        return ended(count);
    if (ber_print(ctx, &elem) < 0)
        return ber_truncated;
    p += count;
    length -= unsigned(count);

    count = ber_expect(ctx, p, length, &elem, ber_integer, "[generic-trap!=INT]");
    if (count < 0)
        return ended(count);
    int32_t generic = elem.integer;
    constexpr unsigned generic_count = sizeof snmp_generic_trap_names / sizeof snmp_generic_trap_names[0];
    if (uint32_t(generic) < generic_count)
        PRINT(" %s", snmp_generic_trap_names[generic]);
    else
        PRINT(" gt=%d", generic);
    p += count;
    length -= unsigned(count);

    count = ber_expect(ctx, p, length, &elem, ber_integer, "[specific-trap!=INT]");
    if (count < 0)
        return ended(count);
    if (generic == generic_trap_enterprise_specific)
        PRINT(" s=%d", elem.integer);
    else if (elem.integer != 0)
        PRINT("[specific-trap(%d)!=0]", elem.integer);
    PRINT(" ");
    p += count;
    length -= unsigned(count);

    count = ber_expect(ctx, p, length, &elem, ber_unsigned, "[time-stamp!=TIMETICKS]");
    if (count < 0)
        return ended(count);
    if (ber_print(ctx, &elem) < 0)
        return ber_truncated;
    p += count;
    length -= unsigned(count);

    return print_snmp_varbinds(ctx, pdu_trap, p, length);
}

int print_snmp_pdu(dissect_context *ctx, const uint8_t *p, unsigned length, int version)
{
    ber_element elem;
    int count = ber_parse(ctx, p, length, &elem);
    if (count < 0)
        return ended(count);
    if (elem.kind != ber_pdu) {
        PRINT("[no PDU]");
        return 0;
    }
    if (unsigned(count) < length)
        PRINT("[%d extra after PDU]", int(length - unsigned(count)));
    if (ctx->verbose)
        PRINT("{ ");
    if (ber_print(ctx, &elem) < 0)
        return ber_truncated;
    PRINT(" ");

    int pdu = elem.tag;
    if (version == snmp_version_1 && pdu >= pdu_get_bulk) {
        PRINT("[v2 PDU in v1 message]");
        return 0;
    }
    if (version == snmp_version_2c && pdu == pdu_trap) {
        PRINT("[v1 PDU in v2 message]");
        return 0;
    }
    int result = pdu == pdu_trap ? print_snmp_trap_pdu(ctx, elem.raw, elem.length)
                                 : print_snmp_request_pdu(ctx, pdu, elem.raw, elem.length);
    if (result < 0)
        return result;
    if (ctx->verbose)
        PRINT(" } ");
    return 0;
}

int print_snmp_community_message(dissect_context *ctx, const uint8_t *p, unsigned length, int version)
{
    ber_element elem;
    int count = ber_expect(ctx, p, length, &elem, ber_string, "[comm!=STR]");
    if (count < 0)
        return ended(count);
    if (!bytes_available(ctx, elem.raw, elem.length))
        return truncated(ctx);
    constexpr unsigned default_length = sizeof default_community - 1;
    bool is_default = elem.length == default_length;
    for (unsigned i = 0; is_default && i < default_length; ++i)
        is_default = get_u8(elem.raw + i) == uint8_t(default_community[i]);
    if (!is_default && print_raw_text(ctx, "C=%.*s ", &elem) < 0)
        return ber_truncated;
    return print_snmp_pdu(ctx, p + count, length - unsigned(count), version);
}

int print_snmp_usm(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    ber_element elem;
    int count = ber_expect(ctx, p, length, &elem, ber_sequence, "[!usm]");
    if (count < 0)
        return ended(count);
    p = elem.raw;
    length = elem.length;

    count = ber_expect(ctx, p, length, &elem, ber_string, "[msgAuthoritativeEngineID!=STR]");
    if (count < 0)
        return ended(count);
    p += count;
    length -= unsigned(count);

    count = ber_expect(ctx, p, length, &elem, ber_integer, "[msgAuthoritativeEngineBoots!=INT]");
    if (count < 0)
        return ended(count);
    if (ctx->verbose)
        PRINT("B=%d ", elem.integer);
    p += count;
    length -= unsigned(count);

    count = ber_expect(ctx, p, length, &elem, ber_integer, "[msgAuthoritativeEngineTime!=INT]");
    if (count < 0)
        return ended(count);
    if (ctx->verbose)
        PRINT("T=%d ", elem.integer);
    p += count;
    length -= unsigned(count);

    count = ber_expect(ctx, p, length, &elem, ber_string, "[msgUserName!=STR]");
    if (count < 0)
        return ended(count);
    if (print_raw_text(ctx, "U=%.*s ", &elem) < 0)
        return ber_truncated;
    p += count;
    length -= unsigned(count);

    count = ber_expect(ctx, p, length, &elem, ber_string, "[msgAuthenticationParameters!=STR]");
    if (count < 0)
        return ended(count);
    p += count;
    length -= unsigned(count);

    count = ber_expect(ctx, p, length, &elem, ber_string, "[msgPrivacyParameters!=STR]");
    if (count < 0)
        return ended(count);
    length -= unsigned(count);

    if (length > 0)
        PRINT("[%d extra after usm SEQ]", int(length));
    return 0;
}

int print_snmp_scoped_pdu(dissect_context *ctx, const uint8_t *p, unsigned length, int version)
{
    ber_element elem;
    int count = ber_expect(ctx, p, length, &elem, ber_sequence, "[!scoped PDU]");
    if (count < 0)
        return ended(count);
    p = elem.raw;
    length = elem.length;

    count = ber_expect(ctx, p, length, &elem, ber_string, "[contextEngineID!=STR]");
    if (count < 0)
        return ended(count);
    if (!bytes_available(ctx, elem.raw, elem.length))
        return truncated(ctx);
    PRINT("E= ");
    for (uint32_t i = 0; i < elem.length; ++i)
        PRINT("0x%02X", get_u8(elem.raw + i));
    PRINT(" ");
    p += count;
    length -= unsigned(count);

    count = ber_expect(ctx, p, length, &elem, ber_string, "[contextName!=STR]");
    if (count < 0)
        return ended(count);
    if (print_raw_text(ctx, "C=%.*s ", &elem) < 0)
        return ber_truncated;
    p += count;
    length -= unsigned(count);

    return print_snmp_pdu(ctx, p, length, version);
}

int print_snmp_v3_message(dissect_context *ctx, const uint8_t *p, unsigned length)
{
    ber_element elem;
    int count = ber_expect(ctx, p, length, &elem, ber_sequence, "[!message]");
    if (count < 0)
        return ended(count);
    p += count;
    length -= unsigned(count);
    if (ctx->verbose)
        PRINT("{ ");

    // The header: msgID, msgMaxSize, msgFlags, msgSecurityModel.
    const uint8_t *hp = elem.raw;
    unsigned hlength = elem.length;
    count = ber_expect(ctx, hp, hlength, &elem, ber_integer, "[msgID!=INT]");
    if (count < 0)
        return ended(count);
    hp += count;
    hlength -= unsigned(count);

    count = ber_expect(ctx, hp, hlength, &elem, ber_integer, "[msgMaxSize!=INT]");
    if (count < 0)
        return ended(count);
    hp += count;
    hlength -= unsigned(count);

    count = ber_expect(ctx, hp, hlength, &elem, ber_string, "[msgFlags!=STR]");
    if (count < 0)
        return ended(count);
    if (elem.length != 1) {
        PRINT("[msgFlags size %d]", int(elem.length));
        return 0;
    }
    if (!bytes_available(ctx, elem.raw, 1))
        return truncated(ctx);
    uint8_t flags = get_u8(elem.raw);
    if (flags != 0x00 && flags != 0x01 && flags != 0x03 && flags != 0x04 && flags != 0x05 && flags != 0x07) {
        PRINT("[msgFlags=0x%02X]", flags);
        return 0;
    }
    PRINT("F=%s%s%s ", flags & msg_flag_auth ? "a" : "", flags & msg_flag_priv ? "p" : "",
          flags & msg_flag_reportable ? "r" : "");
    hp += count;
    hlength -= unsigned(count);

    count = ber_expect(ctx, hp, hlength, &elem, ber_integer, "[msgSecurityModel!=INT]");
    if (count < 0)
        return ended(count);
    int32_t model = elem.integer;
    hlength -= unsigned(count);
    if (hlength > 0)
        PRINT("[%d extra after message SEQ]", int(hlength));
    if (ctx->verbose)
        PRINT("} ");

    if (model != usm_security_model) {
        PRINT("[security model %d]", model);
        return 0;
    }
    if (ctx->verbose)
        PRINT("{ USM ");

    count = ber_expect(ctx, p, length, &elem, ber_string, "[msgSecurityParameters!=STR]");
    if (count < 0)
        return ended(count);
    if (print_snmp_usm(ctx, elem.raw, elem.length) < 0)
        return ber_truncated;
    p += count;
    length -= unsigned(count);
    if (ctx->verbose)
        PRINT("} { ScopedPDU ");

    if (print_snmp_scoped_pdu(ctx, p, length, snmp_version_3) < 0)
        return ber_truncated;
    if (ctx->verbose)
        PRINT("} ");
    return 0;
}

} // namespace

void print_snmp(dissect_context *ctx, const uint8_t *msg, unsigned length)
{
    // Element sizes are kept in an int: a longer span than that is no
    // message anyway.
    if (length > INT_MAX)
        length = INT_MAX;
    PRINT(" ");
    ber_element elem;
    int count = ber_parse(ctx, msg, length, &elem);
    if (count < 0)
        return;
    if (elem.kind != ber_sequence) {
        PRINT("[!init SEQ]");
        ber_print(ctx, &elem);
        return;
    }
    if (unsigned(count) < length)
        PRINT("[%d extra after iSEQ]", int(length - unsigned(count)));
    const uint8_t *p = elem.raw;
    length = elem.length;

    count = ber_expect(ctx, p, length, &elem, ber_integer, "[version!=INT]");
    if (count < 0)
        return;
    int version = elem.integer;
    if (version != snmp_version_1 && version != snmp_version_2c && version != snmp_version_3) {
        PRINT("[version = %d]", version);
        return;
    }
    if (ctx->verbose)
        PRINT("{ %s ", snmp_version_names[version]);
    p += count;
    length -= unsigned(count);

    int result = version == snmp_version_3 ? print_snmp_v3_message(ctx, p, length)
                                           : print_snmp_community_message(ctx, p, length, version);
    if (result < 0)
        return;
    if (ctx->verbose)
        PRINT("} ");
}
