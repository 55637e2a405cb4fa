// The dialogs of the browser's desktop services (platform/desktop/web/page_dialogs.h): modal
// dialogs of ours in the windows' look — the message box, the save dialog (a file name) and the
// open dialog (the browser's file picker, opened from our button when the page may not open it
// by itself). The thread that asked waits for the answer record (page_answer.h), which is
// written here, by byte offset (`AnswerLayout`), when the user has answered.

mergeInto(LibraryManager.library, {
  $RastelleDialogs__deps: ['$RastellePage', '$FS', 'malloc'],
  $RastelleDialogs: {
    AnswerLayout: {done: 0, value: 4, text: 8, textLength: 12},
    Kind: {message: 1, save: 2, open: 3},
    // MessageIcon's numbers (message_box.h): none, error, warning, information, question.
    icons: ['', '\u26d4', '\u26a0', '\u2139', '?'],
    // The largest picture file the library reads (kMaxPictureFileBytes, picture_file.h): a
    // larger one chosen in the picker is refused before it is read into memory.
    kMaxOpenBytes: 1 << 30,
    open: {},
    nextId: 1,

    // Writes the answer and wakes the thread waiting for it.
    answer: function(dialog, value, text) {
      if (dialog.answered) return;
      dialog.answered = true;
      delete RastelleDialogs.open[dialog.id];
      dialog.element.close();
      dialog.element.remove();
      const L = RastelleDialogs.AnswerLayout;
      const w = RastellePage.words();
      const base = dialog.answer >> 2;
      w[base + (L.value >> 2)] = value;
      if (typeof text === 'string') {
        const bytes = new TextEncoder().encode(text);
        const pointer = _malloc(bytes.length + 1);
        if (pointer) {
          const memory = new Uint8Array(wasmMemory.buffer);
          memory.set(bytes, pointer);
          memory[pointer + bytes.length] = 0;
          w[base + (L.text >> 2)] = pointer;
          w[base + (L.textLength >> 2)] = bytes.length;
        } else {
          w[base + (L.value >> 2)] = -1;  // no memory for the text: as cancelled
        }
      }
      Atomics.store(w, base + (L.done >> 2), 1);
      Atomics.notify(w, base + (L.done >> 2));
      // The keyboard goes back to the window that had it.
      if (dialog.focus && document.contains(dialog.focus)) dialog.focus.focus({preventScroll: true});
    },

    // A dialog box in the windows' look: a title bar with a close button, a body, a row of
    // buttons. `cancel` answers the close button (and Escape) when it is a number.
    box: function(title, cancel) {
      const element = document.createElement('dialog');
      element.className = 'rastelle-dialog';
      const bar = document.createElement('div');
      bar.className = 'rastelle-title';
      const name = document.createElement('span');
      name.className = 'rastelle-caption';
      name.textContent = title;
      const close = document.createElement('button');
      close.type = 'button';
      close.className = 'rastelle-close';
      close.title = 'Close';
      close.setAttribute('aria-label', 'Close');
      close.textContent = '\u00d7';
      close.tabIndex = -1;
      bar.append(name, close);
      const body = document.createElement('div');
      body.className = 'rastelle-dialog-body';
      const buttons = document.createElement('div');
      buttons.className = 'rastelle-dialog-buttons';
      element.append(bar, body, buttons);
      const dialog = {id: RastelleDialogs.nextId++, element: element, body: body,
                      buttons: buttons, close: close, answered: false, answer: 0,
                      focus: document.activeElement};
      // Escape closes a <dialog> by itself: here it is the cancel button's, or nothing.
      element.addEventListener('cancel', (e) => {
        e.preventDefault();
        if (typeof dialog.onCancel === 'function') dialog.onCancel();
      });
      close.addEventListener('click', () => {
        if (typeof dialog.onCancel === 'function') dialog.onCancel();
      });
      // Keys typed here are the dialog's, never the window's behind it.
      element.addEventListener('keydown', (e) => {
        e.stopPropagation();
        if (e.key === 'Escape') {
          e.preventDefault();
          if (typeof dialog.onCancel === 'function') dialog.onCancel();
        }
      });
      // A dialog the browser closed by itself (a repeated Escape) is cancelled, or shown again
      // when it has nothing to cancel with.
      element.addEventListener('close', () => {
        if (dialog.answered) return;
        if (typeof dialog.onCancel === 'function') dialog.onCancel();
        if (!dialog.answered && document.contains(element)) element.showModal();
      });
      element.addEventListener('contextmenu', (e) => e.preventDefault());
      return dialog;
    },

    button: function(dialog, label, action) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = label;
      button.addEventListener('click', action);
      dialog.buttons.appendChild(button);
      return button;
    },

    show: function(dialog) {
      RastelleDialogs.open[dialog.id] = dialog;
      document.body.appendChild(dialog.element);
      dialog.element.showModal();
    },

    messageBox: function(dialog, texts, defaultButton, cancelButton, icon) {
      const line = document.createElement('div');
      line.className = 'rastelle-dialog-message';
      if (RastelleDialogs.icons[icon]) {
        const mark = document.createElement('span');
        mark.className = 'rastelle-dialog-icon';
        mark.textContent = RastelleDialogs.icons[icon];
        line.appendChild(mark);
      }
      const text = document.createElement('span');
      text.className = 'rastelle-dialog-text';
      text.textContent = texts[1];
      line.appendChild(text);
      dialog.body.appendChild(line);
      const labels = texts.slice(2);
      const buttons = labels.map((label, i) => RastelleDialogs.button(
          dialog, label, () => RastelleDialogs.answer(dialog, i)));
      dialog.onCancel = () => {
        if (cancelButton >= 0) RastelleDialogs.answer(dialog, cancelButton);
      };
      dialog.element.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          const at = buttons.indexOf(document.activeElement);
          RastelleDialogs.answer(dialog, at >= 0 ? at : defaultButton);
        } else if (e.key.length === 1 && !e.ctrlKey && !e.altKey && !e.metaKey) {
          const at = labels.findIndex((l) => l.charAt(0).toLowerCase() === e.key.toLowerCase());
          if (at >= 0) RastelleDialogs.answer(dialog, at);
        }
      });
      RastelleDialogs.show(dialog);
      (buttons[defaultButton] || buttons[0]).focus();
    },

    // A file name for the folder the program's side gave; it becomes that folder's file.
    saveDialog: function(dialog, texts) {
      const folder = texts[2];
      const label = document.createElement('label');
      label.textContent = 'File name: ';
      const input = document.createElement('input');
      input.type = 'text';
      input.className = 'rastelle-dialog-name';
      input.maxLength = 255;
      input.spellcheck = false;
      label.appendChild(input);
      const kind = document.createElement('div');
      kind.className = 'rastelle-dialog-note';
      kind.textContent = 'Save as type: ' + texts[1];
      const problem = document.createElement('div');
      problem.className = 'rastelle-dialog-problem';
      dialog.body.append(label, kind, problem);
      const save = () => {
        const name = input.value;
        if (name === '') return;
        // A name, not a path: the file is downloaded under it.
        if (name.includes('/') || name.includes('\0') || name === '.' || name === '..') {
          problem.textContent = 'A file name cannot contain "/" or be "." or "..".';
          return;
        }
        RastelleDialogs.answer(dialog, 0, folder + '/' + name);
      };
      RastelleDialogs.button(dialog, 'Save', save);
      RastelleDialogs.button(dialog, 'Cancel', () => RastelleDialogs.answer(dialog, -1));
      dialog.onCancel = () => RastelleDialogs.answer(dialog, -1);
      input.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') {
          e.preventDefault();
          save();
        }
      });
      RastelleDialogs.show(dialog);
      input.focus();
    },

    // The browser's file picker: the file chosen is copied into the folder given, and its path
    // is the answer; the picker's Cancel (or ours) cancels.
    openDialog: function(dialog, texts) {
      const folder = texts[2];
      const input = document.createElement('input');
      input.type = 'file';
      input.className = 'rastelle-dialog-file';
      input.accept = texts.slice(3).map((p) => p.replace(/^\*/, '').toLowerCase()).join(',');
      const note = document.createElement('div');
      note.textContent = 'Choose the picture to open: ' + texts[1];
      dialog.body.append(note, input);
      input.addEventListener('change', () => {
        const file = input.files && input.files[0];
        if (!file) return;
        const refuse = (why) => {
          err('rastelle: readimagefile: cannot read ' + file.name + ': ' + why);
          RastelleDialogs.answer(dialog, -1);
        };
        if (file.size > RastelleDialogs.kMaxOpenBytes) {
          refuse('larger than 1 GiB');
          return;
        }
        file.arrayBuffer().then((buffer) => {
          const name = file.name.replace(/[\/\0]/g, '_') || 'picture';
          const path = folder + '/' + name;
          try {
            FS.writeFile(path, new Uint8Array(buffer));
          } catch (e) {
            refuse(e);  // the program's file system is full or the folder went away
            return;
          }
          RastelleDialogs.answer(dialog, 0, path);
        }, refuse);
      });
      input.addEventListener('cancel', () => RastelleDialogs.answer(dialog, -1));
      const choose = RastelleDialogs.button(dialog, 'Choose a file\u2026', () => input.click());
      RastelleDialogs.button(dialog, 'Cancel', () => RastelleDialogs.answer(dialog, -1));
      dialog.onCancel = () => RastelleDialogs.answer(dialog, -1);
      RastelleDialogs.show(dialog);
      choose.focus();
      // Right after the user's click or key the page may open the picker itself.
      if (navigator.userActivation && navigator.userActivation.isActive) input.click();
    },
  },

  rastelle_page_show_dialog__proxy: 'sync',
  rastelle_page_show_dialog__deps: ['$RastelleDialogs', '$RastellePage'],
  rastelle_page_show_dialog: function(kind, texts, lengths, count, defaultButton, cancelButton,
                                      icon, answer) {
    try {
      const w = RastellePage.words();
      const strings = [];
      for (let i = 0; i < count; ++i)
        strings.push(RastellePage.captionText(w[(texts >> 2) + i] >>> 0, w[(lengths >> 2) + i]));
      const K = RastelleDialogs.Kind;
      const dialog = RastelleDialogs.box(strings[0], cancelButton);
      dialog.answer = answer;
      dialog.element.dataset.rastelleDialog =
          kind === K.message ? 'message' : kind === K.save ? 'save' : 'open';
      if (kind === K.message) {
        RastelleDialogs.messageBox(dialog, strings, defaultButton, cancelButton, icon);
      } else if (kind === K.save) {
        RastelleDialogs.saveDialog(dialog, strings);
      } else if (kind === K.open) {
        RastelleDialogs.openDialog(dialog, strings);
      } else {
        return -1;
      }
      return dialog.id;
    } catch (e) {
      err('rastelle: the page cannot show a dialog: ' + e);
      return -1;
    }
  },

  rastelle_page_withdraw_dialog__proxy: 'sync',
  rastelle_page_withdraw_dialog__deps: ['$RastelleDialogs'],
  rastelle_page_withdraw_dialog: function(id) {
    const dialog = RastelleDialogs.open[id];
    if (dialog) RastelleDialogs.answer(dialog, -1);
  },
});
