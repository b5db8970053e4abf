// Opened as a file (file://), the browser does not let the page load its
// WebAssembly module: the page says so, and how to serve it, in place of
// controls that could not work. A classic script, which the browser runs
// from a file too.
if (location.protocol === 'file:') {
  document.addEventListener('DOMContentLoaded', () => {
    const message = document.getElementById('opened-from-file');
    message.textContent =
      'Kivotel cannot run from a file opened in the browser: browsers do not let a page opened as '
      + 'file:// load its WebAssembly program.\n\n'
      + 'Serve the page\'s folder with a web server and open it through that server instead: in '
      + 'Kivotel\'s source folder, run\n\n    make serve-web\n\nand open http://127.0.0.1:8000/ '
      + '(WEB_PORT=8001 picks another port), or serve the folder that holds this page with any '
      + 'static web server, for example\n\n    python3 -m http.server --directory build-web/site\n';
    message.hidden = false;
  });
}
