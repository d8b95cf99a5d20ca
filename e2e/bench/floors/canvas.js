// The least a canvas page does before its first frame: size the canvas, draw once in an animation
// frame, note when that frame ran (as the game notes its first board frame).
const canvas = document.getElementById('floor');
canvas.width = Math.round(innerWidth * devicePixelRatio);
canvas.height = Math.round(innerHeight * devicePixelRatio);
const context = canvas.getContext('2d', { alpha: false });
requestAnimationFrame(() => {
  context.fillStyle = '#2a5f9e';
  context.fillRect(0, 0, canvas.width, canvas.height);
  globalThis.floorFirstFrame = performance.now();
});
