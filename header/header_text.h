// The built-in text of reg061.h as the window holds it, made from the
// standard-C++ core in header_lines.h.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quorvel {

struct HeaderTextData {
    QStringList lines;  // 421 lines, without line breaks
    QString display;    // the lines joined with '\n', as a text area holds them
    QByteArray gbk;     // GBK bytes, CR LF after every line (the last included): the file as saved
};

// Built once, on first use.
const HeaderTextData& HeaderText();

}  // namespace quorvel
