#!/usr/bin/env python3
"""Plays the windowed game for N won levels along the solver's taps (--winnable-deals), through
--print-layout and real xdotool clicks, and prints the event log's size after each level:
  tools/play_levels.py build/release/app/tilestack DATA_DIR :173 100 [game flags...]
Screens are answered by pressing the enabled button shown (popups' "not now" first, an ad's close,
the capsule's crank by clicking the machine). Known limit: a click sent just as an interstitial
appears lands on the ad (a few ad clicks a level)."""
import os, sys, subprocess, time, re, threading, queue
BIN, DIR, DISPLAY, LEVELS = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
extra = sys.argv[5:]
env = dict(os.environ, DISPLAY=DISPLAY)
p = subprocess.Popen([BIN, '--data-dir', DIR, '--terms-accepted', '--country', 'US', '--print-layout', '--window', '540x960',
                      '--winnable-deals'] + extra, env=env, stdout=subprocess.PIPE, stderr=open(DIR + '.stderr', 'w'), text=True, bufsize=1)
q = queue.Queue()
def reader():
    for line in p.stdout: q.put(line.rstrip('\n'))
    q.put(None)
threading.Thread(target=reader, daemon=True).start()
wid = None
for _ in range(400):
    o = subprocess.run(['xdotool', 'search', '--onlyvisible', '--pid', str(p.pid)], env=env, capture_output=True, text=True).stdout.split()
    if o: wid = o[0]; break
    time.sleep(0.02)
dbg = open(DIR + '.dbg', 'w')
def click(x, y):
    dbg.write(f'click {x} {y}\n'); dbg.flush()
    subprocess.run(['xdotool', 'mousemove', '--window', wid, str(x), str(y), 'click', '1'], env=env)
def logsize():
    return sum(os.path.getsize(os.path.join(DIR, f)) for f in os.listdir(DIR) if f.startswith('events'))
class Block: pass
cur = None
def read(timeout):
    """Next event: a Block, 'settled N', 'timeout' or None (exit)."""
    global cur
    deadline = time.monotonic() + timeout
    while True:
        try:
            line = q.get(timeout=max(0.01, deadline - time.monotonic()))
        except queue.Empty:
            return 'timeout'
        if line is None: return None
        dbg.write(line + '\n')
        if line.startswith('layout begin'):
            cur = Block(); cur.count = int(line.split()[2]); cur.tiles = {}; cur.buttons = []; cur.screens = []
        elif line.startswith('layout tile'):
            m = re.match(r'layout tile (\S+) icon (\d+) at (\d+),(\d+)', line)
            cur.tiles[m.group(1)] = (int(m.group(3)), int(m.group(4)))
        elif line.startswith('layout button'):
            m = re.match(r'layout button (\S+) at (\d+),(\d+) rect \S+ enabled (\d)', line)
            if m.group(4) == '1': cur.buttons.append((m.group(1), int(m.group(2)), int(m.group(3))))
        elif line.startswith('layout screen'):
            cur.screens.append(line.split()[2])
        elif line == 'layout end':
            return cur
        elif line.startswith('layout settled'):
            return 'settled ' + line.split()[-1]
SKIP = {'SettingsButton', 'UndoButton', 'ShuffleButton', 'HintButton', 'CollectionButton', 'OpenAnotherButton', 'AdCard', 'DoubleMatchesButton'}
block = None
cleared = False; won = 0; t0 = time.monotonic(); sizes = []; stuck = 0
while won < LEVELS and stuck < 60:
    ev = read(1.0)
    if ev is None: print('stdout closed', flush=True); break
    if isinstance(ev, Block): block = ev
    if block is None: continue
    if block.count > 0 and not block.screens:
        # a board in play: wait for it to stand still, then the solver's line
        while ev != 'settled 0' and ev is not None:
            ev = read(5.0)
            if isinstance(ev, Block): block = ev
            if ev == 'timeout': break
        r = subprocess.run([BIN, 'solve', '--data-dir', DIR], capture_output=True, text=True, env=env)
        m = re.search(r'taps \(x,y,z\): (.*)', r.stdout)
        if not m: print('no solution:', r.stdout[:200], flush=True); break
        for pos in m.group(1).split():
            if pos not in block.tiles: print('not uncovered', pos, flush=True); break
            before = block.count
            click(*block.tiles[pos])
            while True:
                ev = read(10.0)
                if ev is None or ev == 'timeout': break
                if isinstance(ev, Block):
                    block = ev
                    if block.count < before: break
        stuck = 0; cleared = True
        continue
    act = [b for b in block.buttons if b[0] not in SKIP]
    if 'Ad' in block.screens:  # an ad over everything: a player waits for its close button
        act = [b for b in act if b[0] == 'AdClose']
    act.sort(key=lambda b: (not b[0].startswith('Popup'), b[0] != 'AdClose', 'Not' not in b[0] and 'Close' not in b[0] and 'No' not in b[0]))
    if act and (isinstance(ev, Block) or ev == 'timeout' or ev.startswith('settled')):
        name, x, y = act[0]
        if name == 'NextLevelButton' and cleared:
            cleared = False
            won += 1; sizes.append(logsize())
            print(f'level {won} done, log {sizes[-1]} bytes, {time.monotonic()-t0:.0f} s', flush=True)
        click(x, y)
        if ev == 'timeout': stuck += 1
    elif ev == 'timeout' and 'GachaOpen' in block.screens and 'Ad' not in block.screens:
        click(270, 480)  # the crank takes presses anywhere on the machine
        stuck += 1
    elif ev == 'timeout':
        stuck += 1
rc = p.poll()
p.terminate(); p.wait(timeout=20)
print('stuck', stuck, 'block', block.count, block.screens, block.buttons, flush=True)
print('final log', logsize(), 'levels', won, 'exit before end', rc, flush=True)
