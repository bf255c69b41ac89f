window.foyer?.extend('updater', 'updater', commands => ({
  download: onProgress => commands.download({ channel: new foyer.Channel(onProgress) }),
  downloadAndInstall: onProgress => commands.downloadAndInstall({ channel: new foyer.Channel(onProgress) }),
}));
