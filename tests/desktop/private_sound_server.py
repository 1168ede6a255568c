# SPDX-License-Identifier: MIT
"""A private desktop sound server for tests: PipeWire with its session
manager (WirePlumber) and its PulseAudio service, on a private session bus
and runtime folder, whose "speakers" are a null sink and whose "microphone"
is that sink's monitor. The server can be ended and started again in the same
runtime folder, as when a desktop's sound server crashes and comes back.

WirePlumber runs on a private configuration without its Bluetooth, ALSA,
camera and video monitors: the session reaches no real device, and it needs
no systemd-logind (Bluetooth's seat monitor dies where /run/systemd is
missing)."""

import os
import shutil
import signal
import subprocess
import tempfile
import time

TOOLS = ('dbus-daemon', 'pipewire', 'wireplumber', 'pipewire-pulse', 'pw-cli', 'pw-dump', 'pw-record', 'pw-play',
         'pactl')

# WirePlumber's configuration fragments, read after its own (which enable
# the monitors) and before it starts them.
WIREPLUMBER_FRAGMENTS = {
    'main.lua.d/80-private-desktop.lua':
        'alsa_monitor.enabled = false\nv4l2_monitor.enabled = false\nlibcamera_monitor.enabled = false\n',
    'bluetooth.lua.d/80-private-desktop.lua': 'bluez_monitor.enabled = false\n',
}


class Unavailable(Exception):
    """The server cannot run here; the message says why."""


def missing_tool():
    for tool in TOOLS:
        if not shutil.which(tool):
            return tool
    return None


def wait_for(condition, seconds, step=0.05):
    """Polls `condition` until it holds or `seconds` have passed."""
    until = time.monotonic() + seconds
    while True:
        if condition():
            return True
        if time.monotonic() > until:
            return False
        time.sleep(step)


class PrivateSoundServer:

    def __init__(self, deadline=30):
        self.deadline = deadline
        self.work = tempfile.mkdtemp(prefix='kelvari-sound-')
        run = os.path.join(self.work, 'run')
        os.mkdir(run, 0o700)
        home = os.path.join(self.work, 'home')
        config = os.path.join(home, '.config')
        for name, text in WIREPLUMBER_FRAGMENTS.items():
            path = os.path.join(config, 'wireplumber', name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(text)
        self.env = dict(os.environ)
        for name in ('PIPEWIRE_REMOTE', 'PIPEWIRE_RUNTIME_DIR', 'PULSE_SERVER', 'PULSE_RUNTIME_PATH', 'DISPLAY',
                     'WAYLAND_DISPLAY'):
            self.env.pop(name, None)
        self.env.update({
            'XDG_RUNTIME_DIR': run,
            'HOME': home,
            'XDG_CONFIG_HOME': config,
            'XDG_STATE_HOME': os.path.join(home, '.local', 'state'),
            'XDG_DATA_HOME': os.path.join(home, '.local', 'share'),
            'DBUS_SESSION_BUS_ADDRESS': 'unix:path=' + os.path.join(run, 'bus'),
        })
        self.bus = None
        self.server = []
        self.others = []

    def log(self, name):
        return open(os.path.join(self.work, name + '.log'), 'ab')

    def spawn(self, args, log, **kw):
        return subprocess.Popen(args, env=self.env, stdin=subprocess.DEVNULL, stdout=self.log(log),
                                stderr=subprocess.STDOUT, cwd=self.work, **kw)

    def run(self, *args, check=True):
        """Runs a client tool of the server and gives its output."""
        r = subprocess.run(args, env=self.env, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           cwd=self.work, timeout=self.deadline)
        if check and r.returncode != 0:
            raise RuntimeError('%s failed: %s' % (' '.join(args), r.stderr.strip()))
        return r.stdout

    def answers(self, *args):
        try:
            return subprocess.run(args, env=self.env, stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=self.deadline).returncode == 0
        except subprocess.TimeoutExpired:
            return False

    def start(self, attempts=3):
        """Starts the bus (once) and the server with its speakers and
        microphone. A server process that ends at its start (they race for
        the runtime folder now and then) is tried again."""
        for attempt in range(attempts):
            try:
                return self.start_once()
            except Unavailable:
                if not self.ended() or attempt + 1 == attempts:
                    raise
                with self.log('restarts') as f:
                    f.write(('start %d ended: %s\n' % (attempt + 1, self.tail())).encode())
                self.kill()

    def start_once(self):
        if not self.bus:
            bus = self.env['DBUS_SESSION_BUS_ADDRESS']
            self.bus = self.spawn(['dbus-daemon', '--session', '--address=' + bus, '--nofork', '--nopidfile'],
                                  'dbus')
            if not wait_for(lambda: os.path.exists(bus[len('unix:path='):]), self.deadline):
                raise Unavailable('the private session bus did not start')
        self.server = [self.spawn(['pipewire'], 'pipewire')]
        socket = os.path.join(self.env['XDG_RUNTIME_DIR'], 'pipewire-0')
        if not wait_for(lambda: os.path.exists(socket) or self.server[0].poll() is not None, self.deadline):
            raise Unavailable('PipeWire did not start')
        self.server.append(self.spawn(['wireplumber'], 'wireplumber'))
        self.server.append(self.spawn(['pipewire-pulse'], 'pipewire-pulse'))
        if not wait_for(lambda: self.answers('pactl', 'info') or self.ended(), self.deadline):
            raise Unavailable('the private PipeWire server did not answer')
        if self.ended():
            raise Unavailable('the private PipeWire server ended at its start: ' + self.tail())
        self.run('pw-cli', 'create-node', 'adapter', '{ factory.name=support.null-audio-sink node.name=speakers '
                 'media.class=Audio/Sink object.linger=1 audio.position=[FL FR] }')
        if not wait_for(lambda: 'speakers' in self.run('pactl', 'list', 'short', 'sinks'), self.deadline):
            raise Unavailable('the null sink did not appear')
        self.run('pactl', 'load-module', 'module-remap-source', 'master=speakers.monitor', 'source_name=mic')
        if not wait_for(lambda: '\tmic\t' in self.run('pactl', 'list', 'short', 'sources'), self.deadline):
            raise Unavailable('the microphone did not appear')
        self.run('pactl', 'set-default-sink', 'speakers')
        self.run('pactl', 'set-default-source', 'mic')

    def ended(self):
        return any(p.poll() is not None for p in self.server)

    def tail(self):
        lines = []
        for name in ('pipewire', 'wireplumber', 'pipewire-pulse'):
            try:
                with open(os.path.join(self.work, name + '.log'), errors='replace') as f:
                    last = f.read().strip().splitlines()[-1:]
                lines += ['%s: %s' % (name, l) for l in last]
            except (OSError, IndexError):
                pass
        return '; '.join(lines)

    def kill(self):
        """Ends the server at once, as a crash does; the bus stays."""
        for p in self.server:
            if p.poll() is None:
                p.send_signal(signal.SIGKILL)
        for p in self.server:
            p.wait()
        self.server = []

    def spawn_client(self, args, log):
        """A client that is ended with the session (a player or a recorder)."""
        p = self.spawn(args, log)
        self.others.append(p)
        return p

    def close(self):
        for p in self.others:
            if p.poll() is None:
                p.kill()
            p.wait()
        self.kill()
        if self.bus:
            self.bus.kill()
            self.bus.wait()
        if os.environ.get('KELVARI_KEEP_DESKTOP'):
            print('kept ' + self.work)
        else:
            shutil.rmtree(self.work, ignore_errors=True)
