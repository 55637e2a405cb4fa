// The page's side of Rastelle's web backend (bgi/src/platform/display/web): every window is a
// canvas in the page, inside a frame of ours. These calls run on the page's own thread; the
// window threads reach them through emscripten's proxying. The page never blocks: it reads a
// window's picture only when no present is being written into it, and otherwise tries again at
// the next animation frame.
//
// The record shared with a window thread (page_window.h) is read by byte offset, `Layout` below.
// (No destructuring and no method shorthand: emscripten's library processing keeps neither.)

mergeInto(LibraryManager.library, {
  $RastellePage__deps: ['$ENV'],
  $RastellePage: {
    Layout: {
      holder: 0, damage: 4, presented: 20, painted: 24, frameAsked: 28, width: 32, picture: 40,
      wakeWord: 44, eventHead: 48, eventTail: 52, events: 56,
    },
    kEventSlots: 256,
    kEventWords: 10,
    kPictureFree: 0,
    kPictureReading: 2,
    Event: {key: 1, keyRelease: 2, focusOut: 3, press: 4, release: 5, motion: 6, wheel: 7,
            close: 8, menuRequest: 11, record: 12},
    Modifier: {shift: 1, control: 4, alt: 8},
    windows: {},
    nextId: 1,
    view: null,

    // A view of the shared memory, made again after the memory has grown.
    words: function() {
      if (RastellePage.view === null || RastellePage.view.buffer !== wasmMemory.buffer)
        RastellePage.view = new Int32Array(wasmMemory.buffer);
      return RastellePage.view;
    },

    // Draws `width` x `height` pixels of ours (0xTTRRGGBB words at `pixels`) into a 2D context
    // at its origin, opaque.
    putPixels: function(context, pixels, width, height) {
      const image = context.createImageData(width, height);
      const words = new Uint32Array(wasmMemory.buffer, pixels, width * height);
      const out = new Uint32Array(image.data.buffer);
      for (let i = 0; i < words.length; ++i) {
        const p = words[i];
        out[i] = 0xff000000 | (p & 0xff00) | ((p >>> 16) & 0xff) | ((p & 0xff) << 16);
      }
      context.putImageData(image, 0, 0);
    },

    // Where windows go: the page's own place for them, made when the page has none.
    container: function() {
      let place = document.getElementById('rastelle-windows');
      if (!place) {
        place = document.createElement('div');
        place.id = 'rastelle-windows';
        document.body.insertBefore(place, document.body.firstChild);
      }
      return place;
    },

    // Caption bytes are UTF-8 when they are valid UTF-8, else Windows-1252.
    captionText: function(pointer, length) {
      const bytes = new Uint8Array(wasmMemory.buffer).slice(pointer, pointer + length);
      try {
        return new TextDecoder('utf-8', {fatal: true}).decode(bytes);
      } catch (e) {
        return new TextDecoder('windows-1252').decode(bytes);
      }
    },

    // Queues an event for the window thread and wakes it; a full ring drops the event.
    push: function(win, type, x, y, rootX, rootY, button, wheel, keysym, modifiers) {
      if (win.closed) return;
      const w = RastellePage.words();
      const base = win.shared >> 2;
      const L = RastellePage.Layout;
      const head = Atomics.load(w, base + (L.eventHead >> 2)) >>> 0;
      const tail = Atomics.load(w, base + (L.eventTail >> 2)) >>> 0;
      if (((head - tail) >>> 0) >= RastellePage.kEventSlots) return;
      const slot =
          base + (L.events >> 2) + (head % RastellePage.kEventSlots) * RastellePage.kEventWords;
      const values = [type, x, y, rootX, rootY, button, wheel, keysym, modifiers, 0];
      for (let i = 0; i < values.length; ++i) w[slot + i] = values[i] | 0;
      Atomics.store(w, base + (L.eventHead >> 2), (head + 1) | 0);
      const wake = w[base + (L.wakeWord >> 2)] >> 2;
      if (wake !== 0) {
        Atomics.store(w, wake, 1);
        Atomics.notify(w, wake);
      }
    },

    modifiers: function(e) {
      const M = RastellePage.Modifier;
      const altGraph = e.getModifierState && e.getModifierState('AltGraph');
      return (e.shiftKey ? M.shift : 0) | (e.ctrlKey && !altGraph ? M.control : 0) |
          (e.altKey && !altGraph ? M.alt : 0);
    },

    // The X keysym of a key, as the X11 backend would get it; 0 for keys that make nothing.
    keysym: function(e) {
      const keypad = e.location === 3;
      const named = {
        Backspace: 0xff08, Tab: e.shiftKey ? 0xfe20 : 0xff09, Enter: keypad ? 0xff8d : 0xff0d,
        Escape: 0xff1b, Delete: keypad ? 0xff9f : 0xffff, Home: keypad ? 0xff95 : 0xff50,
        ArrowLeft: keypad ? 0xff96 : 0xff51, ArrowUp: keypad ? 0xff97 : 0xff52,
        ArrowRight: keypad ? 0xff98 : 0xff53, ArrowDown: keypad ? 0xff99 : 0xff54,
        PageUp: keypad ? 0xff9a : 0xff55, PageDown: keypad ? 0xff9b : 0xff56,
        End: keypad ? 0xff9c : 0xff57, Clear: keypad ? 0xff9d : 0xff58,
        Insert: keypad ? 0xff9e : 0xff63, ContextMenu: 0xff67,
      };
      if (Object.prototype.hasOwnProperty.call(named, e.key)) return named[e.key];
      const f = /^F([0-9]{1,2})$/.exec(e.key);
      if (f && +f[1] >= 1 && +f[1] <= 35) return 0xffbe + (+f[1] - 1);
      const chars = Array.from(e.key);
      if (chars.length !== 1) return 0;  // modifiers, dead keys, composition: nothing
      const c = chars[0].codePointAt(0);
      if (keypad) {
        const pad = {'*': 0xffaa, '+': 0xffab, '-': 0xffad, '.': 0xffae, '/': 0xffaf, '=': 0xffbd};
        if (c >= 0x30 && c <= 0x39) return 0xffb0 + (c - 0x30);
        if (pad[chars[0]]) return pad[chars[0]];
      }
      if ((c >= 0x20 && c <= 0x7e) || (c >= 0xa0 && c <= 0xff)) return c;
      return 0x01000000 + c;
    },

    // Keys the browser keeps for itself (reload, full screen, its tools).
    browserKey: function(e) {
      if (e.metaKey || e.key === 'F5' || e.key === 'F11' || e.key === 'F12') return true;
      const k = e.key.toLowerCase();
      return e.ctrlKey && (k === 'r' || (e.shiftKey && (k === 'i' || k === 'j' || k === 'c')));
    },

    // The screen's device-pixel ratio rounded down, at least 1: a page pixel is that many
    // device pixels wide (RASTELLE_SCALE=auto).
    deviceScale: function() {
      return Math.max(1, Math.floor(window.devicePixelRatio || 1));
    },

    // The canvas (and an untitled window's border) sized so that each page pixel is a
    // scale x scale block of device pixels at the screen's present pixel ratio.
    size: function(win) {
      const ratio = window.devicePixelRatio || 1;
      win.ratio = ratio;
      win.canvas.style.width = (win.width * win.scale / ratio) + 'px';
      win.canvas.style.height = (win.height * win.scale / ratio) + 'px';
      if (win.border > 0) win.frame.style.borderWidth = (win.border * win.scale / ratio) + 'px';
    },

    // Pointer position in drawing-area pixels: the device pixel under the pointer divided by
    // the window's scale, rounded down (exact at every scale and pixel ratio).
    position: function(win, e) {
      const box = win.canvas.getBoundingClientRect();
      const device = (at) => Math.floor(at * win.ratio / win.scale + 1e-7);
      return [device(e.clientX - box.left), device(e.clientY - box.top)];
    },

    // Buttons as the X11 backend numbers them, by the bits of PointerEvent.buttons.
    kButtonBits: [[1, 1], [2, 3], [4, 2], [8, 8], [16, 9]],

    // Presses and releases from the change of the held buttons, then the motion.
    pointer: function(win, e) {
      const E = RastellePage.Event;
      const at = RastellePage.position(win, e), x = at[0], y = at[1];
      const held = e.buttons | 0;
      const mods = RastellePage.modifiers(e);
      if (x !== win.lastX || y !== win.lastY) {
        win.lastX = x;
        win.lastY = y;
        RastellePage.push(win, E.motion, x, y, e.screenX, e.screenY, 0, 0, 0, mods);
      }
      for (let i = 0; i < RastellePage.kButtonBits.length; ++i) {
        const bit = RastellePage.kButtonBits[i][0], button = RastellePage.kButtonBits[i][1];
        if ((held & bit) && !(win.held & bit))
          RastellePage.push(win, E.press, x, y, e.screenX, e.screenY, button, 0, 0, mods);
        else if (!(held & bit) && (win.held & bit))
          RastellePage.push(win, E.release, x, y, e.screenX, e.screenY, button, 0, 0, mods);
      }
      win.held = held;
    },

    wheel: function(win, e) {
      // Notches: 100 pixels, 3 lines or a page each; away from the user is positive.
      const per = e.deltaMode === 1 ? 3 : e.deltaMode === 2 ? 1 : 100;
      win.wheelRest -= e.deltaY;
      let notches = Math.trunc(win.wheelRest / per);
      if (notches === 0 && e.deltaMode !== 0 && e.deltaY !== 0) notches = e.deltaY < 0 ? 1 : -1;
      if (notches === 0) return;
      win.wheelRest -= notches * per;
      const at = RastellePage.position(win, e);
      RastellePage.push(win, RastellePage.Event.wheel, at[0], at[1], e.screenX, e.screenY, 0,
                        notches, 0, RastellePage.modifiers(e));
    },

    listen: function(win) {
      const canvas = win.canvas;
      canvas.addEventListener('keydown', (e) => {
        const keysym = RastellePage.keysym(e);
        if (keysym !== 0 && !e.isComposing)
          RastellePage.push(win, RastellePage.Event.key, win.lastX, win.lastY, 0, 0, 0, 0, keysym,
                            RastellePage.modifiers(e));
        if (!RastellePage.browserKey(e)) e.preventDefault();
      });
      // Releases, for the calls that ask which keys are held; a canvas that loses the keyboard
      // has every key let go.
      canvas.addEventListener('keyup', (e) => {
        const keysym = RastellePage.keysym(e);
        if (keysym !== 0)
          RastellePage.push(win, RastellePage.Event.keyRelease, win.lastX, win.lastY, 0, 0, 0, 0,
                            keysym, RastellePage.modifiers(e));
      });
      canvas.addEventListener('blur', () => {
        RastellePage.push(win, RastellePage.Event.focusOut, 0, 0, 0, 0, 0, 0, 0, 0);
      });
      const pointer = (e) => {
        if (e.type === 'pointerdown') {
          canvas.focus({preventScroll: true});
          canvas.setPointerCapture(e.pointerId);
        }
        RastellePage.pointer(win, e);
        e.preventDefault();
      };
      for (const type of ['pointerdown', 'pointerup', 'pointermove', 'pointercancel'])
        canvas.addEventListener(type, pointer);
      canvas.addEventListener('contextmenu', (e) => {
        e.preventDefault();  // the program's click
        e.stopPropagation();
      });
      // A right click on our frame (the title bar, an untitled window's border) asks for the
      // window menu where the pointer is; the page's own menu never opens over a window.
      win.frame.addEventListener('contextmenu', (e) => {
        e.preventDefault();
        if (e.target === win.closeButton) return;
        const at = RastellePage.position(win, e);
        RastellePage.push(win, RastellePage.Event.menuRequest, at[0], at[1], e.screenX, e.screenY,
                          3, 0, 0, RastellePage.modifiers(e));
        win.canvas.focus({preventScroll: true});
      });
      canvas.addEventListener('wheel', (e) => {
        RastellePage.wheel(win, e);
        e.preventDefault();
      }, {passive: false});
      if (win.closeButton) {
        win.closeButton.addEventListener('click', () => {
          RastellePage.push(win, RastellePage.Event.close, 0, 0, 0, 0, 0, 0, 0, 0);
        });
      }
    },

    // One animation frame of a window: copies the damage of its picture, when no present is
    // being written into it, and paints it.
    paint: function(win) {
      win.frameScheduled = false;
      if (win.closed) return;
      const L = RastellePage.Layout;
      const w = RastellePage.words();
      const base = win.shared >> 2;
      // Asked again from here on: a present made while this frame runs asks for the next.
      Atomics.store(w, base + (L.frameAsked >> 2), 0);
      if (Atomics.compareExchange(w, base + (L.holder >> 2), RastellePage.kPictureFree,
                                  RastellePage.kPictureReading) !== RastellePage.kPictureFree) {
        // A present is being written: the next frame shows it (unless the program has ended
        // meanwhile, its thread stopped in the middle: the picture stays as it was).
        if (document.documentElement.dataset.rastelleExit === undefined)
          RastellePage.askFrame(win);
        return;
      }
      const d = base + (L.damage >> 2);
      const left = w[d], top = w[d + 1], right = w[d + 2], bottom = w[d + 3];
      w[d] = w[d + 1] = w[d + 2] = w[d + 3] = 0;
      const presented = Atomics.load(w, base + (L.presented >> 2));
      if (right > left && bottom > top) {
        const picture = w[base + (L.picture >> 2)] >>> 0;
        const bytes = new Uint8Array(wasmMemory.buffer);
        const rowBytes = win.width * 4;
        for (let y = top; y < bottom; ++y) {
          const from = picture + y * rowBytes + left * 4;
          win.image.data.set(bytes.subarray(from, from + (right - left) * 4),
                             y * rowBytes + left * 4);
        }
      }
      Atomics.store(w, base + (L.holder >> 2), RastellePage.kPictureFree);
      Atomics.notify(w, base + (L.holder >> 2));
      if (right > left && bottom > top)
        win.context.putImageData(win.image, 0, 0, left, top, right - left, bottom - top);
      Atomics.store(w, base + (L.painted >> 2), presented);
      Atomics.notify(w, base + (L.painted >> 2));
      // The frames painted in the page, for the benchmarks (a property, not an attribute).
      if (right > left && bottom > top) {
        const root = document.documentElement;
        root.rastellePaints = (root.rastellePaints || 0) + 1;
      }
      if (!RastellePage.firstFrame) {
        RastellePage.firstFrame = performance.now();
        document.documentElement.dataset.rastelleFirstFrame = String(RastellePage.firstFrame);
      }
    },

    openWindow: function(shared, width, height, scale, border, caption, captionLength) {
      const title = RastellePage.captionText(caption, captionLength);
      const frame = document.createElement('div');
      frame.className = title ? 'rastelle-frame' : 'rastelle-frame rastelle-untitled';
      let closeButton = null;
      if (title) {
        const bar = document.createElement('div');
        bar.className = 'rastelle-title';
        const name = document.createElement('span');
        name.className = 'rastelle-caption';
        name.textContent = title;
        closeButton = document.createElement('button');
        closeButton.type = 'button';
        closeButton.className = 'rastelle-close';
        closeButton.title = 'Close';
        closeButton.setAttribute('aria-label', 'Close');
        closeButton.textContent = '\u00d7';
        bar.append(name, closeButton);
        frame.appendChild(bar);
      }
      const area = document.createElement('div');
      area.className = 'rastelle-area';
      const canvas = document.createElement('canvas');
      canvas.width = width;
      canvas.height = height;
      canvas.tabIndex = 0;
      canvas.setAttribute('aria-label', title || 'graphics window');
      area.appendChild(canvas);
      frame.appendChild(area);
      const context = canvas.getContext('2d', {alpha: false});
      if (!context) return -1;
      const win = {
        id: RastellePage.nextId++, shared: shared, width: width, height: height, frame: frame,
        canvas: canvas, area: area, context: context,
        image: context.createImageData(width || 1, height || 1), closeButton: closeButton,
        closed: false, frameScheduled: false, held: 0, lastX: 0, lastY: 0, wheelRest: 0,
        menu: null, scale: Math.max(1, scale), border: title ? 0 : Math.max(0, border),
        ratio: 1, title: title, number: -1,
      };
      RastellePage.size(win);
      if (!RastellePage.resizeWatched) {
        // Zooming, or a move to another screen, changes the pixel ratio: the blocks stay whole.
        RastellePage.resizeWatched = true;
        window.addEventListener('resize', () => {
          for (const id in RastellePage.windows) {
            const each = RastellePage.windows[id];
            if (each.ratio !== (window.devicePixelRatio || 1)) RastellePage.size(each);
          }
        });
      }
      RastellePage.windows[win.id] = win;
      RastellePage.listen(win);
      RastellePage.container().appendChild(frame);
      if (!document.activeElement || document.activeElement === document.body)
        canvas.focus({preventScroll: true});
      return win.id;
    },

    askFrame: function(win) {
      if (win.frameScheduled || win.closed) return;
      win.frameScheduled = true;
      requestAnimationFrame(() => RastellePage.paint(win));
    },
  },

  rastelle_page_open_window__proxy: 'sync',
  rastelle_page_open_window__deps: ['$RastellePage'],
  rastelle_page_open_window: function(shared, width, height, scale, border, caption,
                                      captionLength) {
    try {
      return RastellePage.openWindow(shared, width, height, scale, border, caption,
                                     captionLength);
    } catch (e) {
      console.error('rastelle: the page cannot show a window: ' + e);  // a canvas too large
      return -1;
    }
  },

  rastelle_page_number_window__proxy: 'async',
  rastelle_page_number_window__deps: ['$RastellePage', '$RastelleRecorder'],
  rastelle_page_number_window: function(id, number) {
    const win = RastellePage.windows[id];
    if (!win) return;
    win.number = number;
    win.canvas.dataset.rastelleWindow = String(number);
    RastelleRecorder.windowOpened(win);
  },

  rastelle_page_ask_frame__proxy: 'async',
  rastelle_page_ask_frame__deps: ['$RastellePage'],
  rastelle_page_ask_frame: function(id) {
    const win = RastellePage.windows[id];
    if (win) RastellePage.askFrame(win);
  },

  rastelle_page_close_window__proxy: 'sync',
  rastelle_page_close_window__deps: ['$RastellePage', '$RastelleRecorder'],
  rastelle_page_close_window: function(id) {
    const win = RastellePage.windows[id];
    if (!win) return;
    win.closed = true;
    delete RastellePage.windows[id];
    win.frame.remove();
    RastelleRecorder.windowClosed(win);
  },

  rastelle_page_set_busy_cursor__proxy: 'async',
  rastelle_page_set_busy_cursor__deps: ['$RastellePage'],
  rastelle_page_set_busy_cursor: function(id, busy) {
    const win = RastellePage.windows[id];
    if (win) win.canvas.style.cursor = busy ? 'wait' : '';
  },

  rastelle_page_show_menu__proxy: 'sync',
  rastelle_page_show_menu__deps: ['$RastellePage'],
  rastelle_page_show_menu: function(id, pixels, width, height, x, y) {
    const win = RastellePage.windows[id];
    if (!win) return;
    if (win.menu) {
      win.menu.canvas.remove();
      document.removeEventListener('pointerdown', win.menu.outside, true);
      win.menu = null;
    }
    if (!pixels || width <= 0 || height <= 0) return;
    const canvas = document.createElement('canvas');
    canvas.className = 'rastelle-menu';
    canvas.width = width;
    canvas.height = height;
    const scale = win.canvas.getBoundingClientRect().width / Math.max(1, win.width);
    canvas.style.left = (x * scale) + 'px';
    canvas.style.top = (y * scale) + 'px';
    canvas.style.width = (width * scale) + 'px';
    canvas.style.height = (height * scale) + 'px';
    RastellePage.putPixels(canvas.getContext('2d'), pixels, width, height);
    // The menu takes the pointer: its clicks, and clicks anywhere else in the page, come as the
    // window's own, in drawing-area coordinates.
    const forward = (e) => {
      RastellePage.pointer(win, e);
      e.preventDefault();
      e.stopPropagation();
    };
    for (const type of ['pointerdown', 'pointerup', 'pointermove'])
      canvas.addEventListener(type, forward);
    const outside = (e) => {
      if (e.target !== canvas && e.target !== win.canvas) forward(e);
    };
    document.addEventListener('pointerdown', outside, true);
    win.area.appendChild(canvas);
    win.menu = {canvas: canvas, outside: outside};
    win.canvas.focus({preventScroll: true});
  },

  rastelle_page_screen_size__proxy: 'sync',
  rastelle_page_screen_size__deps: ['$RastellePage'],
  rastelle_page_screen_size: function(width, height) {
    const w = RastellePage.words();
    const ratio = window.devicePixelRatio || 1;
    w[width >> 2] = Math.floor(screen.width * ratio) | 0;
    w[height >> 2] = Math.floor(screen.height * ratio) | 0;
  },

  rastelle_page_device_scale__proxy: 'sync',
  rastelle_page_device_scale__deps: ['$RastellePage'],
  rastelle_page_device_scale: function() {
    return RastellePage.deviceScale();
  },
});
