// Runs inside kidcards.js before the program starts.

// The content comes in three packages (web/pack-content.mjs), which the page
// downloads (Module.kidcardsReadPackage): kidcards.data, what the first
// frame needs, from the start, unpacked into /content before main() runs;
// kidcards-menu.data and then kidcards-rest.data after the first frame, each
// of their files appearing in /content as soon as its last byte is in (the
// program waits for a file it asks for before then:
// platform/content_arrival.h).

// The bytes stay in the package's buffer: MEMFS keeps the view. A file
// there already (from a try that broke off) is kept.
var kidcardsFolders = new Set();
function kidcardsCreateFiles(files) {
  for (let i = 0; i < files.length; ++i) {
    const path = files[i][0];
    const slash = path.lastIndexOf('/');
    const folder = path.slice(0, slash);
    if (!kidcardsFolders.has(folder)) {
      FS.createPath('/', folder.slice(1), true, true);
      kidcardsFolders.add(folder);
    }
    try {
      FS.createDataFile(folder, path.slice(slash + 1), files[i][1], true, true, true);
    } catch (e) {
      if (!(e instanceof FS.ErrnoError) || !FS.analyzePath(path).exists) throw e;
    }
  }
}

// The first package downloads from the start; its files go into the file
// system once the program's memory is there (MEMFS needs it), before main().
var kidcardsFirstFiles = null;
Module.preInit = [].concat(Module.preInit || []);
Module.preInit.push(function () {
  addRunDependency('kidcards-content');
  Module.kidcardsFirstContent.then(
    function (files) {
      kidcardsFirstFiles = files;
      removeRunDependency('kidcards-content');
    },
    function (error) { abort('the content could not be loaded: ' + error.message); });
});
Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  kidcardsCreateFiles(kidcardsFirstFiles);
  kidcardsFirstFiles = null;
});

// The later packages, fetched one after the other once the first frame is
// drawn: the menu's, then the rest; each tried again (after 1, 2, 4 ... 30
// seconds) while the network fails. Their files are pending until the last
// is all in.
Module.kidcardsFetchRest = function () {
  if (Module.kidcardsRestStarted) return;
  Module.kidcardsRestStarted = true;
  function fetchPackage(url, arrived) {
    (function attempt(retry) {
      Module.kidcardsReadPackage(url, function (files) {
        kidcardsCreateFiles(files);
        Module._kidcards_content_arrived(0);
      }).then(arrived, function (error) {
        console.warn('kidcards: ' + url + ' has not arrived (' + error.message + '); trying again');
        setTimeout(function () { attempt(Math.min(retry * 2, 30)); }, retry * 1000);
      });
    })(1);
  }
  fetchPackage('kidcards-menu.data', function () {
    Module.kidcardsMenuComplete = true;
    if (Module.kidcardsMenuArrived) Module.kidcardsMenuArrived();
    fetchPackage('kidcards-rest.data', function () {
      Module._kidcards_content_arrived(1);
      Module.kidcardsContentComplete = true;
      if (Module.kidcardsRestArrived) Module.kidcardsRestArrived();
    });
  });
};

// The preference folder (SDL's /libsdl/...) lives in the browser's IndexedDB:
// read in before main() runs, written back after each save. A save is one
// IndexedDB transaction, so a reload sees the old file or the new one, never
// a mix; saves asked for while one runs are folded into one more. Opening
// the database is the slow part: the page opens it from the start
// (Module.kidcardsSettingsDatabase), the reading waits for the program's
// memory (MEMFS needs it).
Module.preInit.push(function () {
  Module.kidcardsSettingsDatabase.then(function (db) {
    if (db && db.version === IDBFS.DB_VERSION && db.objectStoreNames.contains(IDBFS.DB_STORE_NAME) &&
        !IDBFS.dbs['/libsdl'])
      IDBFS.dbs['/libsdl'] = db;
  });
});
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
