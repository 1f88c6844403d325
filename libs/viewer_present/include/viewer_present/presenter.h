// The one object through which the window shell shows a frame.
//
// Three kinds: the software presenter (Cpu), the GPU presenter (Gpu) and Dead
// after both failed. A GPU presenter that reports a fatal error is replaced by
// the software presenter until the program exits; one whose surface was lost
// is rebuilt; when nothing can be built the window stops redrawing and says so
// once on the error stream.
//
// The GPU presenter is reached through the GpuPresenter interface and a
// builder installed with set_gpu_builder(); the default builder answers that
// this build has no GPU path, so every start takes the software presenter.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "viewer_present/cpu_presenter.h"
#include "viewer_present/diag.h"
#include "viewer_present/frame.h"

namespace viewer::present {

/// What the fallback machine needs of a GPU presenter.
class GpuPresenter {
public:
  virtual ~GpuPresenter() = default;
  virtual void resize(std::uint32_t width, std::uint32_t height) = 0;
  /// Shows one CPU-composed frame: exactly the surface size as it is, otherwise
  /// on opaque grey with the overlapping top-left pixels copied.
  virtual void present_cpu_frame(const FrameView& frame) = 0;
  virtual bool uncaptured_error() const = 0;  // fatal: leave the GPU for good
  virtual bool surface_lost() const = 0;      // rebuild on a new surface
  virtual std::uint32_t surface_width() const = 0;
  virtual std::uint32_t surface_height() const = 0;
  virtual std::uint32_t lost_surfaces() const = 0;
  virtual void set_lost_surfaces(std::uint32_t count) = 0;
  virtual bool no_vsync() const = 0;  // built for the performance probe
  virtual const diag::AdapterDescription& adapter() const = 0;
};

/// Builds a GPU presenter on a window (no vsync for the probe; `force` admits a
/// software adapter). The error is a reason text, or none when the builder has
/// already reported its refusal itself.
using GpuBuildResult = std::expected<std::unique_ptr<GpuPresenter>, std::optional<std::string>>;
using GpuBuilder = std::function<GpuBuildResult(NativeWindow& window, bool no_vsync, bool force)>;

/// Installs the GPU builder; an empty function restores the default.
void set_gpu_builder(GpuBuilder builder);
/// Builds through the installed builder.
GpuBuildResult try_new_gpu(NativeWindow& window, bool no_vsync, bool force);

/// The reason the default builder gives.
inline constexpr const char* kNoGpuInThisBuild = "bản dựng này chưa có đường GPU";

/// True when KIVO_FORCE_GPU is exactly "1".
bool force_gpu_from_env();

/// Final message of a dead presenter, written once per process.
inline constexpr const char* kDeadMessage =
    "present: cả GPU lẫn CPU đều hỏng — cửa sổ sẽ KHÔNG vẽ lại (vĩnh viễn trong phiên này). Tài liệu vẫn nguyên "
    "trong bộ nhớ: lưu lại rồi khởi động lại ứng dụng.";

class Presenter {
public:
  struct Dead {};

  static Presenter cpu(CpuPresenter cpu) { return Presenter(std::move(cpu)); }
  static Presenter gpu(std::unique_ptr<GpuPresenter> gpu) { return Presenter(std::move(gpu)); }
  static Presenter dead() { return Presenter(Dead{}); }

  /// `window` is the window the presenter shows in; the fallback builds new
  /// presenters on it. It must outlive the presenter.
  void attach_window(NativeWindow* window) { m_window = window; }

  diag::PresenterKind kind() const;
  /// The presenter's label for the diagnostics lines.
  std::string describe() const;

  /// Makes the surface follow the window; each side at least 1.
  void resize(std::uint32_t width, std::uint32_t height);
  /// Shows one CPU-composed frame; on the GPU kind it ends with
  /// recover_after_gpu_call().
  void present(const FrameView& frame);
  /// Applies the GPU fallbacks after a GPU call. Only for the Gpu kind.
  void recover_after_gpu_call();

  CpuPresenter* as_cpu() { return std::get_if<CpuPresenter>(&m_kind); }
  GpuPresenter* as_gpu();

  /// Lets the dead presenter's message be written again (tests only).
  static void reset_dead_logged_for_tests();

private:
  using Kind = std::variant<CpuPresenter, std::unique_ptr<GpuPresenter>, Dead>;
  explicit Presenter(Kind kind) : m_kind(std::move(kind)) {}
  void fall_back_to_cpu();

  Kind m_kind;
  NativeWindow* m_window = nullptr;
};

}  // namespace viewer::present
