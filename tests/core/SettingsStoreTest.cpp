/*
 * Tests the settings store on real files in temporary folders. It checks the defaults written when
 * no file exists, and how each value type is read, cleaned, range-checked and written back by
 * load. It also covers files that are protected, linked, damaged or replaced by something else.
 * Expected file contents are built by parameter, settingsFile and defaultsWith, so each case names
 * only the lines that differ from the defaults. Parameterised suites cover load results,
 * permission bits, damaged files and put-back warnings, and single tests cover escaping, saving
 * through a temporary file and logging before any log exists.
 */
#include "core/SettingsStore.h"
#include "tests/platform/TestFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestLogs.h"

#include <Ogre.h>
#include <boost/any.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <map>
#include <vector>

using namespace Wyrmhollow;
using namespace Wyrmhollow::Testing;
namespace fs = std::filesystem;

namespace {

std::string parameter(const std::string& name, const std::string& type, const std::string& value)
{
    // One Parameter line as the store writes it: a tab, the name and type attributes, the value as
    // raw unescaped text, and a newline.
    return "\t<Parameter name=\"" + name + "\" type=\"" + type + "\">" + value + "</Parameter>\n";
}

std::string settingsFile(const std::string& parameters)
{
    // Adds the XML declaration, a blank line and the Settings root, with no newline after the
    // closing tag.
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n<Settings>\n" + parameters + "</Settings>";
}

// The file of the default settings, with lines replaced or added by name (the
// file lists parameters in byte-wise order of name, as std::map does).
std::string defaultsWith(const std::map<std::string, std::string>& changed = {})
{
    // The eight defaults the store writes when a file gives nothing usable.
    std::map<std::string, std::string> lines{
        {"FullScreen", parameter("FullScreen", "bool", "false")},
        {"MouseSensitivity", parameter("MouseSensitivity", "double", "1")},
        {"MusicVolume", parameter("MusicVolume", "int", "80")},
        {"PlayerName", parameter("PlayerName", "string", "Default")},
        {"ScorePayloadKey", parameter("ScorePayloadKey", "string", "WyrmHollowScores")},
        {"ScreenHeight", parameter("ScreenHeight", "int", "720")},
        {"ScreenWidth", parameter("ScreenWidth", "int", "1280")},
        {"VSync", parameter("VSync", "bool", "false")},
    };
    // Replacing or adding by name keeps the map sorted by name, so an added "Extra" comes before
    // "FullScreen", where the store would write it.
    for (const auto& [name, line] : changed)
        lines[name] = line;
    std::string text;
    // Walking the map joins the lines in byte-wise order of name.
    for (const auto& [name, line] : lines)
        text += line;
    return settingsFile(text);
}

} // namespace

TEST(SettingsStore, WritesTheDefaultFileWhenThereIsNone)
{
    const TempFolder folder("wh-settings");
    const fs::path file = folder / "settings.xml";
    // Uses the singleton store, while the other tests each use a store of their own.
    SettingsStore& store = SettingsStore::getSingleton();
    // Loading a path where no file exists writes the defaults there.
    store.load(file.string());

    EXPECT_EQ(readFile(file),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
              "\n"
              "<Settings>\n"
              "\t<Parameter name=\"FullScreen\" type=\"bool\">false</Parameter>\n"
              "\t<Parameter name=\"MouseSensitivity\" type=\"double\">1</Parameter>\n"
              "\t<Parameter name=\"MusicVolume\" type=\"int\">80</Parameter>\n"
              "\t<Parameter name=\"PlayerName\" type=\"string\">Default</Parameter>\n"
              "\t<Parameter name=\"ScorePayloadKey\" type=\"string\">WyrmHollowScores</Parameter>\n"
              "\t<Parameter name=\"ScreenHeight\" type=\"int\">720</Parameter>\n"
              "\t<Parameter name=\"ScreenWidth\" type=\"int\">1280</Parameter>\n"
              "\t<Parameter name=\"VSync\" type=\"bool\">false</Parameter>\n"
              "</Settings>");
    EXPECT_EQ(store.getValue<std::string>("PlayerName"), "Default");
    EXPECT_EQ(store.getValue<int>("ScreenWidth"), 1280);
    EXPECT_EQ(store.getValue<int>("ScreenHeight"), 720);
    EXPECT_EQ(store.getValue<int>("MusicVolume"), 80);
    EXPECT_EQ(store.getValue<double>("MouseSensitivity"), 1.0);
    EXPECT_FALSE(store.getValue<bool>("VSync"));
    EXPECT_FALSE(store.getValue<bool>("FullScreen"));
    EXPECT_EQ(store.getValue<std::string>("ScorePayloadKey"), "WyrmHollowScores");
    // The save leaves no ".tmp" file beside the settings.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

// Each case: the file as found, the file as written back by load.
struct LoadCase
{
    // Used as the gtest test name through the lambda at the end of the instantiation.
    const char* name;
    // Printed when the file written back differs from the expected text.
    const char* what;
    std::string found;
    std::string written;
};

// gtest prints a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const LoadCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingsLoad : public ::testing::TestWithParam<LoadCase>
{
};

TEST_P(SettingsLoad, WritesBackWhatItRead)
{
    const LoadCase& c = GetParam();
    const TempFolder folder("wh-settings");
    const fs::path file = folder / "settings.xml";
    writeFile(file, c.found);
    // A fresh local store, so values loaded by earlier cases do not carry over.
    SettingsStore store;
    // load both reads the file and writes what it kept back to the same path. The test compares
    // that rewrite.
    store.load(file.string());
    EXPECT_EQ(readFile(file), c.written) << c.what;
}

// Example, DecimalIntegers: "0800" reads as decimal 800, while "0x10" stops at "0" and MusicVolume
// is written as 0. The same "0x10" for ScreenHeight is replaced by 720, because 0 is outside 1 to
// 32767. In FirstOccurrenceWins, 20 is kept and 40 ignored.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoad,
    ::testing::Values(
        LoadCase{"CompleteFile", "a complete file is written back unchanged", defaultsWith(), defaultsWith()},
        LoadCase{"AllTypes", "values of every type are read; doubles keep six significant digits",
                 settingsFile(parameter("MouseSensitivity", "double", "0.5") +
                              parameter("FullScreen", "bool", "true") +
                              parameter("ScreenWidth", "int", "1920") +
                              parameter("PlayerName", "string", "Hero")),
                 defaultsWith({{"MouseSensitivity", parameter("MouseSensitivity", "double", "0.5")},
                               {"FullScreen", parameter("FullScreen", "bool", "true")},
                               {"ScreenWidth", parameter("ScreenWidth", "int", "1920")},
                               {"PlayerName", parameter("PlayerName", "string", "Hero")}})},
        LoadCase{"SemicolonAndTab", "a semicolon becomes a colon and a tab a question mark",
                 settingsFile(parameter("PlayerName", "string", "Bo b;\t")),
                 defaultsWith({{"PlayerName", parameter("PlayerName", "string", "Bo b:?")}})},
        LoadCase{"ControlAndNonAscii", "control, delete and non-ASCII bytes become question marks",
                 settingsFile(parameter("PlayerName", "string", "A\x7f\xc3\xa9Z")),
                 defaultsWith({{"PlayerName", parameter("PlayerName", "string", "A???Z")}})},
        LoadCase{"OnlyExactTrue", "only the exact text true is true",
                 settingsFile(parameter("VSync", "bool", "True") +
                              parameter("FullScreen", "bool", "1")),
                 defaultsWith()},
        LoadCase{"DecimalIntegers", "integers are decimal and unreadable ones are 0",
                 settingsFile(parameter("ScreenWidth", "int", "0800") +
                              parameter("MusicVolume", "int", "0x10")),
                 defaultsWith({{"ScreenWidth", parameter("ScreenWidth", "int", "800")},
                               {"MusicVolume", parameter("MusicVolume", "int", "0")}})},
        // Mended: a screen size that cannot make a window was written back and
        // kept the game from ever starting again.
        LoadCase{"UnreadableScreenSizes", "a screen size that is no number gets its default",
                 settingsFile(parameter("ScreenWidth", "int", "abc") +
                              parameter("ScreenHeight", "int", "0x10")),
                 defaultsWith()},
        LoadCase{"ZeroScreenSizes", "a screen size of zero gets its default",
                 settingsFile(parameter("ScreenWidth", "int", "0") + parameter("ScreenHeight", "int", "0")),
                 defaultsWith()},
        LoadCase{"NegativeScreenSizes", "a negative screen size gets its default",
                 settingsFile(parameter("ScreenWidth", "int", "-1") +
                              parameter("ScreenHeight", "int", "-2147483648")),
                 defaultsWith()},
        LoadCase{"HugeScreenSizes", "a screen size beyond any window gets its default",
                 settingsFile(parameter("ScreenWidth", "int", "40000") +
                              parameter("ScreenHeight", "int", "4294967295")),
                 defaultsWith()},
        LoadCase{"SmallestAndLargestScreenSizes", "sizes from 1 to 32767 are kept",
                 settingsFile(parameter("ScreenWidth", "int", "32767") + parameter("ScreenHeight", "int", "1")),
                 defaultsWith({{"ScreenWidth", parameter("ScreenWidth", "int", "32767")},
                               {"ScreenHeight", parameter("ScreenHeight", "int", "1")}})},
        // Mended: a sensitivity that is no usable factor and a volume beyond
        // 0 to 100 were stored as read (NaN read as 0, an overflow as 2147483647).
        LoadCase{"UnusableSensitivities", "a sensitivity that is not a positive finite factor up to 100 gets its default",
                 settingsFile(parameter("MouseSensitivity", "double", "nan")), defaultsWith()},
        LoadCase{"InfiniteSensitivity", "an infinite sensitivity gets its default",
                 settingsFile(parameter("MouseSensitivity", "double", "inf")), defaultsWith()},
        LoadCase{"ZeroSensitivity", "a sensitivity of zero gets its default",
                 settingsFile(parameter("MouseSensitivity", "double", "0")), defaultsWith()},
        LoadCase{"NegativeSensitivity", "a negative sensitivity gets its default",
                 settingsFile(parameter("MouseSensitivity", "double", "-2")), defaultsWith()},
        LoadCase{"HugeSensitivity", "a sensitivity above 100 gets its default",
                 settingsFile(parameter("MouseSensitivity", "double", "1e30")), defaultsWith()},
        LoadCase{"LargestSensitivity", "a sensitivity of 100 is kept",
                 settingsFile(parameter("MouseSensitivity", "double", "100")),
                 defaultsWith({{"MouseSensitivity", parameter("MouseSensitivity", "double", "100")}})},
        LoadCase{"OverflowingVolume", "a volume beyond an int gets its default",
                 settingsFile(parameter("MusicVolume", "int", "99999999999")), defaultsWith()},
        LoadCase{"VolumeAboveFull", "a volume above 100 gets its default",
                 settingsFile(parameter("MusicVolume", "int", "101")), defaultsWith()},
        LoadCase{"NegativeVolume", "a negative volume gets its default",
                 settingsFile(parameter("MusicVolume", "int", "-20")), defaultsWith()},
        LoadCase{"FullVolume", "a volume of 100 is kept",
                 settingsFile(parameter("MusicVolume", "int", "100")),
                 defaultsWith({{"MusicVolume", parameter("MusicVolume", "int", "100")}})},
        LoadCase{"FirstOccurrenceWins", "the first occurrence of a name wins",
                 settingsFile(parameter("MusicVolume", "int", "20") +
                              parameter("MusicVolume", "int", "40")),
                 defaultsWith({{"MusicVolume", parameter("MusicVolume", "int", "20")}})},
        LoadCase{"UnknownSettings", "unknown settings survive; one of an unknown type loses its value",
                 settingsFile(parameter("Extra", "int", "7") + parameter("Gamma", "float", "2.2")),
                 defaultsWith({{"Extra", parameter("Extra", "int", "7")}})},
        LoadCase{"OtherElements", "elements other than Parameter are skipped",
                 settingsFile("\t<Comment>x</Comment>\n" + parameter("MusicVolume", "int", "60")),
                 defaultsWith({{"MusicVolume", parameter("MusicVolume", "int", "60")}})},
        LoadCase{"MissingTextStopsReading", "a parameter without text ends the reading; what was read before stays",
                 settingsFile(parameter("MusicVolume", "int", "60") +
                              "\t<Parameter name=\"ScreenWidth\" type=\"int\"></Parameter>\n" +
                              parameter("ScreenHeight", "int", "600")),
                 defaultsWith({{"MusicVolume", parameter("MusicVolume", "int", "60")}})},
        LoadCase{"OnlyParameterWithoutText", "a file whose only parameter has no text gives the defaults",
                 settingsFile("\t<Parameter name=\"ScreenWidth\" type=\"int\"/>\n"), defaultsWith()},
        LoadCase{"MalformedXml", "malformed XML gives the defaults", "<Settings><Parameter", defaultsWith()},
        LoadCase{"NoSettingsElement", "a file without Settings gives the defaults",
                 "<?xml version=\"1.0\"?>\n<Options/>", defaultsWith()},
        LoadCase{"SettingsWithoutChildren", "Settings without children gives the defaults", settingsFile(""), defaultsWith()},
        // Mended: a string of no text (or blanks only) is the empty string,
        // not a failure that throws away the rest of the file.
        LoadCase{"EmptyString", "a string without text reads as the empty string",
                 settingsFile(parameter("PlayerName", "string", "   ") +
                              parameter("ScreenWidth", "int", "1024")),
                 defaultsWith({{"PlayerName", parameter("PlayerName", "string", "")},
                               {"ScreenWidth", parameter("ScreenWidth", "int", "1024")}})},
        // Mended: a setting of the game stored with another type word would
        // make every read of it fail; it gets its default and type instead.
        LoadCase{"GameSettingOfOtherType", "a game setting of another type gets its default and type",
                 settingsFile(parameter("ScreenWidth", "double", "800") +
                              parameter("VSync", "int", "1") +
                              parameter("PlayerName", "int", "5")),
                 defaultsWith()},
        // Mended: the player name is sanitised even when the file failed.
        LoadCase{"SanitisedAfterFailure", "the player name is sanitised when the file fails later",
                 settingsFile(parameter("PlayerName", "string", "a;b") +
                              "\t<Parameter name=\"ScreenWidth\" type=\"int\"/>\n"),
                 defaultsWith({{"PlayerName", parameter("PlayerName", "string", "a:b")}})}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

// Mended: values are escaped when saved, so that markup characters in the
// player name survive instead of breaking the next read.
TEST(SettingsStore, EscapesMarkupCharactersAndReadsThemBack)
{
    const TempFolder folder("wh-settings");
    const fs::path file = folder / "settings.xml";
    // Holds all four characters expected as entities here: less-than, ampersand, greater-than and
    // the double quote.
    const std::string name = "<a&b> \"q\"";
    {
        // The inner scope ends this store before the file is checked and read again.
        SettingsStore store;
        store.load(file.string());
        store.setValue("PlayerName", name);
        store.setValue("ScreenWidth", 1600);
        // save returns true when the file was written.
        EXPECT_TRUE(store.save());
    }
    // The file holds the entity forms, and reading it again gives back the original name.
    EXPECT_EQ(readFile(file),
              defaultsWith({{"PlayerName",
                             parameter("PlayerName", "string", "&lt;a&amp;b&gt; &quot;q&quot;")},
                            {"ScreenWidth", parameter("ScreenWidth", "int", "1600")}}));
    SettingsStore reread;
    reread.load(file.string());
    EXPECT_EQ(reread.getValue<std::string>("PlayerName"), name);
    EXPECT_EQ(reread.getValue<int>("ScreenWidth"), 1600);
}

TEST(SettingsStore, SetValueKeepsTheTypeWordAndDoesNotSave)
{
    const TempFolder folder("wh-settings");
    const fs::path file = folder / "settings.xml";
    SettingsStore store;
    store.load(file.string());
    const std::string before = readFile(file);
    // setValue changes only the values held in memory. The file stays as it was until save.
    store.setValue("MusicVolume", 40);
    EXPECT_EQ(store.getValue<int>("MusicVolume"), 40);
    EXPECT_EQ(readFile(file), before);
    store.save();
    // The saved value keeps the int type word of the existing setting.
    EXPECT_EQ(readFile(file),
              defaultsWith({{"MusicVolume", parameter("MusicVolume", "int", "40")}}));
}

TEST(SettingsStore, GetValueRefusesMissingNamesAndOtherTypes)
{
    SettingsStore store;
    // A path that does not exist. ScreenWidth and VSync still hold an int and a bool afterwards,
    // as the type checks below show.
    store.read("no-such-folder/settings.xml");
    try {
        store.getValue<int>("Brightness");
        FAIL() << "nothing thrown";
    } catch (const Ogre::IOException& e) {
        // A missing name raises Ogre::IOException with exactly this description and source.
        EXPECT_EQ(e.getDescription(), "Attribute not found!");
        EXPECT_EQ(e.getSource(), "GameObject");
    }
    // An existing name asked for as another type throws boost::bad_any_cast instead.
    EXPECT_THROW(store.getValue<double>("ScreenWidth"), boost::bad_any_cast);
    EXPECT_THROW(store.getValue<std::string>("VSync"), boost::bad_any_cast);
}

// Mended: saving goes through a temporary file, so a failed write leaves the
// old file whole.
TEST(SettingsStore, FailedSaveLeavesTheOldFileWhole)
{
    const TempFolder temp("wh-settings");
    const fs::path folder = temp.path();
    const fs::path file = folder / "settings.xml";
    SettingsStore store;
    store.load(file.string());
    const std::string before = readFile(file);

    fs::create_directory(folder / "settings.xml.tmp"); // the temporary file cannot be made
    store.setValue("MusicVolume", 20);
    // save reports false, and the old file is unchanged byte for byte.
    EXPECT_FALSE(store.save());
    EXPECT_EQ(readFile(file), before);

    SettingsStore nowhere;
    // Loading a path inside a folder that does not exist. Saving there fails and does not create
    // the folder.
    nowhere.load((folder / "missing" / "settings.xml").string());
    EXPECT_FALSE(nowhere.save());
    EXPECT_FALSE(fs::exists(folder / "missing"));
}

// Mended: a folder named "settings.xml" ended the program (the XML reader
// allocated the folder's size); it reads as missing and is left alone.
TEST(SettingsStore, AFolderInPlaceOfTheFileReadsAsMissingAndStays)
{
    const TempFolder folder("wh-settings");
    const fs::path file = folder / "settings.xml";
    fs::create_directory(file);
    writeFile(file / "inside.txt", "kept");
    SettingsStore store;
    store.load(file.string());
    // The defaults are in force, since nothing was read.
    EXPECT_EQ(store.getValue<int>("ScreenWidth"), 1280);
    // The folder and its contents are left as they were, and no temporary file is made next to
    // them.
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(readFile(file / "inside.txt"), "kept");
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

// Mended: the save replaced files the player had locked or could not read,
// and cut symbolic links. Each case: the file's permission bits; whether load
// may rewrite it.
struct ProtectedCase
{
    const char* name;
    // Set on the file before load, and expected to be unchanged after it.
    fs::perms perms;
    // Whether load may write the file back with the missing defaults added.
    bool rewritten;
};

class SettingsPermissions : public ::testing::TestWithParam<ProtectedCase>
{
};

TEST_P(SettingsPermissions, ReadOnlyAndUnreadableFilesStayAndPermissionsAreKept)
{
    const ProtectedCase& c = GetParam();
    const TempFolder folder("wh-settings");
    const fs::path file = folder / "settings.xml";
    const std::string found = settingsFile(parameter("MusicVolume", "int", "30"));
    writeFile(file, found);
    fs::permissions(file, c.perms);
    SettingsStore store;
    store.load(file.string());

    // load leaves the permission bits as they were set.
    EXPECT_EQ(fs::status(file).permissions(), c.perms);
    // Owner read and write are added so the test itself can read the file back, whatever bits the
    // case set.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);
    // A rewrite adds the defaults around the MusicVolume of 30. Otherwise the file stays exactly
    // as written.
    if (c.rewritten)
        EXPECT_EQ(readFile(file), defaultsWith({{"MusicVolume", parameter("MusicVolume", "int", "30")}}));
    else
        EXPECT_EQ(readFile(file), found);
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

// Files the owner can read and write (0600, 0664) are rewritten. Read-only (0444), write-only
// (0200) and unreadable (0) files are left alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPermissions,
    ::testing::Values(ProtectedCase{"PrivateFile", fs::perms::owner_read | fs::perms::owner_write, true},
                      ProtectedCase{"GroupWritable", fs::perms(0664), true},
                      ProtectedCase{"ReadOnly", fs::perms(0444), false},
                      ProtectedCase{"Unreadable", fs::perms::none, false},
                      ProtectedCase{"WriteOnly", fs::perms::owner_write, false}),
    [](const ::testing::TestParamInfo<ProtectedCase>& info) { return std::string(info.param.name); });

TEST(SettingsStore, ASymbolicLinkIsWrittenThroughToItsTarget)
{
    const TempFolder folder("wh-settings");
    fs::create_directory(folder / "real");
    const fs::path target = folder / "real" / "mine.xml";
    writeFile(target, settingsFile(parameter("MusicVolume", "int", "30")));
    fs::permissions(target, fs::perms(0600));
    const fs::path link = folder / "settings.xml";
    fs::create_symlink(target, link);

    SettingsStore store;
    store.load(link.string());
    // The link stays a link to the same target, and the target gets the rewrite with its 0600 bits
    // kept. No temporary file is left at either path.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), target);
    EXPECT_EQ(readFile(target), defaultsWith({{"MusicVolume", parameter("MusicVolume", "int", "30")}}));
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0600));
    EXPECT_FALSE(fs::exists(folder / "settings.xml.tmp"));
    EXPECT_FALSE(fs::exists(target.string() + ".tmp"));
}

// Mended: a file that could not be read was replaced without a word, and the
// player's name in it was lost. Each case: the file as found; whether it is
// kept beside the new one.
struct DamagedCase
{
    const char* name;
    std::string found;
    bool kept;
    // The test checks that this text appears in the logged line. An empty piece matches any line.
    const char* reason = "";       // a piece of the reason logged, when given
    const char* nestedTag = nullptr; // when given, the file is deeplyNested(nestedTag)
};

// A file of the player's name, then 200,000 elements nested in one another
// by the given start tag.
std::string deeplyNested(const std::string& tag)
{
    // The nesting is never closed and no Settings end tag follows, so the text is also cut short.
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Settings>\n" +
                       parameter("PlayerName", "string", "Alice");
    for (int i = 0; i < 200000; ++i)
        text += tag;
    return text;
}

void PrintTo(const DamagedCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingsDamaged : public ::testing::TestWithParam<DamagedCase>
{
};

TEST_P(SettingsDamaged, AnUnreadableFileIsKeptBesideItsReplacementAndLogged)
{
    const DamagedCase& c = GetParam();
    // Nested cases build their text here instead of storing 200,000 tags in each case value.
    const std::string found = c.nestedTag ? deeplyNested(c.nestedTag) : c.found;
    const TempFolder folder("wh-settings");
    const fs::path file = folder / "settings.xml";
    const fs::path bad = folder / "settings.xml.bad";
    writeFile(file, found);
    Ogre::LogManager logs;
    // A default log with no debugger output and no file written, whose lines LogCapture collects.
    logs.createLog("settings-test.log", true, false, true);
    LogCapture log("settings-test.log");

    SettingsStore store;
    store.load(file.string());

    // For a kept file, the original bytes are at ".bad" and the settings file now holds the
    // defaults. Exactly one ERROR line names both paths and contains the case's reason.
    if (c.kept) {
        EXPECT_EQ(readFile(bad), found);
        EXPECT_NE(readFile(file), found);
        EXPECT_EQ(store.getValue<int>("ScreenWidth"), 1280);
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with a start position of 0 matches only at the start of the line, so this checks a
        // prefix.
        EXPECT_EQ(lines[0].rfind("ERROR: The settings file " + file.string() + " could not be read (", 0), 0u)
            << lines[0];
        EXPECT_NE(lines[0].find("it was kept as " + bad.string() + " and replaced"), std::string::npos) << lines[0];
        EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
    } else {
        // A readable file makes no ".bad" copy and no log line.
        EXPECT_FALSE(fs::exists(bad));
        EXPECT_TRUE(log.lines().empty());
    }
}

// "Truncated" keeps only the first 90 characters of a valid file. Each deep case hides its start
// tags behind quoted text and expects a logged reason containing "nested deeper".
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsDamaged,
    ::testing::Values(
        DamagedCase{"Truncated", settingsFile(parameter("PlayerName", "string", "Alice")).substr(0, 90), true},
        DamagedCase{"NotXml", "PlayerName=Alice\n", true},
        DamagedCase{"WrongRoot", "<?xml version=\"1.0\"?>\n<Options/>", true},
        DamagedCase{"ParameterWithoutText",
                    settingsFile(parameter("PlayerName", "string", "Alice") +
                                 "\t<Parameter name=\"ScreenWidth\" type=\"int\"/>\n"),
                    true},
        DamagedCase{"Readable", settingsFile(parameter("PlayerName", "string", "Alice")), false},
        // Mended: a '>' or "/>" in a quoted value, or "<!--" after a '>' in
        // one, hid the start tags from the nesting count (an end tag or a
        // comment in the value was read as one), and the parser overflowed
        // the stack.
        DamagedCase{"DeepBehindSelfClosingInDoubleQuotes", "", true, "nested deeper", "<e a=\"/>\">"},
        DamagedCase{"DeepBehindSelfClosingInSingleQuotes", "", true, "nested deeper", "<e a='/>'>"},
        DamagedCase{"DeepBehindTagEndInDoubleQuotes", "", true, "nested deeper", "<e a=\"></e>\">"},
        DamagedCase{"DeepBehindTagEndInSingleQuotes", "", true, "nested deeper", "<e a='></e>'>"},
        DamagedCase{"DeepBehindCommentInSingleQuotes", "", true, "nested deeper", "<e b=\">\" a='<!--'>"},
        DamagedCase{"DeepBehindCommentInDoubleQuotes", "", true, "nested deeper", "<e b='>' a=\"<!--\">\n"}),
    [](const ::testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

TEST(SettingsStore, AnUnreadableFileThatCannotBeKeptStaysAsItIs)
{
    const TempFolder folder("wh-settings");
    // The longest name a file may have: no copy can be made beside it.
    const fs::path file = folder / (std::string(251, 's') + ".xml");
    // Cut off inside the element text, so the file cannot be read.
    const std::string found = "<Settings><Parameter name=\"PlayerName\" type=\"string\">Alice";
    writeFile(file, found);
    ASSERT_EQ(readFile(file), found);
    SettingsStore store;
    store.load(file.string());
    EXPECT_EQ(readFile(file), found);
    // Only the original file is left in the folder: no copy and no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    // The store still holds the defaults, though the file could not be replaced.
    EXPECT_EQ(store.getValue<int>("ScreenWidth"), 1280);
}

// Mended: a second unreadable file overwrote the copy kept of the first, and
// the player's name and choices in it were lost. Each copy is kept under a
// name of its own; a name taken by anything, even a folder or a link to
// nowhere, is passed over.
TEST(SettingsStore, UnreadableFilesInARowAreEachKeptUnderANameOfTheirOwn)
{
    const TempFolder folder("wh-settings");
    const fs::path file = folder / "settings.xml";
    Ogre::LogManager logs;
    logs.createLog("settings-test.log", true, false, true);
    LogCapture log("settings-test.log");
    // ".bad.3" is taken by a folder and ".bad.4" by a link to a path that does not exist.
    fs::create_directory(folder / "settings.xml.bad.3");
    fs::create_symlink(folder / "nowhere", folder / "settings.xml.bad.4");

    const std::vector<std::string> found = {
        settingsFile(parameter("PlayerName", "string", "Alice")).substr(0, 90),
        "<Settings><Parameter name=\"PlayerName\" type=\"string\">Bob",
        deeplyNested("<e a='/>'>"),
    };
    // The copies land at ".bad", ".bad.2" and then ".bad.5", because 3 and 4 are already taken.
    const std::vector<fs::path> kept = {folder / "settings.xml.bad", folder / "settings.xml.bad.2",
                                        folder / "settings.xml.bad.5"};
    for (size_t i = 0; i < found.size(); ++i) {
        writeFile(file, found[i]);
        SettingsStore store;
        store.load(file.string());
        // Each time, the damaged file is replaced by the defaults.
        EXPECT_EQ(readFile(file), defaultsWith()) << i;
        ASSERT_EQ(log.lines().size(), i + 1);
        EXPECT_NE(log.lines()[i].find("it was kept as " + kept[i].string() + " and replaced"), std::string::npos)
            << log.lines()[i];
        // A readable file between them is not kept.
        SettingsStore readable;
        // Loading that default file again adds no log line and no copy.
        readable.load(file.string());
        EXPECT_EQ(log.lines().size(), i + 1);
    }
    for (size_t i = 0; i < found.size(); ++i)
        EXPECT_EQ(readFile(kept[i]), found[i]) << kept[i];
    // The folder and the dangling link are left as they were, and the link's target is not
    // created.
    EXPECT_TRUE(fs::is_directory(folder / "settings.xml.bad.3"));
    EXPECT_TRUE(fs::is_symlink(folder / "settings.xml.bad.4"));
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
}

// Mended: a setting put back to its default for a value the game cannot use
// (or one of another type) left no word of it. Each case: the file's
// parameters; the setting put back and the line logged after its name, or
// none.
struct PutBackCase
{
    const char* name;
    std::string parameters;
    // The setting the warning names.
    const char* setting;
    // The text expected after the setting's name and the file path. An empty text means no warning
    // is logged at all.
    std::string line;
};

void PrintTo(const PutBackCase& c, std::ostream* out)
{
    *out << c.name;
}

class SettingsPutBack : public ::testing::TestWithParam<PutBackCase>
{
};

TEST_P(SettingsPutBack, ASettingPutBackToItsDefaultSaysSoInTheProgramLog)
{
    const PutBackCase& c = GetParam();
    const TempFolder folder("wh-settings");
    const fs::path file = folder / "settings.xml";
    // PlayerName "Alice" is in every case, to show the rest of the file survives a put-back.
    writeFile(file, settingsFile(parameter("PlayerName", "string", "Alice") + c.parameters));
    TestLogs logs;
    SettingsStore store;
    store.load(file.string());
    EXPECT_EQ(store.getValue<std::string>("PlayerName"), "Alice");
    const std::vector<std::string> lines = logs.gameLog().lines();
    if (c.line.empty()) {
        EXPECT_TRUE(lines.empty()) << lines.front();
        return;
    }
    ASSERT_EQ(lines.size(), 1u);
    // The whole line: the WARNING prefix, the setting, the file path, then the case text.
    EXPECT_EQ(lines[0], "WARNING: The setting " + std::string(c.setting) + " in " + file.string() + " " + c.line);
}

// In VolumeOfManyRows the newline shows as "?", and the shown text stops after 40 characters
// ("-1", "?", then 37 nines), followed by "...". The Usable case holds boundary values that pass:
// 100, 0 and 32767.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsPutBack,
    ::testing::Values(
        PutBackCase{"NanSensitivity", parameter("MouseSensitivity", "double", "nan"), "MouseSensitivity",
                    "is nan, which the game cannot use; it is put back to its default 1"},
        PutBackCase{"HugeVolume", parameter("MusicVolume", "int", "99999999999"), "MusicVolume",
                    "is 99999999999, which the game cannot use; it is put back to its default 80"},
        PutBackCase{"NegativeWidth", parameter("ScreenWidth", "int", "-5"), "ScreenWidth",
                    "is -5, which the game cannot use; it is put back to its default 1280"},
        PutBackCase{"HeightOfAnotherType", parameter("ScreenHeight", "double", "600"), "ScreenHeight",
                    "is of type double, not int; it is put back to its default 720"},
        PutBackCase{"VSyncOfUnknownType", parameter("VSync", "float", "1"), "VSync",
                    "is of type float, not bool; it is put back to its default false"},
        // The line shows the text on one row, cut short.
        PutBackCase{"VolumeOfManyRows", parameter("MusicVolume", "int", "-1\n" + std::string(60, '9')),
                    "MusicVolume",
                    "is -1?" + std::string(37, '9') + "..., which the game cannot use; it is put back to its default 80"},
        // Usable values, and settings the file lacks, pass without a word.
        PutBackCase{"Usable",
                    parameter("MouseSensitivity", "double", "100") + parameter("MusicVolume", "int", "0") +
                        parameter("ScreenWidth", "int", "32767"),
                    "", ""}),
    [](const ::testing::TestParamInfo<PutBackCase>& info) { return std::string(info.param.name); });

// The game reads its settings before any log exists: the lines go to the
// standard error stream, the player name put back among them.
TEST(SettingsStore, BeforeAnyLogExistsPutBackSettingsAreToldOnTheErrorStream)
{
    // No LogManager may exist here, so earlier tests must have destroyed the ones they made.
    ASSERT_EQ(Ogre::LogManager::getSingletonPtr(), nullptr);
    const TempFolder folder("wh-settings");
    const fs::path file = folder / "settings.xml";
    writeFile(file, settingsFile(parameter("PlayerName", "int", "5") + parameter("MouseSensitivity", "double", "inf")));
    ::testing::internal::CaptureStderr();
    SettingsStore store;
    store.load(file.string());
    const std::string error = ::testing::internal::GetCapturedStderr();
    // Warnings come in the order of the file, PlayerName first and then MouseSensitivity, not in
    // the name order of the defaults. Each line ends with a newline.
    EXPECT_EQ(error, "WARNING: The setting PlayerName in " + file.string() +
                         " is of type int, not string; it is put back to its default Default\n"
                         "WARNING: The setting MouseSensitivity in " + file.string() +
                         " is inf, which the game cannot use; it is put back to its default 1\n");
}
