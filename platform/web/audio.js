// Web Audio for the game's AudioGraph: one AudioContext, its nodes in a table named by small
// numbers. Node 1 is the destination. Scheduling errors (a ramp with nothing before it, a second
// start) are caught: a sound that cannot play is only a silence.

mergeInto(LibraryManager.library, {
  $lexorbAudio: {
    context: null,
    suspending: false,   // a suspend asked for since the last resume
    nodes: [null],
    unused: [],   // released slots, reused so that a long session's table stays small
    param: function (id, name) {
      var node = lexorbAudio.nodes[id];
      if (!node) return null;
      return name === 0 ? node.frequency : name === 1 ? node.gain : node.Q;
    },
    add: function (node) {
      if (lexorbAudio.unused.length) {
        var id = lexorbAudio.unused.pop();
        lexorbAudio.nodes[id] = node;
        return id;
      }
      lexorbAudio.nodes.push(node);
      return lexorbAudio.nodes.length - 1;
    },
  },

  lexorb_audioOpen__deps: ['$lexorbAudio'],
  lexorb_audioOpen: function () {
    try {
      var Context = globalThis.AudioContext || globalThis.webkitAudioContext;
      if (!Context) return 0;
      lexorbAudio.context = new Context();
      lexorbAudio.nodes = [null, lexorbAudio.context.destination];
      lexorbAudio.unused = [];
      return 1;
    } catch (e) { return 0; }
  },
  lexorb_audioResume__deps: ['$lexorbAudio'],
  lexorb_audioResume: function () {
    try {
      var context = lexorbAudio.context;
      // The state follows a suspend only once it has taken effect: one asked for just before still
      // reads "running", and must be undone all the same.
      if (context && (context.state !== 'running' || lexorbAudio.suspending)) {
        lexorbAudio.suspending = false;
        context.resume().catch(function () {});
      }
    } catch (e) { /* stays suspended */ }
  },
  lexorb_audioSuspend__deps: ['$lexorbAudio'],
  lexorb_audioSuspend: function () {
    try {
      var context = lexorbAudio.context;
      if (context && context.state === 'running') {
        lexorbAudio.suspending = true;
        context.suspend().catch(function () {});
      }
    } catch (e) { /* keeps running */ }
  },
  lexorb_audioTime__deps: ['$lexorbAudio'],
  lexorb_audioTime: function () { return lexorbAudio.context ? lexorbAudio.context.currentTime : 0; },
  lexorb_audioSampleRate__deps: ['$lexorbAudio'],
  lexorb_audioSampleRate: function () { return lexorbAudio.context ? lexorbAudio.context.sampleRate : 44100; },

  lexorb_audioCreateGain__deps: ['$lexorbAudio'],
  lexorb_audioCreateGain: function () { return lexorbAudio.add(lexorbAudio.context.createGain()); },
  lexorb_audioCreateOscillator__deps: ['$lexorbAudio'],
  lexorb_audioCreateOscillator: function (wave) {
    var oscillator = lexorbAudio.context.createOscillator();
    oscillator.type = ['sine', 'triangle', 'square'][wave];
    return lexorbAudio.add(oscillator);
  },
  lexorb_audioCreateBandPass__deps: ['$lexorbAudio'],
  lexorb_audioCreateBandPass: function () {
    var filter = lexorbAudio.context.createBiquadFilter();
    filter.type = 'bandpass';
    return lexorbAudio.add(filter);
  },
  lexorb_audioCreateBufferSource__deps: ['$lexorbAudio'],
  lexorb_audioCreateBufferSource: function (samplesPointer, count) {
    var context = lexorbAudio.context;
    var buffer = context.createBuffer(1, count, context.sampleRate);
    buffer.copyToChannel(HEAPF32.subarray(samplesPointer >> 2, (samplesPointer >> 2) + count), 0);
    var source = context.createBufferSource();
    source.buffer = buffer;
    return lexorbAudio.add(source);
  },
  lexorb_audioConnect__deps: ['$lexorbAudio'],
  lexorb_audioConnect: function (from, to) {
    try { lexorbAudio.nodes[from].connect(lexorbAudio.nodes[to]); } catch (e) { /* a released node */ }
  },
  lexorb_audioSetValue__deps: ['$lexorbAudio'],
  lexorb_audioSetValue: function (id, name, value) {
    var param = lexorbAudio.param(id, name);
    if (param) param.value = value;
  },
  lexorb_audioSetValueAtTime__deps: ['$lexorbAudio'],
  lexorb_audioSetValueAtTime: function (id, name, value, time) {
    try { lexorbAudio.param(id, name).setValueAtTime(value, time); } catch (e) { /* ignored */ }
  },
  lexorb_audioExponentialRamp__deps: ['$lexorbAudio'],
  lexorb_audioExponentialRamp: function (id, name, value, time) {
    try { lexorbAudio.param(id, name).exponentialRampToValueAtTime(value, time); } catch (e) { /* ignored */ }
  },
  lexorb_audioStart__deps: ['$lexorbAudio'],
  lexorb_audioStart: function (id, time) {
    try { lexorbAudio.nodes[id].start(time); } catch (e) { /* started already */ }
  },
  lexorb_audioStop__deps: ['$lexorbAudio'],
  lexorb_audioStop: function (id, time) {
    try { lexorbAudio.nodes[id].stop(time); } catch (e) { /* not started */ }
  },
  lexorb_audioRelease__deps: ['$lexorbAudio'],
  lexorb_audioRelease: function (id) {
    // The node keeps playing what it was given; dropping our reference lets it be collected after.
    if (id > 1 && lexorbAudio.nodes[id]) {
      lexorbAudio.nodes[id] = null;
      lexorbAudio.unused.push(id);
    }
  },
});
