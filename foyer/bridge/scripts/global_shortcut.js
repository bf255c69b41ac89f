window.foyer?.extend('globalShortcut', 'global-shortcut', commands => ({
  register: (shortcuts, handler) => commands.register({ shortcuts, channel: new foyer.Channel(handler) }),
}));
