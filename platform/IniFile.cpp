/*
 * Answers key lookups from a copy of the file held in memory and queues changes until a commit.
 * The constructor loads the text and indexes its section lines; lookups search through that index.
 * A commit hands the queue to inidisk::Rewrite, which updates the copy, and the index is then
 * rebuilt.
 */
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

// Members initialize in declaration order: m_file needs the path and limit, m_sections needs
// m_file's text.
IniFile::IniFile(std::string path, size_t maxBytes)
    : m_path(std::move(path))
    , m_maxBytes(maxBytes)
    , m_file(inidisk::Read(m_path, m_maxBytes))
    , m_sections(ini::SectionStarts(m_file.text))
{
}

std::string IniFile::readString(
    const std::string& section, const std::string& key, const std::string& defaultValue) const
{
    if (m_file.state != State::Read)
        return defaultValue;
    const std::optional<std::string_view> value
        = ini::FindValue(m_file.text, m_sections, inidisk::FileText(section), inidisk::FileText(key));
    if (!value)
        return defaultValue;
    return inidisk::ProgramText(*value, MaxValueBytes);
}

bool IniFile::hasKey(const std::string& section, const std::string& key) const
{
    return m_file.state == State::Read
        && ini::FindValue(m_file.text, m_sections, inidisk::FileText(section), inidisk::FileText(key));
}

int32_t IniFile::readInteger(const std::string& section, const std::string& key, int32_t defaultValue) const
{
    // A missing key reads as empty text, which ParseInt32 rejects, so both cases end at the
    // default.
    const std::optional<int32_t> value = ParseInt32(readString(section, key, std::string()));
    return value ? *value : defaultValue;
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value)
{
    m_pending.push_back(
        { inidisk::FileText(section), inidisk::FileText(key), inidisk::FileText(OneLine(value)) });
}

bool IniFile::commit()
{
    std::vector<Pending> pending;
    // Emptied up front, so a failed commit drops its keys too. The settings below are views into
    // these strings, which must outlive Rewrite.
    pending.swap(m_pending);
    std::vector<ini::Setting> settings;
    settings.reserve(pending.size());
    for (const Pending& p : pending)
        settings.push_back({ p.section, p.key, p.value });
    const bool written = inidisk::Rewrite(
        m_path, m_maxBytes, m_file, [&](const std::string& text) { return ini::WithValues(text, settings); });
    // Needed even after a failure: Rewrite may have read the file again, leaving the old offsets
    // wrong.
    m_sections = ini::SectionStarts(m_file.text);
    return written;
}

bool IniFile::writeString(const std::string& section, const std::string& key, const std::string& value)
{
    set(section, key, value);
    return commit();
}

} // namespace platform
