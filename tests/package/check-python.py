"""The Python module as python3-tolvanex installs it, imported by Debian's
python3 in isolated mode (-I: neither PYTHONPATH nor the current folder), so
that nothing of the build can stand in for it. It must give what the
installed tolvanex-batch gives on the lines of LINES_FILE.

    cd / && /usr/bin/python3 -I check-python.py VERSION LINES_FILE
"""
import subprocess
import sys

import tolvanex

version, lines_file = sys.argv[1:]
assert sys.flags.isolated
assert tolvanex.__file__ == "/usr/lib/python3/dist-packages/tolvanex/__init__.py", tolvanex.__file__
with open("/proc/self/maps") as maps:
    loaded = {line.split()[-1] for line in maps if "libtolvanex.so" in line}
assert loaded and all(path.startswith("/usr/lib/") for path in loaded), loaded
assert tolvanex.__version__ == version, tolvanex.__version__

with open(lines_file, encoding="utf-8", errors="surrogateescape") as f:
    lines = f.read().splitlines()
data = "".join(line + "\n" for line in lines).encode("utf-8", "surrogateescape")


def batch(*options):
    return subprocess.run(["/usr/bin/tolvanex-batch", *options], input=data, capture_output=True,
                          check=True).stdout.decode("utf-8", "surrogateescape").splitlines()


assert [tolvanex.format(value) for value in tolvanex.eval_many(lines)] == batch()
session, shown = tolvanex.Session(), []
for line in lines:
    value, text = session.rewrite(line)
    shown.append(f"{tolvanex.format(value)}\t{text}")
assert shown == batch("-t")
assert tolvanex.notes("3,5+1", language="pt")[0].message == "'3,5' lido como 3; ',5' ignorado"
print(f"python3-tolvanex {version}: tolvanex imported from {tolvanex.__file__} gives what tolvanex-batch gives "
      f"on {len(lines)} lines")
