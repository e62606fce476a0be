/*
 * Turns the words of a trackarc command line into a call of the function that does the work, and
 * holds the table that dispatch and help both read. run_trackarc looks the first word up in that
 * table, has the rest parsed by the options of the entry it found, lets help, version and refusals
 * be answered, checks the number of operands and only then calls the entry's function. A word that
 * names no entry takes another path: it is compared with familiar words of other tools and with
 * the table's names, and refused with a suggestion where there is one.
 */
#include "trackarc/commands.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cli/nearest_word.h"
#include "dos/names.h"
#include "host/console.h"
#include "trackarc/program.h"
#include "version.h"

namespace trackarc {

namespace {

// What a command that takes no options of its own refuses: any word of a
// dash and more, "-c" as "--x". Every command line takes -h for help
// wherever it stands, as --help.
const cli::OptionTable kNoOptions{.short_options = true, .help_anywhere = true};
// What a command that writes takes: -v, each member it writes, replaces or
// removes named.
// What a command that prints a report takes: --format.
const cli::OptionTable kFormat{.valued = {"--format"}, .short_options = true, .help_anywhere = true};
// Shared by create, add, remove and rename. list and extract take -v as well, but have tables of
// their own because they combine it with other options.
const cli::OptionTable kVerbose{.flags = {"-v", "--verbose"}, .short_options = true, .help_anywhere = true};

}  // namespace

// The one table behind lookup, help and suggestions; its order is the order in which the general
// help lists the commands. An entry gives name, synopsis, summary, help text, options, least and
// most operands, and the function to run. Names must be lower-case, since find_command lowers only
// the typed word, and a help text must end its own last line, since print_help adds no newline.
// The operand counts include the archive: create needs 2, an archive and something to pack, and
// SIZE_MAX sets no upper limit. An option added to an entry's table needs its mention in synopsis
// or help written by hand.
const std::vector<Command>& commands() {
  static const std::vector<Command> table = {
      {"list", "ARCHIVE... [-v] [--format=text|tsv|json]", "one line per directory entry",
       "Shows each directory entry in directory order: its index, name, size and\n"
       "offset, and its kind and alt_size where they differ from what the writer\n"
       "stores (kind 5, alt_size equal to size); -v (--verbose) shows kind and\n"
       "alt_size on every line. --format=tsv gives a header line\n"
       "and every field, tab-separated; --format=json an array of objects. Names\n"
       "are shown escaped as each format requires. Of several archives, each one's\n"
       "text is headed by its name, and each tsv line and json object carries it\n"
       "first (archive); the status is the worst of them.\n",
       {.flags = {"-v", "--verbose"}, .valued = {"--format"}, .short_options = true, .help_anywhere = true}, 1,
       SIZE_MAX, run_list},
      {"check", "ARCHIVE... [--format=text|tsv|json]", "whether the archive is well-formed, and every way it is not",
       "Prints one line per problem, then whether the archive is in the writer's\n"
       "layout (a merge keeps such an archive byte for byte and rewrites any other).\n"
       "Status 0 well-formed, 1 problems found, 2 the archive cannot be read; of\n"
       "several archives, each line carries its archive's name, and the status is\n"
       "the worst of them. --format=tsv gives the lines as archive, kind (problem,\n"
       "layout, result) and detail, after a header line; --format=json an array\n"
       "of one object per archive.\n",
       kFormat, 1, SIZE_MAX, run_check},
      {"extract", "ARCHIVE [-C FOLDER | -O] [--force] [-v] [NAME...]", "writes members as files",
       "Writes the members whose names match a NAME (DOS wildcards, any case; all\n"
       "members without one) into FOLDER, the current folder by default, under\n"
       "their lower-cased names; FOLDER and its parents are made when missing.\n"
       "-C FOLDER may also be written -CFOLDER, --directory FOLDER or\n"
       "--directory=FOLDER. A member whose name cannot be a file is refused; one\n"
       "that runs past the end of the archive is left out and told with the bytes\n"
       "it lacks (status 1): nothing is written that the archive does not hold.\n"
       "An existing file is kept\n"
       "unless --force is given, which replaces the file itself with a new one,\n"
       "never writing through a link. -O (--to-stdout) writes the members' bytes\n"
       "to standard output instead, one after the other in directory order.\n"
       "-v (--verbose) names each file written or replaced on standard output.\n",
       {.flags = {"--force", "-O", "--to-stdout", "-v", "--verbose"},
        .valued = {"--directory"},
        .followed = {"-C"},
        .same_as = {{"--directory", "-C"}},
        .short_options = true,
        .help_anywhere = true},
       1, SIZE_MAX, run_extract},
      {"create", "ARCHIVE FILE_OR_FOLDER...", "packs files into a new archive",
       "Packs the files (of a folder, its regular files; a link to one is followed\n"
       "and the member takes the link's name) into ARCHIVE in the writer's layout,\n"
       "members in the order of their upper-cased names. Left out: folders inside\n"
       "it, special files, dangling links, names that begin with a dot and, on\n"
       "Windows, hidden or system files; each is named on standard error with -v,\n"
       "or always when the command line names it. The archive replaces any old\n"
       "one only once it is complete. A member name the game cannot load (longer\n"
       "than 8.3, a space, a character DOS refuses) is warned of on standard error.\n"
       "-v (--verbose) names each member written, once the archive is.\n",
       kVerbose, 2, SIZE_MAX, run_create},
      {"add", "ARCHIVE FILE_OR_FOLDER...", "adds or replaces members",
       "Adds the files as members, replacing members of the same name in any\n"
       "case: the archive that unpacking it, copying the files in and packing the\n"
       "folder again would give; an ARCHIVE not there is made, as create makes it.\n"
       "A member name the game cannot load is warned of, as create warns.\n"
       "-v (--verbose) names each member added or replaced, once the archive is\n"
       "written.\n",
       kVerbose, 2, SIZE_MAX, run_add},
      {"remove", "ARCHIVE NAME...", "removes the members matching the names",
       "Removes the members whose names match a NAME (DOS wildcards, any case).\n"
       "An archive is never left without a member. -v (--verbose) names each\n"
       "member removed, once the archive is written.\n",
       kVerbose, 2, SIZE_MAX, run_remove},
      {"rename", "ARCHIVE OLD NEW", "renames members, by DOS wildcards too",
       "Renames the member OLD (any case) to NEW, which must be a member name\n"
       "that no other member has. With DOS wildcards in OLD, renames every member\n"
       "it matches, each * and ? of NEW keeping what the same one of OLD matched,\n"
       "before the dot and after it apart. Refused before any change: two members\n"
       "that would share a name, both named. A new name the game cannot load is\n"
       "warned of, as create warns. -v (--verbose) tells each renaming:\n"
       "  $ trackarc rename -v OVAL.DAT 'oval.*' 'mesa.*'\n"
       "  renamed: OVAL.STP to MESA.STP\n"
       "  renamed: OVAL.TRK to MESA.TRK\n",
       kVerbose, 3, 3, run_rename},
      {"info", "ARCHIVE... [--format=text|tsv|json]", "the track geometry as Lapledger sees it",
       "Names the track geometry member, its section count and the sum of its\n"
       "section lengths in thousandths of a mile, and the built-in length that\n"
       "takes precedence for the track the archive is named after, if any. Of\n"
       "several archives, each one's lines are headed by its name; the status is\n"
       "the worst of them. --format=tsv gives a header line and a line per\n"
       "geometry member (one with those fields empty when there is none);\n"
       "--format=json an array of one object per archive.\n",
       kFormat, 1, SIZE_MAX, run_info},
      {"diff", "ARCHIVE1 ARCHIVE2 [--format=text|tsv|json]", "compares the members of two archives",
       "Lists the members only in one archive, those in both whose bytes differ\n"
       "(with their sizes and hashes), and those that are equal; --brief (-q)\n"
       "leaves out those that are equal. Status 0 when both hold the same\n"
       "members, 1 when they differ, 2 when one cannot be read or holds a member\n"
       "that runs past its end. --format=tsv gives a header line and a line per\n"
       "member; --format=json one object with the members in an array.\n",
       {.flags = {"--brief", "-q"}, .valued = {"--format"}, .short_options = true, .help_anywhere = true}, 2, 2, run_diff},
      {"doctor", "FOLDER... [--format=text|json]", "whether the game will load a track, and why not",
       "Checks a track folder (TRACKS/<track>) as the game will read it, or every\n"
       "entry of a folder named TRACKS, where anything but a track folder is a\n"
       "stray file. Each finding is a line naming its files, an error (the game\n"
       "will not load the track, or will stop) or a warning (it loads, but\n"
       "something is off) that says what to do where a fix is known; each folder\n"
       "ends with a line counting them, and a last line adds them up when more\n"
       "than one is checked. A cause comes once, in place of what it explains:\n"
       "files named after another track, an archive named otherwise, a track\n"
       "unzipped one folder down, a folder of tracks not named TRACKS, a\n"
       "malformed archive. Then: needed files and archive members missing,\n"
       "names DOS cannot hold, palettes that are no 256-colour PCX, no LENGT in\n"
       "the description or one more than 1 % from the geometry's length,\n"
       "several geometry members, loose files the archive holds too. A folder\n"
       "given as . or .. is named by its own name.\n"
       "Nothing is written, and no file is read further than its check needs.\n"
       "--format=json gives one object per folder, in an array. Status 0 no\n"
       "errors, 1 errors found, 2 a folder that cannot be read.\n",
       {.valued = {"--format"}, .short_options = true, .help_anywhere = true}, 1, SIZE_MAX, run_doctor},
      {"install", "DOWNLOAD... [-C GAME] [--list] [--update | --as NEW] [--force] [--max-size N]",
       "puts the tracks of a download into the game's TRACKS",
       "Finds the tracks in each DOWNLOAD, an archive (zip, 7z, rar, lha, cab, tar\n"
       "and its compressions) or a folder: a track is a folder holding <its\n"
       "name>.TXT with a LENGT line, at any depth (TRACKS/NAME, NAME, NAME/NAME), or\n"
       "loose files at the top beside a NAME.TXT. Whatever is no part of a track\n"
       "(a readme, a screenshot, a link, a name that leaves the folder or that DOS\n"
       "cannot hold) is named as left out on standard error. Each track is unpacked\n"
       "into a private folder of GAME (the current folder by default, which must\n"
       "hold TRACKS), judged as doctor judges it, its findings shown as doctor\n"
       "shows them, and moved into TRACKS in one rename: errors refuse it unless\n"
       "--force is given. A name TRACKS has already, in any case, is refused;\n"
       "--update installs the new version, keeps the player's RECORDS.TXT and\n"
       "RECORDS.000 and moves the old version whole to TRACKS.OLD/<NAME>.<n>;\n"
       "--as NEW installs the track under another name, its files and its\n"
       "archive's members renamed. A download that unpacks to more than\n"
       "--max-size bytes (1G by default; K, M and G suffixes) or to more than\n"
       "1000 times its size is refused as the bytes arrive. --list shows what\n"
       "would be installed, where, and the doctor's verdict, changing nothing.\n"
       "Status 0 all installed, 1 a track refused or none found, 2 a download or\n"
       "GAME that cannot be read.\n",
       {.flags = {"--force", "--update", "--list"},
        .valued = {"--as", "--max-size", "--directory"},
        .followed = {"-C"},
        .same_as = {{"--directory", "-C"}},
        .short_options = true,
        .help_anywhere = true},
       1, SIZE_MAX, run_install},
      {"uninstall", "NAME... [-C GAME]", "moves tracks out of TRACKS into TRACKS.OLD",
       "Moves each track NAME (any case) of GAME's TRACKS (GAME the current folder\n"
       "by default) whole into TRACKS.OLD/<NAME>.<n>, n the first number free:\n"
       "nothing is deleted, and the track goes back by moving its folder.\n",
       {.valued = {"--directory"}, .followed = {"-C"}, .same_as = {{"--directory", "-C"}}, .short_options = true,
        .help_anywhere = true},
       1, SIZE_MAX, run_uninstall},
  };
  // Built on the first call and unchanged afterwards, so references and pointers into it stay good
  // until the program ends; find_command hands such pointers out.
  return table;
}

namespace {

// Finds the entry whose whole name equals the word in any case: LIST finds list, while lis finds
// nothing and is left to meant_command. The pointer looks into the static table, so the caller
// must not free it.
const Command* find_command(const std::string& word) {
  for (const Command& command : commands())
    if (command.name == dos::to_lower_ascii(word)) return &command;
  // Null is an ordinary answer: run_trackarc also gets it for a first word that is an option, such
  // as --help.
  return nullptr;
}

void print_banner() {
  host::print(
      "Trackarc - looks inside the game's track archives, takes them apart and builds them\n"
      "Copyright (c) 2026 the Trackarc authors\n"
      "Free software under the MIT License; you may copy and share it.\n"
      "\n");
}

// With a command, prints its usage line and full help text; with null, the list of all commands
// and the rules they share. Both forms begin with the banner.
void print_help(const Command* command) {
  print_banner();
  if (command) {
    // Each %.*s takes an int length before its pointer, hence the casts: without them a size_t
    // would be passed where an int is read. The length also means the text needs no terminating
    // zero.
    host::print("Usage: trackarc %.*s %.*s\n\n%.*s", int(command->name.size()), command->name.data(),
                int(command->synopsis.size()), command->synopsis.data(), int(command->help.size()),
                command->help.data());
    return;
  }
  host::print("Usage: trackarc COMMAND [options] ARCHIVE ...\n\nCommands:\n");
  // The longest name sets the column for the summaries. With uninstall, 9 letters, in the table,
  // list is padded with 5 spaces, so a longer new name moves the column by itself.
  std::size_t width = 0;
  for (const Command& each : commands()) width = std::max(width, each.name.size());
  // %-*.*s reads two ints before the pointer: the width to pad to on the right, then the number of
  // characters to take from the name. Their order matters, as swapping them would pad to the
  // name's own length and align nothing.
  for (const Command& each : commands())
    host::print("  %-*.*s %.*s\n", int(width), int(each.name.size()), each.name.data(), int(each.summary.size()),
                each.summary.data());
  host::print("\n'trackarc COMMAND --help' (or -h) tells more of each; --version the version.\n"
              "Options may stand before or after the operands; a lone -- ends them.\n"
              "An ARCHIVE of - is standard input (for create, standard output); ./- a file named -.\n");
}

// The command a word most likely meant: the one tar, unzip or a shell
// would run for it (x, t, ls), else the nearest command name.
std::optional<std::string_view> meant_command(const std::string& word) {
  // Looked up before any comparison of spelling, because such words may have next to nothing in
  // common with the name meant: mv shares one letter with rename. The second word of a pair must
  // be a name in the commands table, since it is suggested to the user as it stands.
  static const std::vector<std::pair<std::string_view, std::string_view>> kFamiliarWords = {
      {"x", "extract"}, {"t", "list"}, {"c", "create"}, {"ls", "list"}, {"rm", "remove"}, {"mv", "rename"}};
  const std::string lowered = dos::to_lower_ascii(word);
  // The whole word must match, in any case: LS gives list, but lsx goes on to the nearest name.
  for (const auto& [familiar, command] : kFamiliarWords)
    if (lowered == familiar) return command;
  std::vector<std::string_view> names;
  // The candidates are views of names in the static table, so they do not depend on this local
  // vector for their text.
  for (const Command& command : commands()) names.push_back(command.name);
  return cli::nearest_word(word, names);
}

// Words the refusal of a first word that is no command, quoting it as typed: rm gives "unknown
// command 'rm'; did you mean remove?". Without a likely meaning the sentence ends after the quoted
// word. The command meant is only suggested, never run in its place.
std::string unknown_command(const std::string& word) {
  std::string why = "unknown command '" + word + "'";
  if (std::optional<std::string_view> meant = meant_command(word)) why += "; did you mean " + std::string(*meant) + "?";
  return why;
}

// What a refusal points at: the command's own help when there is one.
std::string help_command(const Command* command) {
  // For diff this gives "trackarc diff", whose help is the command's own; for null plain
  // "trackarc", whose help lists the commands.
  return command ? "trackarc " + std::string(command->name) : std::string("trackarc");
}

}  // namespace

// Runs one command line, given without the program's own name, and returns the exit status. The
// order of the steps matters: help and version are answered before the operands are counted, so
// "trackarc rename --help" shows help although rename needs three operands, and the command is
// known not to be null before its limits are read. An empty list of words is allowed and is
// refused as "no command given" unless it has been answered before.
int run_trackarc(const std::vector<std::string>& words) {
  const Command* command = words.empty() ? nullptr : find_command(words[0]);
  // The first word is dropped only when it named a command. Otherwise it stays, so that a leading
  // --help or --version reaches the parser; with no words at all, both ends of the range are the
  // same and rest is empty.
  const std::vector<std::string> rest(words.begin() + (command ? 1 : 0), words.end());
  // Parsing needs the command first, since the table decides which options are accepted: --force
  // is known to extract but not to list.
  const cli::CommandLine line = cli::read_command_line(rest, command ? command->options : kNoOptions);
  const auto help = [&] { print_help(command); };
  // A mistyped command is told as such, with the one meant, before any
  // option that only the one meant takes (trackarc ls -v X.DAT).
  const bool mistyped = !command && !words.empty() && !words[0].starts_with('-');
  // Both conditions are needed. A mistyped command whose line was not refused, as in "trackarc ls
  // --help", still goes to cli::answer and can get the general help.
  const bool refused_for_the_command = mistyped && line.request == cli::CommandLine::Request::refused;
  if (!refused_for_the_command) {
    // A status here means the line has been dealt with and the run ends with it; an empty result
    // means there is still a command to run or to refuse.
    if (std::optional<int> status =
            cli::answer(line, kProgram, "Trackarc", help, help_command(command), [] { return finish_output(kDone); }))
      return *status;
  }
  // Everything below reads through command, so null must end here. The test for no words comes
  // first because words[0] does not exist then.
  if (!command)
    return cli::refuse(kProgram, words.empty() ? "no command given" : unknown_command(words[0]), help_command(nullptr));
  const std::size_t given = line.words.size();
  // Both limits are inclusive. "trackarc rename OVAL.DAT A.STP" gives 2 operands where rename
  // needs exactly 3, and "trackarc diff A B C" gives 3 where diff takes 2; either is answered with
  // the command's usage.
  if (given < command->least_operands || given > command->most_operands)
    return cli::refuse(kProgram, "usage: trackarc " + std::string(command->name) + " " + std::string(command->synopsis),
                         help_command(command));
  // The function may rely on the table's operand limits: run_check, for one, walks line.words
  // without testing for an empty list. Its result is returned unchanged as the status.
  return command->run(line);
}

}  // namespace trackarc
