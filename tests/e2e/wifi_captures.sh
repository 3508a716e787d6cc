#!/usr/bin/env bash
# 802.11 captures built with scapy are printed by the real binary: radiotap
# beacons and probe responses, a radiotap frame with its FCS, data frames in
# the four DS directions carrying IP, an RTS and an ACK, a deauthentication,
# and the same beacon behind Prism and AVS headers.
. "$(dirname "$0")/lib/isolate.sh"
set -u

: "${PACSIFT:?}"
py=/usr/bin/python3
[ -x "$py" ] && (cd /tmp && "$py" -I -c 'import scapy.all') 2>/dev/null || { echo "needs python3-scapy"; exit 77; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
    echo "FAIL: $*"
    echo "--- printed:"
    cat "$work/out.txt" 2>/dev/null
    exit 1
}

(cd /tmp && "$py" -I - "$work" <<'PY') || { echo "generator failed"; exit 1; }
import struct, sys
from scapy.all import RadioTap, Dot11, Dot11Beacon, Dot11ProbeResp, Dot11Elt, Dot11Deauth, LLC, SNAP, IP, ICMP, wrpcap, raw
work = sys.argv[1]

ap = '00:11:22:33:44:55'
sta = '66:77:88:99:aa:bb'
rt = dict(present='Flags+Rate+Channel+dBm_AntSignal', Rate=54, ChannelFrequency=2437, ChannelFlags=0xa0,
          dBm_AntSignal=-40)

def beacon():
    return (Dot11(type=0, subtype=8, addr1='ff:ff:ff:ff:ff:ff', addr2=ap, addr3=ap) /
            Dot11Beacon(beacon_interval=100, cap='ESS+privacy') / Dot11Elt(ID=0, info=b'labnet') /
            Dot11Elt(ID=1, info=bytes([0x82, 0x84, 0x8b, 0x96, 0x0c, 0x12])) / Dot11Elt(ID=3, info=b'\x0b'))

def data(fc, **addrs):
    return Dot11(type=2, subtype=0, FCfield=fc, **addrs) / LLC() / SNAP() / IP(src='10.1.0.1', dst='10.1.0.2') / ICMP()

pkts = [
    RadioTap(Flags=0, **rt) / beacon(),
    RadioTap(Flags=0, **rt) / Dot11(type=0, subtype=5, addr1=sta, addr2=ap, addr3=ap) /
        Dot11ProbeResp(cap='ESS') / Dot11Elt(ID=0, info=b'labnet') / Dot11Elt(ID=3, info=b'\x0b'),
    RadioTap(Flags='FCS', **rt) / beacon() / b'\xde\xad\xbe\xef',
    RadioTap() / data(0, addr1=sta, addr2=ap, addr3=ap),
    RadioTap() / data('to-DS', addr1=ap, addr2=sta, addr3='00:00:5e:00:53:01'),
    RadioTap() / data('from-DS', addr1=sta, addr2=ap, addr3='00:00:5e:00:53:01'),
    RadioTap() / data('to-DS+from-DS', addr1=ap, addr2=sta, addr3='00:00:5e:00:53:01', addr4='00:00:5e:00:53:02'),
    RadioTap() / Dot11(type=1, subtype=11, addr1=ap, addr2=sta),
    RadioTap() / Dot11(type=1, subtype=13, addr1=sta),
    RadioTap() / Dot11(type=0, subtype=12, addr1=sta, addr2=ap, addr3=ap) / Dot11Deauth(reason=7),
]
wrpcap(f'{work}/radiotap.pcap', pkts, linktype=127)

frame = raw(beacon())
def write(name, dlt, packets):
    with open(f'{work}/{name}.pcap', 'wb') as f:
        f.write(struct.pack('<IHHiIII', 0xa1b2c3d4, 2, 4, 0, 0, 65535, dlt))
        for i, p in enumerate(packets):
            f.write(struct.pack('<IIII', 1000 + i, 0, len(p), len(p)))
            f.write(p)
write('prism', 119, [struct.pack('>I', 0x44) + bytes(140) + frame])
write('avs', 163, [struct.pack('>II', 0x80211001, 64) + bytes(56) + frame])
PY

beacon_text='Beacon (labnet) [1.0* 2.0* 5.5* 11.0* 6.0 9.0 Mbit] ESS CH: 11, PRIVACY'
rt_text='54.0 Mb/s 2437 MHz 11b -40dB signal'
icmp='10.1.0.1 > 10.1.0.2: ICMP echo request, id 0, seq 0, length 8'
llc='LLC, dsap SNAP (0xaa) Individual, ssap SNAP (0xaa) Command, ctrl 0x03: oui Ethernet (0x000000), ethertype IPv4 (0x0800):'

"$PACSIFT" -t -n -r "$work/radiotap.pcap" >"$work/out.txt" 2>/dev/null || fail "radiotap capture: exit status"
expected=(
    "$rt_text $beacon_text"
    "$rt_text Probe Response (labnet) CH: 11"
    "$rt_text $beacon_text"
    "IP $icmp"
    "IP $icmp"
    "IP $icmp"
    "IP $icmp"
    "Request-To-Send TA:66:77:88:99:aa:bb "
    "Acknowledgment RA:66:77:88:99:aa:bb "
    "DeAuthentication (00:11:22:33:44:55): Class 3 frame received from nonassociated station"
)
mapfile -t got <"$work/out.txt"
[ "${#got[@]}" -eq "${#expected[@]}" ] || fail "radiotap: ${#got[@]} lines"
for i in "${!expected[@]}"; do
    [ "${got[$i]}" = "${expected[$i]}" ] || fail "radiotap line $((i + 1)): expected '${expected[$i]}'"
done

"$PACSIFT" -t -n -e -r "$work/radiotap.pcap" >"$work/out.txt" 2>/dev/null || fail "-e: exit status"
grep -qxF "RA:00:11:22:33:44:55 TA:66:77:88:99:aa:bb DA:00:00:5e:00:53:01 SA:00:00:5e:00:53:02 $llc $icmp" \
    "$work/out.txt" || fail "-e: four-address data frame"

for kind in prism avs; do
    "$PACSIFT" -t -n -r "$work/$kind.pcap" >"$work/out.txt" 2>/dev/null || fail "$kind: exit status"
    [ "$(cat "$work/out.txt")" = "$beacon_text" ] || fail "$kind: beacon"
done

echo "wifi captures: ok"
