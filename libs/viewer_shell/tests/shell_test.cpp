// The shell record, effects, toasts and notices, and update results.
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

#include "fakes.h"
#include "viewer_i18n/strings.h"

namespace viewer::shell::fakes {
namespace {

using effect::Effect;
using effect::EffectKind;
using namespace std::chrono_literals;

// Reads the current language's table, so the expected strings follow whichever language is active
// when the test runs.
const i18n::Strings& texts() { return i18n::strings::current(); }

// --- Construction ------------------------------------------------------------------------

TEST(WithApp, PreferencesTakeTheirDefaultsAndLimits) {
  struct Case {
    const char* name;
    StartPrefs prefs;
    std::uint8_t appearance, tab_kind;
    std::uint32_t left, right;
    bool ruler, texture, gpu;
  };
  // The capitalised "Dark" and "Bar" are not recognised, so appearance and tab kind stay at their
  // defaults. The left width 150 is raised to 200, while the right width 350 is kept.
  StartPrefs dark_cap;
  dark_cap.theme = "Dark";
  dark_cap.ruler_tab_kind = "Bar";
  dark_cap.sidebar_left_px = 150;
  dark_cap.sidebar_right_px = 350;
  // Lower-case names match: "dark" gives appearance 1, "bar" gives tab kind 4, and "gpu" turns on
  // the GPU renderer. Both toggles are false here.
  StartPrefs set;
  set.theme = "dark";
  set.ruler_tab_kind = "bar";
  set.ruler_visible = false;
  set.canvas_texture = false;
  set.renderer = "gpu";
  const Case cases[] = {
      {"absent", {}, 2, 0, 280, 280, true, true, false},
      {"exact comparisons", dark_cap, 2, 0, 200, 350, true, true, false},
      {"set", set, 1, 4, 280, 280, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppEnv env;
    // Returning a folder lets with_app go on to call `load_prefs`.
    env.ensure_state_dir = [] { return std::optional<std::filesystem::path>("/state"); };
    env.load_prefs = [&] { return c.prefs; };
    const Shell s = Shell::with_app(1, false, StateScope::User, env);
    EXPECT_EQ(s.appearance, c.appearance);
    EXPECT_EQ(s.ruler_tab_kind, c.tab_kind);
    EXPECT_EQ(s.sidebar_left_px, c.left);
    EXPECT_EQ(s.sidebar_right_px, c.right);
    EXPECT_EQ(s.ruler_visible, c.ruler);
    EXPECT_EQ(s.canvas_texture, c.texture);
    EXPECT_EQ(s.renderer_gpu, c.gpu);
    EXPECT_FALSE(s.doc);
    EXPECT_FALSE(s.sheet);
    EXPECT_TRUE(s.messages.notice_lines.empty());
  }
}

// An unknown theme family gives exactly one notice that names it. The shell's theme then equals
// the entry at its `theme_index`.
TEST(WithApp, UnknownThemeFallsBackWithOneNotice) {
  AppEnv env;
  env.ensure_state_dir = [] { return std::optional<std::filesystem::path>("/state"); };
  env.load_prefs = [] {
    StartPrefs p;
    p.theme_name = "no-such-family";
    return p;
  };
  const Shell s = Shell::with_app(0, false, StateScope::User, env);
  ASSERT_EQ(s.messages.notice_lines.size(), 1u);
  EXPECT_NE(s.messages.notice_lines[0].find("no-such-family"), std::string::npos);
  EXPECT_EQ(s.theme, s.themes.entries.at(s.theme_index).pair);
}

// In Check scope without KIVO_STATE_DIR, neither hook runs and there is no state folder. With the
// variable set, `ensure_state_dir` is asked once. In User scope the hook supplies a folder without
// the variable. The variable's earlier value is restored at the end.
TEST(WithApp, ACheckShellUsesOnlyTheOverrideFolder) {
  int asked = 0, read = 0;
  AppEnv env;
  env.ensure_state_dir = [&]() -> std::optional<std::filesystem::path> {
    ++asked;
    return std::filesystem::path("/somewhere");
  };
  env.load_prefs = [&] {
    ++read;
    return StartPrefs{};
  };
  const char* old = std::getenv("KIVO_STATE_DIR");
  const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
  unsetenv("KIVO_STATE_DIR");
  EXPECT_FALSE(Shell::with_app(0, false, StateScope::Check, env).state_dir);
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(read, 0);  // no settings read either
  setenv("KIVO_STATE_DIR", "/somewhere", 1);
  EXPECT_TRUE(Shell::with_app(0, false, StateScope::Check, env).state_dir);
  EXPECT_EQ(asked, 1);
  unsetenv("KIVO_STATE_DIR");
  EXPECT_TRUE(Shell::with_app(0, false, StateScope::User, env).state_dir);
  if (saved) setenv("KIVO_STATE_DIR", saved->c_str(), 1);
}

// --- Toasts and notices ------------------------------------------------------------------

TEST(Messages, ToastLifetimes) {
  Rig r;
  struct Step {
    std::chrono::milliseconds at;
    bool success_shown, error_shown;
  };
  r.shell.report_success("Saved");
  // A success toast lasts 2000 ms: it is still shown at 1999 ms and gone at 2000 ms. The error
  // toast below lasts 4000 ms.
  const Step success_steps[] = {{1999ms, true, false}, {2000ms, false, false}};
  for (const auto& s : success_steps) {
    r.t = r.t0 + s.at;
    r.shell.expire_toasts();
    EXPECT_EQ(bool(r.shell.messages.success_toast), s.success_shown) << s.at.count();
  }
  r.t = r.t0;
  r.shell.report_error("Failed");
  const Step error_steps[] = {{1000ms, false, true}, {3999ms, false, true}, {4000ms, false, false}};
  for (const auto& s : error_steps) {
    r.t = r.t0 + s.at;
    r.shell.expire_toasts();
    EXPECT_EQ(bool(r.shell.messages.error_toast), s.error_shown) << s.at.count();
  }
  // An instant in the future counts as 0 ms.
  r.t = r.t0 + 10s;
  r.shell.report_success("later");
  r.t = r.t0;
  r.shell.expire_toasts();
  EXPECT_TRUE(r.shell.messages.success_toast);
}

// A success toast clears the notice lines. An error toast then replaces the success toast, so only
// one toast is shown at a time.
TEST(Messages, OneToastAtATimeAndToastsClearNotices) {
  Rig r;
  r.shell.messages.notice("old");
  r.shell.report_success("Saved");
  EXPECT_TRUE(r.shell.messages.notice_lines.empty());
  r.shell.report_error("Failed");
  EXPECT_FALSE(r.shell.messages.success_toast);
  ASSERT_TRUE(r.shell.messages.error_toast);
  EXPECT_EQ(r.shell.messages.error_toast->text, "Failed");
}

// Without a user-facing message, `open_failed` adds two notice lines and journals the open event.
// With a message, it adds three lines with the message second. In both cases the success toast
// stays. A document edit clears all notice lines.
TEST(Messages, OpenFailureLinesAndTheirEnd) {
  Rig r;
  r.open_doc();
  r.shell.report_success("Saved");
  r.shell.open_failed("/tmp/x.docx", 0, std::nullopt, "zip broken");
  EXPECT_EQ(r.shell.messages.notice_lines.size(), 2u);
  EXPECT_TRUE(r.shell.messages.success_toast);  // kept
  EXPECT_TRUE(r.j.has("event open file=/tmp/x.docx bytes=0 ok=false err=zip broken"));
  r.shell.open_failed("/tmp/x.docx", 12, "The file is damaged", "zip broken");
  ASSERT_EQ(r.shell.messages.notice_lines.size(), 3u);
  EXPECT_EQ(r.shell.messages.notice_lines[1], "The file is damaged");
  r.shell.apply_doc_edit();
  EXPECT_TRUE(r.shell.messages.notice_lines.empty());
}

// --- Effects ------------------------------------------------------------------------------

/// A document key handler that types characters and saves on Ctrl+S.
struct TypingHosts : Hosts {
  FakeDoc* doc;
  explicit TypingHosts(FakeDoc* d) : doc(d) {}
  // Ctrl with key text "s" yields Save. A key without text yields an empty effect. Any other key
  // appends its text, marks the document dirty and reports Edited.
  Effect document_key(binding::Key k, std::optional<std::string_view> text, binding::KeyMods mods) override {
    if (mods.ctrl && k.text == "s") return Effect::of(EffectKind::Save);
    if (!text) return {};
    doc->text += *text;
    doc->dirty = true;
    return Effect::of(EffectKind::Edited);
  }
};

// The document has no file, so Save becomes Save As. The dialog is asked once with the name
// "Untitled" and the Word filter, the journal has no "event save" line, and the toast says saved.
// Saving again without changes shows the no-change text instead.
TEST(Effects, SaveOfAnUntitledDocumentGoesToSaveAs) {
  Rig r;
  auto& doc = r.open_doc();
  r.shell.hosts = std::make_unique<TypingHosts>(&doc);
  auto dialog = std::make_unique<overlay::ScriptedSaveDialog>(
      std::deque<std::optional<std::filesystem::path>>{std::filesystem::path("/tmp/out.docx")});
  auto* script = dialog.get();
  r.shell.save_dialog = std::move(dialog);
  for (const char* ch : {"h", "i"}) r.shell.on_key(binding::Key::character(ch), ch);
  r.shell.modifiers.ctrl = true;
  r.shell.on_key(binding::Key::character("s"), "s");
  ASSERT_EQ(script->requests().size(), 1u);
  EXPECT_EQ(script->requests()[0].default_name, "Untitled");
  EXPECT_EQ(script->requests()[0].filter.label, "Word (*.docx)");
  EXPECT_TRUE(r.j.has("save_as /tmp/out.docx hi"));
  for (const auto& l : r.j.lines) EXPECT_NE(l.rfind("event save ", 0), 0u) << l;  // no "save" event
  ASSERT_TRUE(r.shell.messages.success_toast);
  EXPECT_EQ(r.shell.messages.success_toast->text, texts().save.saved);
  // A second save without changes.
  r.shell.apply_effect(Effect::of(EffectKind::Save));
  EXPECT_EQ(r.shell.messages.success_toast->text, texts().save.no_change);
}

// Three cases. A dirty document writes its recovery copy before the loop exits. If the copy fails,
// the loop keeps running and an error toast appears. A clean document just ends the loop.
TEST(Effects, QuitWritesRecoveryCopiesFirstAndStaysWhenItCannot) {
  {
    Rig r;
    auto& doc = r.open_doc();
    doc.text = "unsaved";
    doc.dirty = true;
    r.shell.apply_effect(Effect::of(EffectKind::Quit));
    const auto copy = r.j.index_of("recovery Untitled unsaved");
    // The order check below needs the recovery line to be present, so its index is asserted first.
    ASSERT_GE(copy, 0);
    EXPECT_LT(copy, r.j.index_of("exit_loop"));
  }
  {
    Rig r;
    auto& doc = r.open_doc();
    doc.dirty = true;
    r.recovery->fail = true;
    r.shell.apply_effect(Effect::of(EffectKind::Quit));
    EXPECT_FALSE(r.j.has("exit_loop"));
    EXPECT_TRUE(r.shell.messages.error_toast);
  }
  {
    Rig r;  // nothing modified: no copy, the loop ends
    r.open_doc();
    r.shell.apply_effect(Effect::of(EffectKind::Quit));
    EXPECT_EQ(r.j.lines, std::vector<std::string>{"exit_loop"});
  }
}

// The pending IME composition is committed before the copy is taken, so the copy holds "draftư".
// When the copy fails, `close_document` returns false and the document stays open.
TEST(Effects, CloseKeepsUnsavedEditsAsARecoveryCopy) {
  Rig r;
  auto& doc = r.open_doc();
  doc.dirty = true;
  doc.text = "draft";
  r.shell.ime_preedit = "ư";
  r.shell.apply_effect(Effect::of(EffectKind::CloseDocument));
  EXPECT_TRUE(r.j.has("recovery Untitled draftư"));  // the composition was committed first
  EXPECT_FALSE(r.shell.doc);

  Rig refused;
  refused.open_doc().dirty = true;
  refused.recovery->fail = true;
  EXPECT_FALSE(refused.shell.close_document());
  EXPECT_TRUE(refused.shell.doc);
}

// App kind 0 offers the Word filter; app kind 1 offers a filter that contains *.xlsx.
TEST(Effects, OpenOffersTheFilterOfTheEdition) {
  Rig r;
  r.shell.apply_effect(Effect::of(EffectKind::OpenFile));
  EXPECT_EQ(r.platform->last_filter, "Word (*.docx)");
  r.shell.app_kind = 1;
  r.shell.apply_effect(Effect::of(EffectKind::OpenFile));
  EXPECT_NE(r.platform->last_filter.find("*.xlsx"), std::string::npos);
}

// A rejected character edit replaces earlier notices with its own line. Installing with no pending
// installer gives an error toast mentioning "internal" and writes no update.log line.
TEST(Effects, RejectedAndInstallUpdateWithoutInstaller) {
  Rig r;
  r.shell.messages.notice("earlier");
  r.shell.apply_effect(Effect::rejected(/*character=*/true));
  EXPECT_EQ(r.shell.messages.notice_lines, std::vector<std::string>{texts().edit.op_rejected_char});
  r.shell.apply_effect(Effect::of(EffectKind::InstallUpdate));
  ASSERT_TRUE(r.shell.messages.error_toast);
  EXPECT_NE(r.shell.messages.error_toast->text.find("internal"), std::string::npos);
  for (const auto& l : r.j.lines) EXPECT_NE(l.rfind("update.log", 0), 0u) << l;

  // With an installer waiting: the start is logged and a recovery copy written
  // before the start fails on this system; the failure is logged and shown.
  r.j.lines.clear();
  // With an installer pending, the order is: the update.log start line, then the recovery copy,
  // then the failed spawn. After that, the update state is Failed and the pending installer is
  // cleared.
  r.open_doc().dirty = true;
  r.shell.pending_install = "/tmp/setup.exe";
  r.shell.update = update::state::Installing{{0, 2, 0}};
  r.shell.apply_effect(Effect::of(EffectKind::InstallUpdate));
  ASSERT_GE(r.j.lines.size(), 3u);
  EXPECT_EQ(r.j.lines[0], "update.log install start version=0.2.0 artifact=/tmp/setup.exe");
  EXPECT_EQ(r.j.lines[1].rfind("recovery Untitled", 0), 0u);
  EXPECT_TRUE(r.j.has("event update_install_failed step=spawn"));
  EXPECT_TRUE(std::holds_alternative<update::state::Failed>(r.shell.update));
  EXPECT_FALSE(r.shell.pending_install);
}

// The recovery copy of "/tmp/a.docx" is named "a.docx.docx" under /state/recovery. Saving discards
// that copy, clears `recovery_path` and journals a save event with its timing and result.
TEST(Effects, SavingDropsTheRecoveryCopy) {
  Rig r;
  auto& doc = r.open_doc();
  doc.file = "/tmp/a.docx";
  doc.dirty = true;
  ASSERT_TRUE(r.shell.write_recovery());
  r.shell.apply_effect(Effect::of(EffectKind::Save));
  EXPECT_TRUE(r.j.has("discard /state/recovery/a.docx.docx"));
  EXPECT_FALSE(r.shell.recovery_path);
  bool logged = false;
  for (const auto& l : r.j.lines)
    logged = logged || (l.rfind("event save file=/tmp/a.docx ms=", 0) == 0 && l.ends_with(" result=Saved"));
  EXPECT_TRUE(logged);
}

// --- Update results -----------------------------------------------------------------------

namespace pump = perf_probe::pump;
using namespace update;
namespace us = update::state;

Manifest offer(Version v) { return {v, "https://example.invalid/kivo.exe"}; }

// The message carries cycle 4 while the shell is on cycle 5. It is logged as stale and dropped,
// leaving the Checking state, the redraw count and the toasts untouched.
TEST(UpdateResults, StaleCycleIsDroppedAndLogged) {
  Rig r;
  r.shell.update_cycle.number = 5;
  r.shell.update = us::Checking{};
  r.shell.apply_synthetic_input(pump::Update{CheckUpToDate{}, 4});
  EXPECT_EQ(r.j.lines, std::vector<std::string>{"update.log stale message cycle=4 dropped"});
  EXPECT_TRUE(std::holds_alternative<us::Checking>(r.shell.update));
  EXPECT_EQ(r.platform->redraws, 0);
  EXPECT_FALSE(r.shell.messages.success_toast);
}

// `want_state` is compared with `update.index()`. Cases that expect index 2 are exactly the ones
// that must journal `spawn_download` for cycle 3.
TEST(UpdateResults, CheckOutcomes) {
  struct Case {
    const char* name;
    UpdateMsg msg;
    bool manual;
    std::optional<Snooze> snooze;
    std::size_t want_state;  // index into UpdateState
    bool toast;
  };
  // Snooze deadlines are measured from this value. A snooze 3 hours ahead holds, while one 2 days
  // ahead does not, so the download starts anyway.
  const std::uint64_t now = 1'000'000;
  const Case cases[] = {
      {"manual up to date", CheckUpToDate{}, true, std::nullopt, 0, true},
      {"automatic up to date", CheckUpToDate{}, false, std::nullopt, 0, false},
      {"same version counts as up to date", CheckOffered{offer({0, 1, 7})}, false, std::nullopt, 0, false},
      {"rejection", CheckRejected{{"BadSignature"}}, true, std::nullopt, 5, true},
      {"snoozed for 3 hours", CheckOffered{offer({0, 2, 0})}, false, Snooze{{0, 2, 0}, now + 3 * 3600}, 4, false},
      {"snooze of 2 days does not hold", CheckOffered{offer({0, 2, 0})}, false, Snooze{{0, 2, 0}, now + 2 * 86400}, 2,
       false},
      {"manual check ignores the snooze", CheckOffered{offer({0, 2, 0})}, true, Snooze{{0, 2, 0}, now + 3600}, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    r.platform->proxy = true;
    r.shell.update = us::Checking{};
    // The update cycle number 3 matches the cycle tag on each message, so no message is dropped as
    // stale; the last field is the manual flag.
    r.shell.update_cycle = {3, false, c.manual};
    r.shell.update_snooze = c.snooze;
    r.shell.apply_synthetic_input(pump::Update{c.msg, 3});
    EXPECT_EQ(r.shell.update.index(), c.want_state);
    EXPECT_EQ(bool(r.shell.messages.success_toast || r.shell.messages.error_toast), c.toast);
    EXPECT_EQ(r.j.has("spawn_download 3"), c.want_state == 2);
  }
}

// The offer is accepted, but the download thread cannot start. The state becomes Failed and an
// update_download_failed event is journaled.
TEST(UpdateResults, DownloadThreadThatFailsToStartIsReported) {
  Rig r;
  r.platform->proxy = true;
  r.platform->spawn_ok = false;
  r.shell.update = us::Checking{};
  r.shell.update_cycle = {1, false, false};
  r.shell.apply_synthetic_input(pump::Update{CheckOffered{offer({1, 0, 0})}, 1});
  EXPECT_TRUE(std::holds_alternative<us::Failed>(r.shell.update));
  bool logged = false;
  for (const auto& l : r.j.lines) logged = logged || l.rfind("event update_download_failed", 0) == 0;
  EXPECT_TRUE(logged);
}

// The shell is put back into Downloading and sent the same cycle's result again. It reaches Ready
// twice, but "event update_ready" is journaled only once.
TEST(UpdateResults, ReadyIsAnnouncedOncePerCycle) {
  Rig r;
  r.shell.update_cycle = {2, false, false};
  r.shell.update = us::Downloading{offer({1, 0, 0})};
  r.shell.apply_synthetic_input(pump::Update{Downloaded{"/tmp/setup.exe"}, 2});
  ASSERT_TRUE(std::holds_alternative<us::Ready>(r.shell.update));
  r.shell.update = us::Downloading{offer({1, 0, 0})};
  r.shell.apply_synthetic_input(pump::Update{Downloaded{"/tmp/setup.exe"}, 2});
  int announced = 0;
  for (const auto& l : r.j.lines) announced += l == "event update_ready";
  EXPECT_EQ(announced, 1);
  // A download result outside downloading changes nothing.
  r.shell.apply_synthetic_input(pump::Update{DownloadRejected{{"Timeout"}}, 2});
  EXPECT_TRUE(std::holds_alternative<us::Ready>(r.shell.update));
  EXPECT_TRUE(r.j.has("event update_download_failed reason=Timeout"));
}

// Each synthetic input goes through the same path as real input. A character reaches the host's
// key handler, a wheel of -2 scrolls the document to 96, and zoom steps go 1.0 to 1.25 and back to
// 1.0.
TEST(SyntheticInput, CharWheelAndZoom) {
  Rig r;
  auto& doc = r.open_doc();
  r.shell.hosts = std::make_unique<TypingHosts>(&doc);
  r.shell.apply_synthetic_input(pump::Char{U'ệ'});
  EXPECT_EQ(doc.text, "ệ");
  r.shell.apply_synthetic_input(pump::Wheel{-2});
  EXPECT_FLOAT_EQ(r.shell.scroll_y, 96);
  r.shell.set_zoom(1.0f);
  r.shell.apply_synthetic_input(pump::ZoomIn{});
  EXPECT_FLOAT_EQ(r.shell.zoom, 1.25f);
  r.shell.apply_synthetic_input(pump::ZoomOut{});
  EXPECT_FLOAT_EQ(r.shell.zoom, 1.0f);
}

}  // namespace
}  // namespace viewer::shell::fakes

namespace viewer::shell::fakes {
namespace {

namespace pump = perf_probe::pump;

// Records every press and cursor move the shell asks for. It also returns whichever menu rectangle
// and target list the test sets.
struct PointerHosts : Hosts {
  std::vector<viewport::RectPx> targets;
  std::optional<viewport::RectPx> menu;
  std::vector<std::pair<float, float>> moves, presses;
  std::optional<viewport::RectPx> first_menu_rect() const override { return menu; }
  bool menu_press(float x, float y) override {
    presses.emplace_back(x, y);
    return true;
  }
  std::vector<viewport::RectPx> home_targets() const override { return targets; }
  void move_cursor_to(float x, float y) override { moves.emplace_back(x, y); }
};

// Rectangles are {left, top, right, bottom}. Before any frame exists, or while there is no menu
// rectangle, a menu press does nothing; once a rectangle is set, the press lands on its centre
// (20, 10). With one recent row, HomeHover points at 30 % and 60 % across the document area
// 100..1100 and 30 % down 50..850. With several rows, it picks the centres of the top-most and
// bottom-most targets.
TEST(SyntheticInput, PointerScenarios) {
  Rig r;
  auto h = std::make_unique<PointerHosts>();
  auto* hosts = h.get();
  r.shell.hosts = std::move(h);
  r.shell.apply_synthetic_input(pump::MenuPress{});  // no frame: nothing
  EXPECT_TRUE(hosts->presses.empty());
  r.shell.last_frame = LastFrame{{100, 50, 1100, 850}, {0, 0, 1100, 850}};
  r.shell.apply_synthetic_input(pump::MenuPress{});  // no menu entry: nothing, no redraw
  EXPECT_TRUE(hosts->presses.empty());
  EXPECT_EQ(r.platform->redraws, 0);
  hosts->menu = viewport::RectPx{0, 0, 40, 20};
  r.shell.apply_synthetic_input(pump::MenuPress{});
  EXPECT_EQ(hosts->presses, (std::vector<std::pair<float, float>>{{20, 10}}));

  // One recent row only: the 30 % / 60 % point of the document area.
  hosts->targets = {{10, 10, 20, 20}};
  r.shell.apply_synthetic_input(pump::HomeHover{false});
  r.shell.apply_synthetic_input(pump::HomeHover{true});
  EXPECT_EQ(hosts->moves, (std::vector<std::pair<float, float>>{{400, 290}, {700, 290}}));
  hosts->moves.clear();
  hosts->targets = {{0, 100, 10, 110}, {50, 10, 60, 20}, {0, 10, 10, 20}};
  r.shell.apply_synthetic_input(pump::HomeHover{false});
  r.shell.apply_synthetic_input(pump::HomeHover{true});
  EXPECT_EQ(hosts->moves, (std::vector<std::pair<float, float>>{{5, 15}, {5, 105}}));
}

// The wheel is offered to an overlay first, then to a modal, then to a list. Only when none takes
// it does the document scroll. A list taken by the sheet still records the scroll time, but the
// document offset stays put.
TEST(Wheel, OverlaysAndListsComeBeforeTheDocument) {
  struct WheelHosts : Hosts {
    bool overlay = false, modal = false;
    ListWheel list = ListWheel::NotTaken;
    bool overlay_wheel(double) override { return overlay; }
    bool modal_open() const override { return modal; }
    ListWheel list_wheel(double) override { return list; }
  };
  struct Case {
    const char* name;
    bool overlay, modal;
    Hosts::ListWheel list;
    bool doc_scrolled, scroll_time;
  };
  const Case cases[] = {
      {"document", false, false, Hosts::ListWheel::NotTaken, true, true},
      {"dialog field or combo", true, true, Hosts::ListWheel::NotTaken, false, false},
      {"modal", false, true, Hosts::ListWheel::Taken, false, false},
      {"find results", false, false, Hosts::ListWheel::Taken, false, false},
      {"sheet", false, false, Hosts::ListWheel::TakenBySheet, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    auto h = std::make_unique<WheelHosts>();
    h->overlay = c.overlay;
    h->modal = c.modal;
    h->list = c.list;
    r.shell.hosts = std::move(h);
    // A pixel delta of -96 scrolls the document down to `scroll_y` 96.
    r.shell.on_wheel({/*pixels=*/true, 0, -96});
    EXPECT_EQ(r.shell.scroll_y == 96.0f, c.doc_scrolled);
    EXPECT_EQ(bool(r.shell.last_doc_scroll), c.scroll_time);
  }
}

}  // namespace
}  // namespace viewer::shell::fakes

namespace viewer::shell::fakes {
namespace {

// With KIVO_IME_DBG set, committing an empty composition prints nothing. Committing "việt" prints
// exactly one trace line, types the text, clears the pre-edit and schedules a relayout whose first
// value is 1.5. Without a document, the composition is simply dropped.
TEST(Ime, CommitTypesThePreeditAndTracesOnRequest) {
  Rig r;
  auto& doc = r.open_doc();
  setenv("KIVO_IME_DBG", "1", 1);
  ::testing::internal::CaptureStderr();
  r.shell.commit_composing();  // no pre-edit: nothing, not even a trace
  r.shell.ime_preedit = "việt";
  r.shell.commit_composing();
  const std::string err = ::testing::internal::GetCapturedStderr();
  unsetenv("KIVO_IME_DBG");
  EXPECT_EQ(err.rfind("IME-COMMIT-COMPOSING from: [", 0), 0u) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(doc.text, "việt");
  EXPECT_FALSE(r.shell.ime_preedit);
  ASSERT_TRUE(r.shell.pending_relayout);
  EXPECT_EQ(r.shell.pending_relayout->first, 1.5);

  // Without a document the composition is dropped.
  r.shell.doc.reset();
  r.shell.ime_preedit = "a";
  r.shell.commit_composing();
  EXPECT_FALSE(r.shell.ime_preedit);
}

}  // namespace
}  // namespace viewer::shell::fakes

namespace viewer::shell::fakes {
namespace {

// A copy or cut with a collapsed caret leaves the clipboard as it was. A refused cut still copies
// and adds a notice. A paste types the clipboard text, and a paste of cut-short clipboard text
// adds the truncation notice. A refused paste is silent unless a selection would have been
// replaced.
TEST(Effects, ClipboardEffects) {
  const auto& t = i18n::strings::current();
  struct Case {
    const char* name;
    std::optional<std::string> selection;
    std::optional<std::string> clipboard;  // none: the clipboard fails
    bool refuse, cut_text;
    effect::Effect e;
    std::optional<std::string> clipboard_after;
    std::vector<std::string> notices;
    std::string text_after;
  };
  using effect::Effect;
  using effect::EffectKind;
  const Case cases[] = {
      {"copy with a collapsed caret writes nothing", std::nullopt, "old", false, false, Effect::copy(false), "old", {}, ""},
      {"cut with a collapsed caret deletes nothing", std::nullopt, "old", false, false, Effect::copy(true), "old", {}, ""},
      {"copy", "abc", "", false, false, Effect::copy(false), "abc", {}, ""},
      {"refused cut keeps the copy", "abc", "", true, false, Effect::copy(true), "abc", {t.edit.op_rejected_selection}, ""},
      {"paste", std::nullopt, "xyz", false, false, Effect::of(EffectKind::Paste), "xyz", {}, "xyz"},
      {"paste of a cut text says so", std::nullopt, "xyz", false, true, Effect::of(EffectKind::Paste), "xyz",
       {t.edit.paste_truncated}, "xyz"},
      {"refused paste without selection is silent", std::nullopt, "xyz", true, false, Effect::of(EffectKind::Paste),
       "xyz", {}, ""},
      {"refused paste over a selection", "sel", "xyz", true, false, Effect::of(EffectKind::Paste), "xyz",
       {t.edit.op_rejected_selection}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Rig r;
    auto& doc = r.open_doc();
    doc.selection = c.selection;
    doc.refuse_edits = c.refuse;
    r.platform->clipboard = c.clipboard;
    r.platform->clipboard_cut = c.cut_text;
    r.shell.apply_effect(c.e);
    EXPECT_EQ(r.platform->clipboard, c.clipboard_after);
    EXPECT_EQ(r.shell.messages.notice_lines, c.notices);
    EXPECT_EQ(doc.text, c.text_after);
  }
  // The clipboard is left unset here, which by the Case comment above makes the clipboard fail.
  // The cut then reports one notice containing "no owner".
  Rig broken;
  broken.open_doc().selection = "abc";
  broken.shell.apply_effect(Effect::copy(true));
  ASSERT_EQ(broken.shell.messages.notice_lines.size(), 1u);
  EXPECT_NE(broken.shell.messages.notice_lines[0].find("no owner"), std::string::npos);
}

// NewDocument hands the blank template's bytes to the lifecycle along with the localised
// blank-template name. The byte count equals that of the built-in defaults.
TEST(Effects, NewDocumentOpensTheBlankTemplate) {
  struct NewDoc : Lifecycle {
    std::size_t bytes = 0;
    std::string name;
    void open_new_document(std::string b, std::string_view n) override {
      bytes = b.size();
      name = std::string(n);
    }
  };
  Rig r;
  auto life = std::make_unique<NewDoc>();
  auto* seen = life.get();
  r.shell.lifecycle = std::move(life);
  r.shell.apply_effect(effect::Effect::of(effect::EffectKind::NewDocument));
  EXPECT_EQ(seen->bytes, 1854u);  // the user's defaults equal the built-in ones
  EXPECT_EQ(seen->name, i18n::strings::current().home.tpl_blank);
}

// FindOpen opens the left sidebar on tab 2 and asks for focus on the find field.
TEST(Effects, FindOpenShowsTheFindTab) {
  Rig r;
  r.shell.apply_effect(effect::Effect::of(effect::EffectKind::FindOpen));
  EXPECT_TRUE(r.shell.sidebar_left_open);
  EXPECT_EQ(r.shell.sidebar_tab, 2);
  EXPECT_TRUE(r.shell.find_focus_requested);
}

}  // namespace
}  // namespace viewer::shell::fakes
