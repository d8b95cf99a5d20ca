// The Debian package, installed on this machine as a player's package manager would: lintian finds no
// error in it, dpkg installs it, the installed program opens its window and leaves updating to the
// package manager, and dpkg removes it without a trace. The package holds the test probe (the
// desktop program with a scripted probe, tests/host/ProbeMain.cpp) so that the window can answer.
//
// Needs the administrator (it installs a package), a display (./test runs it under xvfb-run), and
// the host's build (lexorb_probe). Skipped when not run as root or when a lexorb package is already
// installed here, which it must not replace.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const probe = path.join(root, 'build/native/tests/host/lexorb_probe');
const version = fs.readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8').match(/project\(lexorb VERSION (\d+\.\d+\.\d+)/)[1];
const installedAlready = spawnSync('dpkg-query', ['-W', '-f', '${Status}', 'lexorb'], { encoding: 'utf8' }).stdout.includes('installed');
const skip = process.getuid() !== 0 ? 'installing a package needs the administrator'
  : installedAlready ? 'a lexorb package is installed here already' : false;

const opened = `
  const host = async (command, args) => {
    try { return { answer: await lexorbHost.invoke(command, args) }; } catch (error) { return { error: String(error.message || error) }; }
  };
  for (const end = Date.now() + 30000; !document.querySelector('[data-action="settings"]') && Date.now() < end;)
    await new Promise((resolve) => setTimeout(resolve, 50));
  return { version: (await host('plugin:app|version')).answer, check: await host('plugin:updater|check', {}),
    menu: Boolean(document.querySelector('[data-action="settings"]')) };`;

describe('the Debian package', { skip }, () => {
  const state = {};
  before(() => {
    state.folder = fs.mkdtempSync(path.join(os.tmpdir(), 'lexorb-deb-test-'));
    state.deb = path.join(state.folder, `lexorb_${version}_amd64.deb`);
    execFileSync(path.join(root, 'packaging/linux/make-deb'), [probe, version, state.deb], { stdio: 'pipe' });
  });
  after(() => {
    // Whatever happened, the package goes.
    if (spawnSync('dpkg-query', ['-W', '-f', '${Status}', 'lexorb'], { encoding: 'utf8' }).stdout.includes('installed'))
      spawnSync('dpkg', ['--purge', 'lexorb'], { stdio: 'pipe' });
    fs.rmSync(state.folder, { recursive: true, force: true });
  });

  it('passes lintian without errors', () => {
    const checked = spawnSync('lintian', ['--fail-on', 'error', state.deb], { encoding: 'utf8' });
    assert.equal(checked.status, 0, checked.stdout + checked.stderr);
  });

  it('installs under /usr, opens its window, leaves updates to the package manager and goes without a trace', () => {
    const installed = spawnSync('dpkg', ['-i', state.deb], { encoding: 'utf8' });
    assert.equal(installed.status, 0, installed.stdout + installed.stderr);
    const files = execFileSync('dpkg-query', ['-L', 'lexorb'], { encoding: 'utf8' }).split('\n').filter(Boolean);
    assert.ok(files.every((file) => file === '/.' || file === '/usr' || file.startsWith('/usr/')), files.join('\n'));
    assert.equal(fs.readFileSync('/usr/lib/lexorb/packaged-by', 'utf8'), 'the Debian package lexorb\n');
    assert.equal(fs.existsSync('/usr/lib/lexorb/installed-version'), false, 'nothing tells it to update itself');
    const entry = '/usr/share/applications/com.tarnel.lexorb.desktop';
    const validated = spawnSync('desktop-file-validate', [entry], { encoding: 'utf8' });
    assert.equal(validated.status, 0, validated.stdout);
    const exec = fs.readFileSync(entry, 'utf8').match(/^Exec=(.*)$/m)[1];
    assert.equal(fs.realpathSync(exec), '/usr/lib/lexorb/lexorb');

    const home = path.join(state.folder, 'home');
    fs.mkdirSync(home);
    fs.writeFileSync(path.join(home, 'steps.json'), JSON.stringify([{ do: 'eval', js: opened }, { do: 'close' }]));
    const env = { ...process.env, HOME: home, LEXORB_PROBE_STEPS: path.join(home, 'steps.json'), LEXORB_PROBE_REPORT: path.join(home, 'report.jsonl') };
    for (const variable of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME', 'XDG_STATE_HOME']) delete env[variable];
    const ran = spawnSync(exec, [], { env, encoding: 'utf8', timeout: 90000 });
    assert.equal(ran.status, 0, ran.stderr);
    const report = fs.readFileSync(path.join(home, 'report.jsonl'), 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
    const result = report.find((line) => 'result' in line)?.result;
    assert.equal(result?.version, version, JSON.stringify(report));
    assert.equal(result.menu, true, 'the game reached its menu');
    assert.equal(result.check.answer, undefined, JSON.stringify(result.check));
    assert.match(result.check.error, /does not update itself|package manager/);

    const removed = spawnSync('dpkg', ['--purge', 'lexorb'], { encoding: 'utf8' });
    assert.equal(removed.status, 0, removed.stdout + removed.stderr);
    const left = files.filter((file) => file.includes('lexorb') && fs.existsSync(file));
    assert.deepEqual(left, []);
    assert.equal(spawnSync('dpkg-query', ['-W', '-f', '${Status}', 'lexorb'], { encoding: 'utf8' }).stdout.includes('installed'), false);
  });
});
