#!/usr/bin/env bash
# Pins the full text output of a 20,000-packet slice of the benchmark
# capture (the generator is deterministic: its xorshift state starts at
# 0x9e3779b97f4a7c15) at -n, -v, -e and -x, so that no
# change meant to make printing faster alters a byte of it.  A change that
# alters the text on purpose updates the digests below after the new
# output has been read and found right.
. "$(dirname "$0")/lib/isolate.sh"
set -euo pipefail
: "${PACSIFT:?}" "${PACSIFT_BUILD_DIR:?}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$PACSIFT_BUILD_DIR/bench/gen_capture" "$work/slice.pcap" 20000
status=0
while read -r options digest; do
  [ -n "$options" ] || continue
  got=$(TZ=UTC "$PACSIFT" ${options//,/ } -r "$work/slice.pcap" 2>/dev/null | sha256sum | cut -c1-64)
  if [ "$got" != "$digest" ]; then
    echo "output with ${options//,/ } changed: $got (pinned $digest)"
    status=1
  fi
done <<'DIGESTS'
-n b853ee3e6076e610d7fe2e3d74909dd839274ff89b27b2e490dc3b199e06727e
-n,-v ddd19cf9c61112a8df26c1d72eb97f00bf48392ab90f0d181dfed49b18c3b655
-n,-e 4da9914a003d8fecf318525979bf3f1821f40ce280220eb89ec4635f16f833d8
-n,-x e0c2951ec230b39e3e44b736c4cace5a1074b2c79f7aeb106e4a8f38193a3390
DIGESTS
exit $status
