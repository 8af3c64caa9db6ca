// The explorer's markup: the fields and sliders of the case, its actions,
// and its cards, each filled by its own module (card_*.js).

// No decimal keypad on phones: in Spanish it offers the comma, which the program
// reads as a separator of values, and on some phones it has no minus sign.
/** @type {(role: string, name: string, text: string) => string} */
const field = (role, name, text) =>
  `<label class="x-field"><span>${text}</span><input type="text" data-field="${role}"
    autocomplete="off" spellcheck="false" aria-describedby="" name="${name}">
    <input type="range" data-slider="${role}" aria-label="${text} (deslizador)"></label>`;

/** @returns {string} the panel's HTML: the case's fields and actions, then the cards */
export function markup() {
  return `
  <h2 data-role="title">Explorador: cambie un valor y todo se recalcula</h2>
  <p>Las cifras de <strong>«lo que imprime el programa»</strong> son las de su informe para estos
    mismos datos: el programa lee cada campo como lee lo que se teclea, y las calcula con sus propias
    rutinas en precisión simple. Lo marcado como <em>ayuda</em> se calcula aparte, en doble precisión.</p>
  <div data-role="link-offer" class="x-offer" hidden></div>
  <div class="x-inputs">
    <fieldset class="x-kind"><legend>Magnitud</legend>
      <label><input type="radio" name="x-kind" value="1"> Fuerza</label>
      <label><input type="radio" name="x-kind" value="2"> Tensiones</label>
      <label><input type="radio" name="x-kind" value="3"> Deformaciones</label>
    </fieldset>
    <fieldset><legend>Ángulos (grados)</legend>
      ${field('a0', 'teta', 'TETA (z)')}${field('a1', 'beta', "BETA (x')")}${field('a2', 'psi', "PSI (y'')")}
    </fieldset>
    <fieldset data-role="force-fields"><legend>Fuerza</legend>
      ${field('f0', 'fx', 'Fx')}${field('f1', 'fy', 'Fy')}${field('f2', 'fz', 'Fz')}
    </fieldset>
    <fieldset data-role="tensor-fields"><legend data-role="tensor-legend">Tensor</legend>
      ${field('c0', 'c0', 'σx')}${field('c1', 'c1', 'σy')}${field('c2', 'c2', 'σz')}
      ${field('c3', 'c3', 'τxy')}${field('c4', 'c4', 'τxz')}${field('c5', 'c5', 'τyz')}
    </fieldset>
  </div>
  <p data-role="message" class="x-message" role="status" aria-live="polite"></p>
  <div class="x-actions">
    <button type="button" data-action="run">Ejecutar en la consola</button>
    <button type="button" data-action="link">Copiar enlace</button>
    <button type="button" data-action="last">Tomar la última ejecución</button>
    <input type="text" data-role="link-text" class="x-link" readonly aria-label="Enlace de este caso">
  </div>
${cards()}`;
}

/** @returns {string} the cards */
function cards() {
  return `  <div class="x-cards">
    <article class="card x-printed"><h3>Lo que imprime el programa</h3>
      <pre data-role="printed" aria-label="Lo que imprime el programa, con las cifras del informe"></pre></article>
    <article class="card" data-role="measures-card"><h3>Valores principales y medidas <span class="x-aid">ayuda</span></h3>
      <div data-role="measures"></div>
      <h4>Fluencia: escriba el límite σy para los factores de seguridad</h4>
      <label class="x-field"><span>σy</span><input type="text"
        data-role="yield" autocomplete="off"></label>
      <div data-role="yield-out"></div></article>
    <article class="card" data-role="mohr-card"><h3>Círculos de Mohr <span class="x-aid">ayuda</span></h3>
      <svg data-draw="mohr" viewBox="0 0 520 300" role="img" aria-label="Círculos de Mohr del caso"></svg>
      <p class="hint">Puntos negros: planos normales a x, y, z; anillos: a x''', y''', z'''<span
        data-role="mohr-rhombus">; rombo: el plano de la tracción (σn, |τ|)</span>; cuadrados verdes: el giro plano,
        los extremos de un diámetro de su círculo.</p>
      <div class="x-export" data-export="mohr"></div></article>
    <article class="card wide x-steps-card"><h3>Paso a paso</h3>
      <p class="hint">R1, R2, R3 y sus productos son <span class="x-aid">ayuda</span> (doble precisión, con el seno
        y el coseno del programa); el programa imprime los cosenos directores (DCM) y el resultado del último paso.
        Cada ayuda va redondeada a seis cifras de su valor en doble precisión; el programa calcula en precisión
        simple, así que su última cifra puede diferir en una unidad (−56.6392 la ayuda, −.566393E+02 el programa).</p>
      <div data-role="steps" class="x-steps"></div></article>
    <article class="card" data-role="traction-card"><h3>Tracción en un plano <span class="x-aid">ayuda</span></h3>
      <div class="x-normal">
        <label><input type="radio" name="x-normal" value="components" checked> n por componentes</label>
        <label><input type="radio" name="x-normal" value="angles"> n por dos ángulos</label>
      </div>
      <div data-role="normal-components">
        <label class="x-field"><span>nx</span><input type="text" data-normal="0" value="1"></label>
        <label class="x-field"><span>ny</span><input type="text" data-normal="1" value="1"></label>
        <label class="x-field"><span>nz</span><input type="text" data-normal="2" value="1"></label>
      </div>
      <div data-role="normal-angles" hidden>
        <label class="x-field"><span>φ desde z</span><input type="range" min="0" max="180" step="1" value="55" data-normal-angle="0"></label>
        <label class="x-field"><span>θ desde x</span><input type="range" min="-180" max="180" step="1" value="45" data-normal-angle="1"></label>
      </div>
      <svg data-draw="plane" viewBox="0 0 300 300" role="img" aria-label="El plano, su normal n y la tracción t"></svg>
      <div class="x-export" data-export="plane"></div>
      <div data-role="traction"></div></article>
    <article class="card" data-role="force-card" hidden><h3>La fuerza entre los ejes <span class="x-aid">dibujo</span></h3>
      <svg data-draw="force" viewBox="0 0 300 300" role="img" aria-label="La fuerza F entre los ejes x-y-z y x'''-y'''-z'''"></svg>
      <p class="hint">En gris, los ejes x-y-z; en color, x'''-y'''-z''' (x rojo, y verde, z azul); en negro, la
        dirección de F. Sus componentes en x'''-y'''-z''' son sus proyecciones sobre los ejes nuevos: las cifras,
        en «Lo que imprime el programa».</p>
      <div class="x-export" data-export="force"></div></article>
${cubeCard()}
    <article class="card" data-role="plane-card"><h3>Giro plano</h3>
      <p class="hint">Un solo giro alrededor de un eje: el programa con ese ángulo y los otros dos en cero.</p>
      <label class="x-field"><span>Eje</span><select data-role="plane-axis">
        <option value="0">z (plano x-y, TETA)</option><option value="1">x (plano y-z, BETA)</option>
        <option value="2">y (plano z-x, PSI)</option></select></label>
      <label class="x-field"><span>Ángulo</span><input type="range" min="-180" max="180" step="1" value="30"
        data-role="plane-angle"><output data-role="plane-angle-out">30</output></label>
      <div data-role="plane-out"></div></article>
    <article class="card wide" data-role="check-card"><h3>¿Dónde me equivoqué?</h3>
      <p>Escriba los números de su cálculo a mano para un paso (los que tenga; los vacíos no cuentan) y pulse
        «Comprobar»: cada número se marca bien o mal según las cifras que imprime el programa, y un error se
        compara con los despistes habituales.</p>
      <label class="x-field"><span>Paso</span><select data-role="check-step"></select></label>
      <div data-role="check-grid" class="x-grid"></div>
      <button type="button" data-action="check">Comprobar</button>
      <p data-role="check-out" class="x-check" role="status" aria-live="polite"></p></article>
  </div>`;
}

/** @returns {string} the card of the stress or strain element (card_cube.js) */
function cubeCard() {
  return `    <article class="card wide" data-role="cube-card"><h3><span data-role="cube-title">El elemento de tensiones</span>
      <span class="x-aid">dibujo</span></h3>
      <p class="hint"><span data-role="cube-note"></span> La longitud de cada flecha crece con su valor. Arrastre un
        dibujo, o use en él las flechas del teclado, para girar la vista; «Vista inicial» (o la tecla Inicio) la
        devuelve a la de partida.</p>
      <div class="x-cubes">
        <figure><svg data-draw="cube-old" viewBox="0 0 300 300" role="img" tabindex="0" aria-label="El elemento en
          x-y-z con sus componentes; arrástrelo o use las flechas del teclado para girar la vista"></svg>
          <figcaption>En x-y-z: las componentes dadas</figcaption>
          <div class="x-export" data-export="cube-old"></div></figure>
        <figure><svg data-draw="cube-new" viewBox="0 0 300 300" role="img" tabindex="0" aria-label="El elemento
          girado dentro del elemento x-y-z, con sus componentes; arrástrelo o use las flechas del teclado para
          girar la vista"></svg>
          <figcaption data-role="cube-caption" aria-live="polite">En x'''-y'''-z''': las componentes que imprime el
            programa.</figcaption>
          <div class="x-export" data-export="cube-new"></div></figure>
      </div>
      <div class="x-cube-controls">
        <label class="x-field"><span>Giro</span><input type="range" min="0" max="3" step="1" value="3"
          data-role="cube-step" aria-label="Paso del elemento: 0 x-y-z, 1 después de TETA, 2 después de BETA, 3 después de PSI"></label>
        <button type="button" data-role="cube-play" aria-pressed="false">Animar los giros</button>
        <button type="button" data-role="cube-reset">Vista inicial</button>
      </div></article>`;
}
