#include "app/Forms.h"

#include "app/About.h"
#include "app/DarkSideLink.h"
#include "app/MAIN.h"
#include "darkside/SETDIR.h"
#include "preview/IMG.h"

TForm1* Form1 = nullptr;
TForm3* Form3 = nullptr;
TForm2* Form2 = nullptr;
TForm4* Form4 = nullptr;
TSpiload* Spiload = nullptr;

namespace app {

namespace {

    void ForgetForms()
    {
        Form1 = nullptr;
        Form3 = nullptr;
        Form2 = nullptr;
        Form4 = nullptr;
    }

} // namespace

Forms::Forms(const std::vector<std::string>& arguments)
try {
    m_form1 = std::make_unique<TForm1>(arguments);
    Form1 = m_form1.get();
    m_form3 = std::make_unique<TForm3>();
    Form3 = m_form3.get();
    // The preview window is designed visible, and the settings decide at
    // the main window's first showing whether it stays open. It is shown
    // only then, if at all: shown here, it would be on the screen for as
    // long as that first showing takes (a large list at start) when the
    // settings keep it hidden.
    m_form2 = std::make_unique<TForm2>();
    Form2 = m_form2.get();
    // Hidden until DarkSide is switched on; it does not keep the program
    // running once the main window is closed.
    m_darkSideLink = std::make_unique<DarkSideLink>(*m_form1);
    m_form4 = std::make_unique<TForm4>(*m_darkSideLink);
    Form4 = m_form4.get();
} catch (...) {
    ForgetForms();
    throw;
}

Forms::~Forms()
{
    ForgetForms();
    m_form4.reset();
    m_darkSideLink.reset();
    m_form2.reset();
    m_form3.reset();
    m_form1.reset();
}

} // namespace app
