/*
 * Tests CpuPresenter and Presenter using an in-memory pixel surface, a fake window that hands out
 * surfaces or refuses them, and a fake GPU whose fatal and lost flags each test sets. The cases
 * cover frame placement and cutting, buffer reuse on resize, the attach error text, the default
 * builder, fatal fallback, lost-surface rebuild, Dead logging and the force-GPU environment flag.
 */
#include "viewer_present/presenter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "kivo_base/panic.h"

using namespace viewer::present;

namespace {

// A pixel surface in memory that counts what happened to it.
struct MemorySurface final : PixelSurface {
  std::vector<std::uint32_t> buffer;
  std::uint32_t width = 0;
  int reallocations = 0;
  int shows = 0;
  void reallocate(std::uint32_t w, std::uint32_t h) override {
    // Every reallocation fills the buffer with 0xdeadbeef, so a pixel that present never wrote
    // would stand out.
    buffer.assign(std::size_t(w) * h, 0xdeadbeef);
    width = w;
    ++reallocations;
  }
  std::span<std::uint32_t> pixels() override { return buffer; }
  void show() override { ++shows; }
};

struct FakeWindow final : NativeWindow {
  bool can_attach = true;
  int attached = 0;
  // Points at the latest surface, which the presenter owns; it stays valid while that presenter
  // lives.
  MemorySurface* last = nullptr;
  std::expected<std::unique_ptr<PixelSurface>, std::string> attach_pixel_surface() override {
    if (!can_attach) return std::unexpected(std::string("no surface"));
    ++attached;
    auto s = std::make_unique<MemorySurface>();
    last = s.get();
    return s;
  }
};

struct FakeGpu final : GpuPresenter {
  bool fatal = false;
  bool lost = false;
  std::uint32_t w = 1, h = 1, lost_count = 0;
  int presented = 0;
  diag::AdapterDescription desc{"fake", "Vulkan", "DiscreteGpu"};
  void resize(std::uint32_t nw, std::uint32_t nh) override { w = nw, h = nh; }
  void present_cpu_frame(const FrameView&) override { ++presented; }
  bool uncaptured_error() const override { return fatal; }
  bool surface_lost() const override { return lost; }
  std::uint32_t surface_width() const override { return w; }
  std::uint32_t surface_height() const override { return h; }
  std::uint32_t lost_surfaces() const override { return lost_count; }
  void set_lost_surfaces(std::uint32_t c) override { lost_count = c; }
  bool no_vsync() const override { return false; }
  const diag::AdapterDescription& adapter() const override { return desc; }
};

std::vector<std::uint8_t> solid(std::uint32_t w, std::uint32_t h, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
  // Alpha is fixed at 255, and the CPU presenter discards it.
  for (std::size_t i = 0; i < px.size(); i += 4) px[i] = r, px[i + 1] = g, px[i + 2] = b, px[i + 3] = 255;
  return px;
}

}  // namespace

TEST(CpuPresenter, SmallFrameTopLeftGreyElsewhereLargeFrameCut) {
  FakeWindow win;
  auto cpu = CpuPresenter::try_new(win);
  ASSERT_TRUE(cpu);
  cpu->resize(4, 3);
  auto small = solid(2, 1, 10, 20, 30);
  cpu->present({2, 1, small});
  auto& s = *win.last;
  // 10, 20, 30 pack to 0x0a141e. Index 2 lies past the frame's two columns and index 4 starts the
  // second row, so both stay grey.
  EXPECT_EQ(s.buffer[0], 0x000a141eu);
  EXPECT_EQ(s.buffer[1], 0x000a141eu);
  EXPECT_EQ(s.buffer[2], kPresentGrey);
  EXPECT_EQ(s.buffer[4], kPresentGrey);
  EXPECT_EQ(s.shows, 1);

  auto big = solid(10, 10, 1, 2, 3);
  cpu->present({10, 10, big});
  // The 10x10 frame is cut to 4x3 and covers all twelve buffer pixels.
  for (std::uint32_t px : s.buffer) EXPECT_EQ(px, 0x00010203u);
}

TEST(CpuPresenter, ResizeKeepsTheBufferForTheSameSize) {
  FakeWindow win;
  auto cpu = CpuPresenter::try_new(win);
  ASSERT_TRUE(cpu);
  EXPECT_EQ(cpu->width(), 1u);
  cpu->resize(8, 8);
  cpu->resize(8, 8);
  // The repeated 8x8 resize reuses the buffer, so only one reallocation is counted.
  EXPECT_EQ(win.last->reallocations, 1);
  // 0x80000000 is 2^31, one past the accepted limit, so the width stays at 8.
  cpu->resize(0x80000000u, 8);  // beyond 2^31 - 1: kept
  EXPECT_EQ(cpu->width(), 8u);
  cpu->resize(9, 8);
  EXPECT_EQ(win.last->reallocations, 2);
}

TEST(CpuPresenter, AttachFailureNamesTheSoftwarePresenter) {
  FakeWindow win;
  win.can_attach = false;
  auto cpu = CpuPresenter::try_new(win);
  ASSERT_FALSE(cpu);
  EXPECT_EQ(cpu.error(), "softbuffer: no surface");
}

TEST(Presenter, DefaultGpuBuilderReportsNoGpu) {
  FakeWindow win;
  // Passing null clears the builder, leaving the no-GPU default.
  set_gpu_builder(nullptr);
  auto g = try_new_gpu(win, false, false);
  ASSERT_FALSE(g);
  ASSERT_TRUE(g.error());
  EXPECT_EQ(*g.error(), kNoGpuInThisBuild);
}

TEST(Presenter, FatalGpuErrorFallsBackToCpuForGood) {
  FakeWindow win;
  auto gpu = std::make_unique<FakeGpu>();
  FakeGpu* raw = gpu.get();
  Presenter p = Presenter::gpu(std::move(gpu));
  p.attach_window(&win);
  EXPECT_EQ(p.describe(), "gpu name=fake backend=Vulkan device_type=DiscreteGpu");
  // The fatal flag is set before present, so the recovery that follows present takes the fatal
  // branch.
  raw->fatal = true;
  p.resize(2, 2);
  auto frame = solid(2, 2, 1, 1, 1);
  p.present({2, 2, frame});
  EXPECT_EQ(p.kind(), diag::PresenterKind::Cpu);
  EXPECT_EQ(p.describe(), "cpu-present");
}

TEST(Presenter, LostSurfaceRebuildsTheGpuAtTheSameSizeKeepingTheCount) {
  FakeWindow win;
  FakeGpu* rebuilt = nullptr;
  // The builder records the new presenter so the test can check which values carried over.
  set_gpu_builder([&](NativeWindow&, bool, bool) -> GpuBuildResult {
    auto g = std::make_unique<FakeGpu>();
    rebuilt = g.get();
    return g;
  });
  auto gpu = std::make_unique<FakeGpu>();
  gpu->lost = true;
  gpu->lost_count = 2;
  gpu->w = 1200, gpu->h = 800;
  Presenter p = Presenter::gpu(std::move(gpu));
  p.attach_window(&win);
  // Called directly, without a present, because the lost flag is already set.
  p.recover_after_gpu_call();
  ASSERT_EQ(p.kind(), diag::PresenterKind::Gpu);
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(rebuilt->lost_count, 2u);
  EXPECT_EQ(rebuilt->w, 1200u);
  EXPECT_EQ(rebuilt->h, 800u);

  // A failed rebuild goes to the CPU; with no surface at all it is dead.
  set_gpu_builder([](NativeWindow&, bool, bool) -> GpuBuildResult {
    return std::unexpected(std::optional<std::string>("device: gone"));
  });
  // A second loss with a failing builder ends on a CPU presenter from the window.
  rebuilt->lost = true;
  p.recover_after_gpu_call();
  EXPECT_EQ(p.kind(), diag::PresenterKind::Cpu);

  auto gpu2 = std::make_unique<FakeGpu>();
  gpu2->lost = true;
  Presenter q = Presenter::gpu(std::move(gpu2));
  // The window refuses surfaces, so the CPU fallback fails too and the presenter stays Dead.
  win.can_attach = false;
  q.attach_window(&win);
  q.recover_after_gpu_call();
  EXPECT_EQ(q.kind(), diag::PresenterKind::Dead);
  // Restores the default so later tests see no builder.
  set_gpu_builder(nullptr);
}

TEST(Presenter, RecoverOnANonGpuPresenterIsABrokenContract) {
  Presenter p = Presenter::dead();
  // Dead is not the GPU state, so recovery panics with a ContractViolation.
  EXPECT_THROW(p.recover_after_gpu_call(), kivo::ContractViolation);
}

TEST(Presenter, DeadPresenterSaysSoOnce) {
  // Clears the process-wide flag so this test sees the message.
  Presenter::reset_dead_logged_for_tests();
  Presenter p = Presenter::dead();
  auto frame = solid(1, 1, 0, 0, 0);
  testing::internal::CaptureStderr();
  for (int i = 0; i < 3; ++i) p.present({1, 1, frame});
  const std::string err = testing::internal::GetCapturedStderr();
  // Three dropped frames produce one line.
  EXPECT_EQ(err, std::string(kDeadMessage) + "\n");
}

TEST(Presenter, ForceGpuOnlyForExactlyOne) {
  struct Case {
    const char* value;
    bool force;
  };
  // Only the exact value "1" forces the GPU; even the empty string counts as not forced.
  const Case cases[] = {{"1", true}, {"1 ", false}, {"11", false}, {"true", false}, {"01", false}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    ::setenv("KIVO_FORCE_GPU", c.value, 1);
    EXPECT_EQ(force_gpu_from_env(), c.force);
  }
  ::unsetenv("KIVO_FORCE_GPU");
  // Once the variable is unset, getenv returns null and nothing is forced.
  EXPECT_FALSE(force_gpu_from_env());
}
