// Trackarc end to end, the commands that only read: its command line,
// list, check, info and diff, run on archives spelled out byte by byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

#include "trackarc_fixtures.h"
#include "version.h"

namespace {

using namespace trackarc_test;

// Two members in the writer's layout: 2 + 2 x 27 = 56, then 4 and 2 bytes.
const std::string kSmall = packed_archive({{"A.TRK", "aaaa"}, {"B.TXT", "bb"}});

// Counts newlines, so a last line without one is not counted and an empty text gives 0. The cast
// turns the signed result of std::count into the unsigned type that the comparisons below use.
std::size_t line_count(const std::string& text) { return std::size_t(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// Runs each command line against a fresh folder holding one good archive and compares the folder
// before and after. The table mixes lines that are refused with lines answered by help or the
// version. The latter win even beside an unknown option or a command that would write: create with
// --bogus and --Help prints help and leaves no new.dat, and remove with "*" and --VERSION leaves
// the members alone.
TEST(TrackarcCommandLine, RefusalsAndAnswersChangeNothing) {
  struct Case {
    Words args;
    // 2 for a command line that is refused, 0 where help or the version answers it.
    int status;
    std::string out_starts;  // "" for no output at all
    // Compared whole, so a case must spell out the final newline and the hint line too.
    std::string err;
  };
  // The hint for a line whose fault comes before any known command: an option standing first, an
  // unknown command, or no command. Once a command is recognized, the hint names that command's
  // own help instead, so those cases spell it out.
  const std::string try_help = "Try 'trackarc --help' for more information.\n";
  const std::vector<Case> cases = {
      {{"--verison"}, 2, "", "trackarc: unrecognized option '--verison'\n" + try_help},
      {{"list", "s.dat", "--force"}, 2, "", "trackarc: unrecognized option '--force'\nTry 'trackarc list --help' for more information.\n"},
      {{"extract", "s.dat", "--force=yes"}, 2, "",
       "trackarc: unrecognized option '--force=yes'\nTry 'trackarc extract --help' for more information.\n"},
      // A short option no command takes, even one a letter's case away
      // from one it does, is refused before anything is read or written.
      {{"extract", "s.dat", "-c", "o1", "a.trk"}, 2, "",
       "trackarc: unrecognized option '-c'\nTry 'trackarc extract --help' for more information.\n"},
      {{"list", "s.dat", "-x"}, 2, "", "trackarc: unrecognized option '-x'\nTry 'trackarc list --help' for more information.\n"},
      {{"-c", "list", "s.dat"}, 2, "", "trackarc: unrecognized option '-c'\n" + try_help},
      {{"list", "s.dat", "--format"}, 2, "",
       "trackarc: option '--format' needs a value\nTry 'trackarc list --help' for more information.\n"},
      {{"list", "--format", "--", "s.dat"}, 2, "",
       "trackarc: option '--format' needs a value\nTry 'trackarc list --help' for more information.\n"},
      {{"frob", "s.dat"}, 2, "", "trackarc: unknown command 'frob'\n" + try_help},
      {{}, 2, "", "trackarc: no command given\n" + try_help},
      {{"list"}, 2, "", "trackarc: usage: trackarc list ARCHIVE... [-v] [--format=text|tsv|json]\nTry 'trackarc list --help' for more information.\n"},
      {{"rename", "s.dat", "A.TRK"}, 2, "",
       "trackarc: usage: trackarc rename ARCHIVE OLD NEW\nTry 'trackarc rename --help' for more information.\n"},
      {{"--version"}, 0, std::string("Trackarc ") + cli::kVersion + "\n", ""},
      {{"remove", "s.dat", "*", "--VERSION"}, 0, std::string("Trackarc ") + cli::kVersion + "\n", ""},
      {{"--HELP"}, 0, "Trackarc - ", ""},
      {{"create", "new.dat", "--bogus", "--Help"}, 0, "Trackarc - ", ""},
      {{"REMOVE", "--help"}, 0, "Trackarc - ", ""},
  };
  for (const Case& c : cases) {
    // A new folder for each case, so that a case which did write something could not disturb the
    // ones after it.
    ScratchDir dir;
    dir.write("s.dat", kSmall);
    // Taken after s.dat is written and before the run, so any difference found later is the work
    // of the command under test.
    const auto before = snapshot(dir.path());
    const RunResult r = trackarc(dir, c.args);
    const std::string shown = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.status, c.status) << shown;
    EXPECT_EQ(r.err, c.err) << shown;
    // An empty prefix needs its own branch: starts_with("") holds for any text, so unexpected
    // output from a refused command would otherwise pass unnoticed.
    if (c.out_starts.empty())
      EXPECT_EQ(r.out, "") << shown;
    else
      EXPECT_TRUE(r.out.starts_with(c.out_starts)) << shown << ": " << r.out;
    EXPECT_EQ(snapshot(dir.path()), before) << shown;
  }
  // Help for one command tells of that command.
  ScratchDir dir;
  EXPECT_NE(trackarc(dir, {"extract", "--help"}).out.find("Usage: trackarc extract ARCHIVE [-C FOLDER | -O]"),
            std::string::npos);
}

// Archive names that begin with dashes can be reached after "--", even where they look like an
// option, as -c.dat does. The run also gives the value of --format as a separate word in upper
// case, just before the "--", which must not be taken for that value.
TEST(TrackarcCommandLine, LoneDashesEndTheOptions) {
  ScratchDir dir;
  dir.write("--x.dat", kSmall);
  dir.write("-c.dat", kSmall);
  for (const char* name : {"--x.dat", "-c.dat"}) {
    const RunResult r = trackarc(dir, {"list", "--format", "TEXT", "--", name});
    EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    // The offsets follow from the layout of kSmall: the directory ends at 56, where the four bytes
    // of A.TRK start, and B.TXT follows at 56 + 4 = 60.
    EXPECT_EQ(r.out, "    0  A.TRK                  4          56\n    1  B.TXT                  2          60\n") << name;
  }
  // After "--", -C is a name too.
  const RunResult r = trackarc(dir, {"extract", "--", "-c.dat", "-C", "out"});
  // The first operand is the archive and the later ones are names to look for. Here "-C" and "out"
  // are both names that match nothing, so the run ends with 1, not the 2 of a refused command
  // line, and tells of them in the order given.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "trackarc: -c.dat: no member matches -C\ntrackarc: -c.dat: no member matches out\n");
}

// A value as users type it: after "=" or as the next word, in any case.
TEST(TrackarcCommandLine, OptionValuesAsUsersTypeThem) {
  ScratchDir dir;
  dir.write("s.dat", kSmall);
  // The reference outputs come from the plain "=" spelling in lower case; the table below checks
  // that the other spellings give the same bytes.
  const std::string json = trackarc(dir, {"list", "--format=json", "s.dat"}).out;
  const std::string tsv = trackarc(dir, {"list", "--format=tsv", "s.dat"}).out;
  // Checked before the references are used: if both runs failed with empty output, the comparisons
  // of output below would still agree. ASSERT ends the test here, since nothing after it would
  // mean anything.
  ASSERT_TRUE(json.starts_with("[\n")) << json;
  ASSERT_TRUE(tsv.starts_with("index\t")) << tsv;
  const struct {
    Words args;
    // A reference to json or tsv above, which must outlive the table; a temporary string put here
    // would need more care.
    const std::string& out;
  } cases[] = {
      {{"list", "--format", "json", "s.dat"}, json},
      {{"list", "s.dat", "--format=JSON"}, json},
      {{"list", "s.dat", "--format", "Json"}, json},
      {{"LIST", "--format", "TSV", "s.dat"}, tsv},
      {{"list", "--format=Tsv", "s.dat"}, tsv},
  };
  for (const auto& c : cases) {
    const RunResult r = trackarc(dir, c.args);
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args) << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
  }
}

// The folder of extract as tar users write it, before, between or after
// the operands: every spelling writes the same files and says the same.
TEST(TrackarcCommandLine, TheFolderInEverySpellingAndPlace) {
  // Runs one command line in a folder of its own and returns all that can be seen of it: status,
  // both outputs and the files left behind. As a tuple, two runs compare with a single ==, and no
  // run finds files left by an earlier one.
  const auto extracted = [](const Words& args) {
    ScratchDir dir;
    dir.write("s.dat", kSmall);
    const RunResult r = trackarc(dir, args);
    return std::make_tuple(r.status, r.out, r.err, snapshot(dir.path()));
  };
  // The spelling the others are measured against. It asks for a.trk while the archive holds A.TRK,
  // so the match ignores case.
  const auto canonical = extracted({"extract", "-v", "-C", "out", "s.dat", "a.trk"});
  ASSERT_EQ(std::get<0>(canonical), 0) << std::get<2>(canonical);
  ASSERT_EQ(std::get<3>(canonical).at("out/a.trk"), "aaaa");
  // Two files, s.dat and out/a.trk: this shows that B.TXT, which was not asked for, was not
  // written, and that the snapshot does not count the folder itself.
  ASSERT_EQ(std::get<3>(canonical).size(), 2u);
  // Each line names the same member, the same folder and verbose output, so equal results are due.
  // In the last two, a file written under "elsewhere" would show in the snapshot and break the
  // equality.
  const Words spellings[] = {
      {"extract", "-v", "-Cout", "s.dat", "a.trk"},
      {"extract", "s.dat", "a.trk", "-Cout", "-v"},
      {"extract", "--directory", "out", "s.dat", "-v", "a.trk"},
      {"extract", "s.dat", "--directory=out", "a.trk", "--verbose"},
      {"extract", "s.dat", "a.trk", "-v", "--directory", "out"},
      {"extract", "s.dat", "a.trk", "-v", "-C", "out"},
      // Of several, the last one wins, whichever its spelling.
      {"extract", "-C", "elsewhere", "s.dat", "--directory=out", "-v", "a.trk"},
      {"extract", "--directory", "elsewhere", "-v", "s.dat", "a.trk", "-Cout"},
  };
  for (const Words& args : spellings) EXPECT_EQ(extracted(args), canonical) << ::testing::PrintToString(args);
}

// -v on list: kind and alt_size on every line, as in the default text
// where they differ from what the writer stores; tsv and json carry them
// already and stay as they are.
TEST(TrackarcCommandLine, ListVerboseShowsEveryFieldWhereverItStands) {
  ScratchDir dir;
  dir.write("s.dat", kSmall);
  // The fields of a raw entry are name, size, offset, kind and alt_size. A.TRK has what the writer
  // would store, kind 5 and an alt_size equal to its size; B.TXT departs from it in both. Two
  // entries end the directory at 56, so the three bytes of A.TRK run to 59, where the empty B.TXT
  // stands.
  dir.write("odd.dat", raw_archive(2, {{"A.TRK", 3, 56, 5, 3}, {"B.TXT", 0, 59, 3, 9}}, "xyz"));
  // Without -v these two lines would end after the offset, since both members carry the writer's
  // own values.
  const std::string small =
      "    0  A.TRK                  4          56  kind 5  alt_size 4\n"
      "    1  B.TXT                  2          60  kind 5  alt_size 2\n";
  const std::string odd =
      "    0  A.TRK                  3          56  kind 5  alt_size 3\n"
      "    1  B.TXT                  0          59  kind 3  alt_size 9\n";
  // Taken without -v, so that the last case shows -v adding nothing to tsv.
  const std::string tsv = trackarc(dir, {"list", "--format=tsv", "s.dat"}).out;
  const struct {
    Words args;
    std::string out;
  } cases[] = {
      {{"list", "-v", "s.dat"}, small},
      {{"list", "s.dat", "-v"}, small},
      {{"list", "s.dat", "--verbose"}, small},
      {{"list", "odd.dat", "-v"}, odd},
      {{"list", "s.dat", "-v", "odd.dat"}, "s.dat:\n" + small + "\nodd.dat:\n" + odd},
      {{"list", "-v", "--format=tsv", "s.dat"}, tsv},
  };
  for (const auto& c : cases) {
    const RunResult r = trackarc(dir, c.args);
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args) << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
  }
}

// After a lone "--" every word is an operand, -h and a word glued to -C
// too, wherever the options before it stood.
TEST(TrackarcCommandLine, AfterLoneDashesEveryWordIsAnOperand) {
  ScratchDir dir;
  // A file really named -h, so that the first case can succeed just when the word after "--" is
  // read as an operand and not as a request for help.
  dir.write("-h", kSmall);
  dir.write("-v.dat", kSmall);
  const std::string verbose =
      "    0  A.TRK                  4          56  kind 5  alt_size 4\n"
      "    1  B.TXT                  2          60  kind 5  alt_size 2\n";
  // The members are arguments, status, output and errors. In the last case the first -Cout is the
  // folder option, while the same word after "--" is a member name that matches nothing, and is
  // reported as such.
  const Outcome cases[] = {
      {{"list", "-v", "--", "-h"}, 0, verbose, ""},
      {{"list", "--", "-v.dat"}, 0, "    0  A.TRK                  4          56\n    1  B.TXT                  2          60\n", ""},
      {{"extract", "-Cout", "--", "-v.dat", "-Cout", "-h"}, 1, "",
       "trackarc: -v.dat: no member matches -Cout\ntrackarc: -v.dat: no member matches -h\n"},
  };
  for (const Outcome& c : cases) expect_outcome(trackarc(dir, c.args), c);
}

// -h anywhere on a command's line is its --help, and changes nothing.
TEST(TrackarcCommandLine, DashHAnywhereGivesTheCommandsHelp) {
  ScratchDir dir;
  dir.write("s.dat", kSmall);
  // One snapshot serves the whole table, because no case may change the folder; the comparison
  // after the loop would catch an extraction into "out" or a removal of the members.
  const auto before = snapshot(dir.path());
  const struct {
    Words args;
    // The command line whose output must be the same. The help text is fetched by a second run
    // instead of being spelled out here, so rewording it does not break this test. With -h before
    // the command, the general help is due, not that of list.
    Words same_as;
  } cases[] = {
      {{"list", "s.dat", "-h"}, {"list", "--help"}},
      {{"list", "-h", "s.dat"}, {"list", "--help"}},
      {{"extract", "s.dat", "-C", "out", "a.trk", "-h"}, {"extract", "--help"}},
      {{"remove", "s.dat", "-H", "*"}, {"remove", "--help"}},
      {{"diff", "s.dat", "-h", "--", "-x"}, {"diff", "--help"}},
      {{"doctor", ".", "--format=json", "-h"}, {"doctor", "--help"}},
      {{"-h", "list"}, {"--help"}},
  };
  for (const auto& c : cases) {
    const RunResult r = trackarc(dir, c.args);
    const RunResult help = trackarc(dir, c.same_as);
    // Guards the comparison below: two runs that both printed nothing would otherwise count as
    // equal.
    ASSERT_TRUE(help.out.starts_with("Trackarc - ")) << help.out;
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err, "") << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.out, help.out) << ::testing::PrintToString(c.args);
  }
  EXPECT_EQ(snapshot(dir.path()), before);
}

// An unknown command is told with the one it most likely meant: a near
// spelling, or the word tar or a shell takes for it.
TEST(TrackarcCommandLine, AnUnknownCommandSaysTheNearestOne) {
  // The message repeats the word as it was typed, LSIT included, but names the command in lower
  // case. A word near to no command gets no suggestion, as "frob" shows in the first test.
  const struct {
    std::string word;
    std::string meant;
  } cases[] = {
      {"lsit", "list"}, {"LSIT", "list"}, {"extarct", "extract"}, {"chek", "check"}, {"dif", "diff"},
      {"ls", "list"},   {"t", "list"},    {"x", "extract"},       {"X", "extract"},  {"c", "create"},
      {"rm", "remove"}, {"mv", "rename"},
  };
  ScratchDir dir;
  dir.write("s.dat", kSmall);
  for (const auto& c : cases) {
    // With an option only the command meant takes, the hint comes all the same.
    const RunResult r = trackarc(dir, {c.word, "-v", "s.dat", "--format=json"});
    // A suggestion is still a refusal: the command meant is not run in its place, so the status is
    // 2 and nothing is listed or extracted.
    EXPECT_EQ(r.status, 2) << c.word;
    EXPECT_EQ(r.out, "") << c.word;
    EXPECT_EQ(r.err, "trackarc: unknown command '" + c.word + "'; did you mean " + c.meant +
                         "?\nTry 'trackarc --help' for more information.\n")
        << c.word;
  }
}

TEST(TrackarcList, EachFormatShowsEveryEntryWithItsNameEscaped) {
  ScratchDir dir;
  // A tab, an ESC, a lone 0xE9 (no UTF-8), a valid UTF-8 e-acute, a
  // backslash and a quote; kind and alt_size as the writer never stores
  // them; a name without a NUL.
  dir.write("odd.dat", raw_archive(4, {{"A\tB.TRK", 3, 110, 5, 3},
                                       {"\x1b[2J\xe9.TXT", 0, 113, 3, 9},
                                       {"\xc3\xa9\\\".X", 2, 113, 5, 2},
                                       {"ABCDEFGHIJKLM", 1, 115, 5, 1}},
                                   "xyzuvw"));
  // Control characters and bytes that are not UTF-8 are written as escapes, so a name can neither
  // break the columns nor send commands to a terminal, while valid UTF-8 passes through. A
  // backslash is doubled, which keeps a real one apart from the start of an escape. Entry 1 alone
  // shows kind and alt_size, being the one that differs from the writer's values.
  RunResult text = trackarc(dir, {"list", "odd.dat"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out,
            "    0  A\\tB.TRK               3         110\n"
            "    1  \\e[2J\\xE9.TXT           0         113  kind 3  alt_size 9\n"
            "    2  \xc3\xa9\\\\\".X                 2         113\n"
            "    3  ABCDEFGHIJKLM           1         115\n");
  RunResult tsv = trackarc(dir, {"list", "--format=tsv", "odd.dat"});
  // The tab in the first name comes out as a backslash and a t, so it cannot be read as a field
  // separator, and each line keeps its six fields.
  EXPECT_EQ(tsv.out,
            "index\tname\tsize\toffset\tkind\talt_size\n"
            "0\tA\\tB.TRK\t3\t110\t5\t3\n"
            "1\t\\e[2J\\xE9.TXT\t0\t113\t3\t9\n"
            "2\t\xc3\xa9\\\\\".X\t2\t113\t5\t2\n"
            "3\tABCDEFGHIJKLM\t1\t115\t5\t1\n");
  // The name is escaped twice: first as in the text listing, then for JSON. One backslash in the
  // archive becomes two in the listing and four here, and the quote gains a backslash of its own.
  // A JSON reader therefore gets back the name as list shows it, not the raw bytes.
  RunResult json = trackarc(dir, {"list", "odd.dat", "--format=json"});
  EXPECT_EQ(json.out,
            "[\n"
            "{\"index\": 0, \"name\": \"A\\\\tB.TRK\", \"size\": 3, \"offset\": 110, \"kind\": 5, \"alt_size\": 3},\n"
            "{\"index\": 1, \"name\": \"\\\\e[2J\\\\xE9.TXT\", \"size\": 0, \"offset\": 113, \"kind\": 3, "
            "\"alt_size\": 9},\n"
            "{\"index\": 2, \"name\": \"\xc3\xa9\\\\\\\\\\\".X\", \"size\": 2, \"offset\": 113, \"kind\": 5, \"alt_size\": 2},\n"
            "{\"index\": 3, \"name\": \"ABCDEFGHIJKLM\", \"size\": 1, \"offset\": 115, \"kind\": 5, \"alt_size\": 1}\n"
            "]\n");
  // An option that is known but has an unknown value is refused before anything is printed.
  RunResult unknown = trackarc(dir, {"list", "odd.dat", "--format=xml"});
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.out, "");
}

TEST(TrackarcList, ADirectoryCutShortListsWhatIsThere) {
  ScratchDir dir;
  // Claims three entries, holds one and a half.
  dir.write("cut.dat", raw_archive(3, {{"A.TRK", 1, 83, 5, 1}}, std::string(13, 'x')));
  const RunResult r = trackarc(dir, {"list", "cut.dat"});
  // 1, since part of the listing could be given, against the 2 below for an archive that cannot be
  // opened at all.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "    0  A.TRK                  1          83\n");
  EXPECT_EQ(r.err,
            "trackarc: cut.dat: the file ends inside its list of members (it needs 83 bytes for them, the file has "
            "42): it is cut short, or no archive at all\n");
  const RunResult missing = trackarc(dir, {"list", "none.dat"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(testing_support::is_diagnostic(missing.err, "trackarc: none.dat"));
}

// Several archives: each one's text headed by its name, each tsv line and
// json object carrying it, an archive that cannot be opened told and the
// next one still shown; the status is the worst of them.
TEST(TrackarcSeveral, EachArchiveByNameAndTheWorstStatus) {
  ScratchDir dir;
  dir.write("a.dat", kSmall);
  // Claims three entries, holds one and a half.
  dir.write("cut.dat", raw_archive(3, {{"A.TRK", 1, 83, 5, 1}}, std::string(13, 'x')));
  dir.write("b.dat", packed_archive({{"B.TXT", "bb"}}));
  dir.write("empty.dat", "");
  // The same sentence serves list and diff, which send it to the error output, while check prints
  // it among its findings on the normal output.
  const std::string cut_short =
      "trackarc: cut.dat: the file ends inside its list of members (it needs 83 bytes for them, the file has 42): it "
      "is cut short, or no archive at all\n";
  // The statuses rank 0, 1, 2, and the highest one wins wherever its archive stands on the line.
  // Headings depend on how many archives were named, not on how many opened: with none.dat
  // missing, a.dat keeps its heading, but no blank line comes before it. The json output stays one
  // array, closed properly even when an archive is cut short. For diff a cut directory is 2, not
  // list's 1, as it cannot compare such an archive.
  const Outcome cases[] = {
      {{"list", "a.dat", "cut.dat"}, 1,
       "a.dat:\n    0  A.TRK                  4          56\n    1  B.TXT                  2          60\n"
       "\ncut.dat:\n    0  A.TRK                  1          83\n",
       cut_short},
      {{"list", "none.dat", "a.dat"}, 2,
       "a.dat:\n    0  A.TRK                  4          56\n    1  B.TXT                  2          60\n",
       "trackarc: none.dat: cannot open"},
      {{"list", "--format=tsv", "a.dat", "cut.dat"}, 1,
       "archive\tindex\tname\tsize\toffset\tkind\talt_size\n"
       "a.dat\t0\tA.TRK\t4\t56\t5\t4\na.dat\t1\tB.TXT\t2\t60\t5\t2\ncut.dat\t0\tA.TRK\t1\t83\t5\t1\n",
       cut_short},
      {{"list", "--format=json", "a.dat", "cut.dat"}, 1,
       "[\n"
       "{\"archive\": \"a.dat\", \"index\": 0, \"name\": \"A.TRK\", \"size\": 4, \"offset\": 56, \"kind\": 5, \"alt_size\": 4},\n"
       "{\"archive\": \"a.dat\", \"index\": 1, \"name\": \"B.TXT\", \"size\": 2, \"offset\": 60, \"kind\": 5, \"alt_size\": 2},\n"
       "{\"archive\": \"cut.dat\", \"index\": 0, \"name\": \"A.TRK\", \"size\": 1, \"offset\": 83, \"kind\": 5, \"alt_size\": 1}\n"
       "]\n",
       cut_short},
      // diff tells a directory the file does not hold in list's words.
      {{"diff", "a.dat", "cut.dat"}, 2, "", cut_short},
      {{"diff", "empty.dat", "a.dat"}, 2, "", "trackarc: empty.dat: an empty file (0 bytes), not an archive\n"},
      {{"check", "a.dat", "none.dat", "cut.dat"}, 2,
       "a.dat: in the writer's layout\na.dat: well-formed\n"
       "cut.dat: the file ends inside its list of members (it needs 83 bytes for them, the file has 42): it is "
       "cut short, or no archive at all\n"
       "cut.dat: member 0 \"A.TRK\" is cut short: 42 bytes of it lie past the end of the file\ncut.dat: 2 problems\n",
       "trackarc: none.dat: cannot open"},
      {{"info", "a.dat", "none.dat", "b.dat"}, 2,
       "a.dat:\ngeometry: A.TRK (entry 0), its header cut short\n"
       "length: 0.000 thousandths of a mile, the sum of the section lengths\ntable: no built-in length for track a\n"
       "\nb.dat:\ngeometry: none\nlength: 0.000 thousandths of a mile, the sum of the section lengths\n"
       "table: no built-in length for track b\n",
       "trackarc: none.dat: cannot open"},
  };
  for (const Outcome& c : cases) expect_outcome(trackarc(dir, c.args), c);
}

// Each archive is built to show the one finding it is named for. Status 0 goes with "well-formed",
// even after a warning or a departure from the writer's layout; status 1 goes with a count of
// problems, and then no word on the layout is given.
TEST(TrackarcCheck, EveryMalformationOnALineOfItsOwn) {
  struct Case {
    // Names the case in failure messages; it plays no part in the check.
    const char* what;
    // Offsets count from the start of the file. For the overlap, A.TRK takes 56 to 59 and B.TRK 58
    // to 61, so they share 58 and 59. For the uncovered bytes, the file ends at 56 + 8 = 64 and
    // the members take just 58 and 60, which leaves 56 to 57, 59, and 61 to 63.
    std::string archive;
    int status;
    std::string out;  // after "t.dat: " on each line
  };
  // Directory of one entry ends at 29, of two at 56, of three at 83.
  const std::vector<Case> cases = {
      {"writer's layout", kSmall, 0, "in the writer's layout\nwell-formed\n"},
      {"another kind", raw_archive(1, {{"A.TRK", 2, 29, 3, 2}}, "aa"), 0,
       "not in the writer's layout (a merge would rewrite it): entry 0 is of kind 3, not 5\nwell-formed\n"},
      {"another alt_size", raw_archive(1, {{"A.TRK", 2, 29, 5, 7}}, "aa"), 0,
       "not in the writer's layout (a merge would rewrite it): entry 0 has an alt_size other than its size\n"
       "well-formed\n"},
      {"lower case", raw_archive(1, {{"a.trk", 2, 29, 5, 2}}, "aa"), 0,
       "not in the writer's layout (a merge would rewrite it): entry 0 has lower-case letters in its name\n"
       "well-formed\n"},
      {"out of order", raw_archive(2, {{"B.TRK", 1, 56, 5, 1}, {"A.TRK", 1, 57, 5, 1}}, "ba"), 0,
       "not in the writer's layout (a merge would rewrite it): entry 1 is out of the order of names\nwell-formed\n"},
      {"not back to back", raw_archive(2, {{"A.TRK", 1, 57, 5, 1}, {"B.TRK", 1, 56, 5, 1}}, "ba"), 0,
       "not in the writer's layout (a merge would rewrite it): entry 0 does not start where the one before it ends\n"
       "well-formed\n"},
      {"directory past the end", raw_archive(300, {{"A.TRK", 1, 8102, 5, 1}}), 1,
       "the file ends inside its list of members (it needs 8102 bytes for them, the file has 29): it is cut short, or "
       "no archive at all\n"
       "member 0 \"A.TRK\" is cut short: 8074 bytes of it lie past the end of the file\n2 problems\n"},
      {"member past the end", raw_archive(1, {{"A.TRK", 10, 29, 5, 10}}, "aaaa"), 1,
       "member 0 \"A.TRK\" is cut short: 6 bytes of it lie past the end of the file\n1 problem\n"},
      {"overlap", raw_archive(2, {{"A.TRK", 4, 56, 5, 4}, {"B.TRK", 4, 58, 5, 4}}, "aaaabb"), 1,
       "member 1 \"B.TRK\" shares bytes with member 0 \"A.TRK\"\n1 problem\n"},
      {"shared member", raw_archive(2, {{"A.TRK", 4, 56, 5, 4}, {"B.TRK", 4, 56, 5, 4}}, "aaaa"), 1,
       "member 1 \"B.TRK\" shares bytes with member 0 \"A.TRK\"\n1 problem\n"},
      {"over the directory", raw_archive(1, {{"A.TRK", 4, 27, 5, 4}}, "aa"), 1,
       "member 0 \"A.TRK\" starts inside the list of members\n1 problem\n"},
      {"no NUL", raw_archive(1, {{"ABCDEFGHIJKLM", 1, 29, 5, 1}}, "a"), 1,
       "member 0 \"ABCDEFGHIJKLM\": its name fills the whole name field, with no end\n1 problem\n"},
      {"not a file", raw_archive(2, {{"AUX.TXT", 1, 56, 5, 1}, {"\x1b" "A/B", 1, 57, 5, 1}}, "ab"), 1,
       "member 0 \"AUX.TXT\": a name no file can have\nmember 1 \"\\eA/B\": a name no file can have\n2 problems\n"},
      {"the console's and the ports' other names",
       raw_archive(4, {{"COM\xc2\xb9.TRK", 1, 110, 5, 1}, {"CONIN$", 1, 111, 5, 1}, {"CONOUT$.TXT", 1, 112, 5, 1},
                       {"LPT\xc2\xb3", 1, 113, 5, 1}}, "abcd"),
       1,
       "member 0 \"COM\xc2\xb9.TRK\": a name no file can have\nmember 1 \"CONIN$\": a name no file can have\n"
       "member 2 \"CONOUT$.TXT\": a name no file can have\nmember 3 \"LPT\xc2\xb3\": a name no file can have\n"
       "4 problems\n"},
      {"case collision", raw_archive(2, {{"A.TRK", 1, 56, 5, 1}, {"a.trk", 1, 57, 5, 1}}, "ab"), 1,
       "member 1 \"a.trk\" has the name of member 0 \"A.TRK\" but for case: unpacking keeps only the later\n"
       "1 problem\n"},
      // One file on Windows, two on Linux: a warning on every host, the
      // archive well-formed.
      {"case beyond A-Z", raw_archive(3, {{"ÄX.TXT", 1, 83, 5, 1}, {"ĀX.TXT", 1, 84, 5, 1}, {"äX.TXT", 1, 85, 5, 1}}, "abc"), 0,
       "warning: member 2 \"äX.TXT\" has the name of member 0 \"ÄX.TXT\" but for the case of letters beyond A-Z, which "
       "Windows folds: extracted there, only the earlier is written\n"
       "not in the writer's layout (a merge would rewrite it): entry 2 is out of the order of names\nwell-formed\n"},
      {"uncovered bytes", raw_archive(2, {{"A.TRK", 1, 58, 5, 1}, {"B.TRK", 1, 60, 5, 1}}, "..a.b..."), 1,
       "2 bytes (56 to 57) belong to no member\n1 byte (at 59) belongs to no member\n"
       "3 bytes (61 to 63) belong to no member\n3 problems\n"},
      {"no members", raw_archive(0, {}), 1, "an archive of no members\n1 problem\n"},
      {"shorter than entry_count", std::string("\x01"), 1,
       "1 byte, too short to be an archive, which starts with the count of its members\n1 problem\n"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    dir.write("t.dat", c.archive);
    const RunResult r = trackarc(dir, {"check", "t.dat"});
    std::string expected;
    // Puts "t.dat: " before each line of c.out, cutting just after each newline. Every line in the
    // table must end with a newline: without one, find gives npos, end + 1 wraps to 0 and the loop
    // starts over without end.
    for (std::size_t at = 0, end; at < c.out.size(); at = end + 1) {
      end = c.out.find('\n', at);
      expected += "t.dat: " + c.out.substr(at, end - at + 1);
    }
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.out, expected) << c.what;
    // What check finds wrong with an archive is its result, not an error of the program, so it
    // goes to the normal output.
    EXPECT_EQ(r.err, "") << c.what;
  }
  ScratchDir dir;
  // A file that is not there is no finding about an archive, hence 2 and not 1.
  EXPECT_EQ(trackarc(dir, {"check", "none.dat"}).status, 2);
}

TEST(TrackarcCheck, CountsAMergeWouldRefuse) {
  // 2428 empty members: one too many for the writer. 40000 entries: an
  // unpacking takes the count as negative and sees none.
  const std::vector<std::pair<unsigned, std::string>> cases = {
      {2428, "t.dat: it claims 2428 members, more than the 2427 an archive can hold: it is no archive (another file saved "
       "under its name?)\nt.dat: 1 problem\n"},
      {40000,
       "t.dat: it claims 40000 members, 32768 or more, and the game's unpacking then sees none\n"
       "t.dat: it claims 40000 members, more than the 2427 an archive can hold: it is no archive (another file saved "
       "under its name?)\nt.dat: 2 problems\n"},
  };
  for (const auto& [count, expected] : cases) {
    std::vector<RawEntry> entries;
    // Where the directory ends, which is also the end of the file, as the members are empty. With
    // every entry placed there, none is cut short, none overlaps and no byte is left over, so the
    // count is the one thing to report.
    const std::uint32_t end = 2 + 27 * count;
    // The running number as name keeps the names distinct; repeated names would add problems of
    // their own to the output.
    for (unsigned k = 0; k < count; ++k) entries.push_back({std::to_string(k), 0, end, 5, 0});
    ScratchDir dir;
    dir.write("t.dat", raw_archive(std::uint16_t(count), entries));
    const RunResult r = trackarc(dir, {"check", "t.dat"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, expected);
  }
}

TEST(TrackarcHostile, SharedMembersAndSparseGigabytesAreJudgedFromTheDirectory) {
  ScratchDir dir;
  // 65,535 entries of one name, all the same 1000 bytes.
  const std::uint32_t directory_end = 2 + 27 * 65535u;
  dir.write("shared.dat", raw_archive(65535, std::vector<RawEntry>(65535, {"ATLANTA.TRK", 1000, directory_end, 5, 1000}),
                                      std::string(1000, 'x')));
  const RunResult listed = trackarc(dir, {"list", "--format=tsv", "shared.dat"});
  EXPECT_EQ(listed.status, 0);
  // One heading line and one line for each of the 65,535 entries.
  EXPECT_EQ(line_count(listed.out), 65536u);
  const RunResult checked = trackarc(dir, {"check", "shared.dat"});
  EXPECT_EQ(checked.status, 1);
  // entry_count, the member count, then each later entry overlaps the
  // first and has its name.
  EXPECT_EQ(line_count(checked.out), 2 + 2 * 65534u + 1);
  EXPECT_TRUE(checked.out.ends_with("shared.dat: 131070 problems\n"));
  EXPECT_EQ(trackarc(dir, {"info", "shared.dat"}).status, 0);

  // A sparse file of 4 GiB - 1 bytes whose one member claims all of it.
  const std::uint32_t largest = 0xFFFFFFFFu;
  {
    // The member starts at 29, right after the directory, and has 4294967295 - 29 = 4294967266
    // bytes, so it ends exactly at the end of the file and the sum just fits in 32 bits.
    std::string head = raw_archive(1, {{"BIG.TRK", largest - 29, 29, 5, largest - 29}});
    dir.write("sparse.dat", head);
    // Lengthens the 29 bytes already written; the added part reads as zeros and, where the file
    // system supports holes, takes almost no disk space.
    std::filesystem::resize_file(dir / "sparse.dat", largest);
  }
  const RunResult sparse = trackarc(dir, {"check", "sparse.dat"});
  EXPECT_EQ(sparse.status, 0) << sparse.out;
  EXPECT_EQ(sparse.out, "sparse.dat: in the writer's layout\nsparse.dat: well-formed\n");
  // The size must be printed as unsigned: as a signed 32-bit number it would come out as -30.
  EXPECT_EQ(trackarc(dir, {"list", "sparse.dat"}).out, "    0  BIG.TRK       4294967266          29\n");
  EXPECT_EQ(trackarc(dir, {"info", "sparse.dat"}).status, 0);
}

TEST(TrackarcInfo, TheGeometryAndTheTableThatWins) {
  using testing_support::geometry_member;
  using testing_support::kMileAndAHalf;
  ScratchDir dir;
  // The same bytes are saved under two names below, so any difference in what info says comes from
  // the name of the archive. The member is ATLANTA.TRK in both, which shows that the track is not
  // taken from the member's name.
  const std::string track = packed_archive(
      {{"ATLANTA.TRK", geometry_member({kMileAndAHalf, kMileAndAHalf})}, {"WALL.TXT", "wall"}});
  dir.write("atlanta.dat", track);
  dir.write("mytrack.dat", track);
  dir.write("nogeom.dat", packed_archive({{"WALL.TXT", "wall"}}));
  RunResult known = trackarc(dir, {"info", "atlanta.dat"});
  EXPECT_EQ(known.status, 0) << known.err;
  // Two sections of 1500 thousandths add up to 3000. The built-in length for atlanta is told as
  // well, and it is the one that takes precedence over the sum.
  EXPECT_EQ(known.out,
            "geometry: ATLANTA.TRK (entry 0), 2 sections\n"
            "length: 3000.000 thousandths of a mile, the sum of the section lengths\n"
            "table: 1556.920 thousandths of a mile for track atlanta, which takes precedence\n");
  RunResult unknown = trackarc(dir, {"info", "mytrack.dat"});
  EXPECT_TRUE(unknown.out.ends_with("table: no built-in length for track mytrack\n")) << unknown.out;
  RunResult none = trackarc(dir, {"info", "nogeom.dat"});
  // Without a geometry member info still prints its lines, with a length of zero, but reports the
  // lack through the status.
  EXPECT_EQ(none.status, 1);
  EXPECT_TRUE(none.out.starts_with("geometry: none\nlength: 0.000 ")) << none.out;
}

TEST(TrackarcDiff, MembersOnlyInOneDifferentOrEqual) {
  ScratchDir dir;
  dir.write("a.dat", packed_archive({{"A.TRK", "same"}, {"B.TXT", "old"}, {"C.TXT", "only a"}}));
  // The entries are out of order, in lower case and of odd kinds, and D.TXT shares its bytes with
  // the other two: 83 to 87 covers "new" and the start of "same". diff must still pair a.trk with
  // A.TRK and b.txt with B.TXT by name and compare their bytes.
  dir.write("b.dat", raw_archive(3, {{"b.txt", 3, 83, 3, 0}, {"a.trk", 4, 86, 5, 4}, {"D.TXT", 5, 83, 5, 5}},
                                 "newsame"));
  dir.write("c.dat", raw_archive(2, {{"b.txt", 3, 60, 3, 0}, {"a.trk", 4, 56, 5, 4}}, "sameold"));
  dir.write("d.dat", packed_archive({{"A.TRK", "same"}, {"B.TXT", "old"}}));
  const RunResult differ = trackarc(dir, {"diff", "a.dat", "b.dat"});
  EXPECT_EQ(differ.status, 1);
  // Cut at the first parenthesis, because the size and hash that follow are not what this test is
  // about.
  EXPECT_EQ(differ.out.substr(0, differ.out.find('(')), "same: A.TRK ");
  EXPECT_NE(differ.out.find("\ndiffer: B.TXT (3 bytes, hash "), std::string::npos) << differ.out;
  EXPECT_NE(differ.out.find("\nonly in a.dat: C.TXT\n"), std::string::npos);
  // Members found in the second archive alone come last, after everything told about those of the
  // first.
  EXPECT_TRUE(differ.out.ends_with("\nonly in b.dat: D.TXT\n")) << differ.out;
  // Kind, alt_size, case and layout aside, the same members.
  const RunResult same = trackarc(dir, {"diff", "c.dat", "d.dat"});
  EXPECT_EQ(same.status, 0) << same.out;
  // Without --brief equal members are shown too, one line for each of the two.
  EXPECT_EQ(line_count(same.out), 2u);
  EXPECT_EQ(trackarc(dir, {"diff", "c.dat", "none.dat"}).status, 2);
}

// --brief (-q) shows only the members that differ or are in one archive
// alone; the status is the same.
TEST(TrackarcDiff, BriefLeavesOutTheEqualMembers) {
  ScratchDir dir;
  dir.write("a.dat", packed_archive({{"A.TRK", "same"}, {"B.TXT", "old"}, {"C.TXT", "only a"}}));
  // B.TXT has three bytes in both archives, so the sizes agree and the content alone tells them
  // apart.
  dir.write("b.dat", packed_archive({{"A.TRK", "same"}, {"B.TXT", "new"}}));
  const struct {
    Words args;
    int status;
    std::string out;
  } cases[] = {
      {{"diff", "--brief", "a.dat", "b.dat"}, 1,
       "differ: B.TXT (3 bytes, hash 1a0fad1921d08076; 3 bytes, hash 2138d5192571b731)\nonly in a.dat: C.TXT\n"},
      {{"diff", "a.dat", "a.dat", "-q"}, 0, ""},
  };
  for (const auto& c : cases) {
    const RunResult r = trackarc(dir, c.args);
    EXPECT_EQ(r.status, c.status) << ::testing::PrintToString(c.args) << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
  }
}
