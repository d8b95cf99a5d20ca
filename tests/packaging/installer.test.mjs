// The Linux release's installer (packaging/linux/install.sh inside the self-extracting .run) as a
// player meets it: installing into awkward home folders, updating, removing, and refusing what it
// must refuse. The program it installs is a small stand-in that writes down how it was started, so
// that a menu entry is proven by launching it.
//
//   node --test tests/packaging/installer.test.mjs   (needs cc, makeself, rsvg-convert, gio,
//                                                     desktop-file-validate, appstreamcli)
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const appId = 'com.tarnel.lexorb';
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Appends its arguments to $LEXORB_FIXTURE_LOG; with "stay" it then waits to be stopped.
const standInSource = `
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
int main(int argc, char** argv) {
    char const* log = getenv("LEXORB_FIXTURE_LOG");
    FILE* out = log ? fopen(log, "a") : NULL;
    if (out) { fprintf(out, "ran"); for (int i = 1; i < argc; ++i) fprintf(out, " %s", argv[i]); fprintf(out, "\\n"); fclose(out); }
    if (argc > 1 && strcmp(argv[1], "stay") == 0) pause();
    return 0;
}`;

function makeRun(folder, name, program, version) {
  const run = path.join(folder, `${name}.run`);
  execFileSync(path.join(root, 'packaging/linux/make-installer'), [program, version, run], { stdio: 'pipe' });
  return run;
}

// Everything under FOLDER, as paths relative to it.
function tree(folder) {
  if (!fs.existsSync(folder)) return [];
  return fs.readdirSync(folder, { recursive: true }).map(String).sort();
}

describe('the Linux installer', () => {
  const state = {};
  before(() => {
    state.folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lexorb-installer-test-'));
    const source = path.join(state.folder, 'standin.c');
    fs.writeFileSync(source, standInSource);
    const program = path.join(state.folder, 'lexorb');
    execFileSync('cc', ['-O1', '-o', program, source]);
    state.run = makeRun(state.folder, 'release', program, '0.4.1');
    state.next = makeRun(state.folder, 'next', program, '0.4.2');

    // A program linked against a WebKitGTK library that is not there when it is installed (a version
    // no machine has, since the real one may well be installed here).
    const missing = path.join(state.folder, 'missing');
    fs.mkdirSync(missing);
    fs.writeFileSync(path.join(missing, 'web.c'), 'int webkitStandIn(void) { return 1; }\n');
    execFileSync('cc', ['-shared', '-fPIC', '-Wl,-soname,libwebkitgtk-6.0.so.99', '-o', path.join(missing, 'libwebkitgtk-6.0.so.99'), path.join(missing, 'web.c')]);
    fs.writeFileSync(path.join(missing, 'main.c'), 'int webkitStandIn(void);\nint main(void) { return webkitStandIn(); }\n');
    execFileSync('cc', ['-o', path.join(missing, 'lexorb'), path.join(missing, 'main.c'), path.join(missing, 'libwebkitgtk-6.0.so.99')]);
    state.unrunnable = makeRun(state.folder, 'unrunnable', path.join(missing, 'lexorb'), '0.4.1');
    fs.rmSync(path.join(missing, 'libwebkitgtk-6.0.so.99'));
  });
  after(() => fs.rmSync(state.folder, { recursive: true, force: true }));

  // A fresh home named NAME and the environment a player there has (~/.local/bin on the PATH unless
  // told otherwise).
  function home(name, { onPath = true, extra = {} } = {}) {
    const dir = path.join(state.folder, 'homes', name);
    fs.mkdirSync(path.join(dir, 'tmp'), { recursive: true });
    const env = { ...process.env, HOME: dir, TMPDIR: path.join(dir, 'tmp'), LEXORB_FIXTURE_LOG: path.join(dir, 'ran.log'), ...extra };
    for (const variable of ['XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_CONFIG_HOME']) if (!(variable in extra)) delete env[variable];
    env.PATH = (onPath ? `${dir}/.local/bin:` : '') + process.env.PATH;
    const install = (run = state.run, args = []) =>
      spawnSync('sh', [run, '--quiet', '--', ...args], { env, encoding: 'utf8', cwd: dir });
    return { dir, env, install, lib: path.join(dir, '.local/lib/lexorb'), ran: () => (fs.existsSync(env.LEXORB_FIXTURE_LOG) ? fs.readFileSync(env.LEXORB_FIXTURE_LOG, 'utf8') : '') };
  }

  it('writes a menu entry that launches the program from home folders with any characters', async () => {
    const names = ['plain', 'with space', 'a&b', 'a|b', `it's "quoted"`, 'back\\slash $HOME `x` 100% ;#~'];
    for (const name of names) {
      const player = home(name);
      const installed = player.install();
      assert.equal(installed.status, 0, `${name}: ${installed.stderr}`);
      const entry = path.join(player.dir, '.local/share/applications', `${appId}.desktop`);
      const validated = spawnSync('desktop-file-validate', [entry], { encoding: 'utf8' });
      assert.equal(validated.status, 0, `${name}: ${validated.stdout}${validated.stderr}`);
      const launched = spawnSync('gio', ['launch', entry], { env: player.env, encoding: 'utf8' });
      assert.equal(launched.status, 0, `${name}: ${launched.stderr}`);
      for (const end = Date.now() + 5000; !player.ran() && Date.now() < end;) await sleep(20);
      assert.equal(player.ran(), 'ran\n', `${name}: the entry started ${path.join(player.lib, 'lexorb')}`);
    }
  });

  it('installs into XDG_DATA_HOME, and an uninstall removes everything but the profile', () => {
    const player = home('xdg', { extra: { XDG_DATA_HOME: '/placeholder' } });
    const data = path.join(player.dir, 'data');
    player.env.XDG_DATA_HOME = data;
    const profile = path.join(data, appId);
    fs.mkdirSync(profile, { recursive: true });
    fs.writeFileSync(path.join(profile, 'records'), 'the player\'s progress');
    // Another program's icon, and an icon cache someone wrote for it.
    const icons = path.join(data, 'icons/hicolor');
    fs.mkdirSync(path.join(icons, '48x48/apps'), { recursive: true });
    fs.copyFileSync(path.join(root, 'content/favicon.svg'), path.join(icons, '48x48/apps/other.svg'));
    execFileSync('gtk-update-icon-cache', ['-q', '-t', '-f', icons]);
    const cached = () => fs.readFileSync(path.join(icons, 'icon-theme.cache')).includes(appId);
    const before = tree(player.dir);

    const installed = player.install();
    assert.equal(installed.status, 0, installed.stderr);
    assert.ok(fs.existsSync(path.join(data, 'applications', `${appId}.desktop`)));
    assert.ok(fs.existsSync(path.join(data, 'icons/hicolor/48x48/apps', `${appId}.png`)));
    const metainfo = spawnSync('appstreamcli', ['validate', '--pedantic', '--no-net', path.join(data, 'metainfo', `${appId}.metainfo.xml`)], { encoding: 'utf8' });
    assert.equal(metainfo.status, 0, metainfo.stdout + metainfo.stderr);
    assert.equal(fs.existsSync(path.join(player.dir, '.local/share')), false, 'nothing under ~/.local/share');
    assert.equal(fs.readFileSync(path.join(player.lib, 'installed-version'), 'utf8'), '0.4.1\n');
    assert.ok(cached(), 'the icon cache there is brought up to date');

    // The uninstaller in the program's folder, run with another XDG_DATA_HOME: it still finds the entry.
    const removed = spawnSync(path.join(player.lib, 'uninstall'), [], { env: { ...player.env, XDG_DATA_HOME: '/elsewhere' }, encoding: 'utf8' });
    assert.equal(removed.status, 0, removed.stderr);
    const left = tree(player.dir).filter((file) => !before.includes(file));
    assert.deepEqual(left.filter((file) => file.includes('lexorb')), [], 'no file of the program is left');
    assert.equal(fs.readFileSync(path.join(profile, 'records'), 'utf8'), 'the player\'s progress');
    assert.equal(cached(), false, 'nor in the icon cache');
  });

  it('uninstalls from the release, and removes the profile only when asked', () => {
    const player = home('purge');
    assert.equal(player.install().status, 0);
    assert.equal(fs.existsSync(path.join(player.dir, '.local/share/icons/hicolor/icon-theme.cache')), false,
      'no icon cache of its own, which would hide the icons other programs add later');
    const profile = path.join(player.dir, '.local/share', appId);
    fs.mkdirSync(profile, { recursive: true });
    fs.writeFileSync(path.join(profile, 'records'), 'progress');
    const kept = player.install(state.run, ['--uninstall']);
    assert.equal(kept.status, 0, kept.stderr);
    assert.match(kept.stdout, /progress and settings are kept in .*com\.tarnel\.lexorb/);
    assert.equal(fs.existsSync(path.join(player.lib)), false);
    assert.equal(fs.existsSync(path.join(player.dir, '.local/bin/lexorb')), false);
    assert.ok(fs.existsSync(path.join(profile, 'records')));

    assert.equal(player.install().status, 0);
    const purged = player.install(state.run, ['--uninstall', '--purge']);
    assert.equal(purged.status, 0, purged.stderr);
    assert.equal(fs.existsSync(profile), false);
    assert.deepEqual(tree(player.dir).filter((file) => file.includes('lexorb')), []);
    const again = player.install(state.run, ['--uninstall']);
    assert.notEqual(again.status, 0, 'nothing to remove is said, not passed over');
    assert.match(again.stderr, /not installed/);
  });

  it('removes with --remove only the update service\'s own download folder', () => {
    const player = home('remove');
    assert.equal(player.install().status, 0);
    const profile = path.join(player.dir, '.local/share', appId);
    fs.mkdirSync(profile, { recursive: true });
    fs.writeFileSync(path.join(profile, 'records'), 'progress');
    const tmp = player.env.TMPDIR;
    const elsewhere = path.join(player.dir, 'lexorb-update-AbC123');
    fs.mkdirSync(elsewhere);
    fs.symlinkSync(profile, path.join(tmp, 'lexorb-update-Link01'));
    const refused = [profile, `${profile}/`, elsewhere, path.join(tmp, 'lexorb-update-Link01'), path.join(tmp, 'lexorb-update-short'),
      path.join(tmp, '..', 'tmp', '..', '.local', 'share', appId), path.join(tmp, 'lexorb-update-Absent')];
    const program = fs.readFileSync(path.join(player.lib, 'lexorb'));
    for (const folder of refused) {
      const tried = player.install(state.next, ['--prefix', path.join(player.dir, '.local'), '--remove', folder]);
      assert.equal(tried.status, 2, `${folder}: ${tried.stdout}${tried.stderr}`);
      assert.match(tried.stderr, /refusing to remove/);
    }
    assert.equal(fs.readFileSync(path.join(profile, 'records'), 'utf8'), 'progress');
    assert.ok(fs.existsSync(elsewhere));
    assert.equal(fs.readFileSync(path.join(player.lib, 'installed-version'), 'utf8'), '0.4.1\n', 'a refused update changes nothing');
    assert.deepEqual(fs.readFileSync(path.join(player.lib, 'lexorb')), program);

    const download = fs.mkdtempSync(path.join(tmp, 'lexorb-update-'));
    fs.copyFileSync(state.next, path.join(download, 'lexorb-update.run'));
    const updated = player.install(path.join(download, 'lexorb-update.run'), ['--prefix', path.join(player.dir, '.local'), '--remove', download]);
    assert.equal(updated.status, 0, updated.stderr);
    assert.equal(fs.existsSync(download), false);
    assert.equal(fs.readFileSync(path.join(player.lib, 'installed-version'), 'utf8'), '0.4.2\n');
  });

  it('says what a player needs to know after installing', async () => {
    const offPath = home('off-path', { onPath: false });
    const installed = offPath.install();
    assert.equal(installed.status, 0, installed.stderr);
    assert.match(installed.stdout, /\.local\/bin is not on your PATH/);
    assert.doesNotMatch(installed.stdout, /is open/);

    const onPath = home('running');
    assert.equal(onPath.install().status, 0);
    assert.doesNotMatch(onPath.install().stdout, /PATH|is open/, 'nothing to say on a second quiet install');
    const open = spawn(path.join(onPath.lib, 'lexorb'), ['stay'], { env: onPath.env, stdio: 'ignore' });
    try {
      for (const end = Date.now() + 5000; !onPath.ran() && Date.now() < end;) await sleep(20);
      const replaced = onPath.install(state.next);
      assert.equal(replaced.status, 0, replaced.stderr);
      assert.match(replaced.stdout, /lexorb is open: close it and start it again to play version 0\.4\.2/);
    } finally {
      open.kill('SIGKILL');
    }
  });

  it('refuses, changing nothing, when the program could not run or the home is read-only', () => {
    const unrunnable = home('unrunnable');
    const refused = unrunnable.install(state.unrunnable);
    assert.equal(refused.status, 1);
    assert.match(refused.stderr, /libwebkitgtk-6\.0\.so\.99 not found.*apt install libwebkitgtk-6\.0-4/);
    assert.doesNotMatch(refused.stdout, /installed/);
    assert.deepEqual(tree(unrunnable.dir), ['tmp']);

    const readOnly = home('read-only');
    const local = path.join(readOnly.dir, '.local');
    fs.mkdirSync(local);
    let tried;
    if (process.getuid() === 0) {
      // Permissions do not stop the administrator: a read-only mount does.
      tried = spawnSync('unshare', ['-m', 'sh', '-c', 'mount --bind "$0" "$0" && mount -o remount,bind,ro "$0" "$0" && exec sh "$1" --quiet', local, state.run],
        { env: readOnly.env, encoding: 'utf8' });
    } else {
      fs.chmodSync(local, 0o555);
      tried = readOnly.install();
      fs.chmodSync(local, 0o755);
    }
    assert.equal(tried.status, 1, tried.stdout + tried.stderr);
    const lines = tried.stderr.trim().split('\n');
    assert.equal(lines.length, 1, tried.stderr);
    assert.match(lines[0], /cannot install into .*\.local: .*\.local is not a folder you can write to/);
    assert.deepEqual(tree(readOnly.dir), ['.local', 'tmp']);
    assert.deepEqual(tree(readOnly.env.TMPDIR), [], 'the unpacked release is gone');
  });

  it('lists its files with --check and refuses a release holding a link', () => {
    const player = home('check');
    const listed = player.install(state.run, ['--check']);
    assert.equal(listed.status, 0, listed.stderr);
    assert.match(listed.stdout, /^\.\/lexorb$/m);
    assert.match(listed.stdout, /plain files only/);
    assert.deepEqual(tree(player.dir).filter((file) => file.startsWith('.local')), []);

    // The same release with its icon swapped for a link to a private file.
    const stage = path.join(state.folder, 'linked');
    execFileSync('sh', [state.run, '--quiet', '--noexec', '--target', stage]);
    const secret = path.join(state.folder, 'secret');
    fs.writeFileSync(secret, 'private', { mode: 0o600 });
    fs.rmSync(path.join(stage, 'icons/48.png'));
    fs.symlinkSync(secret, path.join(stage, 'icons/48.png'));
    const linked = path.join(state.folder, 'linked.run');
    execFileSync('makeself', ['--quiet', '--nox11', stage, linked, 'lexorb', './install.sh'], { stdio: 'pipe' });
    const tried = player.install(linked);
    assert.equal(tried.status, 1);
    assert.match(tried.stderr, /other than plain files.*48\.png/);
    assert.equal(fs.existsSync(path.join(player.dir, '.local')), false);
    assert.notEqual(player.install(linked, ['--check']).status, 0);

    // Refused as an update, its download goes all the same.
    const download = fs.mkdtempSync(path.join(player.env.TMPDIR, 'lexorb-update-'));
    fs.copyFileSync(linked, path.join(download, 'lexorb-update.run'));
    const update = player.install(path.join(download, 'lexorb-update.run'), ['--prefix', path.join(player.dir, '.local'), '--remove', download]);
    assert.equal(update.status, 1, update.stderr);
    assert.deepEqual(tree(player.env.TMPDIR), []);
  });
});
