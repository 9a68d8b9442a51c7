#include "core/SettingsStore.h"

#include "core/Exceptions.h"
#include "core/Log.h"
#include "core/Utilities.h"
#include "platform/XmlDocument.h"
#include "platform/XmlError.h"

#include <OgreLogManager.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <locale>
#include <sstream>
#include <typeinfo>
#include <vector>

namespace Wyrmhollow {

namespace {

struct DefaultSetting
{
    const char* name;
    const char* type;
    boost::any value;
    // A value that the game cannot use gets the default; null: any value.
    bool (*usable)(const boost::any& value) = nullptr;
};

// X11 windows have 16-bit signed coordinates: a side must fit them. (Whether
// the render system can make a window that large is known only when it
// tries; start-up falls back to the default size when it cannot.)
bool windowSide(const boost::any& value)
{
    const int side = boost::any_cast<int>(value);
    return side > 0 && side <= 32767;
}

// The mouse turns by its movement times the sensitivity: a usable factor is
// a positive finite number, at most a hundred.
bool sensitivity(const boost::any& value)
{
    const double factor = boost::any_cast<double>(value);
    return std::isfinite(factor) && factor > 0.0 && factor <= 100.0;
}

// Percent of full volume.
bool percent(const boost::any& value)
{
    const int volume = boost::any_cast<int>(value);
    return volume >= 0 && volume <= 100;
}

// Every setting the game reads, with its type word and default.
const DefaultSetting& playerNameDefault()
{
    static const DefaultSetting setting{"PlayerName", "string", std::string("Default")};
    return setting;
}

const std::vector<DefaultSetting>& otherDefaults()
{
    static const std::vector<DefaultSetting> settings{
        {"VSync", "bool", false},
        {"FullScreen", "bool", false},
        {"MouseSensitivity", "double", 1.0, &sensitivity},
        {"ScreenHeight", "int", 720, &windowSide},
        {"ScreenWidth", "int", 1280, &windowSide},
        {"MusicVolume", "int", 80, &percent},
        // The high-score payload's scramble key; the server must use the same.
        {"ScorePayloadKey", "string", std::string("WyrmHollowScores")},
    };
    return settings;
}

// Escapes the characters that would end an attribute or a text early or be
// read as markup; the XML reader decodes them again.
std::string escapeXml(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// The value as written in the file; false for a value of no setting type.
bool valueText(const boost::any& value, std::string& text)
{
    if (const int* i = boost::any_cast<int>(&value)) {
        text = toString(*i);
    } else if (const double* d = boost::any_cast<double>(&value)) {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        stream << *d;
        text = stream.str();
    } else if (const bool* b = boost::any_cast<bool>(&value)) {
        text = *b ? "true" : "false";
    } else if (const std::string* s = boost::any_cast<std::string>(&value)) {
        text = *s;
    } else {
        return false;
    }
    return true;
}

// A text of the file as a log line shows it: on one line, and cut short.
std::string shown(const std::string& text)
{
    const size_t longest = 40;
    std::string line = text.substr(0, longest);
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            c = '?';
    return text.size() > longest ? line + "..." : line;
}

// The lines written while there was no program log, until it takes them.
std::vector<std::string>& linesBeforeTheProgramLog()
{
    static std::vector<std::string> lines;
    return lines;
}

// The game reads its settings before any log exists: a line written then
// goes to the standard error stream. Later (a save while the game runs) it
// goes to the program log, or to Ogre's own while there is no program log.
// A line that finds no program log is also kept for it.
void logSettingsProblem(const std::string& line)
{
    Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr();
    bool programLog = logs != nullptr;
    if (logs) {
        try {
            logs->getLog(ProgramLogName);
        } catch (const Ogre::Exception&) {
            programLog = false;
        }
    }
    if (programLog) {
        writeProgramLog(line);
        return;
    }
    if (logs)
        logs->logMessage(line);
    else
        std::cerr << line << std::endl;
    // Kept boundedly: one load writes a line per setting at most.
    std::vector<std::string>& kept = linesBeforeTheProgramLog();
    if (kept.size() < 64)
        kept.push_back(line);
}

namespace fs = std::filesystem;

// Why the file found under the name must not be replaced, or empty when it
// may be: only a regular file that its owner may read and write is ours to
// rewrite (a missing file is made anew).
std::string reasonToLeaveAlone(const std::string& file)
{
    std::error_code error;
    const fs::file_status status = fs::status(file, error);
    if (status.type() == fs::file_type::not_found)
        return "";
    if (error || status.type() != fs::file_type::regular)
        return "it is not a regular file";
    const fs::perms perms = status.permissions();
    if ((perms & fs::perms::owner_read) == fs::perms::none || !std::ifstream(file, std::ios::binary))
        return "it cannot be read";
    if ((perms & fs::perms::owner_write) == fs::perms::none)
        return "it is read-only";
    return "";
}

// Copies the file to the first name beside it that nothing has yet:
// file + ".bad", then file + ".bad.2", ".bad.3" and so on, so that a copy
// kept from an earlier start is never overwritten. Returns the name of the
// copy, or the name it could not be made under with error set.
std::string keepCopy(const std::string& file, std::error_code& error)
{
    for (int number = 1;; ++number) {
        const std::string kept = file + ".bad" + (number > 1 ? "." + std::to_string(number) : "");
        // Any entry takes the name, a symbolic link to nowhere included.
        const fs::file_type type = fs::symlink_status(kept, error).type();
        if (type == fs::file_type::none)
            return kept;
        if (type != fs::file_type::not_found)
            continue;
        error.clear();
        fs::copy_file(file, kept, fs::copy_options::none, error);
        if (error != std::errc::file_exists)
            return kept;
    }
}

} // namespace

std::vector<std::string> SettingsStore::takeLinesBeforeTheProgramLog()
{
    std::vector<std::string> lines;
    lines.swap(linesBeforeTheProgramLog());
    return lines;
}

SettingsStore& SettingsStore::getSingleton()
{
    static SettingsStore instance;
    return instance;
}

void SettingsStore::load(const std::string& file)
{
    fileName_ = file;
    read(file);
    const std::string reason = reasonToLeaveAlone(file);
    if (!reason.empty()) {
        logSettingsProblem("ERROR: The settings file " + file + " is left as it is: " + reason);
        return;
    }
    if (!readFailure_.empty()) {
        // The player's name and choices are in there: the file is kept
        // beside the new one, and only then replaced.
        std::error_code error;
        const std::string kept = keepCopy(file, error);
        if (error) {
            logSettingsProblem("ERROR: The settings file " + file + " could not be read (" + readFailure_ +
                               ") and is left as it is: it could not be kept as " + kept);
            return;
        }
        logSettingsProblem("ERROR: The settings file " + file + " could not be read (" + readFailure_ +
                           "); it was kept as " + kept + " and replaced");
    }
    save();
}

void SettingsStore::read(const std::string& file)
{
    readFailure_.clear();
    std::map<std::string, std::string> texts;
    try {
        readParameters(file, texts);
    } catch (const XmlError& error) {
        // Malformed file: what was read stays, defaults fill the rest.
        readFailure_ = error.what();
    }
    fillDefaults(file, texts);
    sanitisePlayerName();
}

void SettingsStore::readParameters(const std::string& file, std::map<std::string, std::string>& texts)
{
    // Anything but a regular file (a folder, a device) reads as missing.
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return;
    // Tabs and repeated blanks stay in the texts, so that the player name is
    // read exactly as written.
    XmlDocument document = XmlDocument::loadFile(file, XmlDocument::WhiteSpace::Keep);
    for (const XmlElement& parameter : document.root("Settings").requireChildren()) {
        if (parameter.name() != "Parameter")
            continue;
        const std::string type = parameter.attribute("type");
        const std::string name = parameter.attribute("name");
        // A string of no text (or of blanks only) is the empty string; any
        // other setting needs a text.
        const std::string text = type == "string" ? parameter.textOr("") : parameter.text();

        types_.emplace(name, type);
        if (values_.count(name))
            continue;
        texts.emplace(name, text);
        if (type == "bool")
            values_[name] = text == "true";
        else if (type == "int")
            values_[name] = parseDecimalInt(text);
        else if (type == "double")
            values_[name] = static_cast<double>(parseDecimalReal(text));
        else if (type == "string")
            values_[name] = text;
    }
}

void SettingsStore::fillDefaults(const std::string& file, const std::map<std::string, std::string>& texts)
{
    // A setting the file gives but the game cannot use is put back to its
    // default, and the log says so; one the file lacks just gets it.
    auto tellDefault = [&](const DefaultSetting& setting, const std::string& why) {
        std::string defaultText;
        valueText(setting.value, defaultText);
        logSettingsProblem("WARNING: The setting " + std::string(setting.name) + " in " + file + " " + why +
                           "; it is put back to its default " + defaultText);
    };
    auto ofOtherType = [&](const DefaultSetting& setting) {
        return "is of type " + shown(types_.at(setting.name)) + ", not " + setting.type;
    };

    // The player name is always a string setting.
    const DefaultSetting& player = playerNameDefault();
    auto name = values_.find(player.name);
    if (name == values_.end() || name->second.type() != typeid(std::string)) {
        if (types_.count(player.name))
            tellDefault(player, ofOtherType(player));
        values_[player.name] = player.value;
    }
    types_[player.name] = player.type;

    // A setting without a value, or stored with a type other than its own
    // (which every later read would refuse), gets its default and type.
    for (const DefaultSetting& setting : otherDefaults()) {
        auto value = values_.find(setting.name);
        auto type = types_.find(setting.name);
        const bool ofItsType = value != values_.end() && value->second.type() == setting.value.type() &&
                               type != types_.end() && type->second == setting.type;
        if (ofItsType && (!setting.usable || setting.usable(value->second)))
            continue;
        if (ofItsType) {
            auto text = texts.find(setting.name);
            std::string written;
            if (text != texts.end())
                written = text->second;
            else
                valueText(value->second, written);
            tellDefault(setting, "is " + shown(written) + ", which the game cannot use");
        } else if (type != types_.end()) {
            tellDefault(setting, ofOtherType(setting));
        }
        values_[setting.name] = setting.value;
        types_[setting.name] = setting.type;
    }
}

void SettingsStore::sanitisePlayerName()
{
    std::string& name = boost::any_cast<std::string&>(values_[playerNameDefault().name]);
    for (char& c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte >= 127)
            c = '?';
        else if (c == ';')
            c = ':';
    }
}

std::string SettingsStore::toText() const
{
    std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n\n<Settings>\n";
    for (const auto& [name, value] : values_) {
        std::string valueString;
        if (!valueText(value, valueString))
            continue;
        auto type = types_.find(name);
        text += "\t<Parameter name=\"" + escapeXml(name) + "\" type=\"" +
                escapeXml(type != types_.end() ? type->second : std::string()) + "\">" +
                escapeXml(valueString) + "</Parameter>\n";
    }
    text += "</Settings>";
    return text;
}

bool SettingsStore::save()
{
    if (fileName_.empty())
        return false;
    // A symbolic link is written through: the file it names is replaced and
    // the link stays.
    std::error_code error;
    std::string target = fileName_;
    if (fs::is_symlink(fileName_, error)) {
        const fs::path resolved = fs::weakly_canonical(fileName_, error);
        if (!error)
            target = resolved.string();
    }
    // Written beside the file first and then renamed over it, so that a failed
    // write never leaves a truncated settings file. The new file gets the old
    // one's permissions.
    const std::string temporary = target + ".tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out << toText();
            out.close();
            written = !out.fail();
        }
    }
    if (written) {
        std::error_code missing;
        const fs::file_status old = fs::status(target, missing);
        if (!missing && fs::is_regular_file(old)) {
            fs::permissions(temporary, old.permissions(), error);
            written = !error;
        }
    }
    if (written && std::rename(temporary.c_str(), target.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    logSettingsProblem("ERROR: Could not write the settings file " + fileName_);
    return false;
}

template <typename T>
T SettingsStore::getValue(const std::string& name) const
{
    auto value = values_.find(name);
    if (value == values_.end())
        throwOgreException(0, "Attribute not found!", "GameObject");
    return boost::any_cast<T>(value->second);
}

template std::string SettingsStore::getValue<std::string>(const std::string&) const;
template int SettingsStore::getValue<int>(const std::string&) const;
template double SettingsStore::getValue<double>(const std::string&) const;
template bool SettingsStore::getValue<bool>(const std::string&) const;

void SettingsStore::setValue(const std::string& name, const std::string& value)
{
    values_[name] = value;
}

void SettingsStore::setValue(const std::string& name, int value)
{
    values_[name] = value;
}

bool SettingsStore::restoreDefault(const std::string& name)
{
    std::vector<const DefaultSetting*> settings{&playerNameDefault()};
    for (const DefaultSetting& setting : otherDefaults())
        settings.push_back(&setting);
    for (const DefaultSetting* setting : settings) {
        if (name == setting->name) {
            values_[name] = setting->value;
            types_[name] = setting->type;
            return true;
        }
    }
    return false;
}

} // namespace Wyrmhollow
