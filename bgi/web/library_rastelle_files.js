// Files handed to the user (platform/desktop/web/page_files.h): each is downloaded under its own
// name as soon as it is complete, and listed under the windows with a link, so that a file the
// browser did not download (several at once need the user's leave) can still be saved.

mergeInto(LibraryManager.library, {
  $RastelleFiles__deps: ['$FS', '$RastellePage'],
  $RastelleFiles: {
    // The kinds of file by extension, for the download's type.
    types: {bmp: 'image/bmp', png: 'image/png', gif: 'image/gif', pdf: 'application/pdf'},

    list: function() {
      let place = document.getElementById('rastelle-files');
      if (!place) {
        place = document.createElement('div');
        place.id = 'rastelle-files';
        const windows = RastellePage.container();
        windows.parentNode.insertBefore(place, windows.nextSibling);
      }
      return place;
    },

    offer: function(path, remove) {
      const name = path.slice(path.lastIndexOf('/') + 1) || 'file';
      const data = FS.readFile(path);
      if (remove) FS.unlink(path);
      const dot = name.lastIndexOf('.');
      const type = RastelleFiles.types[dot >= 0 ? name.slice(dot + 1).toLowerCase() : ''];
      const url = URL.createObjectURL(new Blob([data], {type: type || 'application/octet-stream'}));
      const link = document.createElement('a');
      link.href = url;
      link.download = name;
      link.textContent = name;
      link.className = 'rastelle-file';
      link.dataset.rastelleBytes = String(data.length);
      const list = RastelleFiles.list();
      if (!list.firstChild) list.appendChild(document.createTextNode('Files: '));
      list.appendChild(link);
      link.click();
    },
  },

  rastelle_page_offer_file__proxy: 'sync',
  rastelle_page_offer_file__deps: ['$RastelleFiles', '$RastellePage'],
  rastelle_page_offer_file: function(path, length, remove) {
    const name = new TextDecoder().decode(new Uint8Array(wasmMemory.buffer).slice(path,
                                                                                    path + length));
    try {
      RastelleFiles.offer(name, remove !== 0);
    } catch (e) {
      err('rastelle: cannot offer ' + name + ' as a download: ' + e);
    }
  },
});
