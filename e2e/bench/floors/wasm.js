// The least a wasm page does before its first frame: fetch and instantiate a module (floor.wasm,
// written by the benchmark from floorWasm.js), then let it draw once on the canvas in an animation
// frame, and note when that frame ran.
const canvas = document.getElementById('floor');
canvas.width = Math.round(innerWidth * devicePixelRatio);
canvas.height = Math.round(innerHeight * devicePixelRatio);
const context = canvas.getContext('2d', { alpha: false });
context.fillStyle = '#2a5f9e';
const { instance } = await WebAssembly.instantiateStreaming(fetch('./floor.wasm'), {
  env: { fill: (x, y, width, height) => context.fillRect(x, y, width, height) },
});
requestAnimationFrame(() => {
  instance.exports.draw(canvas.width, canvas.height);
  globalThis.floorFirstFrame = performance.now();
});
