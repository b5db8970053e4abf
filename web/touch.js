// Touch on the picture: the fingers' pointer events go to the model's touch
// gesture (model/TouchGesture.h: one finger turns or drags a handle, two
// pinch and move the world window), as the mouse's go to its hand control.
// The page does not scroll or zoom while the picture is touched, and a
// Cancel button, shown while a gesture is under way, puts back what it
// changed, as Escape does. No rule of the program is here.
export function installTouch({ page, canvas, answer }) {
  canvas.style.touchAction = 'none';

  const cancel = document.createElement('button');
  cancel.type = 'button';
  cancel.id = 'cancel-drag';
  cancel.textContent = 'Cancel';
  cancel.title = 'Put back what the drag changed (Escape)';
  cancel.hidden = true;
  canvas.insertAdjacentElement('afterend', cancel);

  const showCancel = () => { cancel.hidden = !page.gestureActive(); };
  cancel.addEventListener('click', () => {
    answer(page.cancelDrag());
    showCancel();
  });
  // Escape ends a gesture as the button does (a one-finger drag is the hand
  // control's, which the page's keys already end).
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && page.gestureActive()) {
      event.preventDefault();
      answer(page.cancelDrag());
    }
    showCancel();
  });

  // Raster positions, fractions kept: a pinch's centre lies between pixels.
  function position(event) {
    const box = canvas.getBoundingClientRect();
    return [event.clientX - box.left - canvas.clientLeft, event.clientY - box.top - canvas.clientTop];
  }

  // The fingers on the picture; the model keeps the gesture.
  const fingers = new Set();
  let followDue = false;
  const isTouch = (event) => event.pointerType === 'touch';

  // Listened to on the window before anything else sees them, so that the
  // mouse's handlers on the canvas never see a finger.
  window.addEventListener('pointerdown', (event) => {
    if (!isTouch(event) || event.target !== canvas) return;
    event.stopPropagation();
    event.preventDefault();
    const [x, y] = position(event);
    if (page.touchDown(event.pointerId, x, y)) {
      fingers.add(event.pointerId);
      try {
        canvas.setPointerCapture(event.pointerId);
      } catch {
        // a pointer the browser does not know (a synthetic event) is not captured
      }
    }
    answer(page.error());
    showCancel();
  }, { capture: true });

  window.addEventListener('pointermove', (event) => {
    if (!isTouch(event) || !fingers.has(event.pointerId)) return;
    event.stopPropagation();
    event.preventDefault();
    const [x, y] = position(event);
    if (page.touchMove(event.pointerId, x, y) && !followDue) {
      followDue = true;
      requestAnimationFrame(() => {
        followDue = false;
        answer(page.touchFollow());
      });
    }
  }, { capture: true });

  function lift(event) {
    if (!isTouch(event) || !fingers.has(event.pointerId)) return;
    event.stopPropagation();
    event.preventDefault();
    fingers.delete(event.pointerId);
    const [x, y] = position(event);
    answer(page.touchUp(event.pointerId, x, y));
    showCancel();
  }
  window.addEventListener('pointerup', lift, { capture: true });
  window.addEventListener('pointercancel', lift, { capture: true });
}
