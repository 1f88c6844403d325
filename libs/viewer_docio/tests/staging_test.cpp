/*
 * Tests the staging writer behind saves. overwrite_in_place first writes the full new bytes to a
 * staging copy, named from the process id, an attempt number and the target's file name. It then
 * writes into the existing target file itself, so hard links and symlinks keep reaching it, and
 * removes the copy. StagingEnv lets a test collect events, inject an errno at any WriteStep
 * through its fault hook, and name a fallback folder. The cases cover naming, the search for a
 * free name and its limit, failures that leave the target intact, which failures keep the staging
 * copy, and write_to_path.
 */
#include "viewer_docio/staging.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "docx_fixture.h"

namespace {

using namespace docio_test;
using viewer::save::overwrite_in_place;
using viewer::save::SaveError;
using viewer::save::StagingEnv;
using viewer::save::WriteStep;
namespace fs = std::filesystem;

// Staging names embed the current process id, so expected names are built from it.
const std::uint32_t kPid = static_cast<std::uint32_t>(::getpid());

/// The files of a folder, by name.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  // Sorted so comparisons with fixed lists do not depend on directory order.
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

/// An environment whose hook fails one step with an error.
StagingEnv failing_at(WriteStep step, int err) {
  StagingEnv env;
  // The hook sees every step with its path; a nonzero return makes that step fail with that errno,
  // and zero lets it proceed.
  env.fault = [step, err](WriteStep s, const fs::path&) { return s == step ? err : 0; };
  return env;
}

TEST(Staging, Names) {
  struct Case {
    fs::path target;
    std::uint32_t attempt;
    std::string name;
  };
  // The name is the prefix, pid and attempt, then the target's file name. Non-ASCII names pass
  // through, a path with no file name takes a fixed fallback name, and an invalid UTF-8 byte is
  // replaced.
  const Case cases[] = {{"/home/u/Báo cáo.docx", 0, "kivo-save-42-0-Báo cáo.docx"},
                        {"rel/a.docx", 15, "kivo-save-42-15-a.docx"},
                        {"/home/u/", 3, "kivo-save-42-3-tai-lieu.docx"},
                        {"/home/u/bad\xff.docx", 1, "kivo-save-42-1-bad\xEF\xBF\xBD.docx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target.string());
    EXPECT_EQ(viewer::save::staging_name(c.target, 42, c.attempt), c.name);
  }
}

TEST(Staging, WritesInPlaceAndCleansUp) {
  ScratchDir dir;
  write_file(dir / "doc.docx", "old content that is longer than the new one");
  // A hard link and a symlink to the same file show that the target is written in place rather
  // than replaced by a new file.
  fs::create_hard_link(dir / "doc.docx", dir / "link.docx");
  fs::create_symlink("doc.docx", dir / "sym.docx");
  std::vector<std::pair<std::string, std::string>> events;
  StagingEnv env;
  env.event = [&](std::string_view name, std::span<const viewer::save::EventField> fields) {
    std::string text;
    for (const auto& [k, v] : fields) text += fmt::format("{}={};", k, v);
    events.emplace_back(name, text);
  };
  mode_t staging_mode = 0;
  // Captures the staging copy's permission bits at the Staged step; they must be 0600, owner read
  // and write only.
  env.fault = [&](WriteStep step, const fs::path& p) {
    struct stat st {};
    if (step == WriteStep::Staged && ::stat(p.c_str(), &st) == 0) staging_mode = st.st_mode & 07777;
    return 0;
  };
  // Called through the symlink: the bytes land in doc.docx, and sym.docx is still a link
  // afterwards.
  ASSERT_TRUE(overwrite_in_place(dir / "sym.docx", "new bytes", env));
  EXPECT_EQ(read_file(dir / "doc.docx"), "new bytes");
  EXPECT_EQ(read_file(dir / "link.docx"), "new bytes");  // the same file, written in place
  EXPECT_TRUE(fs::is_symlink(dir / "sym.docx"));
  EXPECT_EQ(staging_mode, 0600);
  // No staging copy is left after success.
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"doc.docx", "link.docx", "sym.docx"}));
  const fs::path canonical = fs::canonical(dir / "doc.docx");
  // Exactly one save_staging event, whose fields give the canonical target and, under ban_day_du,
  // the staging path beside it at attempt 0.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, "save_staging");
  EXPECT_EQ(events[0].second, fmt::format("target={};ban_day_du={};", canonical.string(),
                                          (canonical.parent_path() / fmt::format("kivo-save-{}-0-doc.docx", kPid)).string()));
}

TEST(Staging, TakesTheNextFreeName) {
  ScratchDir dir;
  write_file(dir / "d.docx", "old");
  // A leftover copy at attempt 0 is skipped, not overwritten: the write uses attempt 1, and the
  // old file keeps its bytes.
  write_file(dir / fmt::format("kivo-save-{}-0-d.docx", kPid), "left behind");
  fs::path used;
  StagingEnv env;
  env.fault = [&](WriteStep step, const fs::path& p) {
    if (step == WriteStep::Staged) used = p;
    return 0;
  };
  ASSERT_TRUE(overwrite_in_place(dir / "d.docx", "new", env));
  EXPECT_EQ(used.filename(), fmt::format("kivo-save-{}-1-d.docx", kPid));
  EXPECT_EQ(read_file(dir / fmt::format("kivo-save-{}-0-d.docx", kPid)), "left behind");

  // With attempts 0 to 15 all taken and no fallback folder, the writer gives up with TempFile
  // naming the folder, and the target keeps its last bytes.
  for (int n = 1; n < 16; ++n) write_file(dir / fmt::format("kivo-save-{}-{}-d.docx", kPid, n), "x");
  auto full = overwrite_in_place(dir / "d.docx", "newer");
  ASSERT_FALSE(full);
  EXPECT_EQ(full.error(), SaveError(SaveError::TempFile{fs::canonical(dir.path())}));
  EXPECT_EQ(read_file(dir / "d.docx"), "new");
}

TEST(Staging, FailuresNeverHarmTheTarget) {
  struct Case {
    const char* name;
    WriteStep step;
    int err;
    bool staging_kept;  // an Overwrite error, with the copy in place
  };
  // Failures before the copy is complete remove it and report WriteCopy; failures at the target
  // keep the full copy and report Overwrite with its path, which the display text also names.
  const Case cases[] = {
      {"staging copy cannot be created", WriteStep::StagingCreate, EIO, false},
      {"disk full while staging", WriteStep::StagingWrite, ENOSPC, false},
      {"staging flush fails", WriteStep::StagingFlush, EIO, false},
      {"target locked or read-only", WriteStep::TargetOpen, EACCES, true},
      {"disk full for the new bytes", WriteStep::TargetReserve, ENOSPC, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    write_file(dir / "d.docx", "original bytes");
    auto r = overwrite_in_place(dir / "d.docx", "the new package bytes", failing_at(c.step, c.err));
    ASSERT_FALSE(r);
    EXPECT_EQ(read_file(dir / "d.docx"), "original bytes");
    const fs::path target = fs::canonical(dir / "d.docx");
    const fs::path staging = target.parent_path() / fmt::format("kivo-save-{}-0-d.docx", kPid);
    if (c.staging_kept) {
      EXPECT_EQ(r.error(), SaveError(SaveError::Overwrite{target, staging, {c.err, std::system_category()}}));
      EXPECT_EQ(read_file(staging), "the new package bytes");
      EXPECT_NE(r.error().display_text().find(staging.string()), std::string::npos);
    } else {
      EXPECT_EQ(r.error(), SaveError(SaveError::WriteCopy{staging, {c.err, std::system_category()}}));
      EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"d.docx"}));
    }
  }
}

TEST(Staging, ReadOnlyTarget) {
  ScratchDir dir;
  write_file(dir / "d.docx", "original");
  // Owner-read only, so a non-root user's open for writing is refused.
  fs::permissions(dir / "d.docx", fs::perms::owner_read);
  // Root writes through missing rights: there the refusal of a user is simulated.
  StagingEnv env = ::geteuid() == 0 ? failing_at(WriteStep::TargetOpen, EACCES) : StagingEnv{};
  auto r = overwrite_in_place(dir / "d.docx", "new", env);
  ASSERT_FALSE(r);
  ASSERT_NE(r.error().get<SaveError::Overwrite>(), nullptr);
  // The errno surfaces as permission_denied inside an Overwrite error.
  EXPECT_EQ(r.error().get<SaveError::Overwrite>()->error, std::errc::permission_denied);
  EXPECT_EQ(read_file(dir / "d.docx"), "original");
}

TEST(Staging, FallsBackWhenTheFolderRefuses) {
  ScratchDir dir;
  ScratchDir state;
  write_file(dir / "d.docx", "old");
  StagingEnv env;
  env.fallback_dir = state.path();
  fs::path used;
  env.fault = [&](WriteStep step, const fs::path& p) {
    // Creation is refused only in the target's own folder, so the copy is staged in the fallback
    // folder, and that folder is empty again after the write.
    if (step == WriteStep::StagingCreate && p.parent_path() == fs::canonical(dir.path())) return EACCES;
    if (step == WriteStep::Staged) used = p;
    return 0;
  };
  ASSERT_TRUE(overwrite_in_place(dir / "d.docx", "new", env));
  EXPECT_EQ(used.parent_path(), state.path());
  EXPECT_EQ(read_file(dir / "d.docx"), "new");
  EXPECT_TRUE(fs::is_empty(state.path()));
}

TEST(Staging, EmptyBytesNeverTruncate) {
  ScratchDir dir;
  write_file(dir / "d.docx", "keep me");
  // Empty content is rejected before any file is touched: no staging copy, and the target is
  // intact.
  auto r = overwrite_in_place(dir / "d.docx", "");
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().get<SaveError::EmptyContent>(), nullptr);
  EXPECT_EQ(read_file(dir / "d.docx"), "keep me");
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"d.docx"}));
}

TEST(Staging, MissingTargetIsNotCreated) {
  ScratchDir dir;
  // A missing target is an Overwrite error, and the file is not created.
  auto r = overwrite_in_place(dir / "gone.docx", "bytes");
  ASSERT_FALSE(r);
  ASSERT_NE(r.error().get<SaveError::Overwrite>(), nullptr);
  EXPECT_FALSE(fs::exists(dir / "gone.docx"));
}

TEST(Staging, CrashBetweenStagingAndOverwrite) {
  ScratchDir dir;
  write_file(dir / "d.docx", "original bytes");
  // The child dies right after staging: the target still holds its old bytes, and the complete
  // copy stays behind with the child's pid in its name.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    StagingEnv env;
    env.fault = [](WriteStep step, const fs::path&) {
      if (step == WriteStep::Staged) ::_exit(0);  // the process dies here
      return 0;
    };
    (void)overwrite_in_place(dir / "d.docx", "complete new bytes", env);
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Exit code 0 shows the hook fired; 1 would mean overwrite_in_place returned without reaching
  // Staged.
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_file(dir / "d.docx"), "original bytes");
  EXPECT_EQ(read_file(dir / fmt::format("kivo-save-{}-0-d.docx", child)), "complete new bytes");
}

TEST(Staging, WriteToPath) {
  ScratchDir dir;
  // A new name is created.
  ASSERT_TRUE(viewer::save::write_to_path(dir / "new.docx", "bytes"));
  EXPECT_EQ(read_file(dir / "new.docx"), "bytes");
  // An existing file is written in place.
  ASSERT_TRUE(viewer::save::write_to_path(dir / "new.docx", "other"));
  EXPECT_EQ(read_file(dir / "new.docx"), "other");
  // A failed write leaves no empty file behind under the new name.
  auto r = viewer::save::write_to_path(dir / "second.docx", "x", failing_at(WriteStep::TargetReserve, ENOSPC));
  ASSERT_FALSE(r);
  EXPECT_FALSE(fs::exists(dir / "second.docx"));
  // A folder that does not exist.
  auto nowhere = viewer::save::write_to_path(dir / "no" / "a.docx", "x");
  ASSERT_FALSE(nowhere);
  // A missing folder is reported with the overwrite wording and the system's message.
  EXPECT_EQ(nowhere.error().display_text(),
            fmt::format("cannot overwrite {}: No such file or directory", (dir / "no" / "a.docx").string()));
}

TEST(SaveError, DisplayTexts) {
  using kivo_opc::error::OpcError;
  const std::error_code denied(EACCES, std::system_category());
  struct Case {
    SaveError error;
    std::string text;
  };
  // Each error kind's display text; to_string must give the same text.
  const Case cases[] = {
      {SaveError::Build{OpcError::PartNotFound{"x"}}, R"(cannot build the .docx package: part not found: "x")"},
      {SaveError::PartMismatch{1300, 1200},
       "the package just built holds a different main content part (1200 bytes, expected 1300)"},
      {SaveError::InvalidXml{"word/document.xml", "boom"},
       "the package just built has invalid XML in word/document.xml: boom — the original file was left untouched"},
      {SaveError::WriteCopy{"/t/s", denied}, "cannot write the full copy to /t/s: Permission denied"},
      {SaveError::TempFile{"/t"}, "cannot create a temporary file in /t"},
      {SaveError::Overwrite{"/d/a.docx", "/d/s", denied},
       "cannot overwrite /d/a.docx: Permission denied — the full copy is still at /d/s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.error.display_text(), c.text);
    EXPECT_EQ(c.error.to_string(), c.text);
  }
}

}  // namespace
