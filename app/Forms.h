#pragma once

#include <memory>
#include <string>
#include <vector>

class DarkSideLink;
class QWidget;
class TForm1;
class TForm2;
class TForm3;
class TForm4;
class TSpiload;

// The four program-wide windows. main creates them in this order: Form1
// (the main window), Form3 (the preview), Form2 (the About box), Form4
// (DarkSide), and they live until the program ends, only shown and hidden.
// Before a window is created (and in tests that do without it) its pointer
// is null. TForm1 reaches the other windows directly: Form3 to show and
// hide it (K4Click), to draw the picture (PreviewLink.cpp) and for the
// preview's visibility (MainHooks.cpp); Form4 to switch DarkSide
// (DarkSide1Click), for the destinations of a key (SG1KeyPress) and for
// DarkSide's visibility (MainHooks.cpp); Form2 for the About box (KA1Click).
// The settings reach Form3 and Form4 through WindowSettings.
extern TForm1* Form1;
extern TForm3* Form3;
extern TForm2* Form2;
extern TForm4* Form4;
// The plug-in host, constructed in main before the windows and destroyed
// after them; null before that and in tests that do without it.
extern TSpiload* Spiload;

namespace app {

// Owns the four windows and clears the pointers when they go.
class Forms {
public:
    // Creates the windows in their order; the preview window is shown as
    // soon as it exists. The arguments are the command line's file paths.
    explicit Forms(const std::vector<std::string>& arguments);
    ~Forms();
    Forms(const Forms&) = delete;
    Forms& operator=(const Forms&) = delete;

private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm3> m_form3;
    std::unique_ptr<TForm2> m_form2;
    std::unique_ptr<DarkSideLink> m_darkSideLink;
    std::unique_ptr<TForm4> m_form4;
};

} // namespace app
