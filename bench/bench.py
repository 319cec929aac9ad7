#!/usr/bin/env python3
"""Speed-test benchmark: the program's real engine against iperf3, five
parallel curl and speedtest-cli on the same lab link, in alternating runs.

  bench.py [--quick | --smoke] [--build DIR] [--out DIR] [--rounds N]

Runs as root (the lab needs network namespaces). Each lab configuration is
one `tests/lab/lab run`, inside which this same script runs in its `inner`
role and takes every measurement; the outer role then writes the summary,
the raw figures, the tick series and the plot. Only lab and loopback
addresses are ever contacted: every host name the tools use is mapped to
the lab server, and a capture in the client namespace counts packets to
anything else.
"""

import argparse
import datetime
import json
import os
import platform
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LAB = os.path.join(ROOT, "tests", "lab", "lab")

# Our download entry: plain HTTP, and a path no peer uses for anything else.
ENTRY = 2

# The goodput ceiling of a shaped link: TCP payload per Ethernet frame.
MSS, FRAME = 1448, 1514

# speedtest-cli's mini-server test images: the sizes of the public mini
# server's files, so that its downloads look as they do in the field.
MINI_SIZES = {350: 245388, 500: 505544, 750: 1118012, 1000: 1986284,
              1500: 4468241, 2000: 7907740, 2500: 12407926, 3000: 17816816,
              3500: 24262167, 4000: 31625365}

# The lab's address ranges; a packet with an address outside them escaped.
LAB_NETS_BPF = ("(src net 198.18.0.0/15 and dst net 198.18.0.0/15) or "
                "(src net 2001:db8::/32 and dst net 2001:db8::/32)")
# IPv6 packets that no router forwards: with a link-local (or unspecified)
# end or a link-scoped multicast destination (router solicitations, MLD,
# neighbour discovery).
LINK_SCOPED_BPF = ("ip6 and (src net fe80::/10 or src host :: or dst net fe80::/10 or "
                   "dst net ff02::/16)")


def log(*parts):
    print("bench:", *parts, file=sys.stderr, flush=True)


def ceiling_mbps(rate):
    return rate * MSS / FRAME if rate else None


# ---------------------------------------------------------------- the plan

def plan(mode, rounds):
    """The lab configurations of a run, in order."""
    if mode == "smoke":
        return [dict(name="smoke-100M", kind="accuracy", rate=100, delay=0, rounds=1,
                     seconds=2, speedtest=True, shape=False),
                dict(name="smoke-callgrind", kind="callgrind", rate=100, delay=0,
                     ticks=2, seconds=60)]
    configs = []
    rates = [100] if mode == "quick" else [100, 1000]
    for rate in rates:
        for delay in (0, 20):
            configs.append(dict(name="accuracy-%dM-%dms" % (rate, delay), kind="accuracy",
                                rate=rate, delay=delay, rounds=rounds, seconds=10,
                                speedtest=True, shape=(rate == 100 and delay == 20)))
    configs.append(dict(name="capacity-unshaped", kind="capacity", rate=0, delay=0,
                        rounds=rounds, file_bytes=1 << 30))
    configs.append(dict(name="display-callgrind", kind="callgrind", rate=100, delay=0,
                        ticks=10, seconds=120))
    return configs


def file_bytes_for(config):
    """Each of the five downloads fetches the whole file: size it so that
    the test lasts about `seconds` at the link's ceiling."""
    if "file_bytes" in config:
        return config["file_bytes"]
    if config["kind"] == "callgrind":
        return 400 * 1000 * 1000  # outlives the counted ticks
    total = ceiling_mbps(config["rate"]) * 1e6 / 8 * config["seconds"]
    return int(total / 5)


# ------------------------------------------------------------- outer role

def program_entries(driver):
    out = subprocess.run([driver, "--list-entries"], check=True, capture_output=True,
                         text=True).stdout
    entries = {}
    for line in out.splitlines():
        idx, url = line.split(" ", 1)
        entries[int(idx)] = url
    return entries


def host_and_path(url):
    m = re.match(r"^https?://([^/:]+)(/.*)$", url)
    if not m:
        raise SystemExit("bench: unexpected test address %r" % url)
    return m.group(1), m.group(2)


def speedtest_home():
    """speedtest-cli's configuration address, read from the installed
    module (through the interpreter the command itself runs with) so that
    the lab maps exactly the host it will ask."""
    cli = shutil.which("speedtest-cli")
    if not cli:
        return None
    first = open(cli, "rb").readline().decode(errors="replace")
    interp = first[2:].strip().split()[0] if first.startswith("#!") else "/usr/bin/python3"
    try:
        origin = subprocess.run([interp, "-c", "import speedtest, sys; "
                                 "sys.stdout.write(speedtest.__file__)"], capture_output=True,
                                text=True, timeout=30).stdout.strip()
        text = open(origin, encoding="utf-8", errors="replace").read()
    except (OSError, subprocess.SubprocessError):
        return None
    m = re.search(r"'://([A-Za-z0-9.-]+)(/[A-Za-z0-9._/-]*config[A-Za-z0-9._-]*)'", text)
    return (m.group(1), m.group(2)) if m else None


def machine_description():
    cpu = ""
    try:
        for line in open("/proc/cpuinfo"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    mem = ""
    try:
        for line in open("/proc/meminfo"):
            if line.startswith("MemTotal"):
                mem = "%.1f GiB" % (int(line.split()[1]) / 1048576)
    except OSError:
        pass
    return dict(cores=os.cpu_count(), cpu=cpu, kernel=platform.release(), memory=mem,
                load=" ".join("%.2f" % x for x in os.getloadavg()))


def source_state():
    """The commit measured, and whether the engine's folders differ from it."""
    def git(*a):
        r = subprocess.run(["git", "-C", ROOT] + list(a), capture_output=True, text=True)
        return r.stdout.strip() if r.returncode == 0 else ""
    changed = git("status", "--porcelain", "--", "speedtest", "platform/http", "platform/threads",
                  "app")
    return dict(commit=git("rev-parse", "--short", "HEAD"),
                engine_changes="none" if not changed else "uncommitted: " +
                ", ".join(l[3:] for l in changed.splitlines()))


def tool_versions():
    def first_line(cmd):
        try:
            r = subprocess.run(cmd, capture_output=True, text=True, timeout=20)
            return (r.stdout or r.stderr).strip().splitlines()[0]
        except Exception:  # noqa: BLE001 - a missing tool is reported as such
            return "missing"
    return {"iperf3": first_line(["iperf3", "--version"]),
            "curl": first_line(["curl", "--version"]),
            "speedtest-cli": first_line(["speedtest-cli", "--version"]),
            "valgrind": first_line(["valgrind", "--version"]),
            "gnuplot": first_line(["gnuplot", "--version"])}


def run_config(config, args, entries, home, workdir):
    """One lab run: bring the lab up with this configuration and let the
    inner role measure inside its client namespace."""
    cdir = os.path.join(workdir, config["name"])
    os.makedirs(cdir, exist_ok=True)
    size = file_bytes_for(config)
    host, path = host_and_path(entries[ENTRY])
    job = dict(config, file_bytes=size, url=entries[ENTRY], path=path, driver=args.driver,
                outdir=cdir, entry=ENTRY, home=home)
    job_path = os.path.join(cdir, "job.json")
    json.dump(job, open(job_path, "w"), indent=1)
    cmd = [LAB, "run", "--iperf", "--file", "%s=%d" % (path, size)]
    if config.get("rate"):
        cmd += ["--rate", str(config["rate"])]
    if config.get("delay"):
        cmd += ["--delay-ms", str(config["delay"])]
    for url in entries.values():
        cmd += ["--map-host", host_and_path(url)[0]]
    if home:
        cmd += ["--map-host", home[0]]
    if config.get("speedtest"):
        for side, nbytes in MINI_SIZES.items():
            cmd += ["--file", "/speedtest/random%dx%d.jpg=%d" % (side, side, nbytes)]
    cmd += ["--", sys.executable, os.path.abspath(__file__), "inner", job_path]
    result_path = os.path.join(cdir, "result.json")
    t0 = time.monotonic()
    for attempt in (1, 2):
        log("lab run for %s (file %d bytes)%s" % (config["name"], size,
                                                  ", again" if attempt > 1 else ""))
        if os.path.exists(result_path):
            os.unlink(result_path)
        rc = subprocess.run(cmd).returncode
        if rc == 0 and os.path.exists(result_path):
            break
        # Killed from outside or broken: one more try from a fresh lab.
        log("lab run for %s exited %d" % (config["name"], rc))
    if rc != 0 or not os.path.exists(result_path):
        return dict(config=job, error="lab run exited %d (twice)" % rc,
                    seconds=time.monotonic() - t0)
    result = json.load(open(result_path))
    result["seconds"] = time.monotonic() - t0
    result["attempts"] = attempt
    return result


def outer(args):
    if os.geteuid() != 0:
        log("needs root for the network lab")
        return 77
    for tool in ("iperf3", "curl"):
        if not shutil.which(tool):
            log("missing %s (scripts/packages/bench.txt)" % tool)
            return 1
    if not os.access(args.driver, os.X_OK):
        log("no driver at %s: build the tree first" % args.driver)
        return 1
    entries = program_entries(args.driver)
    home = speedtest_home()
    if not shutil.which("speedtest-cli") or not home:
        log("speedtest-cli not usable; its column stays empty")
        home = None
    configs = plan(args.mode, args.rounds)
    if not shutil.which("valgrind"):
        log("valgrind missing; the display cost is not counted")
        configs = [c for c in configs if c["kind"] != "callgrind"]

    os.makedirs(args.out, exist_ok=True)
    workdir = tempfile.mkdtemp(prefix="tarvex-bench-")
    started = datetime.datetime.now(datetime.timezone.utc)
    results = []
    try:
        for config in configs:
            if home is None:
                config["speedtest"] = False
            results.append(run_config(config, args, entries, home, workdir))
    finally:
        run = dict(mode=args.mode, started=started.isoformat(timespec="seconds"),
                   machine=machine_description(), tools=tool_versions(), source=source_state(),
                   results=results)
        report = summarise(run, args.out, workdir)
        shutil.rmtree(workdir, ignore_errors=True)
    print(report)
    broken = [r for r in results if r.get("error") or r.get("broken")]
    for r in broken:
        log("broken: %s: %s" % (r["config"]["name"], r.get("error") or r.get("broken")))
    return 1 if broken else 0


# ------------------------------------------------------------- inner role

def parse_kv(text):
    out = {}
    for line in text.splitlines():
        if "=" in line:
            k, v = line.split("=", 1)
            out[k.strip()] = v.strip()
    return out


def spawn(cmd, **kw):
    return subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **kw)


def reap(proc, timeout):
    """Waits for one child and returns (stdout, stderr, rc, cpu seconds)."""
    deadline = time.monotonic() + timeout
    out, err = b"", b""
    try:
        out, err = proc.communicate(timeout=max(1, deadline - time.monotonic()))
    except subprocess.TimeoutExpired:
        proc.kill()
        out, err = proc.communicate()
    # communicate() has already reaped it; take the CPU time from the
    # resource accounting of children instead (see run_timed).
    return out.decode(errors="replace"), err.decode(errors="replace"), proc.returncode


def run_timed(cmd, timeout, env=None):
    """Runs one command, returning its output, exit code, wall time and the
    CPU seconds it and its children used."""
    before = os.times()
    t0 = time.monotonic()
    proc = spawn(cmd, env=env)
    out, err, rc = reap(proc, timeout)
    wall = time.monotonic() - t0
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system -
                                                           before.children_system)
    return dict(out=out, err=err, rc=rc, wall=wall, cpu=cpu)


def tool_ours(job, rnd, tag):
    csv = os.path.join(job["outdir"], "ticks-%s-%d.csv" % (tag, rnd))
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    limit = 60 if job["kind"] != "capacity" else 120
    r = run_timed([job["driver"], "--entry", str(job["entry"]), "--ticks-csv", csv,
                   "--limit-s", str(limit)], timeout=limit + 30, env=env)
    kv = parse_kv(r["out"])
    res = dict(tool="ours", round=rnd, rc=r["rc"], wall=r["wall"], process_cpu=r["cpu"],
               ticks_csv=csv if os.path.exists(csv) else None)
    if r["rc"] != 0 or kv.get("reported") != "1":
        res["broken"] = "driver exit %s: %s" % (r["rc"], (r["err"] or r["out"])[-800:])
        return res
    pct = min(int(kv["last_percent"]), 100)
    res.update(
        mbps=int(kv["max_kbps"]) / 1000.0,
        caption=kv.get("caption"),
        cancelled=kv.get("cancelled") == "1",
        ticks=int(kv["ticks"]),
        last_percent=int(kv["last_percent"]),
        start_return_ms=float(kv["start_return_ms"]),
        report_ms=float(kv["report_ms"]),
        worker_start_ms=[int(x) for x in kv["worker_start_ms"].split(",")],
        cpu=float(kv["cpu_user_s"]) + float(kv["cpu_sys_s"]),
        bytes=5 * job["file_bytes"] * pct // 100,
        idle_rss_kib=int(kv["idle_rss_kib"]),
        test_peak_kib=int(kv["test_peak_kib"]),
        peak_reset=kv.get("peak_reset") == "1")
    res["rss_delta_mib"] = (res["test_peak_kib"] - res["idle_rss_kib"]) / 1024.0
    return res


def tool_iperf(job, rnd):
    secs = job.get("seconds", 10)
    r = run_timed(["iperf3", "-c", os.environ["LAB_SERVER4"], "-p",
                   os.environ.get("LAB_IPERF_PORT", "5201"), "-R", "-P", "5", "-t", str(secs),
                   "-i", "0.125", "-J"], timeout=secs + 30)
    res = dict(tool="iperf3", round=rnd, rc=r["rc"], wall=r["wall"])
    try:
        j = json.loads(r["out"])
        res["mbps"] = j["end"]["sum_received"]["bits_per_second"] / 1e6
        res["intervals"] = [(iv["sum"]["end"], iv["sum"]["bits_per_second"] / 1e6)
                            for iv in j["intervals"]]
    except (ValueError, KeyError) as e:
        res["broken"] = "iperf3: %s %s" % (e, (r["err"] or r["out"])[-400:])
    return res


def tool_curl(job, rnd):
    cmd = ["curl", "-s", "-S", "--noproxy", "*", "-o", "/dev/null", "-w",
           "%{size_download}\n", job["url"]]
    before = os.times()
    t0 = time.monotonic()
    procs = [spawn(cmd) for _ in range(5)]
    outs = [reap(p, 180) for p in procs]
    wall = time.monotonic() - t0
    after = os.times()
    cpu = (after.children_user - before.children_user) + (after.children_system -
                                                           before.children_system)
    res = dict(tool="curl5", round=rnd, wall=wall, cpu=cpu)
    try:
        total = sum(int(o[0].strip()) for o in outs)
    except ValueError:
        total = 0
    if any(o[2] != 0 for o in outs) or total == 0:
        res["broken"] = "curl: %s" % "; ".join(o[1].strip() for o in outs if o[1].strip())
        return res
    res.update(bytes=total, mbps=total * 8 / wall / 1e6)
    return res


def prepare_speedtest_files(job):
    """The mini server's static texts: the lab's --file makes only sized
    files, so these are written into the lab's document root."""
    www = os.path.join(os.environ["TARVEX_LAB_DIR"], "www")
    home_path = job["home"][1]
    client4 = os.environ.get("LAB_CLIENT4", "198.18.0.1")
    files = {
        home_path: (
            '<?xml version="1.0" encoding="UTF-8"?>\n<settings>\n'
            '<client ip="%s" lat="0" lon="0" isp="Lab" isprating="3.7" rating="0" '
            'ispdlavg="0" ispulavg="0" loggedin="0" country="ZZ"/>\n'
            '<server-config threadcount="4" ignoreids="" notonmap="" forcepingid="" '
            'preferredserverid=""/>\n'
            '<download testlength="%d" initialtest="250K" mintestsize="250K" '
            'threadsperurl="4"/>\n'
            '<upload testlength="10" ratio="5" initialtest="0" mintestsize="32K" '
            'threads="2" maxchunksize="512K" maxchunkcount="50" threadsperurl="4"/>\n'
            '</settings>\n' % (client4, job.get("seconds", 10))),
        "/index.html": '<html><body><script>var upload_extension: "php";</script>'
                       '</body></html>\n',
        "/speedtest/latency.txt": "test=test\n",
    }
    for path, text in files.items():
        full = www + path
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as f:
            f.write(text)
        os.chmod(full, 0o644)


def tool_speedtest(job, rnd):
    mini = "http://%s/" % os.environ["LAB_SERVER_NAME"]
    r = run_timed(["speedtest-cli", "--mini", mini, "--simple", "--no-upload"],
                  timeout=job.get("seconds", 10) + 60,
                  env={k: v for k, v in os.environ.items() if "proxy" not in k.lower()})
    res = dict(tool="speedtest-cli", round=rnd, rc=r["rc"], wall=r["wall"])
    m = re.search(r"Download:\s*([0-9.]+)\s*Mbit/s", r["out"])
    if r["rc"] != 0 or not m:
        res["broken"] = "speedtest-cli: %s" % (r["err"] or r["out"])[-600:]
        return res
    res["mbps"] = float(m.group(1))
    return res


def callgrind_ticks(job):
    """Counts the instructions of single display ticks with five live
    transfers: the driver brackets each counted tick, and only the main
    thread's counts are read."""
    cdir = os.path.join(job["outdir"], "callgrind")
    os.makedirs(cdir, exist_ok=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    cmd = ["valgrind", "--tool=callgrind", "--instr-atstart=no", "--collect-atstart=no",
           "--separate-threads=yes", "--callgrind-out-file=%s/cg.out" % cdir,
           job["driver"], "--entry", str(job["entry"]), "--callgrind-ticks",
           str(job["ticks"]), "--limit-s", str(job["seconds"]), "--idle-ms", "500"]
    r = run_timed(cmd, timeout=job["seconds"] + 120, env=env)
    kv = parse_kv(r["out"])
    counts = []
    for name in sorted(os.listdir(cdir)):
        # One file per dump and thread; thread 01 is the main thread.
        if not re.search(r"\.\d+-01$", name):
            continue
        text = open(os.path.join(cdir, name), errors="replace").read()
        if "one display tick" not in text:
            continue
        m = re.search(r"^(?:summary|totals):\s*(\d+)", text, re.M)
        if m:
            counts.append(int(m.group(1)))
    res = dict(tool="callgrind", rc=r["rc"], measured=int(kv.get("measured_ticks", 0)),
               instructions=counts, wall=r["wall"])
    if not counts:
        res["broken"] = "no tick counted: %s" % (r["err"][-800:])
    return res


class Capture:
    """Counts packets in the client namespace whose addresses lie outside
    the lab (loopback aside): proof that nothing left the lab. A second
    capture of the same kind takes one lab packet and stops, to show that
    capturing works here at all."""

    def __init__(self, path):
        self.path = path
        self.proc = self.control = None
        if shutil.which("tcpdump"):
            filt = "(ip or ip6) and not (net 127.0.0.0/8 or host ::1) and not (%s)" % LAB_NETS_BPF
            self.proc = subprocess.Popen(["tcpdump", "-i", "any", "-n", "-s", "128", "-U", "-w",
                                          path, filt], stdout=subprocess.DEVNULL,
                                         stderr=subprocess.PIPE)
            self.control = subprocess.Popen(["tcpdump", "-i", "any", "-n", "-c", "1", "-w",
                                             path + ".control", LAB_NETS_BPF],
                                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            time.sleep(0.5)

    def stop(self):
        if not self.proc:
            return None
        self.proc.send_signal(signal.SIGINT)
        try:
            _, err = self.proc.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            _, err = self.proc.communicate()
        if self.control.poll() is None:
            self.control.send_signal(signal.SIGINT)
        _, cerr = self.control.communicate()
        m = re.search(r"(\d+) packets? captured", err.decode(errors="replace"))
        c = re.search(r"(\d+) packets? captured", cerr.decode(errors="replace"))
        res = dict(captured=int(m.group(1)) if m else None,
                   control=int(c.group(1)) if c else None, escaped=None)
        if res["captured"] is not None:
            # Link-scoped IPv6 packets cannot leave the link: counted apart.
            r = subprocess.run(["tcpdump", "-r", self.path, "-n", "not (%s)" % LINK_SCOPED_BPF],
                               capture_output=True, text=True)
            lines = r.stdout.splitlines()
            res["escaped"] = len(lines)
            res["link_scoped"] = res["captured"] - len(lines)
            res["sample"] = lines[:12]
        return res


def name_check(job):
    """Where each host name the tools use points in the client namespace.
    Keyed by role: the names themselves stay in the program's table and in
    the lab's hosts file."""
    import socket
    hosts = {"list entry %d's host" % job["entry"]: host_and_path(job["url"])[0]}
    if job.get("home"):
        hosts["speedtest-cli's home host"] = job["home"][0]
    out = {}
    for role, h in hosts.items():
        try:
            out[role] = sorted({a[4][0] for a in socket.getaddrinfo(h, 80)})
        except OSError as e:
            out[role] = ["unresolved: %s" % e]
    return out


def inner(job_path):
    job = json.load(open(job_path))
    res = dict(config=job, names=name_check(job), runs=[])
    cap = Capture(os.path.join(job["outdir"], "escape.pcap"))
    try:
        if job["kind"] == "callgrind":
            res["runs"].append(callgrind_ticks(job))
        else:
            if job.get("speedtest"):
                prepare_speedtest_files(job)
            tools = ["ours", "iperf3", "curl5"] if job["kind"] == "accuracy" else ["ours", "curl5"]
            if job.get("speedtest"):
                tools.append("speedtest-cli")
            if job.get("only"):
                tools = [t for t in tools if t in job["only"]]
            for rnd in range(job["rounds"]):
                # Each round starts with the next tool, so that a slow drift
                # of the machine spreads over all of them alike.
                k = rnd % len(tools)
                for tool in tools[k:] + tools[:k]:
                    log("%s round %d: %s" % (job["name"], rnd + 1, tool))
                    if tool == "ours":
                        r = tool_ours(job, rnd, job["name"])
                    elif tool == "iperf3":
                        r = tool_iperf(job, rnd)
                    elif tool == "curl5":
                        r = tool_curl(job, rnd)
                    else:
                        r = tool_speedtest(job, rnd)
                    res["runs"].append(r)
                    if r.get("broken"):
                        log("  broken: %s" % r["broken"])
                    else:
                        log("  %.2f Mbit/s" % r["mbps"])
    finally:
        res["escaped_packets"] = cap.stop()
    # Tick series travel by file: keep them next to the result.
    json.dump(res, open(os.path.join(job["outdir"], "result.json"), "w"), indent=1)
    return 0


# ------------------------------------------------------------- the report

def stats(values):
    values = [v for v in values if v is not None]
    if not values:
        return None
    return dict(min=min(values), median=statistics.median(values), max=max(values),
                n=len(values))


def fmt(st, job="%.3f"):
    if not st:
        return "n/a"
    return ("min " + job + "  med " + job + "  max " + job + "  (n=%d)") % (
        st["min"], st["median"], st["max"], st["n"])


def by_round(runs, tool, key="mbps"):
    return {r["round"]: r[key] for r in runs
            if r.get("tool") == tool and not r.get("broken") and r.get(key) is not None}


def paired_ratio(a, b):
    return [a[k] / b[k] for k in a if k in b and b[k]]


def summarise(run, outdir, workdir):
    lines = []
    m = run["machine"]
    lines.append("Speed-test benchmark, %s, mode %s" % (run["started"], run["mode"]))
    lines.append("Machine: %s cores, %s, kernel %s, %s RAM, load at start %s" % (
        m["cores"], m["cpu"], m["kernel"], m["memory"], m["load"]))
    lines.append("Tools: " + "; ".join("%s" % v for v in run["tools"].values()))
    src = run.get("source") or {}
    if src:
        lines.append("Source: commit %s, engine folders: %s" % (src.get("commit"),
                                                               src.get("engine_changes")))
    lines.append("Our figure: the highest summed speed the window reports (VelocidadMaxima), "
                 "Mbit/s = kbit/s / 1000.")
    lines.append("")
    figures = {}
    for res in run["results"]:
        job = res["config"]
        name = job["name"]
        lines.append("== %s ==" % name)
        if res.get("error"):
            lines.append("  ERROR: " + res["error"])
            lines.append("")
            continue
        runs = res["runs"]
        lines.append("  names: " + "; ".join("%s -> %s" % (k, ",".join(v))
                                            for k, v in res["names"].items()))
        esc = res.get("escaped_packets") or {}
        lines.append("  packets to or from outside the lab during this run: %s" %
                     ("not captured (no tcpdump)" if esc.get("escaped") is None else
                      "%d (plus %d link-scoped IPv6 packets; the control capture took %s lab "
                      "packet)" % (esc["escaped"], esc.get("link_scoped", 0), esc.get("control"))))
        for line in esc.get("sample", []):
            lines.append("    " + line)
        for r in runs:
            if r.get("broken"):
                lines.append("  BROKEN %s round %s: %s" % (r.get("tool"), r.get("round"),
                                                           r["broken"][:300]))
        if job["kind"] == "callgrind":
            r = runs[0]
            st = stats(r.get("instructions", []))
            figures[name] = dict(instructions=st)
            lines.append("  instructions of one display tick, five transfers live "
                         "(goal < 20000): " + fmt(st, "%.0f"))
            lines.append("")
            continue
        ours = by_round(runs, "ours")
        lines.append("  file %d bytes per download, %d round(s)" % (job["file_bytes"],
                                                                   job["rounds"]))
        lines.append("  ours (Mbit/s):          " + fmt(stats(list(ours.values())), "%.2f"))
        fig = dict(ours=stats(list(ours.values())))
        if job["kind"] == "accuracy":
            ip = by_round(runs, "iperf3")
            cu = by_round(runs, "curl5")
            st_ = by_round(runs, "speedtest-cli")
            ceil = ceiling_mbps(job["rate"])
            lines.append("  iperf3 -R -P 5:         " + fmt(stats(list(ip.values())), "%.2f"))
            lines.append("  five parallel curl:     " + fmt(stats(list(cu.values())), "%.2f"))
            lines.append("  speedtest-cli --mini:   " + fmt(stats(list(st_.values())), "%.2f"))
            lines.append("  link ceiling:           %.2f" % ceil)
            fig.update(
                ours_vs_iperf3=stats(paired_ratio(ours, ip)),
                ours_vs_curl=stats(paired_ratio(ours, cu)),
                ours_vs_speedtest=stats(paired_ratio(ours, st_)),
                speedtest_vs_iperf3=stats(paired_ratio(st_, ip)),
                curl_vs_iperf3=stats(paired_ratio(cu, ip)),
                ours_vs_ceiling=stats([v / ceil for v in ours.values()]),
                iperf3_vs_ceiling=stats([v / ceil for v in ip.values()]),
                speedtest_vs_ceiling=stats([v / ceil for v in st_.values()]))
            lines.append("  ours / iperf3 (goal 0.97..1.03):  " + fmt(fig["ours_vs_iperf3"]))
            lines.append("  ours / curl:                      " + fmt(fig["ours_vs_curl"]))
            lines.append("  ours / speedtest-cli:             " + fmt(fig["ours_vs_speedtest"]))
            lines.append("  speedtest-cli / iperf3:           " + fmt(fig["speedtest_vs_iperf3"]))
            lines.append("  curl / iperf3:                    " + fmt(fig["curl_vs_iperf3"]))
            lines.append("  ours / ceiling:                   " + fmt(fig["ours_vs_ceiling"]))
            lines.append("  iperf3 / ceiling:                 " + fmt(fig["iperf3_vs_ceiling"]))
            lines.append("  speedtest-cli / ceiling:          " + fmt(fig["speedtest_vs_ceiling"]))
            o, s = fig["ours_vs_iperf3"], fig["speedtest_vs_iperf3"]
            if o and s:
                lines.append("  distance from iperf3 (median): ours %.2f%%, speedtest-cli %.2f%% "
                             "-> %s" % (abs(o["median"] - 1) * 100, abs(s["median"] - 1) * 100,
                                        "ours nearer" if abs(o["median"] - 1) <
                                        abs(s["median"] - 1) else "speedtest-cli nearer"))
            lines.extend(tick_analysis(runs, ip))
        else:
            cu = by_round(runs, "curl5")
            lines.append("  five parallel curl:     " + fmt(stats(list(cu.values())), "%.2f"))
            cpu_o = {r["round"]: r["cpu"] / (r["bytes"] / 1e9) for r in runs
                     if r.get("tool") == "ours" and not r.get("broken") and r.get("bytes")}
            cpu_c = {r["round"]: r["cpu"] / (r["bytes"] / 1e9) for r in runs
                     if r.get("tool") == "curl5" and not r.get("broken") and r.get("bytes")}
            # Our downloads' own throughput: all their bytes over the time
            # from the click to the report (size requests included).
            got = {r["round"]: r["bytes"] * 8 / (r["report_ms"] / 1000) / 1e6 for r in runs
                   if r.get("tool") == "ours" and not r.get("broken") and r.get("bytes")}
            fig.update(ours_vs_curl=stats(paired_ratio(ours, cu)),
                       ours_bytes_over_time_vs_curl=stats(paired_ratio(got, cu)),
                       cpu_per_gb_ours=stats(list(cpu_o.values())),
                       cpu_per_gb_curl=stats(list(cpu_c.values())),
                       cpu_ours_vs_curl=stats(paired_ratio(cpu_o, cpu_c)))
            lines.append("  ours, all bytes from click to report:  " + fmt(stats(list(got.values())),
                                                                        "%.2f"))
            lines.append("  ours / curl (goal >= 0.95):          " + fmt(fig["ours_vs_curl"]))
            lines.append("  ours bytes-over-time / curl:         " +
                         fmt(fig["ours_bytes_over_time_vs_curl"]))
            lines.append("  CPU s per GB, ours (test window):     " +
                         fmt(fig["cpu_per_gb_ours"]))
            lines.append("  CPU s per GB, five curl processes:    " +
                         fmt(fig["cpu_per_gb_curl"]))
            lines.append("  CPU per GB, ours / curl (goal <= 1.1): " +
                         fmt(fig["cpu_ours_vs_curl"]))
        rss = [r["rss_delta_mib"] for r in runs if r.get("tool") == "ours" and
               not r.get("broken") and r.get("peak_reset")]
        fig["rss_delta_mib"] = stats(rss)
        lines.append("  memory: peak RSS during the test - RSS of the idle window, MiB "
                     "(goal <= 8): " + fmt(fig["rss_delta_mib"], "%.2f"))
        figures[name] = fig
        lines.append("")

    shape = write_shape(run, outdir)
    if shape:
        lines.append("Shape over time: %s and %s (plot %s)" % shape)
    lines[4:4] = goals(figures) + [""]
    # All figures, raw, for whoever wants to recompute.
    slim = json.loads(json.dumps(run))
    for res in slim["results"]:
        # The program's host names live in its own table, not in results.
        for key in ("url", "home"):
            res.get("config", {}).pop(key, None)
        for r in res.get("runs", []):
            r.pop("intervals", None)
            if r.get("ticks_csv"):
                r["ticks_csv"] = os.path.basename(r["ticks_csv"])
    slim["figures"] = figures
    json.dump(slim, open(os.path.join(outdir, "runs.json"), "w"), indent=1)
    copy_ticks(run, outdir)
    text = "\n".join(lines) + "\n"
    open(os.path.join(outdir, "summary.txt"), "w").write(text)
    return text


def goals(figures):
    """The goals at a glance: median (min..max) of each figure and whether
    the median meets its goal."""
    out = ["Goals (median, min..max over the rounds):"]

    def show(label, st, ok, job="%.3f"):
        if not st:
            out.append("  %-58s n/a" % label)
            return
        out.append(("  %-58s " + job + " (" + job + ".." + job + ")  %s") % (
            label, st["median"], st["min"], st["max"], "met" if ok(st["median"]) else "NOT met"))

    rss = []
    for name, fig in figures.items():
        if "ours_vs_iperf3" in fig:
            show("%s: ours / iperf3, goal 0.97..1.03" % name, fig["ours_vs_iperf3"],
                 lambda m: 0.97 <= m <= 1.03)
            o, s = fig["ours_vs_iperf3"], fig.get("speedtest_vs_iperf3")
            if o and s:
                out.append("  %-58s ours %.1f%%, speedtest-cli %.1f%%  %s" % (
                    "%s: distance from iperf3, goal: ours nearer" % name,
                    abs(o["median"] - 1) * 100, abs(s["median"] - 1) * 100,
                    "met" if abs(o["median"] - 1) < abs(s["median"] - 1) else "NOT met"))
        if "cpu_ours_vs_curl" in fig:
            show("%s: ours / curl, goal >= 0.95" % name, fig["ours_vs_curl"], lambda m: m >= 0.95)
            show("%s: CPU per GB ours / curl, goal <= 1.1" % name, fig["cpu_ours_vs_curl"],
                 lambda m: m <= 1.1)
        if "instructions" in fig:
            show("%s: instructions per tick, goal < 20000" % name, fig["instructions"],
                 lambda m: m < 20000, "%.0f")
        if fig.get("rss_delta_mib"):
            rss.append(fig["rss_delta_mib"])
    if rss:
        st = dict(min=min(x["min"] for x in rss), max=max(x["max"] for x in rss),
                  median=statistics.median(x["median"] for x in rss))
        show("memory, all runs: peak - idle MiB, goal <= 8 (judged on max)", st,
             lambda m: st["max"] <= 8, "%.2f")
    return out


def read_ticks(path):
    rows = []
    if not path or not os.path.exists(path):
        return rows
    with open(path) as f:
        next(f, None)
        for line in f:
            cols = line.strip().split(",")
            rows.append((float(cols[0]),) + tuple(int(c) for c in cols[1:]))
    return rows


def head_start_excess(starts_ms, t_s):
    """How far the sum of per-worker averages lies above the link's rate
    when the workers start one after another and then share the link
    evenly: the first ones' head-start bytes count in their own averages,
    while the late ones' averages lose nothing. For a long transfer the sum
    is R * (1 + ((s5 - s1) - mean(s5 - si)) / (t - s1))."""
    s = [x / 1000.0 for x in starts_ms]
    if len(s) != 5 or min(s) < 0 or t_s <= s[0]:
        return None
    return ((s[4] - s[0]) - sum(s[4] - x for x in s) / 5) / (t_s - s[0])


def delivered_rate(rows, starts_ms):
    """The rate at which the five downloads really received, rebuilt from
    the engine's own figures: each worker's bytes so far are its average
    speed times its elapsed time. Taken from 1 s after the first tick with
    all five receiving to the last tick with all five under way, so that
    neither slow start nor the end of the downloads is in it."""
    s = [x / 1000.0 for x in starts_ms]
    if len(s) != 5 or min(s) < 0:
        return None
    live = [r for r in rows if r[3] == 5 and all(w > 0 for w in r[5:10])]
    if len(live) < 2:
        return None
    first = [r for r in live if r[0] >= live[0][0] + 1.0]
    if not first or first[0] is live[-1]:
        return None
    a, b = first[0], live[-1]

    def total_bits(r):
        return sum(r[5 + i] * 1000.0 * (r[0] - s[i]) for i in range(5))

    return (total_bits(b) - total_bits(a)) / (b[0] - a[0]) / 1e6, a[0], b[0]


def tick_analysis(runs, iperf):
    """Where in each of our runs the highest sum came from, and how much of
    the link the summed averages saw once the transfers were steady."""
    out = []
    for r in runs:
        if r.get("tool") != "ours" or r.get("broken"):
            continue
        rows = read_ticks(r.get("ticks_csv"))
        if not rows:
            continue
        best = max(rows, key=lambda x: x[1])
        five = [x for x in rows if x[3] == 5]
        steady = [x[1] / 1000 for x in five[len(five) // 2:]] if five else []
        ref = iperf.get(r["round"])
        starts = r.get("worker_start_ms", [])
        h = head_start_excess(starts, best[0])
        med = statistics.median(steady) if steady else None
        dlv = delivered_rate(rows, starts) if len(rows[0]) >= 10 else None
        r["analysis"] = dict(best_t=best[0], best_tick=rows.index(best) + 1,
                             end_t=rows[-1][0], best_percent=best[2], steady_median=med,
                             head_start_excess=h, delivered=dlv[0] if dlv else None)
        out.append("  round %d: highest sum %.2f Mbit/s at tick %d (t=%.3f s of %.3f, %d%% "
                   "done)%s; median of the later half of the 5-live ticks %s; workers started "
                   "%s ms after the click; head-start excess at the highest tick %s" % (
                       r["round"] + 1, best[1] / 1000, rows.index(best) + 1, best[0],
                       rows[-1][0], best[2], " = %.3f x iperf3" % (best[1] / 1000 / ref)
                       if ref else "",
                       "%.2f%s" % (med, " = %.3f x iperf3" % (med / ref) if ref else "")
                       if med else "n/a",
                       ",".join(str(x) for x in starts),
                       "+%.1f%%" % (h * 100) if h is not None else "n/a"))
        if dlv:
            out.append("           received by the five downloads from t=%.2f to %.2f s: %.2f "
                       "Mbit/s%s; reading / received = %.3f" % (
                           dlv[1], dlv[2], dlv[0], " = %.3f x iperf3" % (dlv[0] / ref)
                           if ref else "", best[1] / 1000 / dlv[0]))
    return out


def write_shape(run, outdir):
    """CSV and plot of our summed speed at every tick beside iperf3's rate,
    for the first round of the 100 Mbit/s, 20 ms configuration."""
    for res in run["results"]:
        job = res.get("config", {})
        if not job.get("shape") or res.get("error"):
            continue
        ours = [r for r in res["runs"] if r.get("tool") == "ours" and not r.get("broken")]
        ip = [r for r in res["runs"] if r.get("tool") == "iperf3" and not r.get("broken")]
        if not ours or not ip:
            return None
        rows = read_ticks(ours[0].get("ticks_csv"))
        starts = [x / 1000.0 for x in ours[0].get("worker_start_ms", [])]
        ours_csv = os.path.join(outdir, "shape-ours.csv")
        with open(ours_csv, "w") as f:
            f.write("t_s,total_mbps,max_mbps,percent,active,received_mbps\n")
            for k, row in enumerate(rows):
                t, total, pct, active, mx = row[:5]
                f.write("%.3f,%.3f,%.3f,%d,%d,%s\n" % (t, total / 1000, mx / 1000, pct, active,
                                                       received_between(rows, k - 4, k, starts)))
        ip_csv = os.path.join(outdir, "shape-iperf3.csv")
        with open(ip_csv, "w") as f:
            f.write("t_s,mbps\n")
            for t, mbps in ip[0]["intervals"]:
                f.write("%.3f,%.3f\n" % (t, mbps))
        png = os.path.join(outdir, "shape.png")
        plot(ours_csv, ip_csv, png, ceiling_mbps(job["rate"]), job, ours[0], ip[0])
        return (os.path.basename(ours_csv), os.path.basename(ip_csv), os.path.basename(png))
    return None


def received_between(rows, a, b, starts):
    """What the downloads received between ticks a and b, in Mbit/s, from
    each worker's average speed times its elapsed time; only workers under
    way at both ticks count. Empty where it cannot be told."""
    if a < 0 or len(starts) != 5 or len(rows[b]) < 10:
        return ""
    ra, rb = rows[a], rows[b]
    bits = 0.0
    for i in range(5):
        wa, wb = ra[5 + i], rb[5 + i]
        if wa > 0 and wb > 0:
            bits += wb * 1000.0 * (rb[0] - starts[i]) - wa * 1000.0 * (ra[0] - starts[i])
    return "%.3f" % (bits / (rb[0] - ra[0]) / 1e6)


def plot(ours_csv, ip_csv, png, ceiling, job, ours, ip):
    if not shutil.which("gnuplot"):
        log("gnuplot missing; no plot")
        return
    script = os.path.join(HERE, "shape.gp")
    title = ("%d Mbit/s link, %d ms added round trip: reported %.2f, iperf3 %.2f Mbit/s" %
             (job["rate"], job["delay"], ours["mbps"], ip["mbps"]))
    subprocess.run(["gnuplot", "-e", "ours='%s'; iperf='%s'; out='%s'; ceiling=%f; "
                    "ttl='%s'" % (ours_csv, ip_csv, png, ceiling, title), script], check=False)


def copy_ticks(run, outdir):
    """Keeps every tick series of the run beside the summary."""
    tdir = os.path.join(outdir, "ticks")
    os.makedirs(tdir, exist_ok=True)
    for res in run["results"]:
        for r in res.get("runs", []):
            p = r.get("ticks_csv")
            if p and os.path.exists(p):
                shutil.copy(p, os.path.join(tdir, os.path.basename(p)))


# ------------------------------------------------------------------ main

def main():
    if len(sys.argv) >= 2 and sys.argv[1] == "inner":
        return inner(sys.argv[2])
    p = argparse.ArgumentParser(description="speed-test benchmark against its peers")
    g = p.add_mutually_exclusive_group()
    g.add_argument("--quick", dest="mode", action="store_const", const="quick",
                   help="100 Mbit/s only")
    g.add_argument("--smoke", dest="mode", action="store_const", const="smoke",
                   help="a few seconds, one run: checks that nothing is broken")
    p.add_argument("--rounds", type=int, default=3)
    p.add_argument("--build", default=os.path.join(ROOT, "build", "default"))
    p.add_argument("--out", default=None)
    args = p.parse_args()
    args.mode = args.mode or "full"
    args.driver = os.path.join(args.build, "bench", "tarvex_bench")
    if args.out is None:
        args.out = os.path.join(HERE, "results")
    return outer(args)


if __name__ == "__main__":
    sys.exit(main())
