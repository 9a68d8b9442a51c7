#include "core/SettingsStore.h"

#include "core/Exceptions.h"
#include "core/Utilities.h"
#include "platform/XmlDocument.h"
#include "platform/XmlError.h"

#include <OgreLogManager.h>

#include <cstdio>
#include <fstream>
#include <locale>
#include <sstream>
#include <typeinfo>

namespace Wyrmhollow {

namespace {

struct DefaultSetting
{
    const char* name;
    const char* type;
    boost::any value;
};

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
        {"MouseSensitivity", "double", 1.0},
        {"ScreenHeight", "int", 720},
        {"ScreenWidth", "int", 1280},
        {"MusicVolume", "int", 80},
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

} // namespace

SettingsStore& SettingsStore::getSingleton()
{
    static SettingsStore instance;
    return instance;
}

void SettingsStore::load(const std::string& file)
{
    fileName_ = file;
    read(file);
    save();
}

void SettingsStore::read(const std::string& file)
{
    try {
        readParameters(file);
    } catch (const XmlError&) {
        // Missing or malformed file: what was read stays, defaults fill the rest.
    }
    fillDefaults();
    sanitisePlayerName();
}

void SettingsStore::readParameters(const std::string& file)
{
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

void SettingsStore::fillDefaults()
{
    // The player name is always a string setting.
    const DefaultSetting& player = playerNameDefault();
    types_[player.name] = player.type;
    auto name = values_.find(player.name);
    if (name == values_.end() || name->second.type() != typeid(std::string))
        values_[player.name] = player.value;

    // A setting without a value, or stored with a type other than its own
    // (which every later read would refuse), gets its default and type.
    for (const DefaultSetting& setting : otherDefaults()) {
        auto value = values_.find(setting.name);
        auto type = types_.find(setting.name);
        const bool usable = value != values_.end() && value->second.type() == setting.value.type() &&
                            type != types_.end() && type->second == setting.type;
        if (!usable) {
            values_[setting.name] = setting.value;
            types_[setting.name] = setting.type;
        }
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
    // Written beside the file first and then renamed over it, so that a failed
    // write never leaves a truncated settings file.
    const std::string temporary = fileName_ + ".tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (out) {
            out << toText();
            out.close();
            written = !out.fail();
        }
    }
    if (written && std::rename(temporary.c_str(), fileName_.c_str()) == 0)
        return true;
    std::remove(temporary.c_str());
    if (Ogre::LogManager* logs = Ogre::LogManager::getSingletonPtr())
        logs->logMessage("ERROR: Could not write the settings file " + fileName_);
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

} // namespace Wyrmhollow
