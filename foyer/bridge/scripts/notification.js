window.foyer?.extend('notification', 'notification', commands => ({
  isPermissionGranted: async () =>
    Notification.permission === 'default' ? commands.isPermissionGranted() : Notification.permission === 'granted',
  requestPermission: () => Notification.requestPermission(),
  send: (title, options) => new Notification(title, options),
  onAction: handler => foyer.listenTo('notification', 'action', handler),
  onReceived: handler => foyer.listenTo('notification', 'received', handler),
}));
