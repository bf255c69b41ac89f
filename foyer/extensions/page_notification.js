// Replaces the page's Notification with one that the desktop shows.
(() => {
  'use strict';
  const { send } = window.__FOYER_BRIDGE__;
  let permission = 'default';

  window.Notification = class Notification extends EventTarget {
    constructor(title, options) {
      super();
      this.title = String(title);
      this.body = String(options?.body ?? '');
      // The desktop shows no other option, and one such as `data` may not even have a form in JSON.
      send('plugin:notification|notify', { options: { title: this.title, body: this.body } })
        .catch(() => this.dispatchEvent(new Event('error')));
    }

    // The desktop takes a notification down by itself, but pages written for browsers call this.
    close() {}

    static get permission() {
      return permission;
    }

    static async requestPermission(callback) {
      const answer = await send('plugin:notification|request_permission');
      permission = answer === 'prompt' || answer === 'prompt-with-rationale' ? 'default' : answer;
      callback?.(answer);
      return answer;
    }
  };
  Object.defineProperty(window.Notification, 'permission', { configurable: false });

  // Windows always permits notifications, so the start-up check has nothing to ask.
  queueMicrotask(() => {
    permission = 'granted';
  });
})();
