// The page around viraxial's WebAssembly module: the terminal, the line the
// user types, the files kept in the browser's storage, and one run after
// another. The module's platform layer (src/platform/web.cpp) calls the host
// object made here as Module.host.
//
// What a run wrote is kept for whoever looks from outside (tests, the
// developer console): window.viraxialOutput holds the bytes of standard
// output exactly as the program wrote them, window.viraxialErrors those of
// standard error, window.viraxialStatus the exit status once the run ended,
// window.viraxialWaits counts the reads of the keyboard begun so far,
// window.viraxialFirstWait holds the instant the first of them began
// (performance.now()), and window.viraxialWaiting tells whether the program
// waits for a line now.
//
// Once a run's report is complete, the drawings (web/drawings.js) show what
// it computed, with the module's own functions; their button "Ejecutar con
// estos ángulos" saves the angles to the principal axes in Angles.txt and
// starts another run.
'use strict';

(function () {
  const COLUMNS = 132;  // the banner's longest line has 123 characters
  const FOLDER = '/viraxial';
  const FILES = ['answer.txt', 'Angles.txt', 'Tensor.txt'];
  const MAX_UPLOAD = 1 << 20;

  const statusLine = document.getElementById('status');
  const ended = document.getElementById('ended');
  const exitStatus = document.getElementById('exit-status');
  const runAgain = document.getElementById('run-again');
  const container = document.getElementById('terminal');

  function say(text, warning) {
    statusLine.textContent = text;
    statusLine.classList.toggle('warning', Boolean(warning));
  }

  // ---- The terminal.

  const term = new Terminal({
    cols: COLUMNS,
    rows: 34,
    convertEol: true,  // the pause prompt ends with a line feed alone
    screenReaderMode: true,
    scrollback: 10000,
    cursorBlink: true,
    fontFamily: 'ui-monospace, "DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace',
    fontSize: 14,
    theme: { background: '#101418', foreground: '#e6e6e6' },
  });
  term.open(container);

  // The largest font, up to 15 px, that shows every column in the page's width.
  function fitFont() {
    const canvas = document.createElement('canvas').getContext('2d');
    canvas.font = '100px ' + term.options.fontFamily;
    const perPixel = canvas.measureText('M').width / 100;
    const room = container.clientWidth - 12 - 16;  // padding and scroll bar
    const size = Math.floor(room / (COLUMNS * perPixel));
    const fitted = Math.max(9, Math.min(15, size));
    if (term.options.fontSize !== fitted) term.options.fontSize = fitted;
  }
  // As many rows as leave the status line and the end of a run in sight.
  function fitRows() {
    const row = container.querySelector('.xterm-rows > div');
    const height = row ? row.getBoundingClientRect().height : 0;
    if (!height) return;
    const top = container.getBoundingClientRect().top + window.scrollY;
    const below = 12 + (phoneLine.offsetHeight ? phoneLine.offsetHeight + 8 : 0) + 110;
    const rows = Math.max(12, Math.min(60, Math.floor((window.innerHeight - top - below) / height)));
    if (rows !== term.rows) term.resize(COLUMNS, rows);
  }
  function fit() {
    fitFont();
    requestAnimationFrame(() => requestAnimationFrame(fitRows));
  }
  const phoneLine = document.getElementById('phone-line');
  fit();
  window.addEventListener('resize', fit);

  const utf8 = new TextEncoder();
  // The program's bytes are Latin-1 (C1 is "Á"); the terminal takes UTF-8.
  function latin1(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 4096) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 4096));
    }
    return text;
  }

  // ---- The keyboard: a line is edited here and handed over with its Enter.

  const keyboard = {
    line: [],       // the characters of the line being typed
    ready: [],      // lines typed ahead, as bytes with their line feed
    rest: null,     // what a read left of a line
    waiting: null,  // the read under way: { limit, resolve }
    event: false,   // Ctrl+C pressed while no read waited
    running: false,
  };

  function byteOf(ch) {
    const code = ch.codePointAt(0);
    return code <= 0xff ? code : 0x3f;  // beyond Latin-1: "?"
  }

  function take(bytes, limit) {
    if (bytes.length <= limit) return bytes;
    keyboard.rest = bytes.subarray(limit);
    return bytes.subarray(0, limit);
  }

  function deliver(bytes) {
    const w = keyboard.waiting;
    if (w) {
      keyboard.waiting = null;
      window.viraxialWaiting = false;
      w.resolve(take(bytes, w.limit));
    } else {
      keyboard.ready.push(bytes);
    }
  }

  function interrupt() {
    term.write('^C\r\n');
    keyboard.line = [];
    keyboard.ready = [];
    keyboard.rest = null;
    const w = keyboard.waiting;
    if (w) {
      keyboard.waiting = null;
      window.viraxialWaiting = false;
      w.resolve(null);
    } else {
      keyboard.event = true;
    }
  }

  function typed(data) {
    if (!keyboard.running) return;
    // Cursor keys, function keys and the like come as escape sequences.
    if (data.charCodeAt(0) === 0x1b) return;
    for (const ch of data) {
      if (ch === '\r') {
        const bytes = new Uint8Array(keyboard.line.length + 1);
        keyboard.line.forEach((c, i) => { bytes[i] = byteOf(c); });
        bytes[keyboard.line.length] = 10;
        keyboard.line = [];
        term.write('\r\n');
        deliver(bytes);
      } else if (ch === '\x7f' || ch === '\b') {
        if (keyboard.line.length > 0) {
          keyboard.line.pop();
          term.write('\b \b');
        }
      } else if (ch === '\x03') {
        interrupt();
        return;
      } else if (ch === '\t') {
        keyboard.line.push(ch);
        term.write(' ');
      } else if (ch.codePointAt(0) >= 0x20 && ch !== '\x7f' &&
                 !(ch.codePointAt(0) >= 0x80 && ch.codePointAt(0) < 0xa0)) {
        keyboard.line.push(ch);
        term.write(byteOf(ch) === 0x3f ? '?' : ch);
      }
    }
  }
  term.onData(typed);

  // ---- The files: a folder of Emscripten's file system kept in IndexedDB.
  // Every use of the storage waits for the one before it.

  let Module = null;
  let storage = Promise.resolve();
  let stored = true;     // the storage works
  let unsaved = false;   // the folder holds changes the storage does not

  function serial(work) {
    const done = storage.then(work);
    storage = done.catch(() => {});
    return done;
  }

  function sync(populate) {
    return new Promise((resolve, reject) => {
      Module.FS.syncfs(populate, (error) => (error ? reject(error) : resolve()));
    });
  }

  function storageFailed() {
    stored = false;
    say('Este navegador no deja guardar los archivos: se perderán al cerrar la página. ' +
        'Descárguelos con los botones.', true);
  }

  const persistFiles = () => serial(async () => {
    if (!stored) return;
    try {
      await sync(false);
      unsaved = false;
    } catch (error) {
      unsaved = true;
      storageFailed();
    }
  });

  // Takes what the storage holds (another tab may have saved since), unless
  // the folder holds changes the storage lacks.
  const refreshFiles = () => serial(async () => {
    if (!stored) return;
    try {
      if (unsaved) {
        await sync(false);
        unsaved = false;
      } else {
        await sync(true);
      }
    } catch (error) {
      storageFailed();
    }
  });

  function fileBytes(name) {
    try {
      return Module.FS.readFile(FOLDER + '/' + name);
    } catch (error) {
      return null;
    }
  }

  async function download(name) {
    if (!Module) return;
    await refreshFiles();
    const bytes = fileBytes(name);
    if (bytes === null) {
      say('Todavía no existe ' + name + (name === 'answer.txt'
          ? ': se escribe al final de cada ejecución.' : ': se guarda al confirmar los datos.'));
      return;
    }
    const url = URL.createObjectURL(new Blob([bytes], { type: 'text/plain' }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  async function upload(name, file) {
    if (!Module || !file) return;
    if (file.size > MAX_UPLOAD) {
      say('El archivo es demasiado grande para ' + name + ' (más de 1 MB).', true);
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    await refreshFiles();
    await serial(async () => { Module.FS.writeFile(FOLDER + '/' + name, bytes); unsaved = true; });
    await persistFiles();
    say('Se subió ' + name + ' (' + bytes.length + ' bytes). El programa lo leerá si se responde S ' +
        'a su pregunta.' + (stored ? '' : ' Este navegador no lo guardará entre visitas.'), !stored);
  }

  document.querySelectorAll('[data-download]').forEach((button) => {
    button.addEventListener('click', () => download(button.dataset.download));
  });
  document.querySelectorAll('[data-upload]').forEach((input) => {
    input.addEventListener('change', async () => {
      await upload(input.dataset.upload, input.files[0]);
      input.value = '';
    });
  });

  // ---- The host the module's platform layer calls.

  let drawings = null;
  const main = document.querySelector('main');

  window.viraxialOutput = [];
  window.viraxialErrors = [];
  window.viraxialStatus = null;
  window.viraxialWaits = 0;
  window.viraxialWaiting = false;

  const host = {
    writeConsole(fd, bytes) {
      const kept = fd === 1 ? window.viraxialOutput : window.viraxialErrors;
      for (let i = 0; i < bytes.length; ++i) kept.push(bytes[i]);
      term.write(utf8.encode(latin1(bytes)));
    },
    readKeyboard(limit) {
      // Once the report is complete (at the pause), the drawings of the run.
      if (drawings) {
        try {
          if (drawings.poll(Module)) drawingsShown();
        } catch (error) {
          say('No se pudieron dibujar los resultados: ' + error, true);
        }
      }
      window.viraxialWaits += 1;
      if (window.viraxialFirstWait === undefined) window.viraxialFirstWait = performance.now();
      if (keyboard.rest) {
        const rest = keyboard.rest;
        keyboard.rest = null;
        return Promise.resolve(take(rest, limit));
      }
      if (keyboard.event) {
        keyboard.event = false;
        return Promise.resolve(null);
      }
      if (keyboard.ready.length > 0) return Promise.resolve(take(keyboard.ready.shift(), limit));
      return new Promise((resolve) => {
        keyboard.waiting = { limit, resolve };
        window.viraxialWaiting = true;
      });
    },
    refreshFiles,
    persistFiles,
    refuseCommand() {
      say('En el navegador no se pueden ejecutar órdenes: la línea no se ejecutó. ' +
          'Pulse Intro en una línea vacía para terminar.', true);
    },
  };

  // ---- Runs.

  function describe(status) {
    if (status < 256) return String(status);
    return status.toString(16).toUpperCase() + ' (hexadecimal)';
  }

  // `message`, when given, is the status line's for the run.
  async function run(message) {
    term.reset();
    keyboard.line = [];
    keyboard.ready = [];
    keyboard.rest = null;
    keyboard.event = false;
    keyboard.running = true;
    window.viraxialOutput = [];
    window.viraxialErrors = [];
    window.viraxialStatus = null;
    ended.hidden = true;
    if (message) say(message); else if (stored) say('');
    if (drawings) drawings.runStarted();
    term.focus();
    let status;
    try {
      status = await Module.ccall('viraxial_run', 'number', [], [], { async: true });
    } catch (error) {
      keyboard.running = false;
      say('El programa se detuvo por un error interno de la página: ' + error, true);
      return;
    }
    keyboard.running = false;
    keyboard.waiting = null;
    window.viraxialWaiting = false;
    status >>>= 0;
    window.viraxialStatus = status;
    exitStatus.textContent = 'El programa terminó con el estado de salida ' + describe(status) + '.';
    ended.hidden = false;
    try {
      if (drawings && drawings.runEnded(Module) === 'drawn') {
        layOutDrawings();
        if (stored && statusLine.textContent.startsWith('Los dibujos')) {
          say('Los dibujos de lo que calculó esta ejecución están en «Dibujos de esta ejecución».');
        }
      }
    } catch (error) {
      say('No se pudieron dibujar los resultados: ' + error, true);
    }
  }

  // On a wide screen the drawings go beside the terminal, which then takes
  // the font that fits its narrower column.
  function layOutDrawings() {
    if (!main.classList.contains('with-drawings')) {
      main.classList.add('with-drawings');
      fit();
    }
  }

  function drawingsShown() {
    layOutDrawings();
    if (stored) {
      say('Los dibujos de lo que calculó esta ejecución están en «Dibujos de esta ejecución». ' +
          'Pulse Intro en la consola para terminar la ejecución.');
    }
  }

  // The angles to the principal axes, saved where the program reads them, and
  // a new run. Written exactly: each angle as the single-precision value the
  // program will read, in the shortest decimal that gives that value back.
  async function runToPrincipalAxes() {
    if (!Module || keyboard.running || !drawings) return;
    const angles = drawings.principalAngles();
    if (!angles) return;
    const line = angles.map((a) => String(Math.fround(a))).join(' ') + '\r\n';
    const bytes = utf8.encode(line);
    await refreshFiles();
    await serial(async () => { Module.FS.writeFile(FOLDER + '/Angles.txt', bytes); unsaved = true; });
    await persistFiles();
    run('Se guardaron en Angles.txt los ángulos que llevan x-y-z a los ejes principales. ' +
        'Responda S a «LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO?» y a la confirmación; ' +
        'para el mismo tensor, S a «SE DEFINIRA EL TENSOR DESDE UN ARCHIVO?» y a la confirmación.');
  }
  document.getElementById('principal-run').addEventListener('click', runToPrincipalAxes);
  runAgain.addEventListener('click', () => { if (!keyboard.running) run(); });

  // ---- The input line for on-screen keyboards.

  const phoneInput = document.getElementById('phone-input');
  phoneLine.addEventListener('submit', (event) => {
    event.preventDefault();
    typed(phoneInput.value.replace(/[\r\n]/g, '') + '\r');
    phoneInput.value = '';
  });
  document.getElementById('phone-interrupt').addEventListener('click', () => typed('\x03'));

  // ---- Start.

  async function start() {
    try {
      Module = await createViraxial({ host });
    } catch (error) {
      say('No se pudo cargar el programa: ' + error, true);
      return;
    }
    drawings = window.ViraxialDrawings.create();
    const FS = Module.FS;
    FS.mkdir(FOLDER);
    // Without IndexedDB, Emscripten's IDBFS would stop the module: the
    // folder then stays in memory only, and the page says so.
    let indexed = null;
    try {
      indexed = window.indexedDB;
    } catch (error) {
      indexed = null;
    }
    if (indexed) FS.mount(FS.filesystems.IDBFS, {}, FOLDER);
    FS.chdir(FOLDER);
    if (!indexed) {
      storageFailed();
    } else {
      try {
        await serial(() => sync(true));
      } catch (error) {
        storageFailed();
      }
    }
    run();
  }
  start();
})();
