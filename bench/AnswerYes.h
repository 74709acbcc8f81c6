#pragma once

#include "core/Conversion.h"
#include "core/Dialogs.h"

#include <string>
#include <vector>

namespace bench {

// Answers every question with Yes and counts the notices, so a benchmark can
// tell a command that ran from one that refused.
class AnswerYes : public core::Dialogs {
public:
    int notices = 0;

    bool confirm(const std::string&, const std::string&) override { return true; }
    void inform(const std::string&, const std::string&) override { ++notices; }
    std::vector<std::string> chooseFiles() override { return {}; }
    void setChooserFolder(const std::string&) override { }
};

// Fixed side-panel fields.
class FixedPanel : public core::SidePanel {
public:
    FixedPanel(std::string fixed, std::string start, std::string digits)
        : m_fixed(std::move(fixed))
        , m_start(std::move(start))
        , m_digits(std::move(digits))
    {
    }
    std::string fixedString() const override { return m_fixed; }
    std::string startNumber() const override { return m_start; }
    void setStartNumber(const std::string& text) override { m_start = text; }
    std::string digitCount() const override { return m_digits; }

private:
    std::string m_fixed;
    std::string m_start;
    std::string m_digits;
};

} // namespace bench
