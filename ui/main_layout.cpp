#include "ui/main_layout.h"

namespace quorvel::ui {

int ScaledLength(int length, double factor)
{
    const long double product = static_cast<long double>(length) * static_cast<long double>(factor);
    return static_cast<int>(product);  // truncates toward zero
}

MainLayout ComputeMainLayout(int windowWidth)
{
    MainLayout l{};
    l.notebookWidth = ScaledLength(windowWidth, 0.4) - 2;
    l.listLeft = ScaledLength(l.notebookWidth, 0.3);
    l.groupLeft = ScaledLength(l.notebookWidth, 0.1);
    l.groupWidth = ScaledLength(l.notebookWidth, 0.3);
    l.radioLeft = ScaledLength(l.groupWidth, 0.3);
    l.pll2Left = ScaledLength(l.notebookWidth, 0.5);
    l.pll2Width = l.notebookWidth >= 325 ? 130 : ScaledLength(l.notebookWidth, 0.4);
    return l;
}

}  // namespace quorvel::ui
