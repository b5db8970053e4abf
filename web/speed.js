// For the speed benchmark (bench/web_speed.py): what a step of turning the
// view by hand costs the page, with the picture shown as each step shows it,
// and what a resting smooth picture costs (its SVG figure made and drawn by
// the browser), as each step cost when it was drawn at every step.
export function installSpeed({ page, answer }) {
  const state = window.kivotel;
  // The mean milliseconds of Count pointer moves of a turning drag.
  state.timeTurning = (count) => {
    page.press(470, 30, 0, false, false);
    const begin = performance.now();
    for (let i = 1; i <= count; ++i)
      answer(page.move(470 - (i % 200), 30 + (i % 60), false, false));
    const time = (performance.now() - begin) / count;
    answer(page.release(470, 30));
    return time;
  };
  // The mean milliseconds of Count turns by the arrow key, each resting
  // picture's smooth figure decoded by the browser before the next.
  state.timeRestingSmooth = async (count) => {
    const image = document.getElementById('smooth-picture');
    const begin = performance.now();
    for (let i = 0; i < count; ++i) {
      page.key(i % 2 ? 1 : 0, false, false);
      answer(page.error());
      if (!image.hidden) await image.decode();
    }
    return (performance.now() - begin) / count;
  };
}
