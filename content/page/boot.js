// Starts compiling the game's wasm as soon as the page has been read, on the download its preload
// link began. The page's script arrives and is read meanwhile, then takes the compiled module from
// here (page/start.js), which saves it waiting for the whole compile after its own start. Deferred,
// and placed before the page's module script, it holds no paint back and still runs before that
// script (deferred and module scripts run in the order of the page).
(function () {
  var link = document.querySelector('link[rel="preload"][type="application/wasm"]');
  if (!link || typeof WebAssembly !== 'object' || typeof WebAssembly.compileStreaming !== 'function') return;
  // A compile that fails leaves the work to the script, which knows other ways; nothing is left
  // rejected for the page to report.
  globalThis.lexorbCompiledWasm = WebAssembly.compileStreaming(fetch(link.href, { credentials: 'same-origin' }))
    .catch(function () { return null; });
})();
