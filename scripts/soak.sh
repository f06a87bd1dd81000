#!/usr/bin/env bash
# Soak run of the device host: a seeded random mix of button and soft-key presses of
# 0-700 ms, rotations, action kinds changed and reloaded, stylus taps, close-all,
# restarts of the resident program and kill -9 of the host at random moments, each
# followed by a boot of the same root. After every run it checks that every button-down
# has its button-up, every press of a button ran its action once, and that the registry
# holds what the script wrote up to the last idle point.
#
#   scripts/soak.sh [--host PATH] [--minutes N] [--seed S] [--root DIR]
#
# The host defaults to the asan build (build/asan/devicehost/keyloom-device). Not part
# of ./test.sh: it runs for as long as it is asked to.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
exec python3 - "$here" "$@" <<'PY'
import argparse, os, random, re, shutil, signal, subprocess, sys, tempfile, threading, time

here = sys.argv[1]
ap = argparse.ArgumentParser(prog="soak.sh")
ap.add_argument("--host", default=os.path.join(here, "build/asan/devicehost/keyloom-device"))
ap.add_argument("--minutes", type=float, default=20)
ap.add_argument("--seed", type=int, default=1)
ap.add_argument("--root", default=None)
args = ap.parse_args(sys.argv[2:])

work = args.root or tempfile.mkdtemp(prefix="keyloom-soak-")
root = os.path.join(work, "device")
shutil.rmtree(root, ignore_errors=True)
rng = random.Random(args.seed)
BUTTONS = ["c1", "c2", "c3", "c4", "c5"]
KINDS = {4: "start-menu", 16: "key-down 0d"}  # action kind -> its trace line
SETTINGS = r"HKLM\SOFTWARE\KORU\Keyloom"
RESIDENT = r'"\Program Files\KORU\Keyloom\buttons.exe"'

# The registry values the script owns: (key, name) -> the newest value acknowledged on
# disk, and the values written after it that a kill may or may not have kept.
acked, pending = {}, {}
totals = dict(runs=0, kills=0, presses=0, actions=0, downs=0, registry_checks=0, failures=0)

def fail(what):
    totals["failures"] += 1
    print("FAIL:", what, flush=True)

def host(clock, script, kill_after=None):
    cmd = [args.host, "--root", root] + (["--virtual-clock"] if clock else []) + ["--script", "-"]
    p = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    killed = []
    if kill_after is not None:
        def killer():
            time.sleep(kill_after)
            if p.poll() is None:
                p.send_signal(signal.SIGKILL)
                killed.append(True)
        threading.Thread(target=killer, daemon=True).start()
    try:
        out, err = p.communicate(script.encode(), timeout=600)
    except subprocess.TimeoutExpired:
        p.kill()
        out, err = p.communicate()
        fail("host did not end within 10 minutes")
    return p.returncode, out.decode(errors="replace"), err.decode(errors="replace"), bool(killed)

def write(key, name, value, lines):
    lines.append(f'registry set "{key}" "{name}" dword {value}')
    n = len(lines)
    lines.append(f"echo ack {n}")
    pending.setdefault((key, name), []).append((n, value))

def set_kinds(lines):
    kind = rng.choice(list(KINDS))
    for tree in ("Settings", "LandscapeSettings"):
        for b in BUTTONS:
            for k in (1, 2):
                write(f"{SETTINGS}\\{tree}\\<Default>\\{b}:{k}", "action type", kind, lines)
    lines.append("notify 0 0")

def make_script():
    """A random run; returns its lines and the indices of the counted presses."""
    lines = [f"start {RESIDENT}"]
    set_kinds(lines)  # every counted press has an action with a trace line
    counted = []
    for _ in range(rng.randint(10, 40)):
        r = rng.random()
        if r < 0.35:
            lines.append(f"press {rng.choice(BUTTONS)} {rng.randint(0, 700)}")
            counted.append(len(lines) - 1)
        elif r < 0.45:
            lines.append(f"softkey {rng.choice(['left', 'right'])} {rng.randint(0, 700)}")
        elif r < 0.52:
            lines.append(f"rotate {rng.choice([0, 90, 180, 270])}")
        elif r < 0.62:
            set_kinds(lines)
        elif r < 0.72:
            lines.append(f"tap {rng.randint(0, 239)} {rng.randint(60, 200)} {rng.randint(0, 300)}")
        elif r < 0.78:
            lines.append("close-all")
        elif r < 0.84:
            lines.append("notify 0 2")
            lines.append(f"start {RESIDENT}")
        else:
            write(r"HKCU\Software\Soak", "Counter", rng.randint(0, 1 << 31), lines)
        lines.append(f"echo @{len(lines)}")
    return lines, counted

def check_run(lines, counted, out, killed):
    downs = re.findall(r" button-down (\w+)$", out, re.M)
    ups = re.findall(r" button-up (\w+)$", out, re.M)
    totals["downs"] += len(downs)
    if not killed:
        for code in set(downs):
            if downs.count(code) != ups.count(code):
                fail(f"{code}: {downs.count(code)} button-down, {ups.count(code)} button-up")
    # Each counted press: one action between its echo mark and the one before it.
    segments = {}
    buf = []
    for line in out.splitlines():
        m = re.match(r"^@(\d+)$", line)
        if m:
            segments[int(m.group(1))] = buf
            buf = []
        else:
            buf.append(line)
    for i in counted:
        seg = segments.get(i + 1)
        if seg is None:
            continue  # the run was killed before this press ended
        totals["presses"] += 1
        actions = sum(1 for l in seg if any(re.search(r"^\d+ \d+ " + re.escape(t) + "$", l) for t in KINDS.values()))
        if actions == 1:
            totals["actions"] += 1
        else:
            fail(f"press at line {i + 1} ({lines[i]}) ran {actions} actions: {seg}")
    # What was acknowledged (its echo printed) is on disk for sure: the newest such
    # write of a value replaces every write before it.
    acks = {int(m) for m in re.findall(r"^ack (\d+)$", out, re.M)}
    for key, writes in pending.items():
        newest = max((i for i, (n, _) in enumerate(writes) if n in acks), default=None)
        if newest is not None:
            acked[key] = writes[newest][1]
            del writes[:newest + 1]

def check_registry(killed):
    keys = sorted(acked.keys() | pending.keys())
    if not keys:
        return
    script = "".join(f'registry get "{k}" "{n}"\n' for (k, n) in keys)
    code, out, err, _ = host(True, script)
    if code != 0 or "is damaged" in err:
        fail(f"registry check boot: exit {code}: {err.strip()}")
    got = [l for l in out.splitlines() if l.startswith(("dword ", "missing"))]
    if len(got) != len(keys):
        fail(f"registry check read {len(got)} of {len(keys)} values")
    for kn, line in zip(keys, got):
        totals["registry_checks"] += 1
        have = None if line == "missing" else int(line.split()[1], 16)
        writes = [v for _, v in pending.get(kn, [])]
        # After a kill: the newest acknowledged value, or a write after it. After a clean
        # end: the last.
        allowed = {writes[-1] if writes else acked.get(kn)} if not killed else {acked.get(kn), *writes}
        if have not in allowed:
            fail(f"{kn[0]} {kn[1]}: read {have}, expected one of {sorted(map(str, allowed))}")
        acked[kn] = have
    pending.clear()

end = time.time() + args.minutes * 60
started = time.time()
while time.time() < end:
    lines, counted = make_script()
    virtual = rng.random() < 0.5
    kill_after = rng.uniform(0.05, 4.0) if rng.random() < 0.35 else None
    code, out, err, killed = host(virtual, "\n".join(lines) + "\n", kill_after)
    totals["runs"] += 1
    totals["kills"] += killed
    if not killed and code != 0:
        fail(f"exit {code}: {err.strip()[:400]}")
    if "ERROR: AddressSanitizer" in err or "runtime error" in err:
        fail("sanitizer report:\n" + err[:2000])
    check_run(lines, counted, out, killed)
    check_registry(killed)
    if totals["runs"] % 10 == 0:
        print(f"[{(time.time() - started) / 60:.1f} min] " + ", ".join(f"{k} {v}" for k, v in totals.items()), flush=True)

print(f"soak: {(time.time() - started) / 60:.1f} minutes, seed {args.seed}: " +
      ", ".join(f"{k} {v}" for k, v in totals.items()))
if args.root is None:
    shutil.rmtree(work, ignore_errors=True)
sys.exit(1 if totals["failures"] else 0)
PY
