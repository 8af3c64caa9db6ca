// The service worker (sw.js) keeps the page's files for use without network,
// one cache per version. A new version never serves an open page of the old
// one: it waits until no page of the old version is open, and meanwhile the
// page offers "Hay una versión nueva: recargar", which hands over to it and
// reloads the page on the student's word.

const offer = /** @type {HTMLElement} */ (document.getElementById('new-version'));
const reload = /** @type {HTMLButtonElement} */ (offer.querySelector('button'));

/** @param {ServiceWorker} waiting the new version's worker, installed */
function offerNewVersion(waiting) {
  offer.hidden = false;
  reload.onclick = () => {
    reload.disabled = true;
    navigator.serviceWorker.addEventListener('controllerchange', () => location.reload(), { once: true });
    waiting.postMessage('take over');
  };
}

/** @param {ServiceWorkerRegistration} registration */
function watch(registration) {
  // Only a page that a version controls has a version to keep.
  if (!navigator.serviceWorker.controller) return;
  if (registration.waiting) offerNewVersion(registration.waiting);
  registration.addEventListener('updatefound', () => {
    const installing = registration.installing;
    if (!installing) return;
    installing.addEventListener('statechange', () => {
      if (installing.state === 'installed' && registration.waiting) offerNewVersion(registration.waiting);
    });
  });
}

/** Registers the service worker and watches for a new version. */
export function watchVersions() {
  if (!('serviceWorker' in navigator)) return;
  navigator.serviceWorker.register('sw.js').then(watch, () => {});
}
