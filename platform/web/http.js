// The page's HTTP client over fetch (GETs uncached; POSTs may keep alive and go without CORS), where
// the page runs, and the offline worker's registration. Every failure becomes the answer "no answer"
// (-1), never an exception into the game.

mergeInto(LibraryManager.library, {
  lexorb_httpSend__deps: ['malloc'],
  lexorb_httpSend: function (requestId, methodPointer, urlPointer, bodyPointer, typePointer, keepAlive, noCors) {
    var text = function (pointer) { return pointer ? UTF8ToString(pointer) : ''; };
    // A server that takes a request and never answers must not hold up whoever waits for it (one
    // sync exchange runs at a time): past the time limit the request counts as failed, and an answer
    // that still comes is dropped. Each request is answered exactly once.
    var answered = false;
    var controller = typeof AbortController === 'function' ? new AbortController() : null;
    var limit = setTimeout(function () {
      if (controller) controller.abort();
      finish(-1, '');
    }, 20000);
    var finish = function (status, body) {
      if (answered) return;
      answered = true;
      clearTimeout(limit);
      var bytes = new TextEncoder().encode(body || '');
      var pointer = _malloc(bytes.length + 1);
      HEAPU8.set(bytes, pointer);
      _lexorb_httpArrived(requestId, status, pointer, bytes.length);
    };
    var method = text(methodPointer);
    var init = { method: method, cache: 'no-store' };
    if (controller) init.signal = controller.signal;
    if (method === 'POST') {
      init.body = text(bodyPointer);
      init.headers = { 'Content-Type': text(typePointer) || 'application/json' };
      init.keepalive = !!keepAlive;
      init.mode = noCors ? 'no-cors' : 'cors';
    }
    try {
      fetch(new URL(text(urlPointer), document.baseURI), init)
        .then(function (response) {
          // An opaque answer (no-CORS) has status 0 and a body that cannot be read.
          if (response.type === 'opaque') return [0, ''];
          return response.text().then(function (body) { return [response.status, body]; });
        })
        .then(function (answer) { finish(answer[0], answer[1]); }, function () { finish(-1, ''); });
    } catch (e) {
      setTimeout(function () { finish(-1, ''); }, 0);
    }
  },

  // {protocol, hostname, port, hostBridge, nativeShell, automated} as JSON text; the caller frees it.
  lexorb_pageLocation__deps: ['malloc'],
  lexorb_pageLocation: function () {
    var shell = globalThis.lexorbShell;
    var native = false;
    try { native = !!(shell && typeof shell.isNative === 'function' && shell.isNative()); } catch (e) { native = false; }
    var value = JSON.stringify({
      protocol: location.protocol,
      hostname: location.hostname,
      port: location.port,
      hostBridge: !!globalThis.lexorbHost,
      nativeShell: native,
      automated: navigator.webdriver === true,
    });
    var size = lengthBytesUTF8(value) + 1;
    var pointer = _malloc(size);
    stringToUTF8(value, pointer, size);
    return pointer;
  },

  // Registers ./sw.js for the page's folder once the page has loaded. A browser without service
  // workers, or one that refuses the registration, leaves the game as it is.
  lexorb_registerOfflineWorker: function () {
    if (!('serviceWorker' in navigator)) return;
    var register = function () {
      try {
        navigator.serviceWorker.register('./sw.js').catch(function () { });
      } catch (e) { }
    };
    if (document.readyState === 'complete') register();
    else window.addEventListener('load', register, { once: true });
  },
});
