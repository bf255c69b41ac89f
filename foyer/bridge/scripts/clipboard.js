window.foyer?.extend('clipboard', 'clipboard-manager');
