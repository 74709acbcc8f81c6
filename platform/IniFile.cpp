#include "platform/IniFile.h"

#include "platform/IniDisk.h"
#include "platform/IniText.h"
#include "platform/IntegerText.h"

namespace platform {

namespace {

    constexpr size_t MaxValueBytes = 1023;

    std::string OneLine(std::string value)
    {
        for (char& c : value)
            if (c == '\n' || c == '\r')
                c = ' ';
        return value;
    }

} // namespace

IniFile::IniFile(std::string path)
    : m_path(std::move(path))
{
}

std::string IniFile::readString(
    const std::string& section, const std::string& key, const std::string& defaultValue) const
{
    const std::optional<std::string> text = inidisk::ReadWhole(m_path);
    if (!text)
        return defaultValue;
    const std::optional<std::string_view> value
        = ini::FindValue(*text, inidisk::FileText(section), inidisk::FileText(key));
    if (!value)
        return defaultValue;
    return inidisk::ProgramText(*value, MaxValueBytes);
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const
{
    const std::optional<std::string> text = inidisk::ReadWhole(m_path);
    return text && ini::FindValue(*text, inidisk::FileText(section), inidisk::FileText(key));
}

int32_t IniFile::readInteger(const std::string& section, const std::string& key, int32_t defaultValue) const
{
    const std::optional<int32_t> value = ParseInt32(readString(section, key, std::string()));
    return value ? *value : defaultValue;
}

bool IniFile::writeString(const std::string& section, const std::string& key, const std::string& value)
{
    const std::string fileSection = inidisk::FileText(section), fileKey = inidisk::FileText(key),
                      fileValue = inidisk::FileText(OneLine(value));
    return inidisk::Rewrite(
        m_path, [&](const std::string& text) { return ini::WithValue(text, fileSection, fileKey, fileValue); });
}

} // namespace platform
