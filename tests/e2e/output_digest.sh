#!/usr/bin/env bash
# Pins the full text output of a 20,000-packet slice of the benchmark
# capture (the generator is deterministic: its xorshift state starts at
# 0x9e3779b97f4a7c15) at -n, -v, -e and -x, so that no
# change meant to make printing faster alters a byte of it.  A change that
# alters the text on purpose updates the digests below after the new
# output has been read and found right.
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
-n 2bec4ebf1247ae9ec2163a1a165cfa1f4e534942930c46ab479a13849c361621
-n,-v 94c1f8ac92854a86d4dea3eb04a0ad4d50cdf3c33a5582508bc4f87d9ebccce0
-n,-e 338c5df46caa4f53154192042d76e4eec8127f1d4119123ef42ff23830b04eb9
-n,-x 01a3365a270f09e18ee8528e3eb1617c7e24834c683bdd19a5c3e2544f69c58d
DIGESTS
exit $status
