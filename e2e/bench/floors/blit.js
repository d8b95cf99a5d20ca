// The least a frame of a full-window canvas game costs: every animation frame copies one full-size
// detached canvas (made once, as the board's caches are) onto the window's canvas.
const canvas = document.getElementById('floor');
canvas.width = Math.round(innerWidth * devicePixelRatio);
canvas.height = Math.round(innerHeight * devicePixelRatio);
const context = canvas.getContext('2d', { alpha: false });

const picture = document.createElement('canvas');
picture.width = canvas.width;
picture.height = canvas.height;
const painter = picture.getContext('2d');
const gradient = painter.createLinearGradient(0, 0, 0, picture.height);
gradient.addColorStop(0, '#2a5f9e');
gradient.addColorStop(1, '#131824');
painter.fillStyle = gradient;
painter.fillRect(0, 0, picture.width, picture.height);
painter.fillStyle = '#ffe48a';
for (let i = 0; i < 40; i++) painter.fillRect((i * 97) % picture.width, (i * 61) % picture.height, 80, 80);

const frame = () => {
  context.drawImage(picture, 0, 0);
  requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
