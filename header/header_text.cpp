#include "header/header_text.h"

#include <QtGlobal>

#include <exception>

#include "header/header_lines.h"

namespace quorvel {
namespace {

HeaderTextData Build()
{
    const HeaderLines* header = nullptr;
    try {
        header = &BuiltInHeaderLines();
    } catch (const std::exception& e) {
        // The viewer cannot show or save a header it does not have.
        qFatal("%s", e.what());
    }
    HeaderTextData data;
    data.lines.reserve(static_cast<qsizetype>(header->utf8.size()));
    for (const std::string& line : header->utf8)
        data.lines.append(QString::fromStdString(line));
    data.display = data.lines.join(QLatin1Char('\n'));
    data.gbk = QByteArray::fromStdString(header->gbk);
    return data;
}

}  // namespace

const HeaderTextData& HeaderText()
{
    static const HeaderTextData data = Build();
    return data;
}

}  // namespace quorvel
