// The page as a screen-reader and keyboard-only player meets it: level 1 played to its results from
// the accessibility tree alone (Chromium's, over CDP) and the keyboard; Escape and the back gesture
// stepping back through the screens; the focus after each screen change.
import { describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { clickAction, finished, openPage, sharedBrowser } from './harness.js';

const shared = sharedBrowser(0);

// The accessibility tree as assistive technology reads it: ignored nodes left out.
async function axTree(page) {
  if (!page.cdp) {
    page.cdp = await page.context().newCDPSession(page);
    await page.cdp.send('Accessibility.enable');
  }
  const { nodes } = await page.cdp.send('Accessibility.getFullAXTree');
  const byId = new Map(nodes.map((node) => [node.nodeId, node]));
  const role = (node) => node.role?.value ?? '';
  const name = (node) => node.name?.value ?? '';
  const property = (node, wanted) => node.properties?.find((one) => one.name === wanted)?.value?.value;
  // The texts under a node, in reading order.
  const texts = (node) => {
    if (!node) return [];
    if (role(node) === 'StaticText') return [name(node)];
    return (node.childIds ?? []).flatMap((id) => texts(byId.get(id)));
  };
  const find = (test) => nodes.find((node) => !node.ignored && test(node));
  // The page itself reports the focus too: the control that holds it is the deepest such node.
  const focused = () => nodes.filter((node) => !node.ignored && property(node, 'focused') === true).at(-1);
  return { nodes, byId, role, name, property, texts, find, focused };
}

// What a screen reader hears of the board: the slots, the wheel's letters, the word being built.
async function board(page) {
  const tree = await axTree(page);
  const region = tree.find((node) => tree.role(node) === 'region' && tree.name(node) === 'Board');
  assert.ok(region, 'the board is a region of the tree');
  const lines = tree.texts(region);
  const wheel = lines[lines.indexOf('Letter wheel') + 1];
  return {
    slots: lines.filter((line) => /^\d+ (across|down), \d+ letters: /.test(line)),
    letters: wheel.split(', '),
    word: lines.find((line) => line.startsWith('Word: ')),
  };
}

async function liveText(page) {
  const tree = await axTree(page);
  const live = tree.find((node) => tree.role(node) === 'status' && tree.property(node, 'live') === 'polite');
  return live ? tree.texts(live).join('') : null;
}

// Waits until the live region says something that passes `test`, and returns it.
async function hear(page, test, what) {
  for (let tries = 0; tries < 60; tries++) {
    const said = await liveText(page);
    if (said && test(said)) return said;
    await page.waitForTimeout(50);
  }
  assert.fail(`never heard ${what}; the live region says ${JSON.stringify(await liveText(page))}`);
}

async function focusedName(page) {
  const tree = await axTree(page);
  const focused = tree.focused();
  return focused ? tree.name(focused) : null;
}

// The start's focus is given once the first frame has been drawn: a player's first key goes there.
function startFocused(page) {
  return page.waitForFunction(() => document.activeElement && document.activeElement !== document.body);
}

function permutations(letters) {
  if (letters.length <= 1) return [letters];
  return letters.flatMap((letter, index) => permutations([...letters.slice(0, index), ...letters.slice(index + 1)]).map((rest) => [letter, ...rest]));
}

describe('without sight and without a mouse', () => {
  it('plays level 1 to its results from the accessibility tree and the keyboard', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    await startFocused(page);
    assert.match(await focusedName(page), /^Play level 1/, 'the menu opens on its first thing to do');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => lexorb.ui.screen === '' && lexorb.run);

    let seen = await board(page);
    assert.equal(seen.slots.length, 3);
    for (const slot of seen.slots) assert.match(slot, /^\d+ (across|down), 3 letters: blank, blank, blank$/);
    assert.equal(seen.word, 'Word: none yet');
    assert.equal(seen.letters.length, 3);

    // Every order of the wheel's letters, each verdict heard; a letter bought and the pause in between.
    let found = 0;
    for (const [index, guess] of permutations(seen.letters).entries()) {
      await page.keyboard.type(guess.join('').toLowerCase());
      assert.equal((await board(page)).word, `Word: ${guess.join(', ')}`);
      await page.keyboard.press('Enter');
      const word = guess.join('');
      const said = await hear(page, (text) => text.startsWith(`${word}, `), `the verdict on ${word}`);
      assert.match(said, /, (\d+ words? left|all words found\. Level 1 solved! \+10 coins|already found|not a word|bonus word, jar \d+ of 10)$/);
      if (/left$|solved/.test(said)) found += 1;
      if (/solved/.test(said)) break;
      if (index === 0) {
        // Tab to the letter hint and buy it with Enter: no word is begun, so the key is the button's.
        for (let tab = 0; tab < 8 && !/show a letter$/.test(await focusedName(page) ?? ''); tab++) await page.keyboard.press('Tab');
        assert.match(await focusedName(page), /show a letter$/);
        await page.keyboard.press('Enter');
        const hint = await hear(page, (text) => text.startsWith('letter '), 'the letter hint');
        const [, letter, slot] = hint.match(/^letter ([A-Z]) in (\d+ (?:across|down))/);
        assert.ok((await board(page)).slots.some((line) => line.startsWith(slot) && line.includes(letter)), `${letter} shows in ${slot}`);
        if (/found/.test(hint)) found += 1;
        await page.keyboard.press('Escape');
        const tree = await axTree(page);
        assert.ok(tree.find((node) => tree.role(node) === 'dialog' && tree.name(node) === 'Paused'), 'Escape pauses');
        assert.equal(await focusedName(page), 'Keep playing');
        await page.keyboard.press('Escape');
        await page.waitForFunction(() => lexorb.ui.screen === '');
      }
    }
    assert.equal(found, 3);
    await page.waitForFunction(() => lexorb.ui.screen === 'results');
    const tree = await axTree(page);
    assert.ok(tree.find((node) => tree.role(node) === 'dialog' && tree.name(node) === 'Brilliant!'));
    assert.equal(await focusedName(page), 'Next level');
    await finished(page);
  });

  it('steps back one screen with Escape and with the back gesture, the focus on a control each time', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    const screen = () => page.evaluate(() => lexorb.ui.screen);
    const focusedId = () => page.evaluate(() => document.activeElement?.id ?? null);
    for (const [path, back] of [[['chapters'], 'menu'], [['chapters', 'chapter'], 'chapters'], [['how'], 'menu'], [['settings'], 'menu']]) {
      for (const gesture of ['Escape', 'back']) {
        for (const step of path) await clickAction(page, step, step === 'chapter' ? 0 : undefined);
        assert.notEqual(await focusedId(page), 'screen', `${path.at(-1)} puts the focus on a control`);
        if (gesture === 'Escape') await page.keyboard.press('Escape');
        else await page.evaluate(() => history.back());
        await page.waitForFunction((wanted) => lexorb.ui.screen === wanted, back);
        if (back === 'chapters') await clickAction(page, 'menu');
        await page.waitForFunction(() => lexorb.ui.screen === 'menu');
        assert.equal(await focusedId(page), 'menu-start', `${gesture} from ${path.at(-1)}`);
      }
    }
    // In a puzzle the gesture pauses and resumes, and never leaves the page.
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => lexorb.ui.screen === '' && lexorb.run);
    const address = page.url();
    await page.evaluate(() => history.back());
    await page.waitForFunction(() => lexorb.ui.screen === 'pause');
    await page.evaluate(() => history.back());
    await page.waitForFunction(() => lexorb.ui.screen === '');
    assert.equal(page.url(), address);
    // Back at the menu by its own button, the entry is taken off: the page's history is as it was.
    await clickAction(page, 'pause');
    await clickAction(page, 'menu');
    await page.waitForFunction(() => !history.state?.lexorbBack);
    await finished(page);
  });

  it('closes the meaning card and the meta panel with the back gesture, over a puzzle, the results and the menu', async () => {
    const page = await openPage(shared.browser, shared.server.origin);
    const address = page.url();
    const cardOpen = () => page.locator('#meaning-layer').evaluate((layer) => !layer.classList.contains('hidden'));
    const panelOpen = () => page.locator('#meta-panel').evaluate((layer) => !layer.classList.contains('hidden'));
    const held = () => page.evaluate(() => history.state?.lexorbBack === true);
    await startFocused(page);
    const backCloses = async (what, isOpen, screen) => {
      assert.ok(await isOpen(), `${what} is open`);
      assert.ok(await held(), `${what} holds the gesture`);
      await page.evaluate(() => history.back());
      await page.waitForFunction(() => !document.querySelector('#meaning-layer:not(.hidden), #meta-panel:not(.hidden)'));
      assert.equal(await page.evaluate(() => lexorb.ui.screen), screen, `the gesture over ${what} closes only it`);
      assert.equal(page.url(), address);
    };

    // Over a running puzzle: the card closes, and the puzzle still holds the next gesture, which pauses.
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => lexorb.ui.screen === '' && lexorb.run);
    await page.keyboard.type('top');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => lexorb.run.found.includes('top'));
    await page.keyboard.press('?');
    await page.waitForSelector('#meaning-layer:not(.hidden)');
    await backCloses('the card over the puzzle', cardOpen, '');
    await page.waitForFunction(() => history.state?.lexorbBack === true);
    await page.evaluate(() => history.back());
    await page.waitForFunction(() => lexorb.ui.screen === 'pause');
    await clickAction(page, 'close');

    // Over the results, which let the gesture leave: held while the card is open, let go once it closes.
    for (const word of ['pot', 'opt']) {
      await page.keyboard.type(word);
      await page.keyboard.press('Enter');
    }
    await page.waitForFunction(() => lexorb.ui.screen === 'results');
    await page.waitForFunction(() => !history.state?.lexorbBack);
    await clickAction(page, 'meaning', 'top');
    await page.waitForSelector('#meaning-layer:not(.hidden)');
    await backCloses('the card over the results', cardOpen, 'results');
    assert.equal(await held(), false, 'the results hold nothing once the card is gone');
    // Closed by its own button instead, the card's entry is taken off too.
    await clickAction(page, 'meaning', 'pot');
    await page.waitForFunction(() => history.state?.lexorbBack === true);
    await page.click('#meaning-close');
    await page.waitForFunction(() => !history.state?.lexorbBack);

    // Over the menu, from each of the meta bar's buttons.
    await clickAction(page, 'menu');
    await page.waitForFunction(() => lexorb.ui.screen === 'menu');
    const buttons = await page.locator('#screen button[id^="meta-bar-"][data-action]').evaluateAll((all) => all.map((one) => one.id).filter(Boolean));
    assert.ok(buttons.length > 0);
    for (const button of buttons) {
      await page.click(`#${button}`);
      await page.waitForSelector('#meta-panel:not(.hidden)');
      await backCloses(`the meta panel from ${button}`, panelOpen, 'menu');
      await page.waitForFunction(() => !history.state?.lexorbBack);
    }
    await page.click(`#${buttons[0]}`);
    await page.waitForFunction(() => history.state?.lexorbBack === true);
    await page.keyboard.press('Escape');
    await page.waitForSelector('#meta-panel.hidden', { state: 'attached' });
    await page.waitForFunction(() => !history.state?.lexorbBack);
    assert.equal(page.url(), address);
    await finished(page);
  });
});
