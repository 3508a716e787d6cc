#!/usr/bin/env bash
# Installs what the build and the tests need, through apt-get, when missing.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  cmake g++ make pkg-config          # the build
  libpcap-dev                        # capture, filters, save files
  libssl-dev                         # ESP decryption, MD5 signatures
  libcap-dev                         # giving up file capabilities after the device is open
  libgtest-dev                       # unit and printer tests
  clang libclang-rt-14-dev           # libFuzzer targets
  python3 python3-scapy              # capture-file generators
  iproute2 iputils-ping ethtool socat procps traceroute   # live tests in network namespaces
  dnsmasq dnsutils                   # live DNS test: a small zone served and queried
  netbase bsdutils                   # services and protocols databases; logger for the syslog test
  openssl ngtcp2-client ngtcp2-server  # live TLS, DTLS and QUIC test: s_server/s_client, QUIC client and server
  libcap2-bin util-linux passwd      # setcap, setpriv, useradd: capture by an unprivileged user
  mandoc groff-base man-db           # manual page lint and rendering
  bash-completion zsh                # the completion tests (bash with the package's helpers)
  lldpd                              # live LLDP test: a real agent advertising on a veth
  linuxptp                           # live PTP test: ptp4l over UDP and layer 2 on a veth
  hostapd wpasupplicant              # live EAPOL test: 802.1X on a wired link
  bird2                              # live OSPFv3 test: two routers forming an adjacency
  babeld                             # live Babel test: two nodes meeting and announcing routes
  frr                                # live IS-IS and PIM tests: isisd and pimd routers between namespaces
  openssh-server openssh-client     # live SSH test: sshd and a key login with ssh in namespaces
  krb5-kdc krb5-user                 # live Kerberos test: a KDC with its own realm, kinit against it
  samba smbclient                    # live SMB2/3 test: smbd serving a share to smbclient in namespaces
  strongswan-charon strongswan-starter  # live IKE test: two charon daemons run IKE_SA_INIT and IKE_AUTH
  debhelper dpkg-dev debconf lintian adduser  # the Debian package test: built, checked, installed, purged
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -ne 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
