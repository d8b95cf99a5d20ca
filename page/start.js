// Runs the game once its module has loaded, on the wasm the page's head began compiling (boot.js).
// Where that did not start or did not succeed, the wasm is compiled here: as it streams in where the
// browser can, from its bytes where it cannot (a compile that failed while streaming, for instance on
// a server that names the file's type wrongly, is tried once more from the bytes).
//
// The shell shows the splash, and the game's start (instantiating the wasm, then its main) is one long
// task: it waits until a frame has been drawn, so that the splash is on screen first. A hidden page
// draws no frames and starts at once.
var splashShown = new Promise(function (resolve) {
  if (document.visibilityState === 'hidden') return resolve();
  requestAnimationFrame(function () { setTimeout(resolve, 0); });
  document.addEventListener('visibilitychange', resolve, { once: true });
});
lexorbGame({
  instantiateWasm: function (imports, receiveInstance) {
    var url = new URL('lexorb_page.wasm', import.meta.url);
    var fromBytes = function () {
      return fetch(url, { credentials: 'same-origin' }).then(function (response) {
        if (!response.ok) throw new Error('the game\'s code answered ' + response.status);
        return response.arrayBuffer();
      }).then(function (bytes) { return WebAssembly.compile(bytes); });
    };
    var streamed = function () {
      if (typeof WebAssembly.compileStreaming !== 'function') return fromBytes();
      return WebAssembly.compileStreaming(fetch(url, { credentials: 'same-origin' })).catch(fromBytes);
    };
    var early = globalThis.lexorbCompiledWasm;
    var compiled = early ? early.then(function (module) { return module || fromBytes(); }) : streamed();
    Promise.all([compiled, splashShown]).then(function (done) {
      var module = done[0];
      return WebAssembly.instantiate(module, imports).then(function (instance) { receiveInstance(instance, module); });
    }).catch(function (reason) {
      console.error('the game could not start: ' + reason);
    });
    return {};   // the exports follow through receiveInstance
  },
});
