// globalThis.lexorbMeta.effect: the season effect for automation and benchmarks (debug mode only).

mergeInto(LibraryManager.library, {
  lexorb_publishEffectDebugHooks__deps: ['$lexorbDebug', 'malloc', 'free'],
  lexorb_publishEffectDebugHooks: function () {
    var effect = {
      state: function () { return lexorbDebug.json(_lexorb_effectState()); },
      set: function (kind, gold) {
        lexorbDebug.withText(kind, function (pointer) { _lexorb_effectSet(pointer, gold ? 1 : 0); });
        return effect.state();
      },
      // The effect's frame work alone, in ms per frame: each batch runs `perBatch` frames 1/60 s apart
      // and is timed as a whole, since the page's clock may be coarse.
      timeFrames: function (batches, perBatch) {
        var times = [];
        var at = performance.now();
        for (var b = 0; b < batches; b++) {
          var started = performance.now();
          for (var i = 0; i < perBatch; i++) { at += 1000 / 60; _lexorb_effectFrame(at); }
          times.push((performance.now() - started) / perBatch);
        }
        // Back on the page's clock, so that the running loop goes on from here without a jump.
        _lexorb_effectFrame(performance.now());
        return times;
      },
      // The loop's draw interval in ms (0 draws on every display frame), for comparing its costs.
      drawEvery: function (ms) { _lexorb_effectDrawEvery(ms); return effect.state().drawEvery; },
    };
    if (globalThis.lexorbMeta) globalThis.lexorbMeta.effect = effect;
  },
});
