/*
 * A Presenter holds one of three states in a variant: a CpuPresenter, an owned GpuPresenter, or
 * Dead. It dispatches resize and present to whichever state is active. GPU presenters come from a
 * process-wide builder set by set_gpu_builder; with none set, try_new_gpu fails with
 * kNoGpuInThisBuild. After each GPU present, recover_after_gpu_call looks for a fatal error or a
 * lost surface. It then rebuilds the GPU at its old size, or falls back to a CPU presenter on the
 * attached window, or ends in Dead.
 */
#include "viewer_present/presenter.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kivo_base/panic.h"

namespace viewer::present {

namespace {

// Set by the first present in the Dead state, so kDeadMessage prints once per process until the
// test reset clears it.
std::atomic<bool> g_dead_logged{false};

GpuBuilder& builder_slot() {
  static GpuBuilder builder;
  return builder;
}

void error_line(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  std::fputc('\n', stderr);
}

template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};

}  // namespace

void set_gpu_builder(GpuBuilder builder) { builder_slot() = std::move(builder); }

GpuBuildResult try_new_gpu(NativeWindow& window, bool no_vsync, bool force) {
  if (const GpuBuilder& b = builder_slot()) return b(window, no_vsync, force);
  return std::unexpected(std::optional<std::string>(kNoGpuInThisBuild));
}

bool force_gpu_from_env() {
  const char* v = std::getenv("KIVO_FORCE_GPU");
  // Only the exact value "1" forces; "1 ", "11", "01" and "true" do not.
  return v && std::strcmp(v, "1") == 0;
}

diag::PresenterKind Presenter::kind() const {
  // Overloaded merges the lambdas so that visit finds one overload per alternative.
  return std::visit(Overloaded{[](const CpuPresenter&) { return diag::PresenterKind::Cpu; },
                               [](const std::unique_ptr<GpuPresenter>&) { return diag::PresenterKind::Gpu; },
                               [](const Dead&) { return diag::PresenterKind::Dead; }},
                    m_kind);
}

std::string Presenter::describe() const {
  // Only the GPU state has an adapter to report.
  if (auto* g = std::get_if<std::unique_ptr<GpuPresenter>>(&m_kind))
    return diag::describe_presenter(diag::PresenterKind::Gpu, &(*g)->adapter());
  return diag::describe_presenter(kind(), nullptr);
}

GpuPresenter* Presenter::as_gpu() {
  auto* g = std::get_if<std::unique_ptr<GpuPresenter>>(&m_kind);
  return g ? g->get() : nullptr;
}

void Presenter::reset_dead_logged_for_tests() { g_dead_logged.store(false); }

void Presenter::resize(std::uint32_t width, std::uint32_t height) {
  std::visit(Overloaded{[&](CpuPresenter& c) { c.resize(width, height); },
                        [&](std::unique_ptr<GpuPresenter>& g) { g->resize(width, height); }, [](Dead&) {}},
             m_kind);
}

void Presenter::present(const FrameView& frame) {
  if (auto* c = std::get_if<CpuPresenter>(&m_kind)) {
    c->present(frame);
  } else if (std::holds_alternative<Dead>(m_kind)) {
    // The frame is dropped, and the message appears on the first drop only.
    if (!g_dead_logged.exchange(true)) error_line(kDeadMessage);
  } else {
    as_gpu()->present_cpu_frame(frame);
    // Recovery may replace m_kind and destroy the GPU presenter, so nothing from the GPU branch is
    // used after this call.
    recover_after_gpu_call();
  }
}

void Presenter::fall_back_to_cpu() {
  // With no window, m_kind stays as it was, which is Dead when called from recovery.
  if (!m_window) {
    error_line("present: --cpu-present cũng thất bại (không có cửa sổ) — không còn đường present nào, bỏ khung");
    return;
  }
  auto cpu = CpuPresenter::try_new(*m_window);
  if (cpu) {
    // On failure m_kind is left untouched.
    m_kind = std::move(*cpu);
  } else {
    error_line("present: --cpu-present cũng thất bại (" + cpu.error() + ") — không còn đường present nào, bỏ khung");
  }
}

void Presenter::recover_after_gpu_call() {
  GpuPresenter* gpu = as_gpu();
  // Calling this outside the GPU state panics.
  if (!gpu) kivo::panic("internal error: entered unreachable code: chỉ gọi ngay sau present/present_layers trên nhánh Gpu");
  const bool fatal = gpu->uncaptured_error();
  const bool lost = gpu->surface_lost();
  if (!fatal && !lost) return;

  // Size, count and vsync flag are read now, because assigning Dead below destroys the GPU
  // presenter.
  const std::uint32_t w = gpu->surface_width();
  const std::uint32_t h = gpu->surface_height();
  const std::uint32_t lost_count = gpu->lost_surfaces();
  const bool no_vsync = gpu->no_vsync();
  // Asking for no vsync also forces a GPU rebuild.
  const bool force = no_vsync || force_gpu_from_env();

  // The old device and surface go before anything new is built on the window.
  m_kind = Dead{};

  // A fatal error is never rebuilt; the presenter stays on the CPU from here on.
  if (fatal) {
    error_line("present: GPU báo lỗi không phục hồi được — hạ hẳn về --cpu-present từ khung này");
    fall_back_to_cpu();
    return;
  }
  GpuBuildResult rebuilt = m_window ? try_new_gpu(*m_window, no_vsync, force)
                                    : GpuBuildResult(std::unexpected(std::optional<std::string>("không có cửa sổ")));
  // The new presenter inherits the lost-surface count and the old size; a 1200x800 surface with 2
  // losses comes back as 1200x800 with 2.
  if (rebuilt) {
    (*rebuilt)->set_lost_surfaces(lost_count);
    (*rebuilt)->resize(w, h);
    m_kind = std::move(*rebuilt);
    return;
  }
  // The builder may fail without a reason, in which case the message shows empty parentheses.
  error_line("present: dựng lại GPU thất bại (" + rebuilt.error().value_or("") + ") — chuyển hẳn CPU");
  fall_back_to_cpu();
}

}  // namespace viewer::present
