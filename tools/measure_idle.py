#!/usr/bin/env python3
"""Starts a program on an X display and prints, as one JSON object: its resident and anonymous memory
(smaps_rollup) 2 s after its window shows, then over a window of --idle-len seconds from --idle-at
seconds after start its wake-ups (voluntary context switches summed over its threads, per thread
too), CPU share and the growth of events*.jsonl under --logdir; with --menu the same again after
pressing Escape (the pause screen). Example:
  Xvfb :170 & tools/measure_idle.py --display :170 --idle-at 32 --logdir D --menu -- \
      build/release/app/tilestack --data-dir D --terms-accepted --country US --log-level info"""
import os, sys, time, subprocess, re, json, signal, argparse

def tasks(pid):
    out = {}
    try:
        for tid in os.listdir(f'/proc/{pid}/task'):
            try:
                st = open(f'/proc/{pid}/task/{tid}/status').read()
                comm = open(f'/proc/{pid}/task/{tid}/comm').read().strip()
                v = int(re.search(r'voluntary_ctxt_switches:\s+(\d+)', st).group(1))
                nv = int(re.search(r'nonvoluntary_ctxt_switches:\s+(\d+)', st).group(1))
                out[tid] = (comm, v, nv)
            except Exception:
                pass
    except Exception:
        pass
    return out

def ticks(pid):
    f = open(f'/proc/{pid}/stat').read().rsplit(')', 1)[1].split()
    return int(f[11]) + int(f[12])

def mem(pid):
    r = {}
    for l in open(f'/proc/{pid}/smaps_rollup'):
        p = l.split()
        if len(p) >= 3 and p[2] == 'kB': r[p[0].rstrip(':')] = int(p[1])
    for l in open(f'/proc/{pid}/status'):
        if l.startswith('VmRSS'): r['VmRSS'] = int(l.split()[1])
    return r

def window_shown(pid, disp):
    try:
        o = subprocess.run(['xdotool', 'search', '--onlyvisible', '--pid', str(pid)], env=dict(os.environ, DISPLAY=disp),
                           capture_output=True, text=True, timeout=2).stdout.split()
        return bool(o)
    except Exception:
        return False

def size(path):
    try: return os.path.getsize(path)
    except Exception: return 0

def logsize(d):
    if not d: return 0
    tot = 0
    for root, _, files in os.walk(d):
        for f in files:
            if f.startswith('events'): tot += size(os.path.join(root, f))
    return tot

def window(pid, seconds, logdir):
    a, t0, l0 = tasks(pid), ticks(pid), logsize(logdir)
    time.sleep(seconds)
    b, t1, l1 = tasks(pid), ticks(pid), logsize(logdir)
    per = {}
    for tid, (comm, v, nv) in b.items():
        v0 = a.get(tid, (comm, 0, 0))[1]
        if v - v0: per[f'{comm}/{tid}'] = v - v0
    return {'wakes': sum(per.values()), 'per_thread': per, 'cpu_pct': (t1 - t0) / os.sysconf('SC_CLK_TCK') / seconds * 100,
            'log_growth': l1 - l0}

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--display', required=True)
    ap.add_argument('--logdir', default='')
    ap.add_argument('--idle-at', type=float, default=6.0)
    ap.add_argument('--idle-len', type=float, default=10.0)
    ap.add_argument('--menu', action='store_true', help='press Escape (pause screen) and measure another window')
    ap.add_argument('--env', action='append', default=[])
    ap.add_argument('cmd', nargs=argparse.REMAINDER)
    a = ap.parse_args()
    if a.cmd and a.cmd[0] == '--': a.cmd = a.cmd[1:]
    env = dict(os.environ, DISPLAY=a.display)
    for e in a.env:
        k, v = e.split('=', 1); env[k] = v
    t0 = time.monotonic()
    p = subprocess.Popen(a.cmd, env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(a.logdir or '.', 'measure-stderr.txt'), 'w'), text=True)
    shown = None
    while time.monotonic() - t0 < 20:
        if window_shown(p.pid, a.display):
            shown = time.monotonic() - t0; break
        time.sleep(0.005)
    res = {'shown_s': shown}
    time.sleep(max(0, t0 + shown + 2.0 - time.monotonic()))
    res['mem2s'] = mem(p.pid)
    time.sleep(max(0, t0 + a.idle_at - time.monotonic()))
    res['idle'] = window(p.pid, a.idle_len, a.logdir)
    if a.menu:
        subprocess.run(['xdotool', 'key', 'Escape'], env=env)
        time.sleep(2.0)
        res['menu'] = window(p.pid, a.idle_len, a.logdir)
    res['mem_end'] = mem(p.pid)
    p.send_signal(signal.SIGTERM)
    try:
        p.wait(timeout=10)
    except subprocess.TimeoutExpired:
        p.kill(); p.wait()
    err = open(os.path.join(a.logdir or '.', 'measure-stderr.txt')).read()
    m = re.search(r'first game frame presented ([\d.]+) ms', err or '')
    res['first_game_frame_ms'] = float(m.group(1)) if m else None
    print(json.dumps(res))

main()
