#include "header/header_text.h"

namespace quorvel {

const HeaderTextData& HeaderText()
{
    static const HeaderTextData data;
    return data;
}

}  // namespace quorvel
