// For tests and automation: the running game's state dump, the same as the headless harness writes.
window['snakeState'] = function() {
  return JSON.parse(UTF8ToString(Module['_snakeweb_state']()));
};
