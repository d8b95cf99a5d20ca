// The contrast of every text over the board, measured against the pixels behind it: the board
// canvas under the text's box (not the season effect's overlay), with every translucent background
// of the text's element and its ancestors laid over it as the browser composites them.

// Runs in the page. For each visible text: its words, its box, and the 2nd percentile of its contrast
// ratios over the sampled pixels (so that a lone bright pixel of a star does not decide), and the
// ratio it needs (3 for large text, else 4.5).
export function measureTexts(layerIds) {
  const parse = (colour) => {
    const match = colour.match(/rgba?\(([^)]+)\)/);
    if (!match) return null;
    const parts = match[1].split(/[ ,/]+/).filter(Boolean).map(Number);
    return { r: parts[0], g: parts[1], b: parts[2], a: parts.length > 3 ? parts[3] : 1 };
  };
  const over = (top, under) => ({
    r: top.r * top.a + under.r * (1 - top.a), g: top.g * top.a + under.g * (1 - top.a), b: top.b * top.a + under.b * (1 - top.a), a: 1,
  });
  const luminance = ({ r, g, b }) => {
    const linear = (channel) => { const c = channel / 255; return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4; };
    return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
  };
  const ratio = (a, b) => { const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x); return (hi + 0.05) / (lo + 0.05); };
  // A vertical gradient's colour at `y` within the element's box; other images are not handled.
  const gradientAt = (image, box, y) => {
    if (!image.startsWith('linear-gradient(')) return null;
    const first = image.slice(0, image.indexOf('linear-gradient(', 1) > 0 ? image.indexOf('linear-gradient(', 1) : image.length);
    const found = [...first.matchAll(/(rgba?\([^)]+\))(?:\s+(-?[\d.]+)%)?/g)];
    if (found.length < 2) return null;
    // Stops without a position lie evenly between their neighbours, as the browser spreads them.
    const stops = found.map((m, i) => ({ colour: parse(m[1]), at: m[2] !== undefined ? Number(m[2]) / 100 : i / (found.length - 1) }));
    const t = Math.min(1, Math.max(0, (y - box.top) / Math.max(1, box.height)));
    let i = 0;
    while (i < stops.length - 2 && stops[i + 1].at < t) i++;
    const [a, b] = [stops[i], stops[i + 1]];
    const f = b.at > a.at ? Math.min(1, Math.max(0, (t - a.at) / (b.at - a.at))) : 0;
    const mix = (key) => a.colour[key] + (b.colour[key] - a.colour[key]) * f;
    return { r: mix('r'), g: mix('g'), b: mix('b'), a: mix('a') };
  };
  // The backgrounds between the text and the canvas, nearest first; each a function of y. None when
  // one of them is opaque: then the text lies on a surface of its own (a button, a card), not over
  // the board, and axe judges it.
  const layersOf = (element) => {
    const layers = [];
    for (let at = element; at && at !== document.body; at = at.parentElement) {
      const style = getComputedStyle(at);
      const box = at.getBoundingClientRect();
      const image = style.backgroundImage;
      const colour = parse(style.backgroundColor);
      if (colour && colour.a >= 0.99) return null;
      if (image && image !== 'none') {
        const stops = [...image.matchAll(/rgba?\([^)]+\)/g)].map((m) => parse(m[0]));
        if (image.startsWith('linear-gradient(') && stops.length > 0 && stops.every((stop) => stop.a >= 0.99)) return null;
        layers.push((y) => gradientAt(image, box, y) ?? { r: 0, g: 0, b: 0, a: 0 });
      }
      if (colour && colour.a > 0) layers.push(() => colour);
    }
    return layers;
  };
  const canvas = document.getElementById('board');
  const context = canvas.getContext('2d');
  const scale = canvas.width / canvas.getBoundingClientRect().width;
  const visible = (element) => {
    for (let at = element; at; at = at.parentElement) {
      const style = getComputedStyle(at);
      if (style.display === 'none' || style.visibility === 'hidden' || Number(style.opacity) === 0) return false;
      if (style.clipPath && style.clipPath !== 'none') return false;   // the hidden texts for assistive technology
    }
    return true;
  };
  const results = [];
  for (const id of layerIds) {
    const root = document.getElementById(id);
    if (!root) continue;
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.nodeValue.trim();
      const element = node.parentElement;
      if (!text || !visible(element)) continue;
      const style = getComputedStyle(element);
      const colour = parse(style.webkitTextFillColor || style.color) ?? parse(style.color);
      if (!colour || colour.a === 0) continue;   // painted otherwise (a gradient title), judged by eye
      const range = document.createRange();
      range.selectNodeContents(node);
      const box = range.getBoundingClientRect();
      if (box.width < 2 || box.height < 2) continue;
      let opacity = 1;
      for (let at = element; at; at = at.parentElement) opacity *= Number(getComputedStyle(at).opacity);
      const layers = layersOf(element);
      // Locked levels and chapters are inactive controls, which need no contrast.
      if (!layers || element.closest('[aria-disabled="true"], :disabled')) continue;
      const size = parseFloat(style.fontSize);
      const large = size >= 24 || (size >= 18.66 && Number(style.fontWeight) >= 700);
      const x0 = Math.max(0, Math.floor(box.left));
      const y0 = Math.max(0, Math.floor(box.top));
      const width = Math.max(1, Math.min(innerWidth, Math.ceil(box.right)) - x0);
      const height = Math.max(1, Math.min(innerHeight, Math.ceil(box.bottom)) - y0);
      const pixels = context.getImageData(Math.floor(x0 * scale), Math.floor(y0 * scale), Math.max(1, Math.floor(width * scale)), Math.max(1, Math.floor(height * scale))).data;
      const columns = Math.max(1, Math.floor(width * scale));
      const ratios = [];
      for (let index = 0; index < pixels.length; index += 4 * 3) {
        const y = y0 + Math.floor(index / 4 / columns) / scale;
        let behind = { r: pixels[index], g: pixels[index + 1], b: pixels[index + 2], a: 1 };
        for (let i = layers.length - 1; i >= 0; i--) behind = over(layers[i](y), behind);
        const ink = over({ ...colour, a: colour.a * opacity }, behind);
        ratios.push(ratio(ink, behind));
      }
      ratios.sort((a, b) => a - b);
      results.push({ text, element: element.className || element.tagName, box: [Math.round(box.left), Math.round(box.top), Math.round(box.width), Math.round(box.height)],
        ratio: Math.round(ratios[Math.floor(ratios.length * 0.02)] * 100) / 100, needs: large ? 3 : 4.5 });
    }
  }
  return results;
}
