// The folder the page benchmarks serve: the built page with the floor pages beside it under
// floors/, so the game and its floors come from one server and one origin.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const floorSources = path.join(path.dirname(fileURLToPath(import.meta.url)), 'floors');

// A minimal module, assembled by hand: it imports env.fill(x, y, width, height) and exports
// draw(width, height), which fills the whole canvas through it.
const floorWasm = Uint8Array.from([
  0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00,               // "\0asm", version 1
  0x01, 0x0d, 0x02,                                             // types: 2
  0x60, 0x04, 0x7f, 0x7f, 0x7f, 0x7f, 0x00,                     //   0: (i32 i32 i32 i32) -> ()
  0x60, 0x02, 0x7f, 0x7f, 0x00,                                 //   1: (i32 i32) -> ()
  0x02, 0x0c, 0x01,                                             // imports: 1
  0x03, 0x65, 0x6e, 0x76, 0x04, 0x66, 0x69, 0x6c, 0x6c, 0x00, 0x00, //   env.fill, function of type 0
  0x03, 0x02, 0x01, 0x01,                                       // functions: 1, of type 1
  0x07, 0x08, 0x01, 0x04, 0x64, 0x72, 0x61, 0x77, 0x00, 0x01,   // exports: "draw" = function 1
  0x0a, 0x0e, 0x01, 0x0c, 0x00,                                 // code: 1 body of 12 bytes, no locals
  0x41, 0x00, 0x41, 0x00, 0x20, 0x00, 0x20, 0x01,               //   fill(0, 0, width, height)
  0x10, 0x00, 0x0b,                                             //   call 0; end
]);

// The blank page's fonts: the page's own woff2 files under their hashed names, declared as the
// page's style sheet declares them.
function fontsFloorStyle(assets) {
  const faces = [600, 700].map((weight) => {
    const file = assets.find((name) => new RegExp(`^fredoka-latin-${weight}-normal-.*\\.woff2$`).test(name));
    if (!file) throw new Error(`the page has no Fredoka ${weight} woff2`);
    return `@font-face { font-family: Fredoka; font-style: normal; font-weight: ${weight}; font-display: swap; src: url(../assets/${file}) format('woff2'); }`;
  });
  return `${faces.join('\n')}\nhtml, body { margin: 0; height: 100%; background: #131824; color: #98a2b3; font: 600 15px Fredoka, sans-serif; }\n`;
}

// The page's precompressed forms go beside the copy, where the server looks for them; the floor
// pages have none and go out as they are.
export function makeFloorSite(pageDir) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'lexorb-floors-'));
  fs.cpSync(pageDir, dir, { recursive: true });
  const encoded = `${pageDir.replace(/\/+$/, '')}-encoded`;
  if (fs.existsSync(encoded)) fs.cpSync(encoded, `${dir}-encoded`, { recursive: true });
  fs.cpSync(floorSources, path.join(dir, 'floors'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'floors', 'floor.wasm'), floorWasm);
  fs.writeFileSync(path.join(dir, 'floors', 'fonts.css'), fontsFloorStyle(fs.readdirSync(path.join(pageDir, 'assets'))));
  return { dir, remove: () => [dir, `${dir}-encoded`].forEach((folder) => fs.rmSync(folder, { recursive: true, force: true })) };
}
