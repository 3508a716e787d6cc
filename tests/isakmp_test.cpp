// IKE printer tests.  The IKEv2 messages are an IKE_SA_INIT and the two
// IKE_AUTH messages that strongSwan's charon exchanged between two network
// namespaces (pre-shared keys, AES-CBC-128 with HMAC-SHA2-256-128); the
// keys of the ikev2 lines are the SK_ei and SK_er it logged.  The IKEv1
// messages and the UDP-encapsulated ESP packet were built with scapy; all
// were checked against tshark's decode.
#include "harness.h"

#include <gtest/gtest.h>

namespace {

// Frames: Ethernet, IPv4, UDP, then the message.
const bytes init = from_hex(
    "326786256845a6a418b5f66e0800450001eaa7a0400040117c9a0a6300010a63000201f401f401d616b07267d24c0268"
    "d7e800000000000000002120220800000000000001ce220000300000002c010100040300000c0100000c800e00800300"
    "00080300000c0300000802000005000000080400000e28000108000e0000f9fed9b1af98907e406da81c5b3438d1b394"
    "7261ed176539464753665a8a7d433994662d3e9173eea7d9e803c371e3814c84dfe5281fb7ae2707c845c723e4a8b1ba"
    "1d544cdfd534c0408c5925e3b43238d7ae2bccde9e909f4ef787adc537cf33e4c93e1eb83b78ca35b17d6cb2f44f0297"
    "e97d7c221f6759c2f81cf8fe02131948f7ee80eeb2010159948ac3197377c97ecd03f552513daec7fe88864da95c5fca"
    "481d3e317b1ba3154baada44ef90ac4df134a51a1fef8fc3c75a04d61075f5079727f92b8ed891f770da211d31026ad5"
    "30ef94498eb1ebb25cbef3d2cdcc14b18dd25db7804889cbdcf5a37e2dc218f9e9f64bccf66984139aaadcda42fd2900"
    "0024277dd6ef2a9a66dd8d0b2e25e7b684a4a39aa79be415357204903f05ddb440272900001c00004004b055769a4a87"
    "fbdde82b1d7b2f755f4abb964ca82900001c00004005e65de526c0ffc1f619a6ccb8014835000105f4ff290000080000"
    "402e2900000e0000402f0002000300040000000800004016"
);
// Initiator to responder on UDP port 4500, so four zero bytes, the non-ESP marker, stand between
// the UDP header and the message: UDP length 284 - 8 - 4 = 272, the length in the IKE header. The
// encrypted payload has 244 bytes, 240 after its own 4-byte header: a 16-byte IV, 208 bytes of
// cipher text and a 16-byte check value. The inner payloads add up to 204 bytes, and padding with
// its length byte fills the last block.
const bytes auth_req = from_hex(
    "326786256845a6a418b5f66e080045000130a7a2400040117d520a6300010a63000211941194011c15f6000000007267"
    "d24c0268d7e8262a010c9885744a2e2023080000000100000110230000f41495410250cae00e9a246192a36b1c080651"
    "24b825df8e342846b7f8b4ba752b58c819b4364421fabed252c7f766d6a3303947f7517278db6aafc4a9f94855e65958"
    "f15af305520e8e8778675bcb4c5f94bbadcf834d5709effab9c5134e1ebb497eace3490bf439606c338b4bb65253ec85"
    "2aded8691e093a56197b5c7f659c842c2d854d3f6fbeace29894d56b2fd31dd72c145738c926f8eca5c2a3620603a4e1"
    "d43b769a5b67ae86807e8f34fc1b6f4c822785e166615cd61e7378c7f51fddb1f0b8074018a061ed4994c2f2ee15caa7"
    "f64d0484ea7d379084ba324f7270c08b5031f10b28989b5b9e9a3d802764"
);
// The answer to auth_req, with the same SPIs and message ID but the Response flag, so it needs the
// responder's key. Its 112 encrypted bytes are a 16-byte IV, 80 bytes of cipher text and a 16-byte
// check value. It refuses the traffic selectors, which is why no SA or TS payload follows the
// authentication.
const bytes auth_resp = from_hex(
    "a6a418b5f66e3267862568450800450000b038f040004011ec840a6300020a63000111941194009c1576000000007267"
    "d24c0268d7e8262a010c9885744a2e202320000000010000009024000074fcf23b346eb193edbd72595e67399cb88d01"
    "4f4d5b7c971d5e3d59fc420eff63786b88b8a3cbd29a970193f2a85613f5e0892bb8baec7ea81798da09cd18f27a2248"
    "4f7abb4d3af2876b4a854f5670dcbe3621fbd1082fa8a3a4e3114cce3cac32f044e3f17683e83b240be65895885c"
);
// First message of an exchange, so the responder cookie is still zero. The payloads fill the
// message exactly: 28 header + 56 SA + 20 + 20 vendor IDs = 124. The transform attributes are in
// the short form, where the top bit of the type is set and the value takes the place of a length:
// 800c 7080 is type 12 with value 28800. The three damaged frames further down are copies of this
// one.
const bytes main_mode = from_hex(
    "020000000002020000000001080045000098000100004011f650c0000201c000020201f401f400845887112233445566"
    "7788000000000000000001100200000000000000007c0d00003800000001000000010000002c01010001000000240101"
    "000080010007800e010080020004800300018004000e800b0001800c70800d0000144a131c81070358455c5728f20e95"
    "452f00000014afcad71368a1f1c96b8696fc77570100"
);
// Each opaque payload is filled with a byte of its own (01, 02, 30, 31), so a hex dump that starts
// or ends in the wrong payload shows at once. The identification body 01 11 01f4 c0000201 reads as
// IPv4 address, protocol 17, port 500, 192.0.2.1. Sizes: 28 + 36 + 20 + 12 + 24 + 24 = 144.
const bytes aggressive = from_hex(
    "0200000000020200000000010800450000ac000100004011f63cc0000201c000020201f401f40098400d112233445566"
    "778899aabbccddeeff000410040000000000000000900a00002401010101010101010101010101010101010101010101"
    "0101010101010101010105000014020202020202020202020202020202021400000c011101f4c0000201140000183030"
    "303030303030303030303030303030303030000000183131313131313131313131313131313131313131"
);
// Covers both uses of an SPI field in IKEv1. The notification has one of 16 bytes, the two cookies
// joined together, while the delete payload has a size of 4 and a count of 2, so its 20 bytes are
// 12 fixed ones and two SPIs.
const bytes informational = from_hex(
    "020000000002020000000001080045000068000100004011f680c0000201c000020201f401f400540d31112233445566"
    "778899aabbccddeeff000b100500010203040000004c0c00001c0000000101106002112233445566778899aabbccddee"
    "ff00000000140000000103040002c0ffee01c0ffee02"
);
// main_mode with the first vendor ID's length changed from 20 to 2. That is less than the 4-byte
// payload header, so the next payload cannot be found from it, and the expected text stops there
// without the second vendor ID. The UDP checksum is carried over from main_mode unchanged.
const bytes short_payload = from_hex(
    "020000000002020000000001080045000098000100004011f650c0000201c000020201f401f400845887112233445566"
    "7788000000000000000001100200000000000000007c0d00003800000001000000010000002c01010001000000240101"
    "000080010007800e010080020004800300018004000e800b0001800c70800d0000024a131c81070358455c5728f20e95"
    "452f00000014afcad71368a1f1c96b8696fc77570100"
);
// main_mode with the SA length changed from 56 to 400, far past the end of the 124-byte message.
// The length has to be rejected before the body is decoded: no DOI or proposal appears in the
// expected text.
const bytes long_payload = from_hex(
    "020000000002020000000001080045000098000100004011f650c0000201c000020201f401f400845887112233445566"
    "7788000000000000000001100200000000000000007c0d00019000000001000000010000002c01010001000000240101"
    "000080010007800e010080020004800300018004000e800b0001800c70800d0000144a131c81070358455c5728f20e95"
    "452f00000014afcad71368a1f1c96b8696fc77570100"
);
// main_mode with the length in the IKE header changed from 124 to 2000, more than the UDP datagram
// carries. The expected text ends after the header fields and lists no payloads.
const bytes long_message = from_hex(
    "020000000002020000000001080045000098000100004011f650c0000201c000020201f401f400845887112233445566"
    "778800000000000000000110020000000000000007d00d00003800000001000000010000002c01010001000000240101"
    "000080010007800e010080020004800300018004000e800b0001800c70800d0000144a131c81070358455c5728f20e95"
    "452f00000014afcad71368a1f1c96b8696fc77570100"
);

// IKEv2 payloads charon did not send in the clear above: delete, a
// configuration reply, an IPv6 traffic selector, EAP and a certificate
// request; then a critical payload of an unknown type and a fragment of an
// encrypted payload.
const bytes informational_v2 = from_hex(
    "0200000000020200000000010800450000cf000100004011f619c0000201c000020201f401f400bba889010203040506"
    "070811121314151617182a20250800000005000000b32f00001003040002c0000001c00000022c000030020000000001"
    "00040a030001000300040a000035000a001020010db80000000000000000000000350007000030000030010000000806"
    "002801bb01bb20010db800000000000000000000000020010db80000ffffffffffffffffffff2600000e0207000a0163"
    "61726f6c0000001904000102030405060708090a0b0c0d0e0f10111213"
);
// An IKEv2 fragment, not an IP one: the datagram is complete. The first payload, type 200, has the
// critical bit (0x80) and a length of 6, so 2 bytes of body. The second has 56 bytes: 4 of payload
// header, 4 for fragment number 1 and total 2, and 48 of encrypted data. With the 28-byte header
// that makes 90.
const bytes fragment = from_hex(
    "02000000000202000000000108004500007a000100004011f66ec0000201c00002021194119400660a8d000000000102"
    "0304050607081112131415161718c8202308000000010000005a35800006aabb21000038000100020000000000000000"
    "00000000000000000000000000000000000000000000000000000000000000000000000000000000"
);

const char *const initiator_keys =
    "ikev2 I 0x7267d24c0268d7e8 0x262a010c9885744a sha256:0x00 aes128:0x731133313d58512d976d7f679629d066";

// ESP in UDP 4500 to 192.0.2.2, SPI 0x1000, AES-128-CBC with a 16-byte
// check value, carrying IPv4 10.1.0.1.1000 > 10.2.0.1.2000 UDP "ping".
const bytes esp_in_udp = from_hex(
    "020000000002020000000001080045000074000100004011f674c0000201c0000202119411940060dfec000010000000"
    "00054242424242424242424242424242424259d81b0a9c7f5ec7cb305947d4bdcf4e2e2c1d73b6d5c14809b7946556a3"
    "344892f348ce275e51fa8bbd778107785941eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee");

// Trailing blanks and newlines depend on where the output stopped, so the sweeps compare texts
// without them. The parameter is taken by value and trimmed in place, leaving the caller's string
// alone.
std::string strip(std::string s)
{
    // The empty test has to come first, as back() on an empty string is undefined; a text of
    // nothing but blanks ends up empty.
    while (!s.empty() && (s.back() == ' ' || s.back() == '\n'))
        s.pop_back();
    return s;
}

// Most messages run both without -v, where the payloads shrink to a bracketed list, and with it,
// where each payload gets an indented line with its length. The -vv rows add hex dumps of opaque
// bodies. The expected texts start at the version number; the "isakmp " in front of it is given
// once, as the last argument of run_cases.
TEST(Isakmp, Messages)
{
    run_cases({
        {"init ", init, "-n",
         "2.0 IKE_SA_INIT request [I], spi 7267d24c0268d7e8/0000000000000000, msgid 0, payloads [SA, KE, Nonce, N(NAT_DETECTION_SOURCE_IP), N(NAT_DETECTION_DESTINATION_IP), N(IKEV2_FRAGMENTATION_SUPPORTED), N(SIGNATURE_HASH_ALGORITHMS), N(REDIRECT_SUPPORTED)], length 462"},
        {"init -v", init, "-n -v",
         "2.0 IKE_SA_INIT (34), flags [Initiator], spi 7267d24c0268d7e8/0000000000000000, msgid 0, length 462\n"
         "\t  Security Association (33), length 48\n"
         "\t    Proposal #1, length 44: protocol IKE (1), 4 transforms\n"
         "\t      Encryption Algorithm (1), length 12: ENCR_AES_CBC (12), key length 128\n"
         "\t      Integrity Algorithm (3), length 8: AUTH_HMAC_SHA2_256_128 (12)\n"
         "\t      Pseudorandom Function (2), length 8: PRF_HMAC_SHA2_256 (5)\n"
         "\t      Diffie-Hellman Group (4), length 8: 2048-bit MODP (14)\n"
         "\t  Key Exchange (34), length 264: group 2048-bit MODP (14), 256 bytes\n"
         "\t  Nonce (40), length 36: 32 bytes\n"
         "\t  Notify (41), length 28: NAT_DETECTION_SOURCE_IP (16388), data 20 bytes\n"
         "\t  Notify (41), length 28: NAT_DETECTION_DESTINATION_IP (16389), data 20 bytes\n"
         "\t  Notify (41), length 8: IKEV2_FRAGMENTATION_SUPPORTED (16430)\n"
         "\t  Notify (41), length 14: SIGNATURE_HASH_ALGORITHMS (16431): SHA2-256 (2) SHA2-384 (3) SHA2-512 (4)\n"
         "\t  Notify (41), length 8: REDIRECT_SUPPORTED (16406)"},
        {"auth_req ", auth_req, "-n",
         "2.0 IKE_AUTH request [I], spi 7267d24c0268d7e8/262a010c9885744a, msgid 1, payloads [SK], length 272"},
        {"auth_req -v", auth_req, "-n -v",
         "2.0 IKE_AUTH (35), flags [Initiator], spi 7267d24c0268d7e8/262a010c9885744a, msgid 1, length 272\n"
         "\t  Encrypted and Authenticated (46), length 244: first payload IDi (35), 240 bytes encrypted"},
        {"auth_req  -E", auth_req, "-n -E 'ikev2 I 0x7267d24c0268d7e8 0x262a010c9885744a sha256:0x00 aes128:0x731133313d58512d976d7f679629d066'",
         "2.0 IKE_AUTH request [I], spi 7267d24c0268d7e8/262a010c9885744a, msgid 1, payloads [SK(IDi, N(INITIAL_CONTACT), IDr, AUTH, SA, TSi, TSr, N(MOBIKE_SUPPORTED), N(NO_ADDITIONAL_ADDRESSES), N(MULTIPLE_AUTH_SUPPORTED), N(EAP_ONLY_AUTHENTICATION), N(IKEV2_MESSAGE_ID_SYNC_SUPPORTED))], length 272"},
        {"auth_req -v -E", auth_req, "-n -v -E 'ikev2 I 0x7267d24c0268d7e8 0x262a010c9885744a sha256:0x00 aes128:0x731133313d58512d976d7f679629d066,ikev2 R 0x7267d24c0268d7e8 0x262a010c9885744a sha256:0x00 aes128:0x8eff6714dc1e4753bba8254783c59940'",
         "2.0 IKE_AUTH (35), flags [Initiator], spi 7267d24c0268d7e8/262a010c9885744a, msgid 1, length 272\n"
         "\t  Encrypted and Authenticated (46), length 244: first payload IDi (35), decrypted\n"
         "\t    Identification - Initiator (35), length 12: ID_IPV4_ADDR (1): 10.99.0.1\n"
         "\t    Notify (41), length 8: INITIAL_CONTACT (16384)\n"
         "\t    Identification - Responder (36), length 12: ID_IPV4_ADDR (1): 10.99.0.2\n"
         "\t    Authentication (39), length 40: Shared Key Message Integrity Code (2), 32 bytes\n"
         "\t    Security Association (33), length 44\n"
         "\t      Proposal #1, length 40: protocol ESP (3), 3 transforms, spi 0xcad0e49c\n"
         "\t        Encryption Algorithm (1), length 12: ENCR_AES_CBC (12), key length 128\n"
         "\t        Integrity Algorithm (3), length 8: AUTH_HMAC_SHA2_256_128 (12)\n"
         "\t        Extended Sequence Numbers (5), length 8: No ESN (0)\n"
         "\t    Traffic Selector - Initiator (44), length 24: 1 selector\n"
         "\t      TS_IPV4_ADDR_RANGE (7), length 16: any protocol, any port, 10.1.0.0 - 10.1.255.255\n"
         "\t    Traffic Selector - Responder (45), length 24: 1 selector\n"
         "\t      TS_IPV4_ADDR_RANGE (7), length 16: any protocol, any port, 10.2.0.0 - 10.2.255.255\n"
         "\t    Notify (41), length 8: MOBIKE_SUPPORTED (16396)\n"
         "\t    Notify (41), length 8: NO_ADDITIONAL_ADDRESSES (16399)\n"
         "\t    Notify (41), length 8: MULTIPLE_AUTH_SUPPORTED (16404)\n"
         "\t    Notify (41), length 8: EAP_ONLY_AUTHENTICATION (16417)\n"
         "\t    Notify (41), length 8: IKEV2_MESSAGE_ID_SYNC_SUPPORTED (16420)"},
        {"auth_resp -v -E", auth_resp, "-n -v -E 'ikev2 I 0x7267d24c0268d7e8 0x262a010c9885744a sha256:0x00 aes128:0x731133313d58512d976d7f679629d066'",
         "2.0 IKE_AUTH (35), flags [Response], spi 7267d24c0268d7e8/262a010c9885744a, msgid 1, length 144\n"
         "\t  Encrypted and Authenticated (46), length 116: first payload IDr (36), 112 bytes encrypted"},
        {"auth_resp -v -E", auth_resp, "-n -v -E 'ikev2 R 0x7267d24c0268d7e8 0x262a010c9885744a sha256:0x00 aes128:0x8eff6714dc1e4753bba8254783c59940'",
         "2.0 IKE_AUTH (35), flags [Response], spi 7267d24c0268d7e8/262a010c9885744a, msgid 1, length 144\n"
         "\t  Encrypted and Authenticated (46), length 116: first payload IDr (36), decrypted\n"
         "\t    Identification - Responder (36), length 12: ID_IPV4_ADDR (1): 10.99.0.2\n"
         "\t    Authentication (39), length 40: Shared Key Message Integrity Code (2), 32 bytes\n"
         "\t    Notify (41), length 8: MOBIKE_SUPPORTED (16396)\n"
         "\t    Notify (41), length 8: NO_ADDITIONAL_ADDRESSES (16399)\n"
         "\t    Notify (41), length 8: TS_UNACCEPTABLE (38)"},
        {"main_mode ", main_mode, "-n",
         "1.0 Identity Protection (Main Mode), cookie 1122334455667788/0000000000000000, msgid 00000000, payloads [SA, VID, VID], length 124"},
        {"main_mode -v", main_mode, "-n -v",
         "1.0 Identity Protection (Main Mode) (2), flags [none], cookie 1122334455667788/0000000000000000, msgid 00000000, length 124\n"
         "\t  Security Association (1), length 56: DOI IPsec (1), situation [identity]\n"
         "\t    Proposal #1, length 44: protocol ISAKMP (1), 1 transform\n"
         "\t      Transform #1, length 36: KEY_IKE (1)\n"
         "\t        Encryption Algorithm (1): AES-CBC (7)\n"
         "\t        Key Length (14): 256\n"
         "\t        Hash Algorithm (2): SHA2-256 (4)\n"
         "\t        Authentication Method (3): pre-shared key (1)\n"
         "\t        Group Description (4): 2048-bit MODP (14)\n"
         "\t        Life Type (11): seconds (1)\n"
         "\t        Life Duration (12): 28800\n"
         "\t  Vendor ID (13), length 20: RFC 3947\n"
         "\t  Vendor ID (13), length 20: Dead Peer Detection"},
        {"aggressive ", aggressive, "-n",
         "1.0 Aggressive, cookie 1122334455667788/99aabbccddeeff00, msgid 00000000, payloads [KE, NONCE, ID, NAT-D, NAT-D], length 144"},
        {"aggressive -vv", aggressive, "-n -vv",
         "1.0 Aggressive (4), flags [none], cookie 1122334455667788/99aabbccddeeff00, msgid 00000000, length 144\n"
         "\t  Key Exchange (4), length 36: 32 bytes\n"
         "\t    0x0000:  0101 0101 0101 0101 0101 0101 0101 0101\n"
         "\t    0x0010:  0101 0101 0101 0101 0101 0101 0101 0101\n"
         "\t  Nonce (10), length 20: 16 bytes\n"
         "\t    0x0000:  0202 0202 0202 0202 0202 0202 0202 0202\n"
         "\t  Identification (5), length 12: ID_IPV4_ADDR (1), protocol UDP (17), port 500: 192.0.2.1\n"
         "\t  NAT Discovery (20), length 24: 20 bytes\n"
         "\t    0x0000:  3030 3030 3030 3030 3030 3030 3030 3030\n"
         "\t    0x0010:  3030 3030\n"
         "\t  NAT Discovery (20), length 24: 20 bytes\n"
         "\t    0x0000:  3131 3131 3131 3131 3131 3131 3131 3131\n"
         "\t    0x0010:  3131 3131"},
        {"informational ", informational, "-n",
         "1.0 Informational, cookie 1122334455667788/99aabbccddeeff00, msgid 01020304, payloads [N(INITIAL-CONTACT), D], length 76"},
        {"informational -v", informational, "-n -v",
         "1.0 Informational (5), flags [none], cookie 1122334455667788/99aabbccddeeff00, msgid 01020304, length 76\n"
         "\t  Notification (11), length 28: INITIAL-CONTACT (24578), DOI IPsec (1), protocol ISAKMP (1), spi 0x112233445566778899aabbccddeeff00\n"
         "\t  Delete (12), length 20: DOI IPsec (1), protocol IPSEC_ESP (3), 2 spis 0xc0ffee01, 0xc0ffee02"},
        {"short_payload -v", short_payload, "-n -v",
         "1.0 Identity Protection (Main Mode) (2), flags [none], cookie 1122334455667788/0000000000000000, msgid 00000000, length 124\n"
         "\t  Security Association (1), length 56: DOI IPsec (1), situation [identity]\n"
         "\t    Proposal #1, length 44: protocol ISAKMP (1), 1 transform\n"
         "\t      Transform #1, length 36: KEY_IKE (1)\n"
         "\t        Encryption Algorithm (1): AES-CBC (7)\n"
         "\t        Key Length (14): 256\n"
         "\t        Hash Algorithm (2): SHA2-256 (4)\n"
         "\t        Authentication Method (3): pre-shared key (1)\n"
         "\t        Group Description (4): 2048-bit MODP (14)\n"
         "\t        Life Type (11): seconds (1)\n"
         "\t        Life Duration (12): 28800\n"
         "\t  Vendor ID (13), length 2 [bad length 2]"},
        {"long_payload -v", long_payload, "-n -v",
         "1.0 Identity Protection (Main Mode) (2), flags [none], cookie 1122334455667788/0000000000000000, msgid 00000000, length 124\n"
         "\t  Security Association (1), length 400 [bad length 400]"},
        {"long_message ", long_message, "-n",
         "1.0 Identity Protection (Main Mode), cookie 1122334455667788/0000000000000000, msgid 00000000 [bad length 2000]"},
        {"informational_v2 ", informational_v2, "-n",
         "2.0 INFORMATIONAL request [I], spi 0102030405060708/1112131415161718, msgid 5, payloads [D, CP, TSi, EAP, CERTREQ], length 179"},
        {"informational_v2 -v", informational_v2, "-n -v -K",
         "2.0 INFORMATIONAL (37), flags [Initiator], spi 0102030405060708/1112131415161718, msgid 5, length 179\n"
         "\t  Delete (42), length 16: protocol ESP (3), 2 spis 0xc0000001, 0xc0000002\n"
         "\t  Configuration (47), length 48: CFG_REPLY (2)\n"
         "\t    INTERNAL_IP4_ADDRESS (1), length 4: 10.3.0.1\n"
         "\t    INTERNAL_IP4_DNS (3), length 4: 10.0.0.53\n"
         "\t    INTERNAL_IP6_DNS (10), length 16: 2001:db8::35\n"
         "\t    APPLICATION_VERSION (7), length 0\n"
         "\t  Traffic Selector - Initiator (44), length 48: 1 selector\n"
         "\t    TS_IPV6_ADDR_RANGE (8), length 40: protocol TCP (6), port 443, 2001:db8:: - 2001:db8:0:ffff:ffff:ffff:ffff:ffff\n"
         "\t  Extensible Authentication (48), length 14: Response (2), id 7, length 10, type Identity (1): \"carol\"\n"
         "\t  Certificate Request (38), length 25: X.509 Certificate - Signature (4), 20 bytes"},
        {"fragment ", fragment, "-n",
         "2.0 IKE_AUTH request [I], spi 0102030405060708/1112131415161718, msgid 1, payloads [Unknown (200), SKF], length 90"},
        {"fragment -vv", fragment, "-n -vv -K",
         "2.0 IKE_AUTH (35), flags [Initiator], spi 0102030405060708/1112131415161718, msgid 1, length 90\n"
         "\t  Unknown (200), length 6, critical: 2 bytes\n"
         "\t    0x0000:  aabb\n"
         "\t  Encrypted and Authenticated Fragment (53), length 56: fragment 1 of 2, first payload SA (33), 48 bytes encrypted"},
    }, "isakmp ");
}

// Cut at every captured length inside the message: each text ends in the
// marker and is a prefix of the whole message's text.
void expect_cuts(const bytes &frame, const char *options)
{
    // Ethernet, IPv4 without options, and UDP headers, 42 bytes in all. For frames on port 4500
    // this is the start of the non-ESP marker, so the first cuts there fall inside the marker and
    // not yet in the IKE header.
    const unsigned at = 14 + 20 + 8;
    // The reference must be printed with the same options as the cuts, or the prefix check below
    // would compare different forms of the text.
    std::string full = strip(print_packet(DLT_EN10MB, frame, options));
    std::vector<std::string> cuts = print_every_cut(DLT_EN10MB, frame, options, at);
    // One text for each captured length from the bare headers up to the whole frame: init has 504
    // bytes, which gives 504 - 42 + 1 = 463. Entry i therefore stands for 42 + i captured bytes. A
    // failing ASSERT leaves the function here, before back() could be called on an empty vector;
    // it also requires the function to return void.
    ASSERT_EQ(cuts.size(), frame.size() - at + 1);
    // The leading blank belongs to the marker. Once all ten characters are removed, what is left
    // has no separator at its end that the full text might lack.
    const std::string marker = " [|isakmp]";
    // Leaves out the last entry, the uncut frame, which must not carry the marker. Written as i +
    // 1 < size() because size() - 1 would wrap on an empty vector.
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        std::string text = strip(cuts[i]);
        // Guards the unsigned subtractions below: with a text shorter than the marker they would
        // wrap, and substr would throw std::out_of_range instead of reporting which cut failed.
        ASSERT_GE(text.size(), marker.size()) << options << " cut " << i;
        EXPECT_EQ(text.substr(text.size() - marker.size()), marker) << options << " cut " << i << ": " << text;
        std::string before = text.substr(0, text.size() - marker.size());
        // A cut may leave text out but must not print anything the whole message would not. When
        // the cut text is longer than the full one, substr returns just what there is, and the
        // comparison fails as it should.
        EXPECT_EQ(full.substr(0, before.size()), before) << options << " cut " << i;
    }
    // With nothing cut off, the text has to be the same as the reference, without a marker.
    EXPECT_EQ(strip(cuts.back()), full);
}

// The messages are chosen to put cuts into different decoders: IKEv1 and IKEv2 payloads, the short
// list and the detailed form, hex dumps, and decrypted content. Each sweep with -v also has -K,
// since a checksum covers the whole datagram and a verdict on it could appear only in the uncut
// text.
TEST(Isakmp, TruncationSweeps)
{
    // In the short form a cut can fall inside the bracketed list; the closing bracket and ",
    // length 462" then have to stay away, as they would break the prefix rule.
    expect_cuts(init, "-n");
    // The same frame with -vv, where cuts also land inside the hex dumps of the key exchange and
    // nonce, and a partly captured dump line still has to match the start of the full one.
    expect_cuts(init, "-n -vv -K");
    expect_cuts(main_mode, "-n -v -K");
    expect_cuts(informational, "-n -v -K");
    // Adds nested structures: configuration attributes, traffic selectors and EAP each have
    // lengths of their own inside the payload length.
    expect_cuts(informational_v2, "-n -vv -K");
    // The single quotes keep the key line together as one option value. The string is a named
    // local because expect_cuts gets only a pointer to its characters.
    std::string keys = std::string("-n -v -K -E '") + initiator_keys + "'";
    // The full text says "decrypted" for the encrypted payload. A cut frame must therefore not
    // fall back to the "240 bytes encrypted" wording, which is no prefix of it.
    expect_cuts(auth_req, keys.c_str());
}

// What follows the UDP header on port 4500 decides the decoder: a single ff byte is a keep-alive,
// four zero bytes introduce IKE, and any other first word is the SPI of an ESP packet.
TEST(Isakmp, NatTraversal)
{
    // UDP length 9, so one byte of payload, the ff. The blanks in the hex text separate the
    // Ethernet addresses, type, IP and UDP parts.
    bytes keepalive = from_hex("020000000002 020000000001 0800 4500001d000100004011f6cb c0000201 c0000202"
                               "11941194000959af ff");
    // Two zero bytes are too few for the 4-byte marker. The capture is complete, so the expected
    // text reports a bad length and not a truncation.
    bytes short_marker = from_hex("020000000002 020000000001 0800 4500001e000100004011f6ca c0000201 c0000202"
                                  "11941194000a58ae 0000");
    // The non-ESP marker, then an IKEv1 header without payloads.
    bytes non_esp = from_hex("020000000002 020000000001 0800 4500003c000100004011f6ac c0000201 c0000202"
                             "11941194002844f1 00000000"
                             "1122334455667788 0000000000000000 00 10 02 00 00000000 0000001c");
    // No common prefix is given here, so the expected texts begin with the IP line and also cover
    // the words printed ahead of the message. The ESP packet has 88 bytes: 8 for SPI and sequence
    // number, a 16-byte IV, 48 of cipher text and a 16-byte check value. The 48 hold the inner
    // packet of 20 + 8 + 4 = 32 bytes, 14 of padding and the 2-byte trailer. Assuming a 12-byte
    // check value would leave 52 bytes, which is no multiple of the 16-byte AES block.
    run_cases({
        {"keep-alive", keepalive, "-n", "IP 192.0.2.1.4500 > 192.0.2.2.4500: isakmp-nat-keep-alive"},
        {"short marker", short_marker, "-n", "IP 192.0.2.1.4500 > 192.0.2.2.4500: [bad length 2]"},
        {"non-esp marker", non_esp, "-n",
         "IP 192.0.2.1.4500 > 192.0.2.2.4500: NONESP-encap: isakmp 1.0 Identity Protection (Main Mode), "
         "cookie 1122334455667788/0000000000000000, msgid 00000000, length 28"},
        {"esp, no keys", esp_in_udp, "-n",
         "IP 192.0.2.1.4500 > 192.0.2.2.4500: UDP-encap: ESP(spi=0x00001000,seq=0x5), length 88"},
        {"esp decrypted", esp_in_udp, "-n -E '0x1000@192.0.2.2 aes128-cbc-hmac128:0x000102030405060708090a0b0c0d0e0f'",
         "IP 192.0.2.1.4500 > 192.0.2.2.4500: UDP-encap: ESP(spi=0x00001000,seq=0x5), length 88: "
         "IP 10.1.0.1.1000 > 10.2.0.1.2000: UDP, length 4 (ipip-proto-4)"},
        // The 12-byte form leaves 4 bytes of the check value in the
        // cipher text: the trailer is garbage and no inner packet is
        // printed.
        {"esp, wrong check value length", esp_in_udp,
         "-n -E '0x1000@192.0.2.2 aes128-cbc-hmac96:0x000102030405060708090a0b0c0d0e0f'",
         "IP 192.0.2.1.4500 > 192.0.2.2.4500: UDP-encap: ESP(spi=0x00001000,seq=0x5), length 88"},
    });
}

} // namespace
