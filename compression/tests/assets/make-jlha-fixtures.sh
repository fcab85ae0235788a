#!/usr/bin/env bash
# Regenerates the -lh5- fixtures in jlha/ with Debian's jlha-utils (Java): each input is
# archived by jlha, and the raw -lh5- stream is cut out of the archive beside the original.
# Run once by hand; the results are committed so the tests need no Java.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

python3 - <<'PY'
import random
random.seed(5)
words = ['formulario ', 'Tirn ', 'protocolo ', 'envio ', 'recibo\r\n', 'dados ', '1999 ', 'versao ']
text = ''.join(random.choice(words) for _ in range(4000)).encode()
inputs = {
    'text-29k': text,
    'text-300': text[:300],
    'one-byte': b'A',
    'zeros-16385': bytes(16385),
    'repeated-1000': b'x' * 1000,
    'spaces-7937': b' ' * 7937,
    'marker-8193': bytes(0x94 if (i % 3 or (i // 3) % 5 == 0) else random.randrange(256) for i in range(8193)),
    'mixed-28000': b''.join(bytes([i % 251, (i * 7) % 256]) + text[i % 1000:i % 1000 + 5] for i in range(4000)),
}
for name, data in inputs.items():
    open(name, 'wb').write(data)
PY

for f in *; do
  jlha ao5q "$f.lzh" "$f" > /dev/null
  python3 - "$f" "$here/jlha" <<'PY'
import struct, sys, shutil
name, out = sys.argv[1], sys.argv[2]
raw = open(name + '.lzh', 'rb').read()
method = raw[2:7].decode()
packed, original = struct.unpack_from('<II', raw, 7)
level = raw[20]
if level == 2:
    start = struct.unpack_from('<H', raw, 0)[0]
elif level == 0:
    start = raw[0] + 2
else:
    sys.exit('unexpected header level %d' % level)
if method != '-lh5-':
    print('%s: jlha chose %s, skipped' % (name, method))
    sys.exit(0)
open('%s/%s.lh5' % (out, name), 'wb').write(raw[start:start + packed])
shutil.copy(name, '%s/%s.bin' % (out, name))
PY
done
