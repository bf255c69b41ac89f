window.foyer?.extend('opener', 'opener');
