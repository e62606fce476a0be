// The one writer on bytes in memory: members from each kind of source, the
// format's limits at and past their edges, and which failure is whose.
#include "archive/writer.h"

#include <gtest/gtest.h>

#include "archive/format.h"
#include "archive_bytes.h"

namespace archive {

using testing_support::MemorySink;
using testing_support::MemorySource;
using testing_support::packed_archive;

namespace {

// Opens a source over the bytes, counting how many times it was asked.
FromOpened opened(std::string bytes, int* opens, std::string shown = "file") {
  return {[bytes, opens]() -> base::Result<std::unique_ptr<base::ByteSource>> {
            ++*opens;
            return std::unique_ptr<base::ByteSource>(std::make_unique<MemorySource>(bytes));
          },
          std::move(shown)};
}

std::string written(std::vector<MemberToWrite> members) {
  base::Result<Layout> layout = Layout::plan(std::move(members));
  EXPECT_TRUE(layout) << layout.error().message();
  MemorySink out;
  EXPECT_TRUE(layout->write(out));
  return out.bytes;
}

// A source whose reads fail.
class FailingSource final : public base::ByteSource {
 public:
  base::Result<std::size_t> read(void*, std::size_t) override { return base::Error{"cannot read", "broken"}; }
  void seek(std::uint64_t) override {}
};

// A sink that takes `room` bytes, then fails.
class FullSink final : public base::ByteSink {
 public:
  explicit FullSink(std::size_t room) : room_(room) {}
  base::Status write(const void*, std::size_t n) override {
    if (n > room_) return base::Error{"cannot write", "disk full"};
    room_ -= n;
    return {};
  }

 private:
  std::size_t room_;
};

}  // namespace

// Members in any order come out sorted by name, back to back; each source
// gives exactly `size` bytes, and an opened source is opened only once,
// when its turn comes.
TEST(Writer, MembersFromEverySourceInTheOneLayout) {
  MemorySource old_archive("..stretch-of-an-archive");
  int opens = 0;
  const std::string bytes = written({
      {"C.TXT", 5, FromBytes{"bytes"}},
      {"A.TRK", 7, FromArchive{&old_archive, 2}},
      {"B.CAM", 4, opened("file", &opens)},
      {"D.END", 3, FromArchive{&old_archive, 20}},  // up to its very end
      {"F.NUL", 0, opened("", &opens)},
  });
  EXPECT_EQ(bytes, packed_archive({{"A.TRK", "stretch"},
                                   {"B.CAM", "file"},
                                   {"C.TXT", "bytes"},
                                   {"D.END", "ive"},
                                   {"F.NUL", ""}}));
  EXPECT_EQ(opens, 2);
}

// A source that holds fewer bytes than its member's size fails the writing
// when it runs out; nothing stands in for the bytes it lacks.
TEST(Writer, ASourceThatComesUpShortFailsIt) {
  MemorySource old_archive("..stretch-of-an-archive");
  int opens = 0;
  const struct {
    const char* what;
    MemberToWrite member;
    std::string message;
  } cases[] = {
      {"a stretch past the archive's end", {"D.END", 6, FromArchive{&old_archive, 20}},
       "it came up short: 3 of 6 bytes read"},
      {"a stretch wholly past it", {"D.END", 6, FromArchive{&old_archive, 4000}}, "it came up short: 0 of 6 bytes read"},
      {"a file shorter than listed", {"B.CAM", 9, opened("file", &opens, "in/b.cam")},
       "in/b.cam: it came up short: 4 of 9 bytes read"},
      {"bytes fewer than the size", {"E.PAD", 4, FromBytes{"ab"}}, "it came up short: 2 of 4 bytes read"},
  };
  for (const auto& c : cases) {
    base::Result<Layout> layout = Layout::plan({c.member});
    ASSERT_TRUE(layout) << c.what;
    MemorySink out;
    base::Status written = layout->write(out);
    ASSERT_FALSE(written) << c.what;
    EXPECT_EQ(written.error().message(), c.message) << c.what;
    EXPECT_EQ(written.error().kind, base::Failure::cannot_read) << c.what;
    EXPECT_EQ(out.bytes.find('\xFF'), std::string::npos) << c.what;
  }
}

TEST(Writer, LimitsAtAndPastTheirEdges) {
  using Limit = Refusal::Limit;
  const auto named = [](std::vector<std::string> names) {
    std::vector<MemberToWrite> members;
    for (std::string& name : names) members.push_back({std::move(name), 0, FromBytes{}});
    return members;
  };
  const auto sized = [](std::vector<std::uint64_t> sizes) {
    std::vector<MemberToWrite> members;
    for (std::uint64_t size : sizes)
      members.push_back({std::string("M").append(std::to_string(members.size())), size, FromBytes{}});
    return members;
  };
  const struct {
    const char* what;
    std::vector<MemberToWrite> members;
    std::optional<Limit> refused;
    std::size_t member;
    const char* message;
  } cases[] = {
      {"a name of 12 characters", named({"ABCDEFGH.TRK"}), std::nullopt, 0, ""},
      {"a name of 13, the second", named({"A", "ABCDEFGHI.TRK", "ABCDEFGHIJ.TRK"}), Limit::name_length, 1,
       "file name \"ABCDEFGHI.TRK\" is longer than 12 characters"},
      {"no member", named({}), std::nullopt, 0, ""},
      {"2427 members", sized(std::vector<std::uint64_t>(kMaxMembers, 0)), std::nullopt, 0, ""},
      {"2428 members", sized(std::vector<std::uint64_t>(kMaxMembers + 1, 0)), Limit::member_count, 0,
       "more than 2427 files to pack"},
      // 2 + 27 + (4 GiB - 30) bytes is the largest archive of one member.
      {"4 GiB - 1 bytes in all", sized({0xFFFFFFFFu - 29}), std::nullopt, 0, ""},
      {"4 GiB in all", sized({0xFFFFFFFFu - 28}), Limit::archive_size, 0, "the archive would pass 4 GiB - 1 bytes"},
      {"two halves", sized({0x80000000u, 0x80000000u}), Limit::archive_size, 0,
       "the archive would pass 4 GiB - 1 bytes"},
      {"a member of 4 GiB, which 32 bits would take for 0", sized({0x100000000u, 0}), Limit::archive_size, 0,
       "the archive would pass 4 GiB - 1 bytes"},
      {"a long name among too many", [&] {
         std::vector<MemberToWrite> members = sized(std::vector<std::uint64_t>(kMaxMembers + 1, 0));
         members.back().name = "ABCDEFGHI.TRK";
         return members;
       }(), Limit::name_length, kMaxMembers, "file name \"ABCDEFGHI.TRK\" is longer than 12 characters"},
  };
  for (const auto& c : cases) {
    const std::variant<Layout, Refusal> laid_out = Layout::lay_out(c.members);
    const base::Result<Layout> planned = Layout::plan(c.members);
    if (!c.refused) {
      EXPECT_TRUE(std::holds_alternative<Layout>(laid_out)) << c.what;
      EXPECT_TRUE(planned) << c.what;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Refusal>(laid_out)) << c.what;
    EXPECT_EQ(std::get<Refusal>(laid_out).limit, *c.refused) << c.what;
    EXPECT_EQ(std::get<Refusal>(laid_out).member, c.member) << c.what;
    ASSERT_FALSE(planned) << c.what;
    EXPECT_EQ(planned.error().message(), c.message) << c.what;
    EXPECT_EQ(planned.error().kind, *c.refused == Limit::name_length ? base::Failure::not_a_name
                                                                     : base::Failure::too_large)
        << c.what;
  }
}

// A failure to read is the source's, told with the opened source's name;
// a failure to write is the sink's own.
TEST(Writer, FailuresOfTheSourceAndOfTheSink) {
  FailingSource broken;
  const auto failure = [](std::vector<MemberToWrite> members, base::ByteSink& out) {
    base::Result<Layout> layout = Layout::plan(std::move(members));
    base::Status written = layout->write(out);
    EXPECT_FALSE(written);
    return written.error();
  };
  MemorySink out;
  base::Error error = failure({{"A", 3, FromArchive{&broken, 0}}}, out);
  EXPECT_EQ(error.kind, base::Failure::cannot_read);
  EXPECT_EQ(error.message(), "cannot read: broken");

  FromOpened unreadable{[&]() -> base::Result<std::unique_ptr<base::ByteSource>> {
                          return std::unique_ptr<base::ByteSource>(std::make_unique<FailingSource>());
                        },
                        "in/a.trk"};
  error = failure({{"A", 3, unreadable}}, out);
  EXPECT_EQ(error.kind, base::Failure::cannot_read);
  EXPECT_EQ(error.message(), "in/a.trk: cannot read: broken");

  FromOpened unopenable{[]() -> base::Result<std::unique_ptr<base::ByteSource>> {
                          return base::Error{"in/a.trk", "it is no longer the file that was listed"};
                        },
                        "in/a.trk"};
  error = failure({{"A", 3, unopenable}}, out);
  EXPECT_EQ(error.kind, base::Failure::cannot_read);
  EXPECT_EQ(error.message(), "in/a.trk: it is no longer the file that was listed");

  // The directory (2 + 27 bytes) fits, the member's bytes do not.
  FullSink full(29);
  error = failure({{"A", 3, FromBytes{"abc"}}}, full);
  EXPECT_EQ(error.message(), "cannot write: disk full");
  EXPECT_FALSE(error.is(base::Failure::cannot_read));
}

}  // namespace archive
