// The program's four windows, made in their start-up order.
#pragma once

#include <memory>

class TForm1;
class TForm2;
class TForm3;
class TForm5;

namespace quorvel::ui {

// Makes the main window, the usage dialog, the version history and the header
// viewer, in that order, and sets Form1, Form2, Form3 and Form5 to them; none
// is shown. They go again in the reverse order, the globals cleared first.
class ProgramWindows {
public:
    ProgramWindows();
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

private:
    std::unique_ptr<TForm1> m_form1;
    std::unique_ptr<TForm2> m_form2;
    std::unique_ptr<TForm3> m_form3;
    std::unique_ptr<TForm5> m_form5;
};

}  // namespace quorvel::ui
