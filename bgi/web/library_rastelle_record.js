// The page's record control, outside the windows: a list of the open windows and a button that
// starts recording the chosen one to an animated GIF and, pressed again, stops and hands the
// recording over as a download (the window thread records: EventType::kRecordRequest). A window
// closed while recording hands its recording over as it goes.

mergeInto(LibraryManager.library, {
  $RastelleRecorder__deps: ['$RastellePage'],
  $RastelleRecorder: {
    bar: null,
    list: null,
    button: null,

    // The control, made with the first window, above the windows.
    control: function() {
      if (RastelleRecorder.bar) return;
      const bar = document.createElement('div');
      bar.id = 'rastelle-toolbar';
      const label = document.createElement('label');
      label.textContent = 'Record window ';
      const list = document.createElement('select');
      list.id = 'rastelle-record-window';
      label.appendChild(list);
      const button = document.createElement('button');
      button.type = 'button';
      button.id = 'rastelle-record';
      button.addEventListener('click', () => RastelleRecorder.toggle());
      list.addEventListener('change', () => RastelleRecorder.show());
      bar.append(label, button);
      const place = RastellePage.container();
      place.parentNode.insertBefore(bar, place);
      RastelleRecorder.bar = bar;
      RastelleRecorder.list = list;
      RastelleRecorder.button = button;
      RastelleRecorder.show();
    },

    chosen: function() {
      const list = RastelleRecorder.list;
      if (!list || list.value === '') return null;
      for (const id in RastellePage.windows) {
        const win = RastellePage.windows[id];
        if (String(win.number) === list.value) return win;
      }
      return null;
    },

    // The button says what pressing it does for the chosen window.
    show: function() {
      const win = RastelleRecorder.chosen();
      const button = RastelleRecorder.button;
      button.disabled = win === null;
      button.textContent = win && win.recording ? '\u25a0 Stop and save GIF' : '\u25cf Record';
      button.classList.toggle('rastelle-recording', !!(win && win.recording));
    },

    toggle: function() {
      const win = RastelleRecorder.chosen();
      if (!win) return;
      win.recording = !win.recording;
      RastellePage.push(win, RastellePage.Event.record, 0, 0, 0, 0, win.recording ? 1 : 0, 0, 0,
                        0);
      RastelleRecorder.show();
    },

    windowOpened: function(win) {
      RastelleRecorder.control();
      const option = document.createElement('option');
      option.value = String(win.number);
      option.textContent = win.number + (win.title ? ': ' + win.title : '');
      RastelleRecorder.list.appendChild(option);
      win.recordOption = option;
      RastelleRecorder.show();
    },

    windowClosed: function(win) {
      if (win.recordOption) win.recordOption.remove();
      if (RastelleRecorder.button) RastelleRecorder.show();
    },
  },
});
