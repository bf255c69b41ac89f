// Runs the scripts that a test sends to this document, and sends their outcomes back.
async server => {
  const page = Math.random();
  const stringify = JSON.stringify;
  for (let outcome = { address: location.href }; ; ) {
    const order = await fetch(`${server}/agent`, { method: 'POST', body: stringify({ page, ...outcome }) });
    try {
      outcome = { value: await (0, eval)(await order.text()) };
    } catch (error) {
      outcome = { error: String(error) };
    }
  }
}
