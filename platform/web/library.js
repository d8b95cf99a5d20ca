// The page's platform layer: storage, fetch, timers, frames, input and reduced motion (canvas, audio
// and UI have libraries of their own; the debug hooks belong to page/). Linked with --js-library; each
// function is a thin forward with its failures caught, since an exception into the game would stop it.

mergeInto(LibraryManager.library, {
  $lexorbWeb: {
    canvas: null,
    // Reads a C string argument; null pointers read as the empty text.
    text: function (pointer) { return pointer ? UTF8ToString(pointer) : ''; },
    // A fresh C string the caller frees.
    cString: function (value) {
      var size = lengthBytesUTF8(value) + 1;
      var pointer = _malloc(size);
      stringToUTF8(value, pointer, size);
      return pointer;
    },
    storage: function () {
      try { return globalThis.localStorage || null; } catch (e) { return null; }
    },
    // The window's size for the game's start. Asked while the start writes the page's markup,
    // innerWidth would lay the whole page out at once, and the first frame would again: the size is
    // taken when this script runs, before the start, and serves until the first board frame has been
    // drawn, unless the window is resized first. After that the window is asked each time.
    startSize: null,
    takeStartSize: function () {
      lexorbWeb.startSize = { width: window.innerWidth || 0, height: window.innerHeight || 0 };
      window.addEventListener('resize', function () { lexorbWeb.startSize = null; }, { once: true });
    },
  },
  $lexorbWeb__postset: 'lexorbWeb.takeStartSize();',

  lexorb_storageRead__deps: ['$lexorbWeb', 'malloc'],
  lexorb_storageRead: function (keyPointer, statusPointer) {
    // status: 1 a value, 0 nothing stored, -1 the store refused
    try {
      var store = lexorbWeb.storage();
      if (!store) { HEAP32[statusPointer >> 2] = -1; return 0; }
      var value = store.getItem(lexorbWeb.text(keyPointer));
      HEAP32[statusPointer >> 2] = value === null ? 0 : 1;
      return value === null ? 0 : lexorbWeb.cString(value);
    } catch (e) {
      HEAP32[statusPointer >> 2] = -1;
      return 0;
    }
  },

  lexorb_storageWrite__deps: ['$lexorbWeb'],
  lexorb_storageWrite: function (keyPointer, valuePointer) {
    try {
      var store = lexorbWeb.storage();
      if (!store) return 0;
      store.setItem(lexorbWeb.text(keyPointer), lexorbWeb.text(valuePointer));
      return 1;
    } catch (e) { return 0; }
  },

  lexorb_storageRemove__deps: ['$lexorbWeb'],
  lexorb_storageRemove: function (keyPointer) {
    try {
      var store = lexorbWeb.storage();
      if (!store) return 0;
      store.removeItem(lexorbWeb.text(keyPointer));
      return 1;
    } catch (e) { return 0; }
  },

  lexorb_storageKeys__deps: ['$lexorbWeb', 'malloc'],
  lexorb_storageKeys: function () {
    // A JSON array of the keys; 0 when the store refuses.
    try {
      var store = lexorbWeb.storage();
      if (!store) return 0;
      var keys = [];
      for (var i = 0; i < store.length; i++) keys.push(store.key(i));
      return lexorbWeb.cString(JSON.stringify(keys));
    } catch (e) { return 0; }
  },

  lexorb_fetchText__deps: ['$lexorbWeb', 'malloc'],
  lexorb_fetchText: function (pathPointer, requestId) {
    var path = lexorbWeb.text(pathPointer);
    var finish = function (body) {
      if (body === null) { _lexorb_textArrived(requestId, 0, 0, 0); return; }
      var bytes = new TextEncoder().encode(body);
      var pointer = _malloc(bytes.length + 1);
      HEAPU8.set(bytes, pointer);
      _lexorb_textArrived(requestId, 1, pointer, bytes.length);
    };
    try {
      fetch(new URL(path, document.baseURI))
        .then(function (response) { return response.ok ? response.text() : null; })
        .then(finish, function () { finish(null); });
    } catch (e) {
      setTimeout(function () { finish(null); }, 0);
    }
  },

  lexorb_setTimeout: function (ms, timerId) {
    setTimeout(function () { _lexorb_timerFired(timerId); }, ms);
  },
  lexorb_setInterval: function (ms, timerId) {
    return setInterval(function () { _lexorb_timerFired(timerId); }, ms);
  },
  lexorb_clearInterval: function (handle) { clearInterval(handle); },

  lexorb_now: function () { return performance.now(); },
  lexorb_requestFrame__deps: ['$lexorbWeb'],
  lexorb_requestFrame: function () {
    return requestAnimationFrame(function (time) {
      // Measurement points for benchmarks: when the first board frame was drawn, and, when a
      // benchmark asks for it by creating the array, the cost of every frame.
      var timings = globalThis.lexorbFrameTimings;
      var started = performance.now();
      _lexorb_frameArrived(time);
      if (timings) timings.push(performance.now() - started);
      if (globalThis.lexorbFirstFrame === undefined) globalThis.lexorbFirstFrame = performance.now();
      lexorbWeb.startSize = null;
    });
  },
  lexorb_cancelFrame: function (handle) { cancelAnimationFrame(handle); },
  lexorb_random: function () { return Math.random(); },
  // Key bytes from the browser's cryptographic source; 0 when there is none (never a weaker one).
  lexorb_secureRandom: function (pointer, length) {
    try {
      if (!globalThis.crypto || typeof crypto.getRandomValues !== 'function') return 0;
      var bytes = new Uint8Array(length);
      crypto.getRandomValues(bytes);
      HEAPU8.set(bytes, pointer);
      return 1;
    } catch (e) {
      return 0;
    }
  },

  lexorb_pageHidden: function () { return document.visibilityState === 'hidden' ? 1 : 0; },
  lexorb_prefersReducedMotion: function () {
    try { return matchMedia('(prefers-reduced-motion: reduce)').matches ? 1 : 0; } catch (e) { return 0; }
  },
  // Size and visibility notices for the parts of the game beside its input (the effect overlay).
  lexorb_watchDisplay: function () {
    window.addEventListener('resize', function () { _lexorb_displayResized(); });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'visible') _lexorb_pageVisible();
    });
  },

  lexorb_windowWidth__deps: ['$lexorbWeb'],
  lexorb_windowWidth: function () { return lexorbWeb.startSize ? lexorbWeb.startSize.width : window.innerWidth || 0; },
  lexorb_windowHeight__deps: ['$lexorbWeb'],
  lexorb_windowHeight: function () { return lexorbWeb.startSize ? lexorbWeb.startSize.height : window.innerHeight || 0; },
  lexorb_pixelRatio: function () { return window.devicePixelRatio || 0; },

  lexorb_pageQuery__deps: ['$lexorbWeb', 'malloc'],
  lexorb_pageQuery: function () { return lexorbWeb.cString(location.search || ''); },

  lexorb_setBackingStore__deps: ['$lexorbWeb'],
  lexorb_setBackingStore: function (width, height) {
    var canvas = lexorbWeb.canvas;
    if (!canvas) return;
    canvas.width = Math.max(1, width);
    canvas.height = Math.max(1, height);
  },

  lexorb_capturePointer__deps: ['$lexorbWeb'],
  lexorb_capturePointer: function (pointerId) {
    try { lexorbWeb.canvas.setPointerCapture(pointerId); } catch (e) { /* the pointer is already gone */ }
  },

  // Finds the board's canvas and sends every input event the game listens for into it.
  lexorb_listen__deps: ['$lexorbWeb', 'malloc', 'free'],
  lexorb_listen: function () {
    var canvas = document.getElementById('board');
    lexorbWeb.canvas = canvas;
    var pointer = function (kind) {
      return function (event) { _lexorb_pointer(kind, event.clientX, event.clientY, event.pointerId); };
    };
    // Audio may start only inside a gesture: every press, key and touch release anywhere opens it
    // first, before the game's own handlers, without stopping the event.
    var unlock = function () { _lexorb_gestureStarted(); };
    window.addEventListener('pointerdown', unlock, true);
    window.addEventListener('keydown', unlock, true);
    window.addEventListener('touchend', unlock, true);
    canvas.addEventListener('pointerdown', pointer(0));
    canvas.addEventListener('pointermove', pointer(1));
    canvas.addEventListener('pointerup', pointer(2));
    canvas.addEventListener('pointercancel', pointer(3));
    window.addEventListener('keydown', function (event) {
      // Shortcuts (reload, copy, the browser's own) are the platform's, never a typed letter.
      if (event.ctrlKey || event.metaKey || event.altKey) return;
      var name = lexorbWeb.cString(event.key || '');
      var suppress = _lexorb_key(name);
      _free(name);
      if (suppress) event.preventDefault();
    });
    window.addEventListener('resize', function () { _lexorb_resized(); });
    document.addEventListener('visibilitychange', function () {
      if (document.visibilityState === 'hidden') _lexorb_hidden();
    });
    window.addEventListener('pagehide', function () { _lexorb_hidden(); });
  },

  // The word list's address, next to the game's script; the packer writes in the hashed file name.
  lexorb_wordListUrl__deps: ['$lexorbWeb', 'malloc'],
  lexorb_wordListUrl: function () {
    return lexorbWeb.cString(new URL('@WORDS_FILE@', import.meta.url).href);
  },

  // The word meanings' address, the same way: fetched only when the first card asks for it.
  lexorb_meaningsUrl__deps: ['$lexorbWeb', 'malloc'],
  lexorb_meaningsUrl: function () {
    return lexorbWeb.cString(new URL('@MEANINGS_FILE@', import.meta.url).href);
  },

});
