// The browser's sound output (platform/desktop/web/page_sound.h): one AudioContext for the page,
// playing each open ring of the shared memory through a script processor and an analyser (which
// tools may read: document.documentElement.rastelleAudio). A page may only start sound after a
// click or a key in it: until then the rings are told that nothing plays (the writer lets the
// frames pass in silence), the page says so once, and the first click or key starts it.

mergeInto(LibraryManager.library, {
  $RastelleSound__deps: ['$RastellePage'],
  $RastelleSound: {
    RingLayout: {written: 0, played: 4, running: 8, capacity: 12, samples: 16},
    kRate: 48000,
    kChannels: 2,
    kBlock: 2048,
    context: null,
    analyser: null,
    rings: [],
    said: false,

    // Tells every ring whether the page's audio runs.
    tell: function() {
      const running = RastelleSound.context && RastelleSound.context.state === 'running' ? 1 : 0;
      const w = RastellePage.words();
      for (const ring of RastelleSound.rings)
        Atomics.store(w, (ring.pointer + RastelleSound.RingLayout.running) >> 2, running);
    },

    start: function() {
      if (RastelleSound.context) return RastelleSound.context;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      let context;
      try {
        context = new Context({sampleRate: RastelleSound.kRate, latencyHint: 'interactive'});
      } catch (e) {
        return null;
      }
      const analyser = context.createAnalyser();
      analyser.fftSize = 8192;
      analyser.connect(context.destination);
      RastelleSound.context = context;
      RastelleSound.analyser = analyser;
      document.documentElement.rastelleAudio = {context: context, analyser: analyser};
      context.addEventListener('statechange', RastelleSound.tell);
      // The first click or key in the page lets the sound start.
      const resume = () => {
        if (context.state !== 'running') context.resume().then(RastelleSound.tell, () => {});
      };
      for (const type of ['pointerdown', 'keydown', 'touchend'])
        document.addEventListener(type, resume, true);
      return context;
    },

    // Fills one block of the output from the ring; silence where the ring has nothing yet.
    play: function(ring, event) {
      const L = RastelleSound.RingLayout;
      const w = RastellePage.words();
      const base = ring.pointer >> 2;
      const written = Atomics.load(w, base + (L.written >> 2)) >>> 0;
      const played = Atomics.load(w, base + (L.played >> 2)) >>> 0;
      const capacity = w[base + (L.capacity >> 2)];
      const samples = new Int16Array(wasmMemory.buffer, w[base + (L.samples >> 2)] >>> 0,
                                     capacity * RastelleSound.kChannels);
      const left = event.outputBuffer.getChannelData(0);
      const right = event.outputBuffer.getChannelData(1);
      const n = Math.min((written - played) >>> 0, left.length);
      for (let i = 0; i < n; ++i) {
        const slot = ((played + i) >>> 0) % capacity;
        left[i] = samples[slot * 2] / 32768;
        right[i] = samples[slot * 2 + 1] / 32768;
      }
      left.fill(0, n);
      right.fill(0, n);
      Atomics.store(w, base + (L.played >> 2), (played + n) | 0);
      Atomics.notify(w, base + (L.played >> 2));
    },
  },

  rastelle_page_open_sound__proxy: 'sync',
  rastelle_page_open_sound__deps: ['$RastelleSound'],
  rastelle_page_open_sound: function(pointer) {
    const context = RastelleSound.start();
    if (!context) return 0;
    const node = context.createScriptProcessor(RastelleSound.kBlock, 0, RastelleSound.kChannels);
    const ring = {pointer: pointer, node: node};
    node.onaudioprocess = (event) => RastelleSound.play(ring, event);
    node.connect(RastelleSound.analyser);
    RastelleSound.rings.push(ring);
    RastelleSound.tell();
    if (context.state !== 'running' && !RastelleSound.said) {
      RastelleSound.said = true;
      err('rastelle: sound: the browser plays sound only once the page has been clicked or ' +
          'a key pressed in it; it starts then');
    }
    return 1;
  },

  rastelle_page_close_sound__proxy: 'sync',
  rastelle_page_close_sound__deps: ['$RastelleSound'],
  rastelle_page_close_sound: function(pointer) {
    const at = RastelleSound.rings.findIndex((ring) => ring.pointer === pointer);
    if (at < 0) return;
    const ring = RastelleSound.rings[at];
    RastelleSound.rings.splice(at, 1);
    ring.node.onaudioprocess = null;
    ring.node.disconnect();
  },
});
