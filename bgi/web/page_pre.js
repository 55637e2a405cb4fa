// The page around a program (put before emscripten's own code): the program's output in the
// console pane and the browser's console, the RASTELLE_ variables from the page's address, and
// the program's end. Also loaded by the program's threads (workers), where only Module's
// settings matter.
(function () {
  if (typeof document === 'undefined') return;  // a worker: no page here

  // The console pane keeps its last kConsoleLimit characters, so that a program that prints
  // forever does not grow the page without bound; lines are added once per animation frame.
  const kConsoleLimit = 1 << 20;
  let pending = '';
  let flushAsked = false;
  const pane = () => document.getElementById('rastelle-console');
  const flush = () => {
    flushAsked = false;
    const element = pane();
    if (!element || pending === '') return;
    let text = element.textContent + pending;
    pending = '';
    if (text.length > kConsoleLimit) text = text.slice(text.length - kConsoleLimit);
    element.textContent = text;
    element.scrollTop = element.scrollHeight;
  };
  const write = (line) => {
    // When the program last wrote a line, for the benchmarks (a property, not an attribute).
    document.documentElement.rastelleLastOutput = performance.now();
    pending += line + '\n';
    if (!flushAsked) {
      flushAsked = true;
      requestAnimationFrame(flush);
      setTimeout(flush, 100);  // also while the page is hidden
    }
  };
  Module['print'] = (line) => {
    write(line);
    console.log(line);
  };
  Module['printErr'] = (line) => {
    write(line);
    console.error(line);
  };

  // ?RASTELLE_INPUT=wait:500+key:Escape sets RASTELLE_INPUT for the program. Only the library's
  // own variables are taken from the address, and RASTELLE_BACKEND is not: the page is the only
  // display there is.
  // A program without threads (a single-file page) is suspended whenever it waits (Asyncify):
  // its main returns to the page only at its very end, whose status is passed on here.
  Module['preRun'] = [].concat(Module['preRun'] || [], () => {
    if (typeof Asyncify !== 'undefined') {
      Asyncify.asyncPromiseHandlers = {
        resolve: (code) => exit(code),
        reject: (error) => abort(error),
      };
    }
  });
  Module['preRun'] = [].concat(Module['preRun'] || [], () => {
    // (No destructuring here: emscripten's minifier does not keep it.)
    new URLSearchParams(location.search).forEach(function (value, name) {
      if (/^RASTELLE_[A-Z0-9_]+$/.test(name) && name !== 'RASTELLE_BACKEND') ENV[name] = value;
    });
  });

  const status = (text) => {
    const element = document.getElementById('rastelle-status');
    if (element) element.textContent = text;
  };
  const ended = (code, text) => {
    flush();
    status(text);
    // A dialog still open has nobody left to answer.
    document.querySelectorAll('dialog.rastelle-dialog').forEach((dialog) => dialog.remove());
    document.documentElement.dataset.rastelleExit = String(code);
  };
  status('Running');
  Module['onExit'] = (code) => ended(code, 'The program ended with status ' + code + '.');
  // An abort (a crash, or an exception nobody caught) ends the program as SIGABRT would.
  Module['onAbort'] = (what) => ended(134, 'The program stopped: ' + what);
})();
