// Replaces the page's Notification with one that the desktop shows.
(() => {
  'use strict';
  const { send } = window.__FOYER_BRIDGE__;
  let permission = 'default';

  const notify = options => send('plugin:notification|notify', { options });

  // An option such as `data` may hold anything, a window for instance.
  const withJsonForm = options =>
    Object.fromEntries(Object.keys(options ?? {}).flatMap(name => {
      try {
        return JSON.stringify(options[name]) === undefined ? [] : [[name, options[name]]];
      } catch {
        return [];
      }
    }));

  window.Notification = class Notification extends EventTarget {
    constructor(title, options) {
      super();
      this.title = String(title);
      this.body = String(options?.body ?? '');
      const text = { title: this.title, body: this.body };
      // Options that are too large or too deep for the bridge must not cost the notification either.
      notify({ ...withJsonForm(options), ...text })
        .catch(() => notify(text))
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
