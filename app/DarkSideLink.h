#pragma once

#include "darkside/DarkSideHost.h"

class TForm1;

// What the DarkSide window does to the main window when it is shown and
// closed: relabel column 2, empty the table, reset the preview, refresh
// the status line.
class DarkSideLink : public DarkSideHost {
public:
    explicit DarkSideLink(TForm1& form);

    void setResultHeader(const std::string& text) override;
    void emptyTable() override;
    void resetPreview() override;
    void refreshStatus() override;

private:
    TForm1& m_form;
};
