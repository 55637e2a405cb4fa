// The browser's print system (platform/desktop/web/page_printing.h): the printed page as a
// print-only view of ours — the title line and the picture placed in inches from the paper's
// top-left corner, as the page is laid out on Linux — and the browser's print dialog over it,
// which prints it or saves it as PDF. On the screen the view is hidden; when printing, it is all
// there is. The view of the last print stays in the page until the next one.

mergeInto(LibraryManager.library, {
  $RastellePrint__deps: ['$RastellePage'],
  $RastellePrint: {
    inch: function(value) {
      return value + 'in';
    },

    // Builds the view; `figures` are title x, y, image x, y, width, height and the paper's width
    // and height, in inches.
    view: function(pixels, width, height, title, hasTitle, hasImage, figures) {
      const old = document.getElementById('rastelle-print');
      if (old) old.remove();
      const inch = RastellePrint.inch;
      const view = document.createElement('div');
      view.id = 'rastelle-print';
      view.style.width = inch(figures[6]);
      view.style.height = inch(figures[7]);
      if (hasTitle) {
        const line = document.createElement('div');
        line.className = 'rastelle-print-title';
        line.textContent = title;
        line.style.left = inch(figures[0]);
        line.style.top = inch(figures[1]);
        view.appendChild(line);
      }
      if (hasImage) {
        const canvas = document.createElement('canvas');
        canvas.className = 'rastelle-print-image';
        canvas.width = width;
        canvas.height = height;
        canvas.style.left = inch(figures[2]);
        canvas.style.top = inch(figures[3]);
        canvas.style.width = inch(figures[4]);
        canvas.style.height = inch(figures[5]);
        RastellePage.putPixels(canvas.getContext('2d'), pixels, width, height);
        view.appendChild(canvas);
      }
      // The paper's size, so that the browser's dialog starts on the paper laid out for.
      const page = document.createElement('style');
      page.textContent = '@page { size: ' + inch(figures[6]) + ' ' + inch(figures[7]) +
          '; margin: 0; }';
      view.appendChild(page);
      document.body.appendChild(view);
      const root = document.documentElement;
      root.rastellePrints = (root.rastellePrints || 0) + 1;
    },
  },

  rastelle_page_print__proxy: 'sync',
  rastelle_page_print__deps: ['$RastellePrint', '$RastellePage'],
  rastelle_page_print: function(pixels, width, height, title, titleLength, hasTitle, hasImage,
                                inches) {
    const figures = Array.from(new Float64Array(wasmMemory.buffer, inches, 8));
    RastellePrint.view(pixels, width, height, RastellePage.captionText(title, titleLength),
                       hasTitle !== 0, hasImage !== 0, figures);
    // After this call has returned: the dialog holds the page's thread while it is open.
    setTimeout(() => window.print(), 0);
  },
});
