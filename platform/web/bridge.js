// The page's host bridge: commands to the desktop program's services through globalThis.lexorbHost,
// which the program places into the page before any page script runs. Each command is answered or
// refused exactly once (at once outside the program); the host's callbacks come back by their id.

mergeInto(LibraryManager.library, {
  $lexorbBridgeText__deps: ['malloc'],
  $lexorbBridgeText: function (text) {
    var size = lengthBytesUTF8(text) + 1;
    var pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
  },

  lexorb_bridgeInvoke__deps: ['$lexorbBridgeText'],
  lexorb_bridgeInvoke: function (requestId, commandPointer, argsPointer) {
    var finish = function (ok, text) { _lexorb_bridgeAnswered(requestId, ok ? 1 : 0, lexorbBridgeText(text)); };
    var host = globalThis.lexorbHost;
    var args;
    try {
      args = JSON.parse(UTF8ToString(argsPointer));
    } catch (e) {
      args = undefined;
    }
    if (!host || args === undefined) {
      setTimeout(function () { finish(false, host ? 'the command arguments are not JSON' : 'the page runs outside the desktop program'); }, 0);
      return;
    }
    try {
      host.invoke(UTF8ToString(commandPointer), args).then(
        function (value) { finish(true, JSON.stringify(value === undefined ? null : value)); },
        function (error) { finish(false, String(error && error.message || error)); });
    } catch (e) {
      setTimeout(function () { finish(false, String(e && e.message || e)); }, 0);
    }
  },

  lexorb_bridgeRegister__deps: ['$lexorbBridgeText'],
  lexorb_bridgeRegister: function () {
    var host = globalThis.lexorbHost;
    if (!host) return 0;
    var id = 0;
    id = host.registerCallback(function (payload) {
      var text;
      try { text = JSON.stringify(payload === undefined ? null : payload); } catch (e) { return; }
      _lexorb_bridgeCallback(id, lexorbBridgeText(text));
    }, false);
    return id;
  },

  lexorb_bridgeUnregister: function (id) {
    var host = globalThis.lexorbHost;
    if (host) host.unregisterCallback(id);
  },
});
