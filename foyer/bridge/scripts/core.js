// Creates `window.foyer`. Called with the table of commands.
function (table) {
  'use strict';
  let sender = window.__FOYER_BRIDGE__.send;
  const send = (command, args) => sender(command, args);
  const sendTo = (manifest, command, args) => send(`plugin:${manifest}|${command}`, args);

  // One function for each command of a manifest: read_text gives readText(arguments).
  const commandsOf = manifest => {
    const { default: usual = '', others = '' } = table[manifest];
    return Object.fromEntries(`${usual} ${others}`.trim().split(' ').map(command => [
      command.replace(/_(.)/g, (_, letter) => letter.toUpperCase()),
      args => sendTo(manifest, command, args),
    ]));
  };

  // A function cannot cross the bridge, so its number goes in its place.
  const callbacks = [];
  const registerCallback = callback => callbacks.push(callback) - 1;
  const runCallback = (number, value) => callbacks[number]?.(value);

  class Channel {
    constructor(onmessage) {
      this.onmessage = onmessage;
      this.number = registerCallback(message => this.onmessage?.(message));
    }
    toJSON() { return { channel: this.number }; }
  }

  class Resource {
    constructor(handle) { this.handle = handle; }
    release() { return sendTo('core:resources', 'release', { handle: this.handle }); }
  }

  // Resolves to a function that stops the listening.
  const listenTo = async (manifest, event, handler) => {
    const listener = { event, channel: new Channel(handler) };
    await sendTo(manifest, 'register_listener', listener);
    return () => sendTo(manifest, 'remove_listener', listener);
  };

  const scaled = (measures, factor) =>
    Object.fromEntries(Object.entries(measures).map(([name, value]) => [name, value * factor]));

  const foyer = {
    send, registerCallback, runCallback, Channel, Resource, listenTo,
    checkPermissions: manifest => sendTo(manifest, 'check_permissions'),
    requestPermissions: manifest => sendTo(manifest, 'request_permission'),
    fileUrl: path => `http://foyer.localhost/${encodeURIComponent(path)}`,
    isInsideShell: () => true,
    pixels: {
      toPhysical: (measures, scale = devicePixelRatio) => scaled(measures, scale),
      toLogical: (measures, scale = devicePixelRatio) => scaled(measures, 1 / scale),
    },
    // Lets a page's own tests answer its commands.
    mocks: {
      answerWith(handler) { sender = async (command, args) => handler(command, args); },
      clear() { sender = window.__FOYER_BRIDGE__.send; },
    },
    webviewWindow: { ...commandsOf('core:webview'), ...commandsOf('core:window') },
  };
  for (const name of table.core.modules.split(' ')) foyer[name] = commandsOf(`core:${name}`);
  foyer.webviewWindow.create = foyer.webview.createWithWindow;

  // Adds an extension's read-only member: its commands, and whatever `refine` makes of them.
  foyer.extend = (name, manifest, refine) => {
    const commands = commandsOf(manifest);
    Object.defineProperty(foyer, name, { enumerable: true, value: { ...commands, ...refine?.(commands) } });
  };

  window.foyer = foyer;
}
