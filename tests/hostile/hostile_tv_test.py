#!/usr/bin/env python3
"""The command line against a hostile TV: `state`, `packages`, `install`, `guard`, `home` and
`restore`, each run with one hostile variation of the TV's answers (hostile_adbd.py) on one
shell stream at a time, on every stream, or on its sync replies. Every run must end without a
crash (exit 0 or 1, no sanitizer report), print every TV text escaped, put no TV text into a
later command unquoted, and leave no file in the TV's /data/local/tmp.

Usage: hostile_tv_test.py --cli ZENTUTV --tvsim ZENTUTV_TVSIM --standins DIR [--only REGEX]
                          [--jobs N] [--full]
Needs root for a private network namespace (exit 77, a skip, without it)."""

import argparse
import base64
import concurrent.futures
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import unicodedata

sys.dont_write_bytecode = True  # the suite runs from the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import hostile_adbd  # noqa: E402

TV_HOST = '192.168.77.2'
STANDARD_PATH = '/data/app/app.zentutv.launcher-AbC123/base.apk'
STANDARD_HOME = 'app.zentutv.launcher/app.vintrel.tv.MainActivity'
STANDARD_GUARD = 'app.zentutv.launcher/app.vintrel.tv.guard.HomeGuardService'
TV_LAUNCHER = 'com.google.android.tvlauncher/com.google.android.tvlauncher.MainActivity'

# Variations struck on one shell stream at a time: each stream of the clean run gets one of
# them in turn (--full: every one of them).
EACH_STREAM = ['no_marker', 'two_markers', 'nul', 'invalid_utf8', 'cr_only', 'over_limit']
# Struck on each stream in turn, always: escapes and bidi controls in every line and value, so
# every printed field carries them once while the rest of the answers stay readable.
EVERY_STREAM_IN_TURN = ['escapes']
# Variations struck on every shell stream at once (they change only the answers they fit).
EVERY_STREAM = ['at_limit', 'twenty_digit_sdk', 'quote_dollar_path', 'ten_thousand_packages']


def enter_private_net():
    """Re-runs this script in a new network namespace whose loopback carries the test LAN."""
    if os.environ.get('HOSTILE_IN_NETNS') == '1':
        return
    if os.geteuid() != 0:
        print('skipped: needs root for a private network namespace')
        sys.exit(77)
    setup = ('ip link set lo up && ip addr add 192.168.77.1/24 dev lo && '
             'ip addr add 192.168.77.2/24 dev lo && exec "$0" "$@"')
    env = dict(os.environ, HOSTILE_IN_NETNS='1')
    os.execvpe('unshare', ['unshare', '-n', 'sh', '-c', setup, sys.executable] + sys.argv, env)


def seed(standins):
    with open(os.path.join(standins, 'ZentuTV-4.2.1-standard.apk'), 'rb') as f:
        apk = base64.b64encode(f.read()).decode()
    return {
        'packages': [{'name': 'app.zentutv.launcher', 'users': [0], 'apks': [STANDARD_PATH],
                      'home_activities': [STANDARD_HOME],
                      'accessibility_services': [STANDARD_GUARD]}],
        'files': {STANDARD_PATH: apk},
        'preferred_home': {'0': STANDARD_HOME},
        'resumed_activity': STANDARD_HOME,
        'secure_settings': {'0': {'android_id': '0123456789abcdef', 'accessibility_enabled': '1',
                                  'enabled_accessibility_services': STANDARD_GUARD}},
    }


def commands(standins):
    lite = os.path.join(standins, 'ZentuTV-4.2.1-lite.apk')
    return {
        'connect': ['connect', 'ADDRESS'],
        'state': ['state', 'ADDRESS'],
        'packages': ['packages', 'ADDRESS'],
        'install': ['install', 'ADDRESS', '--apk', lite],
        'guard': ['guard', 'ADDRESS', 'enable'],
        'home': ['home', 'ADDRESS'],
        'restore': ['restore', 'ADDRESS'],
    }


def sync_variations(name):
    if name in ('state', 'packages'):
        return list(hostile_adbd.PULL_VARIATIONS)
    if name == 'install':
        return list(hostile_adbd.UPLOAD_VARIATIONS)
    return []


def printable_problem(text):
    """Why `text` (bytes a user sees) is not safe for a terminal; None when it is."""
    try:
        decoded = text.decode('utf-8')
    except UnicodeDecodeError as error:
        return 'invalid UTF-8 at byte %d' % error.start
    for c in decoded:
        if c in '\n\t':
            continue
        if unicodedata.category(c) in ('Cc', 'Cf'):
            return 'raw U+%04X' % ord(c)
    return None


def unquoted_substitution(command):
    """Whether a "$(" or a backquote stands outside single quotes in a shell command."""
    quoted = False
    for i, c in enumerate(command):
        if c == "'":
            quoted = not quoted
        elif not quoted and (c == '`' or command.startswith('$(', i)):
            return True
    return False


class Suite:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix='hostile-tv-')
        self.seed_file = os.path.join(self.work, 'seed.json')
        with open(self.seed_file, 'w') as f:
            json.dump(seed(args.standins), f)
        self.phone = os.path.join(self.work, 'phone')
        os.makedirs(self.phone)
        subprocess.run([args.cli, 'key'], env=self.env(self.phone), capture_output=True,
                       check=True)
        self.ports = iter(range(6000, 60000))
        self.ports_lock = threading.Lock()

    def env(self, home):
        env = {'HOME': home, 'XDG_CONFIG_HOME': home + '/config', 'XDG_DATA_HOME': home + '/data',
               'PATH': '/usr/bin:/bin', 'ZENTUTV_KEYCHAIN': 'files',
               'ZENTUTV_RESOLVE': ','.join(h + '=127.0.0.1:1' for h in (
                   'zentutv.app', 'github.com', 'raw.githubusercontent.com', 'api.github.com',
                   'objects.githubusercontent.com', 'release-assets.githubusercontent.com'))}
        for name in ('ASAN_OPTIONS', 'UBSAN_OPTIONS'):
            if name in os.environ:
                env[name] = os.environ[name]
        return env

    def port(self):
        with self.ports_lock:
            return next(self.ports)

    def run(self, name, argv, variation=None, target=0):
        """One command against a fresh TV behind the hostile relay."""
        run_dir = tempfile.mkdtemp(dir=self.work)
        home = os.path.join(run_dir, 'phone')
        shutil.copytree(self.phone, home)
        state = os.path.join(run_dir, 'tv')
        tv = subprocess.Popen([self.args.tvsim, '--listen', '127.0.0.1:0', '--state', state,
                               '--no-auth', '--seed', self.seed_file],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        try:
            line = tv.stdout.readline()
            match = re.search(r':(\d+)$', line.strip())
            if not match:
                return {'error': 'the simulated TV did not start: ' + line}
            port = self.port()
            relay = hostile_adbd.HostileTV((TV_HOST, port), ('127.0.0.1', int(match.group(1))),
                                           variation, target)
            try:
                address = '%s:%d' % (TV_HOST, port)
                result = subprocess.run([self.args.cli] + [address if a == 'ADDRESS' else a
                                                           for a in argv],
                                        env=self.env(home), capture_output=True, timeout=900)
            finally:
                relay.close()
            tmp = os.path.join(state, 'root/data/local/tmp')
            return {'exit': result.returncode, 'out': result.stdout, 'err': result.stderr,
                    'log': list(relay.log), 'shells': relay.shells, 'relay_errors': relay.errors,
                    'left': sorted(os.listdir(tmp)) if os.path.isdir(tmp) else []}
        finally:
            tv.terminate()
            tv.wait()
            tv.stdout.close()
            shutil.rmtree(run_dir, ignore_errors=True)

    def problems(self, outcome):
        if 'error' in outcome:
            return [outcome['error']]
        found = ['the hostile TV itself failed: ' + e for e in outcome['relay_errors']]
        if outcome['exit'] not in (0, 1):
            found.append('exit %d (a crash or a signal)' % outcome['exit'])
        for report in (b'Sanitizer', b'runtime error:'):
            if report in outcome['err']:
                found.append('a sanitizer report')
        for stream, text in (('stdout', outcome['out']), ('stderr', outcome['err'])):
            problem = printable_problem(text)
            if problem:
                found.append('%s shows TV text unescaped: %s' % (stream, problem))
        for service, _ in outcome['log']:
            if unquoted_substitution(service) or printable_problem(service.encode()):
                found.append('TV text reached a command unquoted: %r' % service[:200])
        if outcome['left']:
            found.append('left on the TV: %s' % outcome['left'])
        return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--cli', required=True)
    parser.add_argument('--tvsim', required=True)
    parser.add_argument('--standins', required=True)
    parser.add_argument('--only', default='', help='run only the rows whose name matches')
    parser.add_argument('--jobs', type=int, default=4)
    parser.add_argument('--full', action='store_true',
                        help='every one-stream variation on every stream')
    args = parser.parse_args()
    enter_private_net()
    suite = Suite(args)
    rows = []
    for index, (name, argv) in enumerate(commands(args.standins).items()):
        clean = suite.run(name, argv)
        if clean.get('exit') not in (0, 1) or suite.problems(clean):
            print('FAIL %s without a variation: %s' % (name, suite.problems(clean) or clean))
            return 1
        for k in range(1, clean['shells'] + 1):
            for i, variation in enumerate(EACH_STREAM):
                if args.full or (k + index) % len(EACH_STREAM) == i:
                    rows.append(('%s/%s@%d' % (name, variation, k), argv, variation, k))
            rows += [('%s/%s@%d' % (name, variation, k), argv, variation, k)
                     for variation in EVERY_STREAM_IN_TURN]
        for variation in EVERY_STREAM + sync_variations(name):
            rows.append(('%s/%s' % (name, variation), argv, variation, 0))
    rows = [row for row in rows if re.search(args.only, row[0])]
    failures = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        outcomes = pool.map(lambda row: (row, suite.run(row[0], row[1], row[2], row[3])), rows)
        for (row_name, _, _, _), outcome in outcomes:
            problems = suite.problems(outcome)
            if not problems:
                continue
            failures += 1
            print('FAIL %s: %s' % (row_name, '; '.join(problems)))
            print('  stdout: %r' % outcome.get('out', b'')[:400])
            for service, answer in outcome.get('log', [])[-6:]:
                print('  opened %r -> %r' % (service[:100], (answer or b'')[:100]))
    print('%d hostile-TV runs, %d failed' % (len(rows), failures))
    shutil.rmtree(suite.work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
