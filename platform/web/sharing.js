// The page's ways out: the clipboard, the system's share sheet (an AbortError is the player's cancel),
// new tabs with the opener cut, and navigation. Each browser call may be missing or refused (no
// permission, focus or user gesture); it then reports a failure and never throws into the game.

mergeInto(LibraryManager.library, {
  lexorb_clipboardWrite: function (requestId, textPointer) {
    var text = UTF8ToString(textPointer);
    var finish = function (ok) { _lexorb_clipboardDone(requestId, ok ? 1 : 0); };
    try {
      var clipboard = navigator.clipboard;
      if (!clipboard || typeof clipboard.writeText !== 'function') throw new Error('no clipboard');
      clipboard.writeText(text).then(function () { finish(true); }, function () { finish(false); });
    } catch (e) {
      setTimeout(function () { finish(false); }, 0);
    }
  },

  lexorb_shareAvailable: function (titlePointer, textPointer, urlPointer) {
    try {
      if (typeof navigator.share !== 'function') return 0;
      var data = { title: UTF8ToString(titlePointer), text: UTF8ToString(textPointer), url: UTF8ToString(urlPointer) };
      return typeof navigator.canShare !== 'function' || navigator.canShare(data) ? 1 : 0;
    } catch (e) {
      return 0;
    }
  },

  lexorb_shareOpen: function (requestId, titlePointer, textPointer, urlPointer) {
    var finish = function (outcome) { _lexorb_shareDone(requestId, outcome); };
    var data = { title: UTF8ToString(titlePointer), text: UTF8ToString(textPointer), url: UTF8ToString(urlPointer) };
    try {
      navigator.share(data).then(function () { finish(0); },
        function (error) { finish(error && error.name === 'AbortError' ? 1 : 2); });
    } catch (e) {
      setTimeout(function () { finish(2); }, 0);
    }
  },

  // The "noopener" feature would make window.open answer null even when the tab opened, so a blocked
  // tab could not be told apart; the back reference is cut at once instead, before the new page has
  // run any script.
  lexorb_openTab: function (urlPointer) {
    var url = UTF8ToString(urlPointer);
    try {
      var opened = window.open(url, '_blank');
      if (!opened) return 0;
      try { opened.opener = null; } catch (e) { /* already a page of another origin: it has none */ }
      return 1;
    } catch (e) {
      return 0;
    }
  },

  lexorb_navigate: function (urlPointer) {
    var url = UTF8ToString(urlPointer);
    try { window.location.assign(url); } catch (e) { /* a refused address leaves the page as it is */ }
  },
});
