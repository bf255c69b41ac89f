// The page's end of the bridge, called with its two arguments before any script of the page runs.
// The key lives in this closure and is only ever joined to strings and handed to `post`, so nothing that a page can
// replace afterwards gets to see it.
function (invokeKey, post) {
  'use strict';
  const waiting = new Map();
  // A late answer to the previous document, or one meant for a frame, must not settle a call of this one.
  let lastCall = crypto.getRandomValues(new Uint32Array(1))[0] >>> 1;

  // Half a surrogate pair, as left by cutting a text short, has no form in UTF-8.
  const wellFormed = (name, value) => (typeof value === 'string' ? value.replace(/\p{Surrogate}/gu, '\uFFFD') : value);

  const send = (command, args = {}) =>
    new Promise((resolve, reject) => {
      const body = JSON.stringify({ command, arguments: args }, wellFormed);
      const call = ++lastCall;
      waiting.set(call, { resolve, reject });
      post(`${invokeKey}\n${call}\n${body}`);
    });

  const settle = (call, outcome) => {
    const caller = waiting.get(call);
    waiting.delete(call);
    if ('error' in outcome) caller?.reject(new Error(outcome.error));
    else caller?.resolve(outcome.value);
  };

  Object.defineProperty(window, '__FOYER_BRIDGE__', { value: Object.freeze({ send, settle }) });
}
