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
// The panels beside the terminal are the sections of index.html marked
// data-panel="NAME": window[NAME].create(root, page) makes each in its root,
// with the page's services (page below); the page tells each of every run:
// runStarted(), reportComplete(Module) once the module says the run's report
// is complete (true when the panel drew something to look at), runEnded(),
// and once of storageReady() when the storage has been read at the start.
// The drawings (web/drawings.js) are one: what the run computed, with the
// module's own functions (web/abi.h); the explorer (web/explorer.js) another.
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

  // xterm's own words for screen readers, in Spanish.
  Terminal.strings.promptLabel = 'Entrada de la consola de VIRAXIAL';
  Terminal.strings.tooMuchOutput = 'Demasiada salida para leerla en voz alta: ' +
      'recorra las líneas de la consola para leerlas';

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
  window.viraxialTerminal = term;

  // Keys the page keeps from the terminal. Tab and Shift+Tab move the focus
  // (the program never needs a tab). Ctrl+C with text selected copies it and
  // clears the selection, as Windows terminals do; without a selection it
  // stays the control-C event.
  term.attachCustomKeyEventHandler((event) => {
    if (event.key === 'Tab' && !event.ctrlKey && !event.altKey && !event.metaKey) return false;
    if (event.type === 'keydown' && (event.key === 'c' || event.key === 'C') && event.ctrlKey &&
        !event.altKey && !event.metaKey && term.hasSelection()) {
      const text = term.getSelection();
      event.preventDefault();
      copyText(text, 'Se copió la selección.');
      term.clearSelection();
      return false;
    }
    return true;
  });

  // The largest font, up to 15 px, that shows every column in the page's
  // width, but never below a legible 12 px (or three quarters of the
  // reader's own font size, when that is larger): where the 132 columns do
  // not fit, they scroll sideways inside the terminal's box. A browser's zoom
  // enlarges the pixels themselves, so the text grows with it.
  function fitFont() {
    const canvas = document.createElement('canvas').getContext('2d');
    canvas.font = '100px ' + term.options.fontFamily;
    const perPixel = canvas.measureText('M').width / 100;
    const room = container.clientWidth - 12 - 16;  // padding and scroll bar
    const size = Math.floor(room / (COLUMNS * perPixel));
    const rootFont = parseFloat(getComputedStyle(document.documentElement).fontSize) || 16;
    const legible = Math.max(12, Math.round(0.75 * rootFont));
    const fitted = Math.max(legible, Math.min(Math.max(15, legible), size));
    if (term.options.fontSize !== fitted) term.options.fontSize = fitted;
  }
  // As many rows as fill the terminal's box. The style sheet gives the box
  // its height from the window's, leaving the status line and the end of a
  // run in sight, so nothing below it moves when the terminal comes or when
  // its font changes.
  function fitRows() {
    const row = container.querySelector('.xterm-rows > div');
    const height = row ? row.getBoundingClientRect().height : 0;
    if (!height) return;
    const room = container.clientHeight - 12;  // the padding
    const rows = Math.max(8, Math.min(60, Math.floor(room / height)));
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

  // ---- Copying: a selection with Ctrl+C, the whole report with its button.

  async function copyText(text, done) {
    try {
      await navigator.clipboard.writeText(text);
      say(done);
    } catch (error) {
      say('El navegador no dejó copiar al portapapeles: ' + error, true);
    }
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

  // The whole run as the terminal showed it (the terminal keeps only its
  // last rows on screen): the program's text and the lines typed, for print.
  let transcript = [];

  function interrupt() {
    term.write('^C\r\n');
    transcript.push(keyboard.line.join('') + '^C\n');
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

  // A comma between two digits ("30,5", "1,5 2 3") is the decimal mark many
  // students write; to the program it separates values. Said before the
  // confirmation; the line goes to the program as typed.
  function warnOfDecimalComma(text) {
    const comma = /\d,\d/.exec(text);
    if (!comma) return;
    const word = text.trim().split(/\s+/).find((w) => /\d,\d/.test(w));
    say(`En «${word}» la coma separa valores: el programa lee ${word.split(',').filter((v) => v)
        .join(' y ')} como números distintos. La marca decimal es el punto: ` +
        `${word.replace(/(\d),(\d)/g, '$1.$2')}. Revise los datos antes de confirmarlos.`, true);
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
        const text = keyboard.line.join('');
        keyboard.line = [];
        term.write('\r\n');
        transcript.push(text.replace(/\t/g, ' ') + '\n');
        warnOfDecimalComma(text);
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
        // Only a pasted line brings a tab (the Tab key moves the focus).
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
    const verdict = await uploadVerdict(name, bytes);
    say('Se subió ' + name + ' (' + bytes.length + ' bytes). ' + verdict.text +
        (stored ? '' : ' Este navegador no lo guardará entre visitas.'), !verdict.read || !stored);
  }

  // What the program will make of an uploaded file when told to read it, by
  // its own reader (viraxial_check_file), in Spanish.
  const WHY = {
    end: 'se acaba antes de tiempo (está vacío o le faltan números)',
    syntax: 'tiene algo que no es un número donde se espera uno',
    conversion: 'tiene un número demasiado grande (más de unos 3.4E38)',
    read: 'no se pudo leer',
  };
  const REPORT = { end: '24', syntax: '59', conversion: '64', read: '39' };
  const QUESTION = {
    'Angles.txt': '«LOS ANGULOS DE GIROS SE LEERAN DESDE UN ARCHIVO?»',
    'Tensor.txt': '«SE DEFINIRA EL TENSOR DESDE UN ARCHIVO?»',
  };
  const plain = (x) => String(Number(x.toPrecision(7)));
  const listed = (values) => values.map(plain).join(', ');

  async function uploadVerdict(name, bytes) {
    const L = window.viraxialLayout;
    const file = name === 'Angles.txt' ? L.file.angles : L.file.tensor;
    const at = Module._malloc(bytes.length + 8 + 4 * L.check.size + 8);
    const itypeAt = at + bytes.length + ((8 - (bytes.length % 8)) % 8);
    const valuesAt = itypeAt + 8;
    const whyAt = itypeAt + 4;
    let check;
    let itype;
    let values;
    let why;
    try {
      Module.HEAPU8.set(bytes, at);
      check = Module._viraxial_check_file(file, at, bytes.length, itypeAt, valuesAt, whyAt);
      itype = Module.HEAP32[itypeAt >> 2];
      why = Object.keys(L.why).find((key) => L.why[key] === Module.HEAP32[whyAt >> 2]);
      values = Array.from(Module.HEAPF32.subarray(valuesAt >> 2, (valuesAt >> 2) + L.check.size));
    } finally {
      Module._free(at);
    }
    const answer = 'si se responde S a ' + QUESTION[name];
    if (check === L.check.read && file === L.file.angles) {
      return { read: true, text: `El programa leerá TETA = ${plain(values[0])}, BETA = ` +
               `${plain(values[1])} y PSI = ${plain(values[2])} grados ${answer}.` };
    }
    if (check === L.check.read) {
      const kind = itype === 1 ? 'un vector fuerza'
          : itype === 2 ? 'un tensor de tensiones' : 'un tensor de deformaciones';
      const what = itype === 1 ? `(${listed(values.slice(0, 3))})`
          : [0, 1, 2].map((i) => `fila ${i + 1}: ${listed(values.slice(3 * i, 3 * i + 3))}`).join('; ');
      return { read: true, text: `El programa leerá ${kind} (tipo ${itype}) ${what} ${answer}.` };
    }
    if (check === L.check.apology) {
      return { read: false, text: `El programa no lo leerá: ${WHY[why]}. Si se responde S, ` +
               'contestará «***LO SIENTO!!***» y pedirá los datos por el teclado.' };
    }
    return { read: false, text: `El programa leerá el tipo ${itype}, pero sus componentes ` +
             `no: ${WHY[why]}. Si se responde S, la ejecución terminará con el informe de fallo ` +
             `${REPORT[why]}.` };
  }

  // The whole report, as the program saved it in answer.txt.
  async function copyReport() {
    if (!Module) return;
    await refreshFiles();
    const bytes = fileBytes('answer.txt');
    if (bytes === null) {
      say('Todavía no hay informe: se escribe en answer.txt al final de cada ejecución.');
      return;
    }
    copyText(latin1(bytes).replace(/\r\n/g, '\n'),
             'Se copió el informe (answer.txt) al portapapeles.');
  }
  document.getElementById('copy-report').addEventListener('click', copyReport);

  // Print: the whole run (every line, from the first to the last), then the
  // drawings and their tables, under the date.
  const printRun = document.getElementById('print-run');
  function preparePrint() {
    const when = new Date();
    printRun.querySelector('.print-date').textContent = 'VIRAXIAL, ejecución impresa el ' +
        when.toLocaleDateString('es', { day: 'numeric', month: 'long', year: 'numeric' }) +
        ' a las ' + when.toLocaleTimeString('es', { hour: '2-digit', minute: '2-digit' }) +
        (window.viraxialStatus === null ? ' (la ejecución sigue en curso)' : '');
    printRun.querySelector('pre').textContent = transcript.join('').replace(/\r\n/g, '\n');
  }
  window.addEventListener('beforeprint', preparePrint);
  document.getElementById('print').addEventListener('click', () => {
    preparePrint();
    window.print();
  });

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

  const panels = [];
  const main = document.querySelector('main');

  window.viraxialOutput = [];
  window.viraxialErrors = [];
  window.viraxialStatus = null;
  window.viraxialWaits = 0;
  window.viraxialWaiting = false;
  window.viraxialReports = 0;

  const host = {
    writeConsole(fd, bytes) {
      const kept = fd === 1 ? window.viraxialOutput : window.viraxialErrors;
      for (let i = 0; i < bytes.length; ++i) kept.push(bytes[i]);
      const text = latin1(bytes);
      transcript.push(text);
      term.write(utf8.encode(text));
    },
    readKeyboard(limit) {
      window.viraxialWaits += 1;
      if (window.viraxialFirstWait === undefined) {
        window.viraxialFirstWait = performance.now();
        registerWorker();
      }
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
    // The run's report is complete, on the console and in answer.txt.
    reportComplete() {
      window.viraxialReports += 1;
      keyboard.atPause = true;
      let drawn = false;
      for (const panel of panels) {
        try {
          if (panel.reportComplete && panel.reportComplete(Module)) drawn = true;
        } catch (error) {
          say('No se pudieron dibujar los resultados: ' + error, true);
        }
      }
      if (drawn) drawingsShown();
    },
    refuseCommand() {
      say('En el navegador no se pueden ejecutar órdenes: la línea no se ejecutó. ' +
          'Pulse Intro en una línea vacía para terminar.', true);
    },
  };

  // ---- A failure report explained, in the words of the guide's table of
  // failure reports (guia.html, rendered from docs/guia.md and served with
  // the page), with a link to that section.

  const GUIDE = 'guia.html';
  const GUIDE_FAILURES = GUIDE + '#si-algo-sale-mal';
  let guideTable = null;  // a promise: the table's rows by report number

  function failureRows() {
    if (!guideTable) {
      guideTable = fetch(GUIDE).then((response) => {
        if (!response.ok) throw new Error(String(response.status));
        return response.text();
      }).then((html) => {
        const guide = new DOMParser().parseFromString(html, 'text/html');
        const rows = new Map();
        let node = guide.getElementById('si-algo-sale-mal');
        while (node && (node = node.nextElementSibling) && node.tagName !== 'H2') {
          const table = node.tagName === 'TABLE' ? node : node.querySelector('table');
          if (!table) continue;
          for (const tr of table.querySelectorAll('tbody tr')) {
            const cells = Array.from(tr.cells, (c) => c.textContent.replace(/\s+/g, ' ').trim());
            if (/^\d+$/.test(cells[0]) && cells.length >= 4) {
              rows.set(cells[0], { message: cells[1], what: cells[2], todo: cells[3] });
            }
          }
          break;
        }
        return rows;
      }).catch(() => {
        guideTable = null;
        return new Map();
      });
    }
    return guideTable;
  }

  // Where the unit of a report is: the keyboard, the console, or its file.
  function unitName(unit, file) {
    if (unit === '5') return 'el teclado';
    if (unit === '6') return 'la consola';
    return file;
  }

  async function explainFailure(errors) {
    const text = latin1(Uint8Array.from(errors));
    const report = /viraxial-rt: severe \((\d+)\): ([^,\r\n]+)(?:, unit (\d+), file ([^\r\n]*))?/
        .exec(text);
    if (!report) return;
    const [, number, message, unit, file] = report;
    const row = (await failureRows()).get(number);
    const where = unit ? ` (unidad ${unit}: ${unitName(unit, file)})` : '';
    let explanation = `Informe de fallo ${number}, «${message}»${where}.`;
    if (row) explanation += ` Qué pasó: ${row.what} Qué hacer: ${row.todo}`;
    statusLine.replaceChildren(explanation + ' ');
    const link = document.createElement('a');
    link.href = GUIDE_FAILURES;
    link.target = '_blank';
    link.rel = 'noopener';
    link.textContent = 'Vea «Si algo sale mal» en la guía.';
    statusLine.appendChild(link);
    statusLine.classList.add('warning');
  }

  // ---- Runs.

  function describe(status) {
    if (status < 256) return String(status);
    return status.toString(16).toUpperCase() + ' (hexadecimal)';
  }

  // `message`, when given, is the status line's for the run.
  // `toTerminal`: the terminal is brought into view (a run started from
  // further down the page).
  async function run(message, toTerminal) {
    term.reset();
    keyboard.line = [];
    keyboard.ready = [];
    keyboard.rest = null;
    keyboard.event = false;
    keyboard.running = true;
    keyboard.atPause = false;
    keyboard.firstWait = window.viraxialWaits + 1;
    window.viraxialOutput = [];
    window.viraxialErrors = [];
    window.viraxialStatus = null;
    transcript = [];
    ended.hidden = true;
    if (message) say(message); else if (stored) say('');
    for (const panel of panels) if (panel.runStarted) panel.runStarted();
    term.focus();
    if (toTerminal) container.scrollIntoView({ block: 'start' });
    let status;
    try {
      currentRun = Module.ccall('viraxial_run', 'number', [], [], { async: true });
      status = await currentRun;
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
    let drawn = false;
    for (const panel of panels) {
      try {
        if (panel.runEnded && panel.runEnded(Module) === 'drawn') drawn = true;
      } catch (error) {
        say('No se pudieron dibujar los resultados: ' + error, true);
      }
    }
    if (drawn) {
      layOutDrawings();
      if (stored && statusLine.textContent.startsWith('Los dibujos')) {
        say('Los dibujos de lo que calculó esta ejecución están en «Dibujos de esta ejecución».');
      }
    }    explainFailure(window.viraxialErrors);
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

  // Angles saved where the program reads them, and a new run. Written
  // exactly: each angle as the single-precision value the program will read,
  // in the shortest decimal that gives that value back.
  async function runWithAngles(angles, message) {
    if (!Module || keyboard.running) return;
    const line = angles.map((a) => String(Math.fround(a))).join(' ') + '\r\n';
    const bytes = utf8.encode(line);
    await refreshFiles();
    await serial(async () => { Module.FS.writeFile(FOLDER + '/Angles.txt', bytes); unsaved = true; });
    await persistFiles();
    run(message, true);
  }

  // What the page offers its panels.
  const page = { say, runWithAngles, module: () => Module, readFile: fileBytes, runReadingFiles };

  runAgain.addEventListener('click', () => { if (!keyboard.running) run(undefined, true); });

  // ---- The explorer (web/explorer.js): its case saved where the program reads
  // it, and a run that reads both files (S to each file question and confirmation,
  // typed ahead). A run at its pause is ended first (an empty line); one still at
  // its first question takes the answers; any other run is left to the student
  // ('busy'; else 'started').
  let currentRun = null;
  const READ_BOTH_FILES = ['S', 'S', 'S', 'S'];
  async function runReadingFiles(files, message) {
    if (!Module) return;
    const atStart = keyboard.running && window.viraxialWaiting && !keyboard.line.length &&
      keyboard.ready.length === 0 && window.viraxialWaits === keyboard.firstWait;
    if (keyboard.running && !keyboard.atPause && !atStart) {
      say('Hay una ejecución a medias en la consola: termínela (o pulse Ctrl+C) y vuelva a pulsar ' +
          '«Ejecutar en la consola».', true);
      return 'busy';
    }
    await refreshFiles();
    await serial(async () => {
      for (const [name, text] of Object.entries(files)) Module.FS.writeFile(FOLDER + '/' + name, utf8.encode(text));
      unsaved = true;
    });
    await persistFiles();
    if (keyboard.running && keyboard.atPause) {
      typed('\r');
      // run() takes the end first (its wait began before this one).
      try { await currentRun; } catch (error) { /* the run reports its own end */ }
    }
    if (!keyboard.running) {
      run(message, true);
    } else {
      say(message);
      term.focus();
      container.scrollIntoView({ block: 'start' });
    }
    for (const answer of READ_BOTH_FILES) typed(answer + '\r');
    return 'started';
  }


  // ---- The input line for on-screen keyboards.

  const phoneInput = document.getElementById('phone-input');
  phoneLine.addEventListener('submit', (event) => {
    event.preventDefault();
    typed(phoneInput.value.replace(/[\r\n]/g, '') + '\r');
    phoneInput.value = '';
  });
  document.getElementById('phone-interrupt').addEventListener('click', () => typed('\x03'));

  // ---- Start.

  // Lets the browser paint and answer between the steps of the start.
  const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

  async function start() {
    await nextTask();
    try {
      Module = await createViraxial({ host });
    } catch (error) {
      say('No se pudo cargar el programa: ' + error, true);
      return;
    }
    window.viraxialModule = Module;
    window.viraxialLayout = JSON.parse(Module.UTF8ToString(Module._viraxial_layout()));
    document.querySelectorAll('[data-panel]').forEach((root) => {
      panels.push(window[root.dataset.panel].create(root, page));
    });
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
    for (const panel of panels) if (panel.storageReady) panel.storageReady();
    await nextTask();
    run();
  }
  start();

  // After one visit the page works without network (sw.js keeps its files).
  // Registered once the program waits for its first answer and the browser
  // is idle, so that filling its cache never competes with the start.
  function registerWorker() {
    if (!('serviceWorker' in navigator)) return;
    const register = () => navigator.serviceWorker.register('sw.js').catch(() => {});
    if (window.requestIdleCallback) requestIdleCallback(register, { timeout: 2000 });
    else setTimeout(register, 500);
  }
})();
