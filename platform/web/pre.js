// Runs inside kidcards.js before the program starts.
//
// The preference folder (SDL's /libsdl/...) lives in the browser's IndexedDB:
// read in before main() runs, written back after each save. A save is one
// IndexedDB transaction, so a reload sees the old file or the new one, never
// a mix; saves asked for while one runs are folded into one more.
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('kidcards-prefs');
  FS.syncfs(true, function (error) {
    if (error) console.error('kidcards: the saved settings could not be read: ' + error);
    removeRunDependency('kidcards-prefs');
  });
});

Module.kidcardsSaves = 0;
(function () {
  var running = false, again = false;
  Module.kidcardsPersist = function () {
    if (running) {
      again = true;
      return;
    }
    running = true;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) console.error('kidcards: the settings could not be saved: ' + error);
      else Module.kidcardsSaves++;
      if (again) {
        again = false;
        Module.kidcardsPersist();
      }
    });
  };
})();
