// The host bridge: defines globalThis.lexorbHost before any page script runs. The host calls this
// function with the per-process key; the key stays inside this closure.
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
      message = stringify({ key: key, cmd: String(cmd), args: args === undefined ? {} : args });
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
