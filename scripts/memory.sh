#!/usr/bin/env bash
# Resident memory of the button settings: the device host's resident size with N
# applications in the settings (each with both orientations and ten buttons, a tap and a
# hold each), loaded by the resident program, less the same with none; and the device's
# settings file (registry.dat) per application beside it. Then the host is told to end,
# and the peak of its resident size while it shuts down is compared with the running one,
# with what grew meanwhile: its memory, or the pages of the program's own file (code and
# tables used for the first time by the shutdown).
#
#   scripts/memory.sh [N] [--host PATH]
#
# N defaults to 2000; the host to build/default/devicehost/keyloom-device. The last line
# printed is `RESIDENT_KB_PER_APP FILE_KB_PER_APP`.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
exec python3 - "$here" "$@" <<'PY'
import argparse, os, shutil, subprocess, sys, tempfile, time

here = sys.argv[1]
ap = argparse.ArgumentParser(prog="memory.sh")
ap.add_argument("apps", nargs="?", type=int, default=2000)
ap.add_argument("--host", default=os.path.join(here, "build/default/devicehost/keyloom-device"))
args = ap.parse_args(sys.argv[2:])
SETTINGS = r"HKEY_LOCAL_MACHINE\SOFTWARE\KORU\Keyloom"
RESIDENT = r'"\Program Files\KORU\Keyloom\buttons.exe"'
BUTTONS = 10

def sz(text):
    return "1:" + (text + "\0").encode("utf-16-le").hex()

def dword(n):
    return "4:" + n.to_bytes(4, "little").hex()

def module_of(n):
    return "\\Program Files\\App%d\\app.exe" % n

def entry(orientation, app):
    """The registry.dat lines of one application's settings in one orientation."""
    name = "App%d" % app
    path = "[%s\\%s\\%s]" % (SETTINGS, orientation, name)
    lines = [path, '"type"=' + dword(1), '"name"=' + sz(name),
             '"link"=' + sz("\\Windows\\Start Menu\\" + name + ".lnk"),
             '"module"=' + sz(module_of(app)), '"key"=' + sz("")]
    for b in range(BUTTONS):
        code = 0xC1 + b
        for kind in (1, 2):
            lines += ["%s\\%x:%d]" % (path[:-1], code, kind),
                      '"name"=' + sz("Button %d" % b + (" (HOLD)" if kind == 2 else "")),
                      '"id"=' + dword(code), '"type"=' + dword(kind)]
            if (b + app) % 3 == 0:
                lines += ['"action type"=' + dword(1), '"action name"=' + sz("Target%d" % b),
                          '"application link"=' + sz(module_of(b)),
                          '"application module"=' + sz(module_of(b)), '"application key"=' + sz("")]
            else:
                lines += ['"action type"=' + dword(2 + b % 12)]
    return lines

def fnv1a(data):
    h = 0xcbf29ce484222325
    for b in data:
        h = ((h ^ b) * 0x100000001b3) & 0xFFFFFFFFFFFFFFFF
    return h

def device(apps, work):
    """A booted device root whose settings hold `apps` applications."""
    root = os.path.join(work, "device%d" % apps)
    # The resident program's first run writes the default settings and their version.
    subprocess.run([args.host, "--root", root, "--script", "-"], input="start %s\nwait 1000\n" % RESIDENT,
                   text=True, check=True, stdout=subprocess.DEVNULL)
    dat = os.path.join(root, "registry.dat")
    lines = open(dat).read().split("\n")
    for orientation in ("Settings", "LandscapeSettings"):  # after each one's own entries
        key = "[%s\\%s" % (SETTINGS, orientation)
        at = lines.index(key + "]") + 1
        while not lines[at].startswith("[") or lines[at].startswith(key + "\\"):
            at += 1
        lines[at:at] = [l for app in range(1, apps + 1) for l in entry(orientation, app)]
    end = next(i for i, l in enumerate(lines) if l.startswith("end"))
    text = ("\n".join(lines[:end]) + "\n").encode()
    open(dat, "wb").write(text + b"end %016x\n" % fnv1a(text))  # the checksum of all before it
    os.remove(os.path.join(root, "registry.journal"))  # it names the file as it was
    return root, os.path.getsize(dat)

def status_kb(pid, *fields):
    """The fields' values in KB, from the process's status."""
    found = {}
    for line in open("/proc/%d/status" % pid):
        name, _, value = line.partition(":")
        if name in fields:
            found[name] = int(value.split()[0])
    if len(found) != len(fields):
        raise RuntimeError("no " + ", ".join(f for f in fields if f not in found))
    return [found[f] for f in fields]

FIELDS = ("VmHWM", "RssAnon", "RssFile")

def measure(root, resident=True):
    """Resident KB of the host with the resident program loaded (or, with `resident`
    false, not started: the registry alone) and the device idle, and the peak KB while it
    shuts down (the process's own peak, reset once it runs), with the largest growth of
    its memory and of its file pages (the program's code and tables) seen meanwhile."""
    p = subprocess.Popen([args.host, "--root", root, "--script", "-"], stdin=subprocess.PIPE,
                         stdout=subprocess.PIPE, text=True)
    p.stdin.write("%swait 2000\necho loaded\n" % ("start %s\n" % RESIDENT if resident else ""))
    p.stdin.flush()
    for line in p.stdout:
        if line.strip() == "loaded":
            break
    time.sleep(0.5)
    running, anon, files = status_kb(p.pid, "VmRSS", "RssAnon", "RssFile")
    with open("/proc/%d/clear_refs" % p.pid, "w") as f:
        f.write("5")  # the peak from now on: the shutdown's
    p.stdin.write("quit\n")
    p.stdin.close()
    peak, most_anon, most_files = running, anon, files
    while True:  # the peak as last seen before the process's memory went
        try:
            peak, now_anon, now_files = status_kb(p.pid, *FIELDS)
        except (OSError, RuntimeError):
            break
        most_anon, most_files = max(most_anon, now_anon), max(most_files, now_files)
    p.stdout.read()
    if p.wait() != 0:
        raise RuntimeError("the host ended with %d" % p.returncode)
    return running, peak, most_anon - anon, most_files - files

work = tempfile.mkdtemp(prefix="keyloom-memory-")
try:
    root0, file0 = device(0, work)
    rootn, filen = device(args.apps, work)
    run0, peak0, _, _ = measure(root0)
    runn, peakn, anon_growth, file_growth = measure(rootn)
    bare0 = measure(root0, resident=False)[0]
    baren = measure(rootn, resident=False)[0]
finally:
    shutil.rmtree(work, ignore_errors=True)
print("no applications: running %d KB, shutdown peak %d KB, registry.dat %d bytes" % (run0, peak0, file0))
print("%d applications: running %d KB, shutdown peak %d KB, registry.dat %d bytes" % (args.apps, runn, peakn, filen))
registry = (baren - bare0) / args.apps
print("per application: %.1f KB in the registry, %.1f KB in the resident program's settings"
      % (registry, (runn - run0) / args.apps - registry))
if peakn > runn:
    print("the shutdown peak is %d KB above the running size; seen meanwhile: memory %+d KB, "
          "the program's file pages %+d KB" % (peakn - runn, anon_growth, file_growth))
print("%.1f %.1f" % ((runn - run0) / args.apps, (filen - file0) / 1024 / args.apps))
PY
