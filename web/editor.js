// The patch editor's fields and its two forms. A field of the patch, in
// either form, takes a typed number on Enter or when it is left, and steps
// it with Up, Down and the wheel, through the model (which reads the text,
// steps it and refuses what cannot be drawn). The Bezier form shows the
// sixteen control points of the patch (core/geometry/BezierNet.h), x, y
// and z each, by the corner whose vectors place them, in the rows of those
// vectors, named as the desktop's editor names them; a change of one goes
// through the session's SetControlCoordinate, one step to undo.

// Wires one field: current() is the text the model holds for it, take(text)
// and step(text, steps, continuing) tell the model and show its answer.
export function wireNumberField(input, { current, take, step }, sideways) {
  const taken = () => {
    if (input.value !== current())
      take(input.value);
  };
  input.addEventListener('change', taken);
  // Up and Down step the number typed, as does the wheel while the field
  // has the focus; a held key's repeats are one step to undo.
  input.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') {
      taken();
    } else if (event.key === 'ArrowUp' || event.key === 'ArrowDown') {
      event.preventDefault();
      step(input.value, event.key === 'ArrowUp' ? 1 : -1, event.repeat);
    }
  });
  input.addEventListener('wheel', (event) => {
    if (document.activeElement !== input || event.deltaY === 0 || sideways(event))
      return;
    event.preventDefault();
    step(input.value, event.deltaY < 0 ? 1 : -1, false);
  }, { passive: false });
}

const AXES = ['x', 'y', 'z'];

// The Bezier form's 48 fields, made once in #control-points, and the
// choice of form. Returns show(), which writes the control points the
// model holds into the fields.
export function installBezierForm({ page, field, answer, sideways, corners }) {
  const body = field('control-points').tBodies[0];
  const fields = [];
  let texts = [];
  for (const [u, v] of corners) {
    for (let role = 0; role < 4; ++role) {
      const place = page.controlPlace(u, v, role);
      const a = Math.floor(place / 4), b = place % 4;
      const label = page.controlLabel(u, v, role), title = page.controlTitle(u, v, role);
      const row = body.insertRow();
      const corner = document.createElement('th');
      corner.scope = 'row';
      corner.textContent = role === 0 ? `(${u}, ${v})` : '';
      row.appendChild(corner);
      const name = row.insertCell();
      name.textContent = label;
      name.title = title;
      AXES.forEach((axis, axisIndex) => {
        const input = document.createElement('input');
        input.type = 'text';
        input.inputMode = 'decimal';
        input.id = `b${a}${b}-${axis}`;
        input.setAttribute('aria-label', `${label} ${axis}: ${title}`);
        const index = place * 3 + axisIndex;
        wireNumberField(input, {
          current: () => texts[index] ?? '',
          take: (text) => answer(page.setControlValue(a, b, axisIndex, text), true),
          step: (text, steps, continuing) =>
            answer(page.stepControlValue(a, b, axisIndex, text, steps, continuing), true),
        }, sideways);
        row.insertCell().appendChild(input);
        fields.push({ input, index });
      });
    }
  }

  // A patch whose control points lie beyond a 64-bit real's range has no
  // Bezier form: its fields are empty and disabled until it has one.
  function show() {
    texts = page.controlValues();
    for (const { input, index } of fields) {
      input.disabled = texts.length === 0;
      input.value = texts.length === 0 ? '' : texts[index];
    }
  }

  const forms = { hermite: field('vectors'), bezier: field('control-points') };
  function choose() {
    const chosen = document.querySelector('input[name="editor-form"]:checked').value;
    for (const [form, table] of Object.entries(forms))
      table.hidden = form !== chosen;
    if (chosen === 'bezier')
      show();
  }
  for (const radio of document.querySelectorAll('input[name="editor-form"]'))
    radio.addEventListener('change', choose);
  choose();
  return show;
}
