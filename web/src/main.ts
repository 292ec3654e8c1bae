import './styles.css';
import './form.css';
import { App } from './app';

const app = new App();
void app.start();

// Offline after the first visit: the service worker keeps the site's files.
if ('serviceWorker' in navigator && location.protocol !== 'file:') {
  window.addEventListener('load', () => {
    navigator.serviceWorker.register('./sw.js').catch(() => undefined);
  });
}
