// The page's own js-library: the debug hooks, globalThis.lexorb, for automation. `run`, `view` and
// `save` are live objects: every read of a field asks the game at that moment, a write of a field
// changes the game (`lexorb.save.coins = 5`, `lexorb.view.path = [0, 1, 2]`), and each stays the
// same object (`lexorb.save === lexorb.save`). Nested records are live too; lists read as copies.

mergeInto(LibraryManager.library, {
  $lexorbDebug: {
    ready: null,
    resolve: null,
    readyPromise: function () {
      if (!lexorbDebug.ready)
        lexorbDebug.ready = new Promise(function (resolve) { lexorbDebug.resolve = resolve; });
      return lexorbDebug.ready;
    },
    // A fresh C string the caller frees.
    cString: function (value) {
      var size = lengthBytesUTF8(value) + 1;
      var pointer = _malloc(size);
      stringToUTF8(value, pointer, size);
      return pointer;
    },
    // Reads a JSON answer of the game and frees it.
    json: function (pointer) {
      if (!pointer) return null;
      var text = UTF8ToString(pointer);
      _free(pointer);
      return JSON.parse(text);
    },
    withText: function (value, call) {
      var pointer = lexorbDebug.cString(value === undefined || value === null ? '' : String(value));
      try { return call(pointer); } finally { _free(pointer); }
    },
    isRecord: function (value) { return value !== null && typeof value === 'object' && !Array.isArray(value); },
    // A live view of the record that `read()` returns, at `path` inside it. `write(path, value)`
    // changes one field and says whether it took; null for read-only objects. Views are made once
    // per path, so the same field always gives the same object.
    live: function (read, write) {
      var views = new Map();
      var at = function (path) {
        var value = read();
        for (var i = 0; i < path.length && lexorbDebug.isRecord(value); i++) value = value[path[i]];
        return path.length === 0 || i === path.length ? value : undefined;
      };
      var view = function (path) {
        var key = JSON.stringify(path);
        if (views.has(key)) return views.get(key);
        var proxy = new Proxy({}, {
          get: function (target, name) {
            if (typeof name !== 'string') return undefined;
            var record = at(path);
            if (!lexorbDebug.isRecord(record) || !Object.prototype.hasOwnProperty.call(record, name)) return undefined;
            return lexorbDebug.isRecord(record[name]) ? view(path.concat([name])) : record[name];
          },
          set: function (target, name, value) {
            return typeof name === 'string' && !!write && write(path.concat([name]), value);
          },
          has: function (target, name) {
            var record = at(path);
            return lexorbDebug.isRecord(record) && Object.prototype.hasOwnProperty.call(record, name);
          },
          ownKeys: function () {
            var record = at(path);
            return lexorbDebug.isRecord(record) ? Object.keys(record) : [];
          },
          getOwnPropertyDescriptor: function (target, name) {
            var record = at(path);
            if (!lexorbDebug.isRecord(record) || !Object.prototype.hasOwnProperty.call(record, name)) return undefined;
            return { value: proxy[name], writable: !!write, enumerable: true, configurable: true };
          },
          deleteProperty: function () { return false; },
          defineProperty: function () { return false; },
        });
        views.set(key, proxy);
        return proxy;
      };
      return view([]);
    },
  },

  lexorb_resolveDictReady__deps: ['$lexorbDebug'],
  lexorb_resolveDictReady: function () {
    lexorbDebug.readyPromise();
    lexorbDebug.resolve();
  },

  lexorb_publishDebugHooks__deps: ['$lexorbDebug', 'malloc', 'free'],
  lexorb_publishDebugHooks: function () {
    var json = lexorbDebug.json;
    var withText = lexorbDebug.withText;
    var readRun = function () { return json(_lexorb_debugRun()); };
    var readSave = function () { return json(_lexorb_debugSave()); };
    var readView = function () { return json(_lexorb_debugView()); };

    var run = lexorbDebug.live(readRun, null);
    var view = lexorbDebug.live(readView, function (path, value) {
      if (path.length !== 1) return false;
      return withText(path[0], function (field) {
        return withText(JSON.stringify(value === undefined ? null : value), function (text) {
          return !!_lexorb_debugSetView(field, text);
        });
      });
    });
    var save = lexorbDebug.live(readSave, function (path, value) {
      // The whole record goes back with the one field changed; the game judges it as it judges a
      // stored record, field by field.
      var record = readSave();
      var holder = record;
      for (var i = 0; i < path.length - 1; i++) {
        if (!lexorbDebug.isRecord(holder[path[i]])) return false;
        holder = holder[path[i]];
      }
      holder[path[path.length - 1]] = value;
      return withText(JSON.stringify(record), function (text) { return !!_lexorb_debugSetSave(text); });
    });

    var hooks = {};
    Object.defineProperties(hooks, {
      run: { enumerable: true, get: function () { return _lexorb_debugHasRun() ? run : null; } },
      ended: { enumerable: true, get: function () { return !!_lexorb_debugEnded(); } },
      view: { enumerable: true, value: view },
      ui: { enumerable: true, get: function () { return json(_lexorb_debugUi()); } },
      save: { enumerable: true, value: save },
    });
    hooks.start = function (level, key, resuming) {
      return withText(key, function (pointer) { return !!_lexorb_debugStart(level | 0, pointer, resuming ? 1 : 0); });
    };
    hooks.submit = function () { _lexorb_debugSubmit(); };
    hooks.after = function () { _lexorb_debugAfter(); };
    hooks.storeRun = function () { _lexorb_debugStoreRun(); };
    // The live run is played itself; any other picture of a run is played on a copy.
    hooks.botSolve = function (given) {
      if (given === run) return _lexorb_debugHasRun() ? _lexorb_debugBotSolveLive() : 0;
      if (!lexorbDebug.isRecord(given)) return 0;
      return withText(JSON.stringify(given), function (text) { return _lexorb_debugBotSolveCopy(text); });
    };
    hooks.LEVELS = json(_lexorb_debugLevels());
    hooks.dailyPuzzle = function (key) { return withText(key, function (pointer) { return json(_lexorb_debugDailyPuzzle(pointer)); }); };
    hooks.dayKey = function () { return json(_lexorb_debugDayKey()); };
    hooks.dictReady = lexorbDebug.readyPromise();
    hooks.hasDictionary = function () { return !!_lexorb_debugHasDictionary(); };
    hooks.pathFor = function (word) { return withText(word, function (pointer) { return json(_lexorb_debugPathFor(pointer)); }); };
    globalThis.lexorb = hooks;
    // Beside the hooks, for checking the synthesiser: plays one effect by name ("letter", 9).
    globalThis.lexorbSound = {
      play: function (name, index) { return withText(name, function (pointer) { return !!_lexorb_debugPlaySound(pointer, index | 0); }); },
    };
  },

  // globalThis.lexorbMeta: the meta layer itself for the debug console. Its accessor's `store` is a
  // live, read-only view of the record; the other fields are read afresh on every access.
  lexorb_publishMetaDebugHooks__deps: ['$lexorbDebug', 'malloc', 'free'],
  lexorb_publishMetaDebugHooks: function () {
    var field = function (name) {
      return lexorbDebug.withText(name, function (pointer) { return lexorbDebug.json(_lexorb_metaDebugField(pointer)); });
    };
    var store = lexorbDebug.live(function () { return field('store'); }, null);
    var accessor = {};
    Object.defineProperty(accessor, 'store', { enumerable: true, value: store });
    ['season', 'track', 'catalogue', 'seasons', 'platform', 'updateStatus', 'sync'].forEach(function (name) {
      Object.defineProperty(accessor, name, { enumerable: true, get: function () { return field(name); } });
    });
    accessor.setNow = function (dayKey) {
      return lexorbDebug.withText(dayKey, function (pointer) { return !!_lexorb_metaSetNow(pointer); });
    };
    accessor.dayKeyOf = function (ms) { return lexorbDebug.json(_lexorb_metaDayKeyOf(Number(ms))); };
    globalThis.lexorbMeta = {
      debug: function () { return accessor; },
      points: function (amount) { _lexorb_metaPoints(amount | 0); },
    };
  },
});
