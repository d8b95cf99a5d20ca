/*
 * Gives the game the browser's storage, random numbers, text loading, timers, frames, display
 * events and input. Work that finishes later is filed under a number from m_nextId, which texts,
 * timers and frames share. For texts and timers the number goes to the script and comes back
 * through the exported functions at the end, which look up the callback; frames are instead kept
 * in a list and run together. Pointer, key and resize events for the game need listen() to have
 * supplied an input first.
 */
#include "platform/web/WebPlatform.h"

#include "platform/web/ScriptText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <emscripten/emscripten.h>

extern "C" {
char* lexorb_storageRead(char const* key, int* status);
int lexorb_storageWrite(char const* key, char const* value);
int lexorb_storageRemove(char const* key);
char* lexorb_storageKeys();
void lexorb_fetchText(char const* path, int requestId);
void lexorb_setTimeout(int ms, int timerId);
int lexorb_setInterval(int ms, int timerId);
void lexorb_clearInterval(int handle);
double lexorb_now();
int lexorb_requestFrame();
void lexorb_cancelFrame(int handle);
int lexorb_pageHidden();
int lexorb_prefersReducedMotion();
void lexorb_watchDisplay();
double lexorb_random();
int lexorb_secureRandom(std::uint8_t* bytes, int length);
double lexorb_windowWidth();
double lexorb_windowHeight();
double lexorb_pixelRatio();
char* lexorb_pageQuery();
void lexorb_setBackingStore(int width, int height);
void lexorb_capturePointer(int pointerId);
void lexorb_listen();
}

namespace lexorb::web {

namespace {

WebPlatform* s_instance = nullptr;

}

Result<std::optional<std::string>> WebKeyValueStore::read(std::string_view key) const
{
    int status = 0;
    // A string_view need not end in a zero byte, so the key is copied into a string, which lives
    // until the call returns.
    char* value = lexorb_storageRead(std::string(key).c_str(), &status);
    if (status < 0)
        return Error { "storage refused the read" };
    // The status has three cases: negative is a refusal, 0 a key that is not there, and above 0 a
    // value. A missing key is thus a success holding none, distinct from a stored empty text.
    if (status == 0)
        return std::optional<std::string> {};
    return std::optional<std::string> { takeScriptTextOrEmpty(value) };
}

Result<Ok> WebKeyValueStore::write(std::string_view key, std::string_view value)
{
    if (!lexorb_storageWrite(std::string(key).c_str(), std::string(value).c_str()))
        return Error { "storage refused the write" };
    return Ok {};
}

Result<Ok> WebKeyValueStore::remove(std::string_view key)
{
    if (!lexorb_storageRemove(std::string(key).c_str()))
        return Error { "storage refused the removal" };
    return Ok {};
}

Result<std::vector<std::string>> WebKeyValueStore::keys() const
{
    // Null means that storage refused. Text that is not a JSON array gives an empty list instead
    // of an error, and entries that are not strings are skipped.
    char* listing = lexorb_storageKeys();
    if (!listing)
        return Error { "storage refused the listing" };
    auto parsed = nlohmann::ordered_json::parse(takeScriptTextOrEmpty(listing), nullptr, false);
    std::vector<std::string> keys;
    if (parsed.is_array())
        for (auto const& key : parsed)
            if (key.is_string())
                keys.push_back(key.get<std::string>());
    return keys;
}

double WebRandomSource::nextUnit() { return lexorb_random(); }

Result<Ok> WebSecureRandom::fill(std::span<std::uint8_t> bytes)
{
    // An empty span may carry a null pointer, so it succeeds here without reaching the script.
    if (bytes.empty())
        return Ok {};
    if (!lexorb_secureRandom(bytes.data(), static_cast<int>(bytes.size())))
        return Error { "crypto.getRandomValues is not available" };
    return Ok {};
}

WebPlatform::WebPlatform()
{
    assert(!s_instance && "only one WebPlatform may exist");
    s_instance = this;
}

WebPlatform::~WebPlatform()
{
    s_instance = nullptr;
}

WebPlatform* WebPlatform::instance() { return s_instance; }

void WebPlatform::readText(std::string_view path, TextHandler done)
{
    int id = m_nextId++;
    // The handler is in place before the fetch begins, so an answer can always be matched.
    m_pendingTexts.emplace(id, std::move(done));
    lexorb_fetchText(std::string(path).c_str(), id);
}

void WebPlatform::textArrived(int requestId, Result<std::string> text)
{
    // extract() takes the entry out before the handler runs, so the handler may call readText()
    // again, and a second arrival with the same number does nothing.
    auto pending = m_pendingTexts.extract(requestId);
    if (pending)
        pending.mapped()(std::move(text));
}

void WebPlatform::after(int ms, std::function<void()> callback)
{
    int id = m_nextId++;
    // Without an interval handle the entry counts as one-shot: timerFired() removes it when it
    // fires, and cancel() leaves it alone.
    m_timers.emplace(id, Timer { std::move(callback) });
    lexorb_setTimeout(ms, id);
}

TimerId WebPlatform::every(int ms, std::function<void()> callback)
{
    int id = m_nextId++;
    // The period is at least 1 ms, so every(0, ...) asks for 1. The browser's handle is kept only
    // for clearing the interval; the caller gets this class's own id.
    m_timers.emplace(id, Timer { std::move(callback), lexorb_setInterval(std::max(1, ms), id) });
    return static_cast<TimerId>(id);
}

void WebPlatform::cancel(TimerId timerId)
{
    auto timer = m_timers.find(static_cast<int>(timerId));
    // Unknown ids are ignored, so cancelling twice does no harm.
    if (timer == m_timers.end() || timer->second.intervalHandle == 0)
        return;
    lexorb_clearInterval(timer->second.intervalHandle);
    m_timers.erase(timer);
}

void WebPlatform::timerFired(int timerId)
{
    // A tick that arrives after its timer was cancelled finds no entry and ends here.
    auto timer = m_timers.find(timerId);
    if (timer == m_timers.end())
        return;
    if (timer->second.intervalHandle != 0) {
        // A copy: the callback may cancel its own timer.
        auto callback = timer->second.callback;
        callback();
        return;
    }
    // A one-shot leaves the map before it runs, so its callback may set new timers while nothing
    // here still points into the map.
    auto callback = std::move(timer->second.callback);
    m_timers.erase(timer);
    callback();
}

double WebPlatform::now() const { return lexorb_now(); }

FrameRequestId WebPlatform::requestFrame(std::function<void(double)> callback)
{
    auto id = static_cast<FrameRequestId>(m_nextId++);
    // Say two callers ask before the next frame: the first finds m_frameHandle at 0 and makes the
    // browser request, the second only joins the list. Both run in one frameArrived(), in the
    // order they asked.
    m_frameCallbacks.emplace_back(id, std::move(callback));
    // One browser request serves every callback of the frame.
    if (m_frameHandle == 0)
        m_frameHandle = lexorb_requestFrame();
    return id;
}

void WebPlatform::cancelFrame(FrameRequestId id)
{
    auto matches = [id](auto const& entry) { return entry.first == id; };
    // The id may be waiting for the next frame or still be due in the one being delivered, so both
    // lists are searched.
    std::erase_if(m_deliveringFrames, matches);
    std::erase_if(m_frameCallbacks, matches);
    // Nobody waits for the next frame any more: the browser need not wake the page for it.
    if (m_frameCallbacks.empty() && m_frameHandle != 0) {
        lexorb_cancelFrame(m_frameHandle);
        m_frameHandle = 0;
    }
}

void WebPlatform::frameArrived(double time)
{
    // Cleared before any callback runs: a callback that asks for another frame must find 0 here,
    // or no new browser request would be made and the animation would stop.
    m_frameHandle = 0;
    // Taken one at a time, so that a callback cancelling a later one of the same frame stops it.
    m_deliveringFrames = std::exchange(m_frameCallbacks, {});
    // Callbacks that request a frame add to m_frameCallbacks, not to this list, so the loop ends
    // and they wait for the next frame. If 7, 8 and 9 are due and 7 cancels 9, cancelFrame()
    // erases 9 here and only 8 still runs.
    while (!m_deliveringFrames.empty()) {
        // Moved out and erased before the call, because the callback may itself change this list
        // through cancelFrame().
        auto callback = std::move(m_deliveringFrames.front().second);
        m_deliveringFrames.erase(m_deliveringFrames.begin());
        callback(time);
    }
}

bool WebPlatform::pageHidden() const { return lexorb_pageHidden(); }
bool WebPlatform::prefersReducedMotion() const { return lexorb_prefersReducedMotion(); }

void WebPlatform::onResize(std::function<void()> listener)
{
    m_resizeListeners.push_back(std::move(listener));
    watchDisplay();
}

void WebPlatform::onVisible(std::function<void()> listener)
{
    m_visibleListeners.push_back(std::move(listener));
    watchDisplay();
}

void WebPlatform::onHidden(std::function<void()> listener)
{
    // The input listeners (see listen()) already hear the page being hidden and unloaded.
    m_hiddenListeners.push_back(std::move(listener));
}

void WebPlatform::pageWasHidden()
{
    // Works on a copy, so a listener added during the loop is first called the next time the page
    // is hidden.
    auto listeners = m_hiddenListeners;
    for (auto& listener : listeners)
        listener();
}

void WebPlatform::watchDisplay()
{
    // Resize and visibility listeners share one watch in the script; the flag starts it with the
    // first of either kind and not again.
    if (!m_watchingDisplay) {
        m_watchingDisplay = true;
        lexorb_watchDisplay();
    }
}

void WebPlatform::displayResized()
{
    // A copy: a listener may add another.
    auto listeners = m_resizeListeners;
    for (auto& listener : listeners)
        listener();
}

void WebPlatform::pageVisible()
{
    // The listeners run before the input learns that the page is visible; lexorb_hidden() goes the
    // other way round.
    auto listeners = m_visibleListeners;
    for (auto& listener : listeners)
        listener();
    if (m_input)
        m_input->visibilityChanged(Visibility::Visible);
}

Size WebPlatform::innerSize() const { return { lexorb_windowWidth(), lexorb_windowHeight() }; }
double WebPlatform::devicePixelRatio() const { return lexorb_pixelRatio(); }
void WebPlatform::setBackingStoreSize(int width, int height) { lexorb_setBackingStore(width, height); }
void WebPlatform::capturePointer(int pointerId) { lexorb_capturePointer(pointerId); }
std::string WebPlatform::pageQuery() const { return takeScriptTextOrEmpty(lexorb_pageQuery()); }

void WebPlatform::listen(GameInput& input, std::function<void()> gestureStarted)
{
    // Only the address is kept, so the input must outlive its use here. The script starts
    // listening last, when both fields are set and the first event can be delivered.
    m_input = &input;
    m_gestureStarted = std::move(gestureStarted);
    lexorb_listen();
}

}

// The browser's way back in. Each entry finds the one WebPlatform; events before it exists are dropped.
using lexorb::web::WebPlatform;

extern "C" {

EMSCRIPTEN_KEEPALIVE void lexorb_textArrived(int requestId, int ok, char* bytes, int length)
{
    // The bytes are read by length, and only on success, but freed in both cases, before the
    // platform is looked up.
    std::string text = ok ? std::string(bytes, static_cast<std::size_t>(length)) : std::string();
    std::free(bytes);
    if (auto* platform = WebPlatform::instance())
        platform->textArrived(requestId, ok ? lexorb::Result<std::string>(std::move(text)) : lexorb::Error { "fetch failed" });
}

EMSCRIPTEN_KEEPALIVE void lexorb_timerFired(int timerId)
{
    if (auto* platform = WebPlatform::instance())
        platform->timerFired(timerId);
}

EMSCRIPTEN_KEEPALIVE void lexorb_frameArrived(double time)
{
    if (auto* platform = WebPlatform::instance())
        platform->frameArrived(time);
}

// `phase` follows PointerPhase: 0 down, 1 move, 2 up, 3 cancel.
EMSCRIPTEN_KEEPALIVE void lexorb_pointer(int phase, double x, double y, int pointerId)
{
    using lexorb::PointerPhase;
    auto* platform = WebPlatform::instance();
    // The range is checked before the cast, so a phase of 4 or -1 is dropped and never becomes a
    // PointerPhase without a name.
    if (!platform || !platform->input() || phase < 0 || phase > static_cast<int>(PointerPhase::Cancel))
        return;
    platform->input()->pointer(static_cast<PointerPhase>(phase), x, y, pointerId);
}

// Returns 1 only when the input suppressed the key, and 0 also while there is no input. A null
// name is passed on as an empty one.
EMSCRIPTEN_KEEPALIVE int lexorb_key(char const* name)
{
    auto* platform = WebPlatform::instance();
    if (!platform || !platform->input())
        return 0;
    return platform->input()->key(name ? name : "") == lexorb::KeyOutcome::Suppressed;
}

EMSCRIPTEN_KEEPALIVE void lexorb_gestureStarted()
{
    if (auto* platform = WebPlatform::instance())
        platform->gestureStarted();
}

// Tells the game's input alone; the listeners added with onResize() are reached through
// lexorb_displayResized().
EMSCRIPTEN_KEEPALIVE void lexorb_resized()
{
    if (auto* platform = WebPlatform::instance(); platform && platform->input())
        platform->input()->resized();
}

EMSCRIPTEN_KEEPALIVE void lexorb_displayResized()
{
    if (auto* platform = WebPlatform::instance())
        platform->displayResized();
}

EMSCRIPTEN_KEEPALIVE void lexorb_pageVisible()
{
    if (auto* platform = WebPlatform::instance())
        platform->pageVisible();
}

EMSCRIPTEN_KEEPALIVE void lexorb_hidden()
{
    auto* platform = WebPlatform::instance();
    if (!platform)
        return;
    // The input hears of the hiding first, then the listeners. These run even when listen() was
    // never called.
    if (platform->input())
        platform->input()->visibilityChanged(lexorb::Visibility::Hidden);
    platform->pageWasHidden();
}

}
