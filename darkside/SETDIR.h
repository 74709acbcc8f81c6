#pragma once

#include "core/DarkSideMove.h"
#include "darkside/DarkSideHost.h"

#include <QWidget>

#include <string>

class DestinationTable;
class QTableView;

// The DarkSide window: the destination table SG2, one directory and one
// description per digit key 1 to 9. DarkSide is on exactly while this window
// is shown; showing it relabels column 2 of the file table, closing it (by
// the menu or the close box) empties the file table. It is hidden, never
// destroyed, and keeps its table for the whole run. It gives the DarkSide
// keys their destinations.
class TForm4 : public QWidget, public core::Destinations {
    Q_OBJECT
public:
    explicit TForm4(DarkSideHost& host, QWidget* parent = nullptr);
    ~TForm4() override;

    // The destination of a digit key: the directory cell of row `digit`,
    // read as it stands now. Empty for a digit without a directory and for
    // anything outside 1 to 9.
    std::string directory(int digit) const override;
    std::string description(int digit) const;
    // For the settings file: rows 1 to 9, bytes as stored. Other rows are ignored.
    void setDirectory(int digit, std::string text);
    void setDescription(int digit, std::string text);

    QTableView* SG2 = nullptr;

    // Handlers, public so the program and the tests can reach them. The
    // window's events run them inside the error guard.
    void FormCreate();
    void FormResize();
    void FormShow();
    void FormClose();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    DarkSideHost& m_host;
    DestinationTable* m_table = nullptr;
};
