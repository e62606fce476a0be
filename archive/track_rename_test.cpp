// Output names of unpacked members: the renaming of one track's members to
// another track's name.
#include "archive/track_rename.h"

#include <gtest/gtest.h>

namespace archive {

TEST(TrackRename, RenamesOnlyNamesThatBeginWithTheTrackAndADot) {
  // Names reach the rename lower-cased, as the unpacker reads them.
  const TrackRename atlanta_to_bristol("Atlanta", "Bristol");
  const struct {
    const char* name;
    const char* output;
  } cases[] = {
      {"atlanta.trk", "Bristol.trk"},   {"atlanta.txt", "Bristol.txt"}, {"atlanta2.trk", "atlanta2.trk"},
      {"xatlanta.trk", "xatlanta.trk"}, {"atlanta", "atlanta"},         {"wall.txt", "wall.txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(atlanta_to_bristol.output_name(c.name), c.output) << c.name;

  EXPECT_EQ(TrackRename("ATLANTA", std::nullopt).output_name("atlanta.trk"), ".trk");
  EXPECT_EQ(TrackRename(std::nullopt, "Bristol").output_name("atlanta.trk"), "atlanta.trk");
  EXPECT_EQ(TrackRename(std::nullopt, std::nullopt).output_name("atlanta.trk"), "atlanta.trk");
  // The suffix runs from the name's first ".", even inside the track name.
  EXPECT_EQ(TrackRename("a.b", "c").output_name("a.b.trk"), "c.b.trk");
}

}  // namespace archive
