#!/usr/bin/env bash
# Pins the full text output, at -n, -n -v and -n -vv, of 3,000-packet
# captures of single protocols that bench/gen_protocols writes
# deterministically (BGP UPDATEs, SMB read/write andX, SNMPv2c, 802.11 with
# radiotap, NFSv3, DNS responses of eleven records, OSPFv2), so that no
# change meant to make these printers faster alters a byte of what they
# print.  A change that alters the text on purpose updates the digests
# below after the new output has been read and found right.
set -euo pipefail
: "${PACSIFT:?}" "${PACSIFT_BUILD_DIR:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
while read -r protocol options digest; do
  [ -n "$protocol" ] || continue
  [ -s "$work/$protocol.pcap" ] || "$PACSIFT_BUILD_DIR/bench/gen_protocols" "$protocol" "$work/$protocol.pcap" 3000
  got=$(TZ=UTC "$PACSIFT" ${options//,/ } -r "$work/$protocol.pcap" 2>/dev/null | sha256sum | cut -c1-64)
  if [ "$got" != "$digest" ]; then
    echo "$protocol output with ${options//,/ } changed: $got (pinned $digest)"
    status=1
  fi
done <<'DIGESTS'
bgp -n 3c6f545449de6fe31306d346bbb8497501282d8412fae450a545bb929f8bbe25
bgp -n,-v a71cd670b8366a0fa93e666b78353215571b31d6b0ea9442fbc5fffdcc13b5a4
bgp -n,-vv 5d1ec07e243e06f20453ff2ca14c4e3892a537a052f15e128266b7c6631c9144
smb -n 561b2ea33000f8c0de5257677b872eecf1d27bd7e0da5b92d8b1458f3aed5b80
smb -n,-v 5a68081271eabcca12bda458549fcb3862fac549e0af16c5099321d235df6186
smb -n,-vv e5b6238821641a98bb17df8269370341276fc076012afe6071ca1314f1fce69f
snmp -n 178edc6250a72569446f69c8f4b50c9c2a68727b92ce69c434aba19027759884
snmp -n,-v cdeed733b61443a27f5f26bf028beb877efcab73267a1e85e0a1d3d77db60c2e
snmp -n,-vv 96fa58754268865977c840be7cf62d0284a03352be7e3c88f28a734b528a5eff
radiotap -n 6002c0a2cdc80e185aa4c3421e4a614cd2c2b851d624ac4b0297791436f62bcc
radiotap -n,-v 28eb575712d0a2efbf687d965b837deda81ced44e5c6690c2dd86541dedfda5e
radiotap -n,-vv 4f5297bce3db6999a17b38e17b67e45b5f525202e1ee8ff48d5f6229fbf9d3cb
nfs -n fa4e5aecceb7fe0553ea47cef92499ecec2918f3e6edcc9c2b2b4394805af6db
nfs -n,-v 48ea5a5c4a66a7de1591eab941bda936094f2c8eaa8ad478104a97e3652648bb
nfs -n,-vv dfca76251c5c621bb0dca85b0818b0788f7bede9b2df3698a1b8f0e549c7cb47
dns -n d520eb84367ad7b438a9e4963fa9233f27b721fc74079707e343819530d35e7d
dns -n,-v 03d02c772777a6c0f787c38d442c14bdbeae4832978e6a537fbf520cb9169865
dns -n,-vv 8b394d9383931d6669d907fdb18ad47da9c4672267cbf922baae760240a541cc
ospf -n 1aa1ae4aec841516c9219c4f612c0365c500a526eaabfd1d752adb6f009f2a81
ospf -n,-v 4e2882ab908c6f3b343d8040494877765da9855b19a02ddae80f3df30bf908f5
ospf -n,-vv c49f92f6c705fba6475a4bbadb35f62d78f02637c3a0f7533d558009c6ebc4df
DIGESTS
exit $status
