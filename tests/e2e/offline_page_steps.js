// Takes the offline page's script through its states, and tells what it did at each step.
async script => {
  const log = [];
  let did = [];
  let button, on, request;
  const navigator = {};

  const load = given => {
    on = {};
    const addEventListener = (name, handler) => (on[name] = handler);
    button = { addEventListener, textContent: 'Coba lagi / Try again' };
    const world = {
      navigator,
      window: { addEventListener, __KV_ORIGIN__: given },
      document: { getElementById: () => button },
      location: { replace: address => did.push(`replace ${address}`) },
      setInterval: (handler, delay) => did.push(`every ${delay}`) && (on.tick = handler),
      setTimeout: (handler, delay) => did.push(`limit ${delay}`) && (on.limit = handler),
      clearTimeout: () => did.push('limit cleared'),
      fetch: (address, options) => {
        did.push(`fetch ${address} ${JSON.stringify(options)}`);
        return new Promise((answer, fail) => (request = { answer, fail }));
      },
    };
    new Function(...Object.keys(world), script)(...Object.values(world));
  };

  const step = async (name, action) => {
    action();
    await new Promise(resolve => setTimeout(resolve));
    log.push(`${name}: ${[...did, `${button.disabled ? 'disabled' : 'enabled'} ${button.textContent}`].join(', ')}`);
    did = [];
  };

  await step('load', () => load('https://given/with/a/path'));
  await step('tick while offline', () => on.tick());
  navigator.onLine = true;
  await step('tick', () => on.tick());
  await step('online while busy', () => on.online());
  await step('failure', () => request.fail());
  await step('online', () => on.online());
  await step('limit', () => on.limit());
  await step('late answer', () => request.answer());
  await step('click with a given origin', () => {
    load('http://given:81');
    on.click();
  });
  return log;
}
