// The screens' own cost, without a page: the HUD refresh after a move (changed and unchanged) and
// each screen shown through the GameUi onto a surface that drops every call.
#include "game/core/Catalogue.h"
#include "game/core/Dictionary.h"
#include "game/ui/SurfaceGameUi.h"
#include "tests/support/FakeTime.h"
#include "tests/support/RecordingDoubles.h"

#include <benchmark/benchmark.h>

namespace {

using namespace lexorb;

// The calls that take HTML or text pass its data pointer to DoNotOptimize, which makes the
// compiler treat the finished string as used. With empty bodies there, it could drop part of the
// work of building the string, and the timings would shrink for the wrong reason.
class NullUiSurface final : public UiSurface {
public:
    void setHtml(std::string_view, std::string_view html) override { benchmark::DoNotOptimize(html.data()); }
    void patchHtml(std::string_view, std::string_view html, std::string_view) override { benchmark::DoNotOptimize(html.data()); }
    void appendHtml(std::string_view, std::string_view html) override { benchmark::DoNotOptimize(html.data()); }
    void remove(std::string_view) override { }
    void setText(std::string_view, std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    void setClass(std::string_view, std::string_view, ClassState) override { }
    void setVariable(std::string_view, std::string_view, std::string_view) override { }
    // An engaged but zero-sized rectangle, unlike text() below, which answers none: code that asks
    // for a position still gets one to compute with.
    std::optional<Rect> rect(std::string_view) const override { return Rect {}; }
    std::optional<std::string> text(std::string_view) const override { return std::nullopt; }
    void scrollToTop(std::string_view) override { }
    void focus(std::string_view) override { }
    void trapFocus(std::string_view) override { }
    void releaseFocus(std::string_view) override { }
    bool focusInside(std::string_view) const override { return false; }
    void holdBack(bool) override { }
    // Plain digits with no grouping, so 1234 stays "1234" and no locale formatting enters the
    // measured time.
    std::string formatCount(std::int64_t value) const override { return std::to_string(value); }
    void onPress(std::string_view, PressHandler) override { }
    std::string fieldValue(std::string_view) const override { return {}; }
    void selectText(std::string_view) override { }
};

// Member order matters: log is built from time, and sound and meta from log. The ui comes last, so
// it is destroyed before the services and the save it was built with.
struct Rig {
    Rig()
    {
        save.level = 45;
        save.coins = 1234;
        save.words = 4321;
        // Built in the constructor body, after the save has its values, so the ui starts from a
        // player in mid-game and not from a default record.
        ui = std::make_unique<SurfaceGameUi>(save, UiActions {},
            UiServices { surface, sound, time.timers(), time.clock(), meta, { "https://maker.example", "Studio" } });
    }

    testing::FakeTime time;
    testing::EventLog log { time };
    NullUiSurface surface;
    testing::RecordingSoundEngine sound { log };
    testing::RecordingMetaLayer meta { log };
    SaveRecord save;
    std::unique_ptr<SurfaceGameUi> ui;
};

void updateHudChanged(benchmark::State& state)
{
    Rig rig;
    Dictionary dictionary;
    PuzzleRun run(*level(45), dictionary);
    rig.ui->showHud("Level 46", "River · 6/20");
    for (auto _ : state) {
        // The coin count moves on before each refresh, 1235 on the first pass, so no two refreshes
        // see the same save. The increment is inside the timed loop.
        ++rig.save.coins;
        rig.ui->updateHud(run);
    }
}
BENCHMARK(updateHudChanged);

void updateHudUnchanged(benchmark::State& state)
{
    Rig rig;
    Dictionary dictionary;
    PuzzleRun run(*level(45), dictionary);
    rig.ui->showHud("Level 46", "River · 6/20");
    // One refresh ahead of the loop takes the first write of the values out of the timing; each
    // timed pass then repeats a refresh with nothing new to show.
    rig.ui->updateHud(run);
    for (auto _ : state)
        rig.ui->updateHud(run);
}
BENCHMARK(updateHudUnchanged);

// One rig serves every pass, so its construction is not timed, and from the second pass on the
// screen is shown over itself. The call through std::function is part of the figure.
void showScreen(benchmark::State& state, std::function<void(SurfaceGameUi&)> const& show)
{
    Rig rig;
    for (auto _ : state)
        show(*rig.ui);
}
// The second argument becomes part of the reported name, as in showScreen/menu, and the lambda
// arrives as `show`.
BENCHMARK_CAPTURE(showScreen, menu, [](SurfaceGameUi& ui) { ui.showMenu("Level 46 · 3 words found"); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(showScreen, chapters, [](SurfaceGameUi& ui) { ui.showChapters(); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(showScreen, chapter, [](SurfaceGameUi& ui) { ui.showChapter(2); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(showScreen, how, [](SurfaceGameUi& ui) { ui.showHow(); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(showScreen, settings, [](SurfaceGameUi& ui) { ui.showSettings(); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(showScreen, pause, [](SurfaceGameUi& ui) { ui.showPause(); })->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(showScreen, results, [](SurfaceGameUi& ui) { ui.showResults({ false, 45, 6, 2, 10 }); })->Unit(benchmark::kMicrosecond);

}
