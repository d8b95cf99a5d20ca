// The host bridge: defines globalThis.lexorbHost before any page script runs. The host calls this
// function with the key of this page load; the key stays inside this closure. No page code runs
// while the key is part of a value: the page's arguments are turned into JSON alone (so toJSON,
// getters and replaced prototypes see them, never the key), and the message is joined from strings.
(function (key) {
  'use strict';
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.lexorbHost;
  if (!channel || window.lexorbHost) return;
  // Taken now, before page scripts could replace them.
  const post = channel.postMessage.bind(channel);
  const stringify = JSON.stringify;
  const parse = JSON.parse;
  const callbacks = new Map();
  let nextId = 1;

  function invoke(cmd, args) {
    let message;
    try {
      const command = stringify(String(cmd));
      const argsJson = args === undefined ? '{}' : stringify(args);
      if (typeof argsJson !== 'string') throw new TypeError('command arguments are not JSON');
      message = '{"key":"' + key + '","cmd":' + command + ',"args":' + argsJson + '}';
    } catch (error) {
      return Promise.reject(String(error && error.message || error));
    }
    return post(message).then(
      (reply) => parse(reply),
      (error) => { throw String(error && error.message || error); });
  }

  // A callback the host can call back through its numeric id; `once` drops it after one call.
  function registerCallback(callback, once) {
    const id = nextId++;
    callbacks.set(id, { callback: callback, once: !!once });
    return id;
  }

  function unregisterCallback(id) {
    callbacks.delete(id);
  }

  function deliver(id, payload) {
    const entry = callbacks.get(id);
    if (!entry) return;
    if (entry.once) callbacks.delete(id);
    entry.callback(payload);
  }

  const bridge = { invoke: invoke, registerCallback: registerCallback, unregisterCallback: unregisterCallback };
  Object.defineProperty(bridge, 'deliver', { value: deliver });
  Object.defineProperty(window, 'lexorbHost', { value: Object.freeze(bridge), enumerable: true });
})
