// SMB (CIFS) messages: the 32-byte header, then one command block or an
// AndX chain of them, each a word count W, W 16-bit parameter words, a
// 16-bit byte count B and B data bytes (all little-endian).  Most commands
// are laid out by the format descriptions of smb_command_table; negotiate,
// session setup, locking, transaction (with the browser mailslot and the
// LANMAN pipe) and transaction 2 have printers of their own.
//
// Header: 0xFF 'S' 'M' 'B' (0-3), command (4), error class (5), reserved
// (6), error code (7-8), or an NT status in 5-8 when flags2 has 0x4000;
// flags (9; 0x80 reply), flags2 (10-11; 0x8000 16-bit strings), ..., tree
// id (24), process id (26), user id (28), multiplex id (30), word count (32).
#include "printers/application/smb.h"

#include <cstring>

namespace {

const char tstr[] = "[|SMB]";

using smb_special_printer = bool (*)(dissect_context *ctx, const uint8_t *words, const uint8_t *data,
                                     const uint8_t *h, const uint8_t *end);

struct smb_command_row {
    uint8_t code;
    const char *name;
    unsigned flags;
    const char *request_words;
    const char *request_data;
    const char *reply_words;
    const char *reply_data;
    smb_special_printer special;
};

constexpr unsigned FLAG_ANDX = 1;

// Message state read by the special printers.
bool smb_request;
int smb_unicode;

// ---------------------------------------------------------------------------
// Transaction 2 subcommands.

using trans2_special_printer = bool (*)(dissect_context *ctx, const uint8_t *param, const uint8_t *data,
                                        unsigned param_count, unsigned data_count);

struct trans2_row {
    unsigned code;
    const char *name;
    const char *request_params;
    const char *request_data;
    const char *reply_params;
    const char *reply_data;
    trans2_special_printer special;
};

bool print_trans2_findfirst(dissect_context *ctx, const uint8_t *param, const uint8_t *data, unsigned pcnt,
                            unsigned dcnt);
bool print_trans2_qfsinfo(dissect_context *ctx, const uint8_t *param, const uint8_t *data, unsigned pcnt,
                          unsigned dcnt);

constexpr trans2_row trans2_rows[] = {
    {0, "TRANSACT2_OPEN",
     "Flags2=[w]\nMode=[w]\nSearchAttrib=[A]\nAttrib=[A]\nTime=[T2]\nOFun=[w]\nSize=[D]\nRes=([w, w, w, w, w])\nPath=[S]",
     nullptr,
     "Handle=[d]\nAttrib=[A]\nTime=[T2]\nSize=[D]\nAccess=[w]\nType=[w]\nState=[w]\nAction=[w]\nInode=[W]\nOffErr=[d]\n|EALength=[d]\n",
     nullptr, nullptr},
    {1, "TRANSACT2_FINDFIRST", nullptr, nullptr, nullptr, nullptr, print_trans2_findfirst},
    {2, "TRANSACT2_FINDNEXT", nullptr, nullptr, nullptr, nullptr, nullptr},
    {3, "TRANSACT2_QFSINFO", nullptr, nullptr, nullptr, nullptr, print_trans2_qfsinfo},
    {4, "TRANSACT2_SETFSINFO", nullptr, nullptr, nullptr, nullptr, nullptr},
    {5, "TRANSACT2_QPATHINFO", nullptr, nullptr, nullptr, nullptr, nullptr},
    {6, "TRANSACT2_SETPATHINFO", nullptr, nullptr, nullptr, nullptr, nullptr},
    {7, "TRANSACT2_QFILEINFO", nullptr, nullptr, nullptr, nullptr, nullptr},
    {8, "TRANSACT2_SETFILEINFO", nullptr, nullptr, nullptr, nullptr, nullptr},
    {9, "TRANSACT2_FSCTL", nullptr, nullptr, nullptr, nullptr, nullptr},
    {10, "TRANSACT2_IOCTL", nullptr, nullptr, nullptr, nullptr, nullptr},
    {11, "TRANSACT2_FINDNOTIFYFIRST", nullptr, nullptr, nullptr, nullptr, nullptr},
    {12, "TRANSACT2_FINDNOTIFYNEXT", nullptr, nullptr, nullptr, nullptr, nullptr},
    {13, "TRANSACT2_MKDIR", nullptr, nullptr, nullptr, nullptr, nullptr},
};

// The subcommand of the last transaction-2 request, for its replies.
const trans2_row *trans2_last = &trans2_rows[0];
// The information level of the last file-system-information request.
unsigned qfsinfo_level;

// ---------------------------------------------------------------------------
// Commands.

bool print_negotiate(dissect_context *ctx, const uint8_t *words, const uint8_t *data, const uint8_t *h,
                     const uint8_t *end);
bool print_session_setup(dissect_context *ctx, const uint8_t *words, const uint8_t *data, const uint8_t *h,
                         const uint8_t *end);
bool print_locking(dissect_context *ctx, const uint8_t *words, const uint8_t *data, const uint8_t *h,
                   const uint8_t *end);
bool print_transaction(dissect_context *ctx, const uint8_t *words, const uint8_t *data, const uint8_t *h,
                       const uint8_t *end);
bool print_transaction2(dissect_context *ctx, const uint8_t *words, const uint8_t *data, const uint8_t *h,
                        const uint8_t *end);

#define PATH_Z "Path=[Z]\n"
#define SEARCH_REPLY_DATA                                                                                     \
    "BlkType=[B]\nBlkLen=[d]\n*\nRes1=[B]\nMask=[s11]\nSrv1=[B]\nDirIndex=[d]\nSrv2=[w]\nRes2=[W]\nAttrib=[a]\n" \
    "Time=[T1]Size=[D]\nName=[s13]\n"
#define FIND_REQUEST_DATA "Path=[Z]\nBlkType=[B]\nBlkLen=[d]\n|Res1=[B]\nMask=[s11]\nSrv1=[B]\nDirIndex=[d]\nSrv2=[w]\n"
#define RW_REQUEST_WORDS "Handle=[d]\nByteCount=[d]\nOffset=[D]\nCountLeft=[d]\n"

constexpr smb_command_row smb_command_table[] = {
    {0x70, "SMBtcon", 0, nullptr, "Path=[Z]\nPassword=[Z]\nDevice=[Z]\n", "MaxXmit=[d]\nTreeId=[d]\n", nullptr,
     nullptr},
    {0x2B, "SMBecho", 0, "ReverbCount=[d]\n", nullptr, "SequenceNum=[d]\n", nullptr, nullptr},
    {0x74, "SMBulogoffX", FLAG_ANDX, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0x08, "SMBgetatr", 0, nullptr, PATH_Z, "Attribute=[A]\nTime=[T2]Size=[D]\nRes=([w,w,w,w,w])\n", nullptr,
     nullptr},
    {0x09, "SMBsetatr", 0, "Attribute=[A]\nTime=[T2]Res=([w,w,w,w,w])\n", PATH_Z, nullptr, nullptr, nullptr},
    {0x10, "SMBchkpth", 0, nullptr, PATH_Z, nullptr, nullptr, nullptr},
    {0x81, "SMBsearch", 0, "Count=[d]\nAttrib=[A]\n",
     "Path=[Z]\nBlkType=[B]\nBlkLen=[d]\n|Res1=[B]\nMask=[s11]\nSrv1=[B]\nDirIndex=[d]\nSrv2=[w]\nRes2=[W]\n",
     "Count=[d]\n", SEARCH_REPLY_DATA, nullptr},
    {0x02, "SMBopen", 0, "Mode=[w]\nAttribute=[A]\n", PATH_Z,
     "Handle=[d]\nOAttrib=[A]\nTime=[T2]Size=[D]\nAccess=[w]\n", nullptr, nullptr},
    {0x03, "SMBcreate", 0, "Attrib=[A]\nTime=[T2]", PATH_Z, "Handle=[d]\n", nullptr, nullptr},
    {0x0F, "SMBmknew", 0, "Attrib=[A]\nTime=[T2]", PATH_Z, "Handle=[d]\n", nullptr, nullptr},
    {0x06, "SMBunlink", 0, "Attrib=[A]\n", PATH_Z, nullptr, nullptr, nullptr},
    {0x0A, "SMBread", 0, RW_REQUEST_WORDS, nullptr, "Count=[d]\nRes=([w,w,w,w])\n", nullptr, nullptr},
    {0x0B, "SMBwrite", 0, RW_REQUEST_WORDS, nullptr, "Count=[d]\n", nullptr, nullptr},
    {0x04, "SMBclose", 0, "Handle=[d]\nTime=[T2]", nullptr, nullptr, nullptr, nullptr},
    {0x00, "SMBmkdir", 0, nullptr, PATH_Z, nullptr, nullptr, nullptr},
    {0x01, "SMBrmdir", 0, nullptr, PATH_Z, nullptr, nullptr, nullptr},
    {0x80, "SMBdskattr", 0, nullptr, nullptr,
     "TotalUnits=[d]\nBlocksPerUnit=[d]\nBlockSize=[d]\nFreeUnits=[d]\nMedia=[w]\n", nullptr, nullptr},
    {0x07, "SMBmv", 0, "Attrib=[A]\n", "OldPath=[Z]\nNewPath=[Z]\n", nullptr, nullptr, nullptr},
    {0xFF, "SMBsetdir", 0, nullptr, PATH_Z, nullptr, nullptr, nullptr},
    {0x12, "SMBlseek", 0, "Handle=[d]\nMode=[w]\nOffset=[D]\n", "Offset=[D]\n", nullptr, nullptr, nullptr},
    {0x05, "SMBflush", 0, "Handle=[d]\n", nullptr, nullptr, nullptr, nullptr},
    {0xC0, "SMBsplopen", 0, "SetupLen=[d]\nMode=[w]\n", "Ident=[Z]\n", "Handle=[d]\n", nullptr, nullptr},
    {0xC2, "SMBsplclose", 0, "Handle=[d]\n", nullptr, nullptr, nullptr, nullptr},
    {0xC3, "SMBsplretq", 0, "MaxCount=[d]\nStartIndex=[d]\n", nullptr, "Count=[d]\nIndex=[d]\n",
     "*Time=[T2]Status=[B]\nJobID=[d]\nSize=[D]\nRes=[B]Name=[s16]\n", nullptr},
    {0xC1, "SMBsplwr", 0, "Handle=[d]\n", nullptr, nullptr, nullptr, nullptr},
    {0x0C, "SMBlock", 0, "Handle=[d]\nCount=[D]\nOffset=[D]\n", nullptr, nullptr, nullptr, nullptr},
    {0x0D, "SMBunlock", 0, "Handle=[d]\nCount=[D]\nOffset=[D]\n", nullptr, nullptr, nullptr, nullptr},
    {0x1A, "SMBreadbraw", 0, "Handle=[d]\nOffset=[D]\nMaxCount=[d]\nMinCount=[d]\nTimeOut=[D]\nRes=[d]\n", nullptr,
     nullptr, nullptr, nullptr},
    {0x1D, "SMBwritebraw", 0,
     "Handle=[d]\nTotalCount=[d]\nRes=[w]\nOffset=[D]\nTimeOut=[D]\nWMode=[w]\nRes2=[W]\n|DataSize=[d]\nDataOff=[d]\n",
     nullptr, "WriteRawAck", nullptr, nullptr},
    {0x20, "SMBwritec", 0, nullptr, nullptr, "Count=[d]\n", nullptr, nullptr},
    {0x2C, "SMBwriteclose", 0, "Handle=[d]\nCount=[d]\nOffset=[D]\nTime=[T2]Res=([w,w,w,w,w,w])", nullptr,
     "Count=[d]\n", nullptr, nullptr},
    {0x13, "SMBlockread", 0, RW_REQUEST_WORDS, nullptr, "Count=[d]\nRes=([w,w,w,w])\n", nullptr, nullptr},
    {0x14, "SMBwriteunlock", 0, RW_REQUEST_WORDS, nullptr, "Count=[d]\n", nullptr, nullptr},
    {0x1B, "SMBreadBmpx", 0, "Handle=[d]\nOffset=[D]\nMaxCount=[d]\nMinCount=[d]\nTimeOut=[D]\nRes=[w]\n", nullptr,
     "Offset=[D]\nTotCount=[d]\nRemaining=[d]\nRes=([w,w])\nDataSize=[d]\nDataOff=[d]\n", nullptr, nullptr},
    {0x1E, "SMBwriteBmpx", 0,
     "Handle=[d]\nTotCount=[d]\nRes=[w]\nOffset=[D]\nTimeOut=[D]\nWMode=[w]\nRes2=[W]\nDataSize=[d]\nDataOff=[d]\n",
     nullptr, "Remaining=[d]\n", nullptr, nullptr},
    {0x1F, "SMBwriteBs", 0, "Handle=[d]\nTotCount=[d]\nOffset=[D]\nRes=[W]\nDataSize=[d]\nDataOff=[d]\n", nullptr,
     "Count=[d]\n", nullptr, nullptr},
    {0x22, "SMBsetattrE", 0, "Handle=[d]\nCreationTime=[T2]AccessTime=[T2]ModifyTime=[T2]", nullptr, nullptr,
     nullptr, nullptr},
    {0x23, "SMBgetattrE", 0, "Handle=[d]\n", nullptr,
     "CreationTime=[T2]AccessTime=[T2]ModifyTime=[T2]Size=[D]\nAllocSize=[D]\nAttribute=[A]\n", nullptr, nullptr},
    {0x29, "SMBcopy", 0, "TreeID2=[d]\nOFun=[w]\nFlags=[w]\n", "Path=[S]\nNewPath=[S]\n", "CopyCount=[d]\n",
     "|ErrStr=[S]\n", nullptr},
    {0x2A, "SMBmove", 0, "TreeID2=[d]\nOFun=[w]\nFlags=[w]\n", "Path=[S]\nNewPath=[S]\n", "MoveCount=[d]\n",
     "|ErrStr=[S]\n", nullptr},
    {0x2D, "SMBopenX", FLAG_ANDX,
     "Com2=[w]\nOff2=[d]\nFlags=[w]\nMode=[w]\nSearchAttrib=[A]\nAttrib=[A]\nTime=[T2]OFun=[w]\nSize=[D]\n"
     "TimeOut=[D]\nRes=[W]\n",
     "Path=[S]\n",
     "Com2=[w]\nOff2=[d]\nHandle=[d]\nAttrib=[A]\nTime=[T2]Size=[D]\nAccess=[w]\nType=[w]\nState=[w]\n"
     "Action=[w]\nFileID=[W]\nRes=[w]\n",
     nullptr, nullptr},
    {0x2E, "SMBreadX", FLAG_ANDX,
     "Com2=[w]\nOff2=[d]\nHandle=[d]\nOffset=[D]\nMaxCount=[d]\nMinCount=[d]\nTimeOut=[D]\nCountLeft=[d]\n",
     nullptr, "Com2=[w]\nOff2=[d]\nRemaining=[d]\nRes=[W]\nDataSize=[d]\nDataOff=[d]\nRes=([w,w,w,w])\n", nullptr,
     nullptr},
    {0x2F, "SMBwriteX", FLAG_ANDX,
     "Com2=[w]\nOff2=[d]\nHandle=[d]\nOffset=[D]\nTimeOut=[D]\nWMode=[w]\nCountLeft=[d]\nRes=[w]\nDataSize=[d]\n"
     "DataOff=[d]\n",
     nullptr, "Com2=[w]\nOff2=[d]\nCount=[d]\nRemaining=[d]\nRes=[W]\n", nullptr, nullptr},
    {0x82, "SMBffirst", 0, "Count=[d]\nAttrib=[A]\n", FIND_REQUEST_DATA, "Count=[d]\n", SEARCH_REPLY_DATA, nullptr},
    {0x83, "SMBfunique", 0, "Count=[d]\nAttrib=[A]\n", FIND_REQUEST_DATA, "Count=[d]\n", SEARCH_REPLY_DATA,
     nullptr},
    {0x84, "SMBfclose", 0, "Count=[d]\nAttrib=[A]\n", FIND_REQUEST_DATA, "Count=[d]\n", SEARCH_REPLY_DATA, nullptr},
    {0x35, "SMBfindnclose", 0, "Handle=[d]\n", nullptr, nullptr, nullptr, nullptr},
    {0x34, "SMBfindclose", 0, "Handle=[d]\n", nullptr, nullptr, nullptr, nullptr},
    {0xD0, "SMBsends", 0, nullptr, "Source=[Z]\nDest=[Z]\n", nullptr, nullptr, nullptr},
    {0xD5, "SMBsendstrt", 0, nullptr, "Source=[Z]\nDest=[Z]\n", "GroupID=[d]\n", nullptr, nullptr},
    {0xD6, "SMBsendend", 0, "GroupID=[d]\n", nullptr, nullptr, nullptr, nullptr},
    {0xD7, "SMBsendtxt", 0, "GroupID=[d]\n", nullptr, nullptr, nullptr, nullptr},
    {0xD1, "SMBsendb", 0, nullptr, "Source=[Z]\nDest=[Z]\n", nullptr, nullptr, nullptr},
    {0x72, "SMBnegprot", 0, nullptr, nullptr, nullptr, nullptr, print_negotiate},
    {0x73, "SMBsesssetupX", FLAG_ANDX, nullptr, nullptr, nullptr, nullptr, print_session_setup},
    {0x75, "SMBtconX", FLAG_ANDX, "Com2=[w]\nOff2=[d]\nFlags=[w]\nPassLen=[d]\nPasswd&Path&Device=\n", nullptr,
     "Com2=[w]\nOff2=[d]\n", "ServiceType=[R]\n", nullptr},
    {0x24, "SMBlockingX", FLAG_ANDX, nullptr, nullptr, nullptr, nullptr, print_locking},
    {0x32, "SMBtrans2", 0, nullptr, nullptr, nullptr, nullptr, print_transaction2},
    {0x25, "SMBtrans", 0, nullptr, nullptr, nullptr, nullptr, print_transaction},
    {0xA2, "SMBntcreateX", FLAG_ANDX,
     "Com2=[w]\nOff2=[d]\nRes=[b]\nNameLen=[ld]\nFlags=[W]\nRootDirectoryFid=[D]\nAccessMask=[W]\n"
     "AllocationSize=[L]\nExtFileAttributes=[W]\nShareAccess=[W]\nCreateDisposition=[W]\nCreateOptions=[W]\n"
     "ImpersonationLevel=[W]\nSecurityFlags=[b]\n",
     "Path=[C]\n",
     "Com2=[w]\nOff2=[d]\nOplockLevel=[b]\nFid=[d]\nCreateAction=[W]\nCreateTime=[T3]LastAccessTime=[T3]"
     "LastWriteTime=[T3]ChangeTime=[T3]ExtFileAttributes=[W]\nAllocationSize=[L]\nEndOfFile=[L]\nFileType=[w]\n"
     "DeviceState=[w]\nDirectory=[b]\n",
     nullptr, nullptr},
    {0x71, "SMBtdis", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0x11, "SMBexit", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0x27, "SMBioctl", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0x26, "SMBtranss", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0x28, "SMBioctls", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0xD2, "SMBfwdname", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0xD3, "SMBcancelf", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0xD4, "SMBgetmac", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0x33, "SMBtranss2", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0x0E, "SMBctemp", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0x1C, "SMBreadBs", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0xA0, "SMBnttrans", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0xA1, "SMBnttranss", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
    {0xA4, "SMBntcancel", 0, nullptr, nullptr, nullptr, nullptr, nullptr},
};

constexpr smb_command_row smb_unknown_command = {0, "SMBunknown", 0, nullptr, nullptr, nullptr, nullptr, nullptr};

#undef PATH_Z
#undef SEARCH_REPLY_DATA
#undef FIND_REQUEST_DATA
#undef RW_REQUEST_WORDS

const smb_command_row *find_command(unsigned code)
{
    for (const smb_command_row &row : smb_command_table)
        if (row.code == code)
            return &row;
    return &smb_unknown_command;
}

const char *direction_name()
{
    return smb_request ? "REQUEST" : "REPLY";
}

// Browser mailslot frame types and their layouts.
struct browse_row {
    unsigned type;
    const char *format;
};

constexpr browse_row browse_rows[] = {
    {1, "BROWSE PACKET:\nType=[B] (HostAnnouncement)\nUpdateCount=[w]\nRes1=[B]\nAnnounceInterval=[d]\nName=[n2]\n"
        "MajorVersion=[B]\nMinorVersion=[B]\nServerType=[W]\nElectionVersion=[w]\nBrowserConstant=[w]\n"},
    {2, "BROWSE PACKET:\nType=[B] (AnnouncementRequest)\nFlags=[B]\nReplySystemName=[S]\n"},
    {8, "BROWSE PACKET:\nType=[B] (ElectionFrame)\nElectionVersion=[B]\nOSSummary=[W]\nUptime=[(W, W)]\n"
        "ServerName=[S]\n"},
    {9, "BROWSE PACKET:\nType=[B] (GetBackupList)\nListCount?=[B]\nToken=[W]\n"},
    {10, "BROWSE PACKET:\nType=[B] (BackupListResponse)\nServerCount?=[B]\nToken=[W]\n*Name=[S]\n"},
    {11, "BROWSE PACKET:\nType=[B] (BecomeBackupBrowser)\nName=[S]\n"},
    {12, "BROWSE PACKET:\nType=[B] (WorkgroupAnnouncement)\nUpdateCount=[w]\nRes1=[B]\nAnnounceInterval=[d]\n"
         "Name=[n2]\nMajorVersion=[B]\nMinorVersion=[B]\nServerType=[W]\nCommentPointer=[W]\nServerName=[S]\n"},
    {13, "BROWSE PACKET:\nType=[B] (MasterAnnouncement)\nMasterName=[S]\n"},
    {14, "BROWSE PACKET:\nType=[B] (ResetBrowser)\nOptions=[B]\n"},
    {15, "BROWSE PACKET:\nType=[B] (LocalMasterAnnouncement)\nUpdateCount=[w]\nRes1=[B]\nAnnounceInterval=[d]\n"
         "Name=[n2]\nMajorVersion=[B]\nMinorVersion=[B]\nServerType=[W]\nElectionVersion=[w]\n"
         "BrowserConstant=[w]\n"},
};

// ---------------------------------------------------------------------------
// Helpers shared by the command printers.

// The lower of p + n and end, never below p.
const uint8_t *bounded_end(const uint8_t *p, size_t n, const uint8_t *end)
{
    if (p >= end)
        return p;
    return size_t(end - p) < n ? end : p + n;
}

// Bytes from p to end (0 when p is not before it).
int span_to(const uint8_t *p, const uint8_t *end)
{
    return p < end ? int(end - p) : 0;
}

// Parameter word i of a block whose word count is at words; false when it
// was not captured.
bool read_word(dissect_context *ctx, const uint8_t *words, unsigned i, unsigned *value)
{
    const uint8_t *at = words + 1 + 2 * i;
    if (!bytes_available(ctx, at, 2))
        return false;
    *value = get_le16(at);
    return true;
}

// Prints "smb_bcc=%u\n" for the byte count at data and returns it; -1
// (after the truncation marker) when it was not captured.
long print_byte_count(dissect_context *ctx, const uint8_t *data)
{
    if (!bytes_available(ctx, data, 2)) {
        PRINT("%s", tstr);
        return -1;
    }
    unsigned count = get_le16(data);
    PRINT("smb_bcc=%u\n", count);
    return count;
}

// The word count at words, as the number of parameter bytes.
unsigned word_bytes(const uint8_t *words)
{
    return 2u * get_u8(words);
}

// Dumps the parameter words of a block, bounded by end.
void dump_words(dissect_context *ctx, const uint8_t *words, const uint8_t *end)
{
    print_smb_data(ctx, words + 1, span_to(words + 1, bounded_end(words + 1, word_bytes(words), end)));
}

// "smb_bcc=%u\n" and a dump of the data bytes, bounded by end; false when
// the byte count was not captured.
bool print_data_dump(dissect_context *ctx, const uint8_t *data, const uint8_t *end)
{
    long bcc = print_byte_count(ctx, data);
    if (bcc < 0)
        return false;
    if (bcc > 0)
        print_smb_data(ctx, data + 2, span_to(data + 2, bounded_end(data + 2, size_t(bcc), end)));
    return true;
}

// ---------------------------------------------------------------------------
// Special command printers.  words is the word-count position, data the
// byte-count position; the caller has checked that the word count was
// captured.

bool print_negotiate(dissect_context *ctx, const uint8_t *words, const uint8_t *data, const uint8_t *,
                     const uint8_t *end)
{
    const unsigned wct = get_u8(words);
    if (smb_request) {
        dump_words(ctx, words, end);
        long bcc = print_byte_count(ctx, data);
        if (bcc < 0)
            return false;
        return bcc == 0 || print_smb_format(ctx, data + 2, "*|Dialect=[Y]\n", data + 2 + bcc, smb_unicode) != nullptr;
    }
    const char *format = nullptr;
    if (wct == 1)
        format = "Core Protocol\nDialectIndex=[d]";
    else if (wct == 17)
        format = "NT1 Protocol\nDialectIndex=[d]\nSecMode=[B]\nMaxMux=[d]\nNumVcs=[d]\nMaxBuffer=[D]\nRawSize=[D]\n"
                 "SessionKey=[W]\nCapabilities=[W]\nServerTime=[T3]TimeZone=[d]\nCryptKey=";
    else if (wct == 13)
        format = "Coreplus/Lanman1/Lanman2 Protocol\nDialectIndex=[d]\nSecMode=[w]\nMaxXMit=[d]\nMaxMux=[d]\n"
                 "MaxVcs=[d]\nBlkMode=[w]\nSessionKey=[W]\nServerTime=[T1]TimeZone=[d]\nRes=[W]\nCryptKey=";
    if (format != nullptr) {
        if (print_smb_format(ctx, words + 1, format, data, smb_unicode) == nullptr)
            return false;
    } else {
        dump_words(ctx, words, end);
    }
    return print_data_dump(ctx, data, end);
}

bool print_session_setup(dissect_context *ctx, const uint8_t *words, const uint8_t *data, const uint8_t *,
                         const uint8_t *end)
{
    const unsigned wct = get_u8(words);
    const char *data_format = nullptr;
    if (smb_request) {
        const char *format =
            wct == 10 ? "Com2=[w]\nOff2=[d]\nBufSize=[d]\nMpxMax=[d]\nVcNum=[d]\nSessionKey=[W]\nPassLen=[d]\n"
                        "CryptLen=[d]\nCryptOff=[d]\nPass&Name=\n"
                      : "Com2=[B]\nRes1=[B]\nOff2=[d]\nMaxBuffer=[d]\nMaxMpx=[d]\nVcNumber=[d]\nSessionKey=[W]\n"
                        "CaseInsensitivePasswordLength=[d]\nCaseSensitivePasswordLength=[d]\nRes=[W]\n"
                        "Capabilities=[W]\nPass1&Pass2&Account&Domain&OS&LanMan=\n";
        if (print_smb_format(ctx, words + 1, format, data, smb_unicode) == nullptr)
            return false;
    } else if (wct == 3) {
        if (print_smb_format(ctx, words + 1, "Com2=[w]\nOff2=[d]\nAction=[w]\n", data, smb_unicode) == nullptr)
            return false;
    } else if (wct == 13) {
        if (print_smb_format(ctx, words + 1, "Com2=[B]\nRes=[B]\nOff2=[d]\nAction=[w]\n", data, smb_unicode) ==
            nullptr)
            return false;
        data_format = "NativeOS=[S]\nNativeLanMan=[S]\nPrimaryDomain=[S]\n";
    } else {
        dump_words(ctx, words, end);
    }
    if (data_format == nullptr)
        return print_data_dump(ctx, data, end);
    long bcc = print_byte_count(ctx, data);
    if (bcc < 0)
        return false;
    return bcc == 0 || print_smb_format(ctx, data + 2, data_format, data + 2 + bcc, smb_unicode) != nullptr;
}

bool print_locking(dissect_context *ctx, const uint8_t *words, const uint8_t *data, const uint8_t *,
                   const uint8_t *end)
{
    if (smb_request) {
        // The lock type is the low byte of parameter word 3.
        if (!bytes_available(ctx, words + 7, 1)) {
            PRINT("%s", tstr);
            return false;
        }
        const bool large_files = (get_u8(words + 7) & 0x10) != 0;
        if (print_smb_format(ctx, words + 1,
                             "Com2=[w]\nOff2=[d]\nHandle=[d]\nLockType=[w]\nTimeOut=[D]\nUnlockCount=[d]\n"
                             "LockCount=[d]\n",
                             data, smb_unicode) == nullptr)
            return false;
        long bcc = print_byte_count(ctx, data);
        if (bcc < 0)
            return false;
        return bcc == 0 || print_smb_format(ctx, data + 2,
                                            large_files ? "*Process=[d]\n[P2]Offset=[M]\nLength=[M]\n"
                                                        : "*Process=[d]\nOffset=[D]\nLength=[D]\n",
                                            data + 2 + bcc, smb_unicode) != nullptr;
    }
    if (print_smb_format(ctx, words + 1, "Com2=[w]\nOff2=[d]\n", data, smb_unicode) == nullptr)
        return false;
    return print_data_dump(ctx, data, end);
}

bool print_browse(dissect_context *ctx, const uint8_t *param, const uint8_t *data, unsigned pcnt, unsigned dcnt)
{
    if (print_smb_format(ctx, param, "BROWSE PACKET\n|Param ", param + pcnt, smb_unicode) == nullptr)
        return false;
    const char *format = "Unknown Browser Frame ";
    if (dcnt != 0 && bytes_available(ctx, data, 1)) {
        for (const browse_row &row : browse_rows)
            if (row.type == get_u8(data))
                format = row.format;
    }
    return print_smb_format(ctx, data, format, data + dcnt, smb_unicode) != nullptr;
}

// True when the captured bytes at p begin with the text.
bool begins_with(dissect_context *ctx, const uint8_t *p, const char *text)
{
    size_t n = strlen(text);
    return bytes_available(ctx, p, n) && memcmp(get_span(p, n), text, n) == 0;
}

bool print_transaction(dissect_context *ctx, const uint8_t *words, const uint8_t *data, const uint8_t *h,
                       const uint8_t *end)
{
    unsigned pcnt, poff, dcnt, doff;
    const char *format;
    if (smb_request) {
        format = "TotParamCnt=[d] \nTotDataCnt=[d] \nMaxParmCnt=[d] \nMaxDataCnt=[d]\nMaxSCnt=[d] \nTransFlags=[w] \n"
                 "Res1=[w] \nRes2=[w] \nRes3=[w]\nParamCnt=[d] \nParamOff=[d] \nDataCnt=[d] \nDataOff=[d] \n"
                 "SUCnt=[d]\n";
        if (!read_word(ctx, words, 9, &pcnt) || !read_word(ctx, words, 10, &poff) ||
            !read_word(ctx, words, 11, &dcnt) || !read_word(ctx, words, 12, &doff)) {
            PRINT("%s", tstr);
            return false;
        }
    } else {
        format = "TotParamCnt=[d] \nTotDataCnt=[d] \nRes1=[d]\nParamCnt=[d] \nParamOff=[d] \nRes2=[d] \n"
                 "DataCnt=[d] \nDataOff=[d] \nRes3=[d]\nLsetup=[d]\n";
        if (!read_word(ctx, words, 3, &pcnt) || !read_word(ctx, words, 4, &poff) ||
            !read_word(ctx, words, 6, &dcnt) || !read_word(ctx, words, 7, &doff)) {
            PRINT("%s", tstr);
            return false;
        }
    }
    if (print_smb_format(ctx, words + 1, format, data, smb_unicode) == nullptr)
        return false;
    long bcc = print_byte_count(ctx, data);
    if (bcc <= 0)
        return bcc == 0;
    const uint8_t *bytes = data + 2;
    // The name (or reply padding) ends where the parameters and data begin.
    size_t counts = size_t(pcnt) + dcnt;
    const uint8_t *name_end = span_to(bytes, end) > 0 && size_t(end - bytes) > counts ? end - counts : bytes;
    if (print_smb_format(ctx, bytes, smb_request ? "|Name=[S]\n" : "|Unknown ", name_end, smb_unicode) == nullptr)
        return false;
    const uint8_t *param = h + poff;
    const uint8_t *tdata = h + doff;
    if (begins_with(ctx, bytes, "\\MAILSLOT\\BROWSE"))
        return print_browse(ctx, param, tdata, pcnt, dcnt);
    if (begins_with(ctx, bytes, "\\PIPE\\LANMAN")) {
        if (print_smb_format(ctx, param, "Command=[w]\nStr1=[S]\nStr2=[S]\n", param + pcnt, smb_unicode) ==
            nullptr)
            return false;
        return print_smb_format(ctx, tdata, "IPC ", tdata + dcnt, smb_unicode) != nullptr;
    }
    if (pcnt != 0 && print_smb_format(ctx, param, "|Param ", param + pcnt, smb_unicode) == nullptr)
        return false;
    return dcnt == 0 || print_smb_format(ctx, tdata, "|Data ", tdata + dcnt, smb_unicode) != nullptr;
}

bool print_trans2_findfirst(dissect_context *ctx, const uint8_t *param, const uint8_t *data, unsigned pcnt,
                            unsigned dcnt)
{
    const char *format = smb_request ? "Attribute=[A]\nSearchCount=[d]\nFlags=[w]\nLevel=[dP4]\nFile=[S]\n"
                                     : "Handle=[w]\nCount=[d]\nEOS=[w]\nEoffset=[d]\nLastNameOfs=[w]\n";
    if (print_smb_format(ctx, param, format, param + pcnt, smb_unicode) == nullptr)
        return false;
    if (dcnt != 0) {
        PRINT("data:\n");
        print_smb_data(ctx, data, int(dcnt));
    }
    return true;
}

bool print_trans2_qfsinfo(dissect_context *ctx, const uint8_t *param, const uint8_t *data, unsigned pcnt,
                          unsigned dcnt)
{
    if (smb_request) {
        if (bytes_available(ctx, param, 2))
            qfsinfo_level = get_le16(param);
        return print_smb_format(ctx, param, "InfoLevel=[d]\n", param + pcnt, smb_unicode) != nullptr;
    }
    const char *format;
    switch (qfsinfo_level) {
    case 1:
        format = "idFileSystem=[W]\nSectorUnit=[D]\nUnit=[D]\nAvail=[D]\nSectorSize=[d]\n";
        break;
    case 2:
        format = "CreationTime=[T2]VolNameLength=[lb]\nVolumeLabel=[c]\n";
        break;
    case 0x105:
        format = "Capabilities=[W]\nMaxFileLen=[D]\nVolNameLen=[lD]\nVolume=[C]\n";
        break;
    default:
        format = "UnknownLevel\n";
        break;
    }
    if (print_smb_format(ctx, data, format, data + dcnt, smb_unicode) == nullptr)
        return false;
    if (dcnt != 0) {
        PRINT("data:\n");
        print_smb_data(ctx, data, int(dcnt));
    }
    return true;
}

const trans2_row *find_trans2(unsigned code)
{
    for (const trans2_row &row : trans2_rows)
        if (row.code == code)
            return &row;
    return &trans2_rows[0];
}

bool print_transaction2(dissect_context *ctx, const uint8_t *words, const uint8_t *data, const uint8_t *h,
                        const uint8_t *end)
{
    const unsigned wct = get_u8(words);
    unsigned pcnt, poff, dcnt, doff;
    const trans2_row *sub;
    if (smb_request) {
        unsigned code;
        if (!read_word(ctx, words, 14, &code) || !read_word(ctx, words, 9, &pcnt) ||
            !read_word(ctx, words, 10, &poff) || !read_word(ctx, words, 11, &dcnt) ||
            !read_word(ctx, words, 12, &doff)) {
            PRINT("%s", tstr);
            return false;
        }
        sub = trans2_last = find_trans2(code);
        PRINT("%s param_length=%d data_length=%d\n", sub->name, int(pcnt), int(dcnt));
        if (wct == 8) {
            return print_smb_format(ctx, words + 1,
                                    "Trans2Secondary\nTotParam=[d]\nTotData=[d]\nParamCnt=[d]\nParamOff=[d]\n"
                                    "ParamDisp=[d]\nDataCnt=[d]\nDataOff=[d]\nDataDisp=[d]\nHandle=[d]\n",
                                    end, smb_unicode) != nullptr;
        }
        if (print_smb_format(ctx, words + 1,
                             "TotParam=[d]\nTotData=[d]\nMaxParam=[d]\nMaxData=[d]\nMaxSetup=[b][P1]\nFlags=[w]\n"
                             "TimeOut=[D]\nRes1=[w]\nParamCnt=[d]\nParamOff=[d]\nDataCnt=[d]\nDataOff=[d]\n"
                             "SetupCnt=[b][P1]\n",
                             words + 1 + 2 * (wct < 14 ? wct : 14), smb_unicode) == nullptr)
            return false;
    } else {
        sub = trans2_last;
        if (wct == 0) {
            PRINT("%s\n", sub->name);
            PRINT("Trans2Interim\n");
            return true;
        }
        if (!read_word(ctx, words, 3, &pcnt) || !read_word(ctx, words, 4, &poff) ||
            !read_word(ctx, words, 6, &dcnt) || !read_word(ctx, words, 7, &doff)) {
            PRINT("%s", tstr);
            return false;
        }
        PRINT("%s param_length=%d data_length=%d\n", sub->name, int(pcnt), int(dcnt));
        if (print_smb_format(ctx, words + 1,
                             "TotParam=[d]\nTotData=[d]\nRes1=[w]\nParamCnt=[d]\nParamOff=[d]\nParamDisp[d]\n"
                             "DataCnt=[d]\nDataOff=[d]\nDataDisp=[d]\nSetupCnt=[b][P1]\n",
                             words + 1 + 2 * (wct < 10 ? wct : 10), smb_unicode) == nullptr)
            return false;
    }
    if (print_byte_count(ctx, data) < 0)
        return false;
    const uint8_t *param = h + poff;
    const uint8_t *tdata = h + doff;
    if (sub->special != nullptr)
        return sub->special(ctx, param, tdata, pcnt, dcnt);
    const char *pformat = smb_request ? sub->request_params : sub->reply_params;
    const char *dformat = smb_request ? sub->request_data : sub->reply_data;
    if (print_smb_format(ctx, param, pformat != nullptr ? pformat : "Parameters=\n", param + pcnt, smb_unicode) ==
        nullptr)
        return false;
    return print_smb_format(ctx, tdata, dformat != nullptr ? dformat : "Data=\n", tdata + dcnt, smb_unicode) !=
           nullptr;
}

} // namespace

void reset_smb_state()
{
    trans2_last = &trans2_rows[0];
    qfsinfo_level = 0;
}

void print_smb(dissect_context *ctx, const uint8_t *h, const uint8_t *end)
{
    if (!bytes_available(ctx, h, 10)) {
        PRINT("%s", tstr);
        return;
    }
    smb_request = (get_u8(h + 9) & 0x80) == 0;
    // flags2 only matters to the full decoding, which needs the whole header.
    const unsigned flags2 = bytes_available(ctx, h + 10, 2) ? get_le16(h + 10) : 0;
    smb_unicode = (flags2 & 0x8000) != 0;
    smb_message_start = h;
    const smb_command_row *row = find_command(get_u8(h + 4));

    if (ctx->verbose > 1)
        PRINT("\n");
    PRINT("SMB PACKET: %s (%s)\n", row->name, direction_name());
    if (ctx->verbose < 2)
        return;

    if (print_smb_format(ctx, h,
                         "[P4]SMB Command   =  [B]\nError class   =  [BP1]\nError code    =  [d]\n"
                         "Flags1        =  [B]\nFlags2        =  [B][P13]\nTree ID       =  [d]\n"
                         "Proc ID       =  [d]\nUID           =  [d]\nMID           =  [d]\n"
                         "Word Count    =  [b]\n",
                         h + 33, smb_unicode) == nullptr)
        return;
    if (!bytes_available(ctx, h, 33)) {
        PRINT("%s", tstr);
        return;
    }
    if ((flags2 & 0x4000) != 0) {
        uint32_t status = get_le32(h + 5);
        if (status != 0)
            PRINT("NTError = %s\n", nt_status_text(status));
    } else if (get_u8(h + 5) != 0) {
        PRINT("SMBError = %s\n", smb_error_text(get_u8(h + 5), get_le16(h + 7)));
    }

    unsigned offset = 32;
    for (;;) {
        const uint8_t *words = h + offset;
        if (!bytes_available(ctx, words, 1)) {
            PRINT("%s", tstr);
            return;
        }
        const unsigned wct = get_u8(words);
        const uint8_t *data = words + 1 + 2 * wct;
        if (row->special != nullptr) {
            if (!row->special(ctx, words, data, h, end))
                return;
        } else {
            const char *wformat = smb_request ? row->request_words : row->reply_words;
            const char *dformat = smb_request ? row->request_data : row->reply_data;
            if (wct != 0) {
                if (wformat != nullptr) {
                    if (print_smb_format(ctx, words + 1, wformat, data, smb_unicode) == nullptr)
                        return;
                } else {
                    for (unsigned i = 0; i < wct; ++i) {
                        const uint8_t *at = words + 1 + 2 * i;
                        if (at + 2 > end || !bytes_available(ctx, at, 2))
                            break;
                        PRINT("smb_vwv[%d]=%d (0x%X)\n", int(i), get_le16(at), get_le16(at));
                    }
                }
            }
            long bcc = print_byte_count(ctx, data);
            if (bcc < 0)
                return;
            if (bcc > 0) {
                if (dformat != nullptr) {
                    if (print_smb_format(ctx, data + 2, dformat, data + 2 + bcc, smb_unicode) == nullptr)
                        return;
                } else {
                    PRINT("smb_buf[]=\n");
                    print_smb_data(ctx, data + 2, span_to(data + 2, bounded_end(data + 2, size_t(bcc), end)));
                }
            }
        }

        if ((row->flags & FLAG_ANDX) == 0 || wct == 0)
            break;
        // AndX: the next command and the offset of its block.
        if (!bytes_available(ctx, words + 1, 4)) {
            PRINT("%s", tstr);
            return;
        }
        const unsigned next = get_u8(words + 1);
        if (next == 0xFF)
            break;
        row = find_command(next);
        PRINT("\nSMB PACKET: %s (%s) (CHAINED)\n", row->name, direction_name());
        const unsigned next_offset = get_le16(words + 3);
        if (next_offset <= offset) {
            PRINT("Bad andX offset: %u <= %u\n", next_offset, offset);
            break;
        }
        offset = next_offset;
    }
    PRINT("\n");
}
