// EAPOL on ethertype 0x888e: Start, EAP packets (an EAP-MD5 exchange and
// the start of a PEAP one between hostapd with its wired driver and
// wpa_supplicant), the RSN, WPA and RC4 key descriptors, an MKPDU, bad
// lengths and a truncation sweep.  The key and MKA frames were built by
// hand after IEEE 802.11 and 802.1X-2010 and checked against tshark.
#include "tests/builders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bytes frame(const char *hex, size_t size = 0)
{
    bytes b = from_hex(hex);
    if (size > b.size())
        b.resize(size, 0);
    return b;
}

// hostapd (aa:7c:93:3f:f1:e3) and wpa_supplicant (82:2c:11:78:71:7f).
const bytes md5_start = frame("0180c2000003822c1178717f888e01010000");
const bytes md5_identity_request = frame("0180c2000003aa7c933ff1e3888e0200000501c3000501");
const bytes md5_identity_response = frame("0180c2000003822c1178717f888e0100000a02c3000a01616c696365");
const bytes md5_challenge = frame("0180c2000003aa7c933ff1e3888e0200001601c400160410cc3da59e54d07b920bb9216dee6b44e8");
const bytes md5_response = frame("0180c2000003822c1178717f888e0100001602c4001604108eaf53cd8f533f895839beac7782f81e");
const bytes md5_success = frame("0180c2000003aa7c933ff1e3888e0200000403c40004");
const bytes peap_start = frame("0180c2000003aa7c933ff1e3888e02000006014e00061921");
const bytes peap_ack = frame("0180c2000003822c1178717f888e01000006024f00061901");
const bytes peap_data = frame("0180c2000003aa7c933ff1e3888e02000028015200281901170303001dfe44c1c345eb948fd4571cd055aab5"
                              "22fe67b913c75d81f8520f99f9f6");

const bytes rsn_m1 = frame(
    "020000007702020000007701888e0203007502008a00100000000000000001101112131415161718191a1b1c1d1e1f20212223242526"
    "2728292a2b2c2d2e2f000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
    "0000000016dd14000fac04a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
const bytes rsn_m2 = frame(
    "020000007701020000007702888e0103007502010a00000000000000000001404142434445464748494a4b4c4d4e4f50515253545556"
    "5758595a5b5c5d5e5f0000000000000000000000000000000000000000000000000000000000000000c0c1c2c3c4c5c6c7c8c9cacbcc"
    "cdcecf001630140100000fac040100000fac040100000fac020000");
const bytes rc4_key = frame("020000007702020000007701888e0103003901000d0000000000000005000102030405060708090a0b0c0d0e"
                            "0f01202122232425262728292a2b2c2d2e2f505152535455565758595a5b5c");
const bytes mka = frame("0180c2000003020000007701888e030500540110e02c0200000077010001606162636465666768696a6b0000"
                        "00030080c201707172737475767778797a7b7c7d7e7f01000010808182838485868788898a8b00000009e0e1e2"
                        "e3e4e5e6e7e8e9eaebecedeeef");

const std::string m1_verbose =
    "EAPOLv2, Key, IEEE 802.11 RSN, message 1 of 4, key info [Pairwise, ACK] (0x008a), length 117"
    "\n\t  descriptor version HMAC-SHA1/AES (2), key length 16, replay counter 1"
    "\n\t  nonce 101112131415161718191a1b1c1d1e1f202122232425262728292a2b2c2d2e2f"
    "\n\t  key IV 00000000000000000000000000000000"
    "\n\t  key RSC 0000000000000000"
    "\n\t  key MIC 00000000000000000000000000000000"
    "\n\t  key data length 22";

} // namespace

TEST(Eapol, Md5Exchange)
{
    run_cases({
        {"start", md5_start, "-n", "EAPOLv1, Start, length 0"},
        {"identity request", md5_identity_request, "-n", "EAPOLv2, EAP Request, id 195, Identity, length 5"},
        {"identity response names the user", md5_identity_response, "-n",
         "EAPOLv1, EAP Response, id 195, Identity \"alice\", length 10"},
        {"identity response -v", md5_identity_response, "-v -n",
         "EAPOLv1, EAP Response, id 195, Identity, length 10"
         "\n\tEAP Response (2), id 195, length 10"
         "\n\t  type Identity (1): alice"},
        {"challenge", md5_challenge, "-n", "EAPOLv2, EAP Request, id 196, MD5-Challenge, length 22"},
        {"challenge -v", md5_challenge, "-v -n",
         "EAPOLv2, EAP Request, id 196, MD5-Challenge, length 22"
         "\n\tEAP Request (1), id 196, length 22"
         "\n\t  type MD5-Challenge (4)"
         "\n\t  value size 16: 0xcc3da59e54d07b920bb9216dee6b44e8"},
        {"response -v", md5_response, "-v -n",
         "EAPOLv1, EAP Response, id 196, MD5-Challenge, length 22"
         "\n\tEAP Response (2), id 196, length 22"
         "\n\t  type MD5-Challenge (4)"
         "\n\t  value size 16: 0x8eaf53cd8f533f895839beac7782f81e"},
        {"success -v", md5_success, "-v -n",
         "EAPOLv2, EAP Success, id 196, length 4\n\tEAP Success (3), id 196, length 4"},
    });
}

TEST(Eapol, TlsMethods)
{
    run_cases({
        {"PEAP start", peap_start, "-v -n",
         "EAPOLv2, EAP Request, id 78, PEAP, length 6"
         "\n\tEAP Request (1), id 78, length 6"
         "\n\t  type PEAP (25)"
         "\n\t  flags [Start] (0x21), version 1, data length 0"},
        {"PEAP acknowledgement", peap_ack, "-v -n",
         "EAPOLv1, EAP Response, id 79, PEAP, length 6"
         "\n\tEAP Response (2), id 79, length 6"
         "\n\t  type PEAP (25)"
         "\n\t  flags [none] (0x01), version 1, data length 0"},
        {"PEAP data skipped with -v", peap_data, "-v -n",
         "EAPOLv2, EAP Request, id 82, PEAP, length 40"
         "\n\tEAP Request (1), id 82, length 40"
         "\n\t  type PEAP (25)"
         "\n\t  flags [none] (0x01), version 1, data length 34"},
        {"PEAP data dumped with -vv", peap_data, "-vv -n",
         "EAPOLv2, EAP Request, id 82, PEAP, length 40"
         "\n\tEAP Request (1), id 82, length 40"
         "\n\t  type PEAP (25)"
         "\n\t  flags [none] (0x01), version 1, data length 34"
         "\n\t    0x0000:  1703 0300 1dfe 44c1 c345 eb94 8fd4 571c"
         "\n\t    0x0010:  d055 aab5 22fe 67b9 13c7 5d81 f852 0f99"
         "\n\t    0x0020:  f9f6"},
        {"TLS first fragment with its length",
         frame("0180c2000003aa7c933ff1e3888e0200000d0105000d0dc0000007d0160303"), "-v -n",
         "EAPOLv2, EAP Request, id 5, TLS, length 13"
         "\n\tEAP Request (1), id 5, length 13"
         "\n\t  type TLS (13)"
         "\n\t  flags [Length included, More fragments] (0xc0), TLS message length 2000, data length 3"},
    });
}

TEST(Eapol, OtherEapTypes)
{
    run_cases({
        {"NAK proposing PEAP and TTLS", frame("0180c2000003822c1178717f888e0100000702070007031915"), "-v -n",
         "EAPOLv1, EAP Response, id 7, NAK, length 7"
         "\n\tEAP Response (2), id 7, length 7"
         "\n\t  type NAK (3): desired PEAP (25) TTLS (21)"},
        {"MSCHAPv2 challenge",
         frame("0180c2000003aa7c933ff1e3888e0200001c0109001c1a0109001710000102030405060708090a0b0c0d0e0f7376"),
         "-v -n",
         "EAPOLv2, EAP Request, id 9, MSCHAPv2, length 28"
         "\n\tEAP Request (1), id 9, length 28"
         "\n\t  type MSCHAPv2 (26)"
         "\n\t  opcode Challenge (1), id 9, MS length 23"
         "\n\t    value size 16: 0x000102030405060708090a0b0c0d0e0f, name sv"},
        {"SIM start with its attributes", frame("0180c2000003aa7c933ff1e3888e0200001401020014120a00000f02000200010000 11010000"),
         "-v -n",
         "EAPOLv2, EAP Request, id 2, SIM, length 20"
         "\n\tEAP Request (1), id 2, length 20"
         "\n\t  type SIM (18)"
         "\n\t  subtype Start (10)"
         "\n\t    AT_VERSION_LIST (15), length 8"
         "\n\t    AT_FULLAUTH_ID_REQ (17), length 4"},
        {"logoff", frame("0180c2000003822c1178717f888e01020000", 60), "-n", "EAPOLv1, Logoff, length 0"},
        {"unknown EAPOL type", frame("0180c2000003822c1178717f888e0109000100", 60), "-n",
         "EAPOLv1, Unknown (9), length 1"},
    });
}

TEST(Eapol, KeysAndMka)
{
    run_cases({
        {"message 1", rsn_m1, "-n",
         "EAPOLv2, Key, IEEE 802.11 RSN, message 1 of 4, key info [Pairwise, ACK] (0x008a), length 117"},
        {"message 1 -v", rsn_m1, "-v -n", m1_verbose},
        {"message 1 -vv dumps the key data", rsn_m1, "-vv -n",
         m1_verbose + "\n\t    0x0000:  dd14 000f ac04 a0a1 a2a3 a4a5 a6a7 a8a9\n\t    0x0010:  aaab acad aeaf"},
        {"message 2", rsn_m2, "-n",
         "EAPOLv1, Key, IEEE 802.11 RSN, message 2 of 4, key info [Pairwise, MIC] (0x010a), length 117"},
        {"RC4 -vv", rc4_key, "-vv -n",
         "EAPOLv1, Key, RC4, length 57"
         "\n\t  key length 13, replay counter 5, broadcast key, index 1"
         "\n\t  key IV 000102030405060708090a0b0c0d0e0f"
         "\n\t  key signature 202122232425262728292a2b2c2d2e2f"
         "\n\t  key, 13 bytes"
         "\n\t    0x0000:  5051 5253 5455 5657 5859 5a5b 5c"},
        {"MKA", mka, "-n", "EAPOLv3, MKAv1, SCI 02:00:00:00:77:01/1, message number 3, length 84"},
        {"MKA -v", mka, "-v -n",
         "EAPOLv3, MKAv1, SCI 02:00:00:00:77:01/1, message number 3, length 84"
         "\n\tBasic Parameter Set, length 44"
         "\n\t  key server priority 16, key server yes, MACsec desired yes, MACsec capability integrity, "
         "confidentiality (2)"
         "\n\t  actor member id 606162636465666768696a6b, algorithm agility 0x0080c201"
         "\n\t  CAK name 0x707172737475767778797a7b7c7d7e7f"
         "\n\tLive Peer List (1), length 16"
         "\n\t  member id 808182838485868788898a8b, message number 9"
         "\n\tICV e0e1e2e3e4e5e6e7e8e9eaebecedeeef"},
    });
}

TEST(Eapol, BadLengths)
{
    run_cases({
        {"body longer than the frame", frame("0180c2000003822c1178717f888e0100002002c3000a01616c696365"), "-n",
         "EAPOLv1, length 32 [bad length 32]"},
        {"EAP length beyond the body", frame("0180c2000003822c1178717f888e0100000a02c3001401616c696365"), "-n",
         "EAPOLv1, EAP Response, id 195, length 10 [bad length 20]"},
        {"EAP length below its header", frame("0180c2000003822c1178717f888e0100000a02c3000201616c696365"), "-n",
         "EAPOLv1, EAP Response, id 195, length 10 [bad length 2]"},
        {"MD5 value larger than the packet", frame("0180c2000003aa7c933ff1e3888e0200000801c400080410 0000"), "-v -n",
         "EAPOLv2, EAP Request, id 196, MD5-Challenge, length 8"
         "\n\tEAP Request (1), id 196, length 8"
         "\n\t  type MD5-Challenge (4)"
         "\n\t  value size 16: 0x0000 [bad length 8]"},
        {"key data longer than the descriptor", frame("020000007702020000007701888e0203005f02008a001000000000000000"
                                                      "01",
                                                      14 + 4 + 95),
         "-v -n",
         "EAPOLv2, Key, IEEE 802.11 RSN, message 1 of 4, key info [Pairwise, ACK] (0x008a), length 95"
         "\n\t  descriptor version HMAC-SHA1/AES (2), key length 16, replay counter 1"
         "\n\t  nonce 0000000000000000000000000000000000000000000000000000000000000000"
         "\n\t  key IV 00000000000000000000000000000000"
         "\n\t  key RSC 0000000000000000"
         "\n\t  key MIC 00000000000000000000000000000000"
         "\n\t  key data length 0"},
    });
}

// Every cut of the MD5 challenge and of key message 1: each ends in the
// marker, the whole frame does not.
TEST(Eapol, TruncationSweep)
{
    for (const bytes *f : {&md5_challenge, &rsn_m1}) {
        std::vector<std::string> texts = print_every_cut(DLT_EN10MB, *f, "-vv -n", 14);
        for (unsigned i = 0; i + 1 < texts.size(); ++i)
            EXPECT_TRUE(texts[i].ends_with(" [|eap]")) << 14 + i << ": " << texts[i];
        EXPECT_EQ(texts.back().find("[|"), std::string::npos) << texts.back();
    }
    std::vector<std::string> plain = print_every_cut(DLT_EN10MB, md5_identity_response, "-n", 14);
    for (unsigned i = 0; i + 1 < plain.size(); ++i)
        EXPECT_TRUE(plain[i].ends_with(" [|eap]")) << 14 + i << ": " << plain[i];
}
