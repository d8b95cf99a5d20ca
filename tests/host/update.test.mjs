// The desktop game updating itself, end to end: a build of this version installed with its own
// installer into a temporary home finds the next version on a game server over https (a test CA, the
// configured server name routed to the test server), downloads and verifies it, hands over to its
// installer and comes back as the next version with the player's records as they were; a release
// that is refused (bytes that do not match their signature, an older release offered as newer, a
// signed file that is no Linux installer) is never installed, the notice goes again with a toast that
// says why, the game stays playable and the release is not tried again in that run; a release whose
// installer fails brings the running version back, which says once why the update could not be
// installed.
//
// Runs under a display (./test starts it under xvfb-run) after the host's build, with the programs
// lexorb_probe and lexorb_probe_next (the same probe built as the next version) and lexorb-server.
import { describe, it, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import fs from 'node:fs';
import https from 'node:https';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { makeCertificates, startGameServer } from '../../e2e/gameserver.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = path.join(root, 'build/native');
const probes = { current: path.join(build, 'tests/host/lexorb_probe'), next: path.join(build, 'tests/host/lexorb_probe_next') };

function cacheValue(name) {
  const cache = fs.readFileSync(path.join(build, 'CMakeCache.txt'), 'utf8');
  const found = cache.match(new RegExp(`^${name}:\\w+=(.*)$`, 'm'));
  if (!found) throw new Error(`${name} is not in the native build's cache`);
  return found[1];
}

const current = fs.readFileSync(path.join(root, 'CMakeLists.txt'), 'utf8').match(/project\(lexorb VERSION (\d+)\.(\d+)\.(\d+)/);
const versions = { current: `${current[1]}.${current[2]}.${current[3]}`, next: `${current[1]}.${current[2]}.${Number(current[3]) + 1}` };
const serverHost = new URL(cacheValue('LEXORB_GAME_SERVER')).hostname;
const releaseName = `lexorb-${versions.next}-linux-x86_64.run`;
// A version above the next one, which only a forged manifest offers.
const beyond = `${current[1]}.${current[2]}.${Number(current[3]) + 2}`;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const pageHelpers = `
  const until = async (test, what) => {
    for (const end = Date.now() + 30000; !test(); await new Promise((resolve) => setTimeout(resolve, 50)))
      if (Date.now() > end) throw new Error('timed out waiting for ' + what);
  };
  const button = (name) => [...document.querySelectorAll('button')]
    .find((element) => (element.getAttribute('aria-label') || element.textContent.trim()) === name);
  const records = () => ({ save: localStorage.getItem('lexorb.save.v1'), meta: localStorage.getItem('tarnel.vm.lexorb') });
  const notice = () => document.body.innerText.split('\\n').find((line) => line.startsWith('Updating lexorb to version')) || null;
  const refusal = () => document.body.innerText.split('\\n').find((line) => line.startsWith('lexorb could not update to version')) || null;
  const host = async (command, args) => {
    try { return { answer: await lexorbHost.invoke(command, args) }; } catch (error) { return { error: String(error.message || error) }; }
  };`;

// A player's first visit: the daily gift claimed (it opens by itself) and the music switched off, so
// that both records hold something of theirs.
const playerMakesRecords = `${pageHelpers}
  await until(() => button("Claim today's gift"), 'the daily gift');
  button("Claim today's gift").click();
  await until(() => records().meta && records().meta.includes('"gems":'), 'the meta record');
  document.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
  await until(() => document.querySelector('[data-action="settings"]'), 'the menu');
  document.querySelector('[data-action="settings"]').click();
  await until(() => document.querySelector('[data-action="toggle"][data-arg="music"]'), 'the settings');
  document.querySelector('[data-action="toggle"][data-arg="music"]').click();
  await until(() => records().save, 'the save record');
  return records();`;

// The running version and the notice, once the notice shows (the update then ends the program).
const noticeShown = `${pageHelpers}
  const version = (await host('plugin:app|version')).answer;
  for (const end = Date.now() + 30000; !notice() && Date.now() < end; await new Promise((resolve) => setTimeout(resolve, 5))) { }
  return { notice: notice(), version };`;

// After the page's own check has had its time: what the host says now, and the page's state.
const afterCheck = `${pageHelpers}
  await new Promise((resolve) => setTimeout(resolve, 3500));
  const check = await host('plugin:updater|check', {});
  const tried = check.answer ? await host('plugin:updater|download_and_install', { rid: check.answer.rid, onEvent: lexorbHost.registerCallback(() => {}), headers: {} }) : null;
  return { version: (await host('plugin:app|version')).answer, check, tried, notice: notice(), ...records() };`;

// After the page's own attempt was refused: the toast that said why (it leaves by itself), whether the
// notice still covers the window, and what a second check in the same run answers.
const afterRefusal = `${pageHelpers}
  let toast = null;
  for (const end = Date.now() + 30000; !toast && Date.now() < end; await new Promise((resolve) => setTimeout(resolve, 20))) toast = refusal();
  await new Promise((resolve) => setTimeout(resolve, 200));
  const covered = !!document.elementFromPoint(innerWidth / 2, innerHeight / 2)?.closest('#meta-notice');
  const again = await host('plugin:updater|check', {});
  return { version: (await host('plugin:app|version')).answer, toast, notice: notice(), covered, again };`;

// Watches the page from the start for the update's notice and its refusal toast, both of which leave
// by themselves, for `ms`; a short step then reads what was seen from updateMessagesSeen. A script
// kept waiting in the page for seconds may come back from the web engine as "Unsupported result
// type" when other scripts run meanwhile, so the waiting is a step of its own.
const watchUpdateMessages = `${pageHelpers}
  const seen = globalThis.updateMessagesSeen = { notice: null, toast: null };
  setInterval(() => { seen.notice ||= notice(); seen.toast ||= refusal(); }, 20);
  return true;`;
const watchedFor = (ms) => [{ do: 'eval', js: watchUpdateMessages }, { do: 'wait', ms }];

function readReport(file) {
  if (!fs.existsSync(file)) return [];
  return fs.readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

async function reportLine(file, wanted, ms = 60000) {
  for (const deadline = Date.now() + ms; Date.now() < deadline; await sleep(100)) {
    const line = readReport(file).find(wanted);
    if (line) return line;
  }
  throw new Error(`no such line in ${file}: ${JSON.stringify(readReport(file))}`);
}

// The line of the reading step after watchedFor (step 2) of the copy with this process id, once written.
async function readStepOf(file, pid, ms = 60000) {
  for (const deadline = Date.now() + ms; Date.now() < deadline; await sleep(100)) {
    const lines = readReport(file);
    const from = lines.findIndex((line) => line.started === pid);
    const found = from < 0 ? undefined : lines.slice(from).find((line) => line.step === 2);
    if (found) return found;
  }
  throw new Error(`process ${pid} did not report its reading step in ${file}: ${JSON.stringify(readReport(file))}`);
}

const fileBytes = (file) => fs.readFileSync(file);

describe('the desktop game updating itself', () => {
  const state = { started: [] };
  before(async () => {
    const { folder } = makeCertificates([serverHost]);
    state.folder = folder;
    state.releases = path.join(folder, 'releases');
    execFileSync('minisign', ['-G', '-W', '-p', 'update.pub', '-s', 'update.key'], { cwd: folder, stdio: 'pipe' });
    for (const kind of ['current', 'next'])
      execFileSync(path.join(root, 'packaging/linux/make-installer'),
        [probes[kind], versions[kind], path.join(folder, `lexorb-${versions[kind]}-linux-x86_64.run`)], { stdio: 'pipe' });
    execFileSync(path.join(root, 'scripts/sign-release'), ['--key', path.join(folder, 'update.key'), '--releases', state.releases,
      '--server', `https://${serverHost}`, '--version', versions.next, path.join(folder, releaseName)], { stdio: 'pipe' });
    Object.assign(state, await startGameServer(folder, ['--releases', state.releases]));
  });
  after(async () => {
    // The programs an update restarted are not this process's children: each is stopped and waited for.
    const alive = (pid) => { try { process.kill(pid, 0); return true; } catch { return false; } };
    for (const pid of state.started) {
      try { process.kill(pid, 'SIGKILL'); } catch { /* gone already */ }
    }
    for (const end = Date.now() + 5000; state.started.some(alive) && Date.now() < end;) await sleep(50);
    state.server?.kill('SIGKILL');
    fs.rmSync(state.folder, { recursive: true, force: true, maxRetries: 5 });
  });

  // A home of its own with this version installed by its installer, and the environment that points
  // the installed program at the test server (with `routed`) and at the test key.
  function installedHome(name) {
    const home = path.join(state.folder, name);
    fs.mkdirSync(path.join(home, 'tmp'), { recursive: true });
    const env = { ...process.env, HOME: home, TMPDIR: path.join(home, 'tmp') };
    for (const variable of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME', 'XDG_STATE_HOME']) delete env[variable];
    execFileSync('sh', [path.join(state.folder, `lexorb-${versions.current}-linux-x86_64.run`)], { env, stdio: 'pipe' });
    Object.assign(env, {
      LEXORB_PROBE_STEPS: path.join(home, 'steps-%VERSION%.json'),
      LEXORB_PROBE_REPORT: path.join(home, 'report-%VERSION%.jsonl'),
      LEXORB_PROBE_UPDATE_PUBKEY: fs.readFileSync(path.join(state.folder, 'update.pub')).toString('base64'),
      LEXORB_PROBE_CA_FILE: path.join(state.folder, 'ca.pem'),
    });
    const program = path.join(home, '.local/lib/lexorb/lexorb');
    const report = (version) => path.join(home, `report-${version}.jsonl`);
    return {
      home, program, report,
      installedVersion: () => fs.readFileSync(path.join(home, '.local/lib/lexorb/installed-version'), 'utf8').trim(),
      results: (version) => readReport(report(version)).filter((line) => 'result' in line || 'error' in line),
      // Runs the installed program with these steps per version; resolves with its exit status and
      // what it wrote to its error stream. `port` routes to another server than the game server.
      run(steps, { routed, port = state.port, environment = {} }) {
        for (const [version, list] of Object.entries(steps))
          fs.writeFileSync(path.join(home, `steps-${version}.json`), JSON.stringify(list));
        const runEnv = { ...env, ...environment, ...(routed ? { LEXORB_PROBE_CONNECT_TO: `${serverHost}:443:127.0.0.1:${port}` } : {}) };
        const child = spawn(program, [], { env: runEnv, stdio: ['ignore', 'ignore', 'pipe'] });
        state.started.push(child.pid);
        let errors = '';
        child.stderr.on('data', (chunk) => { errors += chunk; });
        return new Promise((resolve) => child.on('exit', (code) => resolve({ code, errors })));
      },
    };
  }

  it('installs the next version, which starts again with the records as they were', async () => {
    const installed = installedHome('home-update');
    // First a visit with the server out of reach, which leaves the player's records behind.
    let ended = await installed.run({ [versions.current]: [{ do: 'eval', js: playerMakesRecords }, { do: 'close' }] }, { routed: false });
    assert.equal(ended.code, 0, ended.errors);
    const [visit] = installed.results(versions.current);
    assert.ok(visit.result?.meta && visit.result?.save, JSON.stringify(visit));
    const before = fileBytes(installed.program);

    ended = await installed.run({
      [versions.current]: [{ do: 'eval', js: noticeShown }],
      [versions.next]: [{ do: 'eval', js: afterCheck }, { do: 'close' }],
    }, { routed: true });
    assert.equal(ended.code, 0, `the running program ends once the installer has started: ${ended.errors}`);
    const shown = installed.results(versions.current)[1];
    assert.deepEqual(shown?.result, { notice: `Updating lexorb to version ${versions.next}…`, version: versions.current },
      JSON.stringify(readReport(installed.report(versions.current))));

    const restarted = await reportLine(installed.report(versions.next), (line) => 'started' in line);
    state.started.push(restarted.started);
    const after = (await reportLine(installed.report(versions.next), (line) => 'result' in line || 'error' in line)).result;
    assert.equal(after?.version, versions.next, JSON.stringify(after));
    assert.deepEqual(after.check, { answer: null }, 'the next version finds nothing newer than itself');
    assert.equal(after.notice, null);
    assert.equal(after.meta, visit.result.meta, 'the meta record is as the player left it');
    assert.equal(after.save, visit.result.save, 'the save record is as the player left it');
    assert.equal(installed.installedVersion(), versions.next);
    assert.notDeepEqual(fileBytes(installed.program), before, 'the program was replaced');
    assert.deepEqual(fs.readdirSync(path.join(installed.home, 'tmp')), [], 'the downloaded installer is gone');
  });

  // Publishes `manifest` for the length of `work`, then puts the honest one back.
  async function withManifest(manifest, work) {
    const file = path.join(state.releases, 'lexorb', 'windows.json');
    const honest = fs.readFileSync(file);
    fs.writeFileSync(file, JSON.stringify(manifest));
    try { return await work(); } finally { fs.writeFileSync(file, honest); }
  }

  // The program as it was, playable, the refusal said once, the release not offered again, nothing left.
  function assertRefused(installed, before, ended, after, expected) {
    assert.equal(ended.code, 0, ended.errors);
    assert.equal(after?.result?.version, versions.current, JSON.stringify(after));
    assert.match(after.result.toast ?? '', expected, JSON.stringify(after.result));
    assert.equal(after.result.notice, null, 'the notice went with the refusal');
    assert.equal(after.result.covered, false, 'nothing covers the game');
    assert.match(after.result.again.error ?? '', /failed earlier and is tried again at the next start/, JSON.stringify(after.result.again));
    assert.deepEqual(fileBytes(installed.program), before);
    assert.equal(installed.installedVersion(), versions.current);
    assert.deepEqual(fs.readdirSync(path.join(installed.home, 'tmp')), [], 'the download is gone');
  }

  it('refuses the genuine next release offered as a later version, and stays playable', async () => {
    const honest = JSON.parse(fs.readFileSync(path.join(state.releases, 'lexorb', 'windows.json'), 'utf8'));
    const installed = installedHome('home-replay');
    const before = fileBytes(installed.program);
    const ended = await withManifest({ ...honest, version: beyond },
      () => installed.run({ [versions.current]: [{ do: 'eval', js: afterRefusal }, { do: 'close' }] }, { routed: true }));
    assertRefused(installed, before, ended, installed.results(versions.current)[0], new RegExp(`version ${beyond}: .*signature is for version ${versions.next.replaceAll('.', '\\.')}, not the`));
    assert.equal(fs.existsSync(installed.report(versions.next)), false, 'no other version started');
  });

  it('refuses a signed file that is no Linux installer before handing over, and stays playable', async () => {
    // Signed by the maker's key with the right name, version and platform: a Windows setup program.
    const name = `lexorb-${beyond}-linux-x86_64.run`;
    const staged = path.join(state.folder, 'windows-setup', name);
    fs.mkdirSync(path.dirname(staged), { recursive: true });
    fs.writeFileSync(staged, Buffer.concat([Buffer.from('MZ\x90\x00'), Buffer.alloc(64 * 1024, 7)]));
    const releases = path.join(state.folder, 'windows-setup-releases');
    execFileSync(path.join(root, 'scripts/sign-release'), ['--key', path.join(state.folder, 'update.key'), '--releases', releases,
      '--server', `https://${serverHost}`, '--version', beyond, staged], { stdio: 'pipe' });
    fs.copyFileSync(path.join(releases, 'lexorb', name), path.join(state.releases, 'lexorb', name));
    const forged = JSON.parse(fs.readFileSync(path.join(releases, 'lexorb', 'windows.json'), 'utf8'));

    const installed = installedHome('home-not-an-installer');
    const before = fileBytes(installed.program);
    const ended = await withManifest(forged,
      () => installed.run({ [versions.current]: [{ do: 'eval', js: afterRefusal }, { do: 'close' }] }, { routed: true }));
    assertRefused(installed, before, ended, installed.results(versions.current)[0], /not an installer this program can run/);
  });

  it('starts the running version again when a release\'s installer fails, which says so once and does not try that release again', async () => {
    // A whole, signed installer of the right name and label whose install script fails at once.
    const name = `lexorb-${beyond}-linux-x86_64.run`;
    const stage = path.join(state.folder, 'failing-stage');
    fs.mkdirSync(stage, { recursive: true });
    fs.writeFileSync(path.join(stage, 'install.sh'), '#!/bin/sh\necho "no room left" >&2\nexit 1\n', { mode: 0o755 });
    fs.writeFileSync(path.join(stage, 'lexorb'), 'not run');
    const made = path.join(state.folder, 'failing', name);
    fs.mkdirSync(path.dirname(made), { recursive: true });
    execFileSync('makeself', ['--quiet', '--nox11', '--sha256', stage, made, `lexorb ${beyond}`, './install.sh'], { stdio: 'pipe' });
    const releases = path.join(state.folder, 'failing-releases');
    execFileSync(path.join(root, 'scripts/sign-release'), ['--key', path.join(state.folder, 'update.key'), '--releases', releases,
      '--server', `https://${serverHost}`, '--version', beyond, made], { stdio: 'pipe' });
    fs.copyFileSync(path.join(releases, 'lexorb', name), path.join(state.releases, 'lexorb', name));
    const forged = JSON.parse(fs.readFileSync(path.join(releases, 'lexorb', 'windows.json'), 'utf8'));

    const installed = installedHome('home-failing-installer');
    const before = fileBytes(installed.program);
    // The first copy ends during its wait, at the hand-over; only the copy started again reports,
    // with the toast that its page's own check brought.
    const laterCheck = `${pageHelpers}
      const covered = !!document.elementFromPoint(innerWidth / 2, innerHeight / 2)?.closest('#meta-notice');
      return { version: (await host('plugin:app|version')).answer, check: await host('plugin:updater|check', {}), notice: notice(), covered,
        toast: updateMessagesSeen.toast, report: await host('plugin:updater|failed_update', {}) };`;
    const alive = (pid) => { try { process.kill(pid, 0); return true; } catch { return false; } };
    await withManifest(forged, async () => {
      const ended = await installed.run({ [versions.current]: [...watchedFor(4000), { do: 'eval', js: laterCheck }, { do: 'close' }] },
        { routed: true });
      assert.equal(ended.code, 0, `the first copy ends once the installer has started: ${ended.errors}`);
      const first = state.started.at(-1);
      const again = await reportLine(installed.report(versions.current), (line) => 'started' in line && line.started !== first);
      state.started.push(again.started);
      const after = (await readStepOf(installed.report(versions.current), again.started)).result;
      assert.equal(after?.version, versions.current, JSON.stringify(readReport(installed.report(versions.current))));
      assert.match(after.check.error ?? '', new RegExp(`${beyond.replaceAll('.', '\\.')} failed earlier.*its installer did not finish`), JSON.stringify(after.check));
      assert.equal(after.notice, null);
      assert.equal(after.covered, false);
      assert.equal(after.toast, `lexorb could not update to version ${beyond}: its installer did not finish (status 1: no room left)`,
        JSON.stringify(after));
      assert.deepEqual(after.report, { answer: null }, 'the failure is told once');
      for (const end = Date.now() + 15000; alive(again.started) && Date.now() < end;) await sleep(100);
    });
    assert.deepEqual(fileBytes(installed.program), before);
    assert.equal(installed.installedVersion(), versions.current);
    assert.deepEqual(fs.readdirSync(path.join(installed.home, 'tmp')), [], 'the download is gone');
  });

  it('gives up a download that drips past its deadline, takes the notice away and says why', async () => {
    // The honest manifest, and then a release that comes a few bytes at a time, never too slowly for
    // the stall limit; the deadline is set low through the probe.
    const manifest = fs.readFileSync(path.join(state.releases, 'lexorb', 'windows.json'));
    const releaseSize = fs.statSync(path.join(state.releases, 'lexorb', releaseName)).size;
    const drips = [];
    const dripping = https.createServer({ key: fs.readFileSync(path.join(state.folder, 'server.key')),
      cert: fs.readFileSync(path.join(state.folder, 'server.pem')) }, (request, response) => {
      if (request.url.endsWith('.json')) return response.end(manifest);
      response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': releaseSize });
      const drip = setInterval(() => response.write(Buffer.alloc(64, 1)), 100);
      drips.push(drip);
      response.on('close', () => clearInterval(drip));
    });
    await new Promise((resolve) => dripping.listen(0, '127.0.0.1', resolve));
    const afterDrip = `${pageHelpers}
      const covered = !!document.elementFromPoint(innerWidth / 2, innerHeight / 2)?.closest('#meta-notice');
      const again = await host('plugin:updater|check', {});
      return { version: (await host('plugin:app|version')).answer, toast: updateMessagesSeen.toast, noticeSeen: updateMessagesSeen.notice,
        notice: notice(), covered, again };`;
    try {
      const installed = installedHome('home-dripping');
      const before = fileBytes(installed.program);
      // With the engine's accelerated compositing on, its process stopped in about half of these runs
      // under the virtual display (an invalid-opcode trap inside the engine library) and the program
      // reloaded the page, losing the toast; this test is about the download and the page's words.
      const ended = await installed.run({ [versions.current]: [...watchedFor(6000), { do: 'eval', js: afterDrip }, { do: 'close' }] },
        { routed: true, port: dripping.address().port,
          environment: { LEXORB_PROBE_UPDATE_DEADLINE_MS: '1500', WEBKIT_DISABLE_COMPOSITING_MODE: '1' } });
      const after = await readStepOf(installed.report(versions.current), state.started.at(-1), 1000);
      assertRefused(installed, before, ended, after,
        new RegExp(`^lexorb could not update to version ${versions.next.replaceAll('.', '\\.')}: the download from https://\\S+ did not finish within 2 s$`));
      assert.equal(after.result.noticeSeen, `Updating lexorb to version ${versions.next}…`, 'the notice covered the game while it downloaded');
      assert.equal(fs.existsSync(installed.report(versions.next)), false, 'no other version started');
    } finally {
      drips.forEach(clearInterval);
      dripping.closeAllConnections();
      await new Promise((resolve) => dripping.close(resolve));
    }
  });

  it('keeps running and replaces nothing when the release does not match its signature', async () => {
    const release = path.join(state.releases, 'lexorb', releaseName);
    const bytes = fs.readFileSync(release);
    bytes[bytes.length - 100] ^= 0x01;
    fs.writeFileSync(release, bytes);

    const installed = installedHome('home-tampered');
    const before = fileBytes(installed.program);
    const ended = await installed.run({ [versions.current]: [{ do: 'eval', js: afterRefusal }, { do: 'close' }] }, { routed: true });
    assertRefused(installed, before, ended, installed.results(versions.current)[0], /failed its signature check: the signature does not match the download/);
    assert.equal(fs.existsSync(installed.report(versions.next)), false, 'no other version started');
  });
});
