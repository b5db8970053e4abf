// Nothing lost: before the patch in use, with unsaved changes, is replaced
// (Open Patch, Standard Patch, a new link) the model asks the page's
// question; leaving the page with unsaved changes asks the browser's own;
// and the palette, the look and Fit chosen are kept between visits, as
// the desktop keeps its settings, and so is the patch editor's form.
const STORE = 'kivotel.settings';
const CONTROLS = { palette: 'palette', hidden: 'hidden-lines', surface: 'surface', smooth: 'smooth', fit: 'fit' };
// Groups of radio buttons, each kept as the value of the one checked.
const CHOICES = { form: 'editor-form' };
const radios = (name) => [...document.querySelectorAll(`input[type="radio"][name="${name}"]`)];

export function installKeep({ page, field }) {
  page.setAsk((name) => window.confirm(
    `The patch "${name}" has unsaved changes, which would be lost. Replace it all the same?`));

  window.addEventListener('beforeunload', (event) => {
    if (!page.modified()) return;
    event.preventDefault();
    event.returnValue = ''; // the browser's own question
  });

  const save = () => {
    const settings = { palette: page.paletteName(), hidden: page.hiddenLines(), surface: page.surface(),
                       smooth: page.smooth(), fit: page.fitsWindow() };
    for (const [key, name] of Object.entries(CHOICES))
      settings[key] = radios(name).find((radio) => radio.checked)?.value;
    try {
      localStorage.setItem(STORE, JSON.stringify(settings));
    } catch {
      // no storage (a private window, a full store): the settings are not kept
    }
  };
  // The user's choices, after the control's own handler has told the
  // model; a link's look is the link's, not kept.
  for (const id of Object.values(CONTROLS))
    field(id).addEventListener('change', () => setTimeout(save));
  for (const name of Object.values(CHOICES))
    for (const radio of radios(name))
      radio.addEventListener('change', () => setTimeout(save));

  // The settings kept, each set through its control as if chosen there; a
  // value the control does not offer is left out.
  return function restore() {
    let settings;
    try {
      settings = JSON.parse(localStorage.getItem(STORE) || 'null');
    } catch {
      return;
    }
    if (!settings || typeof settings !== 'object') return;
    for (const [key, id] of Object.entries(CONTROLS)) {
      const control = field(id), value = settings[key];
      if (control.type === 'checkbox') {
        if (typeof value !== 'boolean' || control.checked === value) continue;
        control.checked = value;
      } else {
        if (typeof value !== 'string' || control.value === value
            || ![...control.options].some((option) => option.value === value)) continue;
        control.value = value;
      }
      control.dispatchEvent(new Event('change'));
    }
    for (const [key, name] of Object.entries(CHOICES)) {
      const radio = radios(name).find((each) => each.value === settings[key]);
      if (!radio || radio.checked) continue;
      radio.checked = true;
      radio.dispatchEvent(new Event('change'));
    }
  };
}
