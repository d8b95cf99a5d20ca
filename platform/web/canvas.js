// Canvas 2D for the game's DrawingContext: contexts and off-screen surfaces live in a table and are
// named by small numbers; every operation is one forwarded call. Context 1 is the board's canvas,
// opaque, since every frame the board draws covers it whole (a frame that would repeat the last one
// draws nothing, and the canvas keeps its picture). The effect overlay is a transparent one above it.

mergeInto(LibraryManager.library, {
  $lexorbCanvas: {
    contexts: [null],
    canvases: [null],
    faces: {},
    elementSlot: 0,
    // Picture key -> painted canvas elements, the least recently used key first. Made at first use:
    // the library object is written out as source, and a Map would arrive as an empty object.
    kept: null,
    keptCount: 0,
    mostKept: 256,
    text: function (pointer) { return pointer ? UTF8ToString(pointer) : ''; },
    // Adds a painted canvas to the key's list, and lets the least recently used keys go past the cap.
    keep: function (key, canvas) {
      if (!lexorbCanvas.kept) lexorbCanvas.kept = new Map();
      canvas.lexorbKey = key;   // what it shows, for a page patched in place that keeps it
      var kept = lexorbCanvas.kept;
      var list = kept.get(key) || [];
      kept.delete(key);   // the most recently used come last
      kept.set(key, list.concat([canvas]));
      lexorbCanvas.keptCount += 1;
      while (lexorbCanvas.keptCount > lexorbCanvas.mostKept) {
        var oldest = kept.keys().next().value;
        lexorbCanvas.keptCount -= kept.get(oldest).length;
        kept.delete(oldest);
      }
    },
    // Takes a canvas that is about to be painted again off the list of the picture it showed.
    forget: function (canvas) {
      var key = canvas.lexorbKey;
      canvas.lexorbKey = undefined;
      var list = key !== undefined && lexorbCanvas.kept && lexorbCanvas.kept.get(key);
      if (!list || list.indexOf(canvas) < 0) return;
      var rest = list.filter(function (each) { return each !== canvas; });
      if (rest.length) lexorbCanvas.kept.set(key, rest);
      else lexorbCanvas.kept.delete(key);
      lexorbCanvas.keptCount -= 1;
    },
    // Makes `canvas` the one the element slot draws into.
    takeSlot: function (canvas, context) {
      if (!lexorbCanvas.elementSlot) lexorbCanvas.elementSlot = lexorbCanvas.add(null, null);
      lexorbCanvas.canvases[lexorbCanvas.elementSlot] = canvas;
      lexorbCanvas.contexts[lexorbCanvas.elementSlot] = context;
      return lexorbCanvas.elementSlot;
    },
    add: function (canvas, context) {
      lexorbCanvas.canvases.push(canvas);
      lexorbCanvas.contexts.push(context);
      return lexorbCanvas.contexts.length - 1;
    },
    paint: function (id, kind, colourPointer, x0, y0, r0, x1, y1, r1, stopsPointer) {
      if (kind === 0) return lexorbCanvas.text(colourPointer);
      var context = lexorbCanvas.contexts[id];
      var gradient = kind === 1 ? context.createLinearGradient(x0, y0, x1, y1)
                                : context.createRadialGradient(x0, y0, r0, x1, y1, r1);
      // Stops come as "offset colour" pairs joined by ";".
      var stops = lexorbCanvas.text(stopsPointer);
      if (stops) stops.split(';').forEach(function (stop) {
        var space = stop.indexOf(' ');
        try { gradient.addColorStop(parseFloat(stop.slice(0, space)), stop.slice(space + 1)); } catch (e) { /* a bad colour adds nothing */ }
      });
      return gradient;
    },
  },

  lexorb_canvasMain__deps: ['$lexorbCanvas'],
  lexorb_canvasMain: function () {
    var canvas = document.getElementById('board');
    return lexorbCanvas.add(canvas, canvas.getContext('2d', { alpha: false }));
  },
  // The effect overlay's canvas (#fx in the page shell), transparent; made here if the shell has none.
  lexorb_overlayOpen__deps: ['$lexorbCanvas'],
  lexorb_overlayOpen: function () {
    var canvas = document.getElementById('fx');
    if (!canvas) {
      canvas = document.createElement('canvas');
      canvas.id = 'fx';
      canvas.className = 'layer-fx hidden';
      canvas.setAttribute('aria-hidden', 'true');
      document.body.appendChild(canvas);
    }
    return lexorbCanvas.add(canvas, canvas.getContext('2d'));
  },
  lexorb_overlayShow__deps: ['$lexorbCanvas'],
  lexorb_overlayShow: function (id, shown) { lexorbCanvas.canvases[id].classList.toggle('hidden', !shown); },
  lexorb_canvasCreate__deps: ['$lexorbCanvas'],
  lexorb_canvasCreate: function (width, height) {
    // A detached canvas element rather than an OffscreenCanvas: drawing one OffscreenCanvas into
    // another costs a copy of its whole bitmap each time it changed (about 14 ms at 1100 x 800 in a
    // software-drawn engine, against 3 ms), and the caches change whenever a puzzle starts.
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    return lexorbCanvas.add(canvas, canvas.getContext('2d'));
  },
  lexorb_canvasResize__deps: ['$lexorbCanvas'],
  lexorb_canvasResize: function (id, width, height) {
    var canvas = lexorbCanvas.canvases[id];
    canvas.width = width;
    canvas.height = height;
  },
  lexorb_canvasRelease__deps: ['$lexorbCanvas'],
  lexorb_canvasRelease: function (id) {
    var canvas = lexorbCanvas.canvases[id];
    if (canvas) { canvas.width = 1; canvas.height = 1; }
    lexorbCanvas.canvases[id] = null;
    lexorbCanvas.contexts[id] = null;
  },

  // A canvas element of the UI's markup, drawn into through one reserved table entry that each call
  // takes over: its pictures are painted one after the other, each once, so no entry piles up.
  lexorb_canvasElement__deps: ['$lexorbCanvas'],
  lexorb_canvasElement: function (idPointer, width, height) {
    var canvas = document.getElementById(lexorbCanvas.text(idPointer));
    if (!(canvas instanceof HTMLCanvasElement)) return 0;
    lexorbCanvas.forget(canvas);
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext('2d');
    if (!context) return 0;
    return lexorbCanvas.takeSlot(canvas, context);
  },
  // A canvas for a picture painted ahead of the markup that will show it, kept under its key at once.
  lexorb_canvasSpare__deps: ['$lexorbCanvas'],
  lexorb_canvasSpare: function (keyPointer, width, height, copies) {
    var key = lexorbCanvas.text(keyPointer);
    var list = lexorbCanvas.kept && lexorbCanvas.kept.get(key);
    if (list && list.length >= copies) return 0;
    var canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    var context = canvas.getContext('2d');
    if (!context) return 0;
    lexorbCanvas.keep(key, canvas);
    return lexorbCanvas.takeSlot(canvas, context);
  },

  // A painted canvas of the markup, kept for the next time its picture is shown. A picture may be
  // shown in several places at once, so a key keeps a list of canvases.
  lexorb_canvasKeep__deps: ['$lexorbCanvas'],
  lexorb_canvasKeep: function (idPointer, keyPointer) {
    var canvas = document.getElementById(lexorbCanvas.text(idPointer));
    if (!(canvas instanceof HTMLCanvasElement)) return;
    lexorbCanvas.keep(lexorbCanvas.text(keyPointer), canvas);
  },
  // Puts a kept canvas that is not in the page in place of the new element, which lends it its id,
  // class and other attributes; the kept canvas's picture stays as it was painted. An element that
  // shows the picture already (a page patched in place kept it) stays as it is.
  lexorb_canvasReuse__deps: ['$lexorbCanvas'],
  lexorb_canvasReuse: function (idPointer, keyPointer) {
    var key = lexorbCanvas.text(keyPointer);
    var list = lexorbCanvas.kept && lexorbCanvas.kept.get(key);
    var placeholder = document.getElementById(lexorbCanvas.text(idPointer));
    if (placeholder instanceof HTMLCanvasElement && placeholder.lexorbKey === key) return 1;
    if (!list || !(placeholder instanceof HTMLCanvasElement)) return 0;
    var canvas = list.find(function (each) { return !each.isConnected; });
    if (!canvas) return 0;
    // Its width and height are its backing store: changing them would clear its picture.
    Array.from(canvas.attributes).forEach(function (attribute) {
      if (attribute.name !== 'width' && attribute.name !== 'height') canvas.removeAttribute(attribute.name);
    });
    for (var i = 0; i < placeholder.attributes.length; i++) {
      var attribute = placeholder.attributes[i];
      if (attribute.name !== 'width' && attribute.name !== 'height') canvas.setAttribute(attribute.name, attribute.value);
    }
    placeholder.replaceWith(canvas);
    lexorbCanvas.kept.delete(key);
    lexorbCanvas.kept.set(key, list);
    return 1;
  },

  lexorb_ctxSave__deps: ['$lexorbCanvas'],
  lexorb_ctxSave: function (id) { lexorbCanvas.contexts[id].save(); },
  lexorb_ctxRestore__deps: ['$lexorbCanvas'],
  lexorb_ctxRestore: function (id) { lexorbCanvas.contexts[id].restore(); },
  lexorb_ctxSetTransform__deps: ['$lexorbCanvas'],
  lexorb_ctxSetTransform: function (id, a, b, c, d, e, f) { lexorbCanvas.contexts[id].setTransform(a, b, c, d, e, f); },
  lexorb_ctxTranslate__deps: ['$lexorbCanvas'],
  lexorb_ctxTranslate: function (id, x, y) { lexorbCanvas.contexts[id].translate(x, y); },
  lexorb_ctxScale__deps: ['$lexorbCanvas'],
  lexorb_ctxScale: function (id, x, y) { lexorbCanvas.contexts[id].scale(x, y); },
  lexorb_ctxRotate__deps: ['$lexorbCanvas'],
  lexorb_ctxRotate: function (id, radians) { lexorbCanvas.contexts[id].rotate(radians); },
  lexorb_ctxSetPaint__deps: ['$lexorbCanvas'],
  lexorb_ctxSetPaint: function (id, stroke, kind, colourPointer, x0, y0, r0, x1, y1, r1, stopsPointer) {
    var paint = lexorbCanvas.paint(id, kind, colourPointer, x0, y0, r0, x1, y1, r1, stopsPointer);
    if (stroke) lexorbCanvas.contexts[id].strokeStyle = paint;
    else lexorbCanvas.contexts[id].fillStyle = paint;
  },
  lexorb_ctxSetGlobalAlpha__deps: ['$lexorbCanvas'],
  lexorb_ctxSetGlobalAlpha: function (id, alpha) { lexorbCanvas.contexts[id].globalAlpha = alpha; },
  lexorb_ctxSetLineWidth__deps: ['$lexorbCanvas'],
  lexorb_ctxSetLineWidth: function (id, width) { lexorbCanvas.contexts[id].lineWidth = width; },
  lexorb_ctxSetLineCap__deps: ['$lexorbCanvas'],
  lexorb_ctxSetLineCap: function (id, cap) { lexorbCanvas.contexts[id].lineCap = ['butt', 'round', 'square'][cap]; },
  lexorb_ctxSetLineJoin__deps: ['$lexorbCanvas'],
  lexorb_ctxSetLineJoin: function (id, join) { lexorbCanvas.contexts[id].lineJoin = ['miter', 'round', 'bevel'][join]; },

  lexorb_ctxBeginPath__deps: ['$lexorbCanvas'],
  lexorb_ctxBeginPath: function (id) { lexorbCanvas.contexts[id].beginPath(); },
  lexorb_ctxMoveTo__deps: ['$lexorbCanvas'],
  lexorb_ctxMoveTo: function (id, x, y) { lexorbCanvas.contexts[id].moveTo(x, y); },
  lexorb_ctxLineTo__deps: ['$lexorbCanvas'],
  lexorb_ctxLineTo: function (id, x, y) { lexorbCanvas.contexts[id].lineTo(x, y); },
  lexorb_ctxClosePath__deps: ['$lexorbCanvas'],
  lexorb_ctxClosePath: function (id) { lexorbCanvas.contexts[id].closePath(); },
  lexorb_ctxQuadraticCurveTo__deps: ['$lexorbCanvas'],
  lexorb_ctxQuadraticCurveTo: function (id, cpx, cpy, x, y) { lexorbCanvas.contexts[id].quadraticCurveTo(cpx, cpy, x, y); },
  lexorb_ctxBezierCurveTo__deps: ['$lexorbCanvas'],
  lexorb_ctxBezierCurveTo: function (id, a, b, c, d, x, y) { lexorbCanvas.contexts[id].bezierCurveTo(a, b, c, d, x, y); },
  lexorb_ctxArc__deps: ['$lexorbCanvas'],
  lexorb_ctxArc: function (id, x, y, radius, start, end, anticlockwise) {
    if (radius >= 0) lexorbCanvas.contexts[id].arc(x, y, radius, start, end, !!anticlockwise);
  },
  lexorb_ctxArcTo__deps: ['$lexorbCanvas'],
  lexorb_ctxArcTo: function (id, x1, y1, x2, y2, radius) {
    if (radius >= 0) lexorbCanvas.contexts[id].arcTo(x1, y1, x2, y2, radius);
  },
  lexorb_ctxEllipse__deps: ['$lexorbCanvas'],
  lexorb_ctxEllipse: function (id, x, y, rx, ry, rotation, start, end, anticlockwise) {
    if (rx >= 0 && ry >= 0) lexorbCanvas.contexts[id].ellipse(x, y, rx, ry, rotation, start, end, !!anticlockwise);
  },
  lexorb_ctxRect__deps: ['$lexorbCanvas'],
  lexorb_ctxRect: function (id, x, y, w, h) { lexorbCanvas.contexts[id].rect(x, y, w, h); },
  lexorb_ctxFill__deps: ['$lexorbCanvas'],
  lexorb_ctxFill: function (id, evenOdd) { lexorbCanvas.contexts[id].fill(evenOdd ? 'evenodd' : 'nonzero'); },
  lexorb_ctxStroke__deps: ['$lexorbCanvas'],
  lexorb_ctxStroke: function (id) { lexorbCanvas.contexts[id].stroke(); },
  lexorb_ctxClip__deps: ['$lexorbCanvas'],
  lexorb_ctxClip: function (id, evenOdd) { lexorbCanvas.contexts[id].clip(evenOdd ? 'evenodd' : 'nonzero'); },
  lexorb_ctxFillRect__deps: ['$lexorbCanvas'],
  lexorb_ctxFillRect: function (id, x, y, w, h) { lexorbCanvas.contexts[id].fillRect(x, y, w, h); },
  lexorb_ctxClearRect__deps: ['$lexorbCanvas'],
  lexorb_ctxClearRect: function (id, x, y, w, h) { lexorbCanvas.contexts[id].clearRect(x, y, w, h); },

  lexorb_ctxSetFont__deps: ['$lexorbCanvas'],
  lexorb_ctxSetFont: function (id, fontPointer) { lexorbCanvas.contexts[id].font = lexorbCanvas.text(fontPointer); },
  lexorb_ctxSetTextAlign__deps: ['$lexorbCanvas'],
  lexorb_ctxSetTextAlign: function (id, align) {
    lexorbCanvas.contexts[id].textAlign = ['start', 'end', 'left', 'right', 'center'][align];
  },
  lexorb_ctxSetTextBaseline__deps: ['$lexorbCanvas'],
  lexorb_ctxSetTextBaseline: function (id, baseline) {
    lexorbCanvas.contexts[id].textBaseline = ['alphabetic', 'top', 'hanging', 'middle', 'ideographic', 'bottom'][baseline];
  },
  lexorb_ctxFillText__deps: ['$lexorbCanvas'],
  lexorb_ctxFillText: function (id, textPointer, x, y) { lexorbCanvas.contexts[id].fillText(lexorbCanvas.text(textPointer), x, y); },
  lexorb_ctxMeasureText__deps: ['$lexorbCanvas'],
  lexorb_ctxMeasureText: function (id, textPointer) { return lexorbCanvas.contexts[id].measureText(lexorbCanvas.text(textPointer)).width; },
  lexorb_fontAvailable__deps: ['$lexorbCanvas'],
  lexorb_fontAvailable: function (fontPointer) {
    // The first family named after the size: "700 30px Fredoka, sans-serif" asks for Fredoka.
    var font = lexorbCanvas.text(fontPointer);
    var match = /\d+(?:\.\d+)?px\s+([^,]+)/.exec(font);
    if (!match) return 0;
    var family = match[1].trim().replace(/^["']|["']$/g, '');
    if (lexorbCanvas.faces[family]) return 1;
    var found = false;
    try {
      document.fonts.forEach(function (face) {
        if (face.family.replace(/^["']|["']$/g, '') === family && face.status === 'loaded') found = true;
      });
    } catch (e) { /* no font loading API: assume the fallback */ }
    if (found) lexorbCanvas.faces[family] = true;
    return found ? 1 : 0;
  },
  lexorb_ctxDrawImage__deps: ['$lexorbCanvas'],
  lexorb_ctxDrawImage: function (id, surfaceId, x, y) {
    var image = lexorbCanvas.canvases[surfaceId];
    if (image) lexorbCanvas.contexts[id].drawImage(image, x, y);
  },
});
