#include "ui/program_windows.h"

#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit3.h"
#include "ui/Unit5.h"

namespace quorvel::ui {

ProgramWindows::ProgramWindows()
{
    m_form1 = std::make_unique<TForm1>();
    Form1 = m_form1.get();
    m_form2 = std::make_unique<TForm2>();
    Form2 = m_form2.get();
    m_form3 = std::make_unique<TForm3>();
    Form3 = m_form3.get();
    m_form5 = std::make_unique<TForm5>();
    Form5 = m_form5.get();
}

ProgramWindows::~ProgramWindows()
{
    Form5 = nullptr;
    m_form5.reset();
    Form3 = nullptr;
    m_form3.reset();
    Form2 = nullptr;
    m_form2.reset();
    Form1 = nullptr;
    m_form1.reset();
}

}  // namespace quorvel::ui
