// AFS Rx, the remote-procedure-call transport of the AFS file system, and
// the services that run over it: file server (port 7000), cache-manager
// callbacks (7001), protection server (7002), volume location server
// (7003), authentication server (7004), volume server (7005) and basic
// overseer (7007).  The three database servers also carry the operations of
// the ubik replication protocol.
//
// Rx header, 28 bytes, big-endian: epoch (0-3), connection id (4-7), call
// number (8-11), sequence number (12-15), serial number (16-19), packet type
// (20), flags (21), user status (22), security index (23), spare (24-25),
// service id (26-27).  The first data packet of a call carries the
// operation number at 28 and the arguments from 32; a reply carries its
// results from 28, an abort its error code at 28.  Arguments and results
// are XDR: 4-byte units, strings as a 4-byte length and the bytes padded to
// a multiple of 4.
//
// A reply names no operation: the printer keeps the last 64 calls it saw
// and finds the one a reply answers by call number, addresses, service id
// and port.
#include "printers/application/rx.h"

#include "dissect/cursor.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <initializer_list>

namespace {

// Counted from the first byte of the Rx header. Results and abort codes start at this offset; a
// call's arguments start 4 bytes later, after the operation number.
constexpr unsigned rx_header_length = 28;
constexpr unsigned RX_DATA = 1;
constexpr unsigned RX_ACK = 2;
constexpr unsigned RX_ABORT = 4;
// Bit 1 of the flags byte at offset 21. print_rx uses it, not the port numbers, to decide whether
// a first data packet is a call or a reply.
constexpr unsigned RX_CLIENT_INITIATED = 1;

constexpr value_name_table rx_type_names[] = {
    {1, "data"},     {2, "ack"},       {3, "busy"},     {4, "abort"}, {5, "ackall"},
    {6, "challenge"}, {7, "response"}, {8, "debug"},    {9, "params"}, {13, "version"},
    {0, nullptr},
};

// One printable flag. The same bit can have different names in different packet types, so a row
// matches on the bit and, unless packet_type is 0, on the type too.
struct rx_flag_row {
    uint8_t bit;
    uint8_t packet_type; // 0: any type
    const char *name;
};

// Flags print in the order of these rows. Bit 32 has two rows: an ack (type 2) shows slow-start, a
// data packet (type 1) shows jumbogram, and with other types the bit prints nothing.
constexpr rx_flag_row rx_flag_names[] = {
    {1, 0, "client-init"}, {2, 0, "req-ack"},    {4, 0, "last-pckt"}, {8, 0, "more-pckts"},
    {16, 0, "free-pckt"},  {32, 2, "slow-start"}, {32, 1, "jumbogram"},
};

// Operation names are kept apart from the argument rows further down. An operation listed here but
// absent from rx_fs_calls, such as 146, still prints its name, just without arguments.
constexpr value_name_table rx_fs_ops[] = {
    {130, "fetch-data"},       {131, "fetch-acl"},          {132, "fetch-status"},
    {133, "store-data"},       {134, "store-acl"},          {135, "store-status"},
    {136, "remove-file"},      {137, "create-file"},        {138, "rename"},
    {139, "symlink"},          {140, "link"},               {141, "makedir"},
    {142, "rmdir"},            {143, "oldsetlock"},         {144, "oldextlock"},
    {145, "oldrellock"},       {146, "get-stats"},          {147, "give-cbs"},
    {148, "get-vlinfo"},       {149, "get-vlstats"},        {150, "set-vlstats"},
    {151, "get-rootvl"},       {152, "check-token"},        {153, "get-time"},
    {154, "nget-vlinfo"},      {155, "bulk-stat"},          {156, "setlock"},
    {157, "extlock"},          {158, "rellock"},            {159, "xstat-ver"},
    {160, "get-xstat"},        {161, "dfs-lookup"},         {162, "dfs-flushcps"},
    {163, "dfs-symlink"},      {220, "residency"},          {65536, "inline-bulk-status"},
    {65537, "fetch-data-64"},  {65538, "store-data-64"},    {65539, "give-up-all-cbs"},
    {65540, "get-caps"},       {65541, "cb-rx-conn-addr"},  {0, nullptr},
};

constexpr value_name_table rx_cb_ops[] = {
    {204, "callback"},      {205, "initcb"},        {206, "probe"},
    {207, "getlock"},       {208, "getce"},         {209, "xstatver"},
    {210, "getxstat"},      {211, "initcb2"},       {212, "whoareyou"},
    {213, "initcb3"},       {214, "probeuuid"},     {215, "getsrvprefs"},
    {216, "getcellservdb"}, {217, "getlocalcell"},  {218, "getcacheconf"},
    {65536, "getce64"},     {65537, "getcellbynum"}, {65538, "tellmeaboutyourself"},
    {0, nullptr},
};

constexpr value_name_table rx_pt_ops[] = {
    {500, "new-user"},      {501, "where-is-it"},   {502, "dump-entry"},
    {503, "add-to-group"},  {504, "name-to-id"},    {505, "id-to-name"},
    {506, "delete"},        {507, "remove-from-group"}, {508, "get-cps"},
    {509, "new-entry"},     {510, "list-max"},      {511, "set-max"},
    {512, "list-entry"},    {513, "change-entry"},  {514, "list-elements"},
    {515, "same-mbr-of"},   {516, "set-fld-sentry"}, {517, "list-owned"},
    {518, "get-cps2"},      {519, "get-host-cps"},  {520, "update-entry"},
    {521, "list-entries"},  {530, "list-super-groups"}, {0, nullptr},
};

constexpr value_name_table rx_vldb_ops[] = {
    {501, "create-entry"},        {502, "delete-entry"},        {503, "get-entry-by-id"},
    {504, "get-entry-by-name"},   {505, "get-new-volume-id"},   {506, "replace-entry"},
    {507, "update-entry"},        {508, "setlock"},             {509, "releaselock"},
    {510, "list-entry"},          {511, "list-attrib"},         {512, "linked-list"},
    {513, "get-stats"},           {514, "probe"},               {515, "get-addrs"},
    {516, "change-addr"},         {517, "create-entry-n"},      {518, "get-entry-by-id-n"},
    {519, "get-entry-by-name-n"}, {520, "replace-entry-n"},     {521, "list-entry-n"},
    {522, "list-attrib-n"},       {523, "linked-list-n"},       {524, "update-entry-by-name"},
    {525, "create-entry-u"},      {526, "get-entry-by-id-u"},   {527, "get-entry-by-name-u"},
    {528, "replace-entry-u"},     {529, "list-entry-u"},        {530, "list-attrib-u"},
    {531, "linked-list-u"},       {532, "regaddr"},             {533, "get-addrs-u"},
    {534, "list-attrib-n2"},      {0, nullptr},
};

constexpr value_name_table rx_kauth_ops[] = {
    {1, "auth-old"},    {21, "authenticate"},  {22, "authenticate-v2"}, {2, "change-pw"},
    {3, "get-ticket-old"}, {23, "get-ticket"}, {4, "set-pw"},          {5, "set-fields"},
    {6, "create-user"}, {7, "delete-user"},    {8, "get-entry"},        {9, "list-entry"},
    {10, "get-stats"},  {11, "debug"},         {12, "get-pw"},          {13, "get-random-key"},
    {14, "unlock"},     {15, "lock-status"},   {0, nullptr},
};

constexpr value_name_table rx_vol_ops[] = {
    {100, "create-volume"},   {101, "delete-volume"},    {102, "restore"},
    {103, "forward"},         {104, "end-trans"},        {105, "clone"},
    {106, "set-flags"},       {107, "get-flags"},        {108, "trans-create"},
    {109, "dump"},            {110, "get-nth-volume"},   {111, "set-forwarding"},
    {112, "get-name"},        {113, "get-status"},       {114, "sig-restore"},
    {115, "list-partitions"}, {116, "list-volumes"},     {117, "set-id-types"},
    {118, "monitor"},         {119, "partition-info"},   {120, "reclone"},
    {121, "list-one-volume"}, {122, "nuke"},             {123, "set-date"},
    {124, "x-list-volumes"},  {125, "x-list-one-volume"}, {126, "set-info"},
    {127, "x-list-partitions"}, {128, "forward-multiple"}, {65536, "convert-ro"},
    {65537, "get-size"},      {65538, "dump-v2"},        {0, nullptr},
};

constexpr value_name_table rx_bos_ops[] = {
    {80, "create-bnode"},       {81, "delete-bnode"},        {82, "set-status"},
    {83, "get-status"},         {84, "enumerate-instance"},  {85, "get-instance-info"},
    {86, "get-instance-parm"},  {87, "add-superuser"},       {88, "delete-superuser"},
    {89, "list-superusers"},    {90, "list-keys"},           {91, "add-key"},
    {92, "delete-key"},         {93, "set-cell-name"},       {94, "get-cell-name"},
    {95, "get-cell-host"},      {96, "add-cell-host"},       {97, "delete-cell-host"},
    {98, "set-t-status"},       {99, "shutdown-all"},        {100, "restart-all"},
    {101, "startup-all"},       {102, "set-noauth-flag"},    {103, "re-bozo"},
    {104, "restart"},           {105, "start-bozo-install"}, {106, "uninstall"},
    {107, "get-dates"},         {108, "exec"},               {109, "prune"},
    {110, "set-restart-time"},  {111, "get-restart-time"},   {112, "start-bozo-log"},
    {113, "wait-all"},          {114, "get-instance-strings"}, {115, "get-restricted"},
    {116, "set-restricted"},    {0, nullptr},
};

// These numbers lie far from those of the protection, volume location and authentication servers,
// so one range test, is_ubik_op, can separate the two sets within the same service. An operation
// added here must also fall inside those ranges.
constexpr value_name_table rx_ubik_ops[] = {
    {10000, "vote-beacon"},     {10001, "vote-debug-old"},  {10002, "vote-sdebug-old"},
    {10003, "vote-getsyncsite"}, {10004, "vote-debug"},     {10005, "vote-sdebug"},
    {10006, "vote-xdebug"},     {10007, "vote-xsdebug"},    {20000, "disk-begin"},
    {20001, "disk-commit"},     {20002, "disk-lock"},       {20003, "disk-write"},
    {20004, "disk-getversion"}, {20005, "disk-getfile"},    {20006, "disk-sendfile"},
    {20007, "disk-abort"},      {20008, "disk-releaselocks"}, {20009, "disk-truncate"},
    {20010, "disk-probe"},      {20011, "disk-writev"},     {20012, "disk-interfaceaddr"},
    {20013, "disk-setversion"}, {0, nullptr},
};

// Abort codes of the file server.
constexpr value_name_table rx_fs_error_names[] = {
    {101, "salvage volume"},     {102, "no such vnode"},   {103, "no such volume"},
    {104, "volume exist"},       {105, "no service"},      {106, "volume offline"},
    {107, "voline online"},      {108, "diskfull"},        {109, "diskquota exceeded"},
    {110, "volume busy"},        {111, "volume moved"},    {112, "AFS IO error"},
    {uint32_t(-100), "restarting fileserver"}, {0, nullptr},
};

// Looked up with the reason byte, at offset 16 of the ack body, which is offset 44 of the packet.
constexpr value_name_table rx_ack_reason_names[] = {
    {1, "ack requested"}, {2, "duplicate packet"}, {3, "out of sequence"},
    {4, "exceeds window"}, {5, "no buffer space"}, {6, "ping"},
    {7, "ping response"}, {8, "delay"},            {9, "idle"},
    {0, nullptr},
};

// Indexed directly by the type from the packet, so the index must be checked to be at most 2
// first; print_rx_arg does this for ARG_VOLUME_TYPE.
constexpr const char *rx_vol_type_names[] = {"read-write", "read-only", "backup"};

// ---------------------------------------------------------------------------
// Arguments and results are described by rows: a kind, the label printed
// before the value, and a parameter (a string's maximum length, a name's
// count of units, a volume-location entry's count of servers).

enum rx_arg_kind : uint8_t {
    ARG_LABEL,           // the label alone
    ARG_INT,             // " %d"
    ARG_UINT,            // " %lu"
    ARG_UINT64,          // " %llu", high half first
    ARG_DATE,            // seconds since 1970, local time
    ARG_FID,             // volume, vnode, uniquifier
    ARG_STRING,          // XDR string of at most param bytes
    ARG_NAME,            // param units, one character in the last byte of each
    ARG_UUID,            // 11 units
    ARG_UBIK_VERSION,    // epoch.counter
    ARG_DEST_SERVER,     // 3 units
    ARG_STORE_STATUS,    // 6 units, printed by mask
    ARG_SKIP,            // param units, captured but not printed
    ARG_FID_LIST,        // count, then FIDs separated by ","
    ARG_INT_LIST,        // count, then INTs
    ARG_NAME_LIST,       // count, then NAME(param)s
    ARG_DEST_SERVER_LIST, // count, then DESTSERVERs separated by ","
    ARG_ACL,             // counted access-list text
    ARG_CALLBACKS,       // FID list, then a list of callbacks
    ARG_VOLUME_TYPE,     // " type %s" for the three known types
    ARG_TICKET,          // counted bytes, not printed
    ARG_SYNC_SITE,       // " syncsite yes|no"
    ARG_VLDB_ENTRY,      // volume-location entry of param servers, 0: with server uuids
    ARG_VOLUME_LIST,     // count, then 216-byte volume entries
};

// One value of an argument or result list. Rows follow the wire order without gaps, because each
// value is read where the one before it ended: a field left out in the middle would shift all that
// follow, so an unprinted one needs ARG_SKIP. Fields at the end can simply be omitted. A new kind
// also needs a case in print_rx_arg, or it ends in the truncation marker.
struct rx_arg {
    rx_arg_kind kind;
    const char *label;
    uint16_t param;
};

// Ties an operation number to its list of values. The row holds only a pointer to the array, so
// the array has to outlive the row; those used here are constants at namespace scope.
struct rx_op_args {
    uint32_t op;
    const rx_arg *args;
    unsigned count;
};

// Takes the array by reference so that its length is deduced and cannot drift from the contents.
// For example op_args(133, fs_store_data) yields a count of 5.
template <size_t N>
constexpr rx_op_args op_args(uint32_t op, const rx_arg (&args)[N])
{
    return {op, args, unsigned(N)};
}

// These helpers build rows that read like a signature. Without a label only the value prints,
// preceded by its own space: INT(" pos") gives " pos 7" and INT() gives " 7".
constexpr rx_arg INT(const char *label = nullptr) { return {ARG_INT, label, 0}; }
constexpr rx_arg UINT(const char *label = nullptr) { return {ARG_UINT, label, 0}; }
constexpr rx_arg UINT64(const char *label) { return {ARG_UINT64, label, 0}; }
constexpr rx_arg DATE(const char *label = nullptr) { return {ARG_DATE, label, 0}; }
constexpr rx_arg FID(const char *label = nullptr) { return {ARG_FID, label, 0}; }
// max is a check as well as a description: a string whose length on the wire exceeds it is treated
// as malformed and ends the argument list.
constexpr rx_arg STRING(uint16_t max, const char *label = nullptr) { return {ARG_STRING, label, max}; }
// Unlike STRING, a NAME has a fixed size on the wire, whatever the text's length: NAME(65) takes
// 65 units of 4 bytes, 260 bytes in all.
constexpr rx_arg NAME(uint16_t units) { return {ARG_NAME, nullptr, units}; }
constexpr rx_arg LABEL(const char *label) { return {ARG_LABEL, label, 0}; }
constexpr rx_arg UBIKVERSION(const char *label) { return {ARG_UBIK_VERSION, label, 0}; }
constexpr rx_arg STORESTATUS{ARG_STORE_STATUS, nullptr, 0};
constexpr rx_arg FID_LIST{ARG_FID_LIST, nullptr, 0};
constexpr rx_arg INT_LIST{ARG_INT_LIST, nullptr, 0};
constexpr rx_arg VOLUME_TYPE{ARG_VOLUME_TYPE, nullptr, 0};

// File server calls.
constexpr rx_arg fs_fetch_data[] = {FID(), UINT(" offset"), UINT(" length")};
constexpr rx_arg fs_fid[] = {FID()};
// With arguments from offset 32, the FID fills 32-43 and the store status 44-67, which puts offset
// at 68, length at 72 and flen at 76. The status takes its 24 bytes even when its mask selects
// nothing to print.
constexpr rx_arg fs_store_data[] = {FID(), STORESTATUS, UINT(" offset"), UINT(" length"), UINT(" flen")};
constexpr rx_arg fs_store_acl[] = {FID(), {ARG_ACL, nullptr, 0}};
constexpr rx_arg fs_store_status[] = {FID(), STORESTATUS};
constexpr rx_arg fs_fid_name[] = {FID(), STRING(256)};
constexpr rx_arg fs_create[] = {FID(), STRING(256), STORESTATUS};
// Both FIDs print through the same kind, so the labels " old" and " new" are what tells source
// from destination.
constexpr rx_arg fs_rename[] = {FID(" old"), STRING(256), FID(" new"), STRING(256)};
constexpr rx_arg fs_symlink[] = {FID(), STRING(256), STRING(256, " link to")};
constexpr rx_arg fs_link[] = {FID(), STRING(256), FID(" link to")};
constexpr rx_arg fs_get_vlinfo[] = {STRING(256)};
constexpr rx_arg fs_volid[] = {UINT(" volid")};
constexpr rx_arg fs_nget_vlinfo[] = {STRING(256, " volname")};
constexpr rx_arg fs_bulk_stat[] = {FID_LIST};
// The 64-bit variants have the same order of values as the 32-bit ones, but each offset or length
// takes 8 bytes, so the two operations cannot share a row list.
constexpr rx_arg fs_fetch_data64[] = {FID(), UINT64(" offset"), UINT64(" length")};
constexpr rx_arg fs_store_data64[] = {FID(), STORESTATUS, UINT64(" offset"), UINT64(" length"),
                                      UINT64(" flen")};
constexpr rx_arg fs_conn_addr[] = {UINT(" addr")};

// The order of rows is free, since find_op_args compares each row's number in turn; here
// operations with the same argument list are grouped. Should a number occur twice, the first row
// wins.
constexpr rx_op_args rx_fs_calls[] = {
    op_args(130, fs_fetch_data),    op_args(131, fs_fid),         op_args(132, fs_fid),
    op_args(143, fs_fid),           op_args(144, fs_fid),         op_args(145, fs_fid),
    op_args(156, fs_fid),           op_args(157, fs_fid),         op_args(158, fs_fid),
    op_args(133, fs_store_data),    op_args(134, fs_store_acl),   op_args(135, fs_store_status),
    op_args(136, fs_fid_name),      op_args(142, fs_fid_name),    op_args(137, fs_create),
    op_args(141, fs_create),        op_args(138, fs_rename),      op_args(139, fs_symlink),
    op_args(140, fs_link),          op_args(148, fs_get_vlinfo),  op_args(149, fs_volid),
    op_args(150, fs_volid),         op_args(154, fs_nget_vlinfo), op_args(155, fs_bulk_stat),
    op_args(65536, fs_bulk_stat),   op_args(65537, fs_fetch_data64), op_args(65538, fs_store_data64),
    op_args(65541, fs_conn_addr),
};

constexpr rx_arg fs_acl[] = {{ARG_ACL, nullptr, 0}};
constexpr rx_arg fs_new_fid[] = {FID(" new")};
constexpr rx_arg fs_root_volume[] = {STRING(256, " root volume")};
constexpr rx_arg fs_time[] = {DATE()};

// Consulted only for data replies. An operation without a row prints its name and no results;
// aborts take a separate path in print_rx_reply.
constexpr rx_op_args rx_fs_replies[] = {
    op_args(131, fs_acl),  op_args(137, fs_new_fid),     op_args(141, fs_new_fid),
    op_args(151, fs_root_volume), op_args(153, fs_time),
};

// Cache-manager callbacks.
constexpr rx_arg cb_callback[] = {{ARG_CALLBACKS, nullptr, 0}};
constexpr rx_arg cb_probe_uuid[] = {{ARG_UUID, " afsuuid", 0}};
constexpr rx_arg cb_uuid[] = {{ARG_UUID, nullptr, 0}};

constexpr rx_op_args rx_cb_calls[] = {op_args(204, cb_callback), op_args(214, cb_probe_uuid)};
constexpr rx_op_args rx_cb_replies[] = {op_args(213, cb_uuid)};

// Protection server.
constexpr rx_arg pt_new_user[] = {STRING(64), INT(" id"), INT(" oldid")};
constexpr rx_arg pt_id[] = {INT(" id")};
constexpr rx_arg pt_pos[] = {INT(" pos")};
constexpr rx_arg pt_uid_gid[] = {INT(" uid"), INT(" gid")};
// Used in both directions: as the arguments of name-to-id (504) and as the results of id-to-name
// (505). Each name takes 64 units, 256 bytes.
constexpr rx_arg pt_names[] = {{ARG_NAME_LIST, nullptr, 64}};
// The counterpart of pt_names: the arguments of id-to-name (505) and the results of name-to-id
// (504). The label prints once, before the whole list.
constexpr rx_arg pt_ids[] = {{ARG_INT_LIST, " ids:", 0}};
constexpr rx_arg pt_new_entry[] = {STRING(64), INT(" flag"), INT(" oid")};
constexpr rx_arg pt_set_max[] = {INT(" id"), INT(" gflag")};
constexpr rx_arg pt_change_entry[] = {INT(" id"), STRING(64), INT(" oldid"), INT(" newid")};
constexpr rx_arg pt_update_entry[] = {INT(" id"), STRING(64)};

constexpr rx_op_args rx_pt_calls[] = {
    op_args(500, pt_new_user), op_args(501, pt_id),          op_args(506, pt_id),
    op_args(508, pt_id),       op_args(512, pt_id),          op_args(514, pt_id),
    op_args(517, pt_id),       op_args(518, pt_id),          op_args(519, pt_id),
    op_args(530, pt_id),       op_args(502, pt_pos),         op_args(503, pt_uid_gid),
    op_args(507, pt_uid_gid),  op_args(515, pt_uid_gid),     op_args(504, pt_names),
    op_args(505, pt_ids),      op_args(509, pt_new_entry),   op_args(511, pt_set_max),
    op_args(513, pt_change_entry), op_args(520, pt_update_entry),
};

constexpr rx_arg pt_int_list[] = {INT_LIST};
constexpr rx_arg pt_list_max[] = {INT(" maxuid"), INT(" maxgid")};

constexpr rx_op_args rx_pt_replies[] = {
    op_args(504, pt_ids),      op_args(505, pt_names),      op_args(508, pt_int_list),
    op_args(514, pt_int_list), op_args(517, pt_int_list),   op_args(518, pt_int_list),
    op_args(519, pt_int_list), op_args(510, pt_list_max),
};

// Volume location server.
constexpr rx_arg vldb_create[] = {NAME(65)};
// The type is read even when it is not one of the three known values; it then prints nothing but
// still takes up 4 bytes.
constexpr rx_arg vldb_volid_type[] = {INT(" volid"), VOLUME_TYPE};
constexpr rx_arg vldb_name[] = {STRING(65)};
constexpr rx_arg vldb_bump[] = {INT(" bump")};
constexpr rx_arg vldb_replace[] = {INT(" volid"), VOLUME_TYPE, NAME(65)};
constexpr rx_arg vldb_index[] = {INT(" index")};

constexpr rx_op_args rx_vldb_calls[] = {
    op_args(501, vldb_create),     op_args(517, vldb_create),     op_args(502, vldb_volid_type),
    op_args(503, vldb_volid_type), op_args(507, vldb_volid_type), op_args(508, vldb_volid_type),
    op_args(509, vldb_volid_type), op_args(518, vldb_volid_type), op_args(504, vldb_name),
    op_args(519, vldb_name),       op_args(524, vldb_name),       op_args(527, vldb_name),
    op_args(505, vldb_bump),       op_args(506, vldb_replace),    op_args(520, vldb_replace),
    op_args(510, vldb_index),      op_args(521, vldb_index),
};

// The parameter is the number of server slots on the wire, not the number in use. The entry always
// holds 8 slots here, and print_vldb_entry shows only those that its own count marks as used.
constexpr rx_arg vldb_entry8[] = {{ARG_VLDB_ENTRY, nullptr, 8}};
constexpr rx_arg vldb_new_volume[] = {UINT(" newvol")};
constexpr rx_arg vldb_list8[] = {INT(" count"), INT(" nextindex"), {ARG_VLDB_ENTRY, nullptr, 8}};
// The "-n" operations use the same entry layout with 13 server slots. Reading one with the 8-slot
// row would misplace the partitions and the volume ids.
constexpr rx_arg vldb_entry13[] = {{ARG_VLDB_ENTRY, nullptr, 13}};
constexpr rx_arg vldb_list13[] = {INT(" count"), INT(" nextindex"), {ARG_VLDB_ENTRY, nullptr, 13}};
// Parameter 0 selects the layout in which servers are given as uuids of 44 bytes each instead of
// 4-byte addresses.
constexpr rx_arg vldb_entry_uuid[] = {{ARG_VLDB_ENTRY, nullptr, 0}};

constexpr rx_op_args rx_vldb_replies[] = {
    op_args(503, vldb_entry8),  op_args(504, vldb_entry8),  op_args(505, vldb_new_volume),
    op_args(510, vldb_list8),   op_args(518, vldb_entry13), op_args(519, vldb_entry13),
    op_args(521, vldb_list13),  op_args(529, vldb_list13),  op_args(526, vldb_entry_uuid),
    op_args(527, vldb_entry_uuid),
};

// Authentication server.
constexpr rx_arg kauth_get_ticket[] = {INT(" kvno"), STRING(64, " domain"), {ARG_TICKET, nullptr, 0},
                                       STRING(64, " principal"), STRING(64)};
// The two strings are the principal and, without a label, a second string that prints in quotes
// right after it; kauth_principal has the same pair.
constexpr rx_arg kauth_set_pw[] = {STRING(64, " principal"), STRING(64), INT(" kvno")};
constexpr rx_arg kauth_get_pw[] = {STRING(64, " name")};
constexpr rx_arg kauth_principal[] = {STRING(64, " principal"), STRING(64)};

constexpr rx_op_args rx_kauth_calls[] = {
    op_args(3, kauth_get_ticket), op_args(23, kauth_get_ticket), op_args(4, kauth_set_pw),
    op_args(12, kauth_get_pw),    op_args(1, kauth_principal),   op_args(2, kauth_principal),
    op_args(5, kauth_principal),  op_args(6, kauth_principal),   op_args(7, kauth_principal),
    op_args(8, kauth_principal),  op_args(14, kauth_principal),  op_args(15, kauth_principal),
    op_args(21, kauth_principal), op_args(22, kauth_principal),
};

// Volume server.
constexpr rx_arg vol_create[] = {UINT(" partition"), STRING(256, " name"), UINT(" type"), UINT(" parent")};
constexpr rx_arg vol_trans[] = {UINT(" trans")};
constexpr rx_arg vol_restore[] = {UINT(" totrans"), UINT(" flags")};
constexpr rx_arg vol_forward[] = {UINT(" fromtrans"), DATE(" fromdate"), {ARG_DEST_SERVER, nullptr, 0},
                                  INT(" desttrans")};
constexpr rx_arg vol_clone[] = {UINT(" trans"), UINT(" purgevol"), UINT(" newtype"), STRING(256, " newname")};
constexpr rx_arg vol_set_flags[] = {UINT(" trans"), UINT(" flags")};
constexpr rx_arg vol_trans_create[] = {UINT(" vol"), UINT(" partition"), UINT(" flags")};
constexpr rx_arg vol_dump[] = {UINT(" fromtrans"), DATE(" fromdate")};
constexpr rx_arg vol_index[] = {UINT(" index")};
constexpr rx_arg vol_set_forwarding[] = {UINT(" tid"), UINT(" newsite")};
constexpr rx_arg vol_tid_label[] = {LABEL(" tid")};
constexpr rx_arg vol_sig_restore[] = {STRING(256, " name"), UINT(" type"), UINT(" pid"), UINT(" cloneid")};
constexpr rx_arg vol_list_volumes[] = {UINT(" partition"), UINT(" flags")};
constexpr rx_arg vol_set_id_types[] = {UINT(" tid"),  STRING(256, " name"), UINT(" type"),
                                       UINT(" pid"),  UINT(" clone"),       UINT(" backup")};
constexpr rx_arg vol_partition_info[] = {STRING(256, " name")};
constexpr rx_arg vol_tid[] = {UINT(" tid")};
constexpr rx_arg vol_partid_volid[] = {UINT(" partid"), UINT(" volid")};
constexpr rx_arg vol_set_date[] = {UINT(" tid"), DATE(" date")};
constexpr rx_arg vol_forward_multiple[] = {UINT(" fromtrans"), DATE(" fromdate"),
                                           {ARG_DEST_SERVER_LIST, nullptr, 0}};
constexpr rx_arg vol_dump_v2[] = {UINT(" fromtrans"), DATE(" fromdate"), UINT(" flags")};

// Clone (105) and reclone (120) have different lists, as do dump (109) and dump-v2 (65538), whose
// list ends with an extra flags value. Operations with identical layouts share one array.
constexpr rx_op_args rx_vol_calls[] = {
    op_args(100, vol_create),          op_args(101, vol_trans),          op_args(104, vol_trans),
    op_args(107, vol_trans),           op_args(102, vol_restore),        op_args(103, vol_forward),
    op_args(105, vol_clone),           op_args(106, vol_set_flags),      op_args(108, vol_trans_create),
    op_args(109, vol_dump),            op_args(65537, vol_dump),         op_args(110, vol_index),
    op_args(111, vol_set_forwarding),  op_args(112, vol_tid_label),      op_args(113, vol_tid_label),
    op_args(114, vol_sig_restore),     op_args(116, vol_list_volumes),   op_args(117, vol_set_id_types),
    op_args(119, vol_partition_info),  op_args(120, vol_tid),            op_args(126, vol_tid),
    op_args(121, vol_partid_volid),    op_args(122, vol_partid_volid),   op_args(124, vol_partid_volid),
    op_args(125, vol_partid_volid),    op_args(65536, vol_partid_volid), op_args(123, vol_set_date),
    op_args(128, vol_forward_multiple), op_args(65538, vol_dump_v2),
};

constexpr rx_arg vol_created[] = {UINT(" volid"), UINT(" trans")};
constexpr rx_arg vol_uint[] = {UINT()};
constexpr rx_arg vol_new_volume[] = {UINT(" newvol")};
constexpr rx_arg vol_nth_volume[] = {UINT(" volume"), UINT(" partition")};
constexpr rx_arg vol_name[] = {STRING(256)};
// Sixteen consecutive 4-byte values. UINT and DATE differ only in how they print, so a wrong kind
// would garble one value but not shift the rest.
constexpr rx_arg vol_status[] = {
    UINT(" volid"),   UINT(" nextuniq"), UINT(" type"),     UINT(" parentid"), UINT(" clone"),
    UINT(" backup"),  UINT(" restore"),  UINT(" maxquota"), UINT(" minquota"), UINT(" owner"),
    DATE(" create"),  DATE(" access"),   DATE(" update"),   DATE(" expire"),   DATE(" backup"),
    DATE(" copy"),
};
constexpr rx_arg vol_volumes[] = {{ARG_VOLUME_LIST, nullptr, 0}};

constexpr rx_op_args rx_vol_replies[] = {
    op_args(100, vol_created),  op_args(104, vol_uint),   op_args(107, vol_uint),
    op_args(105, vol_new_volume), op_args(108, vol_trans), op_args(110, vol_nth_volume),
    op_args(112, vol_name),     op_args(113, vol_status), op_args(116, vol_volumes),
    op_args(121, vol_volumes),
};

// Basic overseer.
constexpr rx_arg bos_create_bnode[] = {STRING(256, " type"), STRING(256, " instance")};
constexpr rx_arg bos_set_status[] = {STRING(256), INT(" status")};
constexpr rx_arg bos_int[] = {INT()};
constexpr rx_arg bos_instance_parm[] = {STRING(256), INT(" num")};
constexpr rx_arg bos_install[] = {STRING(256), INT(" size"), INT(" flags"), INT(" date")};
constexpr rx_arg bos_string[] = {STRING(256)};

constexpr rx_op_args rx_bos_calls[] = {
    op_args(80, bos_create_bnode), op_args(82, bos_set_status),  op_args(98, bos_set_status),
    op_args(84, bos_int),          op_args(89, bos_int),         op_args(90, bos_int),
    op_args(91, bos_int),          op_args(92, bos_int),         op_args(95, bos_int),
    op_args(86, bos_instance_parm), op_args(105, bos_install),   op_args(81, bos_string),
    op_args(83, bos_string),       op_args(85, bos_string),      op_args(87, bos_string),
    op_args(88, bos_string),       op_args(93, bos_string),      op_args(96, bos_string),
    op_args(97, bos_string),       op_args(104, bos_string),     op_args(106, bos_string),
    op_args(108, bos_string),      op_args(112, bos_string),     op_args(114, bos_string),
};

// Ubik, inside the protection, volume location and authentication servers.
constexpr rx_arg ubik_beacon[] = {{ARG_SYNC_SITE, nullptr, 0}, DATE(" votestart"), UBIKVERSION(" dbversion"),
                                  UBIKVERSION(" tid")};
constexpr rx_arg ubik_site[] = {UINT(" site")};
constexpr rx_arg ubik_tid[] = {UBIKVERSION(" tid")};
constexpr rx_arg ubik_lock[] = {UBIKVERSION(" tid"), INT(" file"), INT(" pos"), INT(" length")};
constexpr rx_arg ubik_write[] = {UBIKVERSION(" tid"), INT(" file"), INT(" pos")};
constexpr rx_arg ubik_getfile[] = {INT(" file")};
constexpr rx_arg ubik_sendfile[] = {INT(" file"), INT(" length"), UBIKVERSION(" dbversion")};
constexpr rx_arg ubik_truncate[] = {UBIKVERSION(" tid"), INT(" file"), INT(" length")};
constexpr rx_arg ubik_interface_addr[] = {UBIKVERSION(" tid"), UBIKVERSION(" oldversion"),
                                          UBIKVERSION(" newversion")};

constexpr rx_op_args rx_ubik_calls[] = {
    op_args(10000, ubik_beacon),   op_args(10003, ubik_site),    op_args(20000, ubik_tid),
    op_args(20001, ubik_tid),      op_args(20007, ubik_tid),     op_args(20008, ubik_tid),
    op_args(20010, ubik_tid),      op_args(20002, ubik_lock),    op_args(20003, ubik_write),
    op_args(20005, ubik_getfile),  op_args(20006, ubik_sendfile), op_args(20009, ubik_truncate),
    op_args(20012, ubik_interface_addr),
};

constexpr rx_arg ubik_vote_no[] = {LABEL(" vote no")};
constexpr rx_arg ubik_dbversion[] = {UBIKVERSION(" dbversion")};
// A data reply to a beacon means a no vote and has only a label to print. The yes vote arrives in
// a non-data reply and is handled in print_rx_ubik_reply.
constexpr rx_op_args rx_ubik_replies[] = {op_args(10000, ubik_vote_no), op_args(20004, ubik_dbversion)};

// What an abort or any other non-data reply carries.
constexpr rx_arg reply_errcode[] = {INT(" errcode")};
// Kept out of rx_ubik_replies because it applies to non-data replies, where the 4 bytes at offset
// 28 are a time and not an error code.
constexpr rx_arg ubik_vote_yes[] = {DATE(" vote yes until")};

// ---------------------------------------------------------------------------
// The services, by UDP port 7000 + index.

struct rx_service {
    const char *name;
    const value_name_table *ops;
    const rx_op_args *calls;
    unsigned call_count;
    const rx_op_args *replies;
    unsigned reply_count;
    const char *trunc;
    unsigned reply_min_length; // shorter replies print nothing
    bool has_ubik;             // the database servers also carry ubik
    bool fs_errors;            // aborts name the file server's error codes
};

// Deduces both row counts from the arrays, so adding a row to a table needs no other change.
template <size_t C, size_t R>
constexpr rx_service service(const char *name, const value_name_table *ops, const rx_op_args (&calls)[C],
                             const rx_op_args (&replies)[R], const char *trunc, unsigned reply_min,
                             bool has_ubik, bool fs_errors)
{
    return {name, ops, calls, unsigned(C), replies, unsigned(R), trunc, reply_min, has_ubik, fs_errors};
}

// For services without reply rows. The null pointer is paired with a count of 0, so find_op_args
// never reads it and each data reply prints only the operation's name.
template <size_t C>
constexpr rx_service service(const char *name, const value_name_table *ops, const rx_op_args (&calls)[C],
                             const char *trunc, unsigned reply_min, bool has_ubik)
{
    return {name, ops, calls, unsigned(C), nullptr, 0, trunc, reply_min, has_ubik, false};
}

// A minimum of 29 means a reply with nothing after the 28-byte header prints no service part at
// all. The protection and volume location servers use 28, so their empty replies still show the
// operation.
constexpr rx_service rx_fs_service =
    service("fs", rx_fs_ops, rx_fs_calls, rx_fs_replies, " [|fs]", 29, false, true);
constexpr rx_service rx_cb_service =
    service("cb", rx_cb_ops, rx_cb_calls, rx_cb_replies, " [|cb]", 29, false, false);
constexpr rx_service rx_pt_service =
    service("pt", rx_pt_ops, rx_pt_calls, rx_pt_replies, " [|pt]", 28, true, false);
constexpr rx_service rx_vldb_service =
    service("vldb", rx_vldb_ops, rx_vldb_calls, rx_vldb_replies, " [|vldb]", 28, true, false);
constexpr rx_service rx_kauth_service = service("kauth", rx_kauth_ops, rx_kauth_calls, " [|kauth]", 29, true);
constexpr rx_service rx_vol_service =
    service("vol", rx_vol_ops, rx_vol_calls, rx_vol_replies, " [|vol]", 29, false, false);
constexpr rx_service rx_bos_service = service("bos", rx_bos_ops, rx_bos_calls, " [|bos]", 29, false);
// Has no port of its own. Calls and replies get here from the database servers once is_ubik_op
// accepts the operation; the truncation marker is then this one, not that of the enclosing
// service.
constexpr rx_service rx_ubik_service =
    service("ubik", rx_ubik_ops, rx_ubik_calls, rx_ubik_replies, " [|ubik]", 0, false, false);

constexpr unsigned rx_first_port = 7000;
// The position is the port minus 7000, so entries cannot be reordered and a port without a service
// needs its nullptr. Port 7003, for instance, picks index 3, the volume location server.
constexpr const rx_service *rx_services_by_port[] = {
    &rx_fs_service,   &rx_cb_service,  &rx_pt_service, &rx_vldb_service, &rx_kauth_service,
    &rx_vol_service,  nullptr,         &rx_bos_service, nullptr,         nullptr,
};

// The service for a UDP port, or nullptr for a port outside the table or with an empty place in
// it.
const rx_service *service_of_port(unsigned port)
{
    // For a port below 7000 this subtraction wraps to a huge value. That is well defined for
    // unsigned numbers, and the comparison with rx_first_port rejects such ports before the table
    // is indexed.
    unsigned i = port - rx_first_port;
    return port >= rx_first_port && i < sizeof rx_services_by_port / sizeof rx_services_by_port[0]
               ? rx_services_by_port[i]
               : nullptr;
}

// Accepts the two blocks of rx_ubik_ops, vote (10000-10007) and disk (20000-20013). Callers test
// has_ubik first, since the numbers have this meaning only in the database servers.
bool is_ubik_op(uint32_t op)
{
    return (op >= 10000 && op <= 10007) || (op >= 20000 && op <= 20013);
}

// Linear search that returns nullptr for an unknown operation. print_rx_args accepts that as
// "nothing to print", so callers pass the result on without a check.
const rx_op_args *find_op_args(const rx_op_args *rows, unsigned count, uint32_t op)
{
    for (unsigned i = 0; i < count; ++i)
        if (rows[i].op == op)
            return &rows[i];
    return nullptr;
}

// ---------------------------------------------------------------------------
// The calls seen last, to tell what a reply answers.  A fixed ring: a new
// call overwrites the oldest entry.

constexpr unsigned rx_call_slots = 64;

// Holds what a reply must match, plus the operation it cannot tell by itself. Addresses are copied
// rather than pointed to, because the entry is used while later packets are printed.
struct rx_call_entry {
    uint32_t call_number;
    uint8_t client[16];    // the call's source address
    uint8_t server[16];    // the call's destination address
    // Also the guard for unused slots: rx_addresses yields 4 or 16, so a slot that still holds 0
    // can never equal a reply's length, even if the other fields happen to be 0 as well.
    uint8_t address_length; // 4 or 16; 0 for a slot never filled
    uint16_t dport;
    uint16_t service_id;
    uint32_t op;
};

// State kept between packets. next and last_match both stay below rx_call_slots, since each is
// advanced modulo that number.
struct rx_call_cache {
    rx_call_entry entries[rx_call_slots];
    unsigned next;       // slot the next call fills
    unsigned last_match; // slot of the last successful look-up
};

// Static storage starts out zeroed, so every slot has address length 0 and matches nothing until
// remember_call fills it.
rx_call_cache rx_calls;

// The source and destination addresses of the network header: IPv4 or,
// by its version nibble, IPv6.
bool rx_addresses(const dissect_context *ctx, const uint8_t *ip, const uint8_t **src, const uint8_t **dst,
                  unsigned *address_length)
{
    // The version nibble may be read only once the first byte is known to be captured; a null
    // header means there are no addresses to go by.
    if (ip == nullptr || !bytes_available(ctx, ip, 1))
        return false;
    if ((get_u8(ip) >> 4) == 6) {
        // The fixed IPv6 header is 40 bytes with the addresses at 8 and 24. The whole header must
        // be captured, so the pointers handed back can be read for 16 bytes.
        if (!bytes_available(ctx, ip, 40))
            return false;
        *src = ip + 8;
        *dst = ip + 24;
        *address_length = 16;
        return true;
    }
    // Any version nibble other than 6 is read as IPv4, whose first 20 bytes contain the source at
    // 12 and the destination at 16. Options do not matter, as they follow the addresses.
    if (!bytes_available(ctx, ip, 20))
        return false;
    *src = ip + 12;
    *dst = ip + 16;
    *address_length = 4;
    return true;
}

// Stores a call so that its reply can be named later. The caller must have checked that 32 bytes
// are captured at p, as the operation at 28-31 is read without a test. If the addresses are not
// available nothing is stored, and the slot index stays as it was.
void remember_call(const dissect_context *ctx, const uint8_t *p, unsigned dport, const uint8_t *ip)
{
    const uint8_t *src, *dst;
    unsigned n;
    if (!rx_addresses(ctx, ip, &src, &dst, &n))
        return;
    rx_call_entry &e = rx_calls.entries[rx_calls.next];
    e.call_number = get_be32(p + 8);
    // Slots are reused, so the address fields are cleared first; otherwise an IPv4 call would
    // leave 12 bytes of an earlier IPv6 address behind its own 4.
    memset(e.client, 0, sizeof e.client);
    memset(e.server, 0, sizeof e.server);
    get_bytes(e.client, src, n);
    get_bytes(e.server, dst, n);
    e.address_length = uint8_t(n);
    e.dport = uint16_t(dport);
    e.service_id = get_be16(p + 26);
    e.op = get_be32(p + 28);
    // Advances only after the slot is filled. After slot 63 comes 0, so the 65th call replaces the
    // first one.
    rx_calls.next = (rx_calls.next + 1) % rx_call_slots;
}

// The call a reply answers: same call number and service, sent from this
// reply's destination to its source, to the port it comes from.
const rx_call_entry *find_call(const dissect_context *ctx, const uint8_t *p, unsigned sport, const uint8_t *ip)
{
    const uint8_t *src, *dst;
    unsigned n;
    if (!rx_addresses(ctx, ip, &src, &dst, &n))
        return nullptr;
    uint8_t client[16] = {}, server[16] = {};
    // The roles swap for a reply. If a call went from host A to host B on port 7003, its reply
    // comes from B with source port 7003: the reply's destination is the stored client, its source
    // the stored server, and sport is compared with the stored dport.
    get_bytes(client, dst, n);
    get_bytes(server, src, n);
    uint32_t call_number = get_be32(p + 8);
    uint16_t service_id = get_be16(p + 26);
    // Starts where the last look-up succeeded, because further packets for the same call are then
    // found at once. The search still wraps round through all 64 slots, and visited, not slot,
    // ends it.
    unsigned slot = rx_calls.last_match;
    for (unsigned visited = 0; visited < rx_call_slots; ++visited) {
        const rx_call_entry &e = rx_calls.entries[slot];
        // The address length is compared first, which rules out empty slots and mixing IPv4 with
        // IPv6; only then is comparing the first n address bytes meaningful.
        if (e.address_length == n && e.call_number == call_number && e.service_id == service_id &&
            e.dport == sport && memcmp(e.client, client, n) == 0 && memcmp(e.server, server, n) == 0) {
            rx_calls.last_match = slot;
            return &e;
        }
        slot = (slot + 1) % rx_call_slots;
    }
    // The failed search leaves last_match alone, so the next one begins at the same slot.
    return nullptr;
}

// ---------------------------------------------------------------------------
// Values.

unsigned xdr_padded(uint32_t n)
{
    return (n + 3) & ~3u;
}

// Text copied out of the packet, printed with the packet-text rules.
void print_copied_text(dissect_context *ctx, const uint8_t *text, size_t size)
{
    snapend_scope copy(ctx, text, text + size);
    print_nul_string(ctx, text, text + size);
}

// Prints a time in the local time zone of the machine running the program, so the same capture can
// read differently elsewhere. The value is unsigned, so it never stands for a time before 1970.
void print_rx_date(dissect_context *ctx, uint32_t seconds)
{
    time_t t = time_t(seconds);
    struct tm local;
    char text[256];
    // If the time cannot be converted or formatted, the buffer's contents are not usable, so it is
    // made an empty string and only the leading space prints.
    if (localtime_r(&t, &local) == nullptr || strftime(text, sizeof text, "%Y/%m/%d %T", &local) == 0)
        text[0] = '\0';
    PRINT(" %s", text);
}

// Reads 11 units, 44 bytes, that the caller has checked. The first unit prints as 8 hex digits,
// the next two as at least 4 each, and the other eight hold one byte each in their last position.
void print_rx_uuid(dissect_context *ctx, const uint8_t *bp)
{
    PRINT(" %08x%04x%04x", get_be32(bp), get_be32(bp + 4), get_be32(bp + 8));
    for (unsigned i = 3; i < 11; ++i)
        PRINT("%02x", get_u8(bp + 4 * i + 3));
}

// Works on 24 bytes checked by the caller: a mask, then date, owner, group, mode and segment size
// at fixed places. Fields not selected by the mask are still present, so the offsets do not depend
// on it. A mask of 0x05, for example, prints the date from offset 4 and the group from offset 12.
void print_store_status(dissect_context *ctx, const uint8_t *bp)
{
    uint32_t mask = get_be32(bp);
    if (mask != 0)
        PRINT(" StoreStatus");
    if (mask & 0x01) {
        PRINT(" date");
        print_rx_date(ctx, get_be32(bp + 4));
    }
    if (mask & 0x02)
        PRINT(" owner %lu", (unsigned long)get_be32(bp + 8));
    if (mask & 0x04)
        PRINT(" group %lu", (unsigned long)get_be32(bp + 12));
    // The mode prints in octal, cut to its low 12 bits: the permissions plus the set-id and sticky
    // bits, without the file type.
    if (mask & 0x08)
        PRINT(" mode %lo", (unsigned long)(get_be32(bp + 16) & 07777));
    if (mask & 0x10)
        PRINT(" segsize %lu", (unsigned long)get_be32(bp + 20));
    // This bit has no value of its own among the six units; its presence is the whole information.
    if (mask & 0x400)
        PRINT(" fsync");
}

// Access lists: "positive negative\n", then one "name rights\n" line per
// entry, the positive entries first.
void print_acl_rights(dissect_context *ctx, int rights)
{
    struct right {
        int bit;
        char letter;
    };
    // The order of this table, not of the bits, fixes the order of the letters. Rights of 11
    // (0x01, 0x02 and 0x08) print as "rlw". Bits not listed are ignored.
    constexpr right letters[] = {{0x01, 'r'}, {0x08, 'l'}, {0x04, 'i'}, {0x10, 'd'},
                                 {0x02, 'w'}, {0x20, 'k'}, {0x40, 'a'}};
    for (const right &r : letters)
        if (rights & r.bit)
            PRINT("%c", r.letter);
}

// Limits both the access-list text copied from the packet and a single name in it, so a name can
// never be longer than the text it comes from.
constexpr int acl_name_max = 1024;

// Parses the list with sscanf, so text must end in a NUL, and end points at that NUL. For "1
// 0\nstaff 9\n" the first line gives one positive and no negative entries; the next gives the name
// staff and rights 9, printed as " +{staff rl}". Parsing stops silently at the first line that
// does not fit.
void print_afs_acl(dissect_context *ctx, const char *text, const char *end)
{
    int positive, negative, used;
    // The %n stores how many characters were consumed and does not count towards the result, so
    // success is 2. used then moves text on to the first entry.
    if (sscanf(text, "%d %d\n%n", &positive, &negative, &used) != 2)
        return;
    text += used;
    if (text > end)
        return;
    char format[32];
    // Builds "%1024s %d\n%n", so that the width follows acl_name_max. The width limits what sscanf
    // stores in name, which has one more byte for the NUL.
    snprintf(format, sizeof format, "%%%ds %%d\n%%n", acl_name_max);
    char name[acl_name_max + 1];
    const char *signs[] = {" +{", " -{"};
    int counts[] = {positive, negative};
    for (int part = 0; part < 2; ++part) {
        // The counts come from the packet and are not limited. A negative count runs no
        // iterations, and one that is too large ends when sscanf finds no further entry in the
        // text.
        for (int i = 0; i < counts[part]; ++i) {
            int rights;
            if (sscanf(text, format, name, &rights, &used) != 2)
                return;
            text += used;
            if (text > end)
                return;
            PRINT("%s", signs[part]);
            print_copied_text(ctx, reinterpret_cast<const uint8_t *>(name), strlen(name) + 1);
            PRINT(" ");
            print_acl_rights(ctx, rights);
            PRINT("}");
        }
    }
}

// Declared ahead because the functions are mutually recursive: print_rx_arg hands lists and
// entries to the helpers below, and these call it back for each of their items.
bool print_rx_arg(dissect_context *ctx, const rx_arg &a, const uint8_t *&bp);

// A 4-byte count and that many items; " <none!>" for none.
bool print_rx_list(dissect_context *ctx, const rx_arg &item, const char *separator, const uint8_t *&bp)
{
    if (!bytes_available(ctx, bp, 4))
        return false;
    uint32_t count = get_be32(bp);
    bp += 4;
    // An empty list is complete and valid, so this returns true and the arguments after it are
    // still printed.
    if (count == 0) {
        PRINT(" <none!>");
        return true;
    }
    // count is taken from the packet unchecked, but each item passed here takes at least 4 bytes
    // or fails, so a huge count ends where the captured data does.
    for (uint32_t i = 0; i < count; ++i) {
        if (i != 0 && separator != nullptr)
            PRINT("%s", separator);
        if (!print_rx_arg(ctx, item, bp))
            return false;
    }
    return true;
}

// The callback call: the files, then their callbacks (version, expiry,
// type).
bool print_callbacks(dissect_context *ctx, const uint8_t *&bp)
{
    // The two lists have separate counts. The number of callbacks is read after the last file and
    // need not equal the number of files.
    if (!print_rx_list(ctx, FID(), ",", bp))
        return false;
    if (!bytes_available(ctx, bp, 4))
        return false;
    uint32_t count = get_be32(bp);
    bp += 4;
    if (count != 0)
        PRINT(";");
    // Each callback takes 12 bytes. The type is not printed, but it must be stepped over with
    // ARG_SKIP so that the next callback's version is read from the right place.
    constexpr rx_arg callback[] = {INT(" ver"), DATE(" expires"), {ARG_SKIP, nullptr, 1}};
    for (uint32_t i = 0; i < count; ++i)
        for (const rx_arg &a : callback)
            if (!print_rx_arg(ctx, a, bp))
                return false;
    return true;
}

// A volume-location entry: name, servers, partitions, server flags and the
// three volume ids.  servers is 8 or 13 addresses, or 0 for 13 server
// uuids and their uniquifiers.
bool print_vldb_entry(dissect_context *ctx, unsigned servers, const uint8_t *&bp)
{
    if (!print_rx_arg(ctx, NAME(65), bp))
        return false;
    if (!bytes_available(ctx, bp, 4))
        return false;
    // The number of servers in use, which limits only what is printed. The loops below run over
    // the fixed slots, so a value larger than the slots cannot take them further.
    uint32_t in_use = get_be32(bp);
    PRINT(" numservers %lu", (unsigned long)in_use);
    bp += 4;
    PRINT(" servers");
    // The wire layout always has all slots, used or not, so bp moves over each of them. With 8
    // slots an entry takes 260 + 4 + 3 * 32 + 12 = 372 bytes, with 13 slots 432. With uuids it
    // takes 1004, because the servers alone take 13 * 44 and the uniquifiers another 52.
    unsigned slots = servers != 0 ? servers : 13;
    for (unsigned i = 0; i < slots; ++i) {
        unsigned size = servers != 0 ? 4 : 44;
        if (!bytes_available(ctx, bp, size))
            return false;
        if (i < in_use) {
            if (servers != 0) {
                PRINT(" %u.%u.%u.%u", get_u8(bp), get_u8(bp + 1), get_u8(bp + 2), get_u8(bp + 3));
            } else {
                PRINT(" afsuuid");
                print_rx_uuid(ctx, bp);
            }
        }
        bp += size;
    }
    // Only the uuid layout has this array of 13 uniquifiers between the servers and the
    // partitions; it is stepped over unprinted.
    if (servers == 0) {
        if (!bytes_available(ctx, bp, 4 * 13))
            return false;
        bp += 4 * 13;
    }
    PRINT(" partitions");
    for (unsigned i = 0; i < slots; ++i) {
        if (!bytes_available(ctx, bp, 4))
            return false;
        uint32_t partition = get_be32(bp);
        if (i < in_use) {
            if (partition <= 26)
                PRINT(" %c", char('a' + partition));
            else
                PRINT(" %lu", (unsigned long)partition);
        }
        bp += 4;
    }
    // The server flags, one unit for each slot, are passed over without being shown, to reach the
    // volume ids.
    if (!bytes_available(ctx, bp, 4 * slots))
        return false;
    bp += 4 * slots;
    for (const rx_arg &a : {UINT(" rwvol"), UINT(" rovol"), UINT(" backup")})
        if (!print_rx_arg(ctx, a, bp))
            return false;
    return true;
}

// The volume server's list of volumes: 216-byte entries of which the name
// and the volume id are printed.
bool print_volume_list(dissect_context *ctx, const uint8_t *&bp)
{
    constexpr unsigned entry_size = 216;
    constexpr unsigned name_units = 32;
    if (!bytes_available(ctx, bp, 4))
        return false;
    uint32_t count = get_be32(bp);
    bp += 4;
    if (count == 0) {
        PRINT(" <none!>");
        return true;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (i != 0)
            PRINT(",");
        // Remembers where the entry begins, since reading the name and the volume id moves bp by
        // only 128 + 4 of the 216 bytes.
        const uint8_t *entry = bp;
        PRINT(" name");
        if (!print_rx_arg(ctx, NAME(name_units), bp) || !print_rx_arg(ctx, UINT(" volid"), bp))
            return false;
        PRINT(" type");
        // Computed from the start of the entry, so the remaining 84 bytes are skipped however much
        // was read. They are not checked here; the next entry's first read does its own check.
        bp = entry + entry_size;
    }
    return true;
}

// One argument or result at bp, which moves past it.  False when it was
// not captured or is malformed: the caller ends with its truncation marker.
bool print_rx_arg(dissect_context *ctx, const rx_arg &a, const uint8_t *&bp)
{
    // The label prints before the value is checked, so a cut packet shows which value is missing:
    // " pos" followed by the truncation marker.
    if (a.label != nullptr)
        PRINT("%s", a.label);
    switch (a.kind) {
    case ARG_LABEL:
        return true;
    case ARG_INT:
        if (!bytes_available(ctx, bp, 4))
            return false;
        // INT and UINT read the same 4 bytes and differ in sign only: 0xffffffff prints as -1 here
        // and as 4294967295 for ARG_UINT.
        PRINT(" %d", int32_t(get_be32(bp)));
        bp += 4;
        return true;
    case ARG_UINT:
        if (!bytes_available(ctx, bp, 4))
            return false;
        PRINT(" %lu", (unsigned long)get_be32(bp));
        bp += 4;
        return true;
    case ARG_UINT64:
        if (!bytes_available(ctx, bp, 8))
            return false;
        PRINT(" %llu", (unsigned long long)get_be64(bp));
        bp += 8;
        return true;
    case ARG_DATE:
        if (!bytes_available(ctx, bp, 4))
            return false;
        print_rx_date(ctx, get_be32(bp));
        bp += 4;
        return true;
    case ARG_FID:
        if (!bytes_available(ctx, bp, 12))
            return false;
        PRINT(" fid %d/%d/%d", int32_t(get_be32(bp)), int32_t(get_be32(bp + 4)), int32_t(get_be32(bp + 8)));
        bp += 12;
        return true;
    case ARG_STRING: {
        if (!bytes_available(ctx, bp, 4))
            return false;
        uint32_t n = get_be32(bp);
        // The limit is tested before the captured length, so an overlong string counts as
        // malformed even if all its bytes are there. With n = 0 the quotes print with nothing
        // between them.
        if (n > a.param || !bytes_available(ctx, bp + 4, n))
            return false;
        PRINT(" \"");
        print_counted_string(ctx, bp + 4, n, ctx->snapend);
        PRINT("\"");
        // Steps over the length, the text and its padding: for 5 characters that is 4 + 8 = 12
        // bytes. The padding itself need not be captured; if it is not, the next value's own check
        // fails.
        bp += 4 + xdr_padded(n);
        return true;
    }
    case ARG_NAME: {
        unsigned units = a.param;
        if (!bytes_available(ctx, bp, 4 * units))
            return false;
        // Room for 128 characters and a NUL. The rows in use have 32, 64 or 65 units, so the limit
        // below matters only if a longer NAME is added.
        uint8_t name[128 + 1];
        if (units > sizeof name - 1)
            units = sizeof name - 1;
        // Each character occupies a whole big-endian unit, so it is found in the last of the 4
        // bytes.
        for (unsigned i = 0; i < units; ++i)
            name[i] = get_u8(bp + 4 * i + 3);
        // The name may fill all its units without a NUL of its own, and print_copied_text needs
        // one.
        name[units] = '\0';
        PRINT(" \"");
        print_copied_text(ctx, name, units + 1);
        PRINT("\"");
        // Uses the row's parameter rather than units, which may have been reduced to fit the
        // buffer; the wire size does not change with it.
        bp += 4 * a.param;
        return true;
    }
    case ARG_UUID:
        if (!bytes_available(ctx, bp, 44))
            return false;
        print_rx_uuid(ctx, bp);
        bp += 44;
        return true;
    case ARG_UBIK_VERSION:
        if (!bytes_available(ctx, bp, 8))
            return false;
        PRINT(" %d.%d", int32_t(get_be32(bp)), int32_t(get_be32(bp + 4)));
        bp += 8;
        return true;
    case ARG_DEST_SERVER:
        if (!bytes_available(ctx, bp, 12))
            return false;
        PRINT(" server %d:%d:%d", int32_t(get_be32(bp)), int32_t(get_be32(bp + 4)), int32_t(get_be32(bp + 8)));
        bp += 12;
        return true;
    case ARG_STORE_STATUS:
        if (!bytes_available(ctx, bp, 24))
            return false;
        print_store_status(ctx, bp);
        bp += 24;
        return true;
    case ARG_SKIP:
        if (!bytes_available(ctx, bp, 4u * a.param))
            return false;
        bp += 4u * a.param;
        return true;
    case ARG_FID_LIST:
        return print_rx_list(ctx, FID(), ",", bp);
    case ARG_INT_LIST:
        return print_rx_list(ctx, INT(), nullptr, bp);
    case ARG_NAME_LIST:
        return print_rx_list(ctx, NAME(a.param), nullptr, bp);
    case ARG_DEST_SERVER_LIST:
        return print_rx_list(ctx, {ARG_DEST_SERVER, nullptr, 0}, ",", bp);
    case ARG_ACL: {
        if (!bytes_available(ctx, bp, 4))
            return false;
        uint32_t n = get_be32(bp);
        if (!bytes_available(ctx, bp + 4, n))
            return false;
        // sscanf needs a NUL-terminated string, which packet data does not provide, so the text is
        // copied first. Text beyond 1024 bytes is not parsed, yet bp below still moves by the full
        // length, so later arguments are read correctly.
        char acl[acl_name_max + 1];
        unsigned copied = n < acl_name_max ? n : acl_name_max;
        get_bytes(acl, bp + 4, copied);
        acl[copied] = '\0';
        print_afs_acl(ctx, acl, acl + copied);
        bp += 4 + xdr_padded(n);
        return true;
    }
    case ARG_CALLBACKS:
        return print_callbacks(ctx, bp);
    case ARG_VOLUME_TYPE: {
        if (!bytes_available(ctx, bp, 4))
            return false;
        uint32_t type = get_be32(bp);
        // The test protects the three-element table of names. Any other type prints nothing, but
        // its 4 bytes are consumed all the same.
        if (type <= 2)
            PRINT(" type %s", rx_vol_type_names[type]);
        bp += 4;
        return true;
    }
    case ARG_TICKET: {
        if (!bytes_available(ctx, bp, 4))
            return false;
        // The length is read as signed, so that a value with the top bit set is rejected as
        // negative and never used as a size.
        int32_t n = int32_t(get_be32(bp));
        if (n < 0 || !bytes_available(ctx, bp + 4, size_t(n)))
            return false;
        bp += 4 + xdr_padded(uint32_t(n));
        return true;
    }
    case ARG_SYNC_SITE:
        if (!bytes_available(ctx, bp, 4))
            return false;
        PRINT(" syncsite %s", get_be32(bp) != 0 ? "yes" : "no");
        bp += 4;
        return true;
    case ARG_VLDB_ENTRY:
        return print_vldb_entry(ctx, a.param, bp);
    case ARG_VOLUME_LIST:
        return print_volume_list(ctx, bp);
    }
    // Each kind returns from its own case, so this is reached only by a kind without one and makes
    // the caller print its truncation marker.
    return false;
}

// The arguments of an operation's row (none without a row); the first
// that is not captured prints the service's truncation marker.
void print_rx_args(dissect_context *ctx, const rx_op_args *row, const uint8_t *bp, const char *trunc)
{
    // An operation without a row is not an error: its name has been printed already and there is
    // simply nothing to add.
    if (row == nullptr)
        return;
    for (unsigned i = 0; i < row->count; ++i) {
        if (!print_rx_arg(ctx, row->args[i], bp)) {
            // After a failure the position of the later values is unknown, so the marker prints
            // once and the rest of the row is dropped.
            PRINT("%s", trunc);
            return;
        }
    }
}

// ---------------------------------------------------------------------------
// Calls and replies.

void print_rx_ubik_call(dissect_context *ctx, const uint8_t *p, uint32_t op)
{
    // The enclosing service's name is already out, so a beacon to the protection server reads " pt
    // ubik call vote-beacon". Arguments start at offset 32, as in any other call.
    PRINT(" ubik call %s", value_name(rx_ubik_ops, "op#%d", op));
    print_rx_args(ctx, find_op_args(rx_ubik_calls, sizeof rx_ubik_calls / sizeof rx_ubik_calls[0], op), p + 32,
                  rx_ubik_service.trunc);
}

// The first packet of a call: the operation at 28, its arguments from 32.
void print_rx_call(dissect_context *ctx, const rx_service *s, const uint8_t *p, unsigned length)
{
    // A packet with no byte beyond the header has no operation to show, which is not truncation.
    // The test after it covers the other case: the datagram has more data, but the operation
    // number was not captured, so the marker prints.
    if (length < 29)
        return;
    if (!bytes_available(ctx, p, 32)) {
        PRINT("%s", s->trunc);
        return;
    }
    uint32_t op = get_be32(p + 28);
    PRINT(" %s", s->name);
    // Must come before the service's own look-up, whose tables do not contain the ubik numbers.
    if (s->has_ubik && is_ubik_op(op)) {
        print_rx_ubik_call(ctx, p, op);
        return;
    }
    PRINT(" call %s", value_name(s->ops, "op#%d", op));
    print_rx_args(ctx, find_op_args(s->calls, s->call_count, op), p + 32, s->trunc);
}

// The packet type changes the meaning of the bytes at offset 28. For a beacon (10000), a data
// packet prints " vote no", while another type prints " vote yes until" and a date. For other
// operations a non-data reply carries an error code.
void print_rx_ubik_reply(dissect_context *ctx, const uint8_t *p, uint32_t op)
{
    const rx_service *s = &rx_ubik_service;
    PRINT(" ubik reply %s", value_name(rx_ubik_ops, "op#%d", op));
    const rx_op_args vote_yes = op_args(10000, ubik_vote_yes);
    // Wraps a fixed argument list for print_rx_args. The operation number 0 is only a filler, as
    // the row is passed directly and never searched for.
    const rx_op_args errcode = op_args(0, reply_errcode);
    if (get_u8(p + 20) == RX_DATA)
        print_rx_args(ctx, find_op_args(s->replies, s->reply_count, op), p + 28, s->trunc);
    else
        print_rx_args(ctx, op == 10000 ? &vote_yes : &errcode, p + 28, s->trunc);
}

// The first packet of a reply, or an abort, to a call of operation op.
void print_rx_reply(dissect_context *ctx, const rx_service *s, const uint8_t *p, unsigned length, uint32_t op)
{
    // Judged by the datagram's length, not by the captured bytes, so a short capture still prints
    // the operation and, where results are expected, the marker.
    if (length < s->reply_min_length)
        return;
    PRINT(" %s", s->name);
    if (s->has_ubik && is_ubik_op(op)) {
        print_rx_ubik_reply(ctx, p, op);
        return;
    }
    PRINT(" reply %s", value_name(s->ops, "op#%d", op));
    unsigned type = get_u8(p + 20);
    if (type == RX_DATA) {
        // The operation comes from the remembered call, as the reply holds only the results; these
        // start at 28, not 32, because no operation number precedes them.
        print_rx_args(ctx, find_op_args(s->replies, s->reply_count, op), p + 28, s->trunc);
        return;
    }
    if (s->fs_errors) {
        if (type != RX_ABORT) {
            PRINT(" strange fs reply of type %d", int(type));
            return;
        }
        if (!bytes_available(ctx, p + 28, 4)) {
            PRINT("%s", s->trunc);
            return;
        }
        // The code is looked up as an unsigned number, which is why the table stores its negative
        // entry as uint32_t(-100), equal to 4294967196.
        PRINT(" error %s", value_name(rx_fs_error_names, "#%d", get_be32(p + 28)));
        return;
    }
    // Services other than the file server have no names for their codes, so the number prints as
    // it is, after " errcode".
    const rx_op_args errcode = op_args(0, reply_errcode);
    print_rx_args(ctx, &errcode, p + 28, s->trunc);
}

// Acknowledgements: which packets from the first one on have arrived.
// Prints the runs of the bytes equal to value: " <label> first", then
// ",n" for each later run and "-last" at the end of runs of two or more.
void print_ack_runs(dissect_context *ctx, const uint8_t *acks, unsigned n, uint32_t first, uint8_t value,
                    const char *label)
{
    // any tells the first run, which prints the label, from later ones, which print a comma;
    // in_run tells whether a run is open. With first = 10 and bytes 1 1 0 1, the value 1 gives "
    // acked 10-11,13" and the value 0 gives " nacked 12".
    bool any = false;
    bool in_run = false;
    unsigned run_start = 0;
    for (unsigned i = 0; i < n; ++i) {
        if (get_u8(acks + i) == value) {
            if (!in_run) {
                if (any)
                    PRINT(",%d", int32_t(first + i));
                else
                    PRINT(" %s %d", label, int32_t(first + i));
                any = true;
                in_run = true;
                run_start = i;
            }
        } else if (in_run) {
            // The run ended at the previous byte. i is at least 1 here because a run is open, so i
            // - 1 cannot wrap, and a run of a single packet gets no "-last".
            if (i - 1 > run_start)
                PRINT("-%d", int32_t(first + i - 1));
            in_run = false;
        }
    }
    // A run that reaches the last byte is not closed inside the loop. in_run is tested first, so n
    // - 1 is computed only when n is at least 1.
    if (in_run && n - 1 > run_start)
        PRINT("-%d", int32_t(first + n - 1));
}

// The ack body starts right after the Rx header: buffer space at 0, maximum skew at 2, first
// packet at 4, serial at 12, reason at 16, number of ack bytes at 17 and the ack bytes themselves
// from 18.
void print_rx_ack(dissect_context *ctx, const uint8_t *p)
{
    const uint8_t *bp = p + rx_header_length;
    // 21 bytes are the 18 fixed ones plus the 3 that lie between the ack bytes and the trailer.
    // The variable part is not included and is checked separately, once n is known.
    if (mark_truncated(ctx, bp, 21, "ack"))
        return;
    if (ctx->verbose >= 3)
        PRINT(" bufspace %d maxskew %d", int(get_be16(bp)), int(get_be16(bp + 2)));
    uint32_t first = get_be32(bp + 4);
    PRINT(" first %d serial %d reason %s", int32_t(first), int32_t(get_be32(bp + 12)),
          value_name(rx_ack_reason_names, "#%d", get_u8(bp + 16)));
    unsigned n = get_u8(bp + 17);
    const uint8_t *acks = bp + 18;
    if (n != 0) {
        if (mark_truncated(ctx, acks, n, "ack"))
            return;
        // Two passes over the same bytes, so all acknowledged packets print before the missing
        // ones. A byte other than 0 or 1 appears in neither list.
        print_ack_runs(ctx, acks, n, first, 1, "acked");
        print_ack_runs(ctx, acks, n, first, 0, "nacked");
    }
    if (ctx->verbose < 2)
        return;
    // Three bytes separate the ack bytes from the trailer. With n = 1 the trailer therefore begins
    // at offset 22 of the ack body.
    const uint8_t *trailer = acks + n + 3;
    for (const char *label : {" ifmtu", " maxmtu", " rwind", " maxpackets"}) {
        // The trailer values are optional here: the first one not captured ends the output without
        // a truncation marker.
        if (!bytes_available(ctx, trailer, 4))
            return;
        PRINT("%s %d", label, int32_t(get_be32(trailer)));
        trailer += 4;
    }
}

// Prints the first flag after a space and the others after commas, as in "
// <client-init>,<last-pckt>". Nothing prints, not even the space, if no row applies.
void print_rx_flags(dissect_context *ctx, unsigned flags, unsigned type)
{
    bool first = true;
    for (const rx_flag_row &row : rx_flag_names) {
        if (!(flags & row.bit) || (row.packet_type != 0 && row.packet_type != type))
            continue;
        PRINT("%s<%s>", first ? " " : ",", row.name);
        first = false;
    }
}

} // namespace

// Forgets all remembered calls, so replies to calls printed before it are no longer matched.
// Zeroing is enough: address length 0 marks every slot as empty, and both slot indexes return to
// 0.
void reset_rx_state()
{
    memset(&rx_calls, 0, sizeof rx_calls);
}

// Prints one Rx packet, starting at its header. The header fields come first, more of them as
// verbosity rises, then the service part for the first packet of a call or reply, an abort or an
// ack. ip points to the network header and serves only to pair calls with replies. The length in
// parentheses closes the line in every case, even when the header is cut.
void print_rx(dissect_context *ctx, const uint8_t *p, unsigned length, unsigned sport, unsigned dport,
              const uint8_t *ip)
{
    if (!bytes_available(ctx, p, rx_header_length)) {
        PRINT(" [|rx] (%d)", int(length));
        return;
    }
    unsigned type = get_u8(p + 20);
    unsigned flags = get_u8(p + 21);
    // Signed for printing. The value 1 marks the first data packet of either direction, the only
    // one with an operation number or the start of the results; later packets print just their
    // header line.
    int32_t seq = int32_t(get_be32(p + 12));
    PRINT(" rx %s", value_name(rx_type_names, "type %d", type));
    if (ctx->verbose >= 2)
        PRINT(" cid %08x call# %d", get_be32(p + 4), int32_t(get_be32(p + 8)));
    if (ctx->verbose >= 1)
        PRINT(" seq %d ser %d", seq, int32_t(get_be32(p + 16)));
    if (ctx->verbose >= 3)
        PRINT(" secindex %d serviceid %hu", int(get_u8(p + 23)), (unsigned short)get_be16(p + 26));
    if (ctx->verbose >= 2)
        print_rx_flags(ctx, flags, type);

    // The flag shows which side opened the connection, so calls go by the destination port and
    // replies by the source port. A file server calling back a client's cache manager is the
    // initiator, and its call is found under port 7001.
    bool client_init = (flags & RX_CLIENT_INITIATED) != 0;
    if (type == RX_DATA && seq == 1 && client_init) {
        // Remembered before the service is looked up and whatever the verbosity, as the reply
        // depends on it. The test ensures that the operation number, which ends at byte 32, can be
        // read.
        if (bytes_available(ctx, p, 32))
            remember_call(ctx, p, dport, ip);
        if (const rx_service *s = service_of_port(dport))
            print_rx_call(ctx, s, p, length);
    } else if ((type == RX_DATA && seq == 1 && !client_init) || (type == RX_ABORT && !client_init)) {
        // Without a remembered call, for instance when the capture began in between, the operation
        // is unknown and the reply shows only its header line. Aborts come here whatever their
        // sequence number.
        const rx_call_entry *call = find_call(ctx, p, sport, ip);
        const rx_service *s = service_of_port(sport);
        if (call != nullptr && s != nullptr)
            print_rx_reply(ctx, s, p, length, call->op);
    } else if (type == RX_ACK && length > 27) {
        print_rx_ack(ctx, p);
    }
    PRINT(" (%d)", int(length));
}
