#pragma once
#include <boost/any.hpp>

#include <map>
#include <string>
#include <vector>

namespace Wyrmhollow {

// The player's settings: typed, named values kept in "settings.xml".
// Loading fills in every missing setting with its default and writes the
// complete file back at once.
class SettingsStore
{
public:
    // The process-wide store, created empty on first use; it lives until the
    // process ends. (Tests may also build stores of their own.)
    static SettingsStore& getSingleton();

    SettingsStore() = default;

    // The problems logged while the program log did not exist yet (they went
    // to the standard error stream or Ogre's log), oldest first; the next
    // call gives only later ones. The game writes them when it creates the
    // program log.
    static std::vector<std::string> takeLinesBeforeTheProgramLog();

    // Remembers the file, reads it and writes it back (always). A file that
    // could not be read is first kept beside it as file + ".bad", or when
    // that name is taken (by a copy kept before) as file + ".bad.2", ".bad.3"
    // and so on (logged); when it cannot be kept, it is not replaced.
    void load(const std::string& file);
    // Reads the settings of a file; a missing or malformed file is no error:
    // the defaults fill in whatever is missing, and so does the default of a
    // setting whose value is out of its range or of another type (logged).
    void read(const std::string& file);
    // Writes the file given to load; false when it cannot be written.
    bool save();

    // A copy of the value of a setting, for std::string, int, double and bool
    // (instantiated for these four only).
    // Throws Ogre's exception (number 0) "Attribute not found!" when the name
    // has no value, and boost::bad_any_cast when it holds another type.
    template <typename T>
    T getValue(const std::string& name) const;

    // Stores a value under the name, replacing any value; the type word stays.
    // Does not save.
    void setValue(const std::string& name, const std::string& value);
    void setValue(const std::string& name, int value);
    // Gives a setting of the game its default value and type word; false for
    // a name that is no setting of the game. Does not save.
    bool restoreDefault(const std::string& name);

private:
    // The file's contents as save writes them.
    std::string toText() const;
    // Reads the file's parameters; texts gets the text of each value stored.
    void readParameters(const std::string& file, std::map<std::string, std::string>& texts);
    // Gives every setting of the game without a usable value its default;
    // texts are those read from the file, for the log.
    void fillDefaults(const std::string& file, const std::map<std::string, std::string>& texts);
    void sanitisePlayerName();

    std::map<std::string, boost::any> values_;
    std::map<std::string, std::string> types_;
    std::string fileName_;
    // Why the last read stopped early, empty when it did not.
    std::string readFailure_;
};

} // namespace Wyrmhollow
