// Trackarc end to end, the forms of its output: one escaping of names in
// the text, the tsv, the json and the messages, and json from every command
// that offers it, read back by a real JSON parser.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "trackarc_doctor_fixtures.h"
#include "windows_under_wine.h"

namespace {

using namespace doctor_test;
using testing_support::geometry_member;

// Every string, number, true, false and null of a JSON document, one per
// line as "path=value" ("[0].name=A.TXT"), in document order; a document
// Python's json module refuses gives a line saying so.
constexpr const char* kFlattenJson = R"(import json, sys
def walk(path, value):
    if isinstance(value, dict):
        for key, item in value.items(): walk(path + "." + key, item)
    elif isinstance(value, list):
        for k, item in enumerate(value): walk(path + "[" + str(k) + "]", item)
    else:
        print(path + "=" + (value if isinstance(value, str) else json.dumps(value)))
try:
    walk("", json.load(open(sys.argv[1], encoding="utf-8")))
except ValueError as refused:
    print("not JSON:", refused)
)";

std::string flattened(const ScratchDir& dir, const std::string& json) {
  dir.write("flatten.py", kFlattenJson);
  dir.write("output.json", json);
  const std::string command = "python3 '" + (dir.path() / "flatten.py").string() + "' '" +
                              (dir.path() / "output.json").string() + "' 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> reader(popen(command.c_str(), "r"), pclose);
  std::string lines;
  char chunk[4096];
  for (std::size_t n; reader && (n = std::fread(chunk, 1, sizeof chunk, reader.get())) > 0;) lines.append(chunk, n);
  return lines;
}

// Names as every output shows them: printable characters of well-formed
// UTF-8 as they are, DEL, a byte that is not UTF-8 and a tab spelled out,
// a backslash doubled so that none of those reads as another name.
struct NameCase {
  std::string name;
  std::string shown;
};
const NameCase kNames[] = {
    {"D\x7f.TXT", "D\\x7F.TXT"},
    {"E\xff.TXT", "E\\xFF.TXT"},
    {"\xc3\xa9.TXT", "\xc3\xa9.TXT"},
    {"\xce\x91\xce\x92.TXT", "\xce\x91\xce\x92.TXT"},  // ΑΒ
    {"\xe6\x9d\xb1\xe4\xba\xac.TXT", "\xe6\x9d\xb1\xe4\xba\xac.TXT"},  // 東京
    {"A\\B.TXT", "A\\\\B.TXT"},
    {"T\tB.TXT", "T\\tB.TXT"},
};

// A number as the parser gives it back: "3.500" as 3.5, "0.000" as 0.0.
std::string as_parsed(std::string number) {
  while (number.ends_with('0')) number.pop_back();
  return number.ends_with('.') ? number + "0" : number;
}

// The hash diff's text gives the member after `before` ("differ: A.TXT (").
std::string hash_in(const std::string& text, const std::string& before) {
  const std::size_t at = text.find("hash ", text.find(before));
  return at == std::string::npos ? "" : text.substr(at + 5, 16);
}

bool has_line_starting(const std::string& text, const std::string& start) {
  return ("\n" + text).find("\n" + start) != std::string::npos;
}

}  // namespace

TEST(TrackarcFormats, ANameIsEscapedAlikeInTextTsvJsonAndMessages) {
  ScratchDir dir;
  std::vector<Member> members;
  for (const NameCase& c : kNames) members.push_back({c.name, "x"});
  dir.write("t.dat", packed_archive(members));
  dir.write("u.dat", packed_archive(members));
  const std::string list_text = trackarc(dir, {"list", "t.dat"}).out;
  const std::string list_tsv = trackarc(dir, {"list", "--format=tsv", "t.dat"}).out;
  const std::string list_json = flattened(dir, trackarc(dir, {"list", "--format=json", "t.dat"}).out);
  const std::string diff_text = trackarc(dir, {"diff", "t.dat", "u.dat"}).out;
  const std::string diff_tsv = trackarc(dir, {"diff", "--format=tsv", "t.dat", "u.dat"}).out;
  const std::string diff_json = flattened(dir, trackarc(dir, {"diff", "--format=json", "t.dat", "u.dat"}).out);
  for (std::size_t k = 0; k < std::size(kNames); ++k) {
    const NameCase& c = kNames[k];
    const std::string index = std::to_string(k);
    const std::string seen = ::testing::PrintToString(c.name);
    EXPECT_NE(list_text.find("  " + c.shown + " "), std::string::npos) << seen << "\n" << list_text;
    EXPECT_TRUE(has_line_starting(list_tsv, index + "\t" + c.shown + "\t")) << seen << "\n" << list_tsv;
    EXPECT_TRUE(has_line_starting(list_json, "[" + index + "].name=" + c.shown + "\n")) << seen << "\n" << list_json;
    EXPECT_TRUE(has_line_starting(diff_text, "same: " + c.shown + " (")) << seen << "\n" << diff_text;
    EXPECT_TRUE(has_line_starting(diff_tsv, "same\t" + c.shown + "\t")) << seen << "\n" << diff_tsv;
    EXPECT_NE(diff_json.find("].name=" + c.shown + "\n"), std::string::npos) << seen << "\n" << diff_json;
    // A Windows command line carries characters only: a byte that is not
    // UTF-8 cannot be typed there.
    if (testing_support::wine::active() && c.name == "E\xff.TXT") continue;
    const RunResult told = trackarc(dir, {"extract", "t.dat", c.name + "Z"});
    EXPECT_EQ(told.err, "trackarc: t.dat: no member matches " + c.shown + "Z\n") << seen;
  }
}

// Each command's json, parsed, carries what its text says.
TEST(TrackarcFormats, EveryJsonOutputParsesAndCarriesWhatTheTextSays) {
  ScratchDir dir;
  dir.write("oval.dat", packed_archive({{"OVAL.TRK", geometry_member({1000, 2000})}, {"A.TXT", "a"}}));
  dir.write("b.dat", packed_archive({{"A.TXT", "b"}, {"C.TXT", "c"}}));
  dir.write("bad.dat", raw_archive(2, {{"Z.TXT", 1, 56, 5, 1}, {"A.TXT", 1, 56, 5, 1}}, "z"));
  const std::string well = trackarc(dir, {"check", "oval.dat"}).out;
  const std::string bad = trackarc(dir, {"check", "bad.dat"}).out;
  const std::string layout = "oval.dat: not in the writer's layout (a merge would rewrite it): ";
  ASSERT_TRUE(well.starts_with(layout) && well.ends_with("\noval.dat: well-formed\n")) << well;
  const std::string difference = well.substr(layout.size(), well.find('\n') - layout.size());
  const std::string problem = bad.substr(9, bad.find('\n') - 9);  // after "bad.dat: "
  ASSERT_EQ(bad, "bad.dat: " + problem + "\nbad.dat: 1 problem\n");
  const std::string diff = trackarc(dir, {"diff", "-q", "oval.dat", "b.dat"}).out;
  ASSERT_TRUE(diff.starts_with("differ: A.TXT (1 bytes, hash " + hash_in(diff, "differ: A.TXT (") + "; 1 bytes, hash ") &&
              diff.ends_with("only in oval.dat: OVAL.TRK\nonly in b.dat: C.TXT\n"))
      << diff;
  const std::string a_first = hash_in(diff, "differ: A.TXT (");
  const std::string a_second = hash_in(diff, "; 1 bytes");
  const std::string info = trackarc(dir, {"info", "oval.dat"}).out;
  const std::string length = info.substr(info.find("length: ") + 8, info.find(" thousandths") - info.find("length: ") - 8);
  const struct {
    Words args;
    std::string flat;
  } cases[] = {
      {{"list", "--format=json", "b.dat"},
       "[0].index=0\n[0].name=A.TXT\n[0].size=1\n[0].offset=56\n[0].kind=5\n[0].alt_size=1\n"
       "[1].index=1\n[1].name=C.TXT\n[1].size=1\n[1].offset=57\n[1].kind=5\n[1].alt_size=1\n"},
      {{"check", "--format=json", "oval.dat", "bad.dat"},
       "[0].archive=oval.dat\n[0].well_formed=true\n[0].writer_layout=false\n[0].layout_difference=" + difference +
           "\n"
       "[1].archive=bad.dat\n[1].well_formed=false\n[1].problems[0]=" + problem +
           "\n[1].writer_layout=null\n[1].layout_difference=null\n"},
      {{"diff", "--format=json", "-q", "oval.dat", "b.dat"},
       ".first=oval.dat\n.second=b.dat\n"
       ".members[0].status=differ\n.members[0].name=A.TXT\n.members[0].first.size=1\n.members[0].first.hash=" +
           a_first + "\n.members[0].second.size=1\n.members[0].second.hash=" + a_second +
           "\n"
           ".members[1].status=only_in_first\n.members[1].name=OVAL.TRK\n.members[1].first.size=" +
           std::to_string(geometry_member({1000, 2000}).size()) + "\n.members[1].first.hash=" +
           hash_in(trackarc(dir, {"diff", "oval.dat", "oval.dat"}).out, "same: OVAL.TRK (") +
           "\n.members[1].second=null\n"
           ".members[2].status=only_in_second\n.members[2].name=C.TXT\n.members[2].first=null\n.members[2].second.size=1\n"
           ".members[2].second.hash=" + hash_in(trackarc(dir, {"diff", "b.dat", "b.dat"}).out, "same: C.TXT (") + "\n"},
      {{"info", "--format=json", "oval.dat", "b.dat"},
       "[0].archive=oval.dat\n[0].geometry[0].name=OVAL.TRK\n[0].geometry[0].entry=0\n[0].geometry[0].sections=2\n"
       "[0].length=" + as_parsed(length) + "\n[0].track=oval\n[0].table_length=null\n"
       "[1].archive=b.dat\n[1].length=0.0\n[1].track=b\n[1].table_length=null\n"},
  };
  for (const auto& c : cases) {
    const RunResult r = trackarc(dir, c.args);
    EXPECT_EQ(flattened(dir, r.out), c.flat) << ::testing::PrintToString(c.args) << "\n" << r.out;
  }
}

// Doctor's json, parsed, carries its text's finding word for word.
TEST(TrackarcFormats, DoctorsJsonCarriesItsTextsFinding) {
  Kit kit;
  kit.write("\xce\x91\xce\x92\xce\x93\xce\x94\xce\x95\xce\x96.txt", "");  // ΑΒΓΔΕΖ
  const std::string text = trackarc(kit.dir, {"doctor", kTrack}).out;
  const std::string start = shown(kTrack) + ": error: \xce\x91\xce\x92\xce\x93\xce\x94\xce\x95\xce\x96.txt: ";
  ASSERT_TRUE(text.starts_with(start)) << text;
  const std::string message = text.substr(start.size(), text.find('\n') - start.size());
  EXPECT_EQ(flattened(kit.dir, trackarc(kit.dir, {"doctor", "--format=json", kTrack}).out),
            "[0].folder=" + shown(kTrack) + "\n[0].track=OVAL\n[0].errors=1\n[0].warnings=0\n"
            "[0].findings[0].level=error\n[0].findings[0].code=long_name\n"
            "[0].findings[0].files[0]=\xce\x91\xce\x92\xce\x93\xce\x94\xce\x95\xce\x96.txt\n"
            "[0].findings[0].message=" + message + "\n");
}

// The tsv of check, diff and info: a header, then a line per row, every
// field in place, those an archive lacks empty.
TEST(TrackarcFormats, TsvOfCheckDiffAndInfoKeepsEveryFieldInPlace) {
  ScratchDir dir;
  dir.write("oval.dat", packed_archive({{"A.TXT", "a"}, {"OVAL.TRK", std::string(2, '\0')}}));
  dir.write("b.dat", packed_archive({{"A.TXT", "a"}}));
  const std::string hash = hash_in(trackarc(dir, {"diff", "b.dat", "b.dat"}).out, "A.TXT");
  const struct {
    Words args;
    std::string out;
  } cases[] = {
      {{"check", "--format=tsv", "b.dat"},
       "archive\tkind\tdetail\nb.dat\tlayout\tin the writer's layout\nb.dat\tresult\twell-formed\n"},
      {{"diff", "--format=tsv", "b.dat", "oval.dat"},
       "status\tname\tfirst_size\tfirst_hash\tsecond_size\tsecond_hash\nsame\tA.TXT\t1\t" + hash + "\t1\t" + hash +
           "\nonly_in_second\tOVAL.TRK\t\t\t2\t" + hash_in(trackarc(dir, {"diff", "oval.dat", "oval.dat"}).out, "OVAL.TRK") +
           "\n"},
      {{"info", "--format=tsv", "oval.dat", "b.dat"},
       "archive\tgeometry\tentry\tsections\tlength\ttrack\ttable_length\noval.dat\tOVAL.TRK\t1\t\t0.000\toval\t\n"
       "b.dat\t\t\t\t0.000\tb\t\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(trackarc(dir, c.args).out, c.out) << ::testing::PrintToString(c.args);
}
