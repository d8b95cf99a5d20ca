// The page's UiSurface: the retained layers over the board (HUD, toasts, screens, splash). Elements are
// named by id; markup comes from the game already escaped and may be patched in place; presses, with
// their click count, reach the game through one delegated listener a layer. Linked with --js-library.

mergeInto(LibraryManager.library, {
  $lexorbUi: {
    text: function (pointer) { return pointer ? UTF8ToString(pointer) : ''; },
    byId: function (pointer) { return document.getElementById(lexorbUi.text(pointer)); },
    // The locale's number format takes tens of milliseconds to make the first time: it is made once
    // the splash has been painted (made while this script runs, it held the first paint back), while
    // the wasm is still arriving, rather than when the first screen needs it; a screen that needs it
    // sooner makes it then.
    numberFormat: undefined,
    makeNumberFormat: function () {
      if (lexorbUi.numberFormat !== undefined) return;
      try {
        lexorbUi.numberFormat = new Intl.NumberFormat(undefined, { maximumFractionDigits: 0 });
      } catch (e) {
        lexorbUi.numberFormat = null;   // no Intl: plain digits
      }
    },
    makeNumberFormatAfterPaint: function () {
      if (document.visibilityState === 'hidden') return;
      requestAnimationFrame(function () { setTimeout(lexorbUi.makeNumberFormat, 0); });
    },
    // From the game's start until its first frame has been drawn, the start is still writing the
    // page's markup: a focus asked for then would lay the whole page out at once, and the frame would
    // lay it out again. So it waits for that frame (the last one asked for wins), and a scroll back to
    // the top is skipped, since nothing has been scrolled yet. A hidden page draws no frame and
    // focuses at once.
    starting: true,
    startEnding: false,
    pendingFocus: null,
    focusNow: function (element) {
      try { element.focus({ preventScroll: true }); } catch (e) { /* not focusable: nothing to do */ }
    },
    endStartAfterFrame: function () {
      if (lexorbUi.startEnding) return;
      lexorbUi.startEnding = true;
      var end = function () {
        if (!lexorbUi.starting) return;
        lexorbUi.starting = false;
        var element = lexorbUi.pendingFocus;
        lexorbUi.pendingFocus = null;
        // Not over a focus the player has put somewhere meanwhile, nor on what has gone since.
        var free = !document.activeElement || document.activeElement === document.body;
        if (element && free && element.isConnected && element.getClientRects().length > 0) lexorbUi.focusNow(element);
      };
      if (document.visibilityState === 'hidden') return end();
      requestAnimationFrame(function () { setTimeout(end, 0); });
      document.addEventListener('visibilitychange', end, { once: true });
    },
    // Element id -> the trap's state: the element that had the focus before, and the key listener.
    traps: {},
    trapOrder: [],   // the ids of the traps in force, oldest first
    focusable: function (root) {
      var selector = 'button, [href], input, select, textarea, [tabindex]:not([tabindex="-1"])';
      return Array.prototype.filter.call(root.querySelectorAll(selector), function (element) {
        return !element.disabled && element.getClientRects().length > 0;
      });
    },
    // Brings the children of `live` to those of `wanted` (a parsed fragment, whose nodes it takes),
    // changing only what differs. Nodes match in order by kind, tag and id; one that does not match
    // goes in before the rest, and what is left over at the end goes. A canvas that stays keeps its
    // width and height, which are its picture: writing them would clear it.
    morph: function (live, wanted) {
      var next = live.firstChild;
      var child = wanted.firstChild;
      while (child) {
        var following = child.nextSibling;
        if (next && next.nodeType === child.nodeType && next.nodeName === child.nodeName
            && (next.nodeType !== 1 || next.id === child.id)) {
          lexorbUi.patchNode(next, child);
          next = next.nextSibling;
        } else {
          live.insertBefore(child, next);
        }
        child = following;
      }
      while (next) {
        var gone = next;
        next = next.nextSibling;
        live.removeChild(gone);
      }
    },
    patchNode: function (live, wanted) {
      if (live.nodeType !== 1) {
        if (live.nodeValue !== wanted.nodeValue) live.nodeValue = wanted.nodeValue;
        return;
      }
      // Custom properties live in the style attribute; the game sets them again after a patch.
      var canvas = live.nodeName === 'CANVAS';
      var kept = function (name) { return name === 'style' || (canvas && (name === 'width' || name === 'height')); };
      for (var i = live.attributes.length - 1; i >= 0; i--) {
        var name = live.attributes[i].name;
        if (!wanted.hasAttribute(name) && !kept(name)) live.removeAttribute(name);
      }
      for (var j = 0; j < wanted.attributes.length; j++) {
        var attribute = wanted.attributes[j];
        if (!kept(attribute.name) && live.getAttribute(attribute.name) !== attribute.value) live.setAttribute(attribute.name, attribute.value);
      }
      if (!canvas) lexorbUi.morph(live, wanted);
    },
    // Where the toasts show. The game's and the meta layer's lie in two layers over the whole window
    // and form one stack: in the order they were raised, top to bottom, each goes to the first height
    // below the one before at which it covers nothing the player needs on the screen below. That is
    // what `mustShow` names, when the player sees it (the menu under the open panel does not count),
    // and the HUD's marks of the grid and the wheel while only the board lies under them. What
    // `ratherShow` names is kept clear too where the window has room for it, and given up before
    // them where it has not (a small window in a puzzle: a toast over the HUD's top bar for a moment
    // rather than over the crossword).
    toastLayers: ['toasts', 'meta-toasts'],
    mustShow: '.screen.menu .brand, .screen.menu button, .meta-pill, .meta-close, .meta-tabs, .keep-clear',
    ratherShow: '.hud-top .pause-button, .hud-top .coin-pill',
    toastGap: 6,
    toastMargin: 12,   // from the window's top (below the safe area) and bottom edges
    toastsRaised: 0,
    toastsPending: false,
    toastsOf: function () {
      var toasts = [];
      lexorbUi.toastLayers.forEach(function (id) {
        var layer = document.getElementById(id);
        if (layer) toasts.push.apply(toasts, layer.children);
      });
      return toasts.sort(function (a, b) { return (a.lexorbRaised || 0) - (b.lexorbRaised || 0); });
    },
    shownBoxes: function (selector) {
      var board = document.getElementById('board');
      var boxes = [];
      document.querySelectorAll(selector).forEach(function (element) {
        var box = element.getBoundingClientRect();
        if (box.width <= 0 || box.height <= 0 || box.bottom <= 0 || box.right <= 0 || box.top >= innerHeight || box.left >= innerWidth) return;
        if (getComputedStyle(element).visibility !== 'visible') return;
        var x = Math.min(Math.max(box.left + box.width / 2, 0), innerWidth - 1);
        var y = Math.min(Math.max(box.top + box.height / 2, 0), innerHeight - 1);
        var seen = document.elementFromPoint(x, y);
        var shown = element.classList.contains('keep-clear') ? seen === board : !!seen && element.contains(seen);
        if (shown) boxes.push(box);
      });
      return boxes;
    },
    // The heights of the toasts, top to bottom, each as high as the order allows where it covers none
    // of `avoid`; `clean` tells whether all of them managed that.
    stackTops: function (toasts, avoid, next, lowest) {
      var gap = lexorbUi.toastGap;
      var tops = [];
      var clean = true;
      toasts.forEach(function (toast) {
        var width = toast.offsetWidth;
        var height = toast.offsetHeight;
        var left = (innerWidth - width) / 2;
        var covered = function (top) {
          var area = 0;
          avoid.forEach(function (box) {
            area += Math.max(0, Math.min(left + width, box.right) - Math.max(left, box.left))
              * Math.max(0, Math.min(top + height, box.bottom) - Math.max(top, box.top));
          });
          return area;
        };
        // The heights worth trying: as high as the order allows, and just below each thing to keep clear.
        var tried = [next];
        avoid.forEach(function (box) { if (box.bottom + gap > next) tried.push(box.bottom + gap); });
        tried.sort(function (a, b) { return a - b; });
        var fitting = tried.filter(function (top) { return top + height <= lowest; });
        if (fitting.length === 0) fitting = [Math.max(next, lowest - height)];
        // Where nothing fits, the least covered place; of equals, the highest.
        var best = fitting[0];
        var bestArea = covered(best);
        for (var i = 1; i < fitting.length && bestArea > 0; i++) {
          var area = covered(fitting[i]);
          if (area < bestArea) { best = fitting[i]; bestArea = area; }
        }
        if (bestArea > 0) clean = false;
        tops.push(best);
        next = best + height + gap;
      });
      return { tops: tops, clean: clean };
    },
    placeToasts: function () {
      var toasts = lexorbUi.toastsOf();
      if (toasts.length === 0) return;
      var needed = lexorbUi.shownBoxes(lexorbUi.mustShow);
      var wanted = needed.concat(lexorbUi.shownBoxes(lexorbUi.ratherShow));
      var layer = document.getElementById(lexorbUi.toastLayers[0]);
      var safeTop = layer ? parseFloat(getComputedStyle(layer).paddingTop) || 0 : 0;
      var first = safeTop + lexorbUi.toastMargin;
      var lowest = innerHeight - lexorbUi.toastMargin;
      var placed = lexorbUi.stackTops(toasts, wanted, first, lowest);
      if (!placed.clean) placed = lexorbUi.stackTops(toasts, needed, first, lowest);
      toasts.forEach(function (toast, i) {
        var value = Math.round(placed.tops[i]) + 'px';
        if (toast.style.getPropertyValue('--toast-top') !== value) toast.style.setProperty('--toast-top', value);
      });
    },
    // Places the toasts as each arrives (before it is drawn), and again when the window or what lies
    // under them changes.
    watchToasts: function () {
      var layers = lexorbUi.toastLayers.map(function (id) { return document.getElementById(id); })
        .filter(function (layer) { return !!layer; });
      if (layers.length === 0) return;
      var later = function () {
        if (lexorbUi.toastsPending || lexorbUi.toastsOf().length === 0) return;
        lexorbUi.toastsPending = true;
        requestAnimationFrame(function () {
          lexorbUi.toastsPending = false;
          lexorbUi.placeToasts();
        });
      };
      var arrivals = new MutationObserver(function (records) {
        var added = false;
        records.forEach(function (record) {
          record.addedNodes.forEach(function (node) {
            if (node.nodeType === 1) { node.lexorbRaised = ++lexorbUi.toastsRaised; added = true; }
          });
        });
        if (added) lexorbUi.placeToasts();
      });
      layers.forEach(function (layer) { arrivals.observe(layer, { childList: true }); });
      var inToasts = function (node) {
        return layers.some(function (layer) { return layer.contains(node); });
      };
      new MutationObserver(function (records) {
        if (records.some(function (record) { return !inToasts(record.target); })) later();
      }).observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['class', 'style'] });
      addEventListener('resize', later);
    },
  },

  $lexorbUi__postset: 'lexorbUi.makeNumberFormatAfterPaint(); lexorbUi.watchToasts();',

  lexorb_uiSetHtml__deps: ['$lexorbUi'],
  lexorb_uiSetHtml: function (idPointer, htmlPointer) {
    var element = lexorbUi.byId(idPointer);
    if (element) element.innerHTML = lexorbUi.text(htmlPointer);
  },

  lexorb_uiPatchHtml__deps: ['$lexorbUi'],
  lexorb_uiPatchHtml: function (idPointer, htmlPointer, focusPointer) {
    var element = lexorbUi.byId(idPointer);
    if (!element) return;
    var active = document.activeElement;
    var hadFocus = !!active && element.contains(active);
    var wanted = document.createElement('template');
    wanted.innerHTML = lexorbUi.text(htmlPointer);
    lexorbUi.morph(element, wanted.content);
    if (hadFocus && !active.isConnected) {
      var fallback = lexorbUi.byId(focusPointer);
      if (fallback) fallback.focus({ preventScroll: true });
    }
  },

  lexorb_uiAppendHtml__deps: ['$lexorbUi'],
  lexorb_uiAppendHtml: function (idPointer, htmlPointer) {
    var element = lexorbUi.byId(idPointer);
    if (element) element.insertAdjacentHTML('beforeend', lexorbUi.text(htmlPointer));
  },

  lexorb_uiRemove__deps: ['$lexorbUi'],
  lexorb_uiRemove: function (idPointer) {
    var element = lexorbUi.byId(idPointer);
    if (element) element.remove();
  },

  lexorb_uiSetText__deps: ['$lexorbUi'],
  lexorb_uiSetText: function (idPointer, textPointer) {
    var element = lexorbUi.byId(idPointer);
    if (element) element.textContent = lexorbUi.text(textPointer);
  },

  lexorb_uiSetClass__deps: ['$lexorbUi'],
  lexorb_uiSetClass: function (idPointer, classPointer, on) {
    var element = lexorbUi.byId(idPointer);
    if (element) element.classList.toggle(lexorbUi.text(classPointer), !!on);
  },

  // Only custom properties: the style sheet decides what they do, so no value can restyle the page.
  lexorb_uiSetVariable__deps: ['$lexorbUi'],
  lexorb_uiSetVariable: function (idPointer, namePointer, valuePointer) {
    var element = lexorbUi.byId(idPointer);
    var name = lexorbUi.text(namePointer);
    if (element && name.indexOf('--') === 0) element.style.setProperty(name, lexorbUi.text(valuePointer));
  },

  // Writes x, y, width, height into four doubles; 0 when no element has the id.
  lexorb_uiRect__deps: ['$lexorbUi'],
  lexorb_uiRect: function (idPointer, out) {
    var element = lexorbUi.byId(idPointer);
    if (!element) return 0;
    var box = element.getBoundingClientRect();
    HEAPF64[out >> 3] = box.left;
    HEAPF64[(out >> 3) + 1] = box.top;
    HEAPF64[(out >> 3) + 2] = box.width;
    HEAPF64[(out >> 3) + 3] = box.height;
    return 1;
  },

  lexorb_uiText__deps: ['$lexorbUi', 'malloc'],
  lexorb_uiText: function (idPointer) {
    var element = lexorbUi.byId(idPointer);
    if (!element) return 0;
    var text = element.textContent || '';
    var size = lengthBytesUTF8(text) + 1;
    var pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
  },

  // Setting a scroll position lays the page out at once. Just before the next frame is drawn, the
  // page is laid out anyway, and no frame shows the new content at the old position.
  lexorb_uiScrollToTop__deps: ['$lexorbUi'],
  lexorb_uiScrollToTop: function (idPointer) {
    var element = lexorbUi.byId(idPointer);
    lexorbUi.endStartAfterFrame();
    if (element && !lexorbUi.starting) requestAnimationFrame(function () { element.scrollTop = 0; });
  },

  lexorb_uiFocus__deps: ['$lexorbUi'],
  lexorb_uiFocus: function (idPointer) {
    var element = lexorbUi.byId(idPointer);
    lexorbUi.endStartAfterFrame();
    if (lexorbUi.starting) lexorbUi.pendingFocus = element || lexorbUi.pendingFocus;
    else if (element) lexorbUi.focusNow(element);
  },

  // Tab and Shift+Tab wrap around inside the element, so the focus never reaches the controls behind a
  // modal screen; a focus that lies outside it (the page's body, say) is brought in by the first Tab.
  lexorb_uiTrapFocus__deps: ['$lexorbUi'],
  lexorb_uiTrapFocus: function (idPointer) {
    var id = lexorbUi.text(idPointer);
    var element = document.getElementById(id);
    if (!element || lexorbUi.traps[id]) return;
    var before = document.activeElement;
    var onKey = function (event) {
      // Traps nest (a panel over a screen): only the newest one moves the focus.
      if (lexorbUi.trapOrder[lexorbUi.trapOrder.length - 1] !== id) return;
      if (event.key !== 'Tab' || event.defaultPrevented) return;
      var controls = lexorbUi.focusable(element);
      if (controls.length === 0) { event.preventDefault(); return; }
      var first = controls[0];
      var last = controls[controls.length - 1];
      // The layer itself holds the focus right after it opens: the next Tab goes to its first control.
      var inside = document.activeElement !== element && element.contains(document.activeElement);
      if (!inside || (event.shiftKey && document.activeElement === first) || (!event.shiftKey && document.activeElement === last)) {
        event.preventDefault();
        (event.shiftKey ? last : first).focus();
      }
    };
    document.addEventListener('keydown', onKey, true);
    lexorbUi.trapOrder.push(id);
    lexorbUi.traps[id] = { before: before && before !== document.body && !element.contains(before) ? before : null, onKey: onKey };
  },

  lexorb_uiReleaseFocus__deps: ['$lexorbUi'],
  lexorb_uiReleaseFocus: function (idPointer) {
    var id = lexorbUi.text(idPointer);
    var trap = lexorbUi.traps[id];
    if (!trap) return;
    delete lexorbUi.traps[id];
    lexorbUi.trapOrder = lexorbUi.trapOrder.filter(function (other) { return other !== id; });
    document.removeEventListener('keydown', trap.onKey, true);
    var before = trap.before;
    try {
      if (before && before.isConnected && before.getClientRects().length > 0) before.focus({ preventScroll: true });
    } catch (e) { /* the old control cannot take the focus: it stays where it is */ }
  },

  lexorb_uiFocusInside__deps: ['$lexorbUi'],
  lexorb_uiFocusInside: function (idPointer) {
    var element = lexorbUi.byId(idPointer);
    var active = document.activeElement;
    return element && active && active !== element && element.contains(active) ? 1 : 0;
  },

  // One entry of the page's history stands for the game's step back: a back gesture pops it, and the
  // game hears Escape instead of the page being left. When the game goes back by its own buttons,
  // the entry is taken off again, so that the next gesture at the menu leaves as it always did. Our
  // own history.back() arrives later: until it has, the entry is not pushed again.
  lexorb_uiHoldBack__deps: ['$lexorbUi', '$stringToNewUTF8', 'free'],
  lexorb_uiHoldBack: function (held) {
    var back = lexorbUi.back;
    if (!back) {
      back = lexorbUi.back = { held: false, pushed: false, leaving: false };
      back.sync = function () {
        if (back.leaving) return;
        try {
          if (back.held && !back.pushed) {
            history.pushState({ lexorbBack: true }, '');
            back.pushed = true;
          } else if (!back.held && back.pushed) {
            back.pushed = false;
            back.leaving = true;
            history.back();
          }
        } catch (e) { /* a page without a history (a sandboxed frame): the gesture does what it always did */ }
      };
      window.addEventListener('popstate', function () {
        if (back.leaving) {
          back.leaving = false;
          back.sync();
          return;
        }
        if (!back.pushed) return;   // an entry that is not ours
        back.pushed = false;
        back.held = false;
        var name = stringToNewUTF8('Escape');
        try { _lexorb_key(name); } finally { _free(name); }
      });
    }
    back.held = !!held;
    back.sync();
  },

  // The locale's way of writing a whole number, as a fresh C string the caller frees.
  lexorb_uiFormatCount__deps: ['$lexorbUi', 'malloc'],
  lexorb_uiFormatCount: function (value) {
    var text;
    try {
      lexorbUi.makeNumberFormat();
      text = lexorbUi.numberFormat ? lexorbUi.numberFormat.format(value) : String(value);
    } catch (e) {
      text = String(value);
    }
    var size = lengthBytesUTF8(text) + 1;
    var pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    return pointer;
  },

  // One click listener on the layer; the game hears the nearest element with an action at or above
  // the pressed point. `owner` is handed back untouched, so the game finds its own handler.
  lexorb_uiListen__deps: ['$lexorbUi', 'malloc', 'free', '$stringToNewUTF8'],
  lexorb_uiListen: function (idPointer, owner, layer) {
    var element = lexorbUi.byId(idPointer);
    if (!element) return;
    // Keys typed into a field are the field's: the game's own key handling (on the window) never
    // hears them. Enter in a field with data-enter presses that action.
    element.addEventListener('keydown', function (event) {
      var field = event.target;
      if (!(field instanceof HTMLInputElement || field instanceof HTMLTextAreaElement)) return;
      event.stopPropagation();
      var enter = field.getAttribute('data-enter');
      if (event.key !== 'Enter' || !enter || event.isComposing) return;
      event.preventDefault();
      var action = stringToNewUTF8(enter);
      var argument = stringToNewUTF8('');
      try {
        _lexorb_uiPressed(owner, layer, action, argument, 0, 0);
      } finally {
        _free(action);
        _free(argument);
      }
    });
    element.addEventListener('click', function (event) {
      var target = event.target instanceof Element ? event.target.closest('[data-action]') : null;
      if (!target || !element.contains(target)) return;
      var cString = function (value) {
        var size = lengthBytesUTF8(value) + 1;
        var pointer = _malloc(size);
        stringToUTF8(value, pointer, size);
        return pointer;
      };
      var action = cString(target.getAttribute('data-action') || '');
      var argument = cString(target.getAttribute('data-arg') || '');
      var disabled = target.getAttribute('aria-disabled') === 'true' ? 1 : 0;
      // A button pressed with the pointer gives its focus back: else Enter, meant for a typed word,
      // would press it again.
      if (event.detail > 0 && typeof target.blur === 'function') target.blur();
      // For benchmarks, when one asks by creating the array: what each press cost, the game's work
      // and the markup it wrote included.
      var timings = globalThis.lexorbPressTimings;
      var started = timings ? performance.now() : 0;
      try {
        _lexorb_uiPressed(owner, layer, action, argument, disabled, event.detail | 0);
      } finally {
        _free(action);
        _free(argument);
      }
      if (timings) timings.push({ action: target.getAttribute('data-action'), ms: performance.now() - started });
    });
  },

  // The text of a field as a fresh C string the caller frees; empty when there is none.
  lexorb_uiFieldValue__deps: ['$lexorbUi', '$stringToNewUTF8'],
  lexorb_uiFieldValue: function (idPointer) {
    var element = lexorbUi.byId(idPointer);
    var value = element && typeof element.value === 'string' ? element.value : '';
    return stringToNewUTF8(value);
  },

  lexorb_uiSelectText__deps: ['$lexorbUi'],
  lexorb_uiSelectText: function (idPointer) {
    var element = lexorbUi.byId(idPointer);
    if (!element) return;
    try {
      var range = document.createRange();
      range.selectNodeContents(element);
      var selection = window.getSelection();
      selection.removeAllRanges();
      selection.addRange(range);
    } catch (e) { /* nothing to select with: the key stays on screen to copy by hand */ }
  },
});
