// Carrying out the effects of document actions.
#include <fmt/format.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <string_view>

#include "viewer_docio/new_document.h"
#include "viewer_i18n/format.h"
#include "viewer_i18n/strings.h"
#include "viewer_shell/shell.h"

namespace viewer::shell::state {

using effect::Effect;
using effect::EffectKind;

namespace {

// Every user-visible text below comes from the current string table, fetched anew on each call.
const i18n::Strings& texts() { return i18n::strings::current(); }

// Spelling of a save outcome for the event log; a value outside the enum is logged as "Failed".
std::string_view outcome_name(SaveOutcome o) {
  switch (o) {
    case SaveOutcome::Saved: return "Saved";
    case SaveOutcome::NoChange: return "NoChange";
    case SaveOutcome::NotEditable: return "NotEditable";
    case SaveOutcome::NeedsPath: return "NeedsPath";
    case SaveOutcome::Failed: return "Failed";
  }
  return "Failed";
}

// Extension filter for the open dialog when the window is not a workbook window.
constexpr std::array<std::string_view, 1> kDocxExt{"docx"};
// Extension filter used by OpenFile when app_kind is 1.
constexpr std::array<std::string_view, 5> kWorkbookExt{"xlsx", "xlsm", "csv", "tsv", "ods"};

}  // namespace

// Accumulates relayout results until something consumes pending_relayout: the first members add up
// (2 then 3 gives 5), and the second stays true once any call reports true. doc must be non-null,
// and every caller checks this first.
void Shell::relayout_doc() {
  const auto r = doc->relayout();
  if (pending_relayout) {
    pending_relayout->first += r.first;
    pending_relayout->second = pending_relayout->second || r.second;
  } else {
    pending_relayout = r;
  }
}

// Shared tail of a document edit: relayout if a document is open, keep the caret on screen, and
// drop notices the edit has made stale.
void Shell::apply_doc_edit() {
  if (doc) relayout_doc();
  ensure_caret_visible();
  messages.notice_lines.clear();
}

// Writes a recovery copy for each modified document and workbook, and returns false when any of
// them failed; success with nothing modified returns true.
bool Shell::write_recovery() {
  using kivo_shell::recovery::CopyKind;
  // Each failure, whether from the snapshot, a missing store or the write itself, is logged and
  // reported to the user, and makes the lambda return false.
  const auto keep = [&](std::string_view name, CopyKind kind, const std::expected<std::string, std::string>& bytes,
                        std::optional<std::filesystem::path>& slot) {
    std::string error;
    if (!bytes) {
      error = bytes.error();
    } else if (!recovery) {
      error = "no state folder for recovery copies";
    } else if (auto written = recovery->write(name, kind, *bytes, slot)) {
      // Keeping the returned path means the next write for this document overwrites the same copy
      // instead of creating another.
      slot = *written;
      logs->event("recovery_write", {{"file", slot->string()}});
      return true;
    } else {
      error = written.error();
    }
    logs->event("recovery_failed", {{"err", error}});
    report_error(i18n::format::fill(texts().save.failed, {{"detail", error}}));
    return false;
  };
  bool ok = true;
  // The call comes before "&& ok", so the workbook copy is still attempted after the document copy
  // has failed.
  if (doc && doc->modified()) ok = keep(doc->display_name(), CopyKind::Document, doc->snapshot(), recovery_path) && ok;
  if (sheet && sheet->modified()) ok = keep(sheet->display_name(), CopyKind::Workbook, sheet->snapshot(), sheet_recovery_path) && ok;
  return ok;
}

bool Shell::close_document() {
  // The pending composition is committed first so that it is part of the snapshot taken by
  // write_recovery.
  commit_composing();
  if (!doc && !sheet) return false;
  // Closing never drops unsaved edits: the recovery copy comes first, and a
  // document whose copy could not be written stays open.
  if (!write_recovery()) return false;
  logs->event("close_document", {});
  doc.reset();
  sheet.reset();
  // Only the remembered paths are forgotten; no discard call is made here.
  recovery_path.reset();
  sheet_recovery_path.reset();
  scroll_x = scroll_y = 0;
  messages.notice_lines.clear();
  request_redraw();
  return true;
}

// Silently does nothing without a document, without a save dialog, or when the dialog is
// cancelled. Saved and NoChange both count as success, NotEditable shows the read-only notice, and
// any other outcome shows r.detail.
void Shell::save_file_as() {
  if (!doc) return;
  if (!save_dialog) return;
  const auto target = overlay::choose_save_path(*save_dialog, texts().file.save_as_prompt, doc->display_name(),
                                                {"Word (*.docx)", {"docx"}});
  if (!target) return;
  const SaveResult r = doc->save_as(*target);
  logs->event("save_as", {{"file", target->string()}, {"result", std::string(outcome_name(r.outcome))}});
  if (r.outcome == SaveOutcome::Saved || r.outcome == SaveOutcome::NoChange) {
    report_success(texts().save.saved);
  } else if (r.outcome == SaveOutcome::NotEditable) {
    messages.notice(texts().save.read_only_not_saved);
  } else {
    messages.notice(r.detail);
  }
  request_redraw();
}

// A workbook takes precedence over a document, and its save result is not looked at here.
void Shell::save_document() {
  if (sheet) {
    sheet->save();
    return;
  }
  if (!doc) return;
  // The path is read before the save so that the log names the file the save started from.
  const auto path = doc->path();
  const auto started = Clock::now();
  const SaveResult r = doc->save();
  if (r.outcome == SaveOutcome::NeedsPath) {
    // Handing over to save_file_as means no "save" event is logged; save_file_as logs its own
    // "save_as".
    save_file_as();
    return;
  }
  // The time covers only doc->save(), measured from the clock reading taken just before it.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
  std::string result(outcome_name(r.outcome));
  if (r.outcome == SaveOutcome::Failed) result = fmt::format("Failed({})", r.detail);
  logs->event("save", {{"file", path ? path->string() : std::string()}, {"ms", std::to_string(ms)}, {"result", result}});
  switch (r.outcome) {
    case SaveOutcome::Saved:
      // The saved file holds the edits now: its recovery copy goes.
      if (recovery_path && recovery) recovery->discard(*recovery_path);
      recovery_path.reset();
      report_success(texts().save.saved);
      break;
    case SaveOutcome::NoChange: report_success(texts().save.no_change); break;
    case SaveOutcome::NotEditable: messages.notice(texts().save.read_only_not_saved); break;
    case SaveOutcome::Failed: messages.notice(r.detail); break;
    // Never reached, since NeedsPath returned early; it keeps the switch exhaustive.
    case SaveOutcome::NeedsPath: break;
  }
  request_redraw();
}

void Shell::apply_effect(Effect e) {
  const auto& t = texts();
  switch (e.kind) {
    case EffectKind::None: return;
    case EffectKind::Edited: apply_doc_edit(); return;
    case EffectKind::CaretMoved: ensure_caret_visible(); return;
    case EffectKind::Quit:
      // Quitting never drops unsaved edits: every modified document and
      // workbook gets its recovery copy first, and the loop stays when one
      // could not be written.
      commit_composing();
      // The event loop is left only when write_recovery returned true.
      if (write_recovery()) platform->exit_loop();
      return;
    case EffectKind::OpenFile: {
      commit_composing();
      const bool sheet_window = app_kind == 1;
      const auto path = sheet_window
                            ? platform->open_dialog(t.file.choose_file_prompt, "Workbook (*.xlsx, *.xlsm, *.csv, *.tsv, *.ods)",
                                                    kWorkbookExt)
                            : platform->open_dialog(t.file.choose_file_prompt, "Word (*.docx)", kDocxExt);
      // A cancelled dialog gives no path, and nothing happens.
      if (path) lifecycle->open_file(*path);
      return;
    }
    case EffectKind::FindOpen:
      sidebar_left_open = true;
      sidebar_tab = 2;
      find_focus_requested = true;
      request_redraw();
      return;
    case EffectKind::InstallThemeFile: {
      constexpr std::array<std::string_view, 1> toml{"toml"};
      if (const auto path = platform->open_dialog(t.prefs.theme_install_prompt, "Theme (*.toml)", toml))
        lifecycle->install_theme(*path);
      return;
    }
    case EffectKind::InstallUpdate: {
      // Failures at step "internal" skip the update log and event, but still set the Failed state,
      // report the error and redraw.
      const auto fail = [&](std::string_view step, const std::string& detail) {
        if (step != "internal") {
          logs->update_line(fmt::format("install failed at {}: {}", step, detail));
          logs->event("update_install_failed", {{"step", std::string(step)}});
        }
        // The state becomes Failed only while it is still Installing, so any other state is left
        // as it is.
        if (std::holds_alternative<update::state::Installing>(update)) update = update::state::Failed{{detail}};
        report_error(i18n::format::fill(t.update.install_failed, {{"step", step}}));
        request_redraw();
      };
      // The exchange empties pending_install, so a pending install is used at most once whatever
      // the result.
      auto installer = std::exchange(pending_install, std::nullopt);
      if (!installer) return fail("internal", "no install path pending");
      const auto* installing = std::get_if<update::state::Installing>(&update);
      if (installing == nullptr) return fail("internal", "state left Installing before run");
      logs->update_line(
          fmt::format("install start version={} artifact={}", update::to_text(installing->version), *installer));
      // Recovery copies are written before the attempt; their result does not change the path
      // taken.
      write_recovery();
      // Starting an elevated installer is a service this platform does not offer.
      return fail("spawn", "elevated installer start is not available on this system");
    }
    case EffectKind::Save: save_document(); return;
    case EffectKind::SaveAs: save_file_as(); return;
    case EffectKind::NewDocument: {
      commit_composing();
      const std::string& name = t.home.tpl_blank;
      // The bytes come from the built-in template combined with the user's document defaults; on
      // failure the report names the blank template.
      auto bytes = doc_defaults::new_document_bytes(doc_defaults::builtin_template(), *doc_defaults);
      if (!bytes) {
        lifecycle->report_new_failed(name, bytes.error());
      } else {
        lifecycle->open_new_document(std::move(*bytes), name);
      }
      return;
    }
    case EffectKind::CloseDocument: close_document(); return;
    // ZoomBy is relative, for example amount 1.1 at zoom 2.0 gives 2.2; ZoomTo below uses amount
    // as the absolute zoom.
    case EffectKind::ZoomBy: set_zoom(current_zoom() * e.amount); return;
    case EffectKind::ZoomTo: set_zoom(e.amount); return;
    case EffectKind::ZoomAuto: zoom_fit = 0; return;
    case EffectKind::ScrollPages: {
      // One page is the document area of the last frame, else the window's inner height floored at
      // 1, else 1. An amount of -1 with an 800 px page lowers scroll_y by 800.
      float h = 1.0f;
      if (last_frame) {
        h = last_frame->doc_area.height();
      } else if (const auto size = platform->inner_size()) {
        h = std::max(size->second, 1.0f);
      }
      scroll_y += h * e.amount;
      return;
    }
    case EffectKind::ScrollToTop: scroll_y = 0; return;
    // The viewport constant is stored rather than a computed end offset.
    case EffectKind::ScrollToEnd: scroll_y = viewport::kScrollToEnd; return;
    case EffectKind::Copy: {
      if (!doc) return;
      const auto text = doc->selected_text();
      // With no selection or an empty one, nothing is copied and no notice is shown.
      if (!text || text->empty()) return;
      if (auto w = platform->clipboard_write(*text); !w) {
        messages.notice(i18n::format::fill(t.edit.copy_failed, {{"detail", w.error()}}));
        return;
      }
      // flag marks a cut: the selection is deleted only after the clipboard write has succeeded,
      // so a failed write leaves the text in place.
      if (!e.flag) return;
      if (doc->delete_selection()) {
        relayout_doc();
        ensure_caret_visible();
      } else {
        messages.notice(t.edit.op_rejected_selection);
      }
      return;
    }
    case EffectKind::Paste: {
      // The clipboard is read before the document check, so a read error is shown even with no
      // document open.
      auto read = platform->clipboard_read();
      if (!read) {
        messages.notice(i18n::format::fill(t.edit.clipboard_read_failed, {{"detail", read.error()}}));
        return;
      }
      if (!doc) return;
      if (doc->paste(read->first)) {
        relayout_doc();
        ensure_caret_visible();
        // The second member of the read result marks truncated text, and it is reported only after
        // a successful paste.
        if (read->second) messages.notice(t.edit.paste_truncated);
      } else if (doc->has_text_selection()) {
        messages.notice(t.edit.op_rejected_selection);
      }
      return;
    }
    case EffectKind::ApplyDocDefaults:
      if (doc) {
        if (doc->apply_doc_defaults(doc_defaults->to_doc_defaults())) {
          apply_doc_edit();
        } else {
          messages.notice(t.prefs.apply_refused);
        }
      }
      // The redraw happens even when no document is open.
      request_redraw();
      return;
    case EffectKind::Rejected:
      // flag chooses the character message; without it the selection message is shown.
      messages.notice(e.flag ? t.edit.op_rejected_char : t.edit.op_rejected_selection);
      return;
  }
}

}  // namespace viewer::shell::state
